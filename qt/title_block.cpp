// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/title_block.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>
#include <array>

#include "qt/report_document.h"
#include "qt/utf8_text.h"

namespace sp {

namespace {

// Millimetres. Rows of 5, as the form has them; the columns of the changes
// and signatures on the left, the rest on the right.
constexpr double kRow = 5;
constexpr int kRows = 9;
static_assert(kRow * kRows == kTitleBlockHeightMm);
constexpr std::array<double, 7> kLeftColumns = {0, 7, 17, 27, 40, 55, 70};
constexpr double kLeftWidth = kLeftColumns.back();
// The stage, the sheet and the sheets, at the right edge.
constexpr std::array<double, 4> kSheetColumns = {50, 35, 20, 0};  // from the right edge
constexpr double kThickPen = 0.4;
constexpr double kThinPen = 0.15;
constexpr double kInset = 0.8;         // text from a cell's sides
constexpr double kSmallestPoints = 5;  // text shrinks to fit down to this

class Block {
public:
    Block(QPainter& painter, const QPaintDevice& device, const QRectF& area, double perMm)
        : painter_(painter), device_(device), area_(area), perMm_(perMm) {}

    double mm(double v) const { return v * perMm_; }
    double right() const { return area_.width() / perMm_; }

    // A cell from (x1, y1) to (x2, y2) in millimetres from the block's
    // top-left corner.
    QRectF cell(double x1, double y1, double x2, double y2) const {
        return QRectF(area_.left() + mm(x1), area_.top() + mm(y1), mm(x2 - x1), mm(y2 - y1));
    }

    void line(double x1, double y1, double x2, double y2, bool thick) {
        painter_.setPen(
            QPen(Qt::black, mm(thick ? kThickPen : kThinPen), Qt::SolidLine, Qt::SquareCap));
        painter_.drawLine(cell(x1, y1, x1, y1).topLeft(), cell(x2, y2, x2, y2).topLeft());
    }

    // Text in a cell, in the font at its size or smaller until it fits;
    // a text that does not fit even then is cut short with "…" on one
    // line, or where it wraps, at the cell's edge.
    void text(const QRectF& cell, const QString& text, double points, bool bold, int align,
              bool wrap = false) {
        if (text.isEmpty()) {
            return;
        }
        const QRectF inner = cell.adjusted(mm(kInset), 0, -mm(kInset), 0);
        const int flags = align | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
        QFont font = reportFont(points, bold);
        for (double size = points; size >= kSmallestPoints; size -= 0.5) {
            font.setPointSizeF(size);
            const QRectF needed = QFontMetricsF(font, &device_).boundingRect(inner, flags, text);
            if (needed.width() <= inner.width() + 0.5 && needed.height() <= inner.height() + 0.5) {
                break;
            }
        }
        painter_.save();
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        painter_.setClipRect(cell);
        const QString shown =
            wrap ? text
                 : QFontMetricsF(font, &device_).elidedText(text, Qt::ElideRight, inner.width());
        painter_.drawText(inner, flags, shown);
        painter_.restore();
    }

    // Two texts in a cell: the first, larger, above the second; either
    // alone takes the whole cell.
    void twoTexts(const QRectF& cell, const QString& upper, const QString& lower,
                  double upperPoints, double lowerPoints) {
        if (lower.isEmpty() || upper.isEmpty()) {
            const bool onlyUpper = lower.isEmpty();
            text(cell, onlyUpper ? upper : lower, onlyUpper ? upperPoints : lowerPoints, onlyUpper,
                 Qt::AlignCenter, true);
            return;
        }
        const double split = cell.top() + cell.height() * 0.58;
        text(QRectF(cell.left(), cell.top(), cell.width(), split - cell.top()), upper, upperPoints,
             true, Qt::AlignHCenter | Qt::AlignBottom, true);
        text(QRectF(cell.left(), split, cell.width(), cell.bottom() - split), lower, lowerPoints,
             false, Qt::AlignHCenter | Qt::AlignTop, true);
    }

private:
    QPainter& painter_;
    const QPaintDevice& device_;
    QRectF area_;
    double perMm_;
};

}  // namespace

void paintTitleBlock(QPainter& painter, const QPaintDevice& device, const QRectF& area,
                     double perMm, const TitleBlock& block, int sheets) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    Block b(painter, device, area, perMm);
    const double w = b.right();
    const double h = kTitleBlockHeightMm;
    const auto sheetX = [&](std::size_t i) { return w - kSheetColumns[i]; };

