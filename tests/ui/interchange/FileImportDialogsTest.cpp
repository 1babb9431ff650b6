// The QIF and OFX import dialogs, worked through their real controls on a new database.
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>

#include "DialogsFixture.h"
#include "foundation/SettingsStorage.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "store/DataBase.h"
#include "ui/interchange/FileKinds.h"
#include "ui/interchange/ImportPreview.h"
#include "ui/interchange/OfxImportDialog.h"
#include "ui/interchange/QifImportDialog.h"

namespace {

using ui::TFormImportFromOFX;
using ui::TFormImportFromQIF;
using ui::TFormImportPreview;

// Two account blocks: Main with a category list entry, a class, a transfer, a split and the
// opening balance; Other with one record that has no "^" after it.
const char kTwoAccountsQif[] = "!Type:Cat\r\nNFood\r\nE\r\n^\r\nNSalary\r\nI\r\n^\r\n"
                               "!Account\r\nNMain\r\nTBank\r\n^\r\n"
                               "!Type:Bank\r\nD01/01/24\r\nT1000.00\r\nPOpening Balance\r\nL[Main]\r\n^\r\n"
                               "D01/02/24\r\nT-50.00\r\nPGrocer\r\nMWeekly\r\nLFood:Groceries/Vacation\r\n^\r\n"
                               "D02/02/24\r\nT-30.00\r\nL[savings]\r\nMTo savings\r\n^\r\n"
                               "D03/02/24\r\nT-100.00\r\nMMarket\r\nSFood\r\n$-60.00\r\nSFood:Groceries\r\n$-40.00\r\n^\r\n"
                               "!Account\r\nNOther\r\nTBank\r\n^\r\n"
                               "!Type:Bank\r\nD04/02/24\r\nT-5.00\r\nMElsewhere\r\n";

class FileImports : public uitest::DialogsFixture {
protected:
    size_t CategoryCount()
    {
        std::vector<vemar::TCategory> all;
        db->GetAllCategories(all, false);
        return all.size();
    }
    QString LastBox() const { return boxes.empty() ? QString() : boxes.back().text; }
    // The file imported through the dialog of class Dialog into the account: choose runs on the
    // dialog first, the preview must show that many rows, and both are confirmed. What Execute gives.
    template <class Dialog>
    auto ImportThroughPreview(const QString& path, uint64_t account, size_t rows,
                              const std::function<void(Dialog*)>& choose = {})
    {
        uitest::WhenModalOf<Dialog>([&](Dialog* d) {
            if (choose)
                choose(d);
            uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
                EXPECT_EQ(p->Model().RowCount(), rows);
                QTest::mouseClick(p->BtOk, Qt::LeftButton);
            });
            QTest::mouseClick(d->BtOK, Qt::LeftButton);
        });
        Dialog form(nullptr, db.get());
        return form.Execute(path, account);
    }
};

int IndexOfText(const QComboBox* box, const char* text)
{
    return box->findText(QLatin1String(text));
}

TEST_F(FileImports, AQifFileOfTwoAccountsGoesIntoTheChosenAccountAsOneStepThatOneUndoTakesBack)
{
    const QString path = WriteFile("two.qif", kTwoAccountsQif);
    const size_t categoriesBefore = CategoryCount();
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        EXPECT_EQ(d->windowTitle(), "Import from QIF");
        // Its dates read either way round: the stored format stands, and nothing is said of it.
        EXPECT_EQ(d->CBDateFormat->currentText(), "dd/MM/yy");
        EXPECT_FALSE(d->LbDateOrder->isVisible());
        // The file holds two accounts: the box shows them, on the block of the chosen account's name.
        ASSERT_TRUE(d->CBStatement->isVisible());
        ASSERT_EQ(d->CBStatement->count(), 2);
        EXPECT_EQ(d->CBAccounts->currentText(), "Main");
        EXPECT_EQ(d->CBStatement->currentIndex(), 0);
        d->CBAccounts->setCurrentIndex(IndexOfText(d->CBAccounts, "Savings"));
        EXPECT_EQ(d->CBStatement->currentIndex(), 0); // no block is named Savings: the first
        d->CBAccounts->setCurrentIndex(IndexOfText(d->CBAccounts, "Main"));
        d->CBPayee->setCurrentIndex(ExportUtils::ttName);
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            // The opening balance is skipped; the split's two lines are two rows.
            EXPECT_EQ(p->Model().RowCount(), 4u);
            EXPECT_EQ(CategoryCount(), categoriesBefore + 3); // Food, Groceries under it, Salary
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_EQ(form.Execute(path, 0), 1);

    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].description, u"Grocer"); // the payee went to the name
    EXPECT_EQ(stored[0].fromAccountId, main);
    EXPECT_DOUBLE_EQ(stored[0].amountOut, 50);
    // The transfer found Savings whatever the letter case, and moved the money there.
    EXPECT_EQ(stored[1].fromAccountId, main);
    EXPECT_EQ(stored[1].toAccountId, savings);
    EXPECT_DOUBLE_EQ(stored[1].amountIn, 30);
    // The split's lines are one split transaction.
    EXPECT_NE(stored[2].splitId, 0u);
    EXPECT_EQ(stored[2].splitId, stored[3].splitId);
    EXPECT_TRUE(LastBox().startsWith("Import complete\n\nTransactions: 4\nTransactions imported: 4")) << LastBox().toStdString();
    EXPECT_TRUE(LastBox().contains("Left out, other accounts of the file:"));
    EXPECT_TRUE(LastBox().contains("Classes dropped from categories: 1"));
    // The options were stored after OK.
    EXPECT_EQ(Settings::GetSettings().ReadInteger("QIFImport", "PayeeType", -1), ExportUtils::ttName);

    EXPECT_EQ(db->GetUndoKind(), vemar::ukImport);
    db->Undo();
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(CategoryCount(), categoriesBefore);
}

