// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt canvas on real pixels: boxes exclude their right and bottom edges,
// lines their end point, far-away coordinates are clipped, not wrapped.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "core/calculation.h"
#include "qt/qimage_canvas.h"

namespace sp {
namespace {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// Far outside any picture here, yet twice the value is 2,000,000,000 and still fits in an int.
// Shapes of this size test clipping without overflowing the subtraction of their own corners.
constexpr int kBig = 1'000'000'000;
// Between the two ends of the range lie 4,294,967,295 steps, which an int cannot hold. Shapes that
// use both ends need wider arithmetic in the canvas.
constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// Reads one pixel as a colour and leaves its alpha out. The point must lie inside the image.
Rgb colourAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return Rgb{static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
               static_cast<std::uint8_t>(qBlue(p))};
}

// Collects the pixels that have exactly this colour; a grey from smoothing is not counted as
// black. Comparing the set with an expected one finds missing and surplus pixels alike.
PixelSet pixelsOf(const QImage& image, Rgb colour) {
    PixelSet out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (colourAt(image, x, y) == colour) {
                out.insert({x, y});
            }
        }
    }
    return out;
}

// Both corners belong to the result, while the canvas leaves out the right and bottom edges. The
// canvas rectangle (5, 5, 15, 10) is therefore box(5, 5, 14, 9) here. If the second corner lies
// before the first, the set is empty.
PixelSet box(int x1, int y1, int x2, int y2) {  // inclusive
    PixelSet out;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            out.insert({x, y});
        }
    }
    return out;
}

// The four sides share their corners, and a set keeps each corner once: outline(5, 5, 14, 9) has 2
// * 10 + 2 * 5 - 4 = 26 pixels.
PixelSet outline(int x1, int y1, int x2, int y2) {  // inclusive
    PixelSet out = box(x1, y1, x2, y1);
    out.merge(box(x1, y2, x2, y2));
    out.merge(box(x1, y1, x1, y2));
    out.merge(box(x2, y1, x2, y2));
    return out;
}

PixelSet all(int width, int height) {
    return box(0, 0, width - 1, height - 1);
}

// One drawing and the pixels it must light. Only pixels of the given colour are compared, so a
// case says nothing about what the other colours do.
struct ShapeCase {
    // Becomes part of the test's name, so it must be unique in the suite and made of letters,
    // digits or underscores.
    const char* name;
    // Draws through the Canvas interface on a fresh canvas; a pen or brush that it does not set
    // keeps its starting value.
    std::function<void(Canvas&)> draw;
    Rgb colour;
    PixelSet expected;  // the pixels of that colour on a 40 x 30 picture
};

class QImageCanvasTest : public testing::TestWithParam<ShapeCase> {};

// Each case gets a new canvas, so no pen, brush or current point carries over from another.
TEST_P(QImageCanvasTest, LightsExactlyThePixelsOfTheConvention) {
    QImageCanvas canvas(40, 30);
    GetParam().draw(canvas);
    EXPECT_EQ(pixelsOf(canvas.image(), GetParam().colour), GetParam().expected);
}

