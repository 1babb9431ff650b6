#include "ui/planning/PlanningPrinting.h"

#include <QPrinter>

#include "foundation/Translate.h"
#include "platform/rowtree/PrintCanvas.h"
#include "platform/rowtree/TreePrinter.h"
#include "ui/planning/EventsFrame.h"

namespace ui {

bool PrintSectionList(QPrinter& printer, const QString& family, bool titleLine,
                      const std::function<void(platform::TTreePrinter&, int, int&)>& printList)
{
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

} // namespace ui
