// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shared/job_runner.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <cerrno>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace sp {

JobRunner::JobRunner(QObject& receiver, Keep keep, int threads)
    : receiver_(receiver),
      keep_(keep),
      cancel_(std::make_shared<std::atomic<bool>>(false)),
      progress_(std::make_shared<std::atomic<double>>(0)),
      inbox_(std::make_shared<Inbox>()) {
    pool_.setMaxThreadCount(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()));
}

JobRunner::~JobRunner() {
    cancel();
    pool_.waitForDone();
}

void JobRunner::cancel() {
    pool_.clear();
    // An atomic: the running jobs read it between their steps.
    cancel_->store(true, std::memory_order_relaxed);
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    ++generation_;
    pending_ = 0;
}

void JobRunner::lowerThreadPriority() {
    // Each worker thread once. On Linux a thread of the normal policy has
    // only its nice value to give way with (Qt's priorities below normal do
    // nothing there); elsewhere Qt's priority does it.
    thread_local bool lowered = false;
    if (lowered) {
        return;
    }
    lowered = true;
#if defined(Q_OS_LINUX)
    // Ten steps nicer than the thread that made it (the window's, or one of
    // the pool's, which start as the process does), at most 19.
    constexpr int kNicer = 10;
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) {
        setpriority(PRIO_PROCESS, thread, std::min(now + kNicer, 19));
    }
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

void JobRunner::post(std::function<void()> landing) {
    bool first = false;
    {
        // A std::mutex: the landings cross to the receiver's thread through
        // the inbox.
        const std::lock_guard lock(inbox_->mutex);
        first = inbox_->landings.empty();
        inbox_->landings.push_back(std::move(landing));
    }
    if (first) {
        // One event for whatever arrives before it is handled.
        QMetaObject::invokeMethod(
            &receiver_, [this] { deliver(); }, Qt::QueuedConnection);
    }
}

void JobRunner::deliver() {
    std::vector<std::function<void()>> landings;
    {
        const std::lock_guard lock(inbox_->mutex);
        landings.swap(inbox_->landings);
    }
    for (std::function<void()>& landing : landings) {
        landing();
    }
}

}  // namespace sp