// The cases cover rectangles, lines, ellipses and the background of text. Those that expect black
// without setting a pen rely on the canvas starting with a black one.
INSTANTIATE_TEST_SUITE_P(Shapes, QImageCanvasTest,
                         testing::Values(ShapeCase{"rectangleOutline",
                                                   [](Canvas& c) {
                                                       c.setBrushClear();
                                                       c.setPenColor(kBlack);
                                                       // Ten columns, 5 to 14, and five rows, 5 to 9:
                                                       // column 15 and row 10 stay out.
                                                       c.rectangle(5, 5, 15, 10);
                                                   },
                                                   kBlack, outline(5, 5, 14, 9)},
                                         ShapeCase{"rectangleFillInsideItsOutline",
                                                   [](Canvas& c) {
                                                       c.setPenColor(kBlue);
                                                       c.setBrushColor(kRed);
                                                       // The blue outline takes columns 5 and 14 and rows 5
                                                       // and 9. That leaves the red fill columns 6 to 13
                                                       // and rows 6 to 8.
                                                       c.rectangle(5, 5, 15, 10);
                                                   },
                                                   kRed, box(6, 6, 13, 8)},
                                         ShapeCase{"rectangleOneColumnWide",
                                                   [](Canvas& c) {
                                                       c.setPenColor(kBlack);
                                                       // The width is 6 - 5 = 1, so the left and right
                                                       // sides fall on the same column and there is no
                                                       // inside to fill.
                                                       c.rectangle(5, 5, 6, 10);
                                                   },
                                                   kBlack, box(5, 5, 5, 9)},
                                         ShapeCase{"emptyRectangle",
                                                   [](Canvas& c) {
                                                       c.setPenColor(kBlack);
                                                       c.setBrushColor(kBlack);
                                                       // No width, then no height. Pen and brush are both
                                                       // black so that a pixel from either would show.
                                                       c.rectangle(5, 5, 5, 10);
                                                       c.rectangle(5, 5, 10, 5);
                                                   },
                                                   kBlack,
                                                   {}},
                                         ShapeCase{"rectangleBandToTheEdges",
                                                   [](Canvas& c) {
                                                       c.setPenColor(kRed);
                                                       c.setBrushColor(kRed);
                                                       // Because the last column and row are left out, a
                                                       // band has to be given 40 and 30 to reach pixel 39
                                                       // and row 29.
                                                       c.rectangle(0, 25, 40, 30);
                                                   },
                                                   kRed, box(0, 25, 39, 29)},
                                         ShapeCase{"rectangleAroundThePicture",
                                                   [](Canvas& c) {
                                                       c.setPenColor(kBlue);
                                                       c.setBrushColor(kRed);
                                                       // The outline lies outside on all sides, so only the
                                                       // brush is seen. Wrapped coordinates would leave
                                                       // blue pixels or gaps in the red.
                                                       c.rectangle(-kBig, -kBig, kBig, kBig);
                                                   },
                                                   kRed, all(40, 30)},
                                         ShapeCase{"rectangleSaturatedCorners",
                                                   [](Canvas& c) {
                                                       c.setPenColor(kBlack);
                                                       c.setBrushClear();
                                                       // The top and left sides are visible from (3, 4) to
                                                       // the edges of the picture. The other two are far
                                                       // outside and must not be pulled in to its border.
                                                       c.rectangle(3, 4, kMaxInt, kMaxInt);
                                                   },
                                                   kBlack,
                                                   [] {
                                                       PixelSet s = box(3, 4, 39, 4);
                                                       s.merge(box(3, 4, 3, 29));
                                                       return s;
                                                   }()},
                                         ShapeCase{"lineExcludesItsEndPoint",
                                                   [](Canvas& c) {
                                                       c.moveTo(2, 3);
                                                       // From 2 to 10 is eight steps and eight pixels, 2 to
                                                       // 9.
                                                       c.lineTo(10, 3);
                                                   },
                                                   kBlack, box(2, 3, 9, 3)},
                                         ShapeCase{"lineBackwardsExcludesItsEndPoint",
                                                   [](Canvas& c) {
                                                       c.moveTo(10, 3);
                                                       // The same two points the other way round light
                                                       // other pixels: the start at 10 is now in and the
                                                       // end at 2 is out. A canvas that sorted the end
                                                       // points first would fail here.
                                                       c.lineTo(2, 3);
                                                   },
                                                   kBlack, box(3, 3, 10, 3)},
                                         ShapeCase{"verticalLine",
                                                   [](Canvas& c) {
                                                       c.moveTo(7, 20);
                                                       // Drawn upwards, so row 20 is lit and row 5 is not.
                                                       c.lineTo(7, 5);
                                                   },
                                                   kBlack, box(7, 6, 7, 20)},
                                         ShapeCase{"diagonalLine",
                                                   [](Canvas& c) {
                                                       c.moveTo(0, 0);
                                                       c.lineTo(5, 5);
                                                   },
                                                   kBlack,
                                                   {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
                                         ShapeCase{"polylineMovesTheCurrentPoint",
                                                   [](Canvas& c) {
                                                       c.moveTo(2, 2);
                                                       // Each line begins where the last one ended. The
                                                       // corners (6, 2) and (6, 6), left out as end points,
                                                       // are lit as the start of the next line; only the
                                                       // last end, (2, 6), stays white.
                                                       c.lineTo(6, 2);
                                                       c.lineTo(6, 6);
                                                       c.lineTo(2, 6);
                                                   },
                                                   kBlack,
                                                   [] {
                                                       PixelSet s = box(2, 2, 5, 2);
                                                       s.merge(box(6, 2, 6, 5));
                                                       s.merge(box(3, 6, 6, 6));
                                                       return s;
                                                   }()},
                                         ShapeCase{"zeroLengthLineDrawsNothing",
                                                   [](Canvas& c) {
                                                       c.moveTo(4, 4);
                                                       // The start is also the end point, and the end point
                                                       // is left out.
                                                       c.lineTo(4, 4);
                                                   },
                                                   kBlack,
                                                   {}},
                                         ShapeCase{"lineFromFarAwayToFarAway",
                                                   [](Canvas& c) {
                                                       c.setPenColor(kRed);
                                                       c.moveTo(-kBig, 7);
                                                       c.lineTo(kBig, 7);
                                                       // The difference of these two x values does not fit
                                                       // in an int. The line must still cross the whole
                                                       // row.
                                                       c.moveTo(kMinInt, 12);
                                                       c.lineTo(kMaxInt, 12);
                                                   },
                                                   kRed,
                                                   [] {
                                                       PixelSet s = box(0, 7, 39, 7);
                                                       s.merge(box(0, 12, 39, 12));
                                                       return s;
                                                   }()},
                                         ShapeCase{"lineNowhereNearThePicture",
                                                   [](Canvas& c) {
                                                       // The first line is above the picture and the second
                                                       // far below it. Clipping the columns alone would not
                                                       // be enough to keep them out.
                                                       c.moveTo(-kBig, -5);
                                                       c.lineTo(kBig, -5);
                                                       c.moveTo(kMaxInt, kMaxInt);
                                                       c.lineTo(kMinInt, kMaxInt);
                                                   },
                                                   kBlack,
                                                   {}},
                                         ShapeCase{"ellipseAroundThePictureFillsIt",
                                                   [](Canvas& c) {
                                                       c.setPenColor(kBlue);
                                                       c.setBrushColor(kRed);
                                                       // The centre is the middle of the picture and the
                                                       // radius 1,000,000,000, so each pixel is deep inside
                                                       // and takes the brush colour. The box's sides still
                                                       // fit in an int.
                                                       c.ellipse(20 - kBig, 15 - kBig, 20 + kBig,
                                                                 15 + kBig);
                                                   },
                                                   kRed, all(40, 30)},
                                         ShapeCase{"ellipseAroundThePictureWithClearBrush",
                                                   [](Canvas& c) {
                                                       c.setBrushClear();
                                                       // The outline is out of sight and there is no fill,
                                                       // so nothing may appear although the box is wider
                                                       // than an int can say.
                                                       c.ellipse(kMinInt, kMinInt, kMaxInt,
                                                                 kMaxInt);
                                                   },
                                                   kBlack,
                                                   {}},
                                         ShapeCase{"ellipseOutsideThePicture",
                                                   [](Canvas& c) {
                                                       c.setBrushColor(kBlack);
                                                       // Both boxes touch the picture from outside. The
                                                       // first begins at column 40, one past the last, and
                                                       // the second ends before 0, at -1.
                                                       c.ellipse(40, 0, 60, 20);
                                                       c.ellipse(-20, -20, 0, 0);
                                                   },
                                                   kBlack,
                                                   {}},
                                         ShapeCase{"textHasNoBackgroundWhileTheBrushIsClear",
                                                   [](Canvas& c) {
                                                       c.setBrushColor(kRed);
                                                       // Clearing comes after the red on purpose: a
                                                       // remembered brush colour must not come back as the
                                                       // background of the text.
                                                       c.setBrushClear();
                                                       c.textOut(10, 8, "X");
                                                   },
                                                   kRed,
                                                   {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The box of an ellipse as it is handed to the canvas, with x2 and y2 just past the last pixel.
// The boxes must fit in the 60 x 40 picture of the test.
struct EllipseCase {
    const char* name;
    int x1;
    int y1;
    int x2;
    int y2;
};

class QImageCanvasEllipseTest : public testing::TestWithParam<EllipseCase> {};

// A filled ellipse lies within its box, right and bottom edges excluded,
// touches all four sides of it and is symmetric about the box's middle; its
// outline alone leaves the inside white.
TEST_P(QImageCanvasEllipseTest, FillsItsBoxSymmetricallyRightAndBottomEdgesExcluded) {
    const EllipseCase& e = GetParam();
    QImageCanvas filled(60, 40);
    filled.setPenColor(kBlack);
    filled.setBrushColor(kBlack);
    filled.ellipse(e.x1, e.y1, e.x2, e.y2);
    const PixelSet dot = pixelsOf(filled.image(), kBlack);
    ASSERT_FALSE(dot.empty());
    // The starting values lie outside the picture on the wrong side, so the first pixel replaces
    // all four.
    int left = 1000, right = -1, top = 1000, bottom = -1;
    for (const auto& [x, y] : dot) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        // The mirror image within the box. For 10 to 20 the columns are 10 to 19, and 10 goes to
        // 10 + 20 - 1 - 10 = 19. Without the - 1 the excluded edge would be taken for part of the
        // box.
        EXPECT_TRUE(dot.contains({e.x1 + e.x2 - 1 - x, y})) << x << ", " << y;
        EXPECT_TRUE(dot.contains({x, e.y1 + e.y2 - 1 - y})) << x << ", " << y;
    }
    EXPECT_EQ(left, e.x1);
    EXPECT_EQ(right, e.x2 - 1);
    EXPECT_EQ(top, e.y1);
    EXPECT_EQ(bottom, e.y2 - 1);

    QImageCanvas ring(60, 40);
    ring.setPenColor(kBlack);
    ring.setBrushClear();
    ring.ellipse(e.x1, e.y1, e.x2, e.y2);
    const PixelSet outlineOnly = pixelsOf(ring.image(), kBlack);
    EXPECT_LT(outlineOnly.size(), dot.size());
    // The outline may not stray outside the filled shape, so both ways of drawing have to agree on
    // the edge.
    for (const Pixel& p : outlineOnly) {
        EXPECT_TRUE(dot.contains(p)) << p.first << ", " << p.second;
    }
    // For the box 10 to 20 this is the pixel (15, 15), well away from the outline.
    EXPECT_EQ(colourAt(ring.image(), (e.x1 + e.x2) / 2, (e.y1 + e.y2) / 2), kWhite);
}

// The first three boxes have even sides. The odd one is 13 pixels each way, so its middle column
// maps onto itself: 3 + 16 - 1 - 9 = 9.
INSTANTIATE_TEST_SUITE_P(Boxes, QImageCanvasEllipseTest,
                         testing::Values(EllipseCase{"soundersDot", 10, 10, 20, 20},
                                         EllipseCase{"wide", 5, 8, 45, 20},
                                         EllipseCase{"tall", 20, 2, 28, 38},
                                         EllipseCase{"oddBox", 3, 3, 16, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// The plan leaves out rings whose outline lies 4 pixels or more beyond the
// room on either side: an outline pixel must lie within 2 pixels of the
// circle of its box.
TEST(QImageCanvas, CircleOutlineLiesWithinTwoPixelsOfItsRadius) {
    // Small radii test the rounding, the larger ones long arcs. From 300 on the circle passes the
    // top of the picture, 268 - 300 being below zero, so those are checked where they are clipped.
    for (const int radius : {1, 2, 3, 5, 8, 13, 47, 86, 172, 300, 431, 500}) {
        QImageCanvas canvas(918, 616);
        canvas.setBrushClear();
        const int cx = 459;
        const int cy = 268;
        // With the right edge left out, the drawn circle is centred half a pixel before cx. At
        // radius 47 it runs from column 412 to 505, which is 47 to the left but 46 to the right.
        // The two pixels allowed include this shift.
        canvas.ellipse(cx - radius, cy - radius, cx + radius, cy + radius);
        const PixelSet lit = pixelsOf(canvas.image(), kBlack);
        // Without a lit pixel the loop below would check nothing and pass.
        ASSERT_FALSE(lit.empty()) << radius;
        for (const auto& [x, y] : lit) {
            const double d = std::hypot(x - cx, y - cy);
            EXPECT_GE(d, radius - 2) << "radius " << radius << " at " << x << ", " << y;
            EXPECT_LE(d, radius + 2) << "radius " << radius << " at " << x << ", " << y;
        }
    }
}

// The exact pixels depend on the font, so only what holds for any font is checked: the place, the
// absence of colour, and one pixel that is nearly black.
TEST(QImageCanvas, TextIsBlackAndPlacedByItsTopLeftCorner) {
    QImageCanvas canvas(40, 30);
    canvas.textOut(10, 8, "X");
    const QImage& image = canvas.image();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = colourAt(image, x, y);
            if (c == kWhite) {
                continue;
            }
            // Nothing may be lit to the left of the given point or above it, which is what makes
            // it the top left corner.
            EXPECT_GE(x, 10);
            EXPECT_GE(y, 8);
            // Black, smoothed at its edges into greys.
            EXPECT_EQ(c.r, c.g);
            EXPECT_EQ(c.g, c.b);
            darkest = std::min<int>(darkest, c.r);
        }
    }
    // This also fails when no text was drawn at all, since darkest then stays at 255.
    EXPECT_LT(darkest, 32);
}

TEST(QImageCanvas, ResetGivesABlankWhitePicture) {
    QImageCanvas canvas(40, 30);
    // The state is changed first, so that a reset that only wiped the pixels would be found out by
    // the rectangle drawn afterwards.
    canvas.setBrushColor(kRed);
    canvas.rectangle(0, 0, 40, 30);
    canvas.reset();
    EXPECT_EQ(pixelsOf(canvas.image(), kWhite), all(40, 30));
    // The pen is black and the brush solid white again.
    canvas.rectangle(5, 5, 15, 15);
    // The outline alone is black: the pen is back, and the inside has not been filled with the
    // pen's colour.
    EXPECT_EQ(pixelsOf(canvas.image(), kBlack), outline(5, 5, 14, 14));
}

// The canvas keeps hold of its pixels from one shape to the next; a copy of
// the picture taken in between must not change with later drawing, whether
// the next thing is a shape, a reset or a text.
TEST(QImageCanvas, ACopyTakenKeepsWhatItShows) {
    const PixelSet first = box(0, 2, 9, 2);
    PixelSet both = first;
    both.merge(box(0, 4, 9, 4));

    QImageCanvas canvas(40, 30);
    canvas.moveTo(0, 2);
    canvas.lineTo(10, 2);
    // A QImage shares its pixels with its copies until one of them is written to through Qt.
    // Drawing straight into memory that the canvas holds on to would skip that step and change
    // this copy as well.
    const QImage afterLine = canvas.image();
    canvas.moveTo(0, 4);
    canvas.lineTo(10, 4);
    EXPECT_EQ(pixelsOf(afterLine, kBlack), first);
    EXPECT_EQ(pixelsOf(canvas.image(), kBlack), both);

    const QImage beforeReset = canvas.image();
    // The rectangle after the reset matters as much as the reset itself: it shows that drawing
    // goes on in the new picture and leaves the old one alone.
    canvas.reset();
    canvas.rectangle(20, 20, 25, 25);
    EXPECT_EQ(pixelsOf(beforeReset, kBlack), both);
    EXPECT_EQ(pixelsOf(canvas.image(), kBlack), outline(20, 20, 24, 24));

    const QImage beforeText = canvas.image();
    canvas.textOut(0, 0, "8");
    canvas.moveTo(0, 28);
    canvas.lineTo(10, 28);
    // Only the old copy is checked, because the new picture also holds black pixels of the text,
    // which depend on the font.
    EXPECT_EQ(pixelsOf(beforeText, kBlack), outline(20, 20, 24, 24));
}

// The pixels of a line by its rule, each step on its own: along the major
// axis every step from the start to before the end, the minor coordinate
// minor0 + t minorDelta / steps rounded with halves up, exactly, in 128
// bits. Only the steps whose major coordinate lies in the picture.
PixelSet linePixelsByTheRule(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                             int width, int height) {
    // Each of the two factors below can come near 2 to the 32nd, and with the doubling their
    // product no longer fits in 64 bits. The keyword keeps compilers from warning about a type
    // outside the standard.
    __extension__ using Wide = __int128;
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    // On an exact diagonal both are equal and x is taken as the major axis.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    // For a line of no length this is 0. Each t is then skipped below, so there is no division by
    // zero.
    const std::int64_t steps = std::max(std::abs(dx), std::abs(dy));
    const std::int64_t major0 = xMajor ? x0 : y0;
    const std::int64_t minor0 = xMajor ? y0 : x0;
    const std::int64_t dir = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minorDelta = xMajor ? dy : dx;
    PixelSet out;
    // The loop runs over the picture and not over the line, so a line of four billion steps costs
    // no more than a short one.
    for (std::int64_t major = 0; major < (xMajor ? width : height); ++major) {
        // How many steps from the start this column or row lies, whichever way the line runs;
        // negative means before the start.
        const std::int64_t t = (major - major0) * dir;
        if (t < 0 || t >= steps) {
            continue;
        }
        // n / d is t * minorDelta / steps plus one half, kept as a fraction, so rounding down
        // gives the nearest value with halves up. From (0, 0) to (2, 1) at t = 1, n = 4 and d = 4,
        // and the half step goes to row 1.
        const Wide n = Wide{2} * t * minorDelta + steps;
        const Wide d = Wide{2} * steps;
        Wide q = n / d;
        // Division in C++ cuts towards zero, but the rule needs the next lower number. With
        // minorDelta = -3, steps = 4 and t = 3, n = -14 and d = 8: the quotient -1 becomes -2, the
        // nearest to -2.25.
        if (n % d != 0 && n < 0) {
            --q;
        }
        const Wide minor = minor0 + q;
        // Compared while still wide; narrowed to int first, a far-away value could wrap into the
        // picture.
        if (minor >= 0 && minor < (xMajor ? height : width)) {
            const int mi = static_cast<int>(minor);
            const int ma = static_cast<int>(major);
            out.insert(xMajor ? Pixel{ma, mi} : Pixel{mi, ma});
        }
    }
    return out;
}

// Lines of every slope and length, short ones inside the picture, long ones
// through it and ones from the ends of the int range, each drawn on its own.
TEST(QImageCanvas, LinesLightThePixelsOfTheirRule) {
    // A fixed seed makes a failure repeat. The numbers are taken straight from the generator,
    // since the standard distributions may differ from one library to another.
    std::mt19937_64 rng(20261229);
    // An even pick from -span to span: for 30, a remainder from 0 to 60 less 30.
    auto near = [&](int span) { return static_cast<int>(rng() % (2 * span + 1)) - span; };
    auto far = [&] {
        // Takes 32 bits and moves them down by 2 to the 31st, which covers the whole int range.
        // The sum is done in 64 bits because the unshifted value does not fit in an int.
        return static_cast<int>(static_cast<std::int64_t>(rng() % (std::uint64_t{1} << 32)) -
                                (std::int64_t{1} << 31));
    };
    constexpr int kWidth = 37;
    constexpr int kHeight = 23;
    QImageCanvas canvas(kWidth, kHeight);
    for (int i = 0; i < 3000; ++i) {
        // The picture's middle is (18, 11). With up to 30 either way the ends are often just
        // outside, so the short lines meet the edges too.
        int x0 = 18 + near(30);
        int y0 = 11 + near(30);
        int x1 = 18 + near(30);
        int y1 = 11 + near(30);
        if (i % 3 == 1) {
            x1 = 18 + near(4000);
            y1 = 11 + near(4000);
        } else if (i % 3 == 2) {
            // One far coordinate at each end, so both differences can be huge and the line is
            // steep or flat by chance.
            x0 = far();
            y1 = far();
        }
        // Needed for each line: the expected set is of one line alone.
        canvas.reset();
        canvas.moveTo(x0, y0);
        canvas.lineTo(x1, y1);
        ASSERT_EQ(pixelsOf(canvas.image(), kBlack),
                  linePixelsByTheRule(x0, y0, x1, y1, kWidth, kHeight))
            << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
    }
}

// The QImage canvas, handed every line all the same, those to the current
// point included.
class EveryLineCanvas : public Canvas {
public:
    // Wraps the canvas without owning it; it must outlive the wrapper. The pictures are read from
    // the wrapped canvas, as this class has no way to give them out.
    explicit EveryLineCanvas(QImageCanvas& pixels) : pixels_(pixels) {}
    int width() const override { return pixels_.width(); }
    int height() const override { return pixels_.height(); }
    void reset() override { pixels_.reset(); }
    void setPenColor(Rgb color) override { pixels_.setPenColor(color); }
    void setBrushColor(Rgb color) override { pixels_.setBrushColor(color); }
    void setBrushClear() override { pixels_.setBrushClear(); }
    void moveTo(int x, int y) override { pixels_.moveTo(x, y); }
    // Passed on as it comes, with no look at the current point. A check added here would make the
    // comparison below one of two equal shortcuts.
    void lineTo(int x, int y) override { pixels_.lineTo(x, y); }
    void rectangle(int x1, int y1, int x2, int y2) override { pixels_.rectangle(x1, y1, x2, y2); }
    void ellipse(int x1, int y1, int x2, int y2) override { pixels_.ellipse(x1, y1, x2, y2); }
    void textOut(int x, int y, std::string_view utf8) override { pixels_.textOut(x, y, utf8); }

private:
    QImageCanvas& pixels_;
};

// The wall plan spares the QImage canvas the lines to the point it stands
// on, most of a huge layout's level lines: the picture stays the same.
TEST(QImageCanvas, WallPlansAreTheSameWithoutTheLinesToTheCurrentPoint) {
    std::mt19937_64 rng(20261230);
    // The top 53 bits of the generator times 2 to the -53rd give a fraction from 0 to just under
    // 1, as fine as a double can hold.
    auto between = [&](double lo, double hi) {
        return lo + (hi - lo) * (static_cast<double>(rng() >> 11) * 0x1.0p-53);
    };
    // Rounds to two decimals before writing, 23.456 to 23.46, so that the fields look like typed
    // ones. The decimal comma must match the format both calculations are given.
    auto typed = [](double value) {
        return formatReal(std::round(value * 100) / 100, NumberFormat{","});
    };
    // Three fixed rooms come first. At 120000 the longest is six times the upper end of the random
    // lengths.
    std::vector<Inputs> rooms = {{"120000", "5", "2,6", "60", "98", "90", Mounting::Wall},
                                 {"6000", "5", "2,6", "60", "98", "90", Mounting::Wall},
                                 {"30,5", "23,5", "2,6", "60", "98", "90", Mounting::Wall}};
    // With the three above this makes 147 random rooms.
    while (rooms.size() < 150) {
        // Drawn ahead because the last level is derived from it, lying 0 to 15 below and so never
        // above it.
        const double level0 = std::round(between(90, 115));
        // Rooms of a few metres to corridors of some kilometres.
        const double length = std::exp(between(std::log(2.0), std::log(20000.0)));
        rooms.push_back(Inputs{typed(length), typed(between(2, 30)), typed(between(1.6, 6)),
                               typed(std::round(between(40, 75))), typed(level0),
                               typed(level0 - std::round(between(0, 15))), Mounting::Wall});
    }
    QImageCanvas fewer(sp::kPlanWidth, sp::kPlanHeight);
    QImageCanvas every(sp::kPlanWidth, sp::kPlanHeight);
    EveryLineCanvas everyLine(every);
    // Two calculations with the same format run side by side; they differ only in the canvas they
    // draw on.
    Calculation spared(NumberFormat{","}, fewer);
    Calculation full(NumberFormat{","}, everyLine);
    int layouts = 0;
    for (const Inputs& in : rooms) {
        const RunOutcome outcome = spared.Raschet(in);
        ASSERT_EQ(full.Raschet(in).kind, outcome.kind);
        layouts += outcome.kind == RunOutcome::Kind::Layout ? 1 : 0;
        // Compared after each room, whether it ended in a layout or not, and the first difference
        // stops the test with the room's size.
        ASSERT_TRUE(fewer.image() == every.image()) << in.length << " x " << in.width;
    }
    // Pictures without a plan would agree easily, so more than 100 of the 150 rooms must have
    // produced a real layout for the test to mean something.
    EXPECT_GT(layouts, 100);
}

}  // namespace
}  // namespace sp