TEST_F(FileImports, TheOtherAccountOfTheFileCanBeChosenAndItsLastRecordWithoutCaretCounts)
{
    const QString path = WriteFile("two.qif", kTwoAccountsQif);
    EXPECT_EQ(ImportThroughPreview<TFormImportFromQIF>(path, savings, 1,
                                                       [](TFormImportFromQIF* d) { d->CBStatement->setCurrentIndex(1); }),
              1);
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].description, u"Elsewhere");
    EXPECT_EQ(stored[0].fromAccountId, savings);
}

TEST_F(FileImports, QifOptionsAreClampedWhenReadAndStoredOnlyAfterOk)
{
    const QString path = WriteFile("one.qif", "!Type:Bank\nD31/01/24\nT-1.50\nPBaker\n^\n");
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    settings.WriteInteger("QIFImport", "PayeeType", 9);
    settings.WriteInteger("QIFImport", "CheckNumType", -1);
    settings.WriteInteger("QIFImport", "Encoding", 7);
    settings.WriteInteger("QIFImport", "DetectDuplicates", 2);
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        EXPECT_EQ(d->CBPayee->currentIndex(), 5);
        EXPECT_EQ(d->CBCheckNum->currentIndex(), 0);
        EXPECT_EQ(d->CBEncoding->currentIndex(), 4);
        EXPECT_FALSE(d->CBDuplicates->isChecked());
        EXPECT_TRUE(d->CBSkipOpeningBalance->isChecked());
        EXPECT_FALSE(d->CBStatement->isVisible()); // one account: nothing to choose
        // The Tab key follows the rows as they stand.
        EXPECT_EQ(d->focusWidget(), d->CBAccounts);
        QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(d->focusWidget(), d->CBDateFormat);
        QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(d->focusWidget(), d->CBDecimalSeparator);
        d->CBDateFormat->lineEdit()->selectAll();
        QTest::keyClicks(d->CBDateFormat->lineEdit(), "MM/dd/yy");
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_EQ(form.Execute(path, 0), 0);
    EXPECT_EQ(settings.ReadInteger("QIFImport", "PayeeType", 0), 9);
    EXPECT_EQ(settings.ReadString("QIFImport", "DateFormat", QString()), "");

    // The date that the first press cannot read under "MM/dd/yy" comes unticked; after a
    // cancelled preview the user mends the format and presses OK again.
    int presses = 0;
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        d->CBDateFormat->lineEdit()->selectAll();
        QTest::keyClicks(d->CBDateFormat->lineEdit(), "MM/dd/yy");
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            ++presses;
            EXPECT_EQ(p->Model().TickedCount(), 0u);
            QTest::mouseClick(p->BtCancel, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
        ASSERT_TRUE(d->isVisible());
        d->CBDateFormat->lineEdit()->selectAll();
        QTest::keyClicks(d->CBDateFormat->lineEdit(), "dd/MM/yy");
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            ++presses;
            EXPECT_EQ(p->Model().TickedCount(), 1u);
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromQIF again(nullptr, db.get());
    EXPECT_EQ(again.Execute(path, 0), 1);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(settings.ReadString("QIFImport", "DateFormat", QString()), "dd/MM/yy");
    EXPECT_EQ(settings.ReadInteger("QIFImport", "PayeeType", 0), 5);
    EXPECT_EQ(settings.ReadInteger("QIFImport", "Encoding", 0), 4);
    EXPECT_EQ(settings.ReadInteger("QIFImport", "DetectDuplicates", 1), 0);
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].date, vemar::ADate::Encode(2024, 0, 31));
}

// A bank's QIF written month first, as most programs write it: three of its dates cannot be read
// day first, and the other two would be misdated.
const char kMonthFirstQif[] = "!Type:Bank\r\nD1/5/95\r\nT-45.12\r\nPShell Station\r\nLAuto:Fuel\r\n^\r\n"
                              "D1/13/95\r\nT1,250.00\r\nPPayroll\r\nLSalary\r\n^\r\n"
                              "D1/28/95\r\nT-12.00\r\nCX\r\nPBookshop\r\n^\r\n"
                              "D2/3/95\r\nT-100.00\r\nPMarket\r\nSFood\r\n$-60.00\r\nSHousehold\r\n$-40.00\r\n^\r\n"
                              "D2/14/95\r\nT-30.00\r\nL[Savings]\r\n^\r\n";

