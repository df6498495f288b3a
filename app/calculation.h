#pragma once

// SounderPlan's core: field texts -> checks -> state -> ceiling or wall
// planning -> result table -> plan drawing.
//
// A run (Raschet) resets the outputs, checks the six field texts in a fixed
// order and stops at the first failed check with its message in the status
// line. When every check passes it writes the room and sounder parameters into
// the calculation state and plans the ceiling grid (RaschetP) or the wall
// layout (RaschetS). Planning writes the result table, one row per sounder,
// and calls Drow, which reads the positions back from the table's text and
// draws the plan through the abstract canvas. The window, the command-line
// tool and the tests all drive this one class.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/number_text.h"
#include "model/result_table.h"
#include "model/sound_level.h"
#include "model/state.h"

namespace sp {

class Canvas;

enum class Mounting { Ceiling = 0, Wall = 1 };

// The six fields as the user typed them, and the mounting choice.
struct Inputs {
    std::string length = "5,5";
    std::string width = "3";
    std::string height = "2,6";
    std::string noise = "60";
    std::string level0 = "98";
    std::string level90 = "90";
    Mounting mounting = Mounting::Ceiling;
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
inline constexpr std::string_view kImpossibleText =
    "В данных условиях оповещение реализовать не возможно. Увеличте мощность оповещателя.";
inline constexpr std::string_view kTooManyText =
    "Слишком большое количество оповещателей (более 100000). Проверьте исходные данные.";

// A layout with more sounders than this ends with kTooManyText instead.
inline constexpr std::int64_t kMaxSounders = 100000;

// The plan picture's size, px.
inline constexpr int kPlanWidth = 918;
inline constexpr int kPlanHeight = 616;

// The listening plane lies this high above the floor, m.
inline constexpr double kListeningPlane = 1.5;

// Total level at 3 m of the 90-degree level and the noise, summed as powers,
// dB: a run goes on only when it reaches 75 dB.
double totalLevel(double level90, double noise);

class Calculation {
public:
    // The canvas is the plan picture; it must outlive the calculation.
    Calculation(NumberFormat format, Canvas& canvas);

    // Writes the table's header row ("X, м", "Y, м").
    void setHeader();

    // One calculation run.
    RunOutcome Raschet(const Inputs& inputs);

    const CalcState& state() const { return st_; }
    CalcState& state() { return st_; }
    const ResultTable& table() const { return tab_; }
    ResultTable& table() { return tab_; }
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
    void setMounting(Mounting m) { mounting_ = m; }
    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }

    // Ceiling coverage radius.
    double XFi(double x, double fi) const;
    double RadiusP() const;

    // Ceiling grid layout.
    void RaschetP();
    void Kolichestvo(double r);

    // Wall coverage zone table and its lookups.
    void XY(double fi);
    void BuildZoneTable();
    double Peresech(double d) const;
    double Visota(double d) const;
    int Ideal() const;
    static double Max(double l, double h) { return l > h ? l : h; }
    static double Min(double l, double h) { return l < h ? l : h; }

    // Wall placement planner and row builders.
    void RaschetS();
    int KolVstrech(double l, double h) const;
    int KolSdvigov(double l, double h) const;
    void PostroyVstrech(double l0, double l, double h);
    void PostroySdvig(double l0, double l, double h);
    void PostroyOdinar(double l0, double h0, double l, double h);

    // Plan drawing.
    void Drow();
    void DrowClear();
    void DrowP();
    void DrowS();
    void DrowEllips(double x1, double y1, double fi);
    void SilovieLinii2(double x0, double y0);
    double Vspomogat(double fi, double M, double k) const;

    // A real as the user sees it, and a cell's text read back as a real
    // (NaN when the text is not a number).
    std::string numberText(double value) const { return formatReal(value, format_); }
    double cellValue(int column, int row) const;

private:
    void resetOutputs();

    // --- ceiling internals (radius, grid, ceiling plan) ---

    // --- wall internals (zone table, planner, row builders, wall plan) ---
    // Spacings of the row arrangements for the distance h across the room.
    struct StaggeredSpacing {
        double p;   // the zone's half-width at the opposite wall
        double s1;  // the smaller of p and rs
        double s2;  // |p - rs|
    };
    double facingSpacing(double h) const;
    StaggeredSpacing staggeredSpacing(double h) const;
    double singleSpacing(double h) const;
    // The rows a builder writes over a stretch of length l: 0 when l is not
    // positive, -1 when its spacing cannot cover the stretch, otherwise the
    // count, which stops just past kMaxSounders.
    std::int64_t facingRows(double l, double h) const;
    std::int64_t staggeredRows(double l, double h) const;
    std::int64_t singleRows(double l, double h) const;
    // The row growth rule: the row of the next sounder, or the first row of
    // the next pair.
    int nextSounderRow();
    int nextPairRow();
    void writeRow(int n, std::string x, std::string y);
    // Records the sounder of table row n beside its text.
    void place(int n, double x, double y, Facing facing);
    // Wall plan pieces that are the same for every sounder of a drawing
    // (drawing/wall_shapes.h).
    struct LevelLines;
    struct ZoneContours;
    // walls: bit w set for each Wall w whose turned lines are needed.
    LevelLines levelLines(unsigned walls) const;
    void drawLevelLines(const LevelLines& lines, double x0, double y0);
    ZoneContours zoneContours() const;
    void drawDotAndZone(const ZoneContours& zone, double x1, double y1);

    NumberFormat format_;
    Canvas& canvas_;
    CalcState st_;
    ResultTable tab_;
    // Filled beside the table by the planners; cleared when planning starts.
    std::vector<Placement> placements_;
    static inline const std::vector<Placement> noPlacements_{};
    std::string status_;
    Mounting mounting_ = Mounting::Ceiling;
    bool drawn_ = false;
};

}  // namespace sp
