// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/number_text.h"

namespace sp {

// The number format of the user's locale as Qt sees it (LC_ALL, LC_NUMERIC,
// LANG): its decimal separator.
NumberFormat systemNumberFormat();

// The program speaks Russian whatever the system's language, and so do Qt's
// own texts: dialogs, buttons and the reasons a file cannot be written. Needs
// the application object, which keeps the translation.
void installRussianTranslations();

}  // namespace sp
