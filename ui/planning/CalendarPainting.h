#pragma once
// Drawing the month grid's days: one cell on the screen (TCalendarFrame's grid) and the whole month
// on paper (an IPrintCanvas: a PDF file or a printer). Both only read the days that TCalendarMonth
// built; the one database call is the formatting of the amounts of item and group rows, which the
// caller hands in. User interface thread only.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <functional>

class QPainter;

namespace platform {
class IImageList;
class IPrintCanvas;
} // namespace platform

namespace ui {

class TCalendarMonth;
struct TCalendarCell;

// A colour as the program stores it: 0x00BBGGRR.
QColor VclColour(uint32_t bgr);

// The pictures of the grid's items by index: 0 expense, 1 income, 2 transfer, 3 more, 5 a day with
// entries, 6 a day with a task, 7 an event, 8 to 10 a failed, running and completed task.
const platform::IImageList& CalendarIcons();

// Formats an amount in the display currency without its symbol.
using TAmountFormatter = std::function<QString(double)>;

struct TCalendarPaintContext {
    const TCalendarMonth& month;
    const TAmountFormatter& format;
    QFont font;                       // the grid's font
    const platform::IImageList* categoryImages = nullptr;
};

// Paints one cell of the grid (row 0 the weekday header).
void PaintCalendarCell(QPainter& painter, const TCalendarPaintContext& context, int column, int row,
                       const QRect& rect);

// Prints the month from y down with the unit a (the printed height of "T" at 8 points), starting new
// pages (each ended by printFooter) as the weeks need. A grid of fewer than two rows prints nothing.
void PrintCalendar(platform::IPrintCanvas& canvas, const TCalendarPaintContext& context, int& y, int a,
                   const std::function<void()>& printFooter);

} // namespace ui
