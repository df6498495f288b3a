// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace sp {

// Number of rows of the wall zone contour table: one per whole degree, 0 to 90.
constexpr int kZoneAngles = 91;

// The one calculation state of the program. Every run writes it in a fixed
// order (inputs, then the ceiling or wall results, then the drawing
// parameters) and the later steps of the same run read it. Fields a run does
// not reach keep the values of an earlier run. Zero at start.
struct CalcState {
    // Inputs, written by the driver once every check has passed.
    double a = 0;      // room length, m: the larger side
    double b = 0;      // room width, m: the smaller side
    double h0 = 0;     // sounder height above the listening plane, m
    double N = 0;      // noise level, dB
    double P0 = 0;     // level at 1 m on the axis, dB
    double Delta = 0;  // P0 minus the level at 1 m and 90 degrees, dB

    // Ceiling results.
    double rP = 0;  // coverage radius on the listening plane, m; 0: nothing covered
    int nmin = 0;   // grid columns, along a
    int mmin = 0;   // grid rows, along b

    // Wall results. EGG[i][0] is the contour point's distance along the axis
    // (the first column), EGG[i][1] its distance across it (the second), for
    // the off-axis angle of i degrees; (-1, -1) where the angle has no point.
    std::array<std::array<double, 2>, kZoneAngles> EGG{};
    int ugol = 0;   // smallest angle with a contour point; -1 when none has one
    double ds = 0;  // zone reach along the axis, m
    double rs = 0;  // zone half-width at the wall, m; -1 when row 90 has no point
    double xf = 0;  // along-axis distance of the contour point computed last
    double yf = 0;  // across-axis distance of the contour point computed last

    // Drawing parameters.
    int kolich = 0;   // number of sounders drawn
    int otstup = 0;   // axis arrows' origin from the top and left edges, px
    int otstup2 = 0;  // margin between the picture's edges and the room, px
    double kof = 0;   // scale, px per metre
};

}  // namespace sp
