// What an export writes, the readers read back the same.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/demo/DemoDatabase.h"
#include "foundation/core/NumberText.h"
#include "interchange/CsvExport.h"
#include "interchange/CsvFormat.h"
#include "interchange/DuplicateMarking.h"
#include "interchange/ImportConversion.h"
#include "interchange/ImportStep.h"
#include "interchange/InterchangeTexts.h"
#include "interchange/ListPaths.h"
#include "interchange/QifFormat.h"
#include "interchange/TextCodec.h"
#include "model/Currency.h"
#include "model/CurrencyTable.h"
#include "model/Split.h"
#include "store/queries/QueryTypes.h"
#include "tests/interchange/InterchangeFixture.h"

using namespace ExportUtils;
using namespace interchange_test;
using vemar::ADate;
using vemar::TTransaction;

namespace {

// Drives the CSV and QIF exports of a small database and checks what the readers and the import
// make of the text. Each test fills the fixture's `db`, mostly around the account `checking`,
// exports it, and then either inspects the parsed records or converts them and stores them in a
// second database. The two databases hand out ids of their own, so rows are matched by position in
// the query result and compared by amounts and names. The helpers keep this order: open the copy,
// begin an undo step on it, add its accounts, convert the file, commit.
class RoundTrip : public DatabaseTest {
protected:
    // Only builds the transaction, so the caller still has to store it. With the amount on the out
    // side and no receiving account it stands as a plain expense; the tests turn it into a
    // transfer by setting toAccountId and amountIn, or into an income by clearing fromAccountId as
    // well.
    TTransaction Expense(double amount, int day, const std::u16string& name)
    {
        TTransaction t;
        t.fromAccountId = checking;
        t.amountOut = amount;
        // Months count from 0 here and days from 1, so (2026, 0, 5) is 5 January 2026 and the
        // exports write it as 01/05/2026 or 05.01.2026.
        t.date = ADate::Encode(2026, 0, day);
        t.description = name;
        return t;
    }
    // Returns the account's rows from 1 December 2025 to 28 February 2026, amounts in the
    // account's own currency. The window is wider than the January exports, so a test that stores
    // something in December has to drop it before comparing.
    std::vector<TTransaction> Query(uint64_t account)
    {
        vemar::TTransactionQuery q;
        q.PeriodStart = ADate::Encode(2025, 11, 1);
        q.PeriodEnd = ADate::Encode(2026, 1, 28);
        q.AccountIds = {account};
        std::vector<TTransaction> out;
        db.QueryTransactions(out, db.GetAccountCurrency(account), q);
        return out;
    }

    // The QIF export of the account over January 2026, month first, with the category list.
    static QifExportRequest JanuaryQif(uint64_t account, int checkNumberSource)
    {
        QifExportRequest request;
        request.AccountId = account;
        request.First = ADate::Encode(2026, 0, 1);
        request.Last = ADate::Encode(2026, 0, 31);
        request.DateFormat = u"MM/dd/yyyy";
        // Puts the !Type:Cat section into the text, which tells whether a category is an expense
        // (E) or an income (I). A test that compares the whole text turns this off again.
        request.Categories = true;
        request.CheckNumberSource = checkNumberSource;
        return request;
    }

    // `copy` made and opened as a new database in the folder, to read an export back into.
    static void OpenCopy(vemar::TDataBase& copy, const TempDir& folder)
    {
        // An ASSERT leaves only this function, not the test that called it. Callers therefore wrap
        // the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a database that is not
        // open.
        ASSERT_EQ(copy.CreateDataBase(U(folder.File("copy.xqd"))), 0);
        ASSERT_EQ(copy.OpenDataBase(U(folder.File("copy.xqd"))), 0);
    }

    // Accounts of those names in the currency added to `copy`; all its accounts after.
    static std::vector<vemar::TAccount> AddAccounts(vemar::TDataBase& copy, std::initializer_list<const char16_t*> names,
                                                    uint64_t currency)
    {
        // The entries go straight into `copy`, so the callers begin an undo step on it first. The
        // unique_ptr is moved in, and the ids are read from the returned list afterwards.
        for (const char16_t* name : names) {
            auto a = std::make_unique<vemar::TAccount>();
            a->name = name;
            a->currencyId = currency;
            copy.AddEntry(std::move(a), 0, vemar::CurrentTimestamp());
        }
        std::vector<vemar::TAccount> accounts;
        copy.GetAccounts(accounts, true);
        return accounts;
    }

    // Gives the first account of that exact name, or 0 when there is none. A misspelt name thus
    // shows up later, as an import into account 0, unless the caller checks the id.
    static uint64_t IdOf(const std::vector<vemar::TAccount>& accounts, std::u16string_view name)
    {
        for (const vemar::TAccount& a : accounts)
            if (a.name == name) return a.GetId();
        return 0;
    }

    // The file's records converted and stored in `into` as the QIF import does (one import step over
    // the accounts offered); what the conversion gave, and what was stored in `counts`.
    static ImportRows ImportQif(vemar::TDataBase& into, const ImportFile& file, const std::vector<vemar::TAccount>& accounts,
                                const QifConversion& options, ImportCounts& counts)
    {
        // The step is opened on the target before the conversion and commits the converted rows at
        // the end. MarkDuplicates is not called in between, so a test that reads several
        // overlapping files has to spell the sequence out itself.
        TImportStep step(into);
        TListResolver lists(into);
        // Account names in the file, such as "L[Savings]", are matched against the accounts passed
        // in, so these must be listed after the target's accounts were added.
        ImportRows rows = ConvertQifRecords(into, file, TAccountNames(accounts), options, lists);
        counts = step.Commit(rows);
        return rows;
    }

