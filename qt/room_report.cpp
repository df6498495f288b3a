// SPDX-License-Identifier: GPL-3.0-or-later
// The printed report of one room, laid out in millimetres on the pages of a
// ReportDocument.

#include "qt/room_report.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <array>

#include "coverage/coverage_text.h"
#include "drawing/plan_scale.h"
#include "model/truncation.h"
#include "qt/plan_annotations.h"
#include "qt/report_document.h"
#include "qt/utf8_text.h"

namespace sp {

namespace {

// Lays out one room's report from top to bottom, using the document's y as the running position
// that each step reads and moves down. write() sets the order, and planAndTable does the hard
// part: it sizes the plan so that some of the table fits under it, then spreads the rest over
// further pages. The same code runs for the count and for the painting; only the drawing calls are
// skipped while counting, so both passes break pages at the same places. The table's geometry is
// cached in the Part by tableLayout, which must run before rowsPerBlockOnPage or tableBlocks reads
// it.
constexpr double kBlockGap = 6;  // mm, between blocks of the table
constexpr double kCellPoints = 9;
constexpr double kCellPadding = 1.5;
constexpr double kSectionGap = 5;
constexpr double kPlanMaxHeight = 120;  // mm
constexpr double kPlanMinHeight = 70;
// Rows of a block that the first page keeps room for below the plan.
constexpr int kFirstPageRows = 12;
// A heading longer than this many lines of the page is cut short with "…".
constexpr double kHeadingLines = 3;

}  // namespace

// calc stays a reference to the calculation, while the content and the survey are worked out once
// here and serve both passes. The table stays empty until tableLayout measures it.
RoomReport::Part::Part(const Inputs& inputs, const Calculation& shown)
    : calc(shown), content(reportContent(inputs, shown)), survey(surveyCoverage(shown)) {}

RoomReport::RoomReport(ReportDocument& document, const PlanSource& source, QDate date)
    : doc_(&document),
      inputs_(source.inputs),
      main_(source.inputs, source.calc),
      date_(date),
      roomName_(QString::fromStdString(source.roomName)) {
    // Without an economical layout the optional stays empty, and write() leaves its whole section
    // out.
    if (source.economical != nullptr) {
        economical_.emplace(source.inputs, *source.economical);
    }
}

double RoomReport::mm(double v) const {
    return doc_->mm(v);
}

void RoomReport::inputsTable() {
    QPainter& painter = doc_->painter();
    const QRectF& body = doc_->body();
    const QFont font = reportFont(10);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &doc_->device());
    // One row per field, so the values must stay on one line; the eliding below sees to that.
    const double row = metrics.height() + mm(kCellPadding);
    // A first walk over the fields finds the widest label, so that all values start at one left
    // edge: with a widest label of 50 mm they start 56 mm from the body's left.
    double labelWidth = 0;
    for (const auto& field : main_.content.inputs) {
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(qs(field.label)));
    }
    const double valueLeft = body.left() + labelWidth + mm(6);
    double y = doc_->y();
    for (const auto& field : main_.content.inputs) {
        if (doc_->painting()) {
            painter.drawText(QPointF(body.left(), y + metrics.ascent()), qs(field.label));
            // The box reaches to the body's right edge. A longer value loses its middle and keeps
            // its beginning and end.
            const QRectF valueBox(valueLeft, y, body.right() - valueLeft, row);
            painter.drawText(
                valueBox, Qt::AlignLeft | Qt::AlignTop,
                metrics.elidedText(qs(field.value), Qt::ElideMiddle, valueBox.width()));
        }
        // Advances while counting too, or the two passes would place what follows differently.
        y += row;
    }
    doc_->setY(y + mm(kSectionGap));
}

void RoomReport::surveyParagraph(const Part& part) {
    // No survey means no heading either, and y stays where it was.
    if (!part.survey) {
        return;
    }
    doc_->paragraph(QStringLiteral("Проверка покрытия"), reportFont(11.5, true), 2);
    QStringList lines;
    // The numbers are written in the format of this part's own calculation.
    for (const std::string& line : surveyLines(*part.survey, part.calc.numberFormat())) {
        lines.append(qs(line));
    }
    doc_->paragraph(lines.join(QLatin1Char('\n')), reportFont(10), kSectionGap);
}

