// The plain classes behind the import and export dialogs: profiles and column types of the CSV
// import, the stored options of the other dialogs, and the preview's rows, ticks and column widths.
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/SettingsStorage.h"
#include "interchange/CsvFormat.h"
#include "interchange/ListPaths.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/CurrencyTable.h"
#include "model/Transaction.h"
#include "store/DataBase.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/interchange/Choices.h"
#include "ui/interchange/ColumnTypes.h"
#include "ui/interchange/CsvImportModel.h"
#include "ui/interchange/DialogOptions.h"
#include "ui/interchange/FileKinds.h"
#include "ui/interchange/ImportPreviewModel.h"
#include "ui/interchange/TextWidths.h"

namespace {

using ui::TCsvImportModel;
using ui::TCsvReadOptions;

class InterchangeModels : public uitest::NewDatabaseFixture {
protected:
    Settings::CSettingsStorage& S() { return Settings::GetSettings(); }
};

// --- the CSV import's profiles ---------------------------------------------------------------------

TEST_F(InterchangeModels, WithoutStoredNamesOnlyDefaultIsListedAndStored)
{
    TCsvImportModel model(S());
    model.LoadProfileNames();
    ASSERT_EQ(model.ProfileNames().size(), 1u);
    EXPECT_TRUE(model.HasProfile(QStringLiteral("Default")));
    model.StoreProfileNames();
    EXPECT_EQ(S().ReadString("CSVImport", "ProfileName_0", QString()), QStringLiteral("Default"));
    EXPECT_EQ(S().ReadString("CSVImport", "ProfileName_1", QString()), QString());
}

TEST_F(InterchangeModels, ProfileNamesAreOrderedByCodeUnitsAndReadUpToTheFirstEmptyOne)
{
    S().WriteString("CSVImport", "ProfileName_0", "bank");
    S().WriteString("CSVImport", "ProfileName_1", "Zeta");
    S().WriteString("CSVImport", "ProfileName_2", "Card");
    S().WriteString("CSVImport", "ProfileName_4", "never read");
    TCsvImportModel model(S());
    model.LoadProfileNames();
    const std::vector<QString> names(model.ProfileNames().begin(), model.ProfileNames().end());
    EXPECT_EQ(names, (std::vector<QString>{"Card", "Default", "Zeta", "bank"}));
}

TEST_F(InterchangeModels, AProfileKeepsOptionsAndColumnTypesAndAMissingKeyKeepsTheValueBefore)
{
    TCsvImportModel model(S());
    model.LoadProfileNames();
    TCsvReadOptions saved;
    saved.delimiter = ",";
    saved.encoding = 4;
    saved.dateFormat = "MM/dd/yy";
    saved.decimalSeparator = ",";
    saved.firstRow = 3;
    model.FitColumnTypes(3);
    model.SetColumnType(0, 2);
    model.SetColumnType(2, 3);
    EXPECT_TRUE(model.SaveProfile("Bank", saved));
    EXPECT_FALSE(model.SaveProfile("Bank", saved)); // known by now
    EXPECT_FALSE(model.SaveProfile("", saved));

    TCsvReadOptions options;
    ASSERT_TRUE(model.ApplyProfile("Bank", options));
    EXPECT_EQ(options.delimiter, ",");
    EXPECT_EQ(options.encoding, 4);
    EXPECT_EQ(options.dateFormat, "MM/dd/yy");
    EXPECT_EQ(options.decimalSeparator, ",");
    EXPECT_EQ(options.firstRow, 3);
    EXPECT_TRUE(model.ColumnTypes().empty()); // until the file's columns are known
    model.FitColumnTypes(4);
    EXPECT_EQ(model.ColumnTypes(), (std::vector<int>{2, -1, 3, -1}));

    // "Default" was never saved: its delimiter is ";", everything else stays as the profile before.
    ASSERT_TRUE(model.ApplyProfile("Default", options));
    EXPECT_EQ(options.delimiter, ";");
    EXPECT_EQ(options.dateFormat, "MM/dd/yy");
    EXPECT_EQ(options.encoding, 4);
    EXPECT_EQ(options.firstRow, 1);
    EXPECT_FALSE(model.ApplyProfile("Nobody", options));
    EXPECT_EQ(model.ProfileSection(), "CSVImportProfile_Default");
}

TEST_F(InterchangeModels, StoredProfileValuesOutOfRangeAreHeldToTheirRanges)
{
    S().WriteInteger("CSVImportProfile_Default", "FirstRow", 0);
    S().WriteInteger("CSVImportProfile_Default", "Encoding", 9);
    TCsvImportModel model(S());
    TCsvReadOptions options;
    ASSERT_TRUE(model.ApplyProfile("Default", options));
    EXPECT_EQ(options.firstRow, 1);
    EXPECT_EQ(options.encoding, 4);
    S().WriteInteger("CSVImportProfile_Default", "FirstRow", 99999);
    S().WriteInteger("CSVImportProfile_Default", "Encoding", -2);
    ASSERT_TRUE(model.ApplyProfile("Default", options));
    EXPECT_EQ(options.firstRow, 10000);
    EXPECT_EQ(options.encoding, 0);
}

TEST_F(InterchangeModels, ChosenColumnTypesStayThroughANewReadingAndOnlyUnsetOnesComeFromTheProfile)
{
    S().WriteInteger("CSVImportProfile_Default", "ColType_0", 0);
    S().WriteInteger("CSVImportProfile_Default", "ColType_1", 2);
    S().WriteInteger("CSVImportProfile_Default", "ColType_3", 3);
    TCsvImportModel model(S());
    TCsvReadOptions options;
    model.ApplyProfile("Default", options);
    model.FitColumnTypes(2);
    EXPECT_EQ(model.ColumnTypes(), (std::vector<int>{0, 2}));
    model.SetColumnType(0, 1);
    model.SetColumnType(1, -1);
    EXPECT_FALSE(model.SetColumnType(7, 4));
    model.FitColumnTypes(4); // another delimiter: more columns
    EXPECT_EQ(model.ColumnTypes(), (std::vector<int>{1, 2, -1, 3}));
    model.FitColumnTypes(1); // fewer: the list keeps its length
    EXPECT_EQ(model.ColumnTypes().size(), 4u);
}

TEST_F(InterchangeModels, DelimiterAndDecimalBoxesAreReadAsTheDialogsSay)
{
    EXPECT_EQ(ui::DelimiterOfText("TAB"), u'\t');
    EXPECT_EQ(ui::DelimiterOfText("tab"), u't');
    EXPECT_EQ(ui::DelimiterOfText(""), u';');
    EXPECT_EQ(ui::DelimiterOfText("|"), u'|');
    EXPECT_EQ(ui::DecimalOfText(""), u'.');
    EXPECT_EQ(ui::DecimalOfText(","), u',');
}

TEST_F(InterchangeModels, ColumnTypeCaptionsNameUnnamedCustomFields)
{
    EXPECT_EQ(ui::ColumnTypeCaption(-1, false, *db), "<none>");
    EXPECT_EQ(ui::ColumnTypeCaption(16, true, *db), "Balance");
    EXPECT_EQ(ui::ColumnTypeCaption(21, false, *db), "Custom field #3");
    db->SetFixedString(2, u"Receipt");
    EXPECT_EQ(ui::ColumnTypeCaption(21, false, *db), "Receipt");
    EXPECT_EQ(ui::CsvImportMenuOrder().size(), 23u);
    EXPECT_EQ(std::count(ui::CsvImportMenuOrder().begin(), ui::CsvImportMenuOrder().end(), 16), 0);
}

// --- the stored options of the other dialogs ---------------------------------------------------------

TEST_F(InterchangeModels, StoredOptionsAreHeldToTheirListsAndOnlyAOneChecksABox)
{
    S().WriteInteger("QIFImport", "PayeeType", 9);
    S().WriteInteger("QIFImport", "CheckNumType", -1);
    S().WriteInteger("QIFImport", "Encoding", 7);
    S().WriteInteger("QIFImport", "DetectDuplicates", 2);
    S().WriteInteger("QIFImport", "SkipOpeningBalance", 0);
    ui::TQifImportOptions qif;
    qif.Read(S());
    EXPECT_EQ(qif.payeeTarget, 5);
    EXPECT_EQ(qif.checkNumTarget, 0);
    EXPECT_EQ(qif.encoding, 4);
    EXPECT_FALSE(qif.detectDuplicates);
    EXPECT_FALSE(qif.skipOpeningBalance);
    EXPECT_EQ(qif.dateFormat, "dd/MM/yy");

    S().WriteInteger("OFXImport", "TransactionID", 9);
    S().WriteInteger("OFXImport", "CheckNumType", -3);
    ui::TOfxImportOptions ofx;
    ofx.Read(S());
    EXPECT_EQ(ofx.transactionIdTarget, 4);
    EXPECT_EQ(ofx.checkNumTarget, 0);
    EXPECT_TRUE(ofx.detectDuplicates);

    ui::TQifExportOptions qifExport;
    qifExport.Read(S());
    EXPECT_TRUE(qifExport.exportTransactions);
    EXPECT_FALSE(qifExport.exportCategories);
    S().WriteInteger("QIFExport", "CheckNumType", 5);
    qifExport.Read(S());
    EXPECT_EQ(qifExport.checkNumSource, 2);
    qifExport.exportTransactions = false;
    EXPECT_FALSE(qifExport.CanExport());
    qifExport.exportCategories = true;
    EXPECT_TRUE(qifExport.CanExport());
}

TEST_F(InterchangeModels, WrittenOptionsReadBackAsTheyWere)
{
    ui::TQifImportOptions qif;
    qif.dateFormat = "yyyy-MM-dd";
    qif.checkNumTarget = 3;
    qif.payeeTarget = 5;
    qif.detectDuplicates = false;
    qif.decimalSeparator = ",";
    qif.encoding = 2;
    qif.Write(S());
    ui::TQifImportOptions back;
    back.Read(S());
    EXPECT_EQ(back.dateFormat, "yyyy-MM-dd");
    EXPECT_EQ(back.checkNumTarget, 3);
    EXPECT_EQ(back.payeeTarget, 5);
    EXPECT_FALSE(back.detectDuplicates);
    EXPECT_TRUE(back.skipOpeningBalance);
    EXPECT_EQ(back.decimalSeparator, ",");
    EXPECT_EQ(back.encoding, 2);
    EXPECT_EQ(S().ReadInteger("QIFImport", "DetectDuplicates", 7), 0);
}

// --- the preview's rows ----------------------------------------------------------------------------------

vemar::TTransaction Row(int32_t day, uint64_t from, double out, uint8_t mark = 1)
{
    vemar::TTransaction t;
    t.date = vemar::ADate(day);
    t.fromAccountId = from;
    t.amountOut = out;
    t.importMark = mark;
    return t;
}

ExportUtils::ImportRows Rows(std::vector<vemar::TTransaction> transactions, std::vector<uint32_t> problems = {})
{
    ExportUtils::ImportRows rows;
    rows.Transactions = std::move(transactions);
    rows.Problems = std::move(problems);
    rows.Lines.resize(rows.Transactions.size());
    for (size_t i = 0; i < rows.Lines.size(); ++i)
        rows.Lines[i] = static_cast<uint32_t>(i + 2);
    return rows;
}

TEST_F(InterchangeModels, TicksFollowClicksAndSelectAllPassesOverRowsTheFileDidNotGiveWhole)
{
    ExportUtils::ImportRows rows =
        Rows({Row(100, 1, 5), Row(90, 1, 6, 0), Row(120, 1, 7, 0)},
             {0, ExportUtils::ipNumber, ExportUtils::ipDuplicate});
    ui::TImportPreviewModel model;
    model.Attach(rows);
    EXPECT_EQ(model.TickedCount(), 1u);
    EXPECT_EQ(model.Problem(0), QString());
    EXPECT_EQ(model.Problem(1), "Line 3: a number that cannot be read, or of more than 15 digits");
    EXPECT_EQ(model.Problem(2), "Line 4: already stored: likely a duplicate");
    model.Toggle(0);
    model.Toggle(0);
    EXPECT_TRUE(model.Ticked(0));
    model.Toggle(7); // outside: nothing
    model.ClearAll();
    EXPECT_EQ(model.TickedCount(), 0u);
    model.SelectAll();
    EXPECT_TRUE(model.Ticked(0));
    EXPECT_FALSE(model.Ticked(1)); // unreadable: only the user's own tick
    EXPECT_TRUE(model.Ticked(2));  // a duplicate is ticked again
    model.Toggle(1);
    EXPECT_TRUE(model.Ticked(1));
    // Confirmed, a duplicate the user ticked again, and a marked row the user ticked, are no
    // longer counted as left unticked; cancelled, every tick and problem is as it came.
    model.Confirm();
    EXPECT_EQ(rows.DuplicateRows(), 0u);
    EXPECT_EQ(rows.ProblemRows(), 0u);
    model.Restore();
    EXPECT_EQ(rows.Problems, (std::vector<uint32_t>{0, ExportUtils::ipNumber, ExportUtils::ipDuplicate}));
    EXPECT_EQ(rows.Transactions[0].importMark, 1);
    EXPECT_EQ(rows.Transactions[1].importMark, 0);
    EXPECT_EQ(rows.Transactions[2].importMark, 0);
}

// A row without a date of its file shows none and takes no tick, not even the user's: it would be
// stored as today. Nor does a row that gives neither an amount nor a date; one whose date is carried
// from the row above shows that date.
TEST_F(InterchangeModels, ARowWithoutADateOfItsFileShowsNoneAndIsNeverTicked)
{
    ExportUtils::ImportRows rows =
        Rows({Row(100, 1, 5), Row(90, 1, 6, 0), Row(120, 1, 7, 0), Row(130, 1, 0, 0)},
             {0, ExportUtils::ipDate, ExportUtils::ipNoAmountOrDate,
              ExportUtils::ipNoAmountOrDate | ExportUtils::ipCarriedDate});
    ui::TImportPreviewModel model;
    model.Attach(rows);
    EXPECT_EQ(model.Problem(1),
              "Line 3: a date that cannot be read, or more than 100 years before today or 50 years after");
    EXPECT_EQ(model.Problem(2), "Line 4: neither an amount nor a date: nothing to import");
    ui::TPreviewCells cells(*db);
    EXPECT_EQ(cells.Text(model, 0, ui::pcDate), cells.Text(model.Row(0), ui::pcDate));
    EXPECT_EQ(cells.Text(model, 1, ui::pcDate), "(no date)");
    EXPECT_EQ(cells.Text(model, 2, ui::pcDate), "(no date)");
    EXPECT_EQ(cells.Text(model, 3, ui::pcDate), cells.Text(model.Row(3), ui::pcDate));
    for (size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(model.NeverTicked(i));
        model.Toggle(i);
        EXPECT_FALSE(model.Ticked(i));
    }
    model.SelectAll();
    EXPECT_EQ(model.TickedCount(), 1u);
    EXPECT_FALSE(model.NeverTicked(0));
}

// What a row was marked for besides its problems of the file: a transfer to the file's own account
// and a row put into the default account (both ticked), an amount in a currency other than its
// account's (unticked, with both codes), and one whose currency cannot be told (unticked, with what
// the file wrote).
TEST_F(InterchangeModels, MarksOfTheOwnAccountTheDefaultAccountAndAnotherCurrencyAreTold)
{
    ExportUtils::ImportRows rows =
        Rows({Row(100, 1, 5), Row(100, 1, 6, 0), Row(100, 1, 7), Row(100, 1, 8, 0)},
             {ExportUtils::ipUnknownAccount | ExportUtils::ipOwnAccount, ExportUtils::ipOtherCurrency,
              ExportUtils::ipDefaultAccount, ExportUtils::ipUnclearCurrency});
    rows.OtherCurrencies[1] = {u"EUR", u"USD", {}};
    rows.UnclearCurrencies[3] = u"\"10 USD\", \"100 EUR\"";
    ui::TImportPreviewModel model;
    model.Attach(rows);
    EXPECT_EQ(model.Problem(0),
              "Line 2: a transfer to the account the file is imported into: kept as expense or income");
    EXPECT_EQ(model.Problem(1), "Line 3: an amount in EUR for an account in USD");
    EXPECT_EQ(model.Mark(0), ui::TImportPreviewModel::TMark::warning);
    EXPECT_EQ(model.Mark(1), ui::TImportPreviewModel::TMark::warning);
    EXPECT_EQ(model.Problem(2), "Line 4: an account not in this database: put into the default account");
    EXPECT_EQ(model.Mark(2), ui::TImportPreviewModel::TMark::warning);
    EXPECT_TRUE(model.Ticked(2));
    EXPECT_EQ(model.Problem(3), "Line 5: a currency that cannot be told from what the file wrote: \"10 USD\", \"100 EUR\"");
    EXPECT_EQ(model.Mark(3), ui::TImportPreviewModel::TMark::warning);
    // The user may take the amount as it stands.
    model.Toggle(1);
    EXPECT_TRUE(model.Ticked(1));
}

// A split with a line that no tick takes in (no date of its file, an account the user may not
// change, nothing to import) takes no tick at all: a click on another of its lines ticks none, so
// that the split is never stored without that line.
TEST_F(InterchangeModels, ASplitWithALineNoTickTakesInIsNeverTicked)
{
    for (uint32_t never : {uint32_t{ExportUtils::ipDate}, uint32_t{ExportUtils::ipLockedAccount},
                           uint32_t{ExportUtils::ipNoAmountOrDate}}) {
        SCOPED_TRACE(never);
        ExportUtils::ImportRows rows = Rows({Row(100, 1, 5, 0), Row(100, 1, 6, 0), Row(100, 1, 7, 0)},
                                            {ExportUtils::ipSplitHeld, never, ExportUtils::ipSplitHeld});
        for (size_t i = 0; i < rows.Transactions.size(); ++i)
            rows.Transactions.Edit(i).splitId = 4;
        ui::TImportPreviewModel model;
        model.Attach(rows);
        for (size_t i = 0; i < 3; ++i) {
            model.Toggle(i);
            EXPECT_EQ(model.TickedCount(), 0u) << i;
        }
        model.SelectAll();
        EXPECT_EQ(model.TickedCount(), 0u);
    }
}

// Each amount cell shows the currency the file names for its own amount, not its account's, and the
// number alone where none can be told: a dollar debit from the euro account beside a euro credit into
// dollars, a pound debit converted into euros at the accounts' rate, yuan into yen, a number that
// cannot be read, a currency of no one code, a shared sign of other currencies.
TEST_F(InterchangeModels, EachAmountCellShowsTheCurrencyOfItsOwnAmount)
{
    std::vector<vemar::TAccount> accounts;
    db->GetAccounts(accounts, true);
    ASSERT_FALSE(accounts.empty());
    const vemar::TAccount dollars = accounts[0];
    const auto* currency = dynamic_cast<const vemar::TCurrency*>(db->FindEntry(dollars.currencyId, vemar::tblObjects));
    ASSERT_TRUE(currency != nullptr && currency->GetCode() == u"USD");
    db->BeginUndoStep(vemar::ukAdd);
    const auto add = [this](const char16_t* name, uint64_t currency) {
        auto a = std::make_unique<vemar::TAccount>();
        a->name = name;
        a->currencyId = currency;
        return db->AddEntry(std::move(a), 0, vemar::CurrentTimestamp());
    };
    const uint64_t eur = vemar::kFirstBuiltInCurrencyId + 1;
    add(u"Euro", eur);
    const auto yen = std::find_if(vemar::DefaultCurrencyTable.begin(), vemar::DefaultCurrencyTable.end(),
                                  [](const vemar::TCurrencyRow& c) { return c.code == std::u16string_view(u"JPY"); });
    add(u"Yen", vemar::kFirstBuiltInCurrencyId + static_cast<uint64_t>(yen - vemar::DefaultCurrencyTable.begin()));
    ASSERT_TRUE(db->SetExRate(dollars.currencyId, eur, 0.5));
    db->GetAccounts(accounts, true);

    const std::u16string own = dollars.name;
    const std::u16string text = u"01.03.2026;Euro;" + own + u";5.50 $;5.00 \u20ac\n"
                                u"01.03.2026;" + own + u";Euro;5.00 \u00a3;\n"
                                u"01.03.2026;;Yen;;CNY \u00a510\n"
                                u"01.03.2026;;Yen;;CNY \u00a51x0\n"
                                u"01.03.2026;" + own + u";;7 \u20ac$;\n"
                                u"01.03.2026;" + own + u";;\u00a55.33;\n"
                                u"01.03.2026;" + own + u";;8;\n";
    const ExportUtils::CsvReadResult read = ExportUtils::ParseCsvText(text, u';');
    ASSERT_TRUE(read.ok);
    const ExportUtils::ImportFile file =
        ExportUtils::CsvRowsToImportInfos(read.table,
                                          {ExportUtils::ctDate, ExportUtils::ctWithdrawAccount,
                                           ExportUtils::ctTargetAccount, ExportUtils::ctDebit, ExportUtils::ctCredit},
                                          1, u"dd.MM.yyyy", u'.');
    ExportUtils::TListResolver lists(*db);
    ExportUtils::ImportRows rows =
        ExportUtils::ConvertCsvRecords(*db, file, ExportUtils::TAccountNames(accounts), dollars.GetId(), lists);
    ASSERT_EQ(rows.Transactions.size(), 7u);
    ui::TImportPreviewModel model;
    model.Attach(rows);
    ui::TPreviewCells cells(*db);
    EXPECT_EQ(cells.Text(model, 0, ui::pcFromAmount), "$5.50");
    EXPECT_EQ(cells.Text(model, 0, ui::pcToAmount), "EUR5.00");
    EXPECT_EQ(cells.Text(model, 1, ui::pcFromAmount), "GBP5.00");
    EXPECT_EQ(cells.Text(model, 1, ui::pcToAmount), "2.50");
    EXPECT_EQ(cells.Text(model, 2, ui::pcToAmount), "CNY10.00");
    EXPECT_EQ(cells.Text(model, 3, ui::pcToAmount), "0.00");
    EXPECT_EQ(cells.Text(model, 4, ui::pcFromAmount), "7.00");
    EXPECT_EQ(cells.Text(model, 5, ui::pcFromAmount), QString::fromUtf16(u"\u00a55.33"));
    EXPECT_EQ(model.Problem(5), QString::fromUtf16(u"Line 6: an amount in \u00a5 for an account in USD (the file "
                                                   u"wrote \"\u00a55.33\")"));
    // An amount in its account's currency shows it as every amount of the account does.
    EXPECT_EQ(cells.Text(model, 6, ui::pcFromAmount), cells.Text(model.Row(6), ui::pcFromAmount));
    EXPECT_NE(cells.Text(model, 6, ui::pcFromAmount), "8.00");
    db->DiscardUndoStep();
}

TEST_F(InterchangeModels, EachProblemOfARowIsToldWithItsLine)
{
    ExportUtils::ImportRows rows =
        Rows({Row(100, 1, 5, 0), Row(100, 1, 6, 0), Row(100, 1, 7, 0), Row(100, 1, 8, 0), Row(100, 1, 9, 0)},
             {ExportUtils::ipCarriedDate, ExportUtils::ipDebitCredit, ExportUtils::ipSplitSum,
              ExportUtils::ipSplitSum | ExportUtils::ipNumber, ExportUtils::ipAmountsDiffer});
    rows.SplitDifferences = {0, 0, -40, 0.125, 0};
    ui::TImportPreviewModel model;
    model.Attach(rows);
    EXPECT_EQ(model.Problem(0), "Line 2: no date of its own: the date of the row above");
    EXPECT_EQ(model.Problem(1), "Line 3: amounts in both the debit and the credit column");
    EXPECT_EQ(model.Problem(2), "Line 4: the split's lines do not add up to its total; difference: -40.00");
    EXPECT_EQ(model.Problem(3), "Line 5: a number that cannot be read, or of more than 15 digits; "
                                "the split's lines do not add up to its total; difference: 0.125");
    EXPECT_EQ(model.Problem(4), "Line 6: two different amounts for one transaction: the first is shown");
    // Rows the file did not give whole come unticked, and Select all passes over them.
    model.SelectAll();
    EXPECT_EQ(model.TickedCount(), 0u);
    // Rows converted without differences (an older caller) read as none.
    ExportUtils::ImportRows plain = Rows({Row(100, 1, 5)}, {ExportUtils::ipSplitSum});
    model.Attach(plain);
    EXPECT_EQ(model.Problem(0), "Line 2: the split's lines do not add up to its total; difference: 0.00");
}

TEST_F(InterchangeModels, ColumnsNoRowFillsStayHiddenAndOthersFitTheirTexts)
{
    std::vector<vemar::TAccount> accounts;
    db->GetAccounts(accounts, true);
    ASSERT_FALSE(accounts.empty());
    vemar::TTransaction a = Row(vemar::ADate::Today(), accounts[0].GetId(), 5);
    a.description = u"Groceries";
    vemar::TTransaction b = a;
    b.description = std::u16string(200, u'W'); // wider than any column may be
    b.status = vemar::TTransactionRecord::kReconciled;
    ExportUtils::ImportRows rows = Rows({a, b});
    ui::TImportPreviewModel model;
    model.Attach(rows);
    ui::TPreviewCells cells(*db);
    ui::TTextWidths widths(QFont{});
    const auto width = ui::FitPreviewColumns(model, cells, widths);
    EXPECT_EQ(width[ui::pcTick], 30);
    EXPECT_EQ(width[ui::pcDescription], 330); // 300 at most, then its picture
    EXPECT_GT(width[ui::pcDate], 0);
    EXPECT_GT(width[ui::pcFromAccount], 0);
    EXPECT_GT(width[ui::pcFromAmount], 0);
    EXPECT_GT(width[ui::pcStatus], 0); // one row is not cleared
    // No row names a target account: neither it nor its amount shows.
    for (int hidden : {ui::pcToAccount, ui::pcToAmount, ui::pcNotes, ui::pcCategory, ui::pcFamily, ui::pcPayee,
                       ui::pcProject, ui::pcCustom1, ui::pcCustom2, ui::pcCustom3})
        EXPECT_EQ(width[hidden], 0) << hidden;

    // Without names the description column shows only for a row marked there: a lock, a warning.
    vemar::TTransaction nameless = a;
    nameless.description.clear();
    for (uint32_t problem : {0u, uint32_t{ExportUtils::ipLockedAccount}, uint32_t{ExportUtils::ipNumber}}) {
        SCOPED_TRACE(problem);
        ExportUtils::ImportRows plain = Rows({nameless, nameless}, {0, problem});
        model.Attach(plain);
        const auto fitted = ui::FitPreviewColumns(model, cells, widths);
        if (problem == 0)
            EXPECT_EQ(fitted[ui::pcDescription], 0);
        else
            EXPECT_GT(fitted[ui::pcDescription], 30); // the picture's, and its caption's
    }
}

} // namespace

