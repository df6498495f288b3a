// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace sp {

// The help page that the maker's notice opens, for the program in the folder
// given: beside the program in the build tree, in the documentation folder
// once installed. The build tree's page wins where both could be; where
// neither is, the answer is the place beside the program, and the browser
// says that the page is missing.
QString helpPagePath(const QString& programFolder);

}  // namespace sp
