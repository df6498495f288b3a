// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/shared/job_runner.h"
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

    // Queues a room; its result comes with finished(). With a safety margin
    // the result has the room's economical layout too.
    void calculate(std::uint64_t ticket, const Inputs& inputs,
                   std::optional<double> economicalSafetyMargin = std::nullopt);
    // Drops every room sent: none not yet delivered comes with finished().
    void dropAll();

Q_SIGNALS:
    void finished(const std::vector<RoomCalculator::Done>& batch);

private:
    void deliver();

    static constexpr qint64 kDeliveryIntervalMs = 50;

    NumberFormat format_;
    QElapsedTimer sinceDelivery_;
    QTimer deliveryTimer_;
    std::vector<Done> done_;  // landed, not yet delivered
    JobRunner jobs_{*this, JobRunner::Keep::Every, 0};
};

}  // namespace sp