TEST_F(FileImports, AMonthFirstFileIsReadMonthFirstAndTheDialogSaysSoBeforeOk)
{
    const QString path = WriteFile("month-first.qif", kMonthFirstQif);
    const QString shots = qEnvironmentVariable("HOLLOWMERE_SCREENSHOTS");
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        // The stored format reads day first; the file's dates read only month first.
        EXPECT_EQ(d->CBDateFormat->currentText(), "MM/dd/yy");
        ASSERT_TRUE(d->LbDateOrder->isVisible());
        EXPECT_EQ(d->LbDateOrder->text(), "Date format changed to MM/dd/yy: the file's dates do not read as dd/MM/yy.");
        EXPECT_GE(d->LbDateOrder->height(), d->LbDateOrder->heightForWidth(d->LbDateOrder->width()));
        if (!shots.isEmpty())
            d->grab().save(QDir(shots).filePath("qif-import-month-first.png"));
        // The user goes back to day first: what would not read is told before OK.
        uitest::Retype(d->CBDateFormat, "dd/MM/yy");
        EXPECT_EQ(d->LbDateOrder->text(),
                  "3 of the file's dates cannot be read with this format; the first on line 7: 1/13/95");
        EXPECT_GE(d->LbDateOrder->height(), d->LbDateOrder->heightForWidth(d->LbDateOrder->width()));
        if (!shots.isEmpty())
            d->grab().save(QDir(shots).filePath("qif-import-day-first-chosen.png"));
        uitest::Retype(d->CBDateFormat, "MM/dd/yy");
        EXPECT_TRUE(d->LbDateOrder->text().startsWith("Date format changed to MM/dd/yy"));
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            EXPECT_EQ(p->Model().RowCount(), 6u);
            EXPECT_EQ(p->Model().TickedCount(), 6u);
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_EQ(form.Execute(path, 0), 1);

    std::vector<vemar::ADate> dates;
    for (const vemar::TTransaction& t : Stored())
        dates.push_back(t.date);
    std::sort(dates.begin(), dates.end());
    const auto day = [](int month, int d) { return vemar::ADate::Encode(1995, month - 1, d); };
    EXPECT_EQ(dates, (std::vector<vemar::ADate>{day(1, 5), day(1, 13), day(1, 28), day(2, 3), day(2, 3), day(2, 14)}));
    EXPECT_EQ(Settings::GetSettings().ReadString("QIFImport", "DateFormat", QString()), "MM/dd/yy");
}

// The order taken for a month-first file is that file's alone: OK keeps the user's format, and the
// next file, whose dates read either way, is read day first without a note.
TEST_F(FileImports, TheDateOrderTakenForOneFileIsNotStoredForTheNext)
{
    const QString monthFirst = WriteFile("month-first.qif", kMonthFirstQif);
    EXPECT_EQ(ImportThroughPreview<TFormImportFromQIF>(monthFirst, 0, 6,
                                                       [](TFormImportFromQIF* d) {
                                                           EXPECT_EQ(d->CBDateFormat->currentText(), "MM/dd/yy");
                                                       }),
              1);
    EXPECT_EQ(Settings::GetSettings().ReadString("QIFImport", "DateFormat", QString()), "dd/MM/yy");

    const QString dayFirst = WriteFile("day-first.qif", "!Type:Bank\r\nD05/03/24\r\nT-1.00\r\nPShop\r\n^\r\n");
    const size_t before = Stored().size();
    EXPECT_EQ(ImportThroughPreview<TFormImportFromQIF>(dayFirst, 0, 1,
                                                       [](TFormImportFromQIF* d) {
                                                           EXPECT_EQ(d->CBDateFormat->currentText(), "dd/MM/yy");
                                                           EXPECT_FALSE(d->LbDateOrder->isVisible());
                                                       }),
              1);
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), before + 1);
    EXPECT_EQ(stored.back().date, vemar::ADate::Encode(2024, 2, 5)); // 5 March
}

// A QIF in UTF-16 without a byte-order mark opens in the QIF dialog and reads under "Auto" with its
// characters; an OFX whose header says 1252 over UTF-8 bytes keeps its characters too.
TEST_F(FileImports, FilesInUtf16WithoutAMarkOrInUtf8UnderA1252HeaderKeepTheirCharacters)
{
    QByteArray wide;
    for (const char16_t c : std::u16string(u"!Type:Bank\r\nD05/03/24\r\nT-4.50\r\nPCaf\u00e9 \u20ac\r\n^\r\n"))
        wide.append(static_cast<char>(c & 0xFF)).append(static_cast<char>(c >> 8));
    const QString qif = WriteFile("wide.qif", wide);
    EXPECT_EQ(ui::ChooseImport(1, qif).kind, ui::TImportKind::Qif);
    EXPECT_FALSE(ui::ChooseImport(1, qif).otherKind);
    EXPECT_EQ(ImportThroughPreview<TFormImportFromQIF>(qif, 0, 1,
                                                       [](TFormImportFromQIF* d) {
                                                           EXPECT_EQ(d->CBEncoding->currentIndex(), 0); // Auto
                                                       }),
              1);
    std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].comment, u"Caf\u00e9 \u20ac"); // the payee, in the notes
    EXPECT_DOUBLE_EQ(stored[0].amountOut, 4.5);

    const QString ofx = WriteFile(
        "card.qfx", "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nENCODING:USASCII\r\nCHARSET:1252\r\n\r\n"
                    "<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CCACCTFROM><ACCTID>4111</CCACCTFROM>"
                    "<BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240305<TRNAMT>-8.20<FITID>C1"
                    "<NAME>CARTE \xC2\xA6 Caf\xC3\xA9 Cr\xC3\xA8me</STMTTRN>"
                    "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\r\n");
    EXPECT_EQ(ui::ChooseImport(2, ofx).kind, ui::TImportKind::Ofx);
    EXPECT_TRUE(ImportThroughPreview<TFormImportFromOFX>(ofx, 0, 1));
    stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].description, u"CARTE \u00a6 Caf\u00e9 Cr\u00e8me");
}

