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

// The geometry of a room report's table, measured once for the count and the
// painting. It keeps no font: a report is counted on one thread and may be
// painted, and let go, on others, and a QFont carries the font engines of the
// thread that last drew with it, which must not outlive that thread's font
// cache. Outside RoomReport: nested, its default member initialisers would
// not yet be usable where std::optional in RoomReport::Part asks whether it
// can be made with no arguments, and Clang rejects that.
struct RoomReportTable {
    double rowHeight = 0;
    std::vector<double> columnWidths;
    double blockWidth = 0;
    int blocks = 1;
};

// One room's report on a document, from its current page on: the title, the
// date, the inputs and the mounting, the status line, the coverage check, the
// plan as a vector drawing (under the room's name, when it has one, with its
// sides' dimensions and a scale bar) and the table, which fills what the first page
// leaves in as many blocks side by side as the width takes and goes on over
// further pages. When the source carries an economical layout, its section
// follows from a new page: its status line, coverage check, plan and table,
// laid out as the run's.
class RoomReport {
public:
    // The document, the source and its calculations outlive the report.
    RoomReport(ReportDocument& document, const PlanSource& source, QDate date);

    // A heading above the title: the room's name in a project's report.
    void setHeading(const QString& heading) { heading_ = heading; }
    // The reason a field is not a number, shown as the result: the status
    // line of such a run is only the waiting text.
    void setError(const QString& error) { error_ = error; }

    // Writes the report's pages: counts or paints them, as the document
    // does at the time. The document's page is the report's last.
    void write();
    // Writes on another document from now on: one on a device of the same
    // resolution and page, where the report's pages are painted after they
    // were counted on the first.
    void setDocument(ReportDocument& document) { doc_ = &document; }

private:
    using TableLayout = RoomReportTable;
    // What the report shows of one calculation: the run's or the economical
    // layout's.
    struct Part {
        Part(const Inputs& inputs, const Calculation& shown);
        const Calculation& calc;
        ReportContent content;
        std::optional<CoverageSurvey> survey;
        std::optional<TableLayout> table;
    };

    double mm(double v) const;
    void inputsTable();
    void surveyParagraph(const Part& part);
    // reserve: the height to leave below the plan for what follows it.
    void plan(const Part& part, double reserve);
    const TableLayout& tableLayout(Part& part);
    // Rows of a block that starts at top, with below left free under it.
    int rowsPerBlock(const TableLayout& layout, double top, double below = 0) const;
    // Rows of each block on a page whose table starts at top, with the rows
    // remaining.
    int rowsPerBlockOnPage(const Part& part, int remaining, double top) const;
    // Returns the bottom of the blocks drawn.
    double tableBlocks(const Part& part, int firstRow, int rows, double top, int perBlock);
    // Where the coordinates start and which side X runs along, below the
    // table that ends at tableBottom.
    void axesNote(const Part& part, double tableBottom);
    double axesNoteHeight(const Part& part) const;
    // The plan and, under heading, the table of the part's positions.
    void planAndTable(Part& part, const QString& heading);
    void economicalSection(Part& part);

    ReportDocument* doc_;
    const Inputs& inputs_;
    Part main_;
    std::optional<Part> economical_;
    QDate date_;
    QString heading_;
    QString error_;
    QString roomName_;
};

}  // namespace sp
