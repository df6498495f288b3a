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
#include "qt/report_document.h"

namespace sp {

namespace {

constexpr double kBlockGap = 6;  // mm, between blocks of the table
constexpr double kCellPadding = 1.5;
constexpr double kSectionGap = 5;
constexpr double kPlanMaxHeight = 120;  // mm
constexpr double kPlanMinHeight = 70;
// Rows of a block that the first page keeps room for below the plan.
constexpr int kFirstPageRows = 12;
// A heading longer than this many lines of the page is cut short with "…".
constexpr double kHeadingLines = 3;

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

RoomReport::RoomReport(ReportDocument& document, const PlanSource& source, QDate date)
    : doc_(document),
      source_(source),
      content_(reportContent(source.inputs, source.calc)),
      survey_(surveyCoverage(source.calc)),
      date_(date) {}

double RoomReport::mm(double v) const {
    return doc_.mm(v);
}

void RoomReport::inputsTable() {
    QPainter& painter = doc_.painter();
    const QRectF& body = doc_.body();
    const QFont font = reportFont(10);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &doc_.device());
    const double row = metrics.height() + mm(kCellPadding);
    double labelWidth = 0;
    for (const auto& field : content_.inputs) {
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(toQString(field.label)));
    }
    const double valueLeft = body.left() + labelWidth + mm(6);
    double y = doc_.y();
    for (const auto& field : content_.inputs) {
        if (doc_.painting()) {
            painter.drawText(QPointF(body.left(), y + metrics.ascent()), toQString(field.label));
            const QRectF valueBox(valueLeft, y, body.right() - valueLeft, row);
            painter.drawText(
                valueBox, Qt::AlignLeft | Qt::AlignTop,
                metrics.elidedText(toQString(field.value), Qt::ElideMiddle, valueBox.width()));
        }
        y += row;
    }
    doc_.setY(y + mm(kSectionGap));
}

