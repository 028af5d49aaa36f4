// The program's one pool of worker threads, shared by every parallel loop: the grid evaluator,
// the fitter and the batch. Jobs are numbered; each writes only its own part of the output, so
// a result never depends on how many threads ran it or which thread ran which job.
#pragma once

#include <cstddef>
#include <functional>

namespace orvane {

// Called as the work goes on with the number of jobs done so far and their total. Calls are
// serialised, but may come from any of the worker threads.
using JobProgress = std::function<void(std::size_t jobsDone, std::size_t jobCount)>;

// Runs job(0) .. job(jobCount - 1) on up to `threads` threads, the caller's included; 0, or more
// than there are cores, means one per core. Returns when every job has finished. When a job
// throws, no job above it is started, every job below it still runs, and the exception of the
// lowest-numbered failed job is rethrown in the caller once all threads have stopped: the same
// error as on one thread. A call made while another holds the pool
// (from a job, or from another thread) runs its jobs on the calling thread alone.
void RunJobs(std::size_t jobCount, unsigned threads, const std::function<void(std::size_t)>& job,
             const JobProgress& progress = {});

// The number of threads RunJobs would use for `jobCount` jobs.
unsigned WorkerCount(unsigned threads, std::size_t jobCount);

}  // namespace orvane
