// The program's entry: the application object, the look (Fusion style, Breeze icons), the main
// window, the message loop.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QStyleFactory>
#include <exception>

#include "app/MainForm.h"
#include "app/TransactionEditors.h"
#include "foundation/Version.h"
#include "model/HeapMemory.h"
#include "ui/lists/DownloadRatesDialog.h"

int main(int argc, char* argv[])
{
    vemar::RetainFreedMemory();
    // What the launch builds before the first paint (widgets, the open file's bookkeeping, the first
    // lists) takes about this much of the heap, at 100k transactions as at 1M; brought in beside it,
    // the window's thread takes no page faults on it. No more: pages nobody uses stay resident until
    // the heap is trimmed.
    vemar::BringInHeap(16 << 20);
    QApplication application(argc, argv);
    try {
        QApplication::setApplicationName(QStringLiteral("Hollowmere"));
        QApplication::setApplicationVersion(QStringLiteral(HOLLOWMERE_VERSION_TEXT));
        QApplication::setDesktopFileName(QStringLiteral("hollowmere"));
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/hollowmere.svg")));
        app::PrepareApplicationLook();
        app::InstallTransactionEditor();
        app::TFormMain form(QApplication::arguments().mid(1));
        form.SetRateDownload(ui::RunRateDownload);
        form.ShowAtStart();
        application.exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QStringLiteral("Hollowmere"), QString::fromLocal8Bit(error.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QStringLiteral("Hollowmere"), QString());
    }
    return 0;
}