namespace {

// --- which dialog a file goes to -------------------------------------------------------------------

TEST(FileKinds, UnderTextAndAllFilesTheContentChoosesTheImport)
{
    struct Case {
        QByteArray head;
        ui::TImportKind kind;
    } cases[] = {
        {"OFXHEADER:100\r\nDATA:OFXSGML\r\n", ui::TImportKind::Ofx},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\"?><OFX>", ui::TImportKind::Ofx},
        {QByteArray("\xFF\xFEO\0F\0X\0H\0E\0A\0D\0E\0R\0", 20), ui::TImportKind::Ofx},
        // A statement without a header: its tag in any case, with a blank before its end.
        {"<ofx><bankmsgsrsv1>", ui::TImportKind::Ofx},
        {"<OFX >\n<BANKMSGSRSV1>", ui::TImportKind::Ofx},
        {"<OFXDATA>", ui::TImportKind::TextFile},
        {"\r\n!Type:Bank\r\nD1/31'24\r\n", ui::TImportKind::Qif},
        {"!type:ccard\n", ui::TImportKind::Qif},
        {"!Account\nNChecking\n^\n", ui::TImportKind::Qif},
        {"!Option:AutoSwitch\n", ui::TImportKind::Qif},
        {"Date;Text;Amount\r\n01/02/24;!Type:Bank;1\r\n", ui::TImportKind::TextFile},
        {"", ui::TImportKind::TextFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::ImportKindOfContent(c.head), c.kind) << c.head.toStdString();
    // The first three filters decide by themselves.
    EXPECT_EQ(ui::ImportKindFor(1, "no such file"), ui::TImportKind::Qif);
    EXPECT_EQ(ui::ImportKindFor(2, "no such file"), ui::TImportKind::Ofx);
    EXPECT_EQ(ui::ImportKindFor(3, "no such file"), ui::TImportKind::CsvFile);
    EXPECT_EQ(ui::ImportKindFor(5, "no such file"), ui::TImportKind::TextFile);
    EXPECT_TRUE(ui::ImportFileFilters()[1].contains("*.qfx"));
}

// Whatever the filter, the content chooses the import, and a file not of the filter's kind is said so.
TEST(FileKinds, TheContentChoosesTheImportUnderEveryFilter)
{
    QTemporaryDir dir;
    const QByteArray ofx1 = "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX><BANKMSGSRSV1>";
    const QByteArray ofx2 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\"?>\n<OFX>";
    const QByteArray qif = "!Type:Bank\r\nD01/02/24\r\nT-1\r\n^\r\n";
    const QByteArray headless = "D01/02/24\r\nT-1\r\nPShop\r\n^\r\nD01/03/24\r\nT-2\r\n^\r\n";
    const QByteArray csv = "Date;Text;Amount\r\n01/02/24;Shop;-1\r\n";
    // A QIF some programs write: a few comment lines and a blank line before its header.
    const QByteArray commented = "### Exported 2024-02-01\r\n### Account: Main\r\n\r\n" + qif;
    const QByteArray commentedCsv = "# Statement of February\r\n" + csv;
    // UTF-16 without a byte-order mark, in both orders.
    QByteArray wideLittle, wideBig;
    for (const char c : qif) {
        wideLittle.append(c).append('\0');
        wideBig.append('\0').append(c);
    }
    using K = ui::TImportKind;
    struct Case {
        int filter; // 1 QIF, 2 OFX, 3 CSV, 4 text files, 5 all files
        const QByteArray* content;
        K kind;
        bool other;
    } cases[] = {
        {1, &ofx1, K::Ofx, true},       {1, &ofx2, K::Ofx, true},      {1, &qif, K::Qif, false},
        {1, &headless, K::Qif, false},  {1, &csv, K::TextFile, true},  {2, &qif, K::Qif, true},
        {2, &headless, K::Qif, true},   {2, &ofx2, K::Ofx, false},     {2, &csv, K::TextFile, true},
        {3, &ofx1, K::Ofx, true},       {3, &qif, K::Qif, true},       {3, &headless, K::CsvFile, false},
        {3, &csv, K::CsvFile, false},   {4, &headless, K::Qif, false}, {4, &ofx2, K::Ofx, false},
        {5, &csv, K::TextFile, false},
        {1, &commented, K::Qif, false}, {5, &commented, K::Qif, false}, {3, &commented, K::Qif, true},
        {1, &commentedCsv, K::TextFile, true}, {3, &commentedCsv, K::CsvFile, false},
        {5, &commentedCsv, K::TextFile, false}, {1, &wideLittle, K::Qif, false}, {1, &wideBig, K::Qif, false},
        {2, &wideLittle, K::Qif, true}, {5, &wideBig, K::Qif, false},
    };
    const QString path = dir.filePath("chosen");
    for (const Case& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(*c.content);
        file.close();
        const ui::TImportChoice choice = ui::ChooseImport(c.filter, path);
        EXPECT_EQ(choice.kind, c.kind) << c.filter << " " << c.content->left(12).toStdString();
        EXPECT_EQ(choice.otherKind, c.other) << c.filter << " " << c.content->left(12).toStdString();
    }
    // An empty file, or one of only blank and comment lines, goes where its filter says: that import
    // tells it holds nothing.
    for (const QByteArray& nothing : {QByteArray(), QByteArray("### Nothing this month\r\n\r\n")}) {
        for (const int filter : {1, 2, 3}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(nothing);
            file.close();
            EXPECT_EQ(ui::ChooseImport(filter, path).kind, ui::ImportKindFor(filter, "no such file")) << filter;
            EXPECT_FALSE(ui::ChooseImport(filter, path).otherKind) << filter;
        }
    }
    EXPECT_EQ(ui::OtherKindNote(1, K::Ofx), "The file was chosen as QIF, but it holds an OFX statement: it is "
                                            "imported as one.");
    EXPECT_EQ(ui::OtherKindNote(3, K::Qif), "The file was chosen as CSV, but it is a QIF file: it is imported as one.");
    EXPECT_EQ(ui::OtherKindNote(2, K::TextFile), "The file was chosen as OFX, but it is neither QIF nor OFX: it is "
                                                 "imported as a text file.");
}

TEST(FileKinds, AnExportGetsItsFiltersExtensionUnlessItHasItInAnyCase)
{
    struct Case {
        const char* name;
        ui::TExportKind kind;
        const char* written;
    } cases[] = {
        {"/d/money", ui::TExportKind::Qif, "/d/money.qif"},
        {"/d/money.QIF", ui::TExportKind::Qif, "/d/money.QIF"},
        {"/d/list.TXT", ui::TExportKind::Text, "/d/list.TXT"},
        {"/d/list.csv", ui::TExportKind::Text, "/d/list.csv.txt"},
        {"/d.x/list", ui::TExportKind::Csv, "/d.x/list.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::WithExportExtension(c.name, c.kind), c.written) << c.name;
    EXPECT_EQ(ui::ExportKindFor(1), ui::TExportKind::Qif);
    EXPECT_EQ(ui::ExportKindFor(2), ui::TExportKind::Csv);
    EXPECT_EQ(ui::ExportKindFor(3), ui::TExportKind::Text);
}

} // namespace
