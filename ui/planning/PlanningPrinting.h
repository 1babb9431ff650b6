#pragma once
// Printing a planning section's list: the list's caption row and rows page by page on the printer
// (after the job title line when asked), each page with its footer. User interface thread only.
#include <QString>
#include <functional>

class QPrinter;

namespace platform {
class TTreePrinter;
}

namespace ui {

class TEventsFrame;

// Prints on a printer that is set up: the job title "Hollowmere report", then (titleLine) the title
// at the left margin, then whatever printList prints from the current line, then the last page's
// footer; the font is family at 8 points. False when the printer could not be started.
bool PrintSectionList(QPrinter& printer, const QString& family, bool titleLine,
                      const std::function<void(platform::TTreePrinter&, int pageWidth, int& y)>& printList);
bool PrintEventsList(QPrinter& printer, const TEventsFrame& list, const QString& family, bool titleLine);

} // namespace ui
