// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SounderPlan's core: field texts -> checks -> state -> ceiling or wall
// planning -> result table -> plan drawing.
//
// A run (Raschet) resets the outputs, checks the six field texts in a fixed
// order and stops at the first failed check with its message in the status
// line. When every check passes it writes the room and sounder parameters into
// the calculation state and plans the ceiling grid (RaschetP) or the wall
// layout (RaschetS). Planning writes the result table, one row per sounder,
// and the run then draws the plan (Drow), which reads the positions back from
// the table's text and draws through the abstract canvas. The window, the
// command-line tool and the tests all drive this one class; this header is
// all of the core that they use, beside core/room_fields.h, which names the
// inputs for every place that shows, writes or reads them.
//
// The layers below, each a folder and a library, every include pointing down:
//   model/     the state, number and table text, one sounder's level, the
//              ceiling coverage radius, the wall zone table
//   planning/  the state into table rows and placements
//   drawing/   the state and the table into canvas calls
//   coverage/  levels at points, the survey of a layout, its figures as text
//
// Glossary of the operation and state names that keep their transliterated
// Russian (the calculation's own vocabulary):
//   Raschet        the calculation: one run
//   RaschetP       the ceiling (potolok) calculation
//   RaschetS       the wall (stena) calculation
//   RadiusP        the ceiling coverage radius
//   XFi            the loss to a point seen at the angle fi
//   Kolichestvo    the quantity: the search for the cheapest ceiling grid
//   XY             the wall zone's contour point at one angle
//   Peresech       the intersection: the zone's half-width at a distance
//   Visota         the height: the zone's reach where it has a given width
//   KolVstrech     the count of facing pairs over a stretch
//   KolSdvigov     the count of a staggered (shifted) row over a stretch
//   PostroyVstrech, PostroySdvig, PostroyOdinar
//                  build facing pairs, a staggered row, a single-wall row
//   Drow           draw the plan; DrowP, DrowS the ceiling and wall plans;
//                  DrowClear the margins, frame and axes; DrowEllips one
//                  wall sounder's dot and zone contour
//   SilovieLinii2  the field lines: a wall sounder's equal-level lines
//   Vspomogat      the auxiliary: where a level line meets the plane
//   a, b           the room's length and width (a the larger), m
//   h0             the sounder's height above the listening plane, m
//   N, P0, Delta   the noise, the level at 1 m on the axis, and P0 less the
//                  level at 90 degrees, dB
//   rP             the ceiling coverage radius; nmin, mmin the grid
//   EGG            the wall zone contour table; ugol its smallest angle
//                  (ugol: angle); ds its reach, rs its half-width at the wall
//   kolich         the count (kolichestvo) of sounders drawn
//   otstup, otstup2  the margins (otstup: indent); kof the scale (koefficient)

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coverage/coverage_survey.h"
#include "drawing/canvas.h"
#include "drawing/plan_scale.h"
#include "model/number_text.h"
#include "model/polygon.h"
#include "model/result_table.h"
#include "model/sound_level.h"
#include "model/state.h"
#include "model/task.h"
#include "planning/layout_rows.h"

namespace sp {

// The six fields as the user typed them, the mounting choice, and the
// room's shape where it is not the rectangle of its sides.
struct Inputs {
    std::string length = "5,5";
    std::string width = "3";
    std::string height = "2,6";
    std::string noise = "60";
    std::string level0 = "98";
    std::string level90 = "90";
    Mounting mounting = Mounting::Ceiling;
    // A shaped room's outline, as its floor plan draws it: the vertices in
    // metres from the corner of the rectangle of its sides, X along the
    // longer side, counterclockwise. Empty for the rectangle itself. The
    // ceiling grid is laid over the rectangle and keeps only the sounders
    // whose coverage circle reaches the outline; walls are not laid out.
    Polygon outline{};
    friend bool operator==(const Inputs&, const Inputs&) = default;
};

// How a run ended.
struct RunOutcome {
    enum class Kind {
        Layout,           // a layout was written and drawn
        Message,          // a message in the status line ended the run
        ConversionError,  // a field's text is not a number; see error
    };
    Kind kind = Kind::Message;
    std::string error;  // the conversion error's text, for ConversionError
};

inline constexpr std::string_view kWaitText = "Подождите, идет расчёт...";

// The plan picture's size, px.
inline constexpr int kPlanWidth = 918;
inline constexpr int kPlanHeight = 616;

// Total level at 3 m of the 90-degree level and the noise, summed as powers,
// dB: a run goes on only when it reaches 75 dB.
double totalLevel(double level90, double noise);

class Calculation {
public:
    // The canvas is the plan picture; it must outlive the calculation. The
    // table starts with its header row ("X, м", "Y, м") and is ready for a
    // run.
    Calculation(NumberFormat format, Canvas& canvas);