TEST_F(FileImports, AFileBrokenInItsEncodingFailsNamingTheLineAndLeavesNoStep)
{
    // Invalid UTF-8 on line 2, read as UTF-8.
    const QString path = WriteFile("broken.qif", "!Type:Bank\nD31/01/24\xC3\x28\nT-1\n^\n");
    Settings::GetSettings().WriteInteger("QIFImport", "Encoding", 4);
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        boxes.clear();
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Error);
        EXPECT_TRUE(boxes[0].text.startsWith("Import failed\n\nLine 2:")) << boxes[0].text.toStdString();
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_EQ(form.Execute(path, 0), 0);
    EXPECT_EQ(db->GetUndoKind(), vemar::ukNone);
}

// A bank's QIF: money moved to a savings account the database does not have and back, and a split
// whose memo is on the transaction and on one of its lines.
const char kBankQif[] = "!Type:Bank\r\n"
                        "D01/03/24\r\nT-1,250.00\r\nPBanque Populaire\r\nMVirement epargne\r\nL[Livret bleu]\r\n^\r\n"
                        "D02/03/24\r\nT-86.40\r\nPCarrefour\r\nMCourses semaine 9\r\nSFood\r\nEFruit\r\n$-50.00\r\n"
                        "SHome\r\n$-36.40\r\n^\r\n"
                        "D05/03/24\r\nT200.00\r\nPMarie\r\nL[Livret bleu]\r\n^\r\n";

TEST_F(FileImports, AQifOfABankKeepsEveryMemoAndNamesTheAccountTheDatabaseLacks)
{
    const QString path = WriteFile("bank.qif", kBankQif);
    EXPECT_EQ(ImportThroughPreview<TFormImportFromQIF>(path, 0, 4), 1);
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 4u);
    // With the payee in the notes (the first run's choice) no row is nameless and no memo is lost.
    EXPECT_EQ(stored[0].description, u"Virement epargne");
    EXPECT_EQ(stored[0].comment, u"Banque Populaire; Transfer, other account: Livret bleu");
    EXPECT_EQ(stored[0].fromAccountId, main);
    EXPECT_EQ(stored[0].toAccountId, 0u);
    EXPECT_EQ(stored[1].comment, u"Marie; Transfer, other account: Livret bleu");
    EXPECT_EQ(stored[2].description, u"Fruit");
    EXPECT_EQ(stored[2].comment, u"Courses semaine 9; Carrefour");
    EXPECT_EQ(stored[3].description, u"Courses semaine 9");
    EXPECT_TRUE(LastBox().contains("Transfers to accounts not in this database, kept as expense or income (the account "
                                   "is named in the notes): 2"))
        << LastBox().toStdString();
}

// A split of Main with a transfer line to Savings, Savings' file read first: there the line is a
// transfer of its own, named by the line's memo. Main's file gives every line of the split the split's
// memo and payee; the preview shows the transfer line ticked as the stored transfer, and the split
// goes in whole, once, that transfer its line.
TEST_F(FileImports, ASplitsTransferLineStoredFromTheOtherAccountsFileBecomesItsLine)
{
    const QString savingsFile =
        WriteFile("savings.qif", "!Type:Bank\r\nD01/05/24\r\nT50.00\r\nPCorner shop\r\nL[Main]\r\nMPut aside\r\n^\r\n");
    EXPECT_TRUE(ImportThroughPreview<TFormImportFromQIF>(savingsFile, savings, 1));
    const std::vector<vemar::TTransaction> before = Stored();
    ASSERT_EQ(before.size(), 1u);
    const QString mainFile = WriteFile("main.qif", "!Type:Bank\r\nD01/05/24\r\nT-90.00\r\nPCorner shop\r\n"
                                                   "SFood\r\nESnacks\r\n$-40.00\r\nS[Savings]\r\nEPut aside\r\n"
                                                   "$-50.00\r\nMTrip shopping\r\n^\r\n");
    bool previewed = false;
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            const ui::TImportPreviewModel& model = p->Model();
            ASSERT_EQ(model.RowCount(), 2u);
            for (size_t i = 0; i < 2; ++i) {
                EXPECT_TRUE(model.Ticked(i)) << i;
                EXPECT_EQ(model.Problem(i).contains("a transfer already stored: it becomes this line of the split"),
                          model.Row(i).toAccountId == savings)
                    << i;
            }
            previewed = true;
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_TRUE(form.Execute(mainFile, main));
    EXPECT_TRUE(previewed);
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].GetId(), before[0].GetId());
    EXPECT_NE(stored[0].splitId, 0u);
    EXPECT_EQ(stored[1].splitId, stored[0].splitId);
    EXPECT_EQ(stored[1].description, u"Snacks");
    EXPECT_TRUE(LastBox().contains("Transactions imported: 2")) << LastBox().toStdString();
}

