#pragma once
// Printing a planning section's list: the list's caption row and rows page by page on the printer
// (after the job title line when asked), each page with its footer. User interface thread only.
#include <QString>
#include <functional>
#include <vector>

class QPrinter;

namespace Settings {
struct TColumn;
}

namespace platform {
class IPrintCanvas;
class TTreePrinter;
struct VTRow;
} // namespace platform

namespace ui {

class TEventsFrame;

// Prints on a printer that is set up: the job title "Hollowmere report", then (titleLine) the title
// at the left margin, then whatever printList prints from the current line, then the last page's
// footer; the font is family at 8 points. False when the printer could not be started.
bool PrintSectionList(QPrinter& printer, const QString& family, bool titleLine,
                      const std::function<void(platform::TTreePrinter&, int pageWidth, int& y)>& printList);
bool PrintEventsList(QPrinter& printer, const TEventsFrame& list, const QString& family, bool titleLine);

// One entry's sheet at y: the heading at the left margin, then the caption and value of each printed
// column, on as many pages as it takes.
void PrintEntrySheet(platform::TTreePrinter& print, platform::IPrintCanvas& canvas, const QString& heading,
                     const platform::VTRow& row, const std::vector<Settings::TColumn>& columns, int& y);
// The heading of a chart 1.5 units below y; y ends where the chart goes, the printable width wide and
// ratio times as high. When less than half of that height would fit above the bottom margin, the
// page ends first and the heading starts the next one.
void PrintChartHeading(platform::TTreePrinter& print, platform::IPrintCanvas& canvas, const QString& heading,
                        double ratio, int& y);

} // namespace ui
