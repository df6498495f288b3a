// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The title block at the foot of a report's first page, in the manner of a
// Russian design document's main inscription: a bordered table of the
// document's code, the object and its address, what the document is, the
// stage, the sheet and the number of sheets, the organisation, and the
// rows of who drew it up and who checked it, each with an empty column for
// the signature and one for the date, under the columns of changes.

#include <QDate>
#include <QString>

#include "project/project.h"

class QPaintDevice;
class QPainter;
class QRectF;

namespace sp {

struct TitleBlock {
    ProjectDetails details;
    // What the document is: the project's or the room's name, and the
    // document's title under it.
    QString name;
    QString title;
    QDate date;
};

// The block's height; it is as wide as the page's body.
inline constexpr double kTitleBlockHeightMm = 45;

// Paints the block in area, whose height is kTitleBlockHeightMm, on a
// device of perMm units per millimetre; the document's first sheet of
// sheets.
void paintTitleBlock(QPainter& painter, const QPaintDevice& device, const QRectF& area,
                     double perMm, const TitleBlock& block, int sheets);

}  // namespace sp
