// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project/room_calculator.h"

#include <utility>

namespace sp {

RoomCalculator::RoomCalculator(NumberFormat format, QObject* parent)
    : QObject(parent), format_(std::move(format)) {
    deliveryTimer_.setSingleShot(true);
    connect(&deliveryTimer_, &QTimer::timeout, this, [this] { deliver(); });
}

void RoomCalculator::calculate(std::uint64_t ticket, const Inputs& inputs,
                               std::optional<double> economicalSafetyMargin) {
    jobs_.start(
        [inputs, economicalSafetyMargin, format = format_](const JobControl&) {
            return calculateRoom(inputs, format, economicalSafetyMargin);
        },
        [this, ticket](JobOutcome<RoomResult> outcome) {
            Done done{ticket, {}};
            if (outcome.result) {
                done.result = std::move(*outcome.result);
            } else {
                // The one way the core fails: a room too large for the memory
                // left. It is shown as a message, and the other rooms go on.
                done.result.kind = RunOutcome::Kind::Message;
                done.result.status = "Недостаточно памяти для расчёта.";
            }
            done_.push_back(std::move(done));
            deliver();
        });
}

void RoomCalculator::dropAll() {
    jobs_.cancel();
    done_.clear();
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
    batch.swap(done_);
    if (!batch.empty()) {
        Q_EMIT finished(batch);
    }
}

}  // namespace sp
