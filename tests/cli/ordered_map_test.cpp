// SPDX-License-Identifier: GPL-3.0-or-later
// The batch's ordered map over threads: outputs in the order of the items
// whatever order the threads finish in, never more items in hand than the
// window, each thread with a converter of its own, a failure thrown again.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/ordered_map.h"

namespace sp::cli {
namespace {

struct MapRun {
    int items = 0;
    int read = 0;
    int written = 0;
    int mostInHand = 0;
    std::vector<std::string> outputs;
};

// Items "0", "1", … converted to "<item>!" after a random pause of up to a
// millisecond, the window watched at every item read.
MapRun runItems(int items, unsigned jobs, std::size_t window) {
    MapRun run;
    run.items = items;
    std::mutex counting;
    std::set<std::thread::id> converterThreads;
    const auto read = [&]() -> std::optional<std::string> {
        const std::lock_guard lock(counting);
        if (run.read == items) {
            return std::nullopt;
        }
        run.mostInHand = std::max(run.mostInHand, run.read - run.written);
        return std::to_string(run.read++);
    };
    const auto make = [&]() -> Converter {
        {
            const std::lock_guard lock(counting);
            EXPECT_TRUE(converterThreads.insert(std::this_thread::get_id()).second);
        }
        auto random = std::make_shared<std::mt19937>(std::random_device{}());
        return [random](const std::string& item) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 1000)(*random)));
            return item + "!";
        };
    };
    const auto write = [&](const std::string& out) {
        const std::lock_guard lock(counting);
        run.outputs.push_back(out);
        ++run.written;
    };
    mapInOrder(read, make, write, jobs, window);
    return run;
}

std::vector<std::string> expected(int items) {
    std::vector<std::string> out;
    for (int i = 0; i < items; ++i) {
        out.push_back(std::to_string(i) + "!");
    }
    return out;
}

TEST(OrderedMap, OutputsComeInTheItemsOrder) {
    for (const unsigned jobs : {1U, 2U, 4U, 8U}) {
        const MapRun run = runItems(300, jobs, 8);
        EXPECT_EQ(run.outputs, expected(300)) << jobs << " jobs";
    }
    EXPECT_TRUE(runItems(0, 4, 8).outputs.empty());
}

TEST(OrderedMap, NoMoreItemsInHandThanTheWindow) {
    const MapRun run = runItems(400, 4, 5);
    EXPECT_EQ(run.outputs, expected(400));
    // The reader asks for the next item once its last one has a slot: the
    // window's items, and one whose slot was freed just before the writer
    // counted it here.
    EXPECT_LE(run.mostInHand, 5 + 1);
    EXPECT_GE(run.mostInHand, 2);
}

TEST(OrderedMap, OutputsWaitingToBeWrittenBoundWhatIsRead) {
    // The first item is slow and the others' outputs of a kilobyte pile up
    // behind it: with 4 000 bytes allowed to wait, reading stops after four
    // of them, far inside the window of 100, each of the three threads
    // holding at most one more item.
    constexpr int kItems = 200;
    std::mutex counting;
    int read = 0;
    int written = 0;
    int mostInHand = 0;
    std::vector<std::string> outputs;
    const auto items = [&]() -> std::optional<std::string> {
        const std::lock_guard lock(counting);
        if (read == kItems) {
            return std::nullopt;
        }
        mostInHand = std::max(mostInHand, read - written);
        return std::to_string(read++);
    };
    const auto make = []() -> Converter {
        return [](const std::string& item) {
            if (item == "0") {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return item + std::string(999, '.');
        };
    };
    const auto write = [&](const std::string& out) {
        const std::lock_guard lock(counting);
        outputs.push_back(out.substr(0, out.find('.')));
        ++written;
    };
    mapInOrder(items, make, write, 3, 100, 4000);
    ASSERT_EQ(outputs.size(), std::size_t{kItems});
    for (int i = 0; i < kItems; ++i) {
        EXPECT_EQ(outputs[static_cast<std::size_t>(i)], std::to_string(i));
    }
    EXPECT_LE(mostInHand, 4 + 3 + 1);
}

TEST(OrderedMap, AFailureIsThrownAgainAndEndsTheRun) {
    int read = 0;
    const auto items = [&]() -> std::optional<std::string> {
        return read < 1000 ? std::optional<std::string>(std::to_string(read++)) : std::nullopt;
    };
    const auto failing = []() -> Converter {
        return [](const std::string& item) -> std::string {
            if (item == "17") {
                throw std::runtime_error("item 17");
            }
            return item;
        };
    };
    std::vector<std::string> written;
    for (const unsigned jobs : {1U, 3U}) {
        read = 0;
        written.clear();
        EXPECT_THROW(
            mapInOrder(
                items, failing, [&](const std::string& out) { written.push_back(out); }, jobs, 4),
            std::runtime_error);
        EXPECT_LE(written.size(), 17u);
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i], std::to_string(i));
        }
    }
}

}  // namespace
}  // namespace sp::cli
