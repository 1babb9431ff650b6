/*
 * Prints lists, entry sheets and chart headings by moving one running position y down the page.
 * PrintSectionList creates the canvas and tree printer for a job and lends the printer to its
 * callback, which must not keep it; the other helpers draw on objects passed in.
 */
#include "ui/planning/PlanningPrinting.h"

#include <QPrinter>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "platform/rowtree/PrintCanvas.h"
#include "platform/rowtree/TreePrinter.h"
#include "ui/planning/EventsFrame.h"

namespace ui {

bool PrintSectionList(QPrinter& printer, const QString& family, bool titleLine,
                      const std::function<void(platform::TTreePrinter&, int, int&)>& printList)
{
    // Set before the canvas is made, since a print job takes its name when it starts.
    printer.setDocName(Translate(1048, QStringLiteral("Hollowmere report")));
    platform::TPainterPrintCanvas canvas(printer, family);
    if (!canvas.IsActive()) return false;
    const int unit = platform::TTreePrinter::UnitOf(canvas);
    platform::TTreePrinter print(canvas, unit, platform::TTreePrinter::ProgramFooterText());
    int y = unit;
    if (titleLine) print.PrintTitleLine(y);
    printList(print, canvas.PageWidth(), y);
    print.PrintPageFooter();
    return true;
}

bool PrintEventsList(QPrinter& printer, const TEventsFrame& list, const QString& family, bool titleLine)
{
    return PrintSectionList(printer, family, titleLine, [&list](platform::TTreePrinter& print, int width, int& y) {
        list.PrintList(print, width, y);
    });
}

void PrintEntrySheet(platform::TTreePrinter& print, platform::IPrintCanvas& canvas, const QString& heading,
                     const platform::VTRow& row, const std::vector<Settings::TColumn>& columns, int& y)
{
    const int u = print.Unit();
    canvas.DrawText(u, y, heading, Qt::black);
    y = static_cast<int>(y + 1.2 * u);
    print.PrintRowDetails(row, y, columns);
}

void PrintChartHeading(platform::TTreePrinter& print, platform::IPrintCanvas& canvas, const QString& heading,
                        double ratio, int& y)
{
    const int u = print.Unit();
    const int width = canvas.PageWidth() - 2 * u;
    const int height = static_cast<int>(ratio * width);
    const int bottom = canvas.PageHeight() - u;
    y = static_cast<int>(y + 1.5 * u);
    const int headed = static_cast<int>(1.2 * u);
    // With unit 10, a page 820 by 1000 and ratio 0.5, the chart is 800 by 400 and bottom is 990.
    // An incoming y of 750 becomes 765, and 765 + 12 + 200 = 977 stays; 770 gives 997 and moves to
    // the next page.
    if (y + headed + height / 2 > bottom) print.NextPage(y);
    canvas.DrawText(u, y, heading, Qt::black);
    y += headed;
}

} // namespace ui
