// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Work off the window's thread, and its outcome back on it. Every worker of
// the windows runs through a JobRunner, and this is its threading contract:
//
// - A job runs on one of the runner's worker threads, below the window's
//   priority, so that typing and painting come first. It reads only what it
//   was given (copies, or shared data that nobody changes meanwhile), never
//   the window's widgets or models.
// - It looks at its control's cancel flag between its steps and may store
//   the share it has done; both are atomics, read and written without order.
// - Whatever it throws is caught on the worker: std::bad_alloc as
//   JobFailure::OutOfMemory, any other exception as JobFailure::Error with
//   its text. A failure is an outcome like a result.
// - Its outcome crosses to the receiver's thread as a queued call, which Qt
//   drops when the receiver is gone. Outcomes that arrive together land in
//   one event. The runner is a member of its receiver (declared after what
//   its landings use) and waits for its workers when it goes, so no worker
//   posts to a receiver that is gone.
// - A job cancelled hands nothing back; with Keep::Latest, starting a job
//   cancels the ones before it.

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/vector_state.h"
#include "project/every_room.h"

namespace sp {

enum class JobFailure { None, OutOfMemory, Error };

template <typename Result>
struct JobOutcome {
    std::optional<Result> result;  // none when the job failed
    JobFailure failure = JobFailure::None;
    QString error;  // the exception's text, for JobFailure::Error
};

// What a running job sees of the runner: whether to stop, and where to put
// the share done.
class JobControl {
public:
    JobControl(std::shared_ptr<std::atomic<bool>> cancel,
               std::shared_ptr<std::atomic<double>> progress)
        : cancel_(std::move(cancel)), progress_(std::move(progress)) {}

    bool cancelled() const { return cancel_->load(std::memory_order_relaxed); }
    // For work that takes the flag itself.
    const std::atomic<bool>& cancelFlag() const { return *cancel_; }
    // The share done, from 0 to 1.
    void setProgress(double share) const { progress_->store(share, std::memory_order_relaxed); }
    // The same for work below the windows.
    WorkControl work() const {
        return WorkControl{cancel_.get(), [progress = progress_](double share) {
                               progress->store(share, std::memory_order_relaxed);
                           }};
    }

private:
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::shared_ptr<std::atomic<double>> progress_;
};

class JobRunner {
public:
    enum class Keep {
        Every,  // every job started hands its outcome back
        Latest  // only the last job started does
    };

    // threads: the most jobs that run at once; 0 for one per core.
    JobRunner(QObject& receiver, Keep keep, int threads = 1);
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Runs work(control) on a worker and then landed(outcome) on the
    // receiver's thread, unless the job was cancelled meanwhile.
    template <typename Work, typename Landed>
    void start(Work work, Landed landed);

    // Cancels every job started: those queued never run, those running see
    // their flag, and none hands anything back.
    void cancel();
    // Whether a job started has not yet landed or been cancelled.
    bool busy() const { return pending_ > 0; }
    // The share the last job started has done, from 0 to 1.
    double progress() const { return progress_->load(std::memory_order_relaxed); }

private:
    struct Inbox {
        std::mutex mutex;
        std::vector<std::function<void()>> landings;
    };

    // Runs on the worker: the thread's priority lowered once.
    static void lowerThreadPriority();
    // Queues a landing for the receiver's thread; called on the worker.
    void post(std::function<void()> landing);
    void deliver();

    QObject& receiver_;
    Keep keep_;
    std::uint64_t generation_ = 0;  // cancel() starts a new one
    int pending_ = 0;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::shared_ptr<std::atomic<double>> progress_;
    std::shared_ptr<Inbox> inbox_;
    QThreadPool pool_;
};

template <typename Work, typename Landed>
void JobRunner::start(Work work, Landed landed) {
    using Result = std::decay_t<std::invoke_result_t<Work&, const JobControl&>>;
    if (keep_ == Keep::Latest) {
        cancel();
    }
    progress_ = std::make_shared<std::atomic<double>>(0);
    ++pending_;
    // The worker holds this runner, which waits for its workers before it
    // goes, so the pointer is good for as long as the worker runs.
    pool_.start([this, work = std::move(work), landed = std::move(landed), generation = generation_,
                 control = JobControl(cancel_, progress_)]() mutable {
        lowerThreadPriority();
        // The worker computes as the window's thread does (the x87 unit's
        // full precision where the C runtime sets less for new threads).
        useFullX87Precision();
        if (control.cancelled()) {
            return;
        }
        auto outcome = std::make_shared<JobOutcome<Result>>();
        try {
            outcome->result.emplace(work(control));
        } catch (const std::bad_alloc&) {
            outcome->result.reset();
            outcome->failure = JobFailure::OutOfMemory;
        } catch (const std::exception& e) {
            outcome->result.reset();
            outcome->failure = JobFailure::Error;
            outcome->error = QString::fromUtf8(e.what());
        }
        if (control.cancelled()) {
            return;
        }
        post([this, generation, outcome, landed = std::move(landed)]() mutable {
            // Cancelled after it was posted: the generation tells.
            if (generation != generation_) {
                return;
            }
            --pending_;
            landed(std::move(*outcome));
        });
    });
}

}  // namespace sp
