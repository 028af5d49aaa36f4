// Runs independent jobs on a fixed number of threads. Each job writes only its own result, and
// results are combined by the caller in job order, so the outcome never depends on the count.
#pragma once

#include <cstddef>
#include <functional>

namespace orvane::fit {

// Calls job(i) for every i in [0, count) on up to `threads` threads (at least one). The first
// exception thrown by a job is rethrown after all threads have finished.
void RunParallel(std::size_t count, int threads, const std::function<void(std::size_t)>& job);

}  // namespace orvane::fit
