// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/calculation.h"
#include "project/project_results.h"

namespace sp {

// Calculates rooms on worker threads, as calculateRoom does, and hands the
// results back on the thread that owns it. Each room is sent with a ticket;
// its result comes back with the same ticket, so that a room edited, moved or
// removed meanwhile can tell a stale result from its own. Results arrive in
// batches: whatever the workers finished since the last delivery.
class RoomCalculator : public QObject {
    Q_OBJECT

public:
    struct Done {
        std::uint64_t ticket = 0;
        RoomResult result;
    };

    explicit RoomCalculator(NumberFormat format, QObject* parent = nullptr);
    ~RoomCalculator() override;

    // Queues a room; its result comes with finished(). With a safety margin
    // the result has the room's economical layout too.
    void calculate(std::uint64_t ticket, const Inputs& inputs,
                   std::optional<double> economicalSafetyMargin = std::nullopt);
    // Drops the rooms not yet started; those running still finish, and their
    // tickets tell the receiver to ignore them.
    void dropQueued();

Q_SIGNALS:
    void finished(const std::vector<RoomCalculator::Done>& batch);

private:
    struct Inbox;

    void deliver();

    static constexpr qint64 kDeliveryIntervalMs = 50;

    NumberFormat format_;
    QThreadPool pool_;
    QElapsedTimer sinceDelivery_;
    QTimer deliveryTimer_;
    std::shared_ptr<Inbox> inbox_;
};

}  // namespace sp
