// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calculation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "drawing/plan_canvas.h"
#include "model/vector_state.h"
#include "planning/ceiling_layout.h"
#include "planning/outline_ceiling.h"
#include "planning/wall_planner.h"

namespace sp {

namespace {

constexpr std::string_view kLengthEmpty =
    "Проверьте правильность заполнения значения длины помещения";
constexpr std::string_view kLengthNotPositive = "Значение длины помещения должно быть положительно";
constexpr std::string_view kWidthEmpty =
    "Проверьте правильность заполнения значения ширины помещения";
constexpr std::string_view kWidthNotPositive = "Значение ширины помещения должно быть положительно";
constexpr std::string_view kHeightEmpty =
    "Проверьте правильность заполнения значения высоты подвеса";
constexpr std::string_view kHeightNotPositive = "Значение высоты подвеса должно быть положительно";
constexpr std::string_view kHeightTooLow = "Значение высоты подвеса должно быть более 1,5 м";
constexpr std::string_view kNoiseEmpty = "Проверьте правильность заполнения уровня шума";
constexpr std::string_view kLevel0Empty =
    "Проверьте правильность заполнения значения звукового давления в 0 гр.";
constexpr std::string_view kLevel0NotPositive =
    "Значение звукового давления в 0 гр. должно быть положительно";
constexpr std::string_view kLevel90Empty =
    "Проверьте правильность заполнения значения звукового давления в 90 гр.";
constexpr std::string_view kLevel90NotPositive =
    "Значение звукового давления в 90 гр. должно быть положительно";
constexpr std::string_view kLevel90AboveLevel0 =
    "Значение звукового давления в 90 гр. должно быть не больше звукового давления в 0 гр.";
constexpr std::string_view kTotalLevelTooLow =
    "Оповещатель не обеспечивает общий уровень звука не менне 75 дБ";
constexpr std::string_view kShapedWall =
    "Настенный вариант рассчитывается только для прямоугольных помещений. Для помещения "
    "сложной формы выберите потолочный вариант";
constexpr std::string_view kOutlineOutside =
    "Контур помещения по плану не помещается в его длину и ширину. Проверьте длину и ширину";

// An outline vertex may lie this far outside the rectangle of the room's
// sides, whose lengths and vertices are both kept to the millimetre, m.
constexpr double kOutlineSlack = 0.001;

// The outline held within the rectangle a × b; nothing when a vertex lies
// outside it by more than the slack, or it has no area.
std::optional<Polygon> outlineWithin(const Polygon& outline, double a, double b) {
    Polygon held;
    held.reserve(outline.size());
    for (const Vertex& v : outline) {
        if (!(v.x >= -kOutlineSlack && v.x <= a + kOutlineSlack && v.y >= -kOutlineSlack &&
              v.y <= b + kOutlineSlack)) {
            return std::nullopt;  // NaN too
        }
        held.push_back({std::clamp(v.x, 0.0, a), std::clamp(v.y, 0.0, b)});
    }
    if (held.size() < 3 || !(std::abs(signedArea(held)) > 0)) {
        return std::nullopt;
    }
    return held;
}

// The sounder's 90-degree level must, together with the noise, reach this
// total level at 3 m, dB.
constexpr double kMinTotalLevel = 75;

}  // namespace

// The 90-degree level carried from 1 m to 3 m (minus 20 log10 3) and the
// noise, summed as powers.
double totalLevel(double level90, double noise) {
    return 10 *
           std::log10(std::pow(10, level90 / 10 - 2 * std::log10(3.0)) + std::pow(10, noise / 10));
}

Calculation::Calculation(NumberFormat format, Canvas& canvas)
    : format_(std::move(format)), canvas_(canvas) {
    tab_.setCell(0, 0, "");
    tab_.setCell(1, 0, "X, м");
    tab_.setCell(2, 0, "Y, м");
}

void Calculation::resetOutputs() {
    status_ = kWaitText;
    alternative_ = false;
    canvas_.reset();
    drawn_ = false;
    tab_.setRowCount(2);
    tab_.setCell(0, 1, "1");
    tab_.setCell(1, 1, "");
    tab_.setCell(2, 1, "");
}

double Calculation::cellValue(int column, int row) const {
    return parseReal(tab_.cell(column, row), format_).value_or(std::nan(""));
}

RunOutcome Calculation::Raschet(const Inputs& in) {
    // The window's event handling goes through Qt's vector code just before.
    clearUpperVectorState();
    useFullX87Precision();
    using Kind = RunOutcome::Kind;
    mounting_ = in.mounting;
    resetOutputs();

    // Each field is converted at the first check that needs it; a text that is
    // no number ends the run there, before any state is written.
    std::optional<RunOutcome> stop;
    auto message = [&](std::string_view text) {
        status_ = text;
        stop = RunOutcome{Kind::Message, {}};
    };
    auto convert = [&](const std::string& text) -> double {
        if (auto value = parseReal(text, format_)) {
            return *value;
        }
        stop = RunOutcome{Kind::ConversionError, conversionErrorText(text)};
        return 0;
    };

    double length = 0;
    double width = 0;
    double height = 0;
    double level0 = 0;
    double level90 = 0;
    double noise = 0;

    auto checks = [&] {
        if (in.length.empty()) {
            return message(kLengthEmpty);
        }
        length = convert(in.length);
        if (stop) {
            return;
        }
        if (length <= 0) {
            return message(kLengthNotPositive);
        }
        if (in.width.empty()) {
            return message(kWidthEmpty);
        }
        width = convert(in.width);
        if (stop) {
            return;
        }
        if (width <= 0) {
            return message(kWidthNotPositive);
        }
        if (in.height.empty()) {
            return message(kHeightEmpty);
        }
        height = convert(in.height);
        if (stop) {
            return;
        }
        if (height <= 0) {
            return message(kHeightNotPositive);
        }
        if (height <= kListeningPlane) {
            return message(kHeightTooLow);
        }
        if (in.noise.empty()) {
            return message(kNoiseEmpty);
        }
        if (in.level0.empty()) {
            return message(kLevel0Empty);
        }
        level0 = convert(in.level0);
        if (stop) {
            return;
        }
        if (level0 <= 0) {
            return message(kLevel0NotPositive);
        }
        if (in.level90.empty()) {
            return message(kLevel90Empty);
        }
        level90 = convert(in.level90);
        if (stop) {
            return;
        }
        if (level90 <= 0) {
            return message(kLevel90NotPositive);
        }
        if (level90 > level0) {
            return message(kLevel90AboveLevel0);
        }
        // The noise is converted only here, at the last check.
        noise = convert(in.noise);
        if (stop) {
            return;
        }
        if (totalLevel(level90, noise) < kMinTotalLevel) {
            return message(kTotalLevelTooLow);
        }
    };
    checks();
    if (stop) {
        return *stop;
    }

    st_.a = length;
    st_.b = width;
    if (st_.a < st_.b) {
        std::swap(st_.a, st_.b);
    }
    st_.h0 = height - kListeningPlane;
    st_.N = noise;
    st_.P0 = level0;
    st_.Delta = level0 - level90;

    outline_.clear();
    if (!in.outline.empty()) {
        if (mounting_ == Mounting::Wall) {
            status_ = kShapedWall;
            return RunOutcome{Kind::Message, {}};
        }
        std::optional<Polygon> held = outlineWithin(in.outline, st_.a, st_.b);
        if (!held) {
            status_ = kOutlineOutside;
            return RunOutcome{Kind::Message, {}};
        }
        outline_ = *std::move(held);
    }

    if (mounting_ == Mounting::Ceiling) {
        RaschetP();
    } else {
        RaschetS();
    }
    return RunOutcome{drawn_ ? Kind::Layout : Kind::Message, {}};
}

// The ceiling: the radius and the grid, the status line once the count is
// known, the rows, the plan.
void Calculation::RaschetP() {
    placements_.clear();
    if (const auto message = planCeiling(st_)) {
        status_ = *message;
        return;
    }
    LayoutRows rows(tab_, placements_, format_);
    writeCeilingRows(st_, rows);
    if (!outline_.empty()) {
        layOverOutline();
    }
    status_ = layoutStatus(mounting_, st_.nmin * st_.mmin, st_, format_);
    Drow();
}

// A shaped room keeps of the grid over its rectangle the sounders its
// outline needs, numbered again in the grid's order: those that stand as
// the grid put them keep their rows' text. The plan then draws them as a
// list, as it draws an alternative layout.
void Calculation::layOverOutline() {
    const std::vector<OutlineSounder> kept = ceilingOverOutline(st_, placements_, outline_);
    const int count = static_cast<int>(std::min<std::size_t>(kept.size(), kMaxSounders));
    ResultTable grid = tab_;
    tab_.setRowCount(count + 1);
    placements_.clear();
    LayoutRows rows(tab_, placements_, format_);
    for (int n = 1; n <= count; ++n) {
        const OutlineSounder& s = kept[static_cast<std::size_t>(n - 1)];
        if (s.gridIndex >= 0) {
            const int from = static_cast<int>(s.gridIndex) + 1;
            rows.writeRow(n, grid.cell(1, from), grid.cell(2, from));
        } else {
            rows.writeRow(n, numberText(roundCents(s.p.x)), numberText(roundCents(s.p.y)));
        }
        rows.place(n, s.p.x, s.p.y, s.p.facing);
    }
    st_.nmin = count;
    st_.mmin = 1;
}

void Calculation::RaschetS() {
    placements_.clear();
    LayoutRows rows(tab_, placements_, format_);
    if (const auto message = planWall(st_, rows)) {
        status_ = *message;
        return;
    }
    Drow();
    status_ = layoutStatus(mounting_, st_.kolich, st_, format_);
}

void Calculation::Drow() {
    drawn_ = true;
    PlanSurface plan{st_,
                     tab_,
                     format_,
                     canvas_,
                     alternative_ ? &placements_ : nullptr,
                     outline_.empty() ? nullptr : &outline_};
    sp::Drow(plan, mounting_);
}

void Calculation::drawOn(Canvas& canvas) const {
    if (!drawn_) {
        return;
    }
    // The drawing writes only the scale, the margins and the count, all of
    // them made again from the room and the canvas: a copy of the state
    // draws what the run drew.
    canvas.reset();
    CalcState st = st_;
    PlanSurface plan{st,
                     tab_,
                     format_,
                     canvas,
                     alternative_ ? &placements_ : nullptr,
                     outline_.empty() ? nullptr : &outline_};
    sp::Drow(plan, mounting_);
}

void Calculation::showAlternative(const Calculation& run, const std::vector<Placement>& sounders,
                                  double zoneRadius, std::string status) {
    format_ = run.format_;
    mounting_ = run.mounting_;
    for (int column = 0; column < ResultTable::kColumns; ++column) {
        tab_.setCell(column, 0, run.tab_.cell(column, 0));
    }
    resetOutputs();
    alternative_ = true;
    placements_.clear();
    status_ = std::move(status);
    outline_.clear();
    if (!run.drawn_ || sounders.empty()) {
        return;
    }
    st_ = run.st_;
    outline_ = run.outline_;
    // The ceiling plan draws nmin · mmin sounders with circles of rP.
    // No alternative has more sounders than the layout it replaces.
    st_.nmin = static_cast<int>(std::min(static_cast<std::int64_t>(sounders.size()), kMaxSounders));
    st_.mmin = 1;
    if (mounting_ == Mounting::Ceiling) {
        st_.rP = zoneRadius;
    }
    LayoutRows rows(tab_, placements_, format_);
    tab_.setRowCount(st_.nmin + 1);
    placements_.reserve(static_cast<std::size_t>(st_.nmin));
    for (int n = 1; n <= st_.nmin; ++n) {
        const Placement& p = sounders[static_cast<std::size_t>(n - 1)];
        rows.writeRow(n, numberText(roundCents(p.x)), numberText(roundCents(p.y)));
        rows.place(n, p.x, p.y, p.facing);
    }
    Drow();
}

std::string layoutStatus(Mounting mounting, int count, const CalcState& st,
                         const NumberFormat& format) {
    std::string status = "Количество оповещателей - " + std::to_string(count);
    if (mounting == Mounting::Ceiling) {
        return status + ". Радиус зоны - " + formatReal(roundCents(st.rP), format) + "м.";
    }
    return status + ". Радиус зоны у основания - " + formatReal(roundCents(st.rs), format) + "м." +
           " Удаление по центру - " + formatReal(roundCents(st.ds), format) + "м.";
}

std::optional<PlanScale> planScaleOf(const Calculation& calc) {
    if (!calc.drawn()) {
        return std::nullopt;
    }
    return PlanScale::of(calc.state(), calc.canvas().width(), calc.canvas().height());
}

std::optional<SoundField> soundFieldOf(const Calculation& calc) {
    return SoundField::of(calc.state(), calc.placements(), calc.outline());
}

std::optional<CoverageSurvey> surveyCoverage(const Calculation& calc) {
    const std::optional<SoundField> field = soundFieldOf(calc);
    if (!field) {
        return std::nullopt;
    }
    return field->survey();
}

std::optional<PointLevels> levelsAt(const Calculation& calc, double x, double y) {
    const std::optional<SoundField> field = soundFieldOf(calc);
    if (!field) {
        return std::nullopt;
    }
    return field->levelsAt(x, y);
}

}  // namespace sp
