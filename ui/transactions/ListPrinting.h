#pragma once
// Printing the transactions list: the print dialog, then the list's caption row and rows page by page
// on the printer, each page with its footer. The section and the transactions window print this way.
// User interface thread only.
#include <QString>

class QPrinter;
class QWidget;

namespace ui {

class TTransactionsFrame;

// Prints the list on a printer that is set up (a PDF file, a real printer): the job title, the list
// in family at 8 points from one line height down, the last page's footer. False when the printer
// could not be started.
bool PrintTransactionsList(QPrinter& printer, const TTransactionsFrame& list, const QString& family);
// Asks for the printer first; nothing when the user cancels.
void PrintTransactionsListWithDialog(QWidget* parent, const TTransactionsFrame& list);

} // namespace ui
