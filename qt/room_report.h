// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QFont>
#include <QString>
#include <optional>
#include <vector>

#include "coverage/coverage_survey.h"
#include "qt/plan_export.h"

namespace sp {

class ReportDocument;

// One room's report on a document, from its current page on: the title, the
// date, the inputs and the mounting, the status line, the coverage check, the
// plan as a vector drawing and the table, which fills what the first page
// leaves in as many blocks side by side as the width takes and goes on over
// further pages.
class RoomReport {
public:
    // The document, the source and its calculation outlive the report.
    RoomReport(ReportDocument& document, const PlanSource& source, QDate date);

    // A heading above the title: the room's name in a project's report.
    void setHeading(const QString& heading) { heading_ = heading; }
    // The reason a field is not a number, shown as the result: the status
    // line of such a run is only the waiting text.
    void setError(const QString& error) { error_ = error; }

    // Writes the report's pages: counts or paints them, as the document
    // does at the time. The document's page is the report's last.
    void write();

private:
    double mm(double v) const;
    void inputsTable();
    // reserve: the height to leave below the plan for what follows it.
    void plan(double reserve);
    void tableLayout();
    int rowsPerBlock(double top) const;
    void tableBlocks(int firstRow, int rows, double top);

    ReportDocument& doc_;
    PlanSource source_;
    ReportContent content_;
    std::optional<CoverageSurvey> survey_;
    QDate date_;
    QString heading_;
    QString error_;

    // The table's geometry, measured once for the count and the painting.
    bool laidOut_ = false;
    QFont cellFont_;
    double rowHeight_ = 0;
    std::vector<double> columnWidths_;
    double blockWidth_ = 0;
    int blocks_ = 1;
};

}  // namespace sp
