// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ordered_map.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace sp::cli {

namespace {

// The items between reading and writing, in a ring of `window` slots. Every
// field is read and written under the mutex, and each hand-over from one
// thread to another (a slot filled, taken, done, freed) is announced on the
// condition variable; the conversions themselves run outside the lock.
class Ring {
public:
    explicit Ring(std::size_t window) : slots_(window) {}

    // Reader: waits for a free slot and fills it; false once stopped.
    bool put(std::string item) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || read_ - written_ < slots_.size(); });
        if (stopped_) {
            return false;
        }
        Slot& slot = slots_[read_ % slots_.size()];
        slot.item = std::move(item);
        slot.done = false;
        ++read_;
        changed_.notify_all();
        return true;
    }

    void endOfInput() {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

    // Worker: the next item to convert and its number; nothing when all are
    // taken and no more will come.
    std::optional<std::uint64_t> take(std::string& item) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || taken_ < read_ || ended_; });
        if (stopped_ || taken_ == read_) {
            return std::nullopt;
        }
        const std::uint64_t n = taken_++;
        item = std::move(slots_[n % slots_.size()].item);
        return n;
    }

    void done(std::uint64_t n, std::string output) {
        const std::lock_guard lock(mutex_);
        Slot& slot = slots_[n % slots_.size()];
        slot.output = std::move(output);
        slot.done = true;
        changed_.notify_all();
    }

    // Writer: the next output in order, waiting for it; nothing when every
    // item has been written.
    std::optional<std::string> next() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            return stopped_ || (written_ < read_ && slots_[written_ % slots_.size()].done) ||
                   (ended_ && written_ == read_);
        });
        if (stopped_ || written_ == read_) {
            return std::nullopt;
        }
        std::string output = std::move(slots_[written_ % slots_.size()].output);
        ++written_;
        changed_.notify_all();
        return output;
    }

    // Ends everything at once, after a failure.
    void stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    struct Slot {
        std::string item;
        std::string output;
        bool done = false;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    std::uint64_t read_ = 0;     // items put
    std::uint64_t taken_ = 0;    // items taken by a worker
    std::uint64_t written_ = 0;  // outputs handed to write
    bool ended_ = false;
    bool stopped_ = false;
};

}  // namespace

void mapInOrder(const std::function<std::optional<std::string>()>& read,
                const std::function<Converter()>& makeConverter,
                const std::function<void(const std::string&)>& write, unsigned jobs,
                std::size_t window) {
    if (jobs <= 1) {
        const Converter convert = makeConverter();
        while (const auto item = read()) {
            write(convert(*item));
        }
        return;
    }
    Ring ring(std::max<std::size_t>(window, 1));
    // The first failure of any thread ends the others and is thrown again
    // here, once they are joined.
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto fail = [&] {
        const std::lock_guard lock(failureMutex);
        if (!failure) {
            failure = std::current_exception();
        }
        ring.stop();
    };
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        try {
            while (auto item = read()) {
                if (!ring.put(std::move(*item))) {
                    return;
                }
            }
            ring.endOfInput();
        } catch (...) {
            fail();
        }
    });
    for (unsigned i = 0; i < jobs; ++i) {
        threads.emplace_back([&] {
            try {
                const Converter convert = makeConverter();
                std::string item;
                while (const auto n = ring.take(item)) {
                    ring.done(*n, convert(item));
                }
            } catch (...) {
                fail();
            }
        });
    }
    try {
        while (const auto output = ring.next()) {
            write(*output);
        }
    } catch (...) {
        fail();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace sp::cli
