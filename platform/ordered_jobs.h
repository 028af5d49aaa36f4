// Streamed work on the thread pool: items are taken from a source one at a time and in order,
// worked on by the pool's threads side by side, and handed on in the order they were taken, with
// no more than a fixed number of them held at once, so that an input of any length passes through
// in bounded memory and the result never depends on the thread count.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <map>
#include <mutex>
#include <type_traits>
#include <utility>

#include "platform/thread_pool.h"

namespace orvane {

// Runs on up to `threads` threads (as RunJobs counts them) until `take(item)` returns false:
// `take` fills a default-constructed Item (never two calls at once, in order), `work(item)` runs
// on any thread, and `put(item)` (never two calls at once) gets the items in the order taken;
// `put` returning false stops the run. At most `maxInFlight` (at least 1) items are held between
// take and put. An exception from take, work or put stops the run: every item taken before it
// is put, none after, and it is rethrown here once all threads have stopped.
template <typename Item, typename Take, typename Work, typename Put>
void RunInOrder(unsigned threads, std::size_t maxInFlight, Take&& take, Work&& work, Put&& put);

namespace ordered_jobs_detail {

template <typename Item>
struct Slot {
    Item item{};
    std::exception_ptr error;
};

template <typename Item, typename TakeFn, typename WorkFn, typename PutFn>
class Run {
public:
    Run(std::size_t maxInFlight, TakeFn& take, WorkFn& work, PutFn& put)
        : maxInFlight_(maxInFlight < 1 ? 1 : maxInFlight), take_(take), work_(work), put_(put) {}

    // The loop of one thread: take, work, hand on, until the source ends or the run stops.
    void Serve() {
        try {
            ServeItems();
        } catch (...) {  // no memory for an item's place: the run cannot keep its order
            const std::lock_guard lock(mutex_);
            if (!error_) error_ = std::current_exception();
            stopped_ = true;
            room_.notify_all();
        }
    }

    void RethrowError() const {
        if (error_) std::rethrow_exception(error_);
    }

private:
    void ServeItems() {
        for (;;) {
            if (!Reserve()) return;
            Slot<Item> slot;
            std::size_t sequence = 0;
            if (!Take(slot, sequence)) {
                Release();
                return;
            }
            if (!slot.error) {
                try {
                    work_(slot.item);
                } catch (...) {
                    slot.error = std::current_exception();
                }
            }
            Deposit(sequence, std::move(slot));
        }
    }

    // Waits for room for one more item; false once the run has stopped.
    bool Reserve() {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return stopped_ || inFlight_ < maxInFlight_; });
        if (stopped_) return false;
        ++inFlight_;
        return true;
    }

    void Release() {
        {
            const std::lock_guard lock(mutex_);
            --inFlight_;
        }
        room_.notify_all();
    }

    // The next item of the source and its place in the order; false at the end of the source.
    // An item whose taking failed carries the error to its turn.
    bool Take(Slot<Item>& slot, std::size_t& sequence) {
        const std::lock_guard lock(takeMutex_);
        if (sourceEnded_ || stopped_) return false;
        try {
            if (!take_(slot.item)) {
                sourceEnded_ = true;
                return false;
            }
        } catch (...) {
            slot.error = std::current_exception();
            sourceEnded_ = true;
        }
        sequence = nextTaken_++;
        return true;
    }

    // Files the item, and hands on every item whose turn has come unless another thread is
    // doing so already: that thread then sees this one before it gives up the turn.
    void Deposit(std::size_t sequence, Slot<Item>&& slot) {
        std::unique_lock lock(mutex_);
        if (stopped_) return;
        finished_.emplace(sequence, std::move(slot));
        if (handingOn_) return;
        handingOn_ = true;
        for (;;) {
            const auto next = finished_.find(nextPut_);
            if (stopped_ || next == finished_.end()) break;
            Slot<Item> ready = std::move(next->second);
            finished_.erase(next);
            lock.unlock();
            std::exception_ptr error = ready.error;
            bool goOn = false;
            if (!error) {
                try {
                    goOn = put_(ready.item);
                } catch (...) {
                    error = std::current_exception();
                }
            }
            lock.lock();
            ++nextPut_;
            --inFlight_;
            if (error || !goOn) {
                if (error && !error_) error_ = error;
                stopped_ = true;
            }
            room_.notify_all();
        }
        handingOn_ = false;
    }

    const std::size_t maxInFlight_;
    TakeFn& take_;
    WorkFn& work_;
    PutFn& put_;

    std::mutex takeMutex_;  // the source, sourceEnded_ and nextTaken_
    bool sourceEnded_ = false;
    std::size_t nextTaken_ = 0;

    std::mutex mutex_;  // everything below
    std::condition_variable room_;
    std::atomic<bool> stopped_{false};  // also read while taking
    std::size_t inFlight_ = 0;
    std::map<std::size_t, Slot<Item>> finished_;
    std::size_t nextPut_ = 0;
    bool handingOn_ = false;
    std::exception_ptr error_;
};

}  // namespace ordered_jobs_detail

template <typename Item, typename Take, typename Work, typename Put>
void RunInOrder(unsigned threads, std::size_t maxInFlight, Take&& take, Work&& work, Put&& put) {
    ordered_jobs_detail::Run<Item, std::remove_reference_t<Take>, std::remove_reference_t<Work>,
                             std::remove_reference_t<Put>>
        run(maxInFlight, take, work, put);
    // One job per thread, each serving until the source ends; a thread that starts late finds
    // the source ended and returns at once.
    const unsigned workers = WorkerCount(threads, maxInFlight < 1 ? 1 : maxInFlight);
    RunJobs(workers, workers, [&](std::size_t) { run.Serve(); });
    run.RethrowError();
}

}  // namespace orvane
