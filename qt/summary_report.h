// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QFont>
#include <QString>
#include <vector>

#include "project/project_summary.h"

namespace sp {

class ReportDocument;

// The first pages of a project's report: the project's name, the date and
// the summary table (number, name, mounting, count, margin, outcome) with
// its total row, going on over further pages under its header row.
class SummaryReport {
public:
    // rows are summaryRows' (header, rooms, total); they and the document
    // outlive the report.
    SummaryReport(ReportDocument& document, const QString& projectName,
                  const std::vector<SummaryRow>& rows, QDate date);

    // Writes the pages: counts or paints them, as the document does at the
    // time. The document's page is the summary's last.
    void write();

private:
    void layOut();
    // The height of a row of cells, wrapped to the columns.
    double rowHeight(const std::vector<QString>& cells, const QFont& font);
    // marked: the shown cells set in red, a margin below zero.
    void row(const std::vector<QString>& cells, const QFont& font, double height, bool header,
             const std::vector<bool>& marked = {});

    ReportDocument& doc_;
    QString projectName_;
    const std::vector<SummaryRow>& rows_;
    std::vector<std::size_t> shown_;  // the rows' columns on paper, in order
    QDate date_;
    QFont font_;
    std::vector<double> widths_;
    bool laidOut_ = false;
};

}  // namespace sp
