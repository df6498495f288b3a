// SPDX-License-Identifier: GPL-3.0-or-later
// The printed report: A4 pages laid out in millimetres. The first page holds
// the title, the date, the inputs, the status line and the plan; the table
// follows in as many side-by-side blocks as the page width takes, and goes on
// over further pages. Every page ends with its number.

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

#include "core/calculation.h"
#include "coverage/coverage_text.h"
#include "drawing/plan_scale.h"
#include "model/truncation.h"
#include "qt/plan_export.h"

namespace sp {

namespace {

constexpr double kMarginLeft = 20;  // mm, the binding side
constexpr double kMarginRight = 12;
constexpr double kMarginTop = 15;
constexpr double kMarginBottom = 15;
constexpr double kFooterGap = 4;  // between the last line and the page number
constexpr double kBlockGap = 6;   // between blocks of the table
constexpr double kCellPadding = 1.5;
constexpr double kSectionGap = 5;
constexpr double kPlanMaxHeight = 120;  // mm
constexpr double kPlanMinHeight = 70;
// Rows of a block that the first page keeps room for below the plan.
constexpr int kFirstPageRows = 12;

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

QFont reportFont(double points, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A page's frame, in device pixels: where drawing may go.
struct Frame {
    double mm;  // device pixels per millimetre
    QRectF body;
};

class ReportWriter {
public:
    ReportWriter(QPagedPaintDevice& device, const PlanSource& source, QDate date)
        : device_(device),
          source_(source),
          content_(reportContent(source.inputs, source.calc)),
          date_(date) {}

    bool paint();

private:
    double mm(double v) const { return v * frame_.mm; }
    Frame pageFrame() const;
    // Writes text in the font from the current height down, wrapped to the
    // body's width, and moves below it.
    void paragraph(const QString& text, const QFont& font, double gapAfterMm);
    void inputsTable();
    // reserve: the height to leave below the plan for what follows it.
    void plan(double reserve);
    void tableLayout();
    double footerRoom() const;
    int rowsPerBlock(double top) const;
    void tableBlocks(int firstRow, int rows, double top);
    void footer(int page);
    void newPage();

    QPagedPaintDevice& device_;
    const PlanSource& source_;
    ReportContent content_;
    QDate date_;
    QPainter painter_;
    Frame frame_{};
    double y_ = 0;  // the next free height on the page

    // The table's geometry, fixed before the first row is written.
    QFont cellFont_;
    double rowHeight_ = 0;
    std::vector<double> columnWidths_;
    double blockWidth_ = 0;
    int blocks_ = 1;
    int pages_ = 1;
    int page_ = 1;
};

Frame ReportWriter::pageFrame() const {
    const double dpi = device_.logicalDpiX();
    const double perMm = dpi / 25.4;
    // The device's own margins (a printer's unprintable edge) already lie
    // outside its painting area; ours are counted from the paper's edge.
    const QPageLayout layout = device_.pageLayout();
    const QMarginsF paper = layout.margins(QPageLayout::Millimeter);
    const double left = std::max(0.0, kMarginLeft - paper.left());
    const double top = std::max(0.0, kMarginTop - paper.top());
    const double right = std::max(0.0, kMarginRight - paper.right());
    const double bottom = std::max(0.0, kMarginBottom - paper.bottom());
    const QRectF area(0, 0, device_.width(), device_.height());
    return Frame{perMm, area.adjusted(left * perMm, top * perMm, -right * perMm, -bottom * perMm)};
}

void ReportWriter::paragraph(const QString& text, const QFont& font, double gapAfterMm) {
    painter_.setFont(font);
    painter_.setPen(Qt::black);
    const QRectF box(frame_.body.left(), y_, frame_.body.width(), frame_.body.bottom() - y_);
    QRectF used;
    painter_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text, &used);
    y_ = used.bottom() + mm(gapAfterMm);
}

void ReportWriter::inputsTable() {
    const QFont font = reportFont(10);
    painter_.setFont(font);
    const QFontMetricsF metrics(font, &device_);
    const double row = metrics.height() + mm(kCellPadding);
    double labelWidth = 0;
    for (const auto& field : content_.inputs) {
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(toQString(field.label)));
    }
    const double valueLeft = frame_.body.left() + labelWidth + mm(6);
    for (const auto& field : content_.inputs) {
        painter_.drawText(QPointF(frame_.body.left(), y_ + metrics.ascent()),
                          toQString(field.label));
        const QRectF valueBox(valueLeft, y_, frame_.body.right() - valueLeft, row);
        painter_.drawText(
            valueBox, Qt::AlignLeft | Qt::AlignTop,
            metrics.elidedText(toQString(field.value), Qt::ElideMiddle, valueBox.width()));
        y_ += row;
    }
    y_ += mm(kSectionGap);
}

void ReportWriter::plan(double reserve) {
    if (!content_.hasPlan) {
        return;
    }
    // Only the part of the picture that the plan uses goes on paper, as wide
    // as the page allows and no higher than kPlanMaxHeight, lower still when
    // that keeps a short table on the first page, but not below kPlanMinHeight.
    const auto scaleOfPlan = planScaleOf(source_.calc);
    const double width = scaleOfPlan ? scaleOfPlan->usedWidth() : kPlanWidth;
    const double height = scaleOfPlan ? scaleOfPlan->usedHeight() : kPlanHeight;
    const double room = frame_.body.bottom() - y_ - reserve;
    const double highest = std::clamp(room, mm(kPlanMinHeight), mm(kPlanMaxHeight));
    const double scale = std::min(frame_.body.width() / width, highest / height);
    const QRectF area(frame_.body.left(), y_, width * scale, height * scale);
    painter_.save();
    painter_.setClipRect(area);
    painter_.translate(area.topLeft());
    painter_.scale(scale, scale);
    drawPlan(painter_, source_);
    painter_.restore();
    painter_.setPen(QPen(QColor(160, 160, 160), mm(0.2)));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(area);
    y_ = area.bottom() + mm(kSectionGap);
}

void ReportWriter::tableLayout() {
    cellFont_ = reportFont(9);
    const QFontMetricsF metrics(cellFont_, &device_);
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
    blocks_ = std::max(1, truncToInt((frame_.body.width() + gap) / (blockWidth_ + gap)));
}

double ReportWriter::footerRoom() const {
    return mm(kFooterGap) + QFontMetricsF(reportFont(8), &device_).height();
}

// Rows of the table below its header in one block that starts at top; at
// least one, so the table always moves on.
int ReportWriter::rowsPerBlock(double top) const {
    return std::max(1, truncToInt((frame_.body.bottom() - footerRoom() - top) / rowHeight_) - 1);
}

void ReportWriter::tableBlocks(int firstRow, int rows, double top) {
    const ResultTable& tab = source_.calc.table();
    const int perBlock = rowsPerBlock(top);
    painter_.setFont(cellFont_);
    const double gap = mm(kBlockGap);
    int row = firstRow;
    for (int block = 0; block < blocks_ && row < firstRow + rows; ++block) {
        const double left = frame_.body.left() + block * (blockWidth_ + gap);
        double y = top;
        auto line = [&](const std::array<QString, 3>& cells, bool header) {
            double x = left;
            QFont font = cellFont_;
            font.setBold(header);
            painter_.setFont(font);
            for (std::size_t column = 0; column < cells.size(); ++column) {
                const QRectF cell(x, y, columnWidths_[column], rowHeight_);
                painter_.drawText(cell.adjusted(mm(2), 0, -mm(2), 0),
                                  Qt::AlignVCenter | (column == 0 ? Qt::AlignLeft : Qt::AlignRight),
                                  cells[column]);
                x += columnWidths_[column];
            }
            y += rowHeight_;
            painter_.setPen(QPen(QColor(header ? 0 : 190, header ? 0 : 190, header ? 0 : 190),
                                 mm(header ? 0.25 : 0.1)));
            painter_.drawLine(QPointF(left, y), QPointF(left + blockWidth_, y));
            painter_.setPen(Qt::black);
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

void ReportWriter::footer(int page) {
    const QFont font = reportFont(8);
    painter_.setFont(font);
    painter_.setPen(QColor(90, 90, 90));
    const double height = QFontMetricsF(font, &device_).height();
    const QRectF line(frame_.body.left(), frame_.body.bottom() - height, frame_.body.width(),
                      height);
    // SP_VERSION is the project's version, handed in by the build.
    painter_.drawText(line, Qt::AlignLeft | Qt::AlignBottom,
                      QStringLiteral("SounderPlan " SP_VERSION));
    painter_.drawText(line, Qt::AlignRight | Qt::AlignBottom,
                      QStringLiteral("Страница %1 из %2").arg(page).arg(pages_));
    painter_.setPen(Qt::black);
}

void ReportWriter::newPage() {
    footer(page_);
    device_.newPage();
    ++page_;
    y_ = frame_.body.top();
}

bool ReportWriter::paint() {
    if (!painter_.begin(&device_)) {
        return false;
    }
    frame_ = pageFrame();
    y_ = frame_.body.top();

    paragraph(toQString(content_.title), reportFont(15, true), 1.5);
    paragraph(QStringLiteral("Дата расчёта: %1").arg(date_.toString(QStringLiteral("dd.MM.yyyy"))),
              reportFont(10), kSectionGap);
    paragraph(QStringLiteral("Исходные данные"), reportFont(11.5, true), 2);
    inputsTable();
    paragraph(QStringLiteral("Результат"), reportFont(11.5, true), 2);
    paragraph(toQString(content_.status), reportFont(10), kSectionGap);
    if (const auto survey = surveyCoverage(source_.calc)) {
        paragraph(QStringLiteral("Проверка покрытия"), reportFont(11.5, true), 2);
        QStringList lines;
        for (const std::string& line : surveyLines(*survey, source_.calc.numberFormat())) {
            lines.append(toQString(line));
        }
        paragraph(lines.join(QLatin1Char('\n')), reportFont(10), kSectionGap);
    }
    const ResultTable& tab = source_.calc.table();
    const int rows = content_.hasPlan ? tab.rowCount() - 1 : 0;
    const QString heading = QStringLiteral("Координаты оповещателей");
    const QFont headingFont = reportFont(11.5, true);
    const double headingHeight = QFontMetricsF(headingFont, &device_).height() + mm(2);
    double reserve = 0;
    if (rows > 0) {
        tableLayout();
        const int firstRows = std::min((rows + blocks_ - 1) / blocks_, kFirstPageRows);
        reserve = mm(kSectionGap + 1) + headingHeight + (1 + firstRows) * rowHeight_ + footerRoom();
    }
    plan(reserve);

    if (rows > 0) {
        // The first page takes what fits below the plan; the pages after it
        // are all table, under a heading that says so. The count of pages is
        // known before the first footer.
        const bool roomBelowPlan =
            frame_.body.bottom() - footerRoom() - y_ - headingHeight >= 2 * rowHeight_;
        int first = 0;
        if (roomBelowPlan) {
            paragraph(heading, headingFont, 2);
            first = rowsPerBlock(y_) * blocks_;
        }
        const double laterTop =
            frame_.body.top() + QFontMetricsF(headingFont, &device_).height() + mm(2);
        const int later = rowsPerBlock(laterTop) * blocks_;
        const int rest = std::max(0, rows - first);
        pages_ = 1 + (rest + later - 1) / later;
        int row = 1;
        if (first > 0) {
            tableBlocks(row, std::min(first, rows), y_);
            row += std::min(first, rows);
        }
        while (row <= rows) {
            newPage();
            painter_.setFont(headingFont);
            painter_.drawText(QRectF(frame_.body.left(), y_, frame_.body.width(), laterTop - y_),
                              Qt::AlignLeft | Qt::AlignTop,
                              heading + QStringLiteral(" (продолжение)"));
            y_ = laterTop;
            tableBlocks(row, std::min(later, rows - row + 1), y_);
            row += later;
        }
    }
    footer(page_);
    return painter_.end();
}

}  // namespace

bool paintReport(QPagedPaintDevice& device, const PlanSource& source, QDate date) {
    return ReportWriter(device, source, date).paint();
}

}  // namespace sp
