// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sp {

// What long work over many rooms is told by the thread that waits for it:
// whether to stop (an atomic that the other thread sets, read with no
// ordering: a late read only stops a step later) and where to put the share
// done. Either may be absent.
struct WorkControl {
    const std::atomic<bool>* cancel = nullptr;
    std::function<void(double share)> progress{};

    bool cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
    void report(double share) const {
        if (progress) {
            progress(share);
        }
    }
};

// Calls work(i) once for every i below count, on every core, and returns when
// all are done. Rooms differ a thousandfold in their cost, so each thread
// takes the next index not yet taken, from an atomic counter. The first
// exception thrown stops the handing out and is thrown again here, after
// every thread has ended; a std::mutex hands it to the calling thread. When
// cancel is given and becomes true (an atomic that another thread sets), no
// further index is handed out. The calling thread is one of the workers.
//
// work(i) may write what belongs to index i alone: the threads are joined
// before this returns, which hands everything they wrote to the caller.
template <typename Work>
void forEveryRoom(std::size_t count, const Work& work, const std::atomic<bool>* cancel = nullptr) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto worker = [&] {
        try {
            for (std::size_t i = next++; i < count; i = next++) {
                if (cancel != nullptr && *cancel) {
                    return;
                }
                work(i);
            }
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure) {
                failure = std::current_exception();
            }
            next = count;
        }
    };
    const std::size_t threads =
        std::min<std::size_t>(std::max(1U, std::thread::hardware_concurrency()), count);
    {
        std::vector<std::jthread> pool;
        for (std::size_t t = 1; t < threads; ++t) {
            pool.emplace_back(worker);
        }
        worker();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace sp
