#pragma once
// How rows and cells of the list trees look: the colours of a row by its kind and group, the
// vertical gradients, the progress bars and the cell contents. Drawn by code, no bitmaps. The screen
// (TCellDelegate) and the printout (TreePrinter.h) take their colours from here. User interface thread.
#include <QColor>
#include <QFontMetricsF>
#include <QRect>

#include "platform/rowtree/RowTree.h"

class QPainter;

namespace platform {

// The band behind a row: a vertical gradient (Top to Bottom), one plain colour (Top == Bottom), or
// none (the view's own background); Line is the colour of its grid lines.
struct TRowColors {
    bool Filled = true;
    QColor Top;
    QColor Bottom;
    QColor Line;
};

// On screen. Group rows (kind 0) never show the selection.
TRowColors ScreenRowColors(const VTRow& row, bool selected);
// On paper: boxes instead of gradients; Filled false for Total and day rows (no box, no separators).
TRowColors PrintRowColors(const VTRow& row);

// The text colour of a row's cells; a Warn cell of a row neither dimmed nor selected is maroon.
QColor CellTextColor(const VTRow& row, const VTColumn& cell, bool selected);

// Fills x1 .. x2 - 1 by y1 .. y2 - 1 line by line from top towards bottom (the last line stops
// one step short of bottom); nothing when y2 <= y1.
void GradientFill(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& top, const QColor& bottom);

// A progress bar in (left, top, right, bottom): a track, the filled share in green, the share beyond
// 100 % red (warn) or blue with a white mark where 100 % falls, and the percentage. A negative
// fraction shows an empty bar, or with infinity a full red or blue bar marked with an infinity sign.
// size 0: 16 pixels high, 8 points; 1: 20 pixels, 10 points; 2: 24 pixels, the painter's font.
void DrawProgressBar(QPainter& painter, int size, int left, int top, int right, int bottom, double fraction,
                     bool warn, bool infinity);

// One cell's pictures and text, or its progress bar, in rect. A text wider than its room ends in an
// ellipsis.
void DrawCellContent(QPainter& painter, const VTRow& row, const VTColumn& cell, const QRect& rect, bool rightAligned,
                     bool selected);

// The width DrawCellContent takes for the cell's pictures and text, the room it keeps at the right
// included: a rect this wide (or wider) shows them whole. Progress bars take what they are given.
int CellContentWidth(const VTColumn& cell, const QFontMetricsF& metrics);
// The width of the cell's pictures, each with its gap.
int PicturesWidth(const VTColumn& cell);

// The percentage text of a progress fraction: the integer part of fraction x 100 + 0.5, then "%".
QString PercentText(double fraction);

} // namespace platform