    // The left part: two rows for changes under their column heads, then the
    // signatures' rows, the first two for who drew the document up and who
    // checked it.
    for (int row = 1; row < kRows; ++row) {
        b.line(0, row * kRow, kLeftWidth, row * kRow, row == 3);
    }
    for (std::size_t c = 1; c + 1 < kLeftColumns.size(); ++c) {
        // The label spans the first two columns below the heads, the name
        // the next two.
        const bool throughout = c != 1 && c != 3;
        b.line(kLeftColumns[c], 0, kLeftColumns[c], throughout ? h : 3 * kRow, true);
    }
    static const std::array<QString, 6> heads = {QStringLiteral("Изм."),  QStringLiteral("Кол.уч."),
                                                 QStringLiteral("Лист"),  QStringLiteral("№ док."),
                                                 QStringLiteral("Подп."), QStringLiteral("Дата")};
    for (std::size_t c = 0; c < heads.size(); ++c) {
        b.text(b.cell(kLeftColumns[c], 2 * kRow, kLeftColumns[c + 1], 3 * kRow), heads[c], 6.5,
               false, Qt::AlignCenter);
    }
    const auto signature = [&](int row, const QString& label, const std::string& who,
                               const QString& date) {
        const double top = row * kRow;
        b.text(b.cell(kLeftColumns[0], top, kLeftColumns[2], top + kRow), label, 7, false,
               Qt::AlignLeft | Qt::AlignVCenter);
        b.text(b.cell(kLeftColumns[2], top, kLeftColumns[4], top + kRow), qs(who), 7, false,
               Qt::AlignLeft | Qt::AlignVCenter);
        b.text(b.cell(kLeftColumns[5], top, kLeftColumns[6], top + kRow), date, 7, false,
               Qt::AlignCenter);
    };
    const QString date = block.date.toString(QStringLiteral("dd.MM.yyyy"));
    signature(3, QStringLiteral("Разраб."), block.details.designer, date);
    signature(4, QStringLiteral("Пров."), block.details.checker, QString());

    // The right part: the code, the object and its address, then what the
    // document is beside the stage, the sheets and the organisation.
    b.line(kLeftWidth, 0, kLeftWidth, h, true);
    b.line(kLeftWidth, 2 * kRow, w, 2 * kRow, true);
    b.line(kLeftWidth, 5 * kRow, w, 5 * kRow, true);
    b.line(sheetX(0), 5 * kRow, sheetX(0), h, true);
    b.line(sheetX(0), 6 * kRow, w, 6 * kRow, false);
    b.line(sheetX(0), 7 * kRow, w, 7 * kRow, true);
    for (std::size_t c = 1; c + 1 < kSheetColumns.size(); ++c) {
        b.line(sheetX(c), 5 * kRow, sheetX(c), 7 * kRow, true);
    }
    b.text(b.cell(kLeftWidth, 0, w, 2 * kRow), qs(block.details.code), 13, true, Qt::AlignCenter);
    b.twoTexts(b.cell(kLeftWidth, 2 * kRow, w, 5 * kRow), qs(block.details.object),
               qs(block.details.address), 10, 8);
    b.twoTexts(b.cell(kLeftWidth, 5 * kRow, sheetX(0), h), block.name, block.title, 9, 8);
    static const std::array<QString, 3> sheetHeads = {
        QStringLiteral("Стадия"), QStringLiteral("Лист"), QStringLiteral("Листов")};
    const std::array<QString, 3> sheetValues = {qs(block.details.stage), QStringLiteral("1"),
                                                QString::number(sheets)};
    for (std::size_t c = 0; c < sheetHeads.size(); ++c) {
        b.text(b.cell(sheetX(c), 5 * kRow, sheetX(c + 1), 6 * kRow), sheetHeads[c], 7, false,
               Qt::AlignCenter);
        b.text(b.cell(sheetX(c), 6 * kRow, sheetX(c + 1), 7 * kRow), sheetValues[c], 9, false,
               Qt::AlignCenter);
    }
    b.text(b.cell(sheetX(0), 7 * kRow, w, h), qs(block.details.organisation), 8, false,
           Qt::AlignCenter, true);

    // The border last, over the ends of the lines inside it.
    painter.setPen(QPen(Qt::black, b.mm(kThickPen), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
    painter.restore();
}

}  // namespace sp