    // b, read back into `copy`, stands as a, written from this database: its day, its amounts, its
    // accounts, category and payee by name, its status, and whether it is a split's line.
    void ExpectReadBack(vemar::TDataBase& copy, const TTransaction& b, const TTransaction& a)
    {
        EXPECT_EQ(b.date, a.date);
        // Compared exactly, not within a tolerance: the decimal text in the file has to parse back
        // to the very same double.
        EXPECT_EQ(b.amountOut, a.amountOut);
        EXPECT_EQ(b.amountIn, a.amountIn);
        EXPECT_EQ(copy.GetAccountName(b.fromAccountId), db.GetAccountName(a.fromAccountId));
        EXPECT_EQ(copy.GetAccountName(b.toAccountId), db.GetAccountName(a.toAccountId));
        EXPECT_EQ(copy.GetCategoryPath(b.tagged.categoryId, u":"), db.GetCategoryPath(a.tagged.categoryId, u":"));
        EXPECT_EQ(copy.GetCategoryPath(b.tagged.payeeId, u":"), db.GetCategoryPath(a.tagged.payeeId, u":"));
        EXPECT_EQ(b.status, a.status);
        // Split ids differ between the databases, so only being part of a split or not can be
        // compared.
        EXPECT_EQ(b.splitId != 0, a.splitId != 0);
    }
};

// Each text below goes through export, parse and conversion once per delimiter. The first check
// looks at the raw cells, the second at the typed import records.
TEST_F(RoundTrip, CsvTextsAndQuantities)
{
    const std::u16string texts[] = {
        u"Monitor 27\", black", u"a;b", u"semi;colon, and comma", u"two\r\nlines", u"lone\rCR",
        u"lone\nLF", u"\"leading quote", u"\"\"", u"\"", u"plain", u"trailing quote\"",
    };
    // The tests begin an undo step before they add entries to a database directly.
    db.BeginUndoStep(vemar::ukAdd);
    const uint64_t tag = AddCategory(u"Trip", vemar::rootTags);
    // The semicolon in the name forces quotes around the category cell when ';' is the delimiter,
    // while the same cell needs none for it under ',' or a tab.
    const uint64_t food = AddCategory(u"Food;Drink", vemar::rootExpense);
    int day = 1;
    for (const std::u16string& text : texts) {
        TTransaction t = Expense(day, day, text);
        t.comment = text + u" note";
        // Even days get a quantity with four decimals and odd days a very small one, so a writer
        // that rounds to cents or switches to an exponent fails.
        t.quantity = day % 2 == 0 ? 1234.5678 : 0.000123;
        t.tagged.categoryId = food;
        // The same tag is set twice on purpose: the record read back is expected to hold "Trip"
        // once.
        t.tags = {tag, tag};
        // Cycles through 0, 1 and 2, so day 3 gets 0, day 4 gets 1 and day 5 gets 2.
        t.status = static_cast<uint8_t>(day % 3);
        db.AddTransaction(t);
        ++day;
    }
    // The rows as the database gives them back are the reference for all comparisons below, not
    // the transactions built above. Index i is row i + 1 of the table, after the header.
    const std::vector<TTransaction> stored = Query(checking);
    ASSERT_EQ(stored.size(), std::size(texts));

    // The header "Note;s" holds a delimiter too, since the header row has to be quoted by the same
    // rule as the data.
    const std::vector<CsvColumn> columns = {{ctName, u"Name"},        {ctDate, u"Date"},   {ctAmount, u"Amount"},
                                            {ctQuantity, u"Quantity"}, {ctComment, u"Note;s"}, {ctCategory, u"Category"},
                                            {ctTags, u"Tags"},         {ctStatus, u"Status"}, {ctAccount, u"Account"}};
    // The comma is the hard case, because it is also the decimal separator: an amount such as
    // -3,00 stays one cell only if it is quoted.
    for (const char16_t delimiter : {u';', u',', u'\t'}) {
        SCOPED_TRACE(static_cast<int>(delimiter));
        const std::u16string text = CsvExportText(db, {checking}, db.GetAccountCurrency(checking), stored, columns,
                                                  u"dd.MM.yyyy", u',', delimiter);
        const CsvReadResult read = ParseCsvText(text, delimiter);
        ASSERT_TRUE(read.ok) << A(read.message);
        ASSERT_EQ(read.table.RowCount(), stored.size() + 1);
        EXPECT_EQ(read.table.Cell(0, 4), u"Note;s");
        for (size_t i = 0; i < stored.size(); ++i) {
            // Cells come back exactly, line breaks and quotes included.
            EXPECT_EQ(read.table.Cell(i + 1, 0), stored[i].description);
            EXPECT_EQ(read.table.Cell(i + 1, 4), stored[i].comment);
            EXPECT_EQ(read.table.Cell(i + 1, 5), u"Food;Drink");
        }
        // The reader is told the meaning of each column by position, so the types are taken in the
        // order in which the columns were exported.
        std::vector<int32_t> types;
        for (const CsvColumn& c : columns) types.push_back(c.Type);
        // The 2 makes the conversion begin below the header: the table has one row more than there
        // are stored transactions, while the records must match them in number.
        const ImportFile file = CsvRowsToImportInfos(read.table, types, 2, u"dd.MM.yyyy", u',');
        ASSERT_EQ(file.Records.size(), stored.size());
        for (size_t i = 0; i < stored.size(); ++i) {
            const ImportTransactionInfo& r = file.Records[i];
            // Exact again: the quantity is written with as many digits as the double needs, so
            // 1234.5678 and 0.000123 come back unchanged.
            EXPECT_EQ(r.Quantity, stored[i].quantity);
            // An import record has one signed amount instead of an out and an in side, so the
            // expense of day 3 reads as -3.
            EXPECT_EQ(r.Amount, -stored[i].amountOut);
            EXPECT_EQ(ADate::FromDouble(r.Date), stored[i].date);
            EXPECT_EQ(r.Status, stored[i].status);
            EXPECT_EQ(r.Tags, (std::vector<std::u16string>{u"Trip"}));
            EXPECT_EQ(r.Account, u"Checking");
            EXPECT_EQ(r.Problems, 0u);
        }
    }
}

// The shortest text that still parses to the same double, with no exponent and no thousands
// separator. 1234 gets no decimals, 1e-7 is written out as 0,0000001, and 0.1 + 0.2 needs 17
// digits because the sum is not the double nearest to 0.3.
TEST_F(RoundTrip, CsvNumbers)
{
    const struct {
        double value;
        const char16_t* text;
    } cases[] = {{1234.5678, u"1234,5678"}, {0.000123, u"0,000123"}, {1234, u"1234"}, {-2.5, u"-2,5"},
                 {1e-7, u"0,0000001"},      {0.1 + 0.2, u"0,30000000000000004"}};
    for (const auto& c : cases) EXPECT_EQ(ShortestDecimal(c.value, u','), c.text);
}

// The sign of a transfer depends on the view. Over all accounts it is neither gain nor loss and is
// written as the amount moved, 40.00, while the purchase stays -7.00.
TEST_F(RoundTrip, CsvOfAllAccountsWritesMovedAmounts)
{
    db.BeginUndoStep(vemar::ukAdd);
    TTransaction transfer = Expense(40, 3, u"To savings");
    transfer.toAccountId = savings;
    transfer.amountIn = 40;
    db.AddTransaction(transfer);
    TTransaction shop = Expense(7, 4, u"Shop");
    shop.comment = u"Milk";
    shop.custom1 = u"1042";
    shop.AddTag(AddCategory(u"Weekly", vemar::rootTags));
    shop.AddTag(AddCategory(u"Cash", vemar::rootTags));
    db.AddTransaction(shop);
    CsvExportRequest request;
    request.First = ADate::Encode(2026, 0, 1);
    request.Last = ADate::Encode(2026, 0, 31);
    // Neither transaction has a tax, so the net column repeats the amount.
    request.Columns = {{ctName, u"Name"}, {ctAmount, u"Amount"}, {ctAmountWithoutTax, u"Net"}};
    size_t rows = 0;
    EXPECT_EQ(A(BuildCsvExport(db, request, &rows)), "Name;Amount;Net\r\nTo savings;40.00;40.00\r\nShop;-7.00;-7.00\r\n");
    // The header is not counted: two transactions give 2.
    EXPECT_EQ(rows, 2u);
    // From the receiving side the transfer is a plus, 40.00. The purchase never touched savings
    // and drops out.
    request.AccountId = savings;
    EXPECT_EQ(A(BuildCsvExport(db, request)), "Name;Amount;Net\r\nTo savings;40.00;40.00\r\n");
    // The stored texts and tags come with the queried rows.
    request.AccountId = checking;
    // The transfer has none of these three, so its row is two bare delimiters. Several tags share
    // one cell, separated by a line feed, which is why that cell is quoted.
    request.Columns = {{ctComment, u"Comment"}, {ctCustomField1, u"Number"}, {ctTags, u"Tags"}};
    EXPECT_EQ(A(BuildCsvExport(db, request)), "Comment;Number;Tags\r\n;;\r\nMilk;1042;\"Weekly\nCash\"\r\n");
}

// Every column an export can write, for an expense with everything set, an income and transfers
// into and out of the exported account.
TEST_F(RoundTrip, CsvOfEveryColumn)
{
    db.BeginUndoStep(vemar::ukAdd);
    // Price and net amount are worked out from this row: 1234.5 over a quantity of 3 gives 411,5,
    // and -1234.50 with the tax of 1.25 taken off gives -1233,25.
    TTransaction shop = Expense(1234.5, 5, u"Shop \"A\"; B");
    shop.comment = u"two\nlines";
    shop.custom1 = u"c1";
    // This field is a flag in the output: 1 is written as "+", and the rows that leave it unset
    // have an empty cell.
    shop.custom2 = 1;
    shop.custom3 = u"c3";
    shop.quantity = 3;
    shop.tax = 1.25;
    shop.status = TTransaction::kReconciled;
    shop.tagged.categoryId = AddCategory(u"Lunch", AddCategory(u"Food", vemar::rootExpense));
    shop.tagged.familyMemberId = AddCategory(u"Ann", vemar::rootFamilyMembers);
    shop.tagged.payeeId = AddCategory(u"Grocer", vemar::rootPayees);
    shop.tagged.projectId = AddCategory(u"House", vemar::rootProjects);
    shop.AddTag(AddCategory(u"Weekly", vemar::rootTags));
    db.AddTransaction(shop);
    TTransaction pay = Expense(0, 6, u"Pay");
    // No paying account makes this an income. The row then has an empty cell for the paying side,
    // and its unset quantity is written as 1, so the price equals the amount, 2000.
    pay.fromAccountId = 0;
    pay.toAccountId = checking;
    pay.amountIn = 2000;
    pay.status = TTransaction::kCleared;
    db.AddTransaction(pay);
    TTransaction out = Expense(50, 7, u"To savings");
    out.toAccountId = savings;
    out.amountIn = 50;
    // A tax on a transfer is not written: the row shows 0,00 as tax and the full -50,00 as net
    // amount.
    out.tax = 2;
    db.AddTransaction(out);
    // The same day as the transfer out, so the running balance also depends on the order of rows
    // within a day.
    TTransaction back = Expense(20, 7, u"Back");
    back.fromAccountId = savings;
    back.toAccountId = checking;
    back.amountIn = 20;
    db.AddTransaction(back);

    CsvExportRequest request;
    request.AccountId = checking;
    request.First = ADate::Encode(2026, 0, 1);
    request.Last = ADate::Encode(2026, 0, 31);
    request.DateFormat = u"dd.MM.yyyy";
    request.DecimalSeparator = u',';
    // Asks for each column type by number, with headers T0 to T22. A type added to the list adds a
    // column here, and the expected text below has to grow with it.
    for (int32_t type = 0; type < kCsvColumnTypeCount; ++type)
        request.Columns.push_back({type, u"T" + Decimal(static_cast<uint64_t>(type))});
    // The running balance starts from 0: -1234,50 after the shop, 765,50 after the pay of 2000,
    // 715,50 after 50 leaves for savings and 735,50 after 20 comes back. The two transfers never
    // set a status and are written C, the same letter as the pay marked kCleared.
    EXPECT_EQ(A(BuildCsvExport(db, request)),
              "T0;T1;T2;T3;T4;T5;T6;T7;T8;T9;T10;T11;T12;T13;T14;T15;T16;T17;T18;T19;T20;T21;T22\r\n"
              "\"Shop \"\"A\"\"; B\";\"two\nlines\";05.01.2026;-1234,50;Food:Lunch;Ann;Grocer;House;Weekly;Checking;"
              "Checking;;1234,50;;411,5;3;-1234,50;1,25;-1233,25;c1;+;c3;R\r\n"
              "Pay;;06.01.2026;2000,00;;;;;;Checking;;Checking;;2000,00;2000;1;765,50;0,00;2000,00;;;;C\r\n"
              "To savings;;07.01.2026;-50,00;;;;;;Checking:Savings;Checking;Savings;50,00;50,00;50;1;715,50;0,00;-50,00;;;;"
              "C\r\n"
              "Back;;07.01.2026;20,00;;;;;;Savings:Checking;Savings;Checking;20,00;20,00;20;1;735,50;0,00;20,00;;;;C\r\n");
}

TEST_F(RoundTrip, QifSplitTransferOpeningBalanceAndCategories)
{
    db.BeginUndoStep(vemar::ukAdd);
    const uint64_t salary = AddCategory(u"Salary", vemar::rootIncome);
    const uint64_t food = AddCategory(u"Food", vemar::rootExpense);
    const uint64_t bread = AddCategory(u"Bread", food);
    const uint64_t home = AddCategory(u"Home", vemar::rootExpense);
    const uint64_t shop = AddCategory(u"Corner shop", vemar::rootPayees);
    // Before the period: counts in the opening balance, not as a transaction.
    TTransaction before = Expense(0, 0, u"Earlier");
    before.fromAccountId = 0;
    before.toAccountId = checking;
    before.amountIn = 1000;
    // 20 December 2025. It is the one transaction before the period, so the opening balance must
    // be exactly 1000.00; the 20 spent on 1 January would make it 980.00 if that day were counted.
    before.date = ADate::Encode(2025, 11, 20);
    db.AddTransaction(before);
    // On the first day: a transaction of the period, not of the opening balance.
    db.AddTransaction(Expense(20, 1, u"First day"));
    TTransaction bakery = Expense(12.5, 2, u"Rolls\nand cake");
    bakery.tagged.categoryId = bread;
    bakery.tagged.payeeId = shop;
    bakery.status = 2;
    // The request below takes check numbers from this field, so the text must come out as the N
    // line of the record.
    bakery.custom1 = u"1042";
    db.AddTransaction(bakery);
    TTransaction pay = Expense(0, 3, u"January pay");
    pay.fromAccountId = 0;
    pay.toAccountId = checking;
    pay.amountIn = 2000;
    pay.tagged.categoryId = salary;
    db.AddTransaction(pay);
    TTransaction transfer = Expense(300, 4, u"Saving");
    transfer.toAccountId = savings;
    transfer.amountIn = 300;
    db.AddTransaction(transfer);
    vemar::TSplit split;
    split.date = ADate::Encode(2026, 0, 5);
    split.description = u"Weekly shop";
    TTransaction part1 = Expense(10, 5, u"Bread part");
    part1.tagged.categoryId = bread;
    TTransaction part2 = Expense(5, 5, u"Home part");
    part2.tagged.categoryId = home;
    // The lines are 10 and 5, so the record of the split has to carry the total, T-15.00, ahead of
    // its S lines.
    split.lines = {part1, part2};
    ASSERT_TRUE(db.StoreSplit(split));

    const QifExportRequest request = JanuaryQif(checking, qcCustomField1);
    size_t rows = 0;
    const std::u16string text = BuildQifExport(db, request, &rows);
    // Each line of a split counts: four plain transactions and two split lines make 6. The opening
    // balance record is not in the count.
    EXPECT_EQ(rows, 6u);
    // The balance at the end of the day before the period; texts on one line; income typed "I".
    EXPECT_NE(text.find(u"D01/01/2026\r\nT1000.00\r\nPOpening Balance\r\nCX\r\nL[Checking]\r\n^"), std::u16string::npos);
    // QIF ends a field at the line break, so the break inside "Rolls\nand cake" has to be written
    // as a space.
    EXPECT_NE(text.find(u"N1042\r\nLFood:Bread\r\nMRolls and cake\r\n"), std::u16string::npos);
    EXPECT_NE(text.find(u"NSalary\r\nI\r\n^"), std::u16string::npos);
    EXPECT_NE(text.find(u"NFood:Bread\r\nE\r\n^"), std::u16string::npos);
    EXPECT_NE(text.find(u"T-15.00\r\nC*\r\nS"), std::u16string::npos);

    // Read into a new database with the same accounts.
    TempDir other;
    // Declared after its folder, so it is destroyed before the folder, even when an assertion
    // leaves the test early.
    vemar::TDataBase copy;
    ASSERT_NO_FATAL_FAILURE(OpenCopy(copy, other));
    copy.BeginUndoStep(vemar::ukAdd);
    // The accounts must exist under the same names before the import, or "L[Savings]" would have
    // no account to point to. They get the same currency, so both sides of the transfer can keep
    // one amount.
    const std::vector<vemar::TAccount> accounts = AddAccounts(copy, {u"Checking", u"Savings"}, CurrencyOfFirstAccount());
    const uint64_t copyChecking = IdOf(accounts, u"Checking");
    const ImportFile file = ParseQifText(text, u"MM/dd/yyyy", u'.');
    ASSERT_TRUE(file.Ok);
    QifConversion options;
    options.Account = copyChecking;
    options.PayeeTarget = ttPayee;
    // With the opening balance kept, the new account starts from the same money as the old one had
    // on 1 January.
    options.SkipOpeningBalance = false;
    ImportCounts counts;
    ImportQif(copy, file, accounts, options, counts);
    // The 6 rows of the export and the opening balance.
    EXPECT_EQ(counts.Stored, 7u);

    vemar::TTransactionQuery q;
    q.PeriodStart = ADate::Encode(2026, 0, 1);
    q.PeriodEnd = ADate::Encode(2026, 0, 31);
    q.AccountIds = {copyChecking};
    std::vector<TTransaction> back;
    copy.QueryTransactions(back, copy.GetAccountCurrency(copyChecking), q);
    std::vector<TTransaction> original = Query(checking);
    // The fixture's query begins in December, so "Earlier" has to go: the file holds it only as
    // part of the opening balance.
    std::erase_if(original, [](const TTransaction& t) { return t.date < ADate::Encode(2026, 0, 1); });
    ASSERT_EQ(back.size(), original.size() + 1); // and the opening balance
    EXPECT_EQ(back[0].description, u"Opening balance");
    EXPECT_EQ(back[0].amountIn, 1000);
    // Row i of the original pairs with row i + 1 of the copy, because the opening balance comes
    // first there. This relies on both databases listing the rows of a day in the same order.
    for (size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectReadBack(copy, back[i + 1], original[i]);
    }
    // The categories come back under their roots.
    EXPECT_EQ(copy.FindCategory(ResolveDirectoryPath(vemar::rootIncome, u"Salary", u":", false, copy))->parentId,
              uint64_t{vemar::rootIncome});
    EXPECT_EQ(copy.FindCategory(ResolveDirectoryPath(vemar::rootExpense, u"Home", u":", false, copy))->parentId,
              uint64_t{vemar::rootExpense});
    copy.CloseDataBase(true);
}

// Our own export of a card whose payments come from Checking names them "L[Checking]". Read into a
// new database whose one account is Checking, every payment is kept on it: the account moves by the
// file's total, not by its purchases alone.
TEST_F(RoundTrip, AQifOfACardReadIntoItsPayingAccountMovesItByTheFilesTotal)
{
    db.BeginUndoStep(vemar::ukAdd);
    const uint64_t card = AddAccount(u"Credit card");
    for (const auto& [day, amount] : {std::pair{3, 70.0}, std::pair{10, 120.0}, std::pair{17, 35.5}}) {
        TTransaction t = Expense(amount, day, u"Shop");
        t.fromAccountId = card;
        db.AddTransaction(t);
    }
    // From Checking to the card. In the card's file it is a plus of 600 whose L line names
    // Checking, the very account the file is read into below.
    TTransaction payment = Expense(600, 25, u"Credit card payment");
    payment.toAccountId = card;
    payment.amountIn = 600;
    db.AddTransaction(payment);

    const std::u16string text = BuildQifExport(db, JanuaryQif(card, qcNone));
    EXPECT_NE(text.find(u"L[Checking]\r\nMCredit card payment\r\n"), std::u16string::npos);
    const ImportFile file = ParseQifText(text, u"MM/dd/yyyy", u'.');
    ASSERT_TRUE(file.Ok);
    double total = 0; // the file's transactions, the opening balance aside
    // The exporter always starts with an opening balance record, and its amount is no movement, so
    // it is left out of the sum. The rest is 600 - 225.5 = 374.5.
    for (const ImportTransactionInfo& r : file.Records)
        if (r.Name != kOpeningBalanceMarker) total += r.Amount;
    EXPECT_DOUBLE_EQ(total, 600 - 70 - 120 - 35.5);

    TempDir other;
    vemar::TDataBase copy;
    ASSERT_NO_FATAL_FAILURE(OpenCopy(copy, other));
    copy.BeginUndoStep(vemar::ukAdd);
    const std::vector<vemar::TAccount> accounts = AddAccounts(copy, {u"Checking"}, CurrencyOfFirstAccount());
    const uint64_t copyChecking = IdOf(accounts, u"Checking");
    QifConversion options;
    // The target is the account that the payment's L line names. Taken literally, that payment
    // would run from Checking to Checking and move nothing, leaving the account at -225.5 instead
    // of 374.5.
    options.Account = copyChecking;
    ImportCounts counts;
    ImportQif(copy, file, accounts, options, counts);
    // Three purchases and the payment. SkipOpeningBalance is left at its default here, and the
    // opening balance is not stored.
    EXPECT_EQ(counts.Stored, 4u);
    std::vector<TTransaction> stored;
    copy.GetTransactions(stored, false);
    double moved = 0;
    for (const TTransaction& t : stored) {
        // A transaction with the same account on both sides would add and subtract the same money
        // below and hide a lost payment.
        EXPECT_NE(t.fromAccountId, t.toAccountId);
        if (t.toAccountId == copyChecking) moved += t.amountIn;
        if (t.fromAccountId == copyChecking) moved -= t.amountOut;
    }
    EXPECT_DOUBLE_EQ(moved, total);
    copy.CloseDataBase(true);
}

// An account in a currency of three decimals, with splits, transfers, check numbers, and names
// that a QIF reader takes for something else unless they are written with care: exported as QIF
// for other programs (a bank section, no byte-order mark) and imported again, every transaction
// comes back as it was.
TEST_F(RoundTrip, QifOfAThreeDecimalAccountComesBackEqual)
{
    db.BeginUndoStep(vemar::ukAdd);
    auto dinar = std::make_unique<vemar::TCurrency>();
    dinar->SetCode(u"KWD");
    // With three decimals, an amount such as 12.345 loses its last digit if any step on the way
    // rounds to cents.
    dinar->decimals = 3;
    const uint64_t currency = db.AddEntry(std::move(dinar), 0, vemar::CurrentTimestamp());
    const uint64_t main = AddAccount(u"Dinar", currency);
    const uint64_t reserve = AddAccount(u"Dinar savings", currency);
    // In QIF a slash after a category starts a class, and a name in square brackets is an account
    // to transfer to. So the first name is written with a closing slash, "Food/Drinks/", and the
    // second with a colon in front, ":[Savings]".
    const uint64_t drinks = AddCategory(u"Food/Drinks", vemar::rootExpense);
    const uint64_t bracketed = AddCategory(u"[Savings]", vemar::rootExpense);
    // Two categories share their last name, one under Bills and one at the top level. An import
    // that matched by last name alone would merge them.
    const uint64_t billsPhone = AddCategory(u"Telephone", AddCategory(u"Bills", vemar::rootExpense));
    const uint64_t phone = AddCategory(u"Telephone", vemar::rootExpense);
    const uint64_t salary = AddCategory(u"Salary", vemar::rootIncome);
    // The payee has the name that marks the opening balance record, so the purchase that uses it
    // could be mistaken for one.
    const uint64_t openingPayee = AddCategory(u"Opening Balance", vemar::rootPayees);
    const uint64_t shop = AddCategory(u"Corner shop", vemar::rootPayees);
    // Despite its name it stores nothing: it returns the transaction, and the caller adds it or
    // makes it a line of a split.
    const auto add = [&](int day, double out, double in, uint64_t from, uint64_t to, const char16_t* name,
                         uint64_t category = 0) {
        TTransaction t;
        t.date = ADate::Encode(2026, 0, day);
        t.fromAccountId = from;
        t.toAccountId = to;
        t.amountOut = out;
        t.amountIn = in;
        t.description = name;
        t.tagged.categoryId = category;
        return t;
    };
    std::vector<TTransaction> plain = {
        add(2, 12.345, 0, main, 0, u"Coffee", drinks),
        add(3, 7.5, 0, main, 0, u"Piggy bank", bracketed),
        add(4, 3.001, 0, main, 0, u"Top-up", phone),
        add(5, 9.999, 0, main, 0, u"Phone bill", billsPhone),
        add(6, 0, 1000.125, 0, main, u"Pay", salary),
        add(7, 250.5, 250.5, main, reserve, u"Saving"),
        add(8, 40.04, 40.04, reserve, main, u"Back"),
    };
    // This purchase shares both the payee text and the reconciled mark, CX, with a real opening
    // balance record. It must still come back as an expense of 12.345 with its category.
    plain[0].tagged.payeeId = openingPayee;
    plain[0].custom3 = u"1001";
    plain[0].status = TTransaction::kReconciled;
    for (const TTransaction& t : plain) db.AddTransaction(t);
    vemar::TSplit split;
    split.date = ADate::Encode(2026, 0, 10);
    split.description = u"Weekly shop";
    split.lines = {add(10, 12.111, 0, main, 0, u"Drinks part", drinks), add(10, 5.5, 5.5, main, reserve, u"Put aside"),
                   add(10, 1.234, 0, main, 0, u"Piggy part", bracketed)};
    // Payee and check number are set on every line, but the file has one P and one N line for the
    // whole split, so the import has to give them back to each line.
    for (TTransaction& line : split.lines) {
        line.tagged.payeeId = shop;
        line.custom3 = u"2002";
    }
    ASSERT_TRUE(db.StoreSplit(split));

    const QifExportRequest request = JanuaryQif(main, qcCustomField3);
    const std::u16string text = BuildQifExport(db, request);
    EXPECT_EQ(text.find(u"!Type:CCard"), std::u16string::npos);
    // The opening balance is written with the three decimals of the currency as well, although it
    // is zero.
    EXPECT_NE(text.find(u"!Type:Bank\r\nD01/01/2026\r\nT0.000\r\n"), std::u16string::npos);
    EXPECT_NE(text.find(u"T-12.345\r\nCX\r\nPOpening Balance\r\nN1001\r\nLFood/Drinks/\r\n"), std::u16string::npos);
    EXPECT_NE(text.find(u"L:[Savings]\r\n"), std::u16string::npos);
    // 12.111 + 5.5 + 1.234 = 18.845, the total of the record. The transfer line names its account
    // in brackets, and the category "[Savings]" keeps its leading colon in an S line too.
    EXPECT_NE(text.find(u"T-18.845\r\nC*\r\nPCorner shop\r\nN2002\r\nSFood/Drinks/\r\nEDrinks part\r\n$-12.111\r\n"
                        u"S[Dinar savings]\r\nEPut aside\r\n$-5.500\r\nS:[Savings]\r\n"),
              std::u16string::npos);
    // Written as UTF-8 without a byte-order mark, and read back so.
    const std::string path = dir.File("dinar.qif");
    std::u16string message;
    ASSERT_TRUE(WriteTextFile(U(path), text, eeUtf8, message, kQifByteOrderMark));
    const std::vector<uint8_t> bytes = vemar::test::ReadBytes(path);
    ASSERT_GE(bytes.size(), 3u);
    // With a byte-order mark the first byte would be 0xEF; the text itself starts with "!Type".
    EXPECT_EQ(bytes[0], '!');

    // Into a new database with accounts of the same names and currency.
    TempDir other;
    vemar::TDataBase copy;
    ASSERT_NO_FATAL_FAILURE(OpenCopy(copy, other));
    copy.BeginUndoStep(vemar::ukAdd);
    auto copyDinar = std::make_unique<vemar::TCurrency>();
    copyDinar->SetCode(u"KWD");
    copyDinar->decimals = 3;
    const uint64_t copyCurrency = copy.AddEntry(std::move(copyDinar), 0, vemar::CurrentTimestamp());
    const std::vector<vemar::TAccount> accounts = AddAccounts(copy, {u"Dinar", u"Dinar savings"}, copyCurrency);
    const uint64_t copyMain = IdOf(accounts, u"Dinar");
    // Auto detection has no mark to go by and must settle on the encoding from the content.
    const ImportFile file = ReadQifFile(U(path), u"MM/dd/yyyy", u'.', ieAuto);
    ASSERT_TRUE(file.Ok) << A(file.Message);
    QifConversion options;
    options.Account = copyMain;
    options.PayeeTarget = ttPayee;
    // Has to name the same field that the export took its check numbers from, custom3, for the
    // numbers to return to their place.
    options.CheckNumberTarget = ttCustomField3;
    ImportCounts counts;
    EXPECT_EQ(ImportQif(copy, file, accounts, options, counts).ProblemRows(), 0u);
    // Seven plain transactions and three split lines; the opening balance is not stored.
    EXPECT_EQ(counts.Stored, 10u);

    vemar::TTransactionQuery q;
    q.PeriodStart = request.First;
    q.PeriodEnd = request.Last;
    q.AccountIds = {copyMain};
    std::vector<TTransaction> back;
    copy.QueryTransactions(back, copyCurrency, q);
    // The same query is used for the other database, so only the account id is replaced.
    q.AccountIds = {main};
    std::vector<TTransaction> original;
    db.QueryTransactions(original, currency, q);
    ASSERT_EQ(back.size(), original.size());
    ASSERT_EQ(back.size(), 10u);
    for (size_t i = 0; i < original.size(); ++i) {
        const TTransaction& a = original[i];
        const TTransaction& b = back[i];
        SCOPED_TRACE(A(a.description));
        ExpectReadBack(copy, b, a);
        EXPECT_EQ(A(b.description), A(a.description));
        EXPECT_EQ(A(b.custom3), A(a.custom3));
        if (b.splitId != 0) {
            // The rows carry only the split's id, so its own description has to be looked up. The
            // cast gives null if the entry is missing or is no split.
            const auto* stored = dynamic_cast<const vemar::TSplit*>(copy.FindEntry(b.splitId, vemar::tblObjects));
            ASSERT_NE(stored, nullptr);
            // FindEntry's result is const here, so the texts are loaded into a copy of the split.
            vemar::TSplit named(*stored);
            named.LoadStrings(copy);
            EXPECT_EQ(named.description, u"Weekly shop");
        }
    }
    // Each name is its own entry: the two Telephones stay apart, "[Savings]" is a category.
    EXPECT_NE(ResolveDirectoryPath(vemar::rootExpense, u"Telephone", u":", false, copy),
              ResolveDirectoryPath(vemar::rootExpense, u"Bills:Telephone", u":", false, copy));
    copy.CloseDataBase(true);
}

// A split's line without a category has an empty S line in the file, and one without a name no E line:
// read into a new database, each line keeps its own amount, category and name, the lines after a
// bare one included.
TEST_F(RoundTrip, AQifSplitsLinesWithoutCategoryOrNameComeBackAsTheyWere)
{
    db.BeginUndoStep(vemar::ukAdd);
    const uint64_t home = AddCategory(u"Home", vemar::rootExpense);
    const uint64_t food = AddCategory(u"Food", vemar::rootExpense);
    // With a receiving account the line is a transfer of the same amount on both sides; with 0 it
    // is a plain expense.
    const auto line = [&](double amount, uint64_t to, uint64_t category, const char16_t* name) {
        TTransaction t = Expense(amount, 9, name);
        t.toAccountId = to;
        t.amountIn = to != 0 ? amount : 0;
        t.tagged.categoryId = category;
        return t;
    };
    vemar::TSplit split;
    split.date = ADate::Encode(2026, 0, 9);
    split.accountId = checking;
    // The bare line comes first and the transfer without a name third, so that a reader which lets
    // a missing field slip to the next line also spoils the lines after them.
    split.lines = {line(3.52, 0, 0, u""), line(5.19, 0, home, u"Towels"), line(7.32, savings, 0, u""),
                   line(17.71, 0, food, u"")};
    ASSERT_TRUE(db.StoreSplit(split));
    const std::u16string text = BuildQifExport(db, JanuaryQif(checking, qcNone));
    // An S line opens each line of the split, so it is written even when empty: without it, the
    // -3.52 would belong to no line, and the lines after could not be told apart by count.
    EXPECT_NE(text.find(u"S\r\n$-3.52\r\nSHome\r\nETowels\r\n$-5.19\r\nS[Savings]\r\n$-7.32\r\nSFood\r\n$-17.71\r\n"),
              std::u16string::npos);

    TempDir other;
    vemar::TDataBase copy;
    ASSERT_NO_FATAL_FAILURE(OpenCopy(copy, other));
    copy.BeginUndoStep(vemar::ukAdd);
    const std::vector<vemar::TAccount> accounts = AddAccounts(copy, {u"Checking", u"Savings"}, CurrencyOfFirstAccount());
    QifConversion options;
    options.Account = IdOf(accounts, u"Checking");
    // With no opening balance in the copy, the rows of both databases pair up index by index.
    options.SkipOpeningBalance = true;
    ImportCounts counts;
    EXPECT_EQ(ImportQif(copy, ParseQifText(text, u"MM/dd/yyyy", u'.'), accounts, options, counts).ProblemRows(), 0u);
    EXPECT_EQ(counts.Stored, 4u);
    std::vector<TTransaction> back;
    copy.GetTransactions(back, true);
    const std::vector<TTransaction> original = Query(checking);
    ASSERT_EQ(back.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectReadBack(copy, back[i], original[i]);
        EXPECT_EQ(back[i].description, original[i].description);
    }
    copy.CloseDataBase(true);
}

// A category list that names "Gifts" as an expense and as income gives the new database both, and
// each transaction of the file comes back under its own kind, in a split too.
TEST_F(RoundTrip, AQifsNamesakeCategoriesOfBothKindsComeBackApart)
{
    db.BeginUndoStep(vemar::ukAdd);
    const uint64_t given = AddCategory(u"Gifts", vemar::rootExpense);
    const uint64_t received = AddCategory(u"Gifts", vemar::rootIncome);
    TTransaction present = Expense(30, 3, u"Present");
    present.tagged.categoryId = given;
    db.AddTransaction(present);
    TTransaction birthday = Expense(0, 4, u"Birthday money");
    birthday.fromAccountId = 0;
    birthday.toAccountId = checking;
    birthday.amountIn = 50;
    birthday.tagged.categoryId = received;
    db.AddTransaction(birthday);
    vemar::TSplit split;
    split.date = ADate::Encode(2026, 0, 5);
    split.accountId = checking;
    split.description = u"Wedding";
    // The lines are copies of the two transactions stored above. One is an income of 50 and the
    // other an expense of 30, so the split mixes both kinds.
    split.lines = {birthday, present};
    ASSERT_TRUE(db.StoreSplit(split));
    const std::u16string text = BuildQifExport(db, JanuaryQif(checking, qcNone));
    EXPECT_NE(text.find(u"!Type:Cat\r\nNGifts\r\nE\r\n^\r\nNGifts\r\nI\r\n^\r\n"), std::u16string::npos);

    TempDir other;
    vemar::TDataBase copy;
    ASSERT_NO_FATAL_FAILURE(OpenCopy(copy, other));
    copy.BeginUndoStep(vemar::ukAdd);
    const std::vector<vemar::TAccount> accounts = AddAccounts(copy, {u"Checking"}, CurrencyOfFirstAccount());
    QifConversion options;
    options.Account = IdOf(accounts, u"Checking");
    ImportCounts counts;
    ImportQif(copy, ParseQifText(text, u"MM/dd/yyyy", u'.'), accounts, options, counts);
    // Two single transactions and the two lines of the split.
    EXPECT_EQ(counts.Stored, 4u);
    std::vector<TTransaction> back;
    copy.GetTransactions(back, true);
    const std::vector<TTransaction> original = Query(checking);
    ASSERT_EQ(back.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(A(original[i].description));
        // The path is "Gifts" for both kinds, so it cannot tell them apart; the check for the
        // income root below does.
        EXPECT_EQ(copy.GetCategoryPath(back[i].tagged.categoryId, u":"), u"Gifts");
        EXPECT_EQ(copy.IsDescendantOf(vemar::rootIncome, back[i].tagged.categoryId),
                  db.IsDescendantOf(vemar::rootIncome, original[i].tagged.categoryId));
        EXPECT_EQ(back[i].amountIn, original[i].amountIn);
    }
    copy.CloseDataBase(true);
}

// A split of Checking with transfer lines to other accounts: each other account's file writes only
// the lines that move it, one as a transaction of its own, two as a split of those two; Checking's
// file writes the split whole. The CSV export of an account lists only the lines that move it.
TEST_F(RoundTrip, AQifOfAnAccountWritesOnlyTheLinesOfAnotherAccountsSplitThatMoveIt)
{
    db.BeginUndoStep(vemar::ukAdd);
    const uint64_t eur = vemar::kFirstBuiltInCurrencyId + 1;
    // The account must be in another currency than Checking, or the amounts of the two sides could
    // be swapped without any check failing.
    ASSERT_NE(eur, CurrencyOfFirstAccount());
    // One unit of `eur` is worth 1.08 of Checking's currency: 1000 arrive as 925.93, 108 as 100
    // and 54 as 50.
    ASSERT_TRUE(db.SetExRate(eur, CurrencyOfFirstAccount(), 1.08));
    const uint64_t euro = AddAccount(u"Euro account", eur);
    const uint64_t food = AddCategory(u"Food", vemar::rootExpense);
    const uint64_t home = AddCategory(u"Home", vemar::rootExpense);
    const auto line = [&](double out, uint64_t to, double in, uint64_t category, const char16_t* name) {
        TTransaction t = Expense(out, 12, name);
        t.toAccountId = to;
        t.amountIn = in;
        t.tagged.categoryId = category;
        return t;
    };
    vemar::TSplit trip;
    trip.date = ADate::Encode(2026, 0, 12);
    trip.description = u"Trip shopping";
    // Of these four lines one goes to the euro account and one to savings. The transfer of 1000
    // has no name of its own, which decides what its M line says in the euro file.
    trip.lines = {line(40, 0, 0, food, u"Snacks"), line(1000, euro, 925.93, 0, u""), line(15, 0, 0, home, u"Towels"),
                  line(50, savings, 50, 0, u"Put aside")};
    ASSERT_TRUE(db.StoreSplit(trip));
    vemar::TSplit cash;
    cash.date = ADate::Encode(2026, 0, 12);
    cash.description = u"Two envelopes";
    // Two lines go to the same foreign account, so its file needs a split of just those two: 100 +
    // 50 = 150.00.
    cash.lines = {line(10, 0, 0, food, u"Bread"), line(108, euro, 100, 0, u"Envelope A"),
                  line(54, euro, 50, 0, u"Envelope B")};
    ASSERT_TRUE(db.StoreSplit(cash));

    // The part that every file starts with, up to the bracket before the account name. Each
    // expected text below goes on with the name and the closing bracket. The balance is 0.00, as
    // nothing happened before January.
    const std::u16string header = u"!Type:Bank\r\nD01/01/2026\r\nT0.00\r\nPOpening Balance\r\nCX\r\nL[";
    const struct {
        uint64_t account;
        std::u16string transactions;
    } files[] = {
        {euro, u"Euro account]\r\n^\r\n"
               u"D01/12/2026\r\nT925.93\r\nC*\r\nL[Checking]\r\nMTrip shopping\r\n^\r\n"
               u"D01/12/2026\r\nT150.00\r\nC*\r\nS[Checking]\r\nEEnvelope A\r\n$100.00\r\n"
               u"S[Checking]\r\nEEnvelope B\r\n$50.00\r\nMTwo envelopes\r\n^\r\n"},
        {savings, u"Savings]\r\n^\r\nD01/12/2026\r\nT50.00\r\nC*\r\nL[Checking]\r\nMPut aside\r\n^\r\n"},
        {checking, u"Checking]\r\n^\r\n"
                   u"D01/12/2026\r\nT-1105.00\r\nC*\r\nSFood\r\nESnacks\r\n$-40.00\r\nS[Euro account]\r\n"
                   u"$-1000.00\r\nSHome\r\nETowels\r\n$-15.00\r\nS[Savings]\r\nEPut aside\r\n$-50.00\r\n"
                   u"MTrip shopping\r\n^\r\n"
                   u"D01/12/2026\r\nT-172.00\r\nC*\r\nSFood\r\nEBread\r\n$-10.00\r\nS[Euro account]\r\n"
                   u"EEnvelope A\r\n$-108.00\r\nS[Euro account]\r\nEEnvelope B\r\n$-54.00\r\nMTwo envelopes\r\n^\r\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(A(db.GetAccountName(f.account)));
        QifExportRequest request = JanuaryQif(f.account, qcNone);
        // The category list is left out, so the whole text can be compared.
        request.Categories = false;
        EXPECT_EQ(A(BuildQifExport(db, request)), A(header + f.transactions));
    }

    CsvExportRequest csv;
    csv.AccountId = euro;
    csv.First = ADate::Encode(2026, 0, 1);
    csv.Last = ADate::Encode(2026, 0, 31);
    csv.Columns = {{ctName, u"Name"}, {ctAmount, u"Amount"}};
    // Unlike the QIF memo, the CSV name is the line's own and stays empty when the line has none.
    EXPECT_EQ(A(BuildCsvExport(db, csv)), "Name;Amount\r\n;925.93\r\nEnvelope A;100.00\r\nEnvelope B;50.00\r\n");
}

// A household moved as a person moves it: the demo, with a transfer to the euro account at another
// rate than the stored one and a split of Checking with a transfer line to it, each account's QIF
// export read into a new database of the same accounts and rates, one file after the other with the
// preview's duplicate marking. Every transfer comes back once, recognised in the file of its second
// account, and every balance is the demo's, but for the one amount that a file cannot give: the
// off-rate transfer keeps on the euro side the amount worked out at the stored rate.
TEST_F(RoundTrip, EachAccountsQifReadIntoANewDatabaseGivesTheHouseholdBack)
{
    TempDir demoFolder;
    vemar::TDataBase demo;
    const std::u16string demoPath = U(demoFolder.File("demo.xqd"));
    // The demo is written relative to today, so the dates below are set relative to today as well.
    ASSERT_EQ(demo::WriteDemoDatabase(demoPath, demo::TLanguage::English, ADate::Today()), 0);
    ASSERT_EQ(demo.OpenDataBase(demoPath), 0);
    std::vector<vemar::TAccount> accounts;
    demo.GetAccounts(accounts, true);
    const uint64_t demoChecking = IdOf(accounts, u"Checking");
    const uint64_t demoEuro = IdOf(accounts, u"Euro account");
    ASSERT_NE(demoChecking, 0u);
    ASSERT_NE(demoEuro, 0u);
    const uint64_t dollars = demo.GetAccountCurrency(demoChecking);
    const double rate = demo.GetExRate(demo.GetAccountCurrency(demoEuro), dollars);
    // The amounts below are worked out for this rate: 500 / 1.08 = 462.96. If the demo's rate
    // changes, they have to change with it.
    ASSERT_NEAR(rate, 1.08, 1e-9);
    demo.BeginUndoStep(vemar::ukAdd);
    TTransaction offRate;
    offRate.date = ADate::Today() - 20;
    offRate.fromAccountId = demoChecking;
    offRate.toAccountId = demoEuro;
    offRate.amountOut = 1000;
    // At the stored rate 1000 would give 925.93, so 900 is clearly another rate. Checking's file
    // carries only the 1000.
    offRate.amountIn = 900;
    offRate.description = u"Off-rate transfer";
    ASSERT_NE(demo.AddTransaction(offRate), 0u);
    vemar::TSplit trip;
    trip.date = ADate::Today() - 18;
    trip.accountId = demoChecking;
    trip.description = u"Trip shopping";
    trip.lines.resize(3);
    for (TTransaction& line : trip.lines) line.fromAccountId = demoChecking;
    trip.lines[0].amountOut = 40;
    // The category is looked up in the demo, where it is expected to exist already.
    trip.lines[0].tagged.categoryId = ResolveDirectoryPath(vemar::rootExpense, u"Food:Groceries", u":", false, demo);
    trip.lines[1].amountOut = 500;
    trip.lines[1].toAccountId = demoEuro;
    trip.lines[1].amountIn = 462.96; // 500 at the stored rate
    trip.lines[2].amountOut = 15;
    trip.lines[2].description = u"Towels";
    trip.lines[2].tagged.categoryId =
        ResolveDirectoryPath(vemar::rootExpense, u"Home:Household goods", u":", false, demo);
    ASSERT_TRUE(demo.StoreSplit(trip));

    // The new database: the same accounts in the same currencies, and the demo's rates.
    TempDir other;
    vemar::TDataBase copy;
    ASSERT_NO_FATAL_FAILURE(OpenCopy(copy, other));
    copy.BeginUndoStep(vemar::ukAdd);
    std::vector<vemar::TCurrency> currencies;
    copy.GetCurrencies(currencies, true);
    // Currency ids cannot be carried over between databases, so the match goes by code. It gives 0
    // for a currency that the new database does not have, which the loop below asserts against.
    const auto copyCurrency = [&](uint64_t demoCurrency) {
        const auto* c = dynamic_cast<const vemar::TCurrency*>(demo.FindEntry(demoCurrency, vemar::tblObjects));
        for (const vemar::TCurrency& mine : currencies)
            if (c != nullptr && mine.GetCode() == c->GetCode()) return mine.GetId();
        return uint64_t{0};
    };
    for (const vemar::TAccount& a : accounts) {
        const uint64_t currency = copyCurrency(a.currencyId);
        ASSERT_NE(currency, 0u) << A(a.name);
        AddAccounts(copy, {a.name.c_str()}, currency);
        // Rates are needed only against the dollar account's currency, which has none to itself.
        // They must be in place before the first file is read, because the far side of a transfer
        // is worked out from them.
        if (a.currencyId != dollars) {
            ASSERT_TRUE(copy.SetExRate(currency, copyCurrency(dollars), demo.GetExRate(a.currencyId, dollars)));
        }
    }
    std::vector<vemar::TAccount> copyAccounts;
    copy.GetAccounts(copyAccounts, true);

    // A span that reaches well to both sides of today; the same limits serve the export and the
    // query that predicts the duplicates.
    const ADate first = ADate::Today() - 800, last = ADate::Today() + 400;
    std::vector<uint64_t> done; // the accounts read so far
    size_t transfers = 0;
    for (const vemar::TAccount& a : accounts) {
        SCOPED_TRACE(A(a.name));
        QifExportRequest request;
        request.AccountId = a.GetId();
        request.First = first;
        request.Last = last;
        request.DateFormat = u"MM/dd/yyyy";
        request.Categories = true;
        size_t written = 0;
        // `written` counts rows, each line of a split for itself, without the opening balance.
        const ImportFile file = ParseQifText(BuildQifExport(demo, request, &written), u"MM/dd/yyyy", u'.');
        ASSERT_TRUE(file.Ok) << A(file.Message);
        // What was read before holds this file's transfers with those accounts, once each.
        vemar::TTransactionQuery q;
        q.PeriodStart = first;
        q.PeriodEnd = last;
        q.AccountIds = {a.GetId()};
        std::vector<TTransaction> rows;
        demo.QueryTransactions(rows, a.currencyId, q);
        size_t stored = 0;
        for (const TTransaction& t : rows) {
            // The account on the other side of the row. It is 0 for a plain income or expense, and
            // 0 is never in `done`, so only transfers count. A transfer from the first account to
            // the second is new in the first file and expected as a duplicate in the second.
            const uint64_t side = t.fromAccountId == a.GetId() ? t.toAccountId : t.fromAccountId;
            stored += std::find(done.begin(), done.end(), side) != done.end() ? 1 : 0;
        }
        transfers += stored;

        TImportStep step(copy);
        TListResolver lists(copy);
        QifConversion options;
        options.Account = IdOf(copyAccounts, a.name);
        options.PayeeTarget = ttPayee;
        options.SkipOpeningBalance = false;
        ImportRows imported = ConvertQifRecords(copy, file, TAccountNames(copyAccounts), options, lists);
        // Marking has to come after the conversion and before the commit, since Commit leaves out
        // the rows whose importMark is 0. Splits are handled after the marking because they are to
        // be held whole with the marks known.
        MarkDuplicates(copy, imported.Transactions, &imported.Problems);
        HoldSplitsWhole(imported);
        // The off-rate transfer is among these: it must be recognised although the euro file says
        // 900 and the copy already holds 925.93.
        EXPECT_EQ(imported.DuplicateRows(), stored);
        EXPECT_EQ(std::count_if(imported.Transactions.begin(), imported.Transactions.end(),
                                [](const TTransaction& t) { return t.importMark == 0; }),
                  static_cast<std::ptrdiff_t>(stored)); // nothing else left out
        // The 1 is the file's opening balance. A file of 40 rows with 5 transfers already read
        // would store 36.
        EXPECT_EQ(step.Commit(imported).Stored, written + 1 - stored);
        done.push_back(a.GetId());
    }
    // Guards against an empty success: if the demo had hardly any transfers, the duplicate checks
    // above would prove little.
    EXPECT_GE(transfers, 25u);

    std::vector<TTransaction> before, after;
    demo.GetTransactions(before, false);
    copy.GetTransactions(after, false);
    EXPECT_EQ(after.size(), before.size() + accounts.size()); // and an opening balance each
    // A balance of the stored transactions (the demo's schedules ahead left out).
    const auto balance = [](vemar::TDataBase& db, const std::vector<TTransaction>& stored, uint64_t account) {
        // Sums the account's own initial balance and the stored movements. The copy's accounts
        // were created without an initial balance and get that money as an opening balance
        // transaction, so the two sums stay comparable.
        double sum = db.FindAccount(account)->initialBalance;
        for (const TTransaction& t : stored) {
            if (t.toAccountId == account) sum += t.amountIn;
            if (t.fromAccountId == account) sum -= t.amountOut;
        }
        return sum;
    };
    for (const vemar::TAccount& a : accounts) {
        SCOPED_TRACE(A(a.name));
        // 1000 / 1.08 rounds to 925.93, so the copy's euro account ends 25.93 above the demo's.
        // This depends on Checking being read before the euro account; the other way round, the
        // 900 would be exact and Checking's side would be the one worked out.
        const double worked = a.GetId() == demoEuro ? RoundToDecimals(1000 / rate, 2) - 900 : 0;
        // A small tolerance, because the two sums add different numbers of doubles.
        EXPECT_NEAR(balance(copy, after, IdOf(copyAccounts, a.name)), balance(demo, before, a.GetId()) + worked, 0.001);
    }
    copy.CloseDataBase(true);
    demo.CloseDataBase(true);
}

// A category name past the longest a name may be, with an emoji where the cut falls, is stored
// without the emoji rather than with half of it: our own export of the account, in UTF-16 and in
// UTF-8, reads back into the same category.
TEST_F(RoundTrip, ACategoryCutToItsLengthReadsBackFromOurOwnExport)
{
    // One letter short of the limit, followed by an emoji that takes two UTF-16 units. The name is
    // thus one unit too long, and a cut at the limit would keep the first half of the surrogate
    // pair.
    const std::u16string letters(kMaxNameLength - 1, u'c');
    const std::u16string qif = u"!Type:Bank\r\nD01/05/2026\r\nT-4.00\r\nL" + letters + u"\U0001F600\r\n^\r\n";
    ImportCounts counts;
    std::vector<vemar::TAccount> accounts;
    db.GetAccounts(accounts, true);
    QifConversion options;
    options.Account = checking;
    // Here the import goes into the fixture's own database, so that the category it creates can be
    // exported from the same place.
    ImportQif(db, ParseQifText(qif, u"MM/dd/yyyy", u'.'), accounts, options, counts);
    ASSERT_EQ(counts.Stored, 1u);
    const uint64_t category = ResolveDirectoryPath(vemar::rootExpense, letters, u":", false, db);
    ASSERT_NE(category, 0u);
    EXPECT_EQ(db.GetCategoryName(category), letters);

    const std::u16string text = BuildQifExport(db, JanuaryQif(checking, qcNone));
    // The braces turn the enumerators into plain ints, so the list has one type. Each pass
    // overwrites the same file.
    for (const int encoding : {int{eeUtf16LE}, int{eeUtf16BE}, int{eeUtf8}}) {
        SCOPED_TRACE(encoding);
        const std::u16string path = U(dir.File("back.qif"));
        std::u16string message;
        // The last argument leaves the byte-order mark out, so the reader has to tell the three
        // encodings apart by the bytes of the text.
        ASSERT_TRUE(WriteTextFile(path, text, encoding, message, false)) << A(message);
        const ImportFile file = ReadQifFile(path, u"MM/dd/yyyy", u'.', ieAuto);
        ASSERT_TRUE(file.Ok) << A(file.Message);
        // The name must match in full, and in exactly one record: the opening balance is in the
        // file too and has no such category.
        EXPECT_EQ(std::count_if(file.Records.begin(), file.Records.end(),
                                [&](const ImportTransactionInfo& r) { return r.Category.View() == letters; }),
                  1);
    }
}

// Writer and reader have to agree on which century a two-digit year means. The writer uses the
// short form only where the reader would choose the same year, and all four digits otherwise.
TEST_F(RoundTrip, DatesOfTheTwoDigitYearFormatReadBackAsWritten)
{
    // "72" reads as 2072 (nearer today than 1972), so 1972 is written in full; 1999 need not be.
    const ADate days[] = {ADate::Encode(1972, 4, 3), ADate::Encode(1976, 2, 14), ADate::Encode(1999, 11, 31),
                          ADate::Encode(2026, 0, 5)};
    std::vector<TTransaction> list;
    for (const ADate day : days) {
        list.push_back(Expense(1, 1, u"Old"));
        // Replaces the day that Expense set. The list is handed to the export functions directly
        // and never stored.
        list.back().date = day;
    }
    const std::u16string qif = QifExportText(db, list, days[0], 0, checking, qcNone, false, true, u"dd/MM/yy");
    // 3 May 1972 needs the full year, while 31 December 1999 below is written as 99. For 1976,
    // about as far from 2026 as 2076 is, only the date read back is checked.
    EXPECT_NE(qif.find(u"D03/05/1972\r\n"), std::u16string::npos);
    EXPECT_NE(qif.find(u"D31/12/99\r\n"), std::u16string::npos);
    const ImportFile fromQif = ParseQifText(qif, u"dd/MM/yy", u'.');
    ASSERT_EQ(fromQif.Records.size(), 5u); // and the opening balance
    for (size_t i = 0; i < std::size(days); ++i) {
        // Record 0 is the opening balance, so the transactions start at 1.
        EXPECT_EQ(fromQif.Records[i + 1].Date, ADate::ToDateTime(days[i])) << i;
        EXPECT_EQ(fromQif.Records[i + 1].Problems, 0u) << i;
    }

    const std::u16string csv = CsvExportText(db, {checking}, 0, list, {{ctDate, u"Date"}}, u"dd/MM/yy", u'.', u';');
    const CsvReadResult read = ParseCsvText(csv, u';');
    // A date column alone is enough for a record here; the header is passed over by the 2 as in
    // the other CSV tests.
    const ImportFile fromCsv = CsvRowsToImportInfos(read.table, {ctDate}, 2, u"dd/MM/yy", u'.');
    ASSERT_EQ(fromCsv.Records.size(), std::size(days));
    for (size_t i = 0; i < std::size(days); ++i) EXPECT_EQ(fromCsv.Records[i].Date, ADate::ToDateTime(days[i])) << i;
}

// Both export functions take a ready list of transactions, so they have to filter it themselves: a
// row with a nonzero occurrence is a projection, not a stored transaction, and must not reach the
// file.
TEST_F(RoundTrip, ExportsLeaveProjectedOccurrencesOut)
{
    std::vector<TTransaction> list(2);
    list[0] = Expense(5, 2, u"Projected");
    // The only thing besides name and amount that sets this row apart; account and day are the
    // same as those of the row kept.
    list[0].occurrence = 1;
    list[1] = Expense(6, 2, u"Real");
    const std::u16string qif =
        QifExportText(db, list, ADate::Encode(2026, 0, 1), 0, checking, qcNone, false, true, u"MM/dd/yyyy");
    EXPECT_EQ(qif.find(u"Projected"), std::u16string::npos);
    // The other row must still be there, or an export that wrote no transactions at all would pass
    // the check before.
    EXPECT_NE(qif.find(u"MReal"), std::u16string::npos);
    const std::u16string csv = CsvExportText(db, {checking}, 0, list, {{ctName, u"Name"}}, u"dd/MM/yy", u'.', u';');
    EXPECT_EQ(A(csv), "Name\r\nReal\r\n");
}

} // namespace
