// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/plan_export.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#if SP_SVG_PLANS
#include <QSvgGenerator>
#endif

#include "core/calculation.h"
#include "exchange/dxf_plan.h"
#include "exchange/xlsx_table.h"
#include "model/table_text.h"
#include "qt/painter_canvas.h"
#include "qt/plan_annotations.h"
#include "qt/report_document.h"
#include "qt/utf8_text.h"

namespace sp {

namespace {

// Screen pixels per inch: the plan is 918 × 616 of these.
constexpr int kPlanDpi = 96;

}  // namespace

void drawPlan(QPainter& painter, const PlanSource& source) {
    if (!source.calc.drawn()) {
        return;
    }
    PainterCanvas canvas(painter, kPlanWidth, kPlanHeight);
    source.calc.drawOn(canvas);
}

// QFileInfo::suffix() takes what follows the last dot, so "room.v2.PDF" gives "pdf" once lowered.
// A name without a dot gives an empty suffix and so no format.
std::optional<PlanFormat> planFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        return PlanFormat::Png;
    }
    if (suffix == QLatin1String("svg")) {
        return PlanFormat::Svg;
    }
    if (suffix == QLatin1String("pdf")) {
        return PlanFormat::Pdf;
    }
    if (suffix == QLatin1String("dxf")) {
        return PlanFormat::Dxf;
    }
    return std::nullopt;
}

std::optional<TableFormat> tableFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv")) {
        return TableFormat::Csv;
    }
    if (suffix == QLatin1String("xlsx")) {
        return TableFormat::Xlsx;
    }
    return std::nullopt;
}

QByteArray planDxfFile(const Calculation& calc) {
    const std::string dxf = planDxf(calc);
    // The length is passed explicitly and the bytes are copied, so the result outlives the local
    // string.
    return QByteArray(dxf.data(), static_cast<qsizetype>(dxf.size()));
}

FileContent tableXlsxFile(const PlanSource& source, QDate date) {
    // QDate gives plain ints, while std::chrono takes month and day as unsigned, hence the casts.
    const FileBytes made = tableXlsx(
        source.inputs, source.calc,
        std::chrono::year_month_day{std::chrono::year{date.year()},
                                    std::chrono::month{static_cast<unsigned>(date.month())},
                                    std::chrono::day{static_cast<unsigned>(date.day())}});
    // The type returned carries the outcome: a QString is the reason for a failure, a QByteArray
    // is the content. writeFileAtomically tells them apart by that type alone.
    if (!made.bytes) {
        return QString::fromStdString(made.error);
    }
    return QByteArray(made.bytes->data(), static_cast<qsizetype>(made.bytes->size()));
}

QByteArray planPng(const QImage& picture) {
    QImage image = picture;
    if (image.isNull()) {
        image = QImage(kPlanWidth, kPlanHeight, QImage::Format_ARGB32);
        // A QImage made from a size has uninitialised pixels, so it must be filled before it is
        // saved.
        image.fill(Qt::transparent);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

namespace {

// A vector plan's drawing: how large it is, in plan pixels, and where the
// picture's top-left corner lies on it.
struct VectorPage {
    // The defaults are the page without extras: the bare plan at its own size, with its corner at
    // the page's corner.
    QSizeF size{kPlanWidth, kPlanHeight};
    QPointF plan;
};

// vectorPage measures the name's strip with this font and paintExtras writes in it. Both must use
// the same one, or the name would not fit the height kept for it.
QFont roomNameFont() {
    return reportFont(10.5, true);
}

// The page of a plan with extras on device, whose resolution is the plan's.
VectorPage vectorPage(const PlanSource& source, PlanExtras extras, const QPaintDevice& device) {
    VectorPage page;
    // The same condition as in paintExtras. If the two differed, extras would be painted on a page
    // that was not grown for them.
    if (extras == PlanExtras::None || !source.calc.drawn()) {
        return page;
    }
    // 96 / 25.4 is about 3.78 plan pixels per millimetre. The device must have its resolution set
    // before this, as fonts are measured on it.
    const PlanAnnotations notes(source.calc, device, kPlanDpi / 25.4);
    const QSizeF needed = notes.sizeAt(1);
    // The page never gets smaller than the plan, and growth is rounded up to whole pixels: a need
    // of 930.2 × 600 gives 931 × 616.
    page.size = QSizeF(std::max<double>(kPlanWidth, std::ceil(needed.width())),
                       std::max<double>(kPlanHeight, std::ceil(needed.height())));
    if (!source.roomName.empty()) {
        // The strip for the name is one and a half line heights, rounded up: a height of 17 gives
        // 26. It moves the plan down and is added to the page after the maximum above, so a page
        // 616 high becomes 642.
        page.plan.setY(std::ceil(QFontMetricsF(roomNameFont(), &device).height() * 1.5));
        page.size.rheight() += page.plan.y();
    }
    return page;
}

// Paints the extras around the plan that was drawn at the page's place.
void paintExtras(QPainter& painter, const PlanSource& source, PlanExtras extras,
                 const VectorPage& page, const QPaintDevice& device) {
    if (extras == PlanExtras::None || !source.calc.drawn()) {
        return;
    }
    PlanAnnotations(source.calc, device, kPlanDpi / 25.4).paint(painter, page.plan, 1);
    if (!source.roomName.empty()) {
        // Above the picture, from the room's left side, clear of the axes.
        const QFont font = roomNameFont();
        // Dereferenced on the strength of the drawn() check at the top.
        const double left = planScaleOf(source.calc)->pixelOf(0, 0).x;
        // The room's left offset is kept free on both sides: with left at 60 on a page 918 wide
        // the line is 798 wide, and a longer name ends in an ellipsis.
        const QRectF line(left, 0, page.size.width() - 2 * left, page.plan.y());
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(
            line, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(font, &device)
                .elidedText(QString::fromStdString(source.roomName), Qt::ElideRight, line.width()));
    }
}

}  // namespace

#if SP_SVG_PLANS
QByteArray planSvg(const PlanSource& source, PlanExtras extras) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setResolution(kPlanDpi);
    const VectorPage page = vectorPage(source, extras, svg);
    const QSize size = page.size.toSize();
    svg.setSize(size);
    // The view box equals the size, so one SVG unit is one plan pixel.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("План помещения"));
    svg.setDescription(qs(source.calc.status()));
    QPainter painter(&svg);
    painter.translate(page.plan);
    drawPlan(painter, source);
    // paintExtras works in page coordinates and adds page.plan itself; with the translation still
    // in force the offset would count twice.
    painter.resetTransform();
    paintExtras(painter, source, extras, page, svg);
    // Ending the painter completes the document in the buffer, so it must come before bytes is
    // returned.
    painter.end();
    return bytes;
}
#endif

QByteArray planPdf(const PlanSource& source, PlanExtras extras) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setTitle(QStringLiteral("План помещения"));
    pdf.setCreator(QStringLiteral("SounderPlan"));
    pdf.setResolution(kPlanDpi);
    const VectorPage page = vectorPage(source, extras, pdf);
    // Plan pixels to points, at 72 to the inch: 616 pixels become 462 pt. The layout is set before
    // the painter begins, because a later change would not reach the first page.
    const QSizeF points(page.size.width() * 72.0 / kPlanDpi, page.size.height() * 72.0 / kPlanDpi);
    pdf.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0)));
    QPainter painter(&pdf);
    painter.translate(page.plan);
    // A page is a whole number of points, so the plan's 688,5 pt leave half a
    // point beside it, where shapes that the picture cuts off would show. They
    // are cut at the picture's edge, and the strip is the picture's white
    // ground: a viewer that rounds the cut outwards (poppler's does) would
    // still show a hairline of them there.
    painter.setClipRect(QRect(0, 0, kPlanWidth, kPlanHeight));
    drawPlan(painter, source);
    // The strip lies outside the clip, so clipping has to be off before it is filled.
    painter.setClipping(false);
    // Two pixels are 1.5 pt, enough to cover the half point. It is filled before the extras, which
    // may draw to the right of the picture and would otherwise be painted over.
    painter.fillRect(QRectF(kPlanWidth, 0, 2, kPlanHeight), Qt::white);
    painter.resetTransform();
    paintExtras(painter, source, extras, page, pdf);
    painter.end();
    return bytes;
}

