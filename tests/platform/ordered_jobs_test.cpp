/*
 * Tests RunInOrder, which moves items through three callbacks: take fills an item, work processes
 * it, and put receives it in the order taken. Source supplies the callbacks, records what happens
 * and can make one step fail or stop at a chosen index. Its members taken, mostHeld and put have
 * no lock, so the tests rely on takes not overlapping each other, and likewise puts. Only held is
 * atomic, since take raises it and put lowers it, possibly at the same time.
 */
#include "platform/ordered_jobs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvane {
namespace {

struct Item {
    std::size_t index = 0;
    std::size_t square = 0;
};

// Items 0 .. count - 1, squared in work that takes longer for some items than for others, so that
// they finish out of order; what is put, and the most items held at once.
struct Source {
    std::size_t count;
    // SIZE_MAX matches no index in these tests, so a field left at its default switches that
    // failure or stop off.
    std::size_t failTake = SIZE_MAX, failWork = SIZE_MAX, failPut = SIZE_MAX, stopAt = SIZE_MAX;
    std::size_t taken = 0;
    std::atomic<std::size_t> held{0};
    std::size_t mostHeld = 0;
    std::vector<std::size_t> put;

    void Run(unsigned threads, std::size_t maxInFlight) {
        RunInOrder<Item>(
            threads, maxInFlight,
            [&](Item& item) {
                if (taken == count) return false;
                if (taken == failTake) throw std::runtime_error("take " + std::to_string(taken));
                item.index = taken++;
                // The result of the increment itself is used; reading held again could miss the
                // peak if a put came in between.
                mostHeld = std::max(mostHeld, ++held);
                return true;
            },
            [&](Item& item) {
                if (item.index == failWork)
                    throw std::runtime_error("work " + std::to_string(item.index));
                std::this_thread::sleep_for(
                    std::chrono::microseconds(item.index % 7 == 0 ? 300 : 10));
                item.square = item.index * item.index;
            },
            [&](Item& item) {
                // Lowered before put returns, because a take that follows at once would otherwise
                // count this item too.
                --held;
                if (item.index == failPut)
                    throw std::runtime_error("put " + std::to_string(item.index));
                EXPECT_EQ(item.square, item.index * item.index);
                put.push_back(item.index);
                // The stopping item has already been recorded, so it belongs to the output.
                return item.index != stopAt;
            });
    }
};

std::vector<std::size_t> FirstIndices(std::size_t count) {
    std::vector<std::size_t> indices(count);
    for (std::size_t i = 0; i < count; ++i) indices[i] = i;
    return indices;
}

TEST(RunInOrder, PutsEveryItemInTheOrderTakenHoldingNoMoreThanAllowed) {
    for (const unsigned threads : {1u, 2u, 8u}) {
        for (const std::size_t maxInFlight : {1u, 3u, 16u}) {
            Source source{.count = 200};
            source.Run(threads, maxInFlight);
            EXPECT_EQ(source.put, FirstIndices(200)) << threads << " threads";
            // Only an upper bound can be checked, since the peak actually reached depends on
            // thread timing.
            EXPECT_LE(source.mostHeld, maxInFlight);
        }
    }
    // Here the first take already returns false, and the run must end without waiting for an item.
    Source empty{.count = 0};
    empty.Run(4, 8);
    EXPECT_TRUE(empty.put.empty());
}

TEST(RunInOrder, AnErrorStopsAfterEveryItemBeforeIt) {
    const struct {
        // A pointer to member lets one loop set a different failure field for each case.
        std::size_t Source::*where;
        std::string message;
    } cases[] = {
        {&Source::failTake, "take 57"},
        {&Source::failWork, "work 57"},
        {&Source::failPut, "put 57"},
    };
    for (const auto& c : cases) {
        for (const unsigned threads : {1u, 8u}) {
            Source source{.count = 200};
            source.*c.where = 57;
            EXPECT_THAT([&] { source.Run(threads, 16); },
                        testing::ThrowsMessage<std::runtime_error>(testing::StrEq(c.message)));
            // Item 57 is missing in all three cases, while items 0 to 56 must arrive even if the
            // failure happens before they are put.
            EXPECT_EQ(source.put, FirstIndices(57)) << c.message << ", " << threads << " threads";
        }
    }
}

// A source that failed is not asked again: further takes could read past the bad record or
// block on an input that has nothing more to give.
TEST(RunInOrder, TakesNothingAfterAFailedTake) {
    for (const unsigned threads : {1u, 2u, 8u}) {
        std::atomic<std::size_t> takes{0};
        EXPECT_THROW(RunInOrder<Item>(
                         threads, 16,
                         [&](Item& item) {
                             item.index = takes++;
                             if (item.index >= 5) throw std::runtime_error("take");
                             return true;
                         },
                         [](Item&) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); },
                         [](Item&) { return true; }),
                     std::runtime_error);
        // Five takes succeed with indices 0 to 4 and the sixth throws, so a count of 7 would mean
        // a take after the failure.
        EXPECT_EQ(takes, 6u) << threads << " threads";
    }
}

TEST(RunInOrder, APutThatSaysStopEndsTheRun) {
    Source source{.count = 200, .stopAt = 20};
    source.Run(8, 16);
    EXPECT_EQ(source.put, FirstIndices(21));
    // Items 0 to 20 were put, and at most maxInFlight, 16, more can have been taken by then.
    EXPECT_LE(source.taken, 21u + 16u);
}

}  // namespace
}  // namespace orvane