// Leaves y untouched when there is no plan; otherwise y ends a section gap below the border.
void RoomReport::plan(const Part& part, double reserve) {
    if (!part.content.hasPlan) {
        return;
    }
    // Only the part of the picture that the plan uses goes on paper, as wide
    // as the page allows and no higher than kPlanMaxHeight, lower still when
    // that keeps a short table on the first page, but not below kPlanMinHeight.
    // Around it, in its border, its sides' dimensions and a scale bar; the
    // room's name above it.
    const QRectF& body = doc_->body();
    if (!roomName_.isEmpty()) {
        const QFont font = reportFont(10.5, true);
        // Cut to one line, so a long name takes no more height from the plan than a short one. It
        // is written before the free height is taken from y below.
        doc_->paragraph(
            QFontMetricsF(font, &doc_->device())
                .elidedText(roomName_, Qt::ElideRight, body.width(), Qt::TextSingleLine),
            font, 1.5);
    }
    const PlanAnnotations notes(part.calc, doc_->device(), mm(1));
    // What is left under the name once the table's share is set aside; it can be negative on a
    // full page.
    const double room = body.bottom() - doc_->y() - reserve;
    // With 90 mm left the plan may be 90 mm high, with 150 mm it stops at 120, and with 40 mm it
    // still gets 70 and eats into the reserve, which planAndTable checks for afterwards.
    const double highest = std::clamp(room, mm(kPlanMinHeight), mm(kPlanMaxHeight));
    const auto scaleOfPlan = planScaleOf(part.calc);
    // Without a scale the whole picture, kPlanWidth by kPlanHeight, is taken as used.
    const double width = scaleOfPlan ? scaleOfPlan->usedWidth() : kPlanWidth;
    const double height = scaleOfPlan ? scaleOfPlan->usedHeight() : kPlanHeight;
    PlanAnnotations::Fit fit;
    if (notes.shows()) {
        fit = notes.fit(QSizeF(body.width(), highest));
    } else {
        // The smaller ratio keeps the proportions and fits both ways: a 1000 by 500 plan in 1800
        // by 800 device units gets min(1.8, 1.6) = 1.6 and becomes 1600 by 800.
        fit.scale = std::min(body.width() / width, highest / height);
        fit.size = QSizeF(width * fit.scale, height * fit.scale);
    }
    // area holds the drawing alone; border starts at the same corner but takes the fitted size,
    // which the annotations may make larger.
    const QRectF area(body.left(), doc_->y(), width * fit.scale, height * fit.scale);
    const QRectF border(area.topLeft(), fit.size);
    if (doc_->painting()) {
        QPainter& painter = doc_->painter();
        painter.save();
        // The clip is set before the transform, since area is in page coordinates. It keeps the
        // unused part of the picture off the paper.
        painter.setClipRect(area);
        painter.translate(area.topLeft());
        painter.scale(fit.scale, fit.scale);
        drawPlan(painter, PlanSource{inputs_, part.calc});
        // Drops the clip and the scaling, so that the notes and the border are drawn in page
        // coordinates; the notes get the origin and the scale as arguments instead.
        painter.restore();
        notes.paint(painter, area.topLeft(), fit.scale);
        painter.setPen(QPen(QColor(160, 160, 160), mm(0.2)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(border);
    }
    doc_->setY(border.bottom() + mm(kSectionGap));
}

// Measures on the first call and returns the cached layout afterwards, so the painting uses the
// very widths the count used. The reference points into the part and lives as long as it does.
const RoomReport::TableLayout& RoomReport::tableLayout(Part& part) {
    if (part.table) {
        return *part.table;
    }
    TableLayout& layout = part.table.emplace();
    const QFontMetricsF metrics(reportFont(kCellPoints), &doc_->device());
    layout.rowHeight = metrics.height() + mm(kCellPadding);
    const ResultTable& tab = part.calc.table();
    layout.columnWidths.assign(ResultTable::kColumns, 0);
    for (int column = 0; column < ResultTable::kColumns; ++column) {
        // The header's width comes from the part's own column titles, so the loop over the table's
        // cells starts after its header row 0.
        double widest = metrics.horizontalAdvance(
            qs(part.content.columnTitles[static_cast<std::size_t>(column)]));
        for (int row = 1; row < tab.rowCount(); ++row) {
            widest = std::max(widest, metrics.horizontalAdvance(qs(tab.cell(column, row))));
        }
        // 2 mm on each side, the same inset by which tableBlocks narrows a cell before drawing its
        // text.
        layout.columnWidths[static_cast<std::size_t>(column)] = widest + 2 * mm(2);
    }
    // The coordinate columns are at least as wide as "-999,99" and alike, so
    // ordinary tables look the same from room to room.
    const double least = metrics.horizontalAdvance(QStringLiteral("-0000,00")) + 2 * mm(2);
    layout.columnWidths[1] = std::max(layout.columnWidths[1], least);
    layout.columnWidths[2] = std::max(layout.columnWidths[2], least);
    layout.blockWidth = layout.columnWidths[0] + layout.columnWidths[1] + layout.columnWidths[2];
    const double gap = mm(kBlockGap);
    // n blocks need only n - 1 gaps, hence the gap added to the body's width. With a 180 mm body,
    // 55 mm blocks and a 6 mm gap, 186 / 61 gives 3 blocks, which take 177 mm. A block wider than
    // the page still counts as one.
    layout.blocks =
        std::max(1, truncToInt((doc_->body().width() + gap) / (layout.blockWidth + gap)));
    return layout;
}

// Rows of the table below its header in one block that starts at top; at
// least one, so the table always moves on.
int RoomReport::rowsPerBlock(const TableLayout& layout, double top, double below) const {
    // The fraction is dropped so that no part row is counted, and one row goes to the header: 100
    // mm of room with 6 mm rows holds 16 lines, so 15 rows.
    return std::max(1, truncToInt((doc_->body().bottom() - doc_->footerRoom() - below - top) /
                                  layout.rowHeight) -
                           1);
}

// Decides first whether the table ends on this page, and only then sets the note's height aside.
// With 20 rows in each of 3 blocks, 55 remaining rows fit; if the note brings that down to 18, the
// page takes 54 and the last row goes to another page.
int RoomReport::rowsPerBlockOnPage(const Part& part, int remaining, double top) const {
    const TableLayout& layout = *part.table;
    const int perBlock = rowsPerBlock(layout, top);
    // The page where the table ends keeps room for the note below it.
    return remaining <= perBlock * layout.blocks ? rowsPerBlock(layout, top, axesNoteHeight(part))
                                                 : perBlock;
}

// Fills each block downwards before starting the next: 40 rows at 15 to a block give 15, 15 and
// 10. It does not move the document's y; the caller goes on from the returned bottom.
double RoomReport::tableBlocks(const Part& part, int firstRow, int rows, double top, int perBlock) {
    const TableLayout& layout = *part.table;
    // The first block is the tallest: the header and its rows.
    const double bottom = top + (1 + std::min(perBlock, rows)) * layout.rowHeight;
    // The bottom follows from the row count alone, so counting needs no cell text.
    if (!doc_->painting()) {
        return bottom;
    }
    QPainter& painter = doc_->painter();
    const ResultTable& tab = part.calc.table();
    const std::vector<std::string>& titles = part.content.columnTitles;
    const double gap = mm(kBlockGap);
    int row = firstRow;
    // row runs on across the blocks, and a block with nothing left to show is not started, so no
    // header stands over an empty block.
    for (int block = 0; block < layout.blocks && row < firstRow + rows; ++block) {
        const double left = doc_->body().left() + block * (layout.blockWidth + gap);
        double y = top;
        // Draws one line of cells with a rule under it, black and thicker for the header, and
        // moves y down for the next.
        auto line = [&](const std::array<QString, 3>& cells, bool header) {
            double x = left;
            painter.setFont(reportFont(kCellPoints, header));
            for (std::size_t column = 0; column < cells.size(); ++column) {
                const QRectF cell(x, y, layout.columnWidths[column], layout.rowHeight);
                painter.drawText(cell.adjusted(mm(2), 0, -mm(2), 0),
                                 Qt::AlignVCenter | (column == 0 ? Qt::AlignLeft : Qt::AlignRight),
                                 cells[column]);
                x += layout.columnWidths[column];
            }
            y += layout.rowHeight;
            painter.setPen(QPen(QColor(header ? 0 : 190, header ? 0 : 190, header ? 0 : 190),
                                mm(header ? 0.25 : 0.1)));
            painter.drawLine(QPointF(left, y), QPointF(left + layout.blockWidth, y));
            // The text takes its colour from the pen too, so the grey of the rule must not reach
            // the next line.
            painter.setPen(Qt::black);
        };
        line({qs(titles[0]), qs(titles[1]), qs(titles[2])}, true);
        for (int i = 0; i < perBlock && row < firstRow + rows; ++i, ++row) {
            line({qs(tab.cell(0, row)), qs(tab.cell(1, row)), qs(tab.cell(2, row))}, false);
        }
    }
    return bottom;
}

void RoomReport::planAndTable(Part& part, const QString& heading) {
    QPainter& painter = doc_->painter();
    const QRectF& body = doc_->body();
    const ResultTable& tab = part.calc.table();
    // The header row is not counted. A part without a plan shows no table.
    const int rows = part.content.hasPlan ? tab.rowCount() - 1 : 0;
    const QFont headingFont = reportFont(11.5, true);
    const double headingHeight = QFontMetricsF(headingFont, &doc_->device()).height() + mm(2);
    double reserve = 0;
    if (rows > 0) {
        const TableLayout& layout = tableLayout(part);
        // Rows of the tallest block, rounded up: 30 rows in 3 blocks need 10, while 100 rows would
        // need 34 and are held to 12, so a long table does not squeeze the plan.
        const int firstRows = std::min((rows + layout.blocks - 1) / layout.blocks, kFirstPageRows);
        // Adds up all that stands between the plan and the page's bottom: the gap, the heading,
        // the header with its rows, the note and the footer.
        reserve = mm(kSectionGap + 1) + headingHeight + (1 + firstRows) * layout.rowHeight +
                  axesNoteHeight(part) + doc_->footerRoom();
    }
    plan(part, reserve);
    if (rows == 0) {
        return;
    }
    // The first page takes what fits below the plan; the pages after it are
    // all table, under a heading that says so.
    const TableLayout& layout = tableLayout(part);
    // Asks for the header and at least one row under the heading. Otherwise first stays 0 and the
    // loop below starts the table on a new page, leaving no heading alone at the bottom.
    const bool roomBelowPlan =
        body.bottom() - doc_->footerRoom() - doc_->y() - headingHeight >= 2 * layout.rowHeight;
    int first = 0;
    int firstPerBlock = 0;
    if (roomBelowPlan) {
        doc_->paragraph(heading, headingFont, 2);
        firstPerBlock = rowsPerBlockOnPage(part, rows, doc_->y());
        // The page's capacity, which can exceed the rows there are; hence the min where it is
        // used.
        first = firstPerBlock * layout.blocks;
    }
    const double laterTop =
        body.top() + QFontMetricsF(headingFont, &doc_->device()).height() + mm(2);
    // Table rows are numbered from 1 here, as row 0 is the header.
    int row = 1;
    double tableBottom = doc_->y();
    if (first > 0) {
        tableBottom = tableBlocks(part, row, std::min(first, rows), doc_->y(), firstPerBlock);
        row += std::min(first, rows);
    }
    // Ends because each page takes at least one row in at least one block.
    while (row <= rows) {
        doc_->newPage();
        if (doc_->painting()) {
            painter.setFont(headingFont);
            painter.drawText(QRectF(body.left(), doc_->y(), body.width(), laterTop - doc_->y()),
                             Qt::AlignLeft | Qt::AlignTop,
                             heading + QStringLiteral(" (продолжение)"));
        }
        // Set in both passes, as the heading above is drawn directly and does not move y.
        doc_->setY(laterTop);
        const int remaining = rows - row + 1;
        const int perBlock = rowsPerBlockOnPage(part, remaining, laterTop);
        const int later = perBlock * layout.blocks;
        tableBottom = tableBlocks(part, row, std::min(later, remaining), laterTop, perBlock);
        // May step past the last row, which just ends the loop: 64 rows left and room for 90 leave
        // nothing to do.
        row += later;
    }
    axesNote(part, tableBottom);
}

double RoomReport::axesNoteHeight(const Part& part) const {
    // Zero lets callers add the height without asking whether there is a note.
    if (part.content.axesNote.empty()) {
        return 0;
    }
    // As the paragraph lays it out on the page's width, below a small gap.
    return mm(2) + QFontMetricsF(reportFont(8), &doc_->device())
                       .boundingRect(QRectF(0, 0, doc_->body().width(), doc_->body().height()),
                                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                     qs(part.content.axesNote))
                       .height();
}

void RoomReport::axesNote(const Part& part, double tableBottom) {
    if (part.content.axesNote.empty()) {
        return;
    }
    // tableBlocks leaves y at the table's top, so the note must first be moved below it.
    doc_->setY(tableBottom);
    // Measured as rowsPerBlockOnPage reserved it; a table squeezed to its minimum of one row can
    // still leave too little.
    if (doc_->body().bottom() - doc_->footerRoom() - doc_->y() < axesNoteHeight(part)) {
        doc_->newPage();
    } else {
        doc_->setY(tableBottom + mm(2));
    }
    doc_->paragraph(qs(part.content.axesNote), reportFont(8), kSectionGap);
}

// The economical layout from a page of its own: what it is (its status line
// gives the count, the specified count and the margin), how it covers the
// room, its plan and its positions.
void RoomReport::economicalSection(Part& part) {
    doc_->newPage();
    doc_->paragraph(QStringLiteral("Экономный вариант"), reportFont(15, true), 1.5);
    doc_->paragraph(qs(part.content.status), reportFont(10), kSectionGap);
    surveyParagraph(part);
    planAndTable(part, QStringLiteral("Координаты оповещателей экономного варианта"));
}

// Can run again for the painting: it starts from the document's current position, and of its own
// work only the measured tables are kept.
void RoomReport::write() {
    const QRectF& body = doc_->body();
    if (!heading_.isEmpty()) {
        const QFont font = reportFont(17, true);
        // Elided as one long line before it is wrapped. On a 180 mm body that allows 3 * 180 - 10
        // = 530 mm, the 10 mm making up for line ends that wrapping leaves unused.
        const QString shown =
            QFontMetricsF(font, &doc_->device())
                .elidedText(heading_, Qt::ElideRight, kHeadingLines * body.width() - mm(10),
                            Qt::TextSingleLine);
        doc_->paragraph(shown, font, 3);
    }
    doc_->paragraph(qs(main_.content.title), reportFont(15, true), 1.5);
    doc_->paragraph(
        QStringLiteral("Дата расчёта: %1").arg(date_.toString(QStringLiteral("dd.MM.yyyy"))),
        reportFont(10), kSectionGap);
    doc_->paragraph(QStringLiteral("Исходные данные"), reportFont(11.5, true), 2);
    inputsTable();
    doc_->paragraph(QStringLiteral("Результат"), reportFont(11.5, true), 2);
    // An error takes the place of the status line only; the steps after it still run and depend on
    // the calculation's content.
    doc_->paragraph(
        error_.isEmpty() ? qs(main_.content.status) : QStringLiteral("Ошибка: %1").arg(error_),
        reportFont(10), kSectionGap);
    surveyParagraph(main_);
    planAndTable(main_, QStringLiteral("Координаты оповещателей"));
    if (economical_) {
        economicalSection(*economical_);
    }
}

}  // namespace sp
