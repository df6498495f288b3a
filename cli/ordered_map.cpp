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

// The run of a map on several threads. Each thread reads an item, converts
// it and leaves the output in its slot; whichever thread then finds the next
// output in order done writes it and every one done after it, while the
// others go on converting. No thread is there only to read or to write, so
// every core converts, and a thread sleeps only when the window is full.
//
// Reading is one thread at a time under readMutex_ (so items are numbered in
// the order they are read, and a thread waiting in read holds no other
// lock); everything else is read and written under mutex_, and a thread
// waiting for room in the window sleeps on roomFreed_. Both are mutexes of
// the standard library.
class OrderedRun {
public:
    OrderedRun(const std::function<std::optional<std::string>()>& read,
               const std::function<void(const std::string&)>& write, std::size_t window,
               std::size_t heldBytes)
        : read_(read), write_(write), outputs_(window), mostHeld_(heldBytes) {}

    // One thread's work with its own converter, until the input ends or a
    // thread fails.
    void work(const Converter& convert) {
        std::string item;
        while (const auto n = take(item)) {
            std::string output = convert(item);
            std::unique_lock lock(mutex_);
            held_ += output.size();
            outputs_[*n % outputs_.size()] = std::move(output);
            if (!writing_) {
                writeInOrder(lock);
            }
        }
    }

    // Ends every thread's work, after a failure: none takes another item.
    void stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        roomFreed_.notify_all();
    }

private:
    // The next item and its number, once the window has room for it;
    // nothing when the input has ended or the run has stopped.
    std::optional<std::uint64_t> take(std::string& item) {
        const std::lock_guard reading(readMutex_);
        {
            std::unique_lock lock(mutex_);
            roomFreed_.wait(lock, [&] {
                return stopped_ || (taken_ - written_ < outputs_.size() && held_ < mostHeld_);
            });
            if (stopped_ || ended_) {
                return std::nullopt;
            }
        }
        std::optional<std::string> next = read_();
        const std::lock_guard lock(mutex_);
        if (!next) {
            ended_ = true;
            return std::nullopt;
        }
        item = std::move(*next);
        return taken_++;
    }

    // Writes the outputs done in order, the lock let go while writing; the
    // slots stay in the window until written. Called with writing_ false.
    void writeInOrder(std::unique_lock<std::mutex>& lock) {
        writing_ = true;
        std::vector<std::string> ready;
        while (written_ + ready.size() < taken_ &&
               outputs_[(written_ + ready.size()) % outputs_.size()]) {
            for (std::uint64_t n = written_ + ready.size();
                 n < taken_ && outputs_[n % outputs_.size()]; ++n) {
                ready.push_back(std::move(*outputs_[n % outputs_.size()]));
                outputs_[n % outputs_.size()].reset();
            }
            lock.unlock();
            try {
                for (const std::string& output : ready) {
                    write_(output);
                }
            } catch (...) {
                lock.lock();
                writing_ = false;
                throw;
            }
            lock.lock();
            written_ += ready.size();
            for (const std::string& output : ready) {
                held_ -= output.size();
            }
            ready.clear();
            roomFreed_.notify_all();
        }
        writing_ = false;
    }

    const std::function<std::optional<std::string>()>& read_;
    const std::function<void(const std::string&)>& write_;
    std::mutex readMutex_;
    std::mutex mutex_;
    std::condition_variable roomFreed_;
    std::vector<std::optional<std::string>> outputs_;  // by item number modulo the window
    std::size_t mostHeld_;       // bytes of outputs done and waiting that stop reading
    std::size_t held_ = 0;       // bytes of outputs done, not yet written
    std::uint64_t taken_ = 0;    // items read and numbered
    std::uint64_t written_ = 0;  // outputs written, their slots free
    bool writing_ = false;       // a thread is writing outputs in order
    bool ended_ = false;
    bool stopped_ = false;
};

}  // namespace

void mapInOrder(const std::function<std::optional<std::string>()>& read,
                const std::function<Converter()>& makeConverter,
                const std::function<void(const std::string&)>& write, unsigned jobs,
                std::size_t window, std::size_t heldBytes) {
    if (jobs <= 1) {
        const Converter convert = makeConverter();
        while (const auto item = read()) {
            write(convert(*item));
        }
        return;
    }
    OrderedRun run(read, write, std::max<std::size_t>(window, 1), heldBytes);
    // The first failure of any thread ends the others and is thrown again
    // here, once they are joined.
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            run.work(makeConverter());
        } catch (...) {
            {
                const std::lock_guard lock(failureMutex);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
            run.stop();
        }
    };
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < jobs; ++i) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace sp::cli
