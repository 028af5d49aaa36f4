#include "platform/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane {

namespace {

// Threads kept for the program's life and woken for each evaluation: starting a dozen threads
// per map costs about as much as evaluating a 1-degree map on them.
class WorkerPool {
public:
    // Never destroyed: its threads wait on it until the program ends.
    static WorkerPool& Shared() {
        static WorkerPool* const pool = new WorkerPool;
        return *pool;
    }

    // Runs `work` on the calling thread and on up to `helpers` pool threads, and returns when all
    // of them have returned. `work` takes its jobs from a shared counter, so helpers that wake late
    // are not waited for: once the caller's own call returns, no job is left to start. While
    // another evaluation holds the pool, the caller works alone.
    void Run(unsigned helpers, const std::function<void()>& work) {
        std::unique_lock run(runMutex_, std::try_to_lock);
        if (!run || helpers == 0) {
            work();
            return;
        }
        {
            std::lock_guard lock(mutex_);
            while (threads_.size() < helpers) threads_.emplace_back([this] { Serve(); });
            work_ = &work;
            offered_ = helpers;
            ++generation_;
        }
        wake_.notify_all();
        work();
        std::unique_lock lock(mutex_);
        offered_ = 0;  // shares not yet taken are withdrawn
        finished_.wait(lock, [this] { return busy_ == 0; });
        work_ = nullptr;
    }

private:
    void Serve() {
        std::uint64_t served = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != served && offered_ > 0; });
            served = generation_;
            --offered_;
            ++busy_;
            const std::function<void()>* work = work_;
            lock.unlock();
            (*work)();
            lock.lock();
            if (--busy_ == 0) finished_.notify_all();
        }
    }

    std::mutex runMutex_;  // one evaluation at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> threads_;
    const std::function<void()>* work_ = nullptr;
    std::uint64_t generation_ = 0;
    unsigned offered_ = 0;
    unsigned busy_ = 0;
};

}  // namespace

unsigned WorkerCount(unsigned requested, std::size_t jobs) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    unsigned workers = requested != 0 ? std::min(requested, cores) : cores;
    if (jobs < workers) workers = static_cast<unsigned>(std::max<std::size_t>(jobs, 1));
    return workers;
}

void RunJobs(std::size_t jobCount, unsigned requested, const std::function<void(std::size_t)>& job,
             const JobProgress& progress) {
    std::atomic<std::size_t> next{0};
    // The lowest job known to have failed. Jobs below it still run, whatever the threads' timing,
    // so the error rethrown is the one a single thread would meet first.
    std::atomic<std::size_t> firstFailed{std::numeric_limits<std::size_t>::max()};
    std::mutex mutex;
    std::size_t done = 0;
    std::size_t errorJob = std::numeric_limits<std::size_t>::max();
    std::exception_ptr error;

    auto work = [&] {
        for (;;) {
            const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
            if (index >= jobCount || index > firstFailed.load(std::memory_order_relaxed)) return;
            try {
                job(index);
                if (progress) {
                    const std::lock_guard lock(mutex);
                    progress(++done, jobCount);
                }
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (index < errorJob) {
                    errorJob = index;
                    error = std::current_exception();
                    firstFailed.store(index, std::memory_order_relaxed);
                }
                return;
            }
        }
    };

    WorkerPool::Shared().Run(WorkerCount(requested, jobCount) - 1, work);
    if (error) std::rethrow_exception(error);
}

}  // namespace orvane
