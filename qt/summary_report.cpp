// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/summary_report.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "qt/report_document.h"

namespace sp {

namespace {

// Writes a project's summary as a table that repeats its header row on each further page. layOut
// fixes the column widths from the texts of all rows, then write() shortens each row's texts to
// them, measures the wrapped height, breaks the page if needed and hands the row to row(), which
// draws it and moves the document's y. widths_, the cells and the marks are all indexed by place
// on paper, and shown_ turns that place into the summary's own column. Counting skips only the
// drawing, so it finds the same page breaks as painting.
constexpr double kSectionGap = 5;  // mm
constexpr double kCellPadding = 1.5;
constexpr double kCellInset = 1.5;  // mm, text from the cell's sides
// A name longer than this many lines of its column is cut short with "…",
// and an outcome longer than the second (no message of the program's is),
// so that no row outgrows a page.
constexpr double kMostLines = 3;
constexpr double kMostMessageLines = 12;

// The summary's columns on paper: the inputs are on each room's own pages;
// the economical layout's count and margin, where the rows have them, beside
// the run's.
std::vector<std::size_t> shownColumns(const std::vector<SummaryRow>& rows) {
    // The order here is the order on paper, with the outcome last.
    std::vector<std::size_t> shown = {SummaryColumn::kNumber, SummaryColumn::kName,
                                      SummaryColumn::kMounting, SummaryColumn::kCount,
                                      SummaryColumn::kMargin};
    // The first row decides for the whole table; a shorter row further down gets blank cells from
    // cellText.
    if (!rows.empty() && rows.front().size() >= SummaryColumn::kColumnsWithEconomical) {
        shown.push_back(SummaryColumn::kEconomicalCount);
        shown.push_back(SummaryColumn::kEconomicalMargin);
    }
    shown.push_back(SummaryColumn::kOutcome);
    return shown;
}
// Of what is left beside the narrow columns, the name's share; the outcome
// takes the rest.
constexpr double kNameShare = 0.38;

// Takes a summary column, not a place on paper. The columns of text stay left, the others line up
// at their right edge.
bool rightAligned(std::size_t column) {
    return column != SummaryColumn::kName && column != SummaryColumn::kMounting &&
           column != SummaryColumn::kOutcome;
}

QString cellText(const SummaryRow& row, std::size_t column) {
    return column < row.size() ? QString::fromStdString(row[column].text) : QString();
}

}  // namespace

SummaryReport::SummaryReport(ReportDocument& document, const QString& projectName,
                             const std::vector<SummaryRow>& rows, QDate date)
    : doc_(document),
      projectName_(projectName),
      rows_(rows),
      shown_(shownColumns(rows)),
      date_(date) {}

// Works once: the painting pass must reuse the widths of the count, and font_ is set here for
// write() to use.
void SummaryReport::layOut() {
    if (laidOut_) {
        return;
    }
    laidOut_ = true;
    font_ = reportFont(9);
    QFont bold = font_;
    bold.setBold(true);
    const QFontMetricsF metrics(font_, &doc_.device());
    const QFontMetricsF boldMetrics(bold, &doc_.device());
    const double inset = 2 * doc_.mm(kCellInset);
    widths_.assign(shown_.size(), 0);
    // The narrow columns are as wide as their longest text, the header's
    // longest word included (it wraps at its blanks).
    for (std::size_t shown = 0; shown < shown_.size(); ++shown) {
        // These two keep width 0 for now, so that the sum below covers the narrow columns only.
        if (shown_[shown] == SummaryColumn::kName || shown_[shown] == SummaryColumn::kOutcome) {
            continue;
        }
        double widest = 0;
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            const QString text = cellText(rows_[r], shown_[shown]);
            if (r == 0) {
                // A header of two words needs only the width of the longer one, since it may wrap
                // between them.
                for (const QString& word : text.split(QLatin1Char(' '))) {
                    widest = std::max(widest, boldMetrics.horizontalAdvance(word));
                }
            } else {
                // Measured in bold for the sake of the total row, which is set in bold; whole, so
                // that a number is not wrapped.
                widest = std::max(widest, boldMetrics.horizontalAdvance(text));
            }
        }
        widths_[shown] = widest + inset;
    }
    double narrow = 0;
    for (double w : widths_) {
        narrow += w;
    }
    // Never less than 40 mm, even if the narrow columns fill the page. With a 180 mm body and 90
    // mm of narrow columns, 90 mm remain: 34.2 for the name and 55.8 for the outcome.
    const double rest = std::max(doc_.mm(40), doc_.body().width() - narrow);
    for (std::size_t shown = 0; shown < shown_.size(); ++shown) {
        if (shown_[shown] == SummaryColumn::kName) {
            widths_[shown] = rest * kNameShare;
        } else if (shown_[shown] == SummaryColumn::kOutcome) {
            widths_[shown] = rest * (1 - kNameShare);
        }
    }
}

double SummaryReport::rowHeight(const std::vector<QString>& cells, const QFont& font) {
    QPainter& painter = doc_.painter();
    // boundingRect measures with the painter's font, so it must be set even while only counting.
    painter.setFont(font);
    const double inset = doc_.mm(kCellInset);
    // Starts from one line, so a row of blank cells still has a height.
    double height = QFontMetricsF(font, &doc_.device()).height();
    for (std::size_t shown = 0; shown < cells.size(); ++shown) {
        // The width must match the cell that row() draws in, or the text would wrap differently
        // from what was measured. The body's height leaves room for the wrapping.
        const QRectF box(0, 0, widths_[shown] - 2 * inset, doc_.body().height());
        height = std::max(
            height,
            painter.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, cells[shown]).height());
    }
    return height + doc_.mm(kCellPadding);
}

