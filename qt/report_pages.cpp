// SPDX-License-Identifier: GPL-3.0-or-later
// The printed report of one room: its pages (room_report.h) on a document of
// their own, counted first so that every footer knows how many there are;
// with the title block of its project's details when it has them.

#include <QPagedPaintDevice>
#include <QPainter>

#include "qt/plan_export.h"
#include "qt/report_document.h"
#include "qt/room_report.h"

namespace sp {

bool paintReport(QPagedPaintDevice& device, const PlanSource& source, QDate date,
                 const WorkControl& control) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    ReportDocument document(painter, device);
    if (source.details != nullptr && !source.details->empty()) {
        document.setTitleBlock(TitleBlock{
            *source.details, QString::fromStdString(source.roomName),
            QString::fromStdString(reportContent(source.inputs, source.calc).title), date});
    }
    RoomReport report(document, source, date);
    document.startCount();
    report.write();
    document.setControl(&control);
    document.startPainting(document.page());
    report.write();
    document.finish();
    return painter.end();
}

}  // namespace sp
