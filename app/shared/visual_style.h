// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QApplication;

namespace sp {

// The program's visual style.
inline constexpr char kVisualStyleName[] = "Aqua Light Slate";

// Makes Tahoma available where the system lacks it but Wine's copy is
// installed. Without either, Qt falls back to a similar face on its own.
void loadInterfaceFonts();

// Applies the named style from the program's resources to the whole
// application: Fusion with a light slate-blue palette and the style's sheet.
// Returns false, and changes nothing, when the resources hold no such style.
bool applyVisualStyle(QApplication& app, const QString& name);

// The message shown when the style cannot be applied.
QString styleNotFoundText(const QString& name);

}  // namespace sp
