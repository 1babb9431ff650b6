// The Transactions section over the demo database: a year of every account, grouped by category,
// printed to a PDF file page by page.
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "app/demo/DemoDatabase.h"
#include "foundation/SettingsStorage.h"
#include "model/Clock.h"
#include "store/DataBase.h"
#include "support/ui/RecordingCanvas.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/AccountsFrame.h"
#include "platform/rowtree/TreePrinter.h"
#include "ui/transactions/ListPrinting.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionsFrame.h"
#include "ui/transactions/TransactionsViewFrame.h"

namespace uitest {

namespace {

// Counts the rows below a node at every depth and leaves the node itself out, so the root adds
// nothing and a leaf gives 0. A root holding one group of two entries gives 1 + 2 = 3.
int CountRows(const platform::TRowNode& node)
{
    int n = 0;
    for (const platform::TRowNode* child : node.Children())
        n += 1 + CountRows(*child);
    return n;
}

// The demo database written for a pinned day, its Transactions section shown over every account with
// every group open for the days from today + first to today + last.
class DemoTransactions {
public:
    DemoTransactions(vemar::CivilDay day, uint64_t epochMs) : clock_{day, epochMs} { EnsureApplication(); }
    // The section goes first, while the database and the settings it was opened with still exist.
    // It is null when Open stopped at a failed assertion before making it, hence the test.
    ~DemoTransactions()
    {
        if (section_) section_->Deinit();
        section_.reset();
        Settings::FreeSettings();
    }
    // Returns void because the ASSERT macros leave the function they stand in. A failure here ends
    // Open alone, so a caller has to wrap the call in ASSERT_NO_FATAL_FAILURE before it touches
    // List().
    void Open(int first, int last)
    {
        const vemar::ADate today = vemar::ADate::Today();
        Settings::CreateSettings(dir.filePath(QStringLiteral("hollowmere.ini")));
        const std::u16string path = dir.filePath(QStringLiteral("demo.xqd")).toStdU16String();
        ASSERT_EQ(demo::WriteDemoDatabase(path, demo::TLanguage::English, today), 0);
        ASSERT_EQ(db_.OpenDataBase(path), 0);
        // Both ends are day offsets from the pinned today: -365 and 0 around 15 March 2024 give 16
        // March 2023 to 15 March 2024, as that span holds a 29 February.
        db_.GetViewState().periodStart = today + first;
        db_.GetViewState().periodEnd = today + last;
        section_ = std::make_unique<ui::TTransactionsViewFrame>(nullptr);
        section_->resize(1300, 800);
        section_->SetDatabase(&db_);
        section_->Init();
        section_->Localize();
        section_->show();
        section_->Activate();
        section_->AccountsFrame->SelectAccount(0);
        // Events handled in one pass can post further ones, so several passes run before the
        // groups are opened: expandAll acts on the rows the tree has at that moment.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        List().TransactionsTreeView->expandAll();
    }
    // Valid only once Open has made the section; before that section_ is null.
    ui::TTransactionsFrame& List() { return *section_->TransactionsFrame; }