// Our own export of a card account names its payments' account: "L[Main]". Imported into Main itself,
// such a payment is kept as Main's income, named and marked, so that Main moves by the file's total.
TEST_F(FileImports, AQifTransferToTheAccountItIsImportedIntoIsKeptAndMarked)
{
    const QString path = WriteFile("card.qif", "!Type:CCard\r\nD01/02/24\r\nT-40.00\r\nPShop\r\n^\r\n"
                                               "D05/02/24\r\nT40.00\r\nL[Main]\r\nMPayment\r\n^\r\n");
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            const ui::TImportPreviewModel& rows = p->Model();
            ASSERT_EQ(rows.RowCount(), 2u);
            EXPECT_EQ(rows.TickedCount(), 2u);
            EXPECT_EQ(rows.Row(1).toAccountId, main);
            EXPECT_EQ(rows.Row(1).fromAccountId, 0u);
            EXPECT_EQ(rows.Problem(1),
                      "Line 6: a transfer to the account the file is imported into: kept as expense or income");
            EXPECT_EQ(rows.Mark(1), ui::TImportPreviewModel::TMark::warning);
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_EQ(form.Execute(path, main), 1);
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].toAccountId, main);
    EXPECT_EQ(stored[1].fromAccountId, 0u);
    EXPECT_DOUBLE_EQ(stored[1].amountIn, 40);
    EXPECT_EQ(stored[1].comment, u"Transfer, other account: Main");
    // Told as what it is: Main is in the database.
    EXPECT_TRUE(LastBox().endsWith("Transfers between the file's account and the account imported into, kept as "
                                   "expense or income of the account imported into: 1"))
        << LastBox().toStdString();
    EXPECT_FALSE(LastBox().contains("not in this database")) << LastBox().toStdString();
}

// An amount written in another currency than the account's comes unticked, naming both currencies.
TEST_F(FileImports, AQifAmountInAnotherCurrencyIsMarkedWithBothCodes)
{
    const auto* currency =
        dynamic_cast<const vemar::TCurrency*>(db->FindEntry(db->GetAccountCurrency(main), vemar::tblObjects));
    ASSERT_NE(currency, nullptr);
    const QString home = QString::fromStdU16String(currency->GetCode());
    const QString other = home == "EUR" ? QStringLiteral("GBP") : QStringLiteral("EUR");
    const QString path = WriteFile("cafe.qif", ("!Type:Bank\r\nD01/02/24\r\nT" + other + " -7.25\r\nPCafe\r\n^\r\n"
                                                "D02/02/24\r\nT" + home + " -3.00\r\nPBakery\r\n^\r\n")
                                                   .toUtf8());
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            const ui::TImportPreviewModel& rows = p->Model();
            ASSERT_EQ(rows.RowCount(), 2u);
            EXPECT_FALSE(rows.Ticked(0));
            EXPECT_TRUE(rows.Ticked(1));
            EXPECT_EQ(rows.Problem(0), "Line 2: an amount in " + other + " for an account in " + home);
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_EQ(form.Execute(path, main), 1);
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].amountOut, 3);
    EXPECT_TRUE(LastBox().contains("Rows with a problem, left unticked: 1")) << LastBox().toStdString();
}

// A euro sign names the euro as its code does; a dollar sign names no currency.
TEST_F(FileImports, AQifAmountWithTheEuroSignIsMarkedAsInEuros)
{
    const QString path = WriteFile("euro.qif", "!Type:Bank\r\nD01/02/24\r\nT-\xE2\x82\xAC" "3.40\r\nPCafe\r\n^\r\n"
                                               "D02/02/24\r\nT-$3.00\r\nPBakery\r\n^\r\n");
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            const ui::TImportPreviewModel& rows = p->Model();
            ASSERT_EQ(rows.RowCount(), 2u);
            EXPECT_FALSE(rows.Ticked(0));
            EXPECT_EQ(rows.Mark(0), ui::TImportPreviewModel::TMark::warning);
            EXPECT_EQ(rows.Problem(0), "Line 2: an amount in EUR for an account in USD");
            EXPECT_TRUE(rows.Ticked(1));
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_EQ(form.Execute(path, main), 1);
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].amountOut, 3);
    EXPECT_TRUE(LastBox().contains("Rows with a problem, left unticked: 1")) << LastBox().toStdString();
}

// A split with a line in another currency comes unticked whole, each line saying why; a tick of one
// line is a tick of the split. Left unticked, nothing of it is stored and the message counts both
// lines; only the transaction that stands whole goes in.
TEST_F(FileImports, AQifSplitWithALineInAnotherCurrencyIsHeldBackWhole)
{
    const QString path = WriteFile("split.qif", "!Type:Bank\r\nD01/02/24\r\nT-10.00\r\nPMarket\r\n"
                                                "SHome\r\n$-4.00\r\nSFood\r\n$-\xC2\xA3" "6.00\r\n^\r\n"
                                                "D02/02/24\r\nT-2.00\r\nPBakery\r\n^\r\n");
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            const ui::TImportPreviewModel& rows = p->Model();
            ASSERT_EQ(rows.RowCount(), 3u);
            EXPECT_FALSE(rows.Ticked(0));
            EXPECT_FALSE(rows.Ticked(1));
            EXPECT_TRUE(rows.Ticked(2));
            EXPECT_EQ(rows.Problem(0), "Line 2: another line of this split is not taken as it stands: the split goes "
                                       "in whole or not at all");
            EXPECT_EQ(rows.Problem(1), "Line 2: an amount in GBP for an account in USD");
            EXPECT_EQ(rows.Mark(0), ui::TImportPreviewModel::TMark::warning);
            // One click ticks the split, another unticks it, both lines at once.
            QTableView* grid = p->PreviewGrid;
            const QPoint tick = grid->visualRect(grid->model()->index(0, ui::pcTick)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tick);
            EXPECT_TRUE(rows.Ticked(0));
            EXPECT_TRUE(rows.Ticked(1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tick);
            EXPECT_FALSE(rows.Ticked(0));
            EXPECT_FALSE(rows.Ticked(1));
            QTest::mouseClick(p->BtSelectAll, Qt::LeftButton);
            EXPECT_FALSE(rows.Ticked(0));
            EXPECT_FALSE(rows.Ticked(1));
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_EQ(form.Execute(path, main), 1);
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].amountOut, 2);
    EXPECT_EQ(stored[0].splitId, 0u);
    EXPECT_TRUE(LastBox().contains("Transactions imported: 1")) << LastBox().toStdString();
    EXPECT_TRUE(LastBox().contains("Rows with a problem, left unticked: 2")) << LastBox().toStdString();
}