void RoomReport::plan(double reserve) {
    if (!content_.hasPlan) {
        return;
    }
    // Only the part of the picture that the plan uses goes on paper, as wide
    // as the page allows and no higher than kPlanMaxHeight, lower still when
    // that keeps a short table on the first page, but not below kPlanMinHeight.
    const QRectF& body = doc_.body();
    const auto scaleOfPlan = planScaleOf(source_.calc);
    const double width = scaleOfPlan ? scaleOfPlan->usedWidth() : kPlanWidth;
    const double height = scaleOfPlan ? scaleOfPlan->usedHeight() : kPlanHeight;
    const double room = body.bottom() - doc_.y() - reserve;
    const double highest = std::clamp(room, mm(kPlanMinHeight), mm(kPlanMaxHeight));
    const double scale = std::min(body.width() / width, highest / height);
    const QRectF area(body.left(), doc_.y(), width * scale, height * scale);
    if (doc_.painting()) {
        QPainter& painter = doc_.painter();
        painter.save();
        painter.setClipRect(area);
        painter.translate(area.topLeft());
        painter.scale(scale, scale);
        drawPlan(painter, source_);
        painter.restore();
        painter.setPen(QPen(QColor(160, 160, 160), mm(0.2)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area);
    }
    doc_.setY(area.bottom() + mm(kSectionGap));
}

void RoomReport::tableLayout() {
    if (laidOut_) {
        return;
    }
    laidOut_ = true;
    cellFont_ = reportFont(9);
    const QFontMetricsF metrics(cellFont_, &doc_.device());
    rowHeight_ = metrics.height() + mm(kCellPadding);
    const ResultTable& tab = source_.calc.table();
    columnWidths_.assign(ResultTable::kColumns, 0);
    for (int column = 0; column < ResultTable::kColumns; ++column) {
        double widest = metrics.horizontalAdvance(
            toQString(content_.columnTitles[static_cast<std::size_t>(column)]));
        for (int row = 1; row < tab.rowCount(); ++row) {
            widest = std::max(widest, metrics.horizontalAdvance(toQString(tab.cell(column, row))));
        }
        columnWidths_[static_cast<std::size_t>(column)] = widest + 2 * mm(2);
    }
    // The coordinate columns are at least as wide as "-999,99" and alike, so
    // ordinary tables look the same from room to room.
    const double least = metrics.horizontalAdvance(QStringLiteral("-0000,00")) + 2 * mm(2);
    columnWidths_[1] = std::max(columnWidths_[1], least);
    columnWidths_[2] = std::max(columnWidths_[2], least);
    blockWidth_ = columnWidths_[0] + columnWidths_[1] + columnWidths_[2];
    const double gap = mm(kBlockGap);
    blocks_ = std::max(1, truncToInt((doc_.body().width() + gap) / (blockWidth_ + gap)));
}

// Rows of the table below its header in one block that starts at top; at
// least one, so the table always moves on.
int RoomReport::rowsPerBlock(double top) const {
    return std::max(1,
                    truncToInt((doc_.body().bottom() - doc_.footerRoom() - top) / rowHeight_) - 1);
}

void RoomReport::tableBlocks(int firstRow, int rows, double top) {
    if (!doc_.painting()) {
        return;
    }
    QPainter& painter = doc_.painter();
    const ResultTable& tab = source_.calc.table();
    const int perBlock = rowsPerBlock(top);
    painter.setFont(cellFont_);
    const double gap = mm(kBlockGap);
    int row = firstRow;
    for (int block = 0; block < blocks_ && row < firstRow + rows; ++block) {
        const double left = doc_.body().left() + block * (blockWidth_ + gap);
        double y = top;
        auto line = [&](const std::array<QString, 3>& cells, bool header) {
            double x = left;
            QFont font = cellFont_;
            font.setBold(header);
            painter.setFont(font);
            for (std::size_t column = 0; column < cells.size(); ++column) {
                const QRectF cell(x, y, columnWidths_[column], rowHeight_);
                painter.drawText(cell.adjusted(mm(2), 0, -mm(2), 0),
                                 Qt::AlignVCenter | (column == 0 ? Qt::AlignLeft : Qt::AlignRight),
                                 cells[column]);
                x += columnWidths_[column];
            }
            y += rowHeight_;
            painter.setPen(QPen(QColor(header ? 0 : 190, header ? 0 : 190, header ? 0 : 190),
                                mm(header ? 0.25 : 0.1)));
            painter.drawLine(QPointF(left, y), QPointF(left + blockWidth_, y));
            painter.setPen(Qt::black);
        };
        line({toQString(content_.columnTitles[0]), toQString(content_.columnTitles[1]),
              toQString(content_.columnTitles[2])},
             true);
        for (int i = 0; i < perBlock && row < firstRow + rows; ++i, ++row) {
            line({toQString(tab.cell(0, row)), toQString(tab.cell(1, row)),
                  toQString(tab.cell(2, row))},
                 false);
        }
    }
}

void RoomReport::write() {
    QPainter& painter = doc_.painter();
    const QRectF& body = doc_.body();
    if (!heading_.isEmpty()) {
        const QFont font = reportFont(17, true);
        const QString shown =
            QFontMetricsF(font, &doc_.device())
                .elidedText(heading_, Qt::ElideRight, kHeadingLines * body.width() - mm(10),
                            Qt::TextSingleLine);
        doc_.paragraph(shown, font, 3);
    }
    doc_.paragraph(toQString(content_.title), reportFont(15, true), 1.5);
    doc_.paragraph(
        QStringLiteral("Дата расчёта: %1").arg(date_.toString(QStringLiteral("dd.MM.yyyy"))),
        reportFont(10), kSectionGap);
    doc_.paragraph(QStringLiteral("Исходные данные"), reportFont(11.5, true), 2);
    inputsTable();
    doc_.paragraph(QStringLiteral("Результат"), reportFont(11.5, true), 2);
    doc_.paragraph(
        error_.isEmpty() ? toQString(content_.status) : QStringLiteral("Ошибка: %1").arg(error_),
        reportFont(10), kSectionGap);
    if (survey_) {
        doc_.paragraph(QStringLiteral("Проверка покрытия"), reportFont(11.5, true), 2);
        QStringList lines;
        for (const std::string& line : surveyLines(*survey_, source_.calc.numberFormat())) {
            lines.append(toQString(line));
        }
        doc_.paragraph(lines.join(QLatin1Char('\n')), reportFont(10), kSectionGap);
    }
    const ResultTable& tab = source_.calc.table();
    const int rows = content_.hasPlan ? tab.rowCount() - 1 : 0;
    const QString heading = QStringLiteral("Координаты оповещателей");
    const QFont headingFont = reportFont(11.5, true);
    const double headingHeight = QFontMetricsF(headingFont, &doc_.device()).height() + mm(2);
    double reserve = 0;
    if (rows > 0) {
        tableLayout();
        const int firstRows = std::min((rows + blocks_ - 1) / blocks_, kFirstPageRows);
        reserve =
            mm(kSectionGap + 1) + headingHeight + (1 + firstRows) * rowHeight_ + doc_.footerRoom();
    }
    plan(reserve);

    if (rows > 0) {
        // The first page takes what fits below the plan; the pages after it
        // are all table, under a heading that says so.
        const bool roomBelowPlan =
            body.bottom() - doc_.footerRoom() - doc_.y() - headingHeight >= 2 * rowHeight_;
        int first = 0;
        if (roomBelowPlan) {
            doc_.paragraph(heading, headingFont, 2);
            first = rowsPerBlock(doc_.y()) * blocks_;
        }
        const double laterTop =
            body.top() + QFontMetricsF(headingFont, &doc_.device()).height() + mm(2);
        const int later = rowsPerBlock(laterTop) * blocks_;
        int row = 1;
        if (first > 0) {
            tableBlocks(row, std::min(first, rows), doc_.y());
            row += std::min(first, rows);
        }
        while (row <= rows) {
            doc_.newPage();
            if (doc_.painting()) {
                painter.setFont(headingFont);
                painter.drawText(QRectF(body.left(), doc_.y(), body.width(), laterTop - doc_.y()),
                                 Qt::AlignLeft | Qt::AlignTop,
                                 heading + QStringLiteral(" (продолжение)"));
            }
            doc_.setY(laterTop);
            tableBlocks(row, std::min(later, rows - row + 1), doc_.y());
            row += later;
        }
    }
}

}  // namespace sp