// height is what rowHeight gave for the same cells and font. The row goes at the document's y,
// which moves down by height in both passes.
void SummaryReport::row(const std::vector<QString>& cells, const QFont& font, double height,
                        bool header, const std::vector<bool>& marked) {
    if (doc_.painting()) {
        QPainter& painter = doc_.painter();
        painter.setFont(font);
        painter.setPen(Qt::black);
        const double inset = doc_.mm(kCellInset);
        double x = doc_.body().left();
        for (std::size_t shown = 0; shown < cells.size(); ++shown) {
            // Half the padding goes above the text, the other half is left below it.
            const QRectF cell(x + inset, doc_.y() + doc_.mm(kCellPadding) / 2,
                              widths_[shown] - 2 * inset, height);
            // With no marks passed, as for the header, nothing is red.
            const bool red = shown < marked.size() && marked[shown];
            painter.setPen(red ? QColor(200, 0, 0) : QColor(Qt::black));
            painter.drawText(
                cell,
                Qt::AlignTop | Qt::TextWordWrap |
                    (rightAligned(shown_[shown]) && !header ? Qt::AlignRight : Qt::AlignLeft),
                cells[shown]);
            x += widths_[shown];
        }
        const double y = doc_.y() + height;
        const int grey = header ? 0 : 190;
        painter.setPen(QPen(QColor(grey, grey, grey), doc_.mm(header ? 0.25 : 0.1)));
        // After the loop x is the right edge of the last column, so the rule spans the whole
        // table.
        painter.drawLine(QPointF(doc_.body().left(), y), QPointF(x, y));
        painter.setPen(Qt::black);
    }
    doc_.setY(doc_.y() + height);
}

void SummaryReport::write() {
    const QRectF& body = doc_.body();
    const QFontMetricsF titleMetrics(reportFont(17, true), &doc_.device());
    doc_.paragraph(titleMetrics.elidedText(projectName_, Qt::ElideRight,
                                           kMostLines * body.width() - doc_.mm(10)),
                   reportFont(17, true), 3);
    doc_.paragraph(QStringLiteral("Сводка расчёта по помещениям"), reportFont(15, true), 1.5);
    doc_.paragraph(
        QStringLiteral("Дата расчёта: %1").arg(date_.toString(QStringLiteral("dd.MM.yyyy"))),
        reportFont(10), kSectionGap);
    // A summary without rows ends after its date; the code below takes the first row as the
    // header.
    if (rows_.empty()) {
        return;
    }
    // Must come before cellsOf and rowHeight, which read the widths and the font it sets.
    layOut();
    QFont bold = font_;
    bold.setBold(true);
    const QFontMetricsF metrics(font_, &doc_.device());
    const auto cellsOf = [&](const SummaryRow& summaryRow) {
        std::vector<QString> cells;
        for (std::size_t shown = 0; shown < shown_.size(); ++shown) {
            // A result's message wraps whole onto as many lines as it
            // takes; only a text longer than any the program writes is cut
            // short, at a blank.
            const bool message = shown_[shown] == SummaryColumn::kOutcome;
            // The text's total length over its permitted lines: in a column with 30 mm inside, 90
            // mm for a name and 360 mm for an outcome. The floor of 1 below keeps the limit
            // positive in a very narrow column.
            const double most = (message ? kMostMessageLines : kMostLines) *
                                (widths_[shown] - 2 * doc_.mm(kCellInset));
            const QString text = cellText(summaryRow, shown_[shown]);
            QString cell =
                metrics.elidedText(text, Qt::ElideRight, std::max(most, 1.0), Qt::TextSingleLine);
            if (message && cell != text) {
                // Cuts back to the last blank, dropping the broken word with its ellipsis, then
                // adds a new one: "too few dev…" becomes "too few…". Without a blank only the
                // ellipsis is taken off and put back.
                const qsizetype blank = cell.lastIndexOf(QLatin1Char(' '));
                cell = (blank > 0 ? cell.left(blank) : cell.chopped(1)) + QChar(0x2026);
            }
            cells.push_back(cell);
        }
        return cells;
    };
    // Shortened and measured once, then reused on every page the table reaches.
    const std::vector<QString> header = cellsOf(rows_.front());
    const double headerHeight = rowHeight(header, bold);
    row(header, bold, headerHeight, true);
    for (std::size_t r = 1; r < rows_.size(); ++r) {
        // The last row is the total, set in bold and therefore measured in bold as well.
        const bool total = r + 1 == rows_.size();
        const std::vector<QString> cells = cellsOf(rows_[r]);
        const QFont& font = total ? bold : font_;
        const double height = rowHeight(cells, font);
        // The first page's footer may hold a title block.
        if (doc_.y() + height > body.bottom() - doc_.footerRoom()) {
            // The row moves whole to the new page, under a heading and the header row; its height
            // stays valid because the widths do not change.
            doc_.newPage();
            doc_.paragraph(QStringLiteral("Сводка расчёта по помещениям (продолжение)"),
                           reportFont(11.5, true), 2);
            row(header, bold, headerHeight, true);
        }
        std::vector<bool> marked;
        for (const std::size_t column : shown_) {
            // A cell is marked when it carries a note; a column the row lacks is not.
            marked.push_back(column < rows_[r].size() && !rows_[r][column].note.empty());
        }
        row(cells, font, height, false, marked);
    }
}

}  // namespace sp
