// SPDX-License-Identifier: GPL-3.0-or-later
// The plan as a vector drawing: SVG and PDF hold shapes, not a picture of
// them, the shapes lie over the pixels of the window's picture, and the
// report carries a long table on over further pages.

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "drawing/plan_scale.h"
#include "qt/painter_canvas.h"
#include "qt/plan_export.h"
#include "qt/qimage_canvas.h"
#include "tests/support/room_inputs.h"

namespace sp {
namespace {

struct Room {
    const char* name;
    Inputs inputs;
};

const Room kRooms[] = {
    {"Defaults", Inputs{}},
    {"Ceiling30x12", roomInputs("30", "12", Mounting::Ceiling)},
    {"WallFacing30_5x23_5", roomInputs("30,5", "23,5", Mounting::Wall)},
    {"WallStaggered40x3", roomInputs("40", "3", Mounting::Wall)},
};

// A run drawn on pixels, kept for the exports to run again.
struct Drawn {
    explicit Drawn(const Inputs& in) : inputs(in) { outcome = calc.Raschet(inputs); }
    Inputs inputs;
    QImageCanvas canvas{kPlanWidth, kPlanHeight};
    Calculation calc{NumberFormat{","}, canvas};
    RunOutcome outcome;
    PlanSource source() const { return {inputs, calc}; }
};

// Pixels with ink on them: anything clearly darker than the white ground.
std::vector<bool> ink(const QImage& image, int threshold) {
    std::vector<bool> marks(static_cast<std::size_t>(image.width() * image.height()));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            marks[static_cast<std::size_t>(y * image.width() + x)] =
                qGray(image.pixel(x, y)) < threshold;
        }
    }
    return marks;
}

// The share of the marks of a that have a mark of b within one pixel.
double matched(const std::vector<bool>& a, const std::vector<bool>& b, int width, int height) {
    long total = 0;
    long found = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!a[static_cast<std::size_t>(y * width + x)]) {
                continue;
            }
            ++total;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < width && ny < height &&
                           b[static_cast<std::size_t>(ny * width + nx)];
                }
            }
            found += near ? 1 : 0;
        }
    }
    return total == 0 ? 0 : static_cast<double>(found) / static_cast<double>(total);
}

// The streams of a PDF, inflated.
std::string pdfContent(const QByteArray& pdf) {
    std::string all;
    const std::string bytes = pdf.toStdString();
    std::size_t at = 0;
    while ((at = bytes.find("stream", at)) != std::string::npos) {
        if (at >= 3 && bytes.compare(at - 3, 3, "end") == 0) {
            at += 6;
            continue;
        }
        std::size_t begin = at + 6;
        if (bytes.compare(begin, 2, "\r\n") == 0) {
            begin += 2;
        } else if (bytes[begin] == '\n') {
            begin += 1;
        }
        const std::size_t end = bytes.find("endstream", begin);
        if (end == std::string::npos) {
            break;
        }
        z_stream z{};
        inflateInit2(&z, 15 + 32);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + begin));
        z.avail_in = static_cast<uInt>(end - begin);
        std::vector<char> out(1 << 16);
        int rc = Z_OK;
        while (rc == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            all.append(out.data(), out.size() - z.avail_out);
        }
        inflateEnd(&z);
        at = end + 9;
    }
    return all;
}