    // One calculation run.
    RunOutcome Raschet(const Inputs& inputs);

    // Shows another layout of the room that run laid out, in place of a run
    // of its own: the run's room, sounder, number format and header, these
    // sounders as the table's rows (their positions rounded to centimetres,
    // as the planners write them) and as the placements, the status line
    // given, and their plan drawn on this calculation's canvas in the style
    // of the mounting; ceiling sounders get circles of zoneRadius (m). When
    // run drew no layout, this shows the status line alone, as a run that
    // ended in a message.
    void showAlternative(const Calculation& run, const std::vector<Placement>& sounders,
                         double zoneRadius, std::string status);
    // Whether the outputs are another layout's rather than a run's.
    bool alternative() const { return alternative_; }

    // Draws the plan of the last run (or alternative) again on another canvas
    // of the picture's size, from a reset of it, as the run drew on its own;
    // draws nothing unless a plan was drawn.
    void drawOn(Canvas& canvas) const;

    const CalcState& state() const { return st_; }
    const ResultTable& table() const { return tab_; }
    const std::string& status() const { return status_; }
    // Whether the last run drew the plan; otherwise the picture is empty.
    bool drawn() const { return drawn_; }
    // The sounders of the last run's layout, one per table row in table
    // order, at their exact positions and with the way each one points (a
    // wall sounder's wall is the one its planner put it on, whatever its
    // rounded text reads back as). Empty unless the last run drew a layout.
    const std::vector<Placement>& placements() const {
        return drawn_ ? placements_ : noPlacements_;
    }
    const NumberFormat& numberFormat() const { return format_; }
    Mounting mounting() const { return mounting_; }
    const Canvas& canvas() const { return canvas_; }
    // The outline of the shaped room the last run laid out (or its
    // alternative shows); empty for a rectangle or without a layout.
    const Polygon& outline() const { return drawn_ ? outline_ : noOutline_; }

    // A real as the user sees it, and a cell's text read back as a real
    // (NaN when the text is not a number).
    std::string numberText(double value) const { return formatReal(value, format_); }
    double cellValue(int column, int row) const;

private:
    void resetOutputs();
    void RaschetP();
    void RaschetS();
    void layOverOutline();
    void Drow();

    NumberFormat format_;
    Canvas& canvas_;
    CalcState st_;
    ResultTable tab_;
    // Filled beside the table by the planners; cleared when planning starts.
    std::vector<Placement> placements_;
    static inline const std::vector<Placement> noPlacements_{};
    Polygon outline_;
    static inline const Polygon noOutline_{};
    std::string status_;
    Mounting mounting_ = Mounting::Ceiling;
    bool drawn_ = false;
    bool alternative_ = false;
};

// The status line of a layout of count sounders, for either mounting, with
// the radius (and for walls the reach) that the state holds.
std::string layoutStatus(Mounting mounting, int count, const CalcState& st,
                         const NumberFormat& format);

// Where the room lies on the plan of the last run; nothing unless it drew one.
std::optional<PlanScale> planScaleOf(const Calculation& calc);

// The sounders of the last run's layout for point queries; nothing unless
// that run drew a layout.
std::optional<SoundField> soundFieldOf(const Calculation& calc);

// The survey of the last run's layout; nothing unless that run drew one.
std::optional<CoverageSurvey> surveyCoverage(const Calculation& calc);

// Both levels at the room point (x, y) under the last run's layout; nothing
// unless that run drew one. For many points, hold a SoundField.
std::optional<PointLevels> levelsAt(const Calculation& calc, double x, double y);

// What a printed report says, in the words of the window: the inputs as the
// user typed them, the status line and the table. How it is laid out on paper
// is the printing side's business.
struct ReportContent {
    struct Field {
        std::string label;
        std::string value;
    };

    std::string title;
    std::vector<Field> inputs;  // the six fields and the mounting
    std::string status;
    bool hasPlan = false;  // whether the run drew a plan
    // Table columns: the header of the number column is named here, since the
    // window leaves it blank.
    std::vector<std::string> columnTitles;
    // Below the table: where the coordinates start and which side X runs
    // along, with both sides' lengths, since X runs along the longer side
    // whichever field gave it. Empty without a plan.
    std::string axesNote;
};

ReportContent reportContent(const Inputs& inputs, const Calculation& calc);

}  // namespace sp
