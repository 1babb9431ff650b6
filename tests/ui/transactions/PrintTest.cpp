// The Transactions section over the demo database: a year of every account, grouped by category,
// printed to a PDF file page by page.
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/demo/DemoDatabase.h"
#include "foundation/SettingsStorage.h"
#include "model/Clock.h"
#include "store/DataBase.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/AccountsFrame.h"
#include "ui/transactions/ListPrinting.h"
#include "ui/transactions/TransactionsFrame.h"
#include "ui/transactions/TransactionsViewFrame.h"

namespace uitest {

namespace {

int CountRows(const platform::TRowNode& node)
{
    int n = 0;
    for (const platform::TRowNode* child : node.Children())
        n += 1 + CountRows(*child);
    return n;
}

} // namespace

TEST(ListPrinting, TheDemoYearPrintsToPdf)
{
    EnsureApplication();
    vemar::FixedClock clock{vemar::CivilDay{2024, 3, 15}, 17104896000000ull};
    vemar::ScopedClock pinned{clock};
    const vemar::ADate today = vemar::ADate::Today();
    QTemporaryDir dir;
    Settings::CreateSettings(dir.filePath(QStringLiteral("hollowmere.ini")));
    const std::u16string path = dir.filePath(QStringLiteral("demo.xqd")).toStdU16String();
    ASSERT_EQ(demo::WriteDemoDatabase(path, demo::TLanguage::English, today), 0);
    vemar::TDataBase db;
    ASSERT_EQ(db.OpenDataBase(path), 0);
    db.GetViewState().periodStart = today - 365;
    db.GetViewState().periodEnd = today;
    int pages = 0;
    const QString pdfPath = dir.filePath(QStringLiteral("year.pdf"));
    {
        ui::TTransactionsViewFrame section(nullptr);
        section.resize(1300, 800);
        section.SetDatabase(&db);
        section.Init();
        section.Localize();
        section.show();
        section.Activate();
        section.AccountsFrame->SelectAccount(0);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ui::TTransactionsFrame& list = *section.TransactionsFrame;
        list.TransactionsTreeView->expandAll();
        const int rows = CountRows(list.TransactionsTreeView->Tree().Root());
        EXPECT_GT(rows, 200); // a year of a household

        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(pdfPath);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        ASSERT_TRUE(ui::PrintTransactionsList(pdf, list, QStringLiteral("DejaVu Sans")));
        section.Deinit();
    }
    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    pages = static_cast<int>(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    EXPECT_GT(pages, 3);
    // To look at it: HOLLOWMERE_KEEP_PDF=/tmp/year.pdf, then pdftoppm -png -r 60 /tmp/year.pdf /tmp/page.
    if (const char* keep = std::getenv("HOLLOWMERE_KEEP_PDF")) {
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(pdfPath, QString::fromLocal8Bit(keep));
    }
    Settings::FreeSettings();
}

} // namespace uitest
