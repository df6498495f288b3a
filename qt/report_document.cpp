// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/report_document.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace sp {

namespace {

// Lays a report out in device pixels, with one height, y_, moving down the page as text is
// written. The caller runs startCount, writes the document and takes page() as the total, then
// hands that to startPainting, writes the same document again and calls finish. Pages break only
// where the caller calls newPage, so it has to compare y() with the body's bottom less
// footerRoom() before writing. Both newPage and finish close a page through footer, which does
// nothing during the count.
constexpr double kMarginLeft = 20;  // mm, the binding side
constexpr double kMarginRight = 12;
constexpr double kMarginTop = 15;
constexpr double kMarginBottom = 15;
constexpr double kFooterGap = 4;      // between the last line and the page number
constexpr double kTitleBlockGap = 3;  // between the title block and the footer's line

}  // namespace

QFont reportFont(double points, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// pdf writes to buffer and buffer to bytes, so the members must stay declared in this order: each
// is built before the one that uses it and destroyed after it.
A4PdfWriter::A4PdfWriter(const QString& title) : buffer(&bytes), pdf(&buffer) {
    buffer.open(QIODevice::WriteOnly);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("SounderPlan"));
    pdf.setResolution(300);
    pdf.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

// paint must end its painter before it returns, because the PDF is completed only then and bytes
// is read straight after.
QByteArray a4Pdf(const QString& title, const std::function<void(QPagedPaintDevice&)>& paint) {
    A4PdfWriter writer(title);
    paint(writer.pdf);
    return writer.bytes;
}

ReportDocument::ReportDocument(QPainter& painter, QPagedPaintDevice& device)
    : painter_(painter), device_(device) {
    const double dpi = device_.logicalDpiX();
    perMm_ = dpi / 25.4;
    // The device's own margins (a printer's unprintable edge) already lie
    // outside its painting area; ours are counted from the paper's edge.
    const QPageLayout layout = device_.pageLayout();
    const QMarginsF paper = layout.margins(QPageLayout::Millimeter);
    // With a printer's own left margin of 5 mm, 15 mm are added to reach 20; with one of 25 mm
    // nothing is added, and the body starts at the painting area's edge.
    const double left = std::max(0.0, kMarginLeft - paper.left());
    const double top = std::max(0.0, kMarginTop - paper.top());
    const double right = std::max(0.0, kMarginRight - paper.right());
    const double bottom = std::max(0.0, kMarginBottom - paper.bottom());
    const QRectF area(0, 0, device_.width(), device_.height());
    body_ = area.adjusted(left * perMm_, top * perMm_, -right * perMm_, -bottom * perMm_);
    y_ = body_.top();
}

void ReportDocument::startCount() {
    painting_ = false;
    page_ = 1;
    y_ = body_.top();
}

void ReportDocument::startPainting(int pages, int firstPage) {
    painting_ = true;
    pages_ = pages;
    page_ = firstPage;
    y_ = body_.top();
}

void ReportDocument::paragraph(const QString& text, const QFont& font, double gapAfterMm) {
    painter_.setFont(font);
    painter_.setPen(Qt::black);
    // The box ends at the body's bottom, not above the footer, and used covers the whole text even
    // when it is taller, so y_ can end up below the page.
    const QRectF box(body_.left(), y_, body_.width(), body_.bottom() - y_);
    QRectF used;
    // The count measures the text exactly as the painting lays it out.
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap |
                      (painting_ ? 0 : static_cast<int>(Qt::TextDontPrint));
    painter_.drawText(box, flags, text, &used);
    y_ = used.bottom() + mm(gapAfterMm);
}

double ReportDocument::footerLine() const {
    return QFontMetricsF(reportFont(8), &device_).height();
}

double ReportDocument::footerRoom() const {
    // The result depends on page_, so ask again after newPage.
    const double block = titleBlock_ && page_ == 1 ? mm(kTitleBlockHeightMm + kTitleBlockGap) : 0;
    return mm(kFooterGap) + footerLine() + block;
}

void ReportDocument::footer() {
    if (!painting_) {
        return;
    }
    const QFont font = reportFont(8);
    painter_.setFont(font);
    painter_.setPen(QColor(90, 90, 90));
    const double height = footerLine();
    const QRectF line(body_.left(), body_.bottom() - height, body_.width(), height);
    // SP_VERSION is the project's version, handed in by the build.
    painter_.drawText(line, Qt::AlignLeft | Qt::AlignBottom,
                      QStringLiteral("SounderPlan " SP_VERSION));
    painter_.drawText(line, Qt::AlignRight | Qt::AlignBottom,
                      QStringLiteral("Страница %1 из %2").arg(page_).arg(pages_));
    if (titleBlock_) {
        const std::string& code = titleBlock_->details.code;
        painter_.drawText(
            line, Qt::AlignHCenter | Qt::AlignBottom,
            QFontMetricsF(font, &device_)
                .elidedText(QString::fromStdString(code), Qt::ElideMiddle, body_.width() / 2));
        if (page_ == 1) {
            // The block ends kTitleBlockGap above the footer's line, filling the room footerRoom
            // keeps on page 1.
            const double top = line.top() - mm(kTitleBlockGap + kTitleBlockHeightMm);
            paintTitleBlock(painter_, device_,
                            QRectF(body_.left(), top, body_.width(), mm(kTitleBlockHeightMm)),
                            perMm_, *titleBlock_, pages_);
        }
    }
    painter_.setPen(Qt::black);
}

void ReportDocument::newPage() {
    footer();
    // Ending page 3 of 12 reports 0.25. A cancel clears painting_, so neither the device's newPage
    // nor the control is called again, while page_ and y_ still advance.
    if (painting_ && control_ != nullptr) {
        control_->report(static_cast<double>(page_) / std::max(pages_, 1));
        painting_ = !control_->cancelled();
    }
    if (painting_) {
        device_.newPage();
    }
    ++page_;
    y_ = body_.top();
}

void ReportDocument::finish() {
    // No newPage here, as it would leave an empty page at the end.
    footer();
}

}  // namespace sp