// The shares of a split are amounts the import works out: one past what a file may write marks its
// line as an amount that cannot be read, and nothing of 9.4e19 is stored.
TEST_F(FileImports, AQifShareLargerThanAnyAmountIsMarkedUnreadable)
{
    const QString path = WriteFile("shares.qif", "!Type:Bank\r\nD01/02/24\r\nT104857600\r\nPBroker\r\n"
                                                 "SFood\r\n%90000000000000\r\nSHome\r\n%-89999999999900\r\n^\r\n"
                                                 "D02/02/24\r\nT-10\r\nSFood\r\n%40\r\nSHome\r\n%60\r\n^\r\n");
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            const ui::TImportPreviewModel& rows = p->Model();
            ASSERT_EQ(rows.RowCount(), 4u);
            for (size_t i : {0u, 1u}) {
                EXPECT_FALSE(rows.Ticked(i)) << i;
                EXPECT_EQ(rows.Problem(i), "Line 2: a number that cannot be read, or of more than 15 digits") << i;
                EXPECT_EQ(rows.Row(i).amountIn + rows.Row(i).amountOut, 0) << i;
            }
            EXPECT_TRUE(rows.Ticked(2));
            EXPECT_TRUE(rows.Ticked(3));
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_EQ(form.Execute(path, main), 1);
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_DOUBLE_EQ(stored[0].amountOut + stored[1].amountOut, 10);
    EXPECT_TRUE(LastBox().contains("Rows with a problem, left unticked: 2")) << LastBox().toStdString();
}

// Half of a UTF-16 surrogate pair is refused where it stands, as bytes that are not UTF-8 are.
TEST_F(FileImports, AQifWithALoneSurrogateFailsNamingTheLine)
{
    QByteArray wide("\xFF\xFE", 2);
    for (const char16_t c : std::u16string(u"!Type:Bank\r\nD05/03/24\r\nPCaf\xD800\r\nT-4.50\r\n^\r\n"))
        wide.append(static_cast<char>(c & 0xFF)).append(static_cast<char>(c >> 8));
    const QString path = WriteFile("lone.qif", wide);
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        boxes.clear();
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Error);
        EXPECT_EQ(boxes[0].text, "Import failed\n\nLine 3: the text is not valid UTF-16 here.");
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_EQ(form.Execute(path, main), 0);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(db->GetUndoKind(), vemar::ukNone);
}

TEST_F(FileImports, AnEmptyQifSaysItHoldsNoTransactions)
{
    const QString path = WriteFile("empty.qif", "");
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().kind, ui::TMessageKind::Error);
        EXPECT_EQ(boxes.back().text, "Import failed\n\nThe file holds no transactions.");
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_EQ(form.Execute(path, 0), 0);
    EXPECT_TRUE(Stored().empty());
}

// --- OFX ----------------------------------------------------------------------------------------------

// An SGML statement file of a bank account and a credit card.
const char kTwoStatementsOfx[] =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nENCODING:USASCII\r\nCHARSET:1252\r\n\r\n"
    "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD"
    "<BANKACCTFROM><BANKID>1<ACCTID>Main<ACCTTYPE>CHECKING</BANKACCTFROM>"
    "<BANKTRANLIST><DTSTART>20240101<DTEND>20240131"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-12.50<FITID>A1<CHECKNUM>77<NAME>AT&amp;T</STMTTRN>"
    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240106<TRNAMT>1500<FITID>A2<NAME>Salary<MEMO>January</STMTTRN>"
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>"
    "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CURDEF>USD<CCACCTFROM><ACCTID>4111</CCACCTFROM>"
    "<BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240107<TRNAMT>-3,20<FITID>C1<NAME>Coffee</STMTTRN>"
    "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\r\n";