QByteArray tableCsvFile(const Calculation& calc) {
    // A run that ended in a message leaves its table's first row numbered
    // and empty: no sounder, so the file has the header alone, as the
    // workbook has.
    ResultTable table = calc.table();
    if (!calc.drawn()) {
        // Row 0 is the header, so a count of one keeps just that. The cut is made on a copy, and
        // the calculation keeps its table.
        table.setRowCount(1);
    }
    const std::string csv = tableCsv(table, calc.numberFormat());
    return QByteArray(csv.data(), static_cast<qsizetype>(csv.size()));
}

// Cancelling still returns a document, with its later pages blank, so the caller has to check the
// control before using the bytes.
QByteArray reportPdf(const PlanSource& source, QDate date, const WorkControl& control) {
    return a4Pdf(qs(reportContent(source.inputs, source.calc).title),
                 [&](QPagedPaintDevice& pdf) { paintReport(pdf, source, date, control); });
}

namespace {

// The reason is a fragment without a full stop, since the sentence supplies it. Both arguments go
// into one arg() call, so a "%2" within the path is not taken for a placeholder.
QString saveFailure(const QString& path, const QString& reason) {
    return QStringLiteral("Не удалось сохранить файл «%1»: %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

std::optional<QString> writeFileAtomically(const QString& path, const FileContent& content) {
    if (const auto* reason = std::get_if<QString>(&content)) {
        return saveFailure(path, *reason);
    }
    // std::get yields a QByteArray, which picks the other overload rather than calling this one
    // again.
    return writeFileAtomically(path, std::get<QByteArray>(content));
}

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const auto failure = [&](const QString& reason) { return saveFailure(path, reason); };
    const QFileInfo info(path);
    // The folder and directory cases are tested first to give the user a plain reason instead of
    // the system's text. A relative path is resolved against the current directory.
    if (!info.absoluteDir().exists()) {
        return failure(QStringLiteral("папка не существует"));
    }
    if (info.isDir()) {
        return failure(QStringLiteral("это папка"));
    }
    // Until commit() the bytes go to the temporary file; each return before it leaves the old file
    // as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // The folder's own permission is asked too, because the temporary file is created there
        // and its failure may be reported under another error code.
        return failure(file.error() == QFileDevice::PermissionsError ||
                               !QFileInfo(info.absolutePath()).isWritable()
                           ? QStringLiteral("нет прав на запись")
                           : file.errorString());
    }
    // Catches both a short write and the -1 of a failed one. Empty bytes pass, and make an empty
    // file.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.error() == QFileDevice::ResourceError
                                   ? QStringLiteral("недостаточно места на диске")
                                   : file.errorString();
        // The reason is taken before this call, so that it describes the write that failed and not
        // the cancelling.
        file.cancelWriting();
        return failure(reason);
    }
    // Data still buffered is flushed and the file renamed only here, so a full disk or a locked
    // target can first show at this point.
    if (!file.commit()) {
        return failure(file.errorString());
    }
    return std::nullopt;
}

}  // namespace sp
