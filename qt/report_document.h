// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The printed reports' pages: A4 laid out in millimetres, every page ending
// with the program's name and "Страница N из M". A document with a title
// block has it at the foot of its first page, and the document's code in
// the middle of every page's footer.
//
// A document is written twice on the same painter by the same code: first a
// count, which lays every page out and paints nothing, then the painting,
// whose footers then know how many pages there are. So the count is always
// the pages painted, however the text wraps.

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QPdfWriter>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

#include "project/every_room.h"
#include "qt/title_block.h"

class QPagedPaintDevice;
class QPainter;

namespace sp {

// The report's font: Liberation Sans (metrics of Arial), in points.
QFont reportFont(double points, bool bold = false);

// A report as a PDF file: A4 portrait pages at 300 dpi, without margins of
// the writer's (the document lays out its own), titled and signed by the
// program. paint writes the report on the writer.
QByteArray a4Pdf(const QString& title, const std::function<void(QPagedPaintDevice&)>& paint);

// The writer that a4Pdf paints on, for a report written in parts: bytes
// holds the file once the writer's painter has ended.
struct A4PdfWriter {
    explicit A4PdfWriter(const QString& title);
    QByteArray bytes;
    QBuffer buffer;
    QPdfWriter pdf;
};

class ReportDocument {
public:
    // The painter is active on the device and stays so while the document
    // is written.
    ReportDocument(QPainter& painter, QPagedPaintDevice& device);

    // The title block of the first page; none by default. Set before the
    // count, as it takes room from the first page.
    void setTitleBlock(TitleBlock block) { titleBlock_ = std::move(block); }

    // Lays the pages out from the first one, painting nothing.
    void startCount();
    // Paints them from the first one, numbered out of pages. A document
    // that paints a later part of a report on a device of its own starts
    // numbering at firstPage.
    void startPainting(int pages, int firstPage = 1);
    bool painting() const { return painting_; }

    QPainter& painter() { return painter_; }
    const QPagedPaintDevice& device() const { return device_; }
    // Where drawing may go on a page, in device pixels.
    const QRectF& body() const { return body_; }
    double mm(double v) const { return v * perMm_; }
    // The page being written, from 1.
    int page() const { return page_; }

    // The next free height on the page.
    double y() const { return y_; }
    void setY(double y) { y_ = y; }

    // Writes text in the font from the current height down, wrapped to the
    // body's width, and moves below it.
    void paragraph(const QString& text, const QFont& font, double gapAfterMm);
    // What the footer takes at the foot of the body on the page being
    // written: the title block's height too on the first page.
    double footerRoom() const;
    // Ends the page with its footer and starts the next, at its top.
    void newPage();
    // While painting, each page ended is reported to the control as the
    // share of the pages; once the control is cancelled, the pages that
    // follow are only laid out, which is quick, and left blank.
    void setControl(const WorkControl* control) { control_ = control; }
    // Ends the last page with its footer.
    void finish();

private:
    void footer();
    double footerLine() const;

    QPainter& painter_;
    QPagedPaintDevice& device_;
    double perMm_ = 1;  // device pixels per millimetre
    QRectF body_;
    bool painting_ = false;
    int pages_ = 1;
    int page_ = 1;
    double y_ = 0;
    std::optional<TitleBlock> titleBlock_;
    const WorkControl* control_ = nullptr;
};

}  // namespace sp