TEST_F(FileImports, AnOfxFileOfTwoStatementsImportsTheChosenOneWithItsTextsWhereTheUserPutThem)
{
    const QString path = WriteFile("bank.ofx", kTwoStatementsOfx);
    const uint64_t earlier = AddTransaction(vemar::ADate::Encode(2023, 11, 1), main, 0, 1, u"Earlier");
    ASSERT_NE(earlier, 0u);
    uitest::WhenModalOf<TFormImportFromOFX>([&](TFormImportFromOFX* d) {
        EXPECT_EQ(d->windowTitle(), "Import from OFX");
        EXPECT_FALSE(d->CBDecimalSeparator->isVisible()); // an OFX amount has its own mark
        EXPECT_EQ(d->CBTransactionID->currentIndex(), 1);
        EXPECT_EQ(d->CBCheckNum->currentIndex(), 2);
        ASSERT_TRUE(d->CBStatement->isVisible());
        EXPECT_EQ(d->CBStatement->currentIndex(), 0); // its ACCTID is the account's name
        d->CBTransactionID->setCurrentIndex(ExportUtils::ttNotes);
        // A cancelled preview takes back nothing of the earlier step.
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            QTest::mouseClick(p->BtCancel, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
        EXPECT_EQ(Stored().size(), 1u);
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            EXPECT_EQ(p->Model().RowCount(), 2u);
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromOFX form(nullptr, db.get());
    EXPECT_TRUE(form.Execute(path, 0));

    std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1].description, u"AT&T");
    EXPECT_EQ(stored[1].comment, u"A1"); // the transaction id replaced the memo
    EXPECT_EQ(stored[1].custom3, u"77");
    EXPECT_EQ(stored[1].fromAccountId, main);
    EXPECT_DOUBLE_EQ(stored[1].amountOut, 12.5);
    EXPECT_EQ(stored[2].toAccountId, main);
    EXPECT_DOUBLE_EQ(stored[2].amountIn, 1500);
    EXPECT_TRUE(LastBox().startsWith("Import complete\n\nTransactions: 2\nTransactions imported: 2"));
    EXPECT_TRUE(LastBox().contains("4111"));
    EXPECT_EQ(Settings::GetSettings().ReadInteger("OFXImport", "TransactionID", -1), ExportUtils::ttNotes);
    db->Undo();
    stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].GetId(), earlier);
}

// A version 2 statement whose texts are CDATA sections, and a transaction that never ends.
const char kCdataOfx[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"220\"?>\n<OFX>\n"
    "<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD</CURDEF><BANKACCTFROM><ACCTID>Main</ACCTID></BANKACCTFROM>\n"
    "<BANKTRANLIST>\n"
    "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240115</DTPOSTED><TRNAMT>-42.10</TRNAMT>\n"
    "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240116</DTPOSTED><TRNAMT>-8.00</TRNAMT><FITID>B2</FITID>\n"
    "<NAME><![CDATA[BOULANGERIE & CIE]]></NAME><MEMO><![CDATA[Carte <sans contact>]]></MEMO></STMTTRN>\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";

TEST_F(FileImports, AnOfxWithCdataKeepsItsTextsAndTellsWhatWasLeftOut)
{
    const QString path = WriteFile("cdata.ofx", kCdataOfx);
    EXPECT_TRUE(ImportThroughPreview<TFormImportFromOFX>(path, 0, 1));
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].description, u"BOULANGERIE & CIE");
    EXPECT_EQ(stored[0].comment, u"Carte <sans contact>");
    EXPECT_TRUE(LastBox().endsWith("Left out, transactions without an end, at lines: 6")) << LastBox().toStdString();
}