    // Declared first and so destroyed last: the directory is removed after the database object
    // that opened a file in it is gone.
    QTemporaryDir dir;

private:
    vemar::FixedClock clock_;
    // Built from clock_, so it has to be declared after it. The database follows both and
    // therefore lives wholly under the pinned day.
    vemar::ScopedClock pinned_{clock_};
    vemar::TDataBase db_;
    std::unique_ptr<ui::TTransactionsViewFrame> section_;
};

} // namespace

TEST(ListPrinting, TheDemoYearPrintsToPdf)
{
    DemoTransactions demo(vemar::CivilDay{2024, 3, 15}, 17104896000000ull);
    ASSERT_NO_FATAL_FAILURE(demo.Open(-365, 0));
    QTemporaryDir& dir = demo.dir;
    int pages = 0;
    const QString pdfPath = dir.filePath(QStringLiteral("year.pdf"));
    {
        ui::TTransactionsFrame& list = demo.List();
        const int rows = CountRows(list.TransactionsTreeView->Tree().Root());
        EXPECT_GT(rows, 200); // a year of a household

        // The printer lives in this inner block so that it is destroyed, and the PDF finished on
        // disk, before the file is read back below.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(pdfPath);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        ASSERT_TRUE(ui::PrintTransactionsList(pdf, list, QStringLiteral("DejaVu Sans")));
    }
    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Latin-1 turns each byte into one character, so the binary parts of the file do no harm. The
    // [^s] keeps "/Type /Pages", the node of the page tree, from being counted as a page.
    pages = static_cast<int>(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    EXPECT_GT(pages, 3);
    // To look at it: HOLLOWMERE_KEEP_PDF=/tmp/year.pdf, then pdftoppm -png -r 60 /tmp/year.pdf /tmp/page.
    if (const char* keep = std::getenv("HOLLOWMERE_KEEP_PDF")) {
        // QFile::copy does not overwrite an existing file, so the one kept by an earlier run is
        // removed first.
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(pdfPath, QString::fromLocal8Bit(keep));
    }
}

// A month of every account of the demo, every group open, printed on A4: each date and amount is
// printed whole, and so is each column's caption; what is cut ends in "..." and is neither.
TEST(ListPrinting, TheDemoMonthPrintsItsDatesAmountsAndCaptionsWhole)
{
    // The offsets -16 and 14 around 17 December 2026 cover 1 to 31 December.
    DemoTransactions demo(vemar::CivilDay{2026, 12, 17}, 17974656000000ull);
    ASSERT_NO_FATAL_FAILURE(demo.Open(-16, 14));
    {
        ui::TTransactionsFrame& list = demo.List();
        const platform::TRowTree& tree = list.TransactionsTreeView->Tree();
        ASSERT_GT(CountRows(tree.Root()), 30); // a month of a household

        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(demo.dir.filePath(QStringLiteral("month.pdf")));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        PrinterRecordingCanvas canvas(pdf, QStringLiteral("DejaVu Sans"));
        ASSERT_TRUE(canvas.IsActive());
        platform::TTreePrinter printer(canvas, platform::TTreePrinter::UnitOf(canvas), QStringLiteral("Hollowmere"));
        int y = printer.Unit();
        list.PrintList(printer, canvas.PageWidth(), y);
        printer.PrintPageFooter();

        for (int i = 0; i < tree.VisibleColumnCount(); ++i)
            EXPECT_TRUE(canvas.Printed(tree.Columns()[static_cast<size_t>(i)].Caption))
                << tree.Columns()[static_cast<size_t>(i)].Caption.toStdString();
        const int date = tree.ColumnOfType(ui::tcDate);
        const int amount = tree.ColumnOfType(ui::tcAmount);
        // A missing column would come back negative and turn into a huge index in the casts below,
        // so the test stops here.
        ASSERT_GE(date, 0);
        ASSERT_GE(amount, 0);
        int dates = 0;
        // Walks the tree with its own stack. Rows come off in no printing order, which does not
        // matter, as each text is looked up among everything printed. The root's own cells are not
        // checked.
        std::vector<const platform::TRowNode*> rows{&tree.Root()};
        while (!rows.empty()) {
            const platform::TRowNode* node = rows.back();
            rows.pop_back();
            for (const platform::TRowNode* child : node->Children()) {
                rows.push_back(child);
                for (const int column : {date, amount}) {
                    const QString& text = child->Row.Cells[static_cast<size_t>(column)].Text;
                    if (text.isEmpty()) continue;
                    EXPECT_TRUE(canvas.Printed(text)) << text.toStdString();
                    dates += column == date ? 1 : 0;
                }
            }
        }
        // Shows that the loop above really compared dates; with empty cells throughout it would
        // have passed without checking a thing.
        EXPECT_GT(dates, 20);
        for (const QString& text : canvas.texts) {
            // 0x2026 is the single ellipsis character. A text that ends in it is not empty, so
            // front() is allowed below. A leading digit, minus or USD marks a cut date or amount.
            if (text.endsWith(QChar(0x2026))) {
                EXPECT_FALSE(text.front().isDigit() || text.front() == u'-' || text.startsWith(QStringLiteral("USD")))
                    << text.toStdString();
            }
        }
    }
}

} // namespace uitest