int count(const std::string& text, const QRegularExpression& pattern) {
    int n = 0;
    auto it = pattern.globalMatch(QString::fromStdString(text));
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

int pdfPages(const QByteArray& pdf) {
    return count(pdf.toStdString(), QRegularExpression(QStringLiteral("/Type\\s*/Page\\b")));
}

class VectorPlan : public testing::TestWithParam<Room> {};

TEST_P(VectorPlan, SvgHoldsShapesThatLieOverThePicture) {
    const Drawn run(GetParam().inputs);
    ASSERT_EQ(run.outcome.kind, RunOutcome::Kind::Layout);
    const QByteArray svg = planSvg(run.source());
    const std::string text = svg.toStdString();
    EXPECT_EQ(text.find("<image"), std::string::npos);
    EXPECT_GT(
        count(text, QRegularExpression(QStringLiteral("<(polyline|path|circle|ellipse|rect)\\b"))),
        10);

    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage rendered(kPlanWidth, kPlanHeight, QImage::Format_RGB32);
    rendered.fill(Qt::white);
    QPainter painter(&rendered);
    renderer.render(&painter, QRectF(0, 0, kPlanWidth, kPlanHeight));
    painter.end();

    // The drawing lies on inked pixels of the picture, and nearly every inked
    // pixel of the picture has the drawing within a pixel of it: light rings
    // that antialiasing thins out and the text make the rest. A drawing one
    // pixel off falls well below both.
    const auto picture = ink(run.canvas.image(), 200);
    const auto vector = ink(rendered, 200);
    EXPECT_GT(matched(vector, picture, kPlanWidth, kPlanHeight), 0.995);
    EXPECT_GT(matched(picture, vector, kPlanWidth, kPlanHeight), 0.98);
}

TEST_P(VectorPlan, PdfHoldsPathsAndNoImage) {
    const Drawn run(GetParam().inputs);
    const QByteArray pdf = planPdf(run.source());
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdf.indexOf("/Subtype /Image"), -1);
    EXPECT_EQ(pdfPages(pdf), 1);
    const std::string content = pdfContent(pdf);
    // Lines (l) and the curves of circles (c), stroked (S).
    EXPECT_GT(count(content, QRegularExpression(QStringLiteral("\\s[lc]\\s"))), 20);
    EXPECT_GT(count(content, QRegularExpression(QStringLiteral("\\sS\\s"))), 1);
}

// The PDF as poppler's pdftoppm shows it, at dpi dots per inch; a null
// image when it cannot.
QImage renderedPdf(const QByteArray& pdf, int dpi) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("plan.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        return {};
    }
    file.close();
    QProcess pdftoppm;
    pdftoppm.start(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), file.fileName(), dir.filePath(QStringLiteral("page"))});
    if (!pdftoppm.waitForFinished(30000) || pdftoppm.exitCode() != 0) {
        return {};
    }
    return QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
}