// A transaction that never ends is named in the preview, before anything is stored.
TEST_F(FileImports, AnOfxTransactionWithoutAnEndIsNamedInThePreview)
{
    const QString path = WriteFile("cdata.ofx", kCdataOfx);
    bool previewed = false;
    uitest::WhenModalOf<TFormImportFromOFX>([&](TFormImportFromOFX* d) {
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            EXPECT_EQ(p->Model().RowCount(), 1u);
            EXPECT_TRUE(p->LbLeftOut->isVisible());
            EXPECT_EQ(p->LbLeftOut->text(), "Left out, transactions without an end, at lines: 6");
            previewed = true;
            QTest::mouseClick(p->BtCancel, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
        // A file without such a transaction says nothing of it.
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    TFormImportFromOFX form(nullptr, db.get());
    EXPECT_FALSE(form.Execute(path, 0));
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(Stored().empty());

    const QString whole = WriteFile("bank.ofx", kTwoStatementsOfx);
    previewed = false;
    uitest::WhenModalOf<TFormImportFromOFX>([&](TFormImportFromOFX* d) {
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            EXPECT_FALSE(p->LbLeftOut->isVisible());
            previewed = true;
            QTest::mouseClick(p->BtCancel, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    TFormImportFromOFX again(nullptr, db.get());
    EXPECT_FALSE(again.Execute(whole, 0));
    EXPECT_TRUE(previewed);
}

// Transactions outside a statement's list of transactions are left out and named by their lines in
// the preview, and again in the message after the import.
TEST_F(FileImports, AnOfxTransactionOutsideAStatementsListIsNamedInThePreviewAndAfterTheImport)
{
    const QString path = WriteFile("stray.ofx",
                                   "<OFX>\n<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD<BANKACCTFROM><ACCTID>Main"
                                   "</BANKACCTFROM>\n"
                                   "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240114<TRNAMT>-1.00</STMTTRN>\n"
                                   "<BANKTRANLIST>\n"
                                   "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240115<TRNAMT>-42.10<NAME>Bakery</STMTTRN>\n"
                                   "</BANKTRANLIST>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n"
                                   "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240116<TRNAMT>-3.00</STMTTRN>\n</OFX>\n");
    const QString named = "Left out, transactions outside a statement's list of transactions, at lines: 3, 8";
    bool previewed = false;
    uitest::WhenModalOf<TFormImportFromOFX>([&](TFormImportFromOFX* d) {
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            EXPECT_EQ(p->Model().RowCount(), 1u);
            EXPECT_TRUE(p->LbLeftOut->isVisible());
            EXPECT_EQ(p->LbLeftOut->text(), named);
            previewed = true;
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromOFX form(nullptr, db.get());
    EXPECT_TRUE(form.Execute(path, 0));
    EXPECT_TRUE(previewed);
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].description, u"Bakery");
    EXPECT_TRUE(LastBox().endsWith(named)) << LastBox().toStdString();
}

// A statement in another currency than the account: every row comes unticked naming both codes, and
// nothing is stored as dollars unless the user ticks it. A transaction's own currency decides for
// its row.
TEST_F(FileImports, AStatementInAnotherCurrencyIsMarkedRowByRowAndStoredOnlyWhereTicked)
{
    const auto statement = [](const char* curdef, const char* own) {
        return QByteArray("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n"
                          "<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CURDEF>") +
               curdef +
               "<CCACCTFROM><ACCTID>4111</CCACCTFROM><BANKTRANLIST>\r\n"
               "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240305<TRNAMT>-6.60<FITID>C1<NAME>Coffee</STMTTRN>\r\n"
               "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240306<TRNAMT>-12.00<FITID>C2<NAME>Books" +
               own +
               "</STMTTRN>\r\n"
               "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240307<TRNAMT>30.00<FITID>C3<NAME>Refund</STMTTRN>\r\n"
               "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\r\n";
    };
    const QString cad = WriteFile("card.ofx", statement("CAD", ""));
    uitest::WhenModalOf<TFormImportFromOFX>([&](TFormImportFromOFX* d) {
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            const ui::TImportPreviewModel& rows = p->Model();
            ASSERT_EQ(rows.RowCount(), 3u);
            EXPECT_EQ(rows.TickedCount(), 0u);
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(rows.Mark(i), ui::TImportPreviewModel::TMark::warning) << i;
                EXPECT_EQ(rows.Problem(i), "Line " + QString::number(6 + i) + ": an amount in CAD for an account in USD");
            }
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromOFX first(nullptr, db.get());
    EXPECT_TRUE(first.Execute(cad, main));
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(LastBox().startsWith("Import complete\n\nTransactions: 3\nTransactions imported: 0\n"
                                     "Rows with a problem, left unticked: 3"))
        << LastBox().toStdString();

    // An AUD card statement whose second transaction the bank gives in dollars: that row is ticked;
    // the user ticks the refund with the space bar, knowing what it is.
    const QString aud = WriteFile("card.qfx", statement("AUD", "<CURRENCY><CURRATE>1.52<CURSYM>USD</CURRENCY>"));
    EXPECT_EQ(ui::ChooseImport(5, aud).kind, ui::TImportKind::Ofx);
    uitest::WhenModalOf<TFormImportFromOFX>([&](TFormImportFromOFX* d) {
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            const ui::TImportPreviewModel& rows = p->Model();
            ASSERT_EQ(rows.RowCount(), 3u);
            EXPECT_FALSE(rows.Ticked(0));
            EXPECT_EQ(rows.Problem(0), "Line 6: an amount in AUD for an account in USD");
            EXPECT_TRUE(rows.Ticked(1));
            EXPECT_EQ(rows.Problem(1), "");
            EXPECT_FALSE(rows.Ticked(2));
            p->PreviewGrid->setCurrentIndex(p->PreviewGrid->model()->index(2, ui::pcDescription));
            QTest::keyClick(p->PreviewGrid, Qt::Key_Space);
            EXPECT_TRUE(rows.Ticked(2));
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromOFX second(nullptr, db.get());
    EXPECT_TRUE(second.Execute(aud, main));
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].description, u"Books");
    EXPECT_DOUBLE_EQ(stored[0].amountOut, 12);
    EXPECT_EQ(stored[1].description, u"Refund");
    EXPECT_TRUE(LastBox().startsWith("Import complete\n\nTransactions: 3\nTransactions imported: 2\n"
                                     "Rows with a problem, left unticked: 1"))
        << LastBox().toStdString();
}

TEST_F(FileImports, OfxOptionsOutOfRangeAreClampedAndCancelStoresNothing)
{
    const QString path = WriteFile("bank.ofx", kTwoStatementsOfx);
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    settings.WriteInteger("OFXImport", "TransactionID", 9);
    settings.WriteInteger("OFXImport", "CheckNumType", -3);
    settings.WriteInteger("OFXImport", "Encoding", 9);
    uitest::WhenModalOf<TFormImportFromOFX>([&](TFormImportFromOFX* d) {
        EXPECT_EQ(d->CBTransactionID->currentIndex(), 4);
        EXPECT_EQ(d->CBCheckNum->currentIndex(), 0);
        EXPECT_EQ(d->CBEncoding->currentIndex(), 4);
        EXPECT_TRUE(d->CBDuplicates->isChecked());
        // The credit card is picked with the keyboard.
        d->CBStatement->setFocus();
        QTest::keyClick(d->CBStatement, Qt::Key_Down);
        EXPECT_EQ(d->CBStatement->currentIndex(), 1);
        d->CBTransactionID->setCurrentIndex(0);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TFormImportFromOFX form(nullptr, db.get());
    EXPECT_FALSE(form.Execute(path, 0));
    EXPECT_EQ(settings.ReadInteger("OFXImport", "TransactionID", 0), 9);
    EXPECT_TRUE(Stored().empty());
}

} // namespace
