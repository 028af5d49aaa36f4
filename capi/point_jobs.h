// Arrays of points for the C functions: each point's value computed on the thread pool in jobs of
// consecutive points, its value (NaN where it failed) and status written to strided arrays, and
// the lowest failed point reported as the call's fault.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "capi/api_errors.h"
#include "capi/strided.h"
#include "orvane/orvane.h"
#include "platform/thread_pool.h"

namespace orvane::capi {

// The first point of a job that failed, with its code and message.
struct PointFailure {
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::size_t index = kNone;
    int code = ORVANE_OK;
    orvane_error error{};
};

// computeAt(i) for i in [0, count) in jobs of `pointsPerJob` on up to `threads` threads:
// computeAt writes point i's outputs, or throws, and then failAt(i) writes what a failed point
// holds (NaN, -1); status[i] gets the point's code (status.base may be null). A fault that is
// no ApiError nor an overflow is `modelFault`. Returns each job's first failure.
template <typename ComputeAt, typename FailAt>
std::vector<PointFailure> ComputeEach(std::size_t count, std::size_t pointsPerJob, unsigned threads,
                                      orvane_status modelFault, Strided<int> status,
                                      const ComputeAt& computeAt, const FailAt& failAt) {
    if (count == 0) return {};
    std::vector<PointFailure> failures((count - 1) / pointsPerJob + 1);
    RunJobs(failures.size(), threads, [&](std::size_t job) {
        PointFailure& failure = failures[job];
        const std::size_t begin = job * pointsPerJob;
        for (std::size_t i = begin; i < std::min(count, begin + pointsPerJob); ++i) {
            int code = ORVANE_OK;
            try {
                computeAt(i);
            } catch (...) {
                const bool first = failure.index == PointFailure::kNone;
                code = ReportCurrentException(first ? &failure.error : nullptr, modelFault);
                if (first) {
                    failure.index = i;
                    failure.code = code;
                }
                failAt(i);
            }
            if (status.base != nullptr) status.Set(i, code);
        }
    });
    return failures;
}

// ComputeEach for one value a point: out[i] is valueAt(i), or NaN where it failed.
template <typename ValueAt>
std::vector<PointFailure> ComputePoints(std::size_t count, std::size_t pointsPerJob,
                                        unsigned threads, Strided<double> out, Strided<int> status,
                                        const ValueAt& valueAt) {
    return ComputeEach(
        count, pointsPerJob, threads, ORVANE_ERROR_INPUT, status,
        [&](std::size_t i) { out.Set(i, valueAt(i)); },
        [&](std::size_t i) { out.Set(i, std::numeric_limits<double>::quiet_NaN()); });
}

// The code of the lowest failed point, its message and index in `err`; ORVANE_OK when none failed.
// The jobs are in point order, so the first job with a failure holds the lowest failed point.
inline int FirstPointFailure(const std::vector<PointFailure>& failures, orvane_error* err) {
    for (const PointFailure& failure : failures) {
        if (failure.index == PointFailure::kNone) continue;
        if (err != nullptr) {
            *err = failure.error;
            err->index = failure.index;
        }
        return failure.code;
    }
    return ORVANE_OK;
}

// An array function's body, guarded: `body()` checks the whole call and returns ComputeEach's
// failures (none for no points). Returns the check's fault, else the lowest failed point's code.
template <typename Body>
int GuardedPoints(orvane_error* err, orvane_status modelFault, const Body& body) noexcept {
    std::vector<PointFailure> failures;
    const int outcome = Guarded(err, modelFault, [&] { failures = body(); });
    if (outcome != ORVANE_OK) return outcome;
    return FirstPointFailure(failures, err);
}

}  // namespace orvane::capi
