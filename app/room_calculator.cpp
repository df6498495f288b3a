// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/room_calculator.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <mutex>
#include <new>
#include <utility>

namespace sp {

// What the workers have finished and the owner has not yet taken. The
// workers post one delivery when it turns from empty to full, so a thousand
// quick rooms cost the event loop a few deliveries, not a thousand.
struct RoomCalculator::Inbox {
    std::mutex mutex;
    std::vector<Done> done;
};

RoomCalculator::RoomCalculator(NumberFormat format, QObject* parent)
    : QObject(parent), format_(std::move(format)), inbox_(std::make_shared<Inbox>()) {
    // The window's own thread stays free for the window.
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    deliveryTimer_.setSingleShot(true);
    connect(&deliveryTimer_, &QTimer::timeout, this, [this] { deliver(); });
}

RoomCalculator::~RoomCalculator() {
    pool_.clear();
    pool_.waitForDone();
}

void RoomCalculator::calculate(std::uint64_t ticket, const Inputs& inputs,
                               std::optional<double> economicalSafetyMargin) {
    // The worker holds the inbox, and this calculator, which waits for its
    // workers before it goes: `this` outlives every worker, so the worker
    // needs no QPointer (whose test, off this object's thread, would race
    // with the object's destruction).
    pool_.start([this, ticket, inputs, economicalSafetyMargin, format = format_, inbox = inbox_] {
        Done done{ticket, {}};
        try {
            done.result = calculateRoom(inputs, format, economicalSafetyMargin);
        } catch (const std::bad_alloc&) {
            // The one way the core can fail: a room too large for the memory
            // left. It is shown as a message, and the other rooms go on.
            done.result.kind = RunOutcome::Kind::Message;
            done.result.status = "Недостаточно памяти для расчёта.";
        }
        bool first = false;
        {
            // A std::mutex: the result crosses to the owner's thread through
            // the inbox.
            const std::lock_guard lock(inbox->mutex);
            first = inbox->done.empty();
            inbox->done.push_back(std::move(done));
        }
        if (first) {
            // A queued call: the owner's thread is told as an event. Posted
            // while this calculator is alive; its destruction drops the event
            // if it comes too late.
            QMetaObject::invokeMethod(
                this, [this] { deliver(); }, Qt::QueuedConnection);
        }
    });
}

void RoomCalculator::dropQueued() {
    pool_.clear();
}

void RoomCalculator::deliver() {
    // A delivery repaints the table and the footer: at most one each
    // interval, so that thousands of quick rooms do not take the window's
    // thread from the workers and the user. The first result after a pause
    // comes at once.
    if (sinceDelivery_.isValid() && sinceDelivery_.elapsed() < kDeliveryIntervalMs) {
        if (!deliveryTimer_.isActive()) {
            deliveryTimer_.start(static_cast<int>(kDeliveryIntervalMs - sinceDelivery_.elapsed()));
        }
        return;
    }
    sinceDelivery_.start();
    std::vector<Done> batch;
    {
        // The std::mutex that the workers fill the inbox under.
        const std::lock_guard lock(inbox_->mutex);
        batch.swap(inbox_->done);
    }
    if (!batch.empty()) {
        Q_EMIT finished(batch);
    }
}

}  // namespace sp
