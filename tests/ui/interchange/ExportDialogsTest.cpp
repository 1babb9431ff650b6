// The CSV and QIF export dialogs, worked through their real controls, writing into the test's folder.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "DialogsFixture.h"
#include "foundation/SettingsStorage.h"
#include "interchange/TextCodec.h"
#include "platform/ShellOpen.h"
#include "store/DataBase.h"
#include "ui/common/ColumnsDialog.h"
#include "ui/interchange/CsvExportDialog.h"
#include "ui/interchange/QifExportDialog.h"

namespace {

using ui::TFormExportToCSV;
using ui::TFormExportToQIF;

// Stores four transactions around a first-quarter period, so each export shows both what the
// period lets in and what it leaves out.
class Exports : public uitest::DialogsFixture {
protected:
    void SetUp() override
    {
        DialogsFixture::SetUp();
        // Months count from 0, so this is 31 December 2023. It lies before the period: the CSV
        // export omits it, and the QIF export carries it as the opening balance of -1.00.
        AddTransaction(vemar::ADate::Encode(2023, 11, 31), main, 0, 1, u"Last year");
        AddTransaction(vemar::ADate::Encode(2024, 0, 31), main, 0, 12.5, u"Bakery; \"fresh\"");
        AddTransaction(vemar::ADate::Encode(2024, 1, 1), 0, main, 1500, u"Salary");
        AddTransaction(vemar::ADate::Encode(2024, 1, 2), main, savings, 200, u"To savings");
        vemar::ViewState& view = db->GetViewState();
        // The period runs from 1 January to 31 March 2024, which the export dialog's button shows
        // as "Q1 2024".
        view.periodStart = vemar::ADate::Encode(2024, 0, 1);
        view.periodEnd = vemar::ADate::Encode(2024, 2, 31);
        opened.clear();
    }
    // Folders the success question opened.
    std::vector<QString> opened;
    // Takes the place of really opening a folder. It is declared after opened, so the vector its
    // callback fills is built before it and destroyed after it.
    platform::TUrlRecorder recorder{[this](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return true;
    }};
};

// Unchecks the chooser's row of that caption with the space bar.
void UncheckColumn(ui::TColumnsFrame* frame, const QString& caption)
{
    QListWidget* list = frame->ColumnsList;
    const QList<QListWidgetItem*> found = list->findItems(caption, Qt::MatchExactly);
    // An ASSERT in this helper leaves only the helper; the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found[0]);
    list->setFocus();
    // Space toggles, so pressing it on a row already unchecked would tick it.
    if (found[0]->checkState() == Qt::Checked)
        QTest::keyClick(list, Qt::Key_Space);
    ASSERT_EQ(found[0]->checkState(), Qt::Unchecked);
}

TEST_F(Exports, ATextExportWritesTheChosenColumnsInTheirOrderWithTheTypedDelimiterAndOffersTheFolder)
{
    const QString path = dir->filePath("out.txt");
    // Answers yes to the question shown after the export, which is what makes the folder open.
    answerYes = true;
    uitest::WhenModalOf<TFormExportToCSV>([&](TFormExportToCSV* d) {
        EXPECT_EQ(d->windowTitle(), "Export to text file");
        EXPECT_TRUE(d->CBDelimiter->isVisible());
        EXPECT_EQ(d->CBDelimiter->currentText(), "TAB");
        EXPECT_EQ(d->CBAccounts->currentText(), "<all>");
        EXPECT_EQ(d->CBEncoding->currentText(), "UTF-8");
        EXPECT_EQ(d->BtTimeRange->text(), "Q1 2024");
        d->CBAccounts->setCurrentIndex(d->CBAccounts->findText("Main"));
        uitest::Retype(d->CBDelimiter, "|");
        uitest::Retype(d->CBDecimalSeparator, ",");
        // These five go, which leaves Date, Name and Amount to be written.
        for (const char* caption : {"Category", "Family member", "Payee", "Project", "Tags"})
            UncheckColumn(d->ColumnsFrame1, QLatin1String(caption));
        // Amount to the top, where it takes the place of Name.
        d->ColumnsFrame1->ColumnsList->setCurrentItem(d->ColumnsFrame1->ColumnsList->findItems("Amount", Qt::MatchExactly)[0]);
        // The move puts Amount before the other two, hence the header "Amount|Date|Name" in the
        // file.
        QTest::mouseClick(d->ColumnsFrame1->BtColumnTop, Qt::LeftButton);
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormExportToCSV form(nullptr, db.get());
    // Exporting Main alone gives the transfer to Savings a minus sign, -200,00. The Bakery text is
    // quoted with its inner quotes doubled, and the file opens with the UTF-8 byte-order mark.
    ASSERT_TRUE(form.Execute(path, TFormExportToCSV::kTextFile, 0, ExportUtils::eeUtf8));
    EXPECT_EQ(ReadFile(path), QByteArray("\xEF\xBB\xBF"
                                         "Amount|Date|Name\r\n"
                                         "-12,50|31/01/24|\"Bakery; \"\"fresh\"\"\"\r\n"
                                         "1500,00|01/02/24|Salary\r\n"
                                         "-200,00|02/02/24|To savings\r\n"))
        << ReadFile(path).toStdString();
    EXPECT_EQ(opened, std::vector<QString>{dir->path()});
    // The chooser's choice is stored; the next export starts from it.
    EXPECT_EQ(Settings::GetSettings().ReadInteger("CSV_Export", "ShowColumns_4", 1), 0);
    // The fallback -1 differs from the expected 0, so a key that was never written fails the
    // check.
    EXPECT_EQ(Settings::GetSettings().ReadInteger("CSV_Export", "ColumnsOrder_3", -1), 0);
}

TEST_F(Exports, ACsvExportOfAllAccountsWritesTransfersWithTheirAmountAndAsksBeforeDroppingCharacters)
{
    // The 8-bit code page has the accented e but not the cup sign, so exactly one character is at
    // stake in the question.
    AddTransaction(vemar::ADate::Encode(2024, 1, 3), main, 0, 3, u"Caf\u00e9 \u2615");
    const QString path = dir->filePath("all.csv");
    struct Case {
        // No keeps the 8-bit encoding and writes "?" for the cup; yes turns the file into UTF-8,
        // known by its byte-order mark.
        bool yes;
        QByteArray coffee;
    } cases[] = {{false, "Caf\xE9 ?"}, {true, "\xEF\xBB\xBF"}};
    for (const Case& c : cases) {
        answerYes = c.yes;
        // Emptied for each case, so that boxes[0] is this export's question and not one left from
        // the case before.
        boxes.clear();
        uitest::WhenModalOf<TFormExportToCSV>([&](TFormExportToCSV* d) {
            EXPECT_EQ(d->windowTitle(), "Export to csv file");
            EXPECT_FALSE(d->CBDelimiter->isVisible());
            d->CBEncoding->setCurrentIndex(ExportUtils::eeAnsi);
            // With Date gone too, Name and Amount stand side by side, which the search for "To
            // savings;200.00" relies on.
            for (const char* caption : {"Category", "Family member", "Payee", "Project", "Tags", "Date"})
                UncheckColumn(d->ColumnsFrame1, QLatin1String(caption));
            QTest::mouseClick(d->BtOK, Qt::LeftButton);
        });
        TFormExportToCSV form(nullptr, db.get());
        ASSERT_TRUE(form.Execute(path, TFormExportToCSV::kCsvFile, 0, ExportUtils::eeUtf8));
        // At least one, since other messages may follow the question about the encoding.
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Question);
        EXPECT_TRUE(boxes[0].text.startsWith("1 character of the export is not in the 8-bit code page"))
            << boxes[0].text.toStdString();
        const QByteArray written = ReadFile(path);
        EXPECT_TRUE(c.yes ? written.startsWith(c.coffee) : written.contains(c.coffee)) << written.toStdString();
        // Between two exported accounts a transfer moves its amount; it is not written as 0.
        EXPECT_TRUE(written.contains("To savings;200.00")) << written.toStdString();
    }
}

TEST_F(Exports, AFileThatCannotBeWrittenIsToldWithItsNameAndTheColumnsStayStored)
{
    // The folder does not exist, so the file cannot be created.
    const QString path = dir->filePath("missing/folder/out.csv");
    uitest::WhenModalOf<TFormExportToCSV>([&](TFormExportToCSV* d) {
        UncheckColumn(d->ColumnsFrame1, "Tags");
        QTest::keyClick(d->BtOK, Qt::Key_Space);
    });
    TFormExportToCSV form(nullptr, db.get());
    EXPECT_FALSE(form.Execute(path, TFormExportToCSV::kCsvFile, 0, ExportUtils::eeUtf8));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Error);
    EXPECT_TRUE(boxes[0].text.startsWith("Can't open file: " + path));
    // The column choice is kept even though the export failed: Tags was switched off and reads 0,
    // not the fallback 1.
    EXPECT_EQ(Settings::GetSettings().ReadInteger("CSV_Export", "ShowColumns_8", 1), 0);
    EXPECT_TRUE(opened.empty());
}

TEST_F(Exports, AQifExportStartsFromItsDefaultsNeedsSomethingToWriteAndStoresItsOptionsOnOk)
{
    const QString path = dir->filePath("main.qif");
    uitest::WhenModalOf<TFormExportToQIF>([&](TFormExportToQIF* d) {
        EXPECT_EQ(d->windowTitle(), "Export to QIF");
        EXPECT_EQ(d->CBDateFormat->currentText(), "dd/MM/yy");
        EXPECT_EQ(d->CBCheckNum->currentIndex(), 2); // custom field 3, where the QIF import puts them
        EXPECT_TRUE(d->CBExportTransactions->isChecked());
        EXPECT_FALSE(d->CBExportCategories->isChecked());
        EXPECT_EQ(d->CBEncoding->currentIndex(), 3); // the caller's 7, held to the list
        // With both boxes off there is nothing to export and OK is disabled; either box alone
        // enables it again. The last two clicks bring back the starting state.
        uitest::Click(d->CBExportTransactions);
        EXPECT_FALSE(d->BtOK->isEnabled());
        uitest::Click(d->CBExportCategories);
        EXPECT_TRUE(d->BtOK->isEnabled());
        uitest::Click(d->CBExportCategories);
        uitest::Click(d->CBExportTransactions);
        EXPECT_TRUE(d->BtOK->isEnabled());
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    TFormExportToQIF cancelled(nullptr, db.get());
    EXPECT_FALSE(cancelled.Execute(path, 7, 0));
    EXPECT_FALSE(QFile::exists(path));
    // The fallback -1 comes back because Cancel wrote no setting.
    EXPECT_EQ(Settings::GetSettings().ReadInteger("QIFExport", "ExportTransactions", -1), -1);

    uitest::WhenModalOf<TFormExportToQIF>([&](TFormExportToQIF* d) {
        EXPECT_EQ(d->CBEncoding->currentIndex(), 0); // the caller's -1
        d->CBEncoding->setCurrentIndex(ExportUtils::eeUtf8);
        // The typed format has a four-digit year, and the dates in the file follow it: 31 January
        // is written as 01/31/2024.
        uitest::Retype(d->CBDateFormat, "MM/dd/yyyy");
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormExportToQIF form(nullptr, db.get());
    // Only Main is exported, so the transfer appears once, from Main's side, with Savings named in
    // its L line.
    ASSERT_TRUE(form.Execute(path, -1, main));
    // The opening balance is the balance at the end of the day before the period. No byte-order
    // mark, and a bank section: what other programs take.
    EXPECT_EQ(ReadFile(path), QByteArray("!Type:Bank\r\n"
                                         "D01/01/2024\r\nT-1.00\r\nPOpening Balance\r\nCX\r\nL[Main]\r\n^\r\n"
                                         "D01/31/2024\r\nT-12.50\r\nC*\r\nMBakery; \"fresh\"\r\n^\r\n"
                                         "D02/01/2024\r\nT1500.00\r\nC*\r\nMSalary\r\n^\r\n"
                                         "D02/02/2024\r\nT-200.00\r\nC*\r\nL[Savings]\r\nMTo savings\r\n^\r\n"))
        << ReadFile(path).toStdString();
    EXPECT_EQ(Settings::GetSettings().ReadString("QIFExport", "DateFormat", QString()), "MM/dd/yyyy");
    EXPECT_EQ(Settings::GetSettings().ReadInteger("QIFExport", "ExportTransactions", -1), 1);
    // Categories were left off, and OK stores that as 0 instead of leaving the key out.
    EXPECT_EQ(Settings::GetSettings().ReadInteger("QIFExport", "ExportCategories", -1), 0);
}

} // namespace
