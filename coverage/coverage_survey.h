// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How loud the listening plane is under a finished layout. The level at a
// point is the highest level that any single sounder gives there, the rule the
// layouts are planned by; the combined level, the power sum of all sounders,
// is given beside it. The survey of a room finds its weakest point, the share
// of its floor below the required level and its loudest point; of a shaped
// room, one whose outline is a polygon, it looks at the floor inside the
// outline only.

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/polygon.h"
#include "model/sound_level.h"

namespace sp {

struct CalcState;

struct PointLevels {
    double highest;   // the highest single-sounder level, dB
    double combined;  // 10 log10 of the sum of the sounders' powers, dB
};

struct SurveyPoint {
    double x;         // m, along the room's length
    double y;         // m, along its width
    double level;     // the highest single-sounder level there, dB
    double combined;  // the combined level there, dB
};

struct CoverageSurvey {
    double required;      // the required level, the noise plus 15 dB
    SurveyPoint weakest;  // where the highest single level is lowest
    // The share of the floor area whose level is below the required level,
    // 0 to 1.
    double shareBelow;
    SurveyPoint loudest;  // where the highest single level is highest
};

// One layout's sounders, held for fast point queries.
class SoundField {
public:
    // The room [0, a] x [0, b]; every sounder is one of the given kind. The
    // sounders should lie in the room; the queries take any point.
    //
    // A shaped room is the polygon `outline` within that frame (its smallest
    // rectangle), in the same metres, simple; counterclockwise or not. No
    // outline (or one of fewer than three vertices or no area) is the whole
    // rectangle. The outline changes only the survey: its floor is the
    // polygon's, its sides the walls.
    SoundField(const Acoustics& acoustics, double a, double b, double required,
               std::vector<Placement> sounders, Polygon outline = {});

    // The field of the state's room and sounders, with the required level of
    // its noise, the room shaped by the outline when one is given; nothing
    // without sounders.
    static std::optional<SoundField> of(const CalcState& st, const std::vector<Placement>& sounders,
                                        Polygon outline = {});

    // The highest single-sounder level at the room point (x, y). Only the
    // sounders near the point are looked at.
    double highestAt(double x, double y) const;
    // Both levels at the point; the combined level visits every sounder.
    PointLevels levelsAt(double x, double y) const;

    // The weakest point is found to within max(1 cm, 1/10000 of the room's
    // longer side), the walls and corners included; the share of the floor
    // below the required level is measured on squares of that size along the
    // edge of the covered area.
    //
    // In a shaped room the weakest and the loudest point are the polygon's,
    // its vertices and every point of its sides among them (a point on a
    // slanting side may lie off it by a rounding), and the share is of the
    // polygon's area: squares across its sides count their part inside it.
    CoverageSurvey survey() const;
    // The same survey, given up once cancel is set (it is read between the
    // steps of the refinement, from any thread): nothing then.
    std::optional<CoverageSurvey> survey(const std::atomic<bool>& cancel) const;

    const Acoustics& acoustics() const { return acoustics_; }
    double requiredLevel() const { return required_; }
    const std::vector<Placement>& sounders() const { return sounders_; }
    // Empty for a rectangular room; counterclockwise otherwise.
    const Polygon& outline() const { return outline_; }

private:
    // The highest single level at a point and the sounder that gives it (an
    // index into sources_; -1 when no sounder reaches the point at all, as at
    // distances beyond the largest double).
    struct Hit {
        double level;
        std::int32_t source;
    };
    struct Source {
        Placement p;
        double x;  // copies of p's position, for the inner loops
        double y;
    };
    using Box = AxisBox;
    struct Cell;
    // A stretch of a side of the outline, with the hits at its ends and the
    // lowest level it can hold.
    struct Piece;
    struct Lowest;

    Hit highestHit(double x, double y) const;
    // Calls visit(first, last) for the sounders of the buckets around the
    // box, nearest buckets first, until stop(d2) says that no sounder at a
    // squared horizontal distance of d2 or more from the box matters.
    template <typename Visit, typename Stop>
    void forNearby(const Box& box, Visit&& visit, Stop&& stop) const;
    // Whether some sounder may reach the level somewhere in the box.
    bool mayReach(const Box& box, double level) const;
    // A cell with its corners' hits and the lowest level it can hold.
    Cell cell(const Box& box, const Hit& c0, const Hit& c1, const Hit& c2, const Hit& c3) const;
    // Halves the cell along each side longer than leaf; calls out(child) for
    // each half or quarter and seen(x, y, hit) for each new corner.
    template <typename Out, typename Seen>
    void split(const Cell& c, double leaf, Out&& out, Seen&& seen) const;
    // Each stops early once cancel, when given, is set.
    std::optional<CoverageSurvey> surveyUnless(const std::atomic<bool>* cancel) const;
    std::vector<Cell> coarseCells(double leaf, const std::atomic<bool>* cancel) const;
    SurveyPoint weakestPoint(const std::vector<Cell>& coarse, double leaf,
                             const std::atomic<bool>* cancel) const;
    // The outline's sides refined for the weakest point, as the cells are.
    void weakestOnSides(double step, double leaf, Lowest& lowest, std::int64_t& points,
                        const std::atomic<bool>* cancel) const;
    Piece piece(Vertex p, Vertex q, const Hit& hp, const Hit& hq) const;
    // Where the box lies against the outline; inside in a rectangular room.
    BoxPlace placeOf(const Box& box) const;
    // Whether the point is the room's: inside or on the outline.
    bool holds(double x, double y) const;
    // The share of the room's floor that the box holds.
    double shareOf(const Box& box, BoxPlace place) const;
    // The loudest point of one sounder on the outline's sides.
    Vertex loudestOnSides(const Placement& p, double leaf) const;
    double shareBelow(const std::vector<Cell>& coarse, double leaf,
                      const std::atomic<bool>* cancel) const;
    SurveyPoint loudestPoint(double leaf) const;
    SurveyPoint surveyPoint(double x, double y) const;

    Acoustics acoustics_;
    double a_;
    double b_;
    double required_;
    std::vector<Placement> sounders_;
    bool allDown_ = true;
    Polygon outline_;
    double outlineArea_ = 0;
    // The rectangle's area over the outline's; 1 without an outline.
    double frameOverOutline_ = 1;

    // The bucket grid: bucket (i, j) covers [gx_ + i w_, gx_ + (i + 1) w_] x
    // [gy_ + j w_, gy_ + (j + 1) w_]; its sounders are sources_[start_[k]] to
    // sources_[start_[k + 1] - 1], k = j nx_ + i.
    std::vector<Source> sources_;
    std::vector<std::int32_t> start_;
    double gx_ = 0;
    double gy_ = 0;
    double w_ = 1;
    std::int32_t nx_ = 1;
    std::int32_t ny_ = 1;
};

}  // namespace sp
