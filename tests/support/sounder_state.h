// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/state.h"

namespace sp::testing_support {

// A state that holds the sounder as the driver leaves it: its height above
// the listening plane, its level at 1 m on the axis, the room's noise and
// its directional loss at 90 degrees.
inline CalcState sounderState(double h0, double P0, double N, double Delta) {
    CalcState st;
    st.h0 = h0;
    st.P0 = P0;
    st.N = N;
    st.Delta = Delta;
    return st;
}

}  // namespace sp::testing_support
