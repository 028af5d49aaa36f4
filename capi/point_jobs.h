// Arrays of points for the C functions: each point's value computed on the thread pool in jobs of
// consecutive points, its value (NaN where it failed) and status written to strided arrays, and
// the lowest failed point reported as the call's fault; the model's own points in groups.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "capi/api_errors.h"
#include "capi/strided.h"
#include "model/grid_position.h"
#include "model/tec_points.h"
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

// Inside a catch: the code of point i's exception, kept with its message in `failure` when i is
// below the job's failed point so far, so that the job keeps its lowest failed point whatever
// the order in which its points are finished.
// A fault that is no ApiError nor an overflow is `modelFault`.
inline int RecordPointFailure(PointFailure& failure, std::size_t i,
                              orvane_status modelFault = ORVANE_ERROR_INPUT) {
    const bool lowest = i < failure.index;
    const int code = ReportCurrentException(lowest ? &failure.error : nullptr, modelFault);
    if (lowest) {
        failure.index = i;
        failure.code = code;
    }
    return code;
}

// Writes point i's value (NaN where it failed) and code.
inline void SetPoint(Strided<double> out, Strided<int> status, std::size_t i, double value,
                     int code) {
    out.Set(i, value);
    if (status.base != nullptr) status.Set(i, code);
}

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
                code = RecordPointFailure(failure, i, modelFault);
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

// The model's TEC at points as ComputePoints gives it with valueAt(i) =
// EvaluateTec(locateAt(i)) rounded to double: each job locates its points (a point whose
// inputs locateAt refuses fails there), then evaluates the located ones in groups
// (TecPointEvaluator), so that their sums overlap.
template <typename LocateAt>
std::vector<PointFailure> ComputeModelPoints(std::size_t count, std::size_t pointsPerJob,
                                             unsigned threads, const TecPointEvaluator& model,
                                             Strided<double> out, Strided<int> status,
                                             const LocateAt& locateAt) {
    if (count == 0) return {};
    std::vector<PointFailure> failures((count - 1) / pointsPerJob + 1);
    RunJobs(failures.size(), threads, [&](std::size_t job) {
        PointFailure& failure = failures[job];
        const std::size_t begin = job * pointsPerJob;
        const std::size_t end = std::min(count, begin + pointsPerJob);
        std::vector<LocatedInputs> located;
        std::vector<std::size_t> indices;
        for (std::size_t i = begin; i < end; ++i) {
            try {
                located.push_back(locateAt(i));
                indices.push_back(i);
            } catch (...) {
                const int code = RecordPointFailure(failure, i);
                SetPoint(out, status, i, std::numeric_limits<double>::quiet_NaN(), code);
            }
        }
        std::vector<PointTec> tec(located.size());
        model.Evaluate(located, tec);
        for (std::size_t k = 0; k < located.size(); ++k) {
            int code = ORVANE_OK;
            double value = std::numeric_limits<double>::quiet_NaN();
            try {
                value = static_cast<double>(tec[k].Value());
            } catch (...) {
                code = RecordPointFailure(failure, indices[k]);
            }
            SetPoint(out, status, indices[k], value, code);
        }
    });
    return failures;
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
