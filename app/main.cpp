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
#include "ui/lists/DownloadRatesDialog.h"

int main(int argc, char* argv[])
{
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
