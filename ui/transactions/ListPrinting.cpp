/*
 * Prints the transactions list on a printer. The dialog variant only lets the user pick and set up
 * the printer, then hands it to the other function, which draws through a canvas on that printer
 * and gives up before any measuring or drawing if the canvas is not active.
 */
#include "ui/transactions/ListPrinting.h"

#include <QPrintDialog>
#include <QPrinter>

#include "foundation/Translate.h"
#include "platform/rowtree/PrintCanvas.h"
#include "platform/rowtree/TreePrinter.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

bool PrintTransactionsList(QPrinter& printer, const TTransactionsFrame& list, const QString& family)
{
    printer.setDocName(Translate(1048, QStringLiteral("Hollowmere report")));
    platform::TPainterPrintCanvas canvas(printer, family);
    if (!canvas.IsActive())
        return false;
    const int unit = platform::TTreePrinter::UnitOf(canvas);
    platform::TTreePrinter print(canvas, unit, platform::TTreePrinter::ProgramFooterText());
    int y = unit;
    list.PrintList(print, canvas.PageWidth(), y);
    print.PrintPageFooter();
    return true;
}

void PrintTransactionsListWithDialog(QWidget* parent, const TTransactionsFrame& list)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    // Cancel leaves before a canvas exists, so no print job is begun.
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTransactionsList(printer, list, list.font().family());
}

} // namespace ui
