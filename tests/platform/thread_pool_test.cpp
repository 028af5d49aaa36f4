/*
 * Tests RunJobs, which calls a function for each job index on several threads, and WorkerCount,
 * which works out a thread count from a request and a number of jobs. The jobs write to atomics
 * owned by the test, which checks them once RunJobs has returned or thrown, so RunJobs must not
 * come back while a job still runs. A failed job reaches the caller as an exception, and progress
 * through an optional second callback.
 */
#include "platform/thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvane {
namespace {

TEST(ThreadPool, RunsEveryJobOnceForAnyThreadCount) {
    for (unsigned threads : {0u, 1u, 2u, 7u, 500u}) {
        for (std::size_t jobs : {0u, 1u, 3u, 1000u}) {
            // One counter per job, starting at zero: a job left out shows as 0 and a job run twice
            // as 2. With no jobs the test asks only that the call returns.
            std::vector<std::atomic<int>> runs(jobs);
            RunJobs(jobs, threads, [&](std::size_t job) { ++runs[job]; });
            for (std::size_t job = 0; job < jobs; ++job)
                EXPECT_EQ(runs[job], 1) << threads << " threads, job " << job << " of " << jobs;
        }
    }
}

TEST(ThreadPool, RethrowsTheErrorOfTheLowestFailedJobAfterAllThreadsStop) {
    std::atomic<int> running{0};
    try {
        RunJobs(64, 8, [&](std::size_t job) {
            ++running;
            std::this_thread::yield();
            // Lowered before the throw, so that a failed job leaves no surplus behind and a count
            // above zero after the catch means a job still running.
            --running;
            if (job == 3 || job == 40) throw std::runtime_error("job " + std::to_string(job));
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "job 3");
    }
    EXPECT_EQ(running, 0);
}

// The error rethrown is the lowest job's whichever failed first in time: jobs 3 and 40 run side
// by side, and the one that fails second waits until the other has thrown (for a second at most,
// should the pool run them on fewer threads).
TEST(ThreadPool, RethrowsTheLowestFailedJobWhicheverFailedFirst) {
    for (const std::size_t first : {std::size_t{40}, std::size_t{3}}) {
        const std::size_t second = first == 40 ? 3 : 40;
        std::atomic<bool> bothStarted[2] = {false, false};
        std::atomic<bool> firstFailed{false};
        auto waitFor = [](const std::atomic<bool>& flag) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (!flag && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        };
        try {
            RunJobs(64, 8, [&](std::size_t job) {
                if (job != 3 && job != 40) return;
                // The comparison is the index: job 3 sets entry 0 and waits for entry 1, job 40
                // the other way round.
                bothStarted[job == 40] = true;
                waitFor(bothStarted[job != 40]);
                if (job == first) {
                    firstFailed = true;
                    throw std::runtime_error("job " + std::to_string(job));
                }
                waitFor(firstFailed);
                // The flag is raised just before the first job's throw, not after it, so the pause
                // gives that exception time to reach the pool first.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                throw std::runtime_error("job " + std::to_string(second));
            });
            FAIL() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "job 3") << "job " << first << " failed first";
        }
        // If the waits merely ran out, job 3 could still win without the race having taken place.
        EXPECT_TRUE(bothStarted[0] && bothStarted[1]) << "jobs 3 and 40 never ran side by side";
    }
}

// A job that runs a loop of its own (the fitter's starts evaluating grids) must not wait for
// the pool it is running on.
TEST(ThreadPool, NestedLoopsRunOnTheCallingThread) {
    std::vector<std::atomic<int>> inner(8 * 100);
    RunJobs(8, 4, [&](std::size_t outer) {
        RunJobs(100, 4, [&](std::size_t job) { ++inner[outer * 100 + job]; });
    });
    for (const auto& runs : inner) EXPECT_EQ(runs, 1);
}

TEST(ThreadPool, ReportsProgressUpToTheJobCount) {
    // Filled without a lock, so progress calls must come one at a time, and in order.
    std::vector<std::size_t> reported;
    RunJobs(
        50, 6, [](std::size_t) {},
        [&](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, 50u);
            reported.push_back(done);
        });
    ASSERT_EQ(reported.size(), 50u);
    for (std::size_t i = 0; i < reported.size(); ++i) EXPECT_EQ(reported[i], i + 1);
}

TEST(ThreadPool, UsesNoMoreThreadsThanJobsOrCores) {
    // hardware_concurrency() returns 0 where the number is not known, hence the floor of 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(WorkerCount(0, 1000), cores);
    EXPECT_EQ(WorkerCount(1000, 1000), cores);
    EXPECT_EQ(WorkerCount(0, 1), 1u);
    EXPECT_EQ(WorkerCount(3, 0), 1u);
    EXPECT_EQ(WorkerCount(1, 1000), 1u);
}

}  // namespace
}  // namespace orvane
