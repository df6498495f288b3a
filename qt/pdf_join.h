// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

namespace sp {

// The pages of several PDF files, as this program's PDF writer (Qt's)
// writes them, one after another in one file: the first file's information
// (title, creator) and catalog, every file's pages with what they use,
// numbered anew, under one page tree. The streams are copied as they are.
// Nothing when a file is not in that form: a cross-reference table of
// objects written one after another, with a catalog and a page tree.
std::optional<QByteArray> joinPdfFiles(const std::vector<QByteArray>& files);

}  // namespace sp