// A page is a whole number of points, half a point wider than the plan;
// shapes that the picture cuts off at its edge must not show there, nor
// anywhere off the room's box where the picture is white.
TEST_P(VectorPlan, PdfPageShowsNothingThePictureDoesNot) {
    const Drawn run(GetParam().inputs);
    const auto scale = planScaleOf(run.calc);
    ASSERT_TRUE(scale);
    const QByteArray pdf = planPdf(run.source());
    for (const int dpi : {96, 192, 576}) {
        const QImage page = renderedPdf(pdf, dpi);
        ASSERT_FALSE(page.isNull()) << "pdftoppm (poppler-utils) is needed";
        const int planRight = kPlanWidth * dpi / 96;
        ASSERT_GE(page.width(), planRight);
        for (int y = 0; y < page.height(); ++y) {
            for (int x = planRight; x < page.width(); ++x) {
                ASSERT_EQ(page.pixel(x, y), qRgb(255, 255, 255))
                    << dpi << " dpi at " << x << ", " << y;
            }
        }
    }
    // Off the room's box, at the picture's own size, ink only where the
    // picture has some within a pixel: the frame, the axes and their letters.
    const QImage page = renderedPdf(pdf, 96);
    const auto pictureInk = ink(run.canvas.image(), 200);
    const auto inkedNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < kPlanWidth && ny < kPlanHeight &&
                    pictureInk[static_cast<std::size_t>(ny * kPlanWidth + nx)]) {
                    return true;
                }
            }
        }
        return false;
    };
    for (int y = 0; y < kPlanHeight; ++y) {
        for (int x = 0; x < kPlanWidth; ++x) {
            if (!scale->roomPointAt(x, y) && qGray(page.pixel(x, y)) < 200) {
                ASSERT_TRUE(inkedNear(x, y)) << "ink off the room at " << x << ", " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, VectorPlan, testing::ValuesIn(kRooms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VectorPlan, NothingDrawnGivesAnEmptyDrawing) {
    const Drawn run(roomInputs("0", "3", Mounting::Ceiling));
    ASSERT_EQ(run.outcome.kind, RunOutcome::Kind::Message);
    const std::string svg = planSvg(run.source()).toStdString();
    EXPECT_EQ(count(svg, QRegularExpression(
                             QStringLiteral("<(polyline|path|circle|ellipse|rect|text)\\b"))),
              0);
    const QImage png = QImage::fromData(planPng(QImage()), "PNG");
    ASSERT_EQ(png.size(), QSize(kPlanWidth, kPlanHeight));
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(png.pixel(kPlanWidth - 1, kPlanHeight - 1)), 0);
}

TEST(VectorPlan, ShapesFarOutsideAreCutToTheSurface) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(100, 80));
        svg.setViewBox(QRect(0, 0, 100, 80));
        QPainter painter(&svg);
        PainterCanvas canvas(painter, 100, 80);
        canvas.moveTo(-2000000000, -1000000000);
        canvas.lineTo(2000000000, 1000000000);   // through the middle
        canvas.lineTo(2000000000, -2000000000);  // beyond the surface
        canvas.rectangle(-2000000000, 10, 2000000000, 20);
        canvas.ellipse(500, 500, 600, 600);  // misses the surface
        canvas.flush();
        painter.end();
    }
    const QString svg = QString::fromUtf8(bytes);
    EXPECT_EQ(count(svg.toStdString(), QRegularExpression(QStringLiteral("<(circle|ellipse)\\b"))),
              0);
    EXPECT_EQ(
        count(svg.toStdString(), QRegularExpression(QStringLiteral("<(polyline|path|rect)\\b"))),
        2);
    // No coordinate strays further than a pixel or two from the surface.
    const QString body = svg.mid(svg.indexOf(QStringLiteral("<g")));
    const QRegularExpression geometry(
        QStringLiteral("\\s(points|d|x|y|x1|y1|x2|y2|width|height|cx|cy|rx|ry|r)=\"([^\"]*)\""));
    const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?(e[-+]?\\d+)?"));
    int values = 0;
    for (auto attributes = geometry.globalMatch(body); attributes.hasNext();) {
        const QString value = attributes.next().captured(2);
        for (auto numbers = number.globalMatch(value); numbers.hasNext();) {
            const double v = numbers.next().captured().toDouble();
            EXPECT_LE(std::abs(v), 110) << v;
            ++values;
        }
    }
    EXPECT_GE(values, 8);
}

TEST(Report, OnePageForASmallRoomAndMorePagesForALongTable) {
    const QDate date(2026, 12, 15);
    const Drawn small(roomInputs("30", "12", Mounting::Ceiling));
    const QByteArray onePage = reportPdf(small.source(), date);
    EXPECT_EQ(pdfPages(onePage), 1);
    EXPECT_EQ(onePage.indexOf("/Subtype /Image"), -1);

    const Drawn big(roomInputs("600", "150", Mounting::Ceiling));
    const int rows = big.calc.table().rowCount() - 1;
    ASSERT_GT(rows, 1000);
    const int pages = pdfPages(reportPdf(big.source(), date));
    // Some dozens of rows in each of two or more blocks a page.
    EXPECT_GE(pages, 1 + rows / 300);
    EXPECT_LE(pages, 1 + rows / 60);
}

TEST(Report, AMessageRunGivesOnePageWithoutPlanOrTable) {
    const Drawn run(roomInputs("30", "12", Mounting::Ceiling));
    Drawn message(roomInputs("0", "12", Mounting::Ceiling));
    ASSERT_EQ(message.outcome.kind, RunOutcome::Kind::Message);
    const QByteArray withPlan = reportPdf(run.source(), QDate(2026, 12, 15));
    const QByteArray without = reportPdf(message.source(), QDate(2026, 12, 15));
    EXPECT_EQ(pdfPages(without), 1);
    // The plan's circles are the only curves on the page.
    EXPECT_GT(count(pdfContent(withPlan), QRegularExpression(QStringLiteral("\\sc\\s"))), 4);
    EXPECT_EQ(count(pdfContent(without), QRegularExpression(QStringLiteral("\\sc\\s"))), 0);
}

}  // namespace
}  // namespace sp
