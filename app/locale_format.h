#pragma once

#include "model/number_text.h"

namespace sp {

// The number format of the user's locale as Qt sees it (LC_ALL, LC_NUMERIC,
// LANG): its decimal separator.
NumberFormat systemNumberFormat();

}  // namespace sp
