// Import records into transactions, the import's undo step, and duplicate marking.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "interchange/CsvFormat.h"
#include "interchange/ImportWork.h"
#include "interchange/DuplicateMarking.h"
#include "interchange/ImportConversion.h"
#include "interchange/ImportStep.h"
#include "interchange/ListPaths.h"
#include "interchange/OfxReader.h"
#include "interchange/QifFormat.h"
#include "interchange/TextCodec.h"
#include "model/ByteStreams.h"
#include "model/Currency.h"
#include "model/CurrencyTable.h"
#include "model/Split.h"
#include "store/queries/QueryTypes.h"
#include "store/users/PasswordHash.h"
#include "support/TestUsers.h"
#include "tests/interchange/ImportSnapshot.h"
#include "tests/interchange/InterchangeFixture.h"

using namespace ExportUtils;
using namespace interchange_test;
using vemar::TTransaction;

namespace {

class Conversion : public DatabaseTest {
protected:
    Conversion()
    {
        db.BeginUndoStep(vemar::ukAdd);
        cash = AddAccount(u"Cash");
        euro = AddAccount(u"Euro", vemar::kFirstBuiltInCurrencyId + 1);
        EXPECT_TRUE(db.SetExRate(CurrencyOfFirstAccount(), vemar::kFirstBuiltInCurrencyId + 1, 0.5));
        db.GetAccounts(offered, true);
    }

    ImportRows Csv(const std::vector<ImportTransactionInfo>& records)
    {
        ImportFile file;
        file.Ok = true;
        file.Records = records;
        file.Statements.emplace_back();
        TListResolver lists(db);
        return ConvertCsvRecords(db, file, TAccountNames(offered), checking, lists);
    }
    // A CSV text read with those column types, converted with Checking as the default account.
    ImportRows CsvText(const std::u16string& text, const std::vector<int32_t>& types)
    {
        const CsvReadResult read = ParseCsvText(text, u';');
        EXPECT_TRUE(read.ok);
        const ImportFile file = CsvRowsToImportInfos(read.table, types, 1, u"dd.MM.yyyy", u'.');
        TListResolver lists(db);
        return ConvertCsvRecords(db, file, TAccountNames(offered), checking, lists);
    }
    ImportRows QifText(const std::u16string& text, uint64_t account)
    {
        const ImportFile file = ParseQifText(text, u"MM/dd/yyyy", u'.');
        EXPECT_TRUE(file.Ok);
        TListResolver lists(db);
        QifConversion qif;
        qif.Account = account;
        return ConvertQifRecords(db, file, TAccountNames(offered), qif, lists);
    }
    // An OFX text read and converted into the account.
    ImportRows OfxText(const std::string& text, uint64_t account)
    {
        const std::vector<uint8_t> bytes = Bytes(text);
        const ImportFile file = ParseOfxBytes(bytes, ieAuto);
        EXPECT_TRUE(file.Ok) << A(file.Message);
        TListResolver lists(db);
        OfxConversion ofx;
        ofx.Account = account;
        return ConvertOfxRecords(db, file, ofx, lists);
    }
    // The code of the account's currency ("USD").
    std::u16string CodeOf(uint64_t account)
    {
        const auto* c =
            dynamic_cast<const vemar::TCurrency*>(db.FindEntry(db.GetAccountCurrency(account), vemar::tblObjects));
        return c != nullptr ? c->GetCode() : std::u16string();
    }
    // What the account's stored transactions moved: in less out.
    double Moved(uint64_t account)
    {
        std::vector<TTransaction> all;
        db.GetTransactions(all, false);
        double sum = 0;
        for (const TTransaction& t : all) {
            if (t.toAccountId == account) sum += t.amountIn;
            if (t.fromAccountId == account) sum -= t.amountOut;
        }
        return sum;
    }

    // The one row holds those marks (unticked where there are any) and names what the file wrote:
    // another currency's code, or the quoted texts of one that cannot be told.
    static void ExpectCurrencyMarks(const ImportRows& rows, uint32_t problems, std::u16string_view written)
    {
        ASSERT_EQ(rows.Transactions.size(), 1u);
        EXPECT_EQ(rows.Problems[0], problems);
        EXPECT_EQ(rows.Transactions[0].importMark, problems == 0 ? 1 : 0);
        EXPECT_EQ(rows.ProblemRows(), problems == 0 ? 0u : 1u);
        EXPECT_EQ(rows.OtherCurrencies.count(0), (problems & ipOtherCurrency) != 0 ? 1u : 0u);
        EXPECT_EQ(rows.UnclearCurrencies.count(0), (problems & ipUnclearCurrency) != 0 ? 1u : 0u);
        if (problems == ipOtherCurrency && rows.OtherCurrencies.count(0) == 1) {
            EXPECT_EQ(A(rows.OtherCurrencies.at(0).Written), A(written));
        }
        if (problems == ipUnclearCurrency && rows.UnclearCurrencies.count(0) == 1) {
            EXPECT_EQ(rows.UnclearCurrencies.at(0), written) << A(rows.UnclearCurrencies.at(0));
        }
    }

    std::vector<vemar::TAccount> offered;

public:
    uint64_t cash = 0, euro = 0;
};

TEST_F(Conversion, CsvAccountsAmountsAndDirection)
{
    ASSERT_DOUBLE_EQ(db.GetAccountsExRate(savings, euro), 0.5);
    using Fill = std::function<void(ImportTransactionInfo&)>;
    const auto amount = [](double a) { return [a](ImportTransactionInfo& r) { r.HasAmount = 1, r.Amount = a; }; };
    const auto with = [](const Fill& a, const Fill& b) {
        return [a, b](ImportTransactionInfo& r) { a(r), b(r); };
    };
    const auto account = [](const char16_t* text) { return [text](ImportTransactionInfo& r) { r.Account = text; }; };
    struct Case {
        const char* what;
        Fill fill;
        uint64_t Conversion::*from;
        uint64_t Conversion::*to;
        double out, in, quantity;
    };
    uint64_t Conversion::*none = nullptr;
    const Case cases[] = {
        {"A:B with a negative amount", with(account(u"Savings:Cash"), amount(-100)), &Conversion::savings,
         &Conversion::cash, 100, 100, 1},
        {"the other currency takes the converted side", with(account(u"Savings:Euro"), amount(-100)),
         &Conversion::savings, &Conversion::euro, 100, 50, 1},
        {"a positive amount is given on the target side", with(account(u"Savings:Euro"), amount(100)),
         &Conversion::savings, &Conversion::euro, 200, 100, 1},
        {"A:X goes to the default account", with(account(u"Savings:Nowhere"), amount(-20)), &Conversion::savings,
         &Conversion::checking, 20, 20, 1},
        {"X:Y is one unknown name", with(account(u"Nowhere:Else"), amount(30)), none, &Conversion::checking, 0, 30, 1},
        {"A:A is one account on both sides", with(account(u"Savings:savings"), amount(-5)), &Conversion::savings,
         &Conversion::savings, 5, 5, 1},
        {"debit and credit are taken as they stand",
         [](ImportTransactionInfo& r) { r.Account = u"Savings:Cash", r.HasDebit = r.HasCredit = 1, r.Debit = 50, r.Credit = -45; },
         &Conversion::savings, &Conversion::cash, 50, 45, 1},
        {"debit and credit on one account: what goes in is what goes out",
         [](ImportTransactionInfo& r) { r.Account = u"Savings:Savings", r.HasDebit = r.HasCredit = 1, r.Debit = 50, r.Credit = 45; },
         &Conversion::savings, &Conversion::savings, 50, 50, 1},
        {"a zero debit beside a credit is no debit",
         [](ImportTransactionInfo& r) { r.Account = u"Savings:Euro", r.HasDebit = r.HasCredit = 1, r.Debit = 0, r.Credit = 40; },
         &Conversion::savings, &Conversion::euro, 80, 40, 1},
        {"a zero credit beside a debit under a withdraw account",
         [](ImportTransactionInfo& r) { r.WithdrawAccount = u"Cash", r.HasDebit = r.HasCredit = 1, r.Debit = 30, r.Credit = 0; },
         &Conversion::cash, none, 30, 0, 1},
        {"a negative amount alone is an expense of the default", amount(-20), &Conversion::checking, none, 20, 0, 1},
        {"zero is an income", amount(0), none, &Conversion::checking, 0, 0, 1},
        {"a debit alone", [](ImportTransactionInfo& r) { r.HasDebit = 1, r.Debit = 30; }, &Conversion::checking, none,
         30, 0, 1},
        {"a credit alone", [](ImportTransactionInfo& r) { r.HasCredit = 1, r.Credit = 30; }, none, &Conversion::checking,
         0, 30, 1},
        {"a negative amount under a withdraw account lowers it",
         [](ImportTransactionInfo& r) { r.WithdrawAccount = u"Savings", r.HasAmount = 1, r.Amount = -15; },
         &Conversion::savings, none, 15, 0, 1},
        {"a negative amount under a target account raises it",
         [](ImportTransactionInfo& r) { r.TargetAccount = u"cash", r.HasAmount = 1, r.Amount = -15; }, none,
         &Conversion::cash, 0, 15, 1},
        {"amount from the amount without tax",
         [](ImportTransactionInfo& r) { r.HasAmountWithoutTax = r.HasTax = 1, r.AmountWithoutTax = 100, r.Tax = 10; },
         none, &Conversion::checking, 0, 110, 1},
        {"price times quantity", [](ImportTransactionInfo& r) { r.HasPrice = r.HasQuantity = 1, r.Price = 2.5, r.Quantity = 4; },
         none, &Conversion::checking, 0, 10, 4},
        {"a negative quantity is a return",
         [](ImportTransactionInfo& r) { r.HasAmount = r.HasQuantity = 1, r.Amount = -10, r.Quantity = -2; },
         &Conversion::checking, none, -10, 0, 2},
        {"quantity from amount and price",
         [](ImportTransactionInfo& r) { r.HasAmount = r.HasPrice = 1, r.Amount = -10, r.Price = 2.5; },
         &Conversion::checking, none, 10, 0, 4},
        {"quantity from a debit and a price",
         [](ImportTransactionInfo& r) { r.HasDebit = r.HasPrice = 1, r.Debit = 30, r.Price = 10; },
         &Conversion::checking, none, 30, 0, 3},
        {"a transfer keeps quantity 1",
         [](ImportTransactionInfo& r) { r.Account = u"Savings:Cash", r.HasAmount = r.HasQuantity = 1, r.Amount = -4, r.Quantity = 5; },
         &Conversion::savings, &Conversion::cash, 4, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportTransactionInfo r;
        c.fill(r);
        const ImportRows rows = Csv({r});
        ASSERT_EQ(rows.Transactions.size(), 1u);
        const TTransaction& t = rows.Transactions[0];
        EXPECT_EQ(t.fromAccountId, c.from ? this->*c.from : 0);
        EXPECT_EQ(t.toAccountId, c.to ? this->*c.to : 0);
        EXPECT_DOUBLE_EQ(t.amountOut, c.out);
        EXPECT_DOUBLE_EQ(t.amountIn, c.in);
        EXPECT_DOUBLE_EQ(t.quantity, c.quantity);
        EXPECT_EQ(t.importMark, 1);
    }
}

TEST_F(Conversion, ABankStatementWithZeroFilledDebitAndCreditColumns)
{
    const CsvReadResult read = ParseCsvText(u"Booking date;Text;Debit;Credit\n"
                                            u"02.03.2026;Rent;850,00;0,00\n"
                                            u"02.03.2026;Salary;0,00;2.400,00\n"
                                            u";Card fee;1,50;0,00\n"
                                            u"03.03.2026;Refund and fee;5,00;7,00\n"
                                            u";Closing balance;0,00;5.000,00\n",
                                            u';');
    ASSERT_TRUE(read.ok);
    const ImportFile file =
        CsvRowsToImportInfos(read.table, {ctDate, ctName, ctDebit, ctCredit}, 2, u"dd.MM.yyyy", u',');
    TListResolver lists(db);
    const ImportRows rows = ConvertCsvRecords(db, file, TAccountNames(offered), checking, lists);
    ASSERT_EQ(rows.Transactions.size(), 5u);
    const struct {
        uint64_t from, to;
        double out, in;
        int mark;
        uint32_t problems;
    } expected[] = {
        {checking, 0, 850, 0, 1, 0},
        {0, checking, 0, 2400, 1, 0}, // an income, not an expense of 0
        {checking, 0, 1.5, 0, 0, ipCarriedDate},
        {checking, 0, 5, 0, 0, ipDebitCredit},
        {0, checking, 0, 5000, 0, ipCarriedDate},
    };
    for (size_t i = 0; i < rows.Transactions.size(); ++i) {
        SCOPED_TRACE(i);
        const TTransaction& t = rows.Transactions[i];
        EXPECT_EQ(t.fromAccountId, expected[i].from);
        EXPECT_EQ(t.toAccountId, expected[i].to);
        EXPECT_DOUBLE_EQ(t.amountOut, expected[i].out);
        EXPECT_DOUBLE_EQ(t.amountIn, expected[i].in);
        EXPECT_EQ(t.importMark, expected[i].mark);
        EXPECT_EQ(rows.Problems[i], expected[i].problems);
    }
    EXPECT_EQ(rows.Transactions[2].date, vemar::ADate::Encode(2026, 2, 2));
}

TEST_F(Conversion, AQifSplitThatDoesNotAddUpComesUntickedWithItsDifference)
{
    const ImportFile file = ParseQifText(u"!Type:Bank\nD03/02/2026\nT-100\nSFood\n$-60\n^\n", u"dd/MM/yyyy", u'.');
    TListResolver lists(db);
    QifConversion qif;
    qif.Account = checking;
    const ImportRows rows = ConvertQifRecords(db, file, TAccountNames(offered), qif, lists);
    ASSERT_EQ(rows.Transactions.size(), 1u);
    EXPECT_EQ(rows.Transactions[0].importMark, 0);
    EXPECT_EQ(rows.Problems[0], uint32_t{ipSplitSum});
    ASSERT_EQ(rows.SplitDifferences.size(), 1u);
    EXPECT_EQ(rows.SplitDifferences[0], -40);
}

// A split goes in whole or not at all: a line that comes unticked holds every other line of its
// split back, saying why, so that no split is stored with a part of its total; the message counts
// every line left out.
TEST_F(Conversion, AQifSplitWithAMarkedLineComesUntickedWhole)
{
    const struct {
        const char16_t* line; // the $ line of the split's second line
        uint32_t mark;        // what marks that line
    } cases[] = {
        {u"$-\u00a36.00", ipOtherCurrency},
        {u"$-\u20ac6.00", ipOtherCurrency},
        {u"$-abc", ipNumber},
        {u"$-\u20ac$6.00", ipUnclearCurrency},
        {u"$-6.00", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.line));
        TImportStep step(db);
        ImportRows rows = QifText(u"D03/02/2026\nT-10.00\nPMarket\nSHome\n$-4.00\nSFood\n" + std::u16string(c.line) +
                                      u"\n^\nD03/03/2026\nT-2.00\nPBakery\n^\n",
                                  checking);
        ASSERT_EQ(rows.Transactions.size(), 3u);
        const bool held = c.mark != 0;
        EXPECT_EQ(rows.Problems, (std::vector<uint32_t>{held ? uint32_t{ipSplitHeld} : 0u, c.mark, 0}));
        EXPECT_EQ(rows.Transactions[0].importMark, held ? 0 : 1);
        EXPECT_EQ(rows.Transactions[1].importMark, held ? 0 : 1);
        EXPECT_EQ(rows.Transactions[2].importMark, 1);
        const ImportCounts counts = step.Commit(rows);
        EXPECT_EQ(counts.Stored, held ? 1u : 3u);
        EXPECT_EQ(Moved(checking), held ? -2 : -12);
        const std::string message = A(ImportCompleteText(counts, rows));
        EXPECT_EQ(message.find("Rows with a problem, left unticked: 2") != std::string::npos, held) << message;
        db.Undo();
    }
}

TEST_F(Conversion, CsvAccountCellBecomesTheDefault)
{
    ImportTransactionInfo first, second;
    first.Account = u"Cash";
    first.HasAmount = second.HasAmount = 1;
    first.Amount = second.Amount = -3;
    const ImportRows rows = Csv({first, second});
    ASSERT_EQ(rows.Transactions.size(), 2u);
    EXPECT_EQ(rows.Transactions[0].fromAccountId, cash);
    EXPECT_EQ(rows.Transactions[1].fromAccountId, cash);
}

// Rows whose text stands only in untyped columns are rows of the preview in their place, each with
// nothing to import and the default account of its place; those of one run share one transaction,
// and a change to one of them leaves the others as they were.
TEST_F(Conversion, CsvRowsOfUntypedTextAloneAreShownInPlaceAndShareATransaction)
{
    ImportRows rows = CsvText(u";;a\n;;b\nCash;-3;\n;;c\n;;d", {ctAccount, ctAmount, ctNone});
    ASSERT_EQ(rows.Transactions.size(), 5u);
    EXPECT_EQ(rows.Lines, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    constexpr uint32_t none = ipNoAmountOrDate;
    EXPECT_EQ(rows.Problems, (std::vector<uint32_t>{none, none, 0, none, none}));
    EXPECT_EQ(rows.Transactions.Held(), 3u);
    const std::vector<uint64_t> accounts = {checking, checking, cash, cash, cash};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TTransaction& t = rows.Transactions[i];
        EXPECT_EQ(t.fromAccountId + t.toAccountId, accounts[i]);
        EXPECT_EQ(t.importMark, i == 2 ? 1 : 0);
    }
    rows.Transactions.SetMark(3, 0); // as it is: no copy
    EXPECT_EQ(rows.Transactions.Held(), 3u);
    rows.Transactions.Edit(3).description = u"changed";
    rows.Transactions.SetMark(0, 1);
    EXPECT_EQ(rows.Transactions.Held(), 5u);
    EXPECT_EQ(rows.Transactions[3].description, u"changed");
    EXPECT_TRUE(rows.Transactions[4].description.empty());
    EXPECT_EQ(rows.Transactions[0].importMark, 1);
    EXPECT_EQ(rows.Transactions[1].importMark, 0);
}

TEST_F(Conversion, CsvListsTagsAndProblems)
{
    ImportTransactionInfo r;
    r.HasAmount = 1;
    r.Amount = -1;
    r.Category = u"Home:Repairs";
    r.Payee = u"Hardware store";
    r.Tags = {u"Trip", u"", u"trip", u"Work"};
    r.Problems = ipNumber;
    r.Line = 7;
    const ImportRows rows = Csv({r});
    const TTransaction& t = rows.Transactions[0];
    EXPECT_EQ(PathOf(t.tagged.categoryId), u"Home:Repairs");
    EXPECT_EQ(PathOf(t.tagged.payeeId), u"Hardware store");
    // An empty tag line attaches no tag 0, and a tag named twice is attached once.
    ASSERT_EQ(t.tags.size(), 2u);
    EXPECT_EQ(PathOf(t.tags[0]), u"Trip");
    EXPECT_EQ(PathOf(t.tags[1]), u"Work");
    // A row with an unreadable cell is shown unticked.
    EXPECT_EQ(t.importMark, 0);
    EXPECT_EQ(rows.Problems[0], uint32_t{ipNumber});
    EXPECT_EQ(rows.Lines[0], 7u);
    EXPECT_EQ(rows.ProblemRows(), 1u);
}

// A cell of many tags links each once, in the order the cell names them first, without comparing
// each with every tag before it: the work grows with the tags, not with their square.
TEST_F(Conversion, ARowOfManyTagsLinksEachOnce)
{
    const auto compared = [this](size_t n) {
        ImportTransactionInfo r;
        r.HasAmount = 1;
        r.Amount = -1;
        for (size_t i = 0; i < n; ++i) r.Tags.push_back(u"Tag " + U(std::to_string(i % (n / 2))));
        importWork = {};
        const ImportRows rows = Csv({r});
        const std::vector<uint64_t>& tags = rows.Transactions[0].tags;
        EXPECT_EQ(tags.size(), n / 2);
        for (size_t k = 0; k < tags.size(); k += 7) EXPECT_EQ(PathOf(tags[k]), u"Tag " + U(std::to_string(k)));
        return importWork.tagRepeats;
    };
    const size_t once = compared(300), twice = compared(600);
    EXPECT_GT(once, 0u);
    EXPECT_LE(twice, 2 * once + 10);
}

TEST_F(Conversion, QifAndOfxTargetsAndTransfers)
{
    ImportFile file;
    file.Ok = true;
    file.Statements.emplace_back();
    const auto record = [](double amount, uint8_t kind, const char16_t* account) {
        ImportTransactionInfo r;
        r.Amount = amount;
        r.Kind = kind;
        r.Account = account;
        r.Name = u"memo";
        r.Payee = u"Shops:Bakery";
        r.CheckNumber = u"101";
        r.TransactionId = u"FIT";
        return r;
    };
    file.Records = {record(-50, 2, u"savings"), record(50, 2, u"Nowhere"), record(-60, 2, u"Nowhere"),
                    record(-8, 0, u""), record(9, 1, u"")};
    TListResolver lists(db);
    QifConversion qif;
    qif.Account = checking;
    qif.CheckNumberTarget = ttName;
    qif.PayeeTarget = ttPayee;
    const ImportRows rows = ConvertQifRecords(db, file, TAccountNames(offered), qif, lists);
    ASSERT_EQ(rows.Transactions.size(), 5u);
    const TTransaction& out = rows.Transactions[0];
    EXPECT_EQ(out.fromAccountId, checking);
    EXPECT_EQ(out.toAccountId, savings);
    EXPECT_EQ(out.amountOut, 50);
    EXPECT_EQ(out.amountIn, 50);
    // A transfer with an account that is not offered keeps only the dialog account's side.
    const TTransaction& in = rows.Transactions[1];
    EXPECT_EQ(in.fromAccountId, 0u);
    EXPECT_EQ(in.amountOut, 0);
    EXPECT_EQ(in.toAccountId, checking);
    EXPECT_EQ(in.amountIn, 50);
    EXPECT_EQ(rows.Transactions[2].toAccountId, 0u);
    EXPECT_EQ(rows.Transactions[2].amountIn, 0);
    EXPECT_EQ(rows.Transactions[3].amountOut, 8);
    EXPECT_EQ(rows.Transactions[4].amountIn, 9);
    EXPECT_EQ(out.description, u"101");
    EXPECT_EQ(PathOf(out.tagged.payeeId), u"Shops:Bakery");

    const struct {
        int idTarget, checkTarget;
        const char16_t *name, *notes, *custom1, *custom3;
    } targets[] = {
        {ttCustomField1, ttCustomField3, u"memo", u"", u"FIT", u"101"},
        {ttName, ttNowhere, u"FIT", u"", u"", u""},
        {ttNotes, ttNotes, u"memo", u"101", u"", u""},
        {ttCustomField1, ttCustomField1, u"memo", u"", u"101", u""},
    };
    for (const auto& t : targets) {
        OfxConversion ofx;
        ofx.Account = checking;
        ofx.TransactionIdTarget = t.idTarget;
        ofx.CheckNumberTarget = t.checkTarget;
        const ImportRows o = ConvertOfxRecords(db, file, ofx, lists);
        ASSERT_EQ(o.Transactions.size(), 5u);
        const TTransaction& first = o.Transactions[0];
        EXPECT_EQ(first.description, t.name);
        EXPECT_EQ(first.comment, t.notes);
        EXPECT_EQ(first.custom1, t.custom1);
        EXPECT_EQ(first.custom3, t.custom3);
        // A negative amount is an expense of the account, any other an income.
        EXPECT_EQ(first.fromAccountId, checking);
        EXPECT_EQ(o.Transactions[1].toAccountId, checking);
        EXPECT_EQ(first.quantity, 1);
    }
}

// Transactions outside a statement's list of transactions, and one that never ends, are left out
// and named by their lines in the message after the import, as the reader found them.
TEST_F(Conversion, OfxTransactionsLeftOutAreNamedByTheirLinesAfterTheImport)
{
    TImportStep step(db);
    ImportRows rows = OfxText("<OFX>\n<STMTTRNRS>\n<STMTRS>\n<STMTTRN><DTPOSTED>20240101<TRNAMT>-1</STMTTRN>\n"
                              "<BANKTRANLIST>\n<STMTTRN><DTPOSTED>20240102<TRNAMT>-2</STMTTRN>\n"
                              "<STMTTRN><DTPOSTED>20240103<TRNAMT>-3\n</BANKTRANLIST>\n</STMTRS>\n"
                              "<STMTTRN><DTPOSTED>20240104<TRNAMT>-4</STMTTRN>\n</STMTTRNRS>\n"
                              "<STMTTRN><DTPOSTED>20240105<TRNAMT>-5</STMTTRN>\n</OFX>\n",
                              checking);
    ASSERT_EQ(rows.Transactions.size(), 1u);
    const ImportCounts counts = step.Commit(rows);
    EXPECT_EQ(A(ImportCompleteText(counts, rows)),
              "Import complete\n\nTransactions: 1\nTransactions imported: 1\n"
              "Left out, transactions without an end, at lines: 7\n"
              "Left out, transactions outside a statement's list of transactions, at lines: 4, 10, 12");
}

// A bank's QIF: a transfer to a savings account the database does not have, a split with the
// transaction's memo and a memo on one of its lines, an ordinary payment with a check number.
const char16_t* const kBankQif =
    u"!Type:Bank\r\n"
    u"D03/01/2024\r\nT-1,250.00\r\nPBanque Populaire\r\nMVirement \u00e9pargne\r\nL[Livret bleu]\r\n^\r\n"
    u"D03/02/2024\r\nT-86.40\r\nPCarrefour\r\nMCourses semaine 9\r\n"
    u"SAlimentation\r\nEFruits et l\u00e9gumes\r\n$-50.00\r\nSMaison\r\n$-36.40\r\n^\r\n"
    u"D03/05/2024\r\nT200.00\r\nPMarie\r\nL[Livret bleu]\r\n^\r\n"
    u"D03/06/2024\r\nT-30\r\nPShop\r\nN1042\r\nMGift\r\nLGifts\r\n^\r\n";

// No memo of the file is lost, wherever the dialog puts the payee and the check number: a split
// line without a memo of its own is named by the transaction's, a payee or check number given the
// name moves a memo there into the notes, and one given the notes joins it.
TEST_F(Conversion, QifMemosStayWhereTheUserSeesThem)
{
    const ImportFile file = ParseQifText(kBankQif, u"MM/dd/yyyy", u'.');
    ASSERT_TRUE(file.Ok);
    ASSERT_EQ(file.Records.size(), 5u);
    const struct {
        int check, payee;
        // name and notes of the payment with a check number, the split line with a memo and the
        // split line without one
        std::u16string texts[3][2];
    } cases[] = {
        {ttCustomField3, ttNotes,
         {{u"Gift", u"Shop"}, {u"Fruits et l\u00e9gumes", u"Courses semaine 9; Carrefour"}, {u"Courses semaine 9", u"Carrefour"}}},
        {ttNowhere, ttName,
         {{u"Shop", u"Gift"}, {u"Carrefour", u"Fruits et l\u00e9gumes; Courses semaine 9"}, {u"Carrefour", u"Courses semaine 9"}}},
        {ttName, ttNotes,
         {{u"1042", u"Gift; Shop"}, {u"Fruits et l\u00e9gumes", u"Courses semaine 9; Carrefour"}, {u"Courses semaine 9", u"Carrefour"}}},
        {ttNotes, ttPayee,
         {{u"Gift", u"1042"}, {u"Fruits et l\u00e9gumes", u"Courses semaine 9"}, {u"Courses semaine 9", u""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "check " << c.check << ", payee " << c.payee);
        TListResolver lists(db);
        QifConversion qif;
        qif.Account = checking;
        qif.CheckNumberTarget = c.check;
        qif.PayeeTarget = c.payee;
        const ImportRows rows = ConvertQifRecords(db, file, TAccountNames(offered), qif, lists);
        ASSERT_EQ(rows.Transactions.size(), 5u);
        const TTransaction* shown[] = {&rows.Transactions[4], &rows.Transactions[1], &rows.Transactions[2]};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(A(shown[i]->description), A(c.texts[i][0])) << i;
            EXPECT_EQ(A(shown[i]->comment), A(c.texts[i][1])) << i;
        }
        // The transaction's memo names the split.
        EXPECT_EQ(rows.SplitNames, (std::map<uint64_t, std::u16string>{{1, u"Courses semaine 9"}}));
    }
}

// A split's memo too long to name a line names the split alone: no line copies it, and a line with a
// memo of its own keeps that name.
TEST_F(Conversion, ALongSplitMemoNamesTheSplitAlone)
{
    const std::u16string memo(kLongestLineMemo + 1, u'm');
    const std::u16string qif = u"!Type:Bank\r\nD03/02/2024\r\nT-40.00\r\nM" + memo +
                               u"\r\nSAlimentation\r\nEFruits\r\n$-10.00\r\nSMaison\r\n$-10.00\r\n"
                               u"SMaison\r\n$-10.00\r\nSMaison\r\n$-10.00\r\n^\r\n";
    const ImportFile file = ParseQifText(qif, u"MM/dd/yyyy", u'.');
    ASSERT_TRUE(file.Ok);
    TListResolver lists(db);
    QifConversion options;
    options.Account = checking;
    const ImportRows rows = ConvertQifRecords(db, file, TAccountNames(offered), options, lists);
    ASSERT_EQ(rows.Transactions.size(), 4u);
    for (size_t i = 0; i < rows.Transactions.size(); ++i) {
        const TTransaction& line = rows.Transactions[i];
        EXPECT_NE(line.splitId, 0u) << i;
        EXPECT_EQ(line.description.find(memo), std::u16string::npos) << i;
        EXPECT_EQ(line.comment.find(memo), std::u16string::npos) << i;
        EXPECT_EQ(A(line.description), i == 0 ? "Fruits" : "") << i;
    }
    EXPECT_EQ(rows.SplitNames, (std::map<uint64_t, std::u16string>{{rows.Transactions[0].splitId, memo}}));
}

// A transfer to an account the database lacks keeps the dialog account's side as an expense or
// income, names the other account in its notes and is counted when the import completes; the
// split is named by its memo.
TEST_F(Conversion, QifTransfersToAnAccountTheDatabaseLacks)
{
    const ImportFile file = ParseQifText(kBankQif, u"MM/dd/yyyy", u'.');
    TImportStep step(db);
    TListResolver lists(db);
    QifConversion qif;
    qif.Account = checking;
    ImportRows rows = ConvertQifRecords(db, file, TAccountNames(offered), qif, lists);
    ASSERT_EQ(rows.Transactions.size(), 5u);
    const TTransaction& saved = rows.Transactions[0];
    EXPECT_EQ(saved.fromAccountId, checking);
    EXPECT_EQ(saved.toAccountId, 0u);
    EXPECT_EQ(saved.amountOut, 1250);
    EXPECT_EQ(saved.description, u"Virement \u00e9pargne");
    EXPECT_EQ(A(saved.comment), "Banque Populaire; Transfer, other account: Livret bleu");
    const TTransaction& back = rows.Transactions[3];
    EXPECT_EQ(back.toAccountId, checking);
    EXPECT_EQ(back.amountIn, 200);
    EXPECT_EQ(A(back.comment), "Marie; Transfer, other account: Livret bleu");
    EXPECT_EQ(rows.Problems[0], uint32_t{ipUnknownAccount});
    EXPECT_EQ(rows.Transactions[0].importMark, 1);
    // A known account is a transfer and no such row.
    EXPECT_EQ(rows.Problems[4], 0u);

    rows.Transactions.SetMark(3, 0); // unticked in the preview: not counted
    const ImportCounts counts = step.Commit(rows);
    EXPECT_EQ(counts.Stored, 4u);
    EXPECT_EQ(A(ImportCompleteText(counts, rows)),
              "Import complete\n\nTransactions: 5\nTransactions imported: 4\n"
              "Transfers to accounts not in this database, kept as expense or income (the account is named in the "
              "notes): 1");
    std::vector<vemar::TBaseEntry*> splits;
    db.GetEntries(vemar::etSplit, vemar::tblObjects, splits);
    ASSERT_EQ(splits.size(), 1u);
    vemar::TSplit split(static_cast<const vemar::TSplit&>(*splits[0]));
    split.LoadStrings(db);
    EXPECT_EQ(split.description, u"Courses semaine 9");
    EXPECT_EQ(split.accountId, checking);
}

// A QIF split is the split of the account the file goes into, whatever its first line: a transfer
// in from an account the database holds, or a line of transfers all with that one account, which
// then name two accounts on every line.
TEST_F(Conversion, AQifSplitIsTheSplitOfTheAccountItGoesInto)
{
    const struct {
        const char* what;
        const char16_t* lines;
    } cases[] = {
        {"a transfer in first", u"S[Savings]\r\n$30.00\r\nSFood\r\n$-10.00\r\n"},
        {"transfers alone", u"S[Savings]\r\n$30.00\r\nS[Savings]\r\n$-10.00\r\n"},
    };
    size_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportFile file = ParseQifText(
            std::u16string(u"!Type:Bank\r\nD03/02/2024\r\nT20.00\r\nMEnvelopes\r\n") + c.lines + u"^\r\n",
            u"MM/dd/yyyy", u'.');
        ASSERT_TRUE(file.Ok);
        TListResolver lists(db);
        QifConversion qif;
        qif.Account = checking;
        const ImportRows rows = ConvertQifRecords(db, file, TAccountNames(offered), qif, lists);
        ASSERT_EQ(rows.Transactions.size(), 2u);
        EXPECT_EQ(rows.Transactions[0].fromAccountId, savings);
        TImportStep step(db);
        EXPECT_EQ(step.Commit(rows).Stored, 2u);
        std::vector<vemar::TBaseEntry*> splits;
        db.GetEntries(vemar::etSplit, vemar::tblObjects, splits);
        ASSERT_EQ(splits.size(), ++count);
        EXPECT_EQ(static_cast<const vemar::TSplit&>(*splits.back()).accountId, checking);
    }
}

// Our own QIF export of a card account writes its payments from Checking as "L[Checking]". Imported
// into Checking itself, such a transfer is kept as income or expense of Checking, as one to an account
// the database lacks, and marked: from Checking to Checking the money would vanish from the balance.
TEST_F(Conversion, AQifTransferToTheAccountItGoesIntoIsKeptAsExpenseOrIncome)
{
    const std::u16string card = u"!Type:CCard\n"
                                u"D01/02/2026\nT-50.00\nPShop\nLShopping\n^\n"
                                u"D01/10/2026\nT600.00\nC*\nL[Checking]\nMPayment\n^\n"
                                u"D01/11/2026\nT-100.00\nSFood\n$-40.00\nS[checking]\n$-60.00\n^\n"
                                u"D01/12/2026\nT-30.00\nL[Savings]\n^\n";
    TImportStep step(db);
    ImportRows rows = QifText(card, checking);
    ASSERT_EQ(rows.Transactions.size(), 5u);
    const struct {
        uint64_t from, to;
        double out, in;
        uint32_t problems;
        const char* notes;
    } expected[] = {
        {checking, 0, 50, 0, 0, "Shop"},
        {0, checking, 0, 600, ipUnknownAccount | ipOwnAccount, "Transfer, other account: Checking"},
        {checking, 0, 40, 0, 0, ""},
        {checking, 0, 60, 0, ipUnknownAccount | ipOwnAccount, "Transfer, other account: checking"},
        {checking, savings, 30, 30, 0, ""}, // another account is a transfer as before
    };
    for (size_t i = 0; i < rows.Transactions.size(); ++i) {
        SCOPED_TRACE(i);
        const TTransaction& t = rows.Transactions[i];
        EXPECT_EQ(t.fromAccountId, expected[i].from);
        EXPECT_EQ(t.toAccountId, expected[i].to);
        EXPECT_EQ(t.amountOut, expected[i].out);
        EXPECT_EQ(t.amountIn, expected[i].in);
        EXPECT_EQ(rows.Problems[i], expected[i].problems);
        EXPECT_EQ(A(t.comment), expected[i].notes);
        EXPECT_EQ(t.importMark, 1);
    }
    const ImportCounts counts = step.Commit(rows);
    EXPECT_EQ(counts.Stored, 5u);
    // Checking moved what the file says: -50 + 600 - 100 - 30.
    EXPECT_DOUBLE_EQ(Moved(checking), 420);
    // They are counted as what they are: the account is in the database.
    EXPECT_EQ(A(ImportCompleteText(counts, rows)),
              "Import complete\n\nTransactions: 5\nTransactions imported: 5\n"
              "Transfers between the file's account and the account imported into, kept as expense or income of the "
              "account imported into: 2");
}

// An account cell naming an account the database lacks counts as not given for where the row goes,
// but the name stays in the row's notes and the row is counted; the default account never stands
// in on the side the row already names.
TEST_F(Conversion, CsvAccountsTheDatabaseLacksAreNamedInTheNotes)
{
    const auto amount = [](ImportTransactionInfo& r, double a) { r.HasAmount = 1, r.Amount = a; };
    const struct {
        const char* what;
        const char16_t *account, *withdraw, *target;
        double amount;
        uint64_t Conversion::*from;
        uint64_t Conversion::*to;
        double out, in;
        uint32_t problems;
        const char* notes;
    } cases[] = {
        {"an unknown account", u"Payment card", u"", u"", -12, &Conversion::checking, nullptr, 12, 0, ipDefaultAccount,
         "Card 1234; Account in the file: Payment card"},
        {"X:Y is one unknown name", u"Cash box:Purse", u"", u"", 30, nullptr, &Conversion::checking, 0, 30,
         ipDefaultAccount, "Card 1234; Account in the file: Cash box:Purse"},
        {"A:X, the default stands in for X", u"Savings:Purse", u"", u"", -20, &Conversion::savings,
         &Conversion::checking, 20, 20, ipDefaultAccount, "Card 1234; Account in the file: Purse"},
        {"A:X with A the default: A's expense, not a transfer from A to A", u"Checking:Purse", u"", u"", -20,
         &Conversion::checking, nullptr, 20, 0, ipUnknownAccount, "Card 1234; Transfer, other account: Purse"},
        {"X:A with A the default: A's income", u"Purse:checking", u"", u"", 20, nullptr, &Conversion::checking, 0, 20,
         ipUnknownAccount, "Card 1234; Transfer, other account: Purse"},
        {"a withdraw account and an unknown target", u"", u"Savings", u"Purse", -15, &Conversion::savings, nullptr,
         15, 0, ipUnknownAccount, "Card 1234; Transfer, other account: Purse"},
        {"both unknown", u"", u"Purse", u"Piggy bank", -5, &Conversion::checking, nullptr, 5, 0, ipDefaultAccount,
         "Card 1234; Account in the file: Purse; Account in the file: Piggy bank"},
        {"a known account is no such row", u"cash", u"", u"", -3, &Conversion::cash, nullptr, 3, 0, 0, "Card 1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImportTransactionInfo r;
        r.Account = c.account;
        r.WithdrawAccount = c.withdraw;
        r.TargetAccount = c.target;
        r.Comment = u"Card 1234";
        amount(r, c.amount);
        const ImportRows rows = Csv({r});
        ASSERT_EQ(rows.Transactions.size(), 1u);
        const TTransaction& t = rows.Transactions[0];
        EXPECT_EQ(t.fromAccountId, c.from ? this->*c.from : 0);
        EXPECT_EQ(t.toAccountId, c.to ? this->*c.to : 0);
        EXPECT_DOUBLE_EQ(t.amountOut, c.out);
        EXPECT_DOUBLE_EQ(t.amountIn, c.in);
        EXPECT_EQ(rows.Problems[0], c.problems);
        EXPECT_EQ(A(t.comment), c.notes);
        EXPECT_EQ(t.importMark, 1);
    }

    // The completion counts the rows the user kept.
    TImportStep step(db);
    ImportRows rows = CsvText(u"01.03.2026;Bakery;-2.50;Payment card\n02.03.2026;Coffee;-3.00;Payment card\n"
                              u"03.03.2026;Top-up;-50.00;Checking:Payment card\n04.03.2026;Bus;-1.80;Cash\n",
                              {ctDate, ctName, ctAmount, ctAccount});
    ASSERT_EQ(rows.Transactions.size(), 4u);
    rows.Transactions.SetMark(1, 0);
    const ImportCounts counts = step.Commit(rows);
    EXPECT_EQ(counts.Stored, 3u);
    EXPECT_EQ(A(ImportCompleteText(counts, rows)),
              "Import complete\n\nTransactions: 4\nTransactions imported: 3\n"
              "Transfers to accounts not in this database, kept as expense or income (the account is named in the "
              "notes): 1\n"
              "Rows for accounts not in this database, put into the default account (the account is named in the "
              "notes): 1");
}

// An amount written in another currency than its account's is marked with both codes, and left
// unticked; one in the account's own currency, or without a code, is not.
TEST_F(Conversion, AnAmountInAnotherCurrencyThanItsAccountsIsMarked)
{
    const std::u16string home = CodeOf(checking);
    ASSERT_EQ(CodeOf(euro), u"EUR");
    ASSERT_FALSE(home.empty());
    ASSERT_NE(home, u"EUR");

    ImportRows qif = QifText(u"D03/01/2026\nTEUR 7.25\nPCafe\n^\nD03/02/2026\nT" + home + u" -7.25\n^\n"
                             u"D03/03/2026\nT-7.25\n^\nD03/04/2026\nT-10\nSFood\n$-4 EUR\nSHome\n$-6\n^\n",
                             checking);
    ASSERT_EQ(qif.Transactions.size(), 5u);
    // The split's other line is held back with it.
    EXPECT_EQ(qif.Problems, (std::vector<uint32_t>{ipOtherCurrency, 0, 0, ipOtherCurrency, ipSplitHeld}));
    EXPECT_EQ(qif.Transactions[0].importMark, 0);
    EXPECT_EQ(qif.Transactions[0].amountIn, 7.25);
    EXPECT_EQ(qif.Transactions[1].importMark, 1);
    ASSERT_EQ(qif.OtherCurrencies.count(0), 1u);
    EXPECT_EQ(qif.OtherCurrencies.at(0).Written, u"EUR");
    EXPECT_EQ(qif.OtherCurrencies.at(0).Account, home);
    EXPECT_EQ(qif.OtherCurrencies.count(3), 1u);
    EXPECT_EQ(qif.ProblemRows(), 3u);
    // Into the euro account the same file marks the others.
    const ImportRows intoEuro = QifText(u"D03/01/2026\nTeur 7.25\n^\nD03/02/2026\nT" + home + u" -7.25\n^\n", euro);
    EXPECT_EQ(intoEuro.Problems, (std::vector<uint32_t>{0, ipOtherCurrency}));

    // CSV: the amount is in the currency of the side it is given on; a debit in the withdraw
    // account's, a credit in the target account's.
    const ImportRows csv = CsvText(u"01.03.2026;EUR -7.25;;;\n"
                                   u"01.03.2026;" + home + u" 7.25;;;\n"
                                   u"01.03.2026;-7.25;;;\n"
                                   u"01.03.2026;;" + home + u" 10;EUR 5;Savings:Euro\n"
                                   u"01.03.2026;;EUR 10;" + home + u" 5;Savings:Euro\n"
                                   u"01.03.2026;EUR 5;;;Savings:Euro\n"
                                   u"01.03.2026;EUR -5;;;Savings:Euro\n"
                                   u"01.03.2026;EUR -7.25;;;Euro\n",
                                   {ctDate, ctAmount, ctDebit, ctCredit, ctAccount});
    ASSERT_EQ(csv.Transactions.size(), 8u);
    EXPECT_EQ(csv.Problems, (std::vector<uint32_t>{ipOtherCurrency, 0, 0, 0, ipOtherCurrency, 0, ipOtherCurrency, 0}));
    EXPECT_EQ(csv.Transactions[0].importMark, 0);
    EXPECT_EQ(csv.OtherCurrencies.at(0).Written, u"EUR");
    EXPECT_EQ(csv.OtherCurrencies.at(0).Account, home);
    EXPECT_EQ(csv.OtherCurrencies.at(4).Written, u"EUR");
    EXPECT_EQ(csv.OtherCurrencies.at(6).Account, home);
    EXPECT_EQ(csv.OtherCurrencies.size(), 3u);
}

// A sign that names one currency is that currency's code: "T-\u20ac3.40" into a dollar account is
// marked as "T-7.25 EUR" is. A sign several currencies write is the account's money only where its
// currency writes it: "$" into dollars is, "\u00a5" is not.
TEST_F(Conversion, AnAmountWithTheSignOfAnotherCurrencyIsMarked)
{
    const std::u16string home = CodeOf(checking);
    ASSERT_EQ(home, u"USD");
    const ImportRows qif = QifText(u"D03/01/2026\nT-\u20ac3.40\n^\nD03/02/2026\nT-7.25 EUR\n^\n"
                                   u"D03/03/2026\nT-$3.40\n^\nD03/04/2026\nT\u00a312\n^\n"
                                   u"D03/05/2026\nTUS$ -1\n^\nD03/06/2026\nT-\u00a52\n^\n",
                                   checking);
    EXPECT_EQ(qif.Problems,
              (std::vector<uint32_t>{ipOtherCurrency, ipOtherCurrency, 0, ipOtherCurrency, 0, ipOtherCurrency}));
    EXPECT_EQ(qif.OtherCurrencies.at(0).Written, u"EUR");
    EXPECT_EQ(qif.OtherCurrencies.at(0).Account, u"USD");
    EXPECT_EQ(qif.OtherCurrencies.at(3).Written, u"GBP");
    EXPECT_EQ(qif.Transactions[0].importMark, 0);
    EXPECT_EQ(qif.Transactions[0].amountOut, 3.4);
    EXPECT_EQ(qif.Transactions[2].importMark, 1);
    // Into the euro account the euro sign is its own currency.
    EXPECT_EQ(QifText(u"D03/01/2026\nT-\u20ac3.40\n^\n", euro).Problems, (std::vector<uint32_t>{0}));

    const ImportRows csv = CsvText(u"01.03.2026;\u20ac-7.25\n02.03.2026;-3.40 \u20ac\n03.03.2026;-3.40 $\n"
                                   u"04.03.2026;\u20b9 100\n",
                                   {ctDate, ctAmount});
    EXPECT_EQ(csv.Problems, (std::vector<uint32_t>{ipOtherCurrency, ipOtherCurrency, 0, ipOtherCurrency}));
    EXPECT_EQ(csv.Transactions[1].importMark, 0);
    EXPECT_EQ(csv.Transactions[1].amountOut, 3.4);
    EXPECT_EQ(csv.OtherCurrencies.at(1).Written, u"EUR");
    EXPECT_EQ(csv.OtherCurrencies.at(3).Written, u"INR");
    EXPECT_EQ(csv.ProblemRows(), 3u);
}

// Signs and words the sign table did not hold are read as their currency's, and a run beside an
// amount that names no one currency is marked as one that cannot be told, naming what the file wrote:
// none of them goes in as the account's money unmarked.
TEST_F(Conversion, ASignOrWordOfAnyCurrencyIsItsCodeAndOneOfNoneIsMarked)
{
    ASSERT_EQ(CodeOf(checking), u"USD");
    const struct {
        const char16_t* total;      // the T line
        uint64_t Conversion::*account;
        uint32_t problems;
        const char16_t* written;    // the code of another currency, or what the file wrote
        double amount;
    } cases[] = {
        {u"USD$-12.50", &Conversion::checking, 0, u"", 12.5},
        {u"USD$-12.50", &Conversion::euro, ipOtherCurrency, u"USD", 12.5},
        {u"AUD$-12.50", &Conversion::checking, ipOtherCurrency, u"AUD", 12.5},
        {u"-S$12.50", &Conversion::checking, ipOtherCurrency, u"SGD", 12.5},
        {u"-NT$12.50", &Conversion::checking, ipOtherCurrency, u"TWD", 12.5},
        {u"-MX$12.50", &Conversion::checking, ipOtherCurrency, u"MXN", 12.5},
        {u"RD$-3", &Conversion::checking, ipOtherCurrency, u"DOP", 3},
        {u"J$-3", &Conversion::checking, ipOtherCurrency, u"JMD", 3},
        {u"-\u09f3500", &Conversion::checking, ipOtherCurrency, u"BDT", 500},
        {u"-\u17db500", &Conversion::checking, ipOtherCurrency, u"KHR", 500},
        {u"-\u060b500", &Conversion::checking, ipOtherCurrency, u"AFN", 500},
        {u"-12.50 z\u0142", &Conversion::checking, ipOtherCurrency, u"PLN", 12.5},
        {u"-100 K\u010d", &Conversion::checking, ipOtherCurrency, u"CZK", 100},
        {u"-1000 Ft", &Conversion::checking, ipOtherCurrency, u"HUF", 1000},
        {u"-50 kr", &Conversion::checking, ipOtherCurrency, u"kr", 50},
        {u"-\u20ac$5", &Conversion::checking, ipUnclearCurrency, u"\"-\u20ac$5\"", 5},
        {u"-\u20ac\u20ac1", &Conversion::euro, ipUnclearCurrency, u"\"-\u20ac\u20ac1\"", 1},
        {u"USD\u20ac-5", &Conversion::checking, ipUnclearCurrency, u"\"USD\u20ac-5\"", 5},
        {u"USD -5 \u20ac", &Conversion::euro, ipUnclearCurrency, u"\"USD -5 \u20ac\"", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.total));
        const ImportRows rows = QifText(u"D03/01/2026\nT" + std::u16string(c.total) + u"\nPCafe\n^\n", this->*c.account);
        ASSERT_NO_FATAL_FAILURE(ExpectCurrencyMarks(rows, c.problems, c.written));
        EXPECT_EQ(rows.Transactions[0].amountOut, c.amount);
    }
}

// Every cell of a CSV row that gives a currency counts: a cell in another currency than the
// account's marks the row wherever it stands, and cells of two currencies, or one that names two,
// make a currency that cannot be told.
TEST_F(Conversion, EveryCurrencyOfACsvRowIsChecked)
{
    const struct {
        const char* what;
        std::u16string row;
        std::vector<int32_t> types;
        uint32_t problems;
        std::u16string written;
    } cases[] = {
        {"net and tax in the account's currency", u"01.03.2026;10 USD;1 USD", {ctDate, ctAmountWithoutTax, ctTax}, 0, u""},
        {"tax in another currency", u"01.03.2026;10 USD;100 EUR", {ctDate, ctAmountWithoutTax, ctTax},
         ipUnclearCurrency, u"\"10 USD\", \"100 EUR\""},
        {"the other currency in the second cell alone", u"01.03.2026;10;100 EUR", {ctDate, ctAmountWithoutTax, ctTax},
         ipOtherCurrency, u"EUR"},
        {"price and amount", u"01.03.2026;-3 USD;EUR 1", {ctDate, ctAmount, ctPrice}, ipUnclearCurrency,
         u"\"-3 USD\", \"EUR 1\""},
        {"two codes in one cell", u"01.03.2026;USD 5 \u20ac", {ctDate, ctAmount}, ipUnclearCurrency,
         u"\"USD 5 \u20ac\""},
        {"a sign and a code", u"01.03.2026;\u20ac5 USD", {ctDate, ctAmount}, ipUnclearCurrency, u"\"\u20ac5 USD\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectCurrencyMarks(CsvText(c.row, c.types), c.problems, c.written);
    }
    // Debit and credit each stand in the currency of their side: a transfer between a dollar and
    // a euro account may give both.
    const ImportRows transfer =
        CsvText(u"01.03.2026;USD 10;EUR 5;Checking:Euro\n", {ctDate, ctDebit, ctCredit, ctAccount});
    EXPECT_EQ(transfer.Problems, (std::vector<uint32_t>{0}));
}

// An OFX currency that is no code the program knows marks the rows, naming what the file wrote;
// entities are decoded in every currency value, and a transaction's CURRENCY written as a leaf
// names its currency as a CURSYM does.
TEST_F(Conversion, AnOfxCurrencyThatIsNoCodeIsMarkedNamingWhatTheFileWrote)
{
    const auto statement = [](const std::string& curdef, const std::string& own) {
        return "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>" + curdef + "<BANKACCTFROM><ACCTID>1</BANKACCTFROM>"
               "<BANKTRANLIST><STMTTRN><DTPOSTED>20260301<TRNAMT>-6.60<NAME>Cafe" + own +
               "</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";
    };
    const struct {
        const char* what;
        std::string text;
        uint64_t Conversion::*account;
        uint32_t problems;
        const char16_t* written;
    } cases[] = {
        {"a word for a code", statement("<CURDEF>EURO", ""), &Conversion::checking, ipUnclearCurrency, u"\"EURO\""},
        {"a word into euros", statement("<CURDEF>EURO", ""), &Conversion::euro, ipUnclearCurrency, u"\"EURO\""},
        {"a sign for a code", statement("<CURDEF>\xE2\x82\xAC", ""), &Conversion::checking, ipUnclearCurrency,
         u"\"\u20ac\""},
        {"an entity in CURDEF", statement("<CURDEF>E&#85;R", ""), &Conversion::checking, ipOtherCurrency, u"EUR"},
        {"an entity in CURSYM", statement("<CURDEF>USD", "<CURRENCY><CURRATE>1.1<CURSYM>E&#85;R</CURRENCY>"),
         &Conversion::checking, ipOtherCurrency, u"EUR"},
        {"an entity in CURSYM into euros", statement("<CURDEF>USD", "<CURRENCY><CURRATE>1.1<CURSYM>E&#85;R</CURRENCY>"),
         &Conversion::euro, 0, u""},
        {"a word in CURSYM", statement("<CURDEF>USD", "<CURRENCY><CURRATE>1.1<CURSYM>Euro</CURRENCY>"),
         &Conversion::checking, ipUnclearCurrency, u"\"Euro\""},
        {"CURRENCY as a leaf", statement("<CURDEF>USD", "<CURRENCY>EUR"), &Conversion::checking, ipOtherCurrency,
         u"EUR"},
        {"CURRENCY as a leaf with its end", statement("<CURDEF>USD", "<CURRENCY>EUR</CURRENCY>"),
         &Conversion::checking, ipOtherCurrency, u"EUR"},
        {"CURRENCY as a leaf of a word", statement("<CURDEF>USD", "<CURRENCY>dollars"), &Conversion::checking,
         ipUnclearCurrency, u"\"dollars\""},
        {"ORIGCURRENCY as a leaf: converted already", statement("<CURDEF>USD", "<ORIGCURRENCY>EUR"),
         &Conversion::checking, 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportRows rows = OfxText(c.text, this->*c.account);
        ASSERT_NO_FATAL_FAILURE(ExpectCurrencyMarks(rows, c.problems, c.written));
        EXPECT_EQ(rows.Transactions[0].amountOut, 6.6);
    }
}

// An OFX statement in another currency than the account it goes into is marked row by row with both
// codes; a transaction's own currency decides for its row.
TEST_F(Conversion, AnOfxStatementInAnotherCurrencyIsMarkedWithBothCodes)
{
    const auto statement = [](const std::string& curdef, const std::string& own) {
        return "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>" + curdef + "<BANKACCTFROM><ACCTID>1</BANKACCTFROM>"
               "<BANKTRANLIST><STMTTRN><DTPOSTED>20260301<TRNAMT>-6.60<NAME>Cafe" + own +
               "</STMTTRN><STMTTRN><DTPOSTED>20260302<TRNAMT>100<NAME>Refund</STMTTRN>"
               "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";
    };
    const std::string eur = "<CURRENCY><CURRATE>1.1<CURSYM>EUR</CURRENCY>";
    const std::string usd = "<CURRENCY><CURRATE>1<CURSYM>USD</CURRENCY>";
    const struct {
        const char* what;
        std::string text;
        uint64_t Conversion::*account;
        const char16_t* first; // the codes written of the rows, empty for an unmarked row
        const char16_t* second;
    } cases[] = {
        {"CAD into dollars", statement("<CURDEF>CAD", ""), &Conversion::checking, u"CAD", u"CAD"},
        {"AUD into dollars", statement("<CURDEF>AUD", ""), &Conversion::checking, u"AUD", u"AUD"},
        {"dollars into dollars", statement("<CURDEF>USD", ""), &Conversion::checking, u"", u""},
        {"no CURDEF", statement("", ""), &Conversion::checking, u"", u""},
        {"CAD into euros", statement("<CURDEF>cad", ""), &Conversion::euro, u"CAD", u"CAD"},
        {"a euro row in a dollar statement", statement("<CURDEF>USD", eur), &Conversion::checking, u"EUR", u""},
        {"a dollar row in a CAD statement", statement("<CURDEF>CAD", usd), &Conversion::checking, u"", u"CAD"},
        {"a euro row into euros", statement("<CURDEF>USD", eur), &Conversion::euro, u"", u"USD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportRows rows = OfxText(c.text, this->*c.account);
        ASSERT_EQ(rows.Transactions.size(), 2u);
        const std::u16string accountCode = CodeOf(this->*c.account);
        for (size_t i = 0; i < 2; ++i) {
            const std::u16string_view written = i == 0 ? c.first : c.second;
            EXPECT_EQ(rows.Problems[i], written.empty() ? 0u : uint32_t{ipOtherCurrency}) << i;
            EXPECT_EQ(rows.Transactions[i].importMark, written.empty() ? 1 : 0) << i;
            const auto codes = rows.OtherCurrencies.find(i);
            ASSERT_EQ(codes != rows.OtherCurrencies.end(), !written.empty()) << i;
            if (!written.empty()) {
                EXPECT_EQ(A(codes->second.Written), A(written));
                EXPECT_EQ(codes->second.Account, accountCode);
            }
        }
        // The amounts stay as the file wrote them: nothing is converted behind the user's back.
        EXPECT_EQ(rows.Transactions[0].amountOut, 6.6);
        EXPECT_EQ(rows.Transactions[1].amountIn, 100);
    }
}

// Amounts the conversion works out itself pass the reader's check of a file's amounts: one past it
// is 0 and the row marked as for an amount that cannot be read, never a ticked 1e30.
TEST_F(Conversion, AmountsWorkedOutPastWhatAFileMayWriteAreMarked)
{
    const struct {
        const char* what;
        std::u16string text;
        std::vector<int32_t> types;
        bool marked;
        double out, in, tax;
    } cases[] = {
        {"price times quantity", u"01.03.2026;999999999999999;999999999999999", {ctDate, ctPrice, ctQuantity}, true,
         0, 0, 0},
        {"a small price times quantity", u"01.03.2026;2.5;4", {ctDate, ctPrice, ctQuantity}, false, 0, 10, 0},
        {"net plus tax", u"01.03.2026;999999999999999;999999999999999", {ctDate, ctAmountWithoutTax, ctTax}, true, 0,
         0, 999999999999999},
        {"net plus tax within the limit", u"01.03.2026;-499999999999999;-500000000000000",
         {ctDate, ctAmountWithoutTax, ctTax}, false, 999999999999999, 0, -500000000000000},
        {"a tax from amount and net", u"01.03.2026;999999999999999;-999999999999999",
         {ctDate, ctAmount, ctAmountWithoutTax}, true, 0, 999999999999999, 0},
        {"a transfer's side converted at the rate", u"01.03.2026;999999999999999;Savings:Euro",
         {ctDate, ctAmount, ctAccount}, true, 0, 999999999999999, 0},
        {"a quantity from amount and price", u"01.03.2026;-999999999999999;0.000000000000001",
         {ctDate, ctAmount, ctPrice}, true, 999999999999999, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportRows rows = CsvText(c.text, c.types);
        ASSERT_EQ(rows.Transactions.size(), 1u);
        const TTransaction& t = rows.Transactions[0];
        EXPECT_EQ(rows.Problems[0], c.marked ? uint32_t{ipNumber} : 0u);
        EXPECT_EQ(t.importMark, c.marked ? 0 : 1);
        EXPECT_EQ(t.amountOut, c.out);
        EXPECT_EQ(t.amountIn, c.in);
        EXPECT_EQ(t.tax, c.tax);
        EXPECT_LT(std::fabs(t.quantity), 1e15);
    }

    // QIF: a transfer's other side converted at the rate.
    const ImportRows qif = QifText(u"D03/01/2026\nT-999999999999999\nL[Euro]\n^\nD03/02/2026\nT-10\nL[Euro]\n^\n",
                                   checking);
    ASSERT_EQ(qif.Transactions.size(), 2u);
    EXPECT_EQ(qif.Problems, (std::vector<uint32_t>{0, 0}));
    const ImportRows fromEuro = QifText(
        u"D03/01/2026\nT-999999999999999\nL[Checking]\n^\nD03/02/2026\nT-10\nL[Checking]\n^\n", euro);
    EXPECT_EQ(fromEuro.Problems, (std::vector<uint32_t>{uint32_t{ipNumber}, 0u}));
    EXPECT_EQ(fromEuro.Transactions[0].importMark, 0);
    EXPECT_EQ(fromEuro.Transactions[0].amountIn, 0);
    EXPECT_EQ(fromEuro.Transactions[1].amountIn, 20);
}

// Amounts the import works out are stored as the editor stores what is typed: rounded half away from
// zero to the decimals of their account's currency, not with the binary noise of the arithmetic.
// A split's lines add up to its total to the last decimal. What the file wrote is rounded alike.
TEST_F(Conversion, AmountsWorkedOutAreRoundedToTheirAccountsDecimals)
{
    auto dinar = std::make_unique<vemar::TCurrency>();
    dinar->SetCode(u"KWD");
    dinar->decimals = 3;
    const uint64_t kwd = db.AddEntry(std::move(dinar), 0, vemar::CurrentTimestamp());
    const uint64_t dinars = AddAccount(u"Dinars", kwd);
    ASSERT_TRUE(db.SetExRate(CurrencyOfFirstAccount(), kwd, 0.307));
    db.GetAccounts(offered, true);

    const struct {
        const char* what;
        std::u16string row;
        std::vector<int32_t> types;
        double out, in, tax;
    } csv[] = {
        {"price times quantity", u"01.03.2026;0.1;3", {ctDate, ctPrice, ctQuantity}, 0, 0.3, 0},
        {"net plus tax", u"01.03.2026;0.1;0.2", {ctDate, ctAmountWithoutTax, ctTax}, 0, 0.3, 0.2},
        {"a tax as amount less net", u"01.03.2026;10.10;9", {ctDate, ctAmount, ctAmountWithoutTax}, 0, 10.1, 1.1},
        {"a dollar side at the rate", u"01.03.2026;1;Checking:Dinars", {ctDate, ctAmount, ctAccount}, 3.26, 1, 0},
        {"a dinar side at the rate, to three decimals", u"01.03.2026;-1.1;Checking:Dinars",
         {ctDate, ctAmount, ctAccount}, 1.1, 0.338, 0},
        {"a written amount", u"01.03.2026;-2.005", {ctDate, ctAmount}, 2.01, 0, 0},
        {"a written tax", u"01.03.2026;-2.005;0.125", {ctDate, ctAmount, ctTax}, 2.01, 0, 0.13},
        // One account on both sides: what goes in is what goes out, rounded alike.
        {"one account on both sides, out", u"01.03.2026;-2.005;Checking:Checking", {ctDate, ctAmount, ctAccount},
         2.01, 2.01, 0},
        {"one account on both sides, in", u"01.03.2026;2.005;Checking:Checking", {ctDate, ctAmount, ctAccount},
         2.01, 2.01, 0},
    };
    for (const auto& c : csv) {
        SCOPED_TRACE(c.what);
        const ImportRows rows = CsvText(c.row, c.types);
        ASSERT_EQ(rows.Transactions.size(), 1u);
        EXPECT_EQ(rows.Problems[0], 0u);
        EXPECT_EQ(rows.Transactions[0].amountOut, c.out);
        EXPECT_EQ(rows.Transactions[0].amountIn, c.in);
        EXPECT_EQ(rows.Transactions[0].tax, c.tax);
    }

    // QIF: a transfer's other side, and the shares of a split.
    const struct {
        const char* what;
        std::u16string text;
        uint64_t account;
        std::vector<double> amounts; // each row's amount on the file's account
        double other;                // the first row's other side
    } qif[] = {
        {"a transfer out of dinars", u"D03/01/2026\nT-10.00\nL[Checking]\n^\n", dinars, {10}, 32.57},
        {"a transfer into dinars", u"D03/01/2026\nT-10.00\nL[Dinars]\n^\n", checking, {10}, 3.07},
        {"halves of an odd cent", u"D03/01/2026\nT-10.01\nSFood\n%50\nSHome\n%50\n^\n", checking, {5.01, 5}, 0},
        {"thirds", u"D03/01/2026\nT-10\nSFood\n%33.33\nSHome\n%33.33\nSRent\n%33.34\n^\n", checking,
         {3.33, 3.34, 3.33}, 0},
        {"thirds in dinars", u"D03/01/2026\nT-10\nSFood\n%33.33\nSHome\n%33.33\nSRent\n%33.34\n^\n", dinars,
         {3.333, 3.333, 3.334}, 0},
        {"a written line and a share", u"D03/01/2026\nT-10.01\nSFood\n$-2.005\nSHome\n%79.97\n^\n", checking,
         {2.01, 8.0}, 0},
        {"written lines of half a cent", u"D03/01/2026\nT-2.01\nSFood\n$-1.005\nSHome\n$-1.005\n^\n", checking,
         {1.01, 1.0}, 0},
    };
    for (const auto& c : qif) {
        SCOPED_TRACE(c.what);
        const ImportRows rows = QifText(c.text, c.account);
        ASSERT_EQ(rows.Transactions.size(), c.amounts.size());
        for (size_t i = 0; i < rows.Transactions.size(); ++i) {
            const TTransaction& t = rows.Transactions[i];
            EXPECT_EQ(rows.Problems[i], 0u) << i;
            EXPECT_EQ(t.fromAccountId == c.account ? t.amountOut : t.amountIn, c.amounts[i]) << i;
        }
        if (c.other != 0) {
            EXPECT_EQ(rows.Transactions[0].amountIn, c.other);
        }
    }
}

// What a file writes with more decimals than its account's currency has is stored rounded half away
// from zero to those decimals, as the preview shows it, in every format and into accounts of 0, 2 and
// 3 decimals; a split's written lines add up to their rounded sum. Generated amounts, worked out in
// whole units of the fifth decimal.
TEST_F(Conversion, WrittenAmountsAreStoredRoundedToTheirAccountsDecimals)
{
    const auto currency = [this](const char16_t* code, uint8_t decimals) {
        auto c = std::make_unique<vemar::TCurrency>();
        c->SetCode(code);
        c->decimals = decimals;
        return db.AddEntry(std::move(c), 0, vemar::CurrentTimestamp());
    };
    const struct {
        uint64_t account;
        int decimals;
    } accounts[] = {{AddAccount(u"Yen", currency(u"JPY", 0)), 0}, {checking, 2},
                    {AddAccount(u"Dinars", currency(u"KWD", 3)), 3}};
    db.GetAccounts(offered, true);

    // Amounts in units of 0.00001, and what they are rounded to in units of the account's decimals.
    const auto text = [](int64_t units, int written) {
        const int64_t whole = std::llabs(units) / 100000, fraction = std::llabs(units) % 100000;
        std::string s = (units < 0 ? "-" : "") + std::to_string(whole);
        if (written > 0) s += "." + std::to_string(100000 + fraction).substr(1, static_cast<size_t>(written));
        return s;
    };
    const auto rounded = [](int64_t units, int decimals) {
        int64_t divisor = 1;
        for (int i = decimals; i < 5; ++i) divisor *= 10;
        const int64_t whole = std::llabs(units) / divisor, rest = std::llabs(units) % divisor;
        return (units < 0 ? -1 : 1) * (whole + (2 * rest >= divisor ? 1 : 0));
    };
    const auto value = [](int64_t units, int decimals) {
        std::string digits = std::to_string(std::llabs(units));
        if (decimals > 0) {
            if (digits.size() <= static_cast<size_t>(decimals))
                digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
            digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
        }
        return std::strtod(((units < 0 ? "-" : "") + digits).c_str(), nullptr);
    };

    std::mt19937_64 random(12);
    std::uniform_int_distribution<int64_t> whole(0, 99999999);
    std::uniform_int_distribution<int> written(0, 5), sign(0, 1), lines(2, 4);
    // An amount of 0 to 5 written decimals, never 0.
    const auto amount = [&] {
        const int decimals = written(random);
        int64_t scale = 1;
        for (int i = decimals; i < 5; ++i) scale *= 10;
        const int64_t units = (whole(random) * 100000 / scale + 1) * scale;
        return std::pair<int64_t, int>{sign(random) != 0 ? -units : units, decimals};
    };
    for (const auto& a : accounts) {
        SCOPED_TRACE(a.decimals);
        std::vector<std::pair<int64_t, int>> amounts(300);
        std::u16string csv, qif;
        std::string ofx = "<OFX><STMTRS><BANKTRANLIST>";
        for (auto& x : amounts) {
            x = amount();
            csv += u"01.03.2026;" + U(text(x.first, x.second)) + u"\n";
            qif += u"D03/01/2026\nT" + U(text(x.first, x.second)) + u"\n^\n";
            ofx += "<STMTTRN><DTPOSTED>20260301<TRNAMT>" + text(x.first, x.second) + "</STMTTRN>";
        }
        ofx += "</BANKTRANLIST></STMTRS></OFX>";
        // The CSV rows go into the default account, Checking.
        const ImportRows fromCsv = CsvText(csv, {ctDate, ctAmount});
        const ImportRows fromQif = QifText(qif, a.account);
        const ImportRows fromOfx = OfxText(ofx, a.account);
        for (const ImportRows* rows : {&fromQif, &fromOfx, a.account == checking ? &fromCsv : nullptr}) {
            if (rows == nullptr) continue;
            ASSERT_EQ(rows->Transactions.size(), amounts.size());
            for (size_t i = 0; i < amounts.size(); ++i) {
                const TTransaction& t = rows->Transactions[i];
                const double expected = value(rounded(amounts[i].first, a.decimals), a.decimals);
                ASSERT_EQ(amounts[i].first < 0 ? t.amountOut : t.amountIn, std::fabs(expected))
                    << text(amounts[i].first, amounts[i].second);
            }
        }

        // Splits of written lines, each total the sum of its lines as written.
        std::u16string splits;
        std::vector<std::vector<int64_t>> written;
        for (int n = 0; n < 100; ++n) {
            std::vector<int64_t>& split = written.emplace_back();
            std::u16string parts;
            int64_t total = 0;
            for (int k = lines(random); k > 0; --k) {
                const auto line = amount();
                split.push_back(line.first);
                total += line.first;
                parts += u"SFood\n$" + U(text(line.first, line.second)) + u"\n";
            }
            splits += u"D03/01/2026\nT" + U(text(total, 5)) + u"\n" + parts + u"^\n";
        }
        const ImportRows fromSplits = QifText(splits, a.account);
        size_t row = 0;
        for (const std::vector<int64_t>& split : written) {
            int64_t total = 0, stored = 0;
            for (int64_t line : split) {
                ASSERT_LT(row, fromSplits.Transactions.size());
                const TTransaction& t = fromSplits.Transactions[row++];
                const double moved = t.toAccountId == a.account ? t.amountIn : -t.amountOut;
                // Stored as the number of its shown decimals.
                const int64_t units = std::llround(moved * std::pow(10, a.decimals));
                ASSERT_EQ(moved, value(units, a.decimals));
                stored += units;
                total += line;
            }
            EXPECT_EQ(stored, rounded(total, a.decimals));
        }
        EXPECT_EQ(row, fromSplits.Transactions.size());
    }
}

// --- the import's undo step ----------------------------------------------------------------------

class ImportSteps : public DatabaseTest {
protected:
    ImportRows CsvRows(const std::u16string& text)
    {
        const CsvReadResult read = ParseCsvText(text, u';');
        EXPECT_TRUE(read.ok);
        const ImportFile file = CsvRowsToImportInfos(read.table, {ctDate, ctName, ctAmount, ctCategory}, 1,
                                                     u"dd.MM.yyyy", u'.');
        std::vector<vemar::TAccount> accounts;
        db.GetAccounts(accounts, true);
        TListResolver lists(db);
        return ConvertCsvRecords(db, file, TAccountNames(accounts), checking, lists);
    }
};

TEST_F(ImportSteps, OneUndoRestoresTheStoredEntries)
{
    const Snapshot before = TakeSnapshot(db);
    TImportStep step(db);
    ImportRows rows = CsvRows(u"01.03.2026;Bread;-2.5;Food:Bakery\n02.03.2026;Pay;100;Salary\n03.03.2026;x;y;Food\n");
    ASSERT_EQ(rows.Transactions.size(), 3u);
    const ImportCounts counts = step.Commit(rows.Transactions);
    EXPECT_EQ(counts.Converted, 3u);
    EXPECT_EQ(counts.Stored, 2u); // the row with an unreadable amount stays unticked
    EXPECT_EQ(A(ImportCompleteText(counts, rows)),
              "Import complete\n\nTransactions: 3\nTransactions imported: 2\n"
              "Rows with a problem, left unticked: 1");
    EXPECT_NE(TakeSnapshot(db), before);
    EXPECT_EQ(db.GetUndoKind(), uint32_t{vemar::ukImport});
    db.Undo();
    EXPECT_EQ(TakeSnapshot(db), before);
}

// The message after an import counts as left out only the rows the user left unticked: a marked row
// or a likely duplicate ticked in the preview is imported, not left out.
TEST_F(ImportSteps, TheMessageCountsTheRowsLeftUntickedOnly)
{
    TImportStep step(db);
    ImportRows rows =
        CsvRows(u"01.03.2026;Bread;-2.5;Food\n02.03.2026;Pay;100;Salary\n03.03.2026;x;y;Food\n04.03.2026;Tea;z;Food\n");
    ASSERT_EQ(rows.Transactions.size(), 4u);
    ASSERT_EQ(rows.Transactions[2].importMark, 0);
    ASSERT_EQ(rows.Transactions[3].importMark, 0);
    rows.Problems[0] |= ipDuplicate; // left unticked as found stored
    rows.Transactions.SetMark(0, 0);
    rows.Problems[1] |= ipDuplicate; // ticked again by the user
    rows.Transactions.SetMark(2, 1); // a marked row the user ticked
    const ImportCounts counts = step.Commit(rows.Transactions);
    EXPECT_EQ(counts.Stored, 2u);
    EXPECT_EQ(A(ImportCompleteText(counts, rows)),
              "Import complete\n\nTransactions: 4\nTransactions imported: 2\n"
              "Rows with a problem, left unticked: 1\nLikely duplicates, left unticked: 1");
}

TEST_F(ImportSteps, TheCompletionTellsWhatWasLeftOut)
{
    ImportRows rows;
    ImportCounts counts;
    rows.UnendedRecords = {12};
    EXPECT_EQ(A(ImportCompleteText(counts, rows)), "Import complete\n\nTransactions: 0\nTransactions imported: 0\n"
                                                   "Left out, transactions without an end, at lines: 12");
    for (uint32_t line = 20; line < 32; ++line) rows.UnendedRecords.push_back(line);
    EXPECT_NE(A(ImportCompleteText(counts, rows)).find("at lines: 12, 20, 21, 22, 23, 24, 25, 26, 27, 28, ? (13)"),
              std::string::npos);
}

TEST_F(ImportSteps, ACancelledPreviewUndoesOnlyItsOwnStep)
{
    TImportStep first(db);
    ImportRows rows = CsvRows(u"01.03.2026;Bread;-2.5;Food\n");
    first.Commit(rows.Transactions);
    const Snapshot afterFirst = TakeSnapshot(db);

    // A conversion that created categories, then cancelled: they go, the first import stays.
    TImportStep second(db);
    CsvRows(u"01.03.2026;Milk;-1;Dairy:Cheese\n");
    EXPECT_NE(TakeSnapshot(db), afterFirst);
    second.Cancel();
    EXPECT_EQ(TakeSnapshot(db), afterFirst);
    EXPECT_EQ(db.GetRedoKind(), uint32_t{vemar::ukNone});

    // A conversion that created nothing, cancelled: nothing is undone.
    TImportStep third(db);
    CsvRows(u"01.03.2026;Bread;-2.5;Food\n");
    third.Cancel();
    EXPECT_EQ(TakeSnapshot(db), afterFirst);
    EXPECT_EQ(db.GetUndoKind(), uint32_t{vemar::ukImport});
    db.Undo();
    EXPECT_EQ(db.GetUndoKind(), uint32_t{vemar::ukNone});
}

// A row without a date from its file holds today's date, which the file never gave: it is not
// stored, whatever its tick, nor is a row that gives nothing at all; the message counts them as
// left unticked.
TEST_F(ImportSteps, ARowWithoutADateOfTheFileIsNeverStored)
{
    const Snapshot before = TakeSnapshot(db);
    TImportStep step(db);
    ImportRows rows = CsvRows(u"01.03.2026;Bread;-2.5;\nsoon;Tea;-1;\n;### a comment;;\n");
    ASSERT_EQ(rows.Transactions.size(), 3u);
    EXPECT_EQ(rows.Problems, (std::vector<uint32_t>{0, ipDate, ipCarriedDate | ipNoAmountOrDate}));
    for (size_t i = 0; i < rows.Transactions.size(); ++i) rows.Transactions.SetMark(i, 1); // ticked all the same
    const ImportCounts counts = step.Commit(rows);
    EXPECT_EQ(counts.Stored, 1u);
    std::vector<TTransaction> stored;
    db.GetTransactions(stored, true);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].description, u"Bread");
    EXPECT_EQ(A(ImportCompleteText(counts, rows)), "Import complete\n\nTransactions: 3\nTransactions imported: 1\n"
                                                   "Rows with a problem, left unticked: 2");
    db.Undo();
    EXPECT_EQ(TakeSnapshot(db), before);
}

TEST_F(ImportSteps, SplitGroupsBecomeSplits)
{
    TImportStep step(db);
    std::vector<TTransaction> rows(4);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].fromAccountId = checking;
        rows[i].amountOut = 10.0 + i;
        rows[i].importMark = 1;
        rows[i].date = vemar::ADate::Encode(2026, 1, 1 + i);
        rows[i].comment = u"split memo";
    }
    rows[0].splitId = rows[1].splitId = rows[2].splitId = 7;
    rows[2].importMark = 0;
    rows[1].status = 2;
    const ImportCounts counts = step.Commit(rows);
    EXPECT_EQ(counts.Stored, 3u);
    std::vector<vemar::TSplit> splits;
    std::vector<vemar::TBaseEntry*> found;
    db.GetEntries(vemar::etSplit, vemar::tblObjects, found);
    ASSERT_EQ(found.size(), 1u);
    const auto& split = static_cast<const vemar::TSplit&>(*found[0]);
    // Dated and cleared as its last ticked part, the split of the account its parts name.
    EXPECT_EQ(split.date, rows[1].date);
    EXPECT_EQ(split.status, 2);
    EXPECT_EQ(split.accountId, checking);
    std::vector<TTransaction> parts;
    db.GetSplitParts(split.GetId(), parts, true);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].date, rows[1].date);
    EXPECT_EQ(parts[0].amountOut, 10);
    EXPECT_EQ(parts[1].amountOut, 11);
}

// --- a second user with an account they may only read -----------------------------------------

// Ann is logged in; the administrator's account Locked is read-only for her, Checking and Savings
// are not.
class ImportRights : public DatabaseTest {
protected:
    void SetUp() override
    {
        savedIterations = vemar::password::DefaultIterations();
        vemar::password::SetDefaultIterations(20);
        auto account = std::make_unique<vemar::TAccount>();
        account->name = u"Locked";
        account->currencyId = CurrencyOfFirstAccount();
        account->SetOwner(1, 0, 0);
        locked = db.AddEntry(std::move(account), 0, vemar::CurrentTimestamp());
        ann = testsupport::AddUser(db, u"Ann", u"ann");
        ASSERT_NE(ann, 0u);
        db.ClearUndoHistory();
        ASSERT_TRUE(db.LoginUser(ann));
        db.GetAccounts(named, true);
    }
    void TearDown() override { vemar::password::SetDefaultIterations(savedIterations); }

    ImportRows CsvRows(const std::u16string& text, TListResolver& lists)
    {
        const CsvReadResult read = ParseCsvText(text, u';');
        EXPECT_TRUE(read.ok);
        const ImportFile file = CsvRowsToImportInfos(read.table, {ctDate, ctName, ctAmount, ctAccount, ctCategory},
                                                     1, u"dd.MM.yyyy", u'.');
        return ConvertCsvRecords(db, file, TAccountNames(named), checking, lists);
    }
    ImportRows QifRows(const std::u16string& text, TListResolver& lists)
    {
        const ImportFile file = ParseQifText(text, u"dd/MM/yyyy", u'.');
        EXPECT_TRUE(file.Ok);
        QifConversion options;
        options.Account = checking;
        return ConvertQifRecords(db, file, TAccountNames(named), options, lists);
    }
    static std::vector<int> Marks(const ImportRows& rows)
    {
        std::vector<int> marks;
        for (const TTransaction& t : rows.Transactions) marks.push_back(t.importMark);
        return marks;
    }
    std::vector<TTransaction> Stored()
    {
        std::vector<TTransaction> all;
        db.GetTransactions(all, true);
        return all;
    }

    std::vector<vemar::TAccount> named; // every account Ann sees, Locked too
    uint64_t locked = 0;
    uint64_t ann = 0;
    uint32_t savedIterations = 0;
};

TEST_F(ImportRights, RowsIntoAnAccountTheUserMayOnlyReadAreMarkedAndTheRestIsTheirs)
{
    TImportStep step(db);
    TListResolver lists(db);
    ImportRows csv = CsvRows(u"01.03.2026;Bread;-2.5;;Food\n"
                             u"02.03.2026;Rent;-500;Locked;Housing\n"
                             u"03.03.2026;Move;-20;Checking:Locked;\n"
                             u"04.03.2026;Pay;100;Checking;Salary\n",
                             lists);
    ASSERT_EQ(csv.Transactions.size(), 4u);
    EXPECT_EQ(csv.Transactions[1].fromAccountId, locked);
    EXPECT_EQ(csv.Transactions[2].toAccountId, locked);
    EXPECT_EQ(Marks(csv), (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(csv.Problems, (std::vector<uint32_t>{0, ipLockedAccount, ipLockedAccount, 0}));

    ImportRows qif = QifRows(u"!Type:Bank\nD15/03/2026\nT-2.50\nPBaker\n^\n"
                             u"D16/03/2026\nT-30.00\nL[Locked]\n^\n"
                             u"D17/03/2026\nT-40.00\nL[Savings]\n^\n",
                             lists);
    ASSERT_EQ(qif.Transactions.size(), 3u);
    EXPECT_EQ(qif.Transactions[1].toAccountId, locked);
    EXPECT_EQ(Marks(qif), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(qif.Problems, (std::vector<uint32_t>{0, ipLockedAccount, 0}));

    const ImportCounts fromCsv = step.Commit(csv.Transactions);
    const ImportCounts fromQif = step.Commit(qif.Transactions);
    EXPECT_EQ(fromCsv.Stored, 2u);
    EXPECT_EQ(fromQif.Stored, 2u);
    const std::vector<TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 4u);
    for (const TTransaction& t : stored) {
        SCOPED_TRACE(A(t.description));
        EXPECT_NE(t.fromAccountId, locked);
        EXPECT_NE(t.toAccountId, locked);
        // Imported rows, and the list entries the import made, belong to the user who imported them.
        EXPECT_EQ(t.GetOwner(), ann);
        EXPECT_FALSE(t.IsReadOnly());
        EXPECT_FALSE(t.IsHidden());
    }
    EXPECT_EQ(db.FindCategory(stored[0].tagged.categoryId)->GetOwner(), ann);
    // Nothing ticked was refused: the message counts the marked rows on a line of their own.
    EXPECT_EQ(A(ImportCompleteText(fromCsv, csv)), "Import complete\n\nTransactions: 4\nTransactions imported: 2\n"
                                                   "Rows for accounts you may not change, not imported: 2");
}

// A split imported by Ann is hers, the split and each of its lines, as what she adds in the editors.
TEST_F(ImportRights, AnImportedSplitBelongsToTheUserWhoImportedIt)
{
    TImportStep step(db);
    TListResolver lists(db);
    ImportRows qif = QifRows(u"!Type:Bank\nD15/03/2026\nT-30.00\nPMarket\nMWeekly shop\n"
                             u"SFood\n$-20.00\nS[Savings]\nEPut aside\n$-10.00\n^\n",
                             lists);
    ASSERT_EQ(qif.Transactions.size(), 2u);
    const ImportCounts counts = step.Commit(qif);
    EXPECT_EQ(counts.Stored, 2u);
    std::vector<vemar::TBaseEntry*> splits;
    db.GetEntries(vemar::etSplit, vemar::tblObjects, splits);
    ASSERT_EQ(splits.size(), 1u);
    const auto& split = static_cast<const vemar::TSplit&>(*splits[0]);
    EXPECT_EQ(split.GetOwner(), ann);
    EXPECT_FALSE(split.IsReadOnly());
    std::vector<TTransaction> parts;
    db.GetSplitParts(split.GetId(), parts, true);
    ASSERT_EQ(parts.size(), 2u);
    for (const TTransaction& p : parts) EXPECT_EQ(p.GetOwner(), ann);
    EXPECT_EQ(parts[1].toAccountId, savings);
    // Being hers, she may change it.
    EXPECT_FALSE(db.IsSplitReadOnly(split.GetId()));
}

// A row ticked all the same is refused by the database, and the message says so.
TEST_F(ImportRights, TheDatabaseRefusesWhatIsTickedAllTheSameAndTheMessageCountsIt)
{
    TImportStep step(db);
    TListResolver lists(db);
    ImportRows qif = QifRows(u"!Type:Bank\nD15/03/2026\nT-2.50\nPBaker\n^\n"
                             u"D16/03/2026\nT-30.00\nL[Locked]\n^\n"
                             u"D17/03/2026\nT15.00\nL[Locked]\n^\n",
                             lists);
    ASSERT_EQ(qif.Transactions.size(), 3u);
    for (size_t i = 0; i < qif.Transactions.size(); ++i) qif.Transactions.SetMark(i, 1);
    const ImportCounts counts = step.Commit(qif.Transactions);
    EXPECT_EQ(counts.Converted, 3u);
    EXPECT_EQ(counts.Stored, 1u);
    EXPECT_EQ(counts.Refused, 2u);
    EXPECT_EQ(Stored().size(), 1u);
    const std::string text = A(ImportCompleteText(counts, qif));
    EXPECT_EQ(text.substr(0, text.find('\n', text.find("imported:"))),
              "Import complete\n\nTransactions: 3\nTransactions imported: 1");
    EXPECT_NE(text.find("\nRefused by the database: 2"), std::string::npos) << text;
}

// --- duplicate marking ------------------------------------------------------------------------

class Duplicates : public DatabaseTest {
protected:
    static TTransaction Row(uint64_t from, uint64_t to, double out, double in, int day, const char16_t* name = u"")
    {
        TTransaction t;
        t.fromAccountId = from;
        t.toAccountId = to;
        t.amountOut = out;
        t.amountIn = in;
        t.date = vemar::ADate::Encode(2026, 1, day);
        t.description = name;
        t.importMark = 1;
        return t;
    }
    void Store(const TTransaction& t)
    {
        TTransaction copy = t;
        copy.importMark = 0;
        db.AddTransaction(copy);
    }
    std::vector<int> Marks(std::vector<TTransaction> rows)
    {
        std::vector<uint32_t> problems(rows.size(), 0);
        MarkDuplicates(db, rows, &problems);
        std::vector<int> marks;
        for (size_t i = 0; i < rows.size(); ++i) {
            marks.push_back(rows[i].importMark);
            EXPECT_EQ(rows[i].importMark == 0, (problems[i] & ipDuplicate) != 0);
        }
        return marks;
    }
};

TEST_F(Duplicates, MarksWhatIsStoredOneToOne)
{
    db.BeginUndoStep(vemar::ukAdd);
    TTransaction stored = Row(checking, 0, 10, 0, 5, u"Bakery");
    stored.comment = u"Rolls";
    stored.custom3 = u"C3";
    stored.tagged.categoryId = AddCategory(u"Food", vemar::rootExpense);
    Store(stored);
    Store(Row(checking, savings, 20, 20, 6));
    Store(Row(checking, 0, 7, 0, 8, u"Cinema"));
    Store(Row(checking, 0, 7, 0, 8, u"Cinema"));

    TTransaction sameButCategory = Row(checking, 0, 10, 0, 5);
    sameButCategory.tagged.categoryId = AddCategory(u"Other", vemar::rootExpense);
    TTransaction otherCustom = Row(checking, 0, 10, 0, 5);
    otherCustom.custom3 = u"C4";
    const struct {
        const char* what;
        std::vector<TTransaction> rows;
        std::vector<int> marks;
    } cases[] = {
        {"same day, accounts and amount; no texts", {Row(checking, 0, 10, 0, 5)}, {0}},
        {"amounts within a ten-thousandth", {Row(checking, 0, 10.00005, 0, 5)}, {0}},
        {"amounts further apart", {Row(checking, 0, 10.0002, 0, 5)}, {1}},
        {"another day", {Row(checking, 0, 10, 0, 4)}, {1}},
        {"the name counts with its case", {Row(checking, 0, 10, 0, 5, u"bakery")}, {1}},
        {"the name counts with its blanks", {Row(checking, 0, 10, 0, 5, u"Bakery ")}, {1}},
        {"the same name", {Row(checking, 0, 10, 0, 5, u"Bakery")}, {0}},
        {"a row's category must be the stored one", {sameButCategory}, {1}},
        {"a row's custom text must be the stored one", {otherCustom}, {1}},
        {"an expense never matches a transfer", {Row(checking, 0, 20, 0, 6)}, {1}},
        {"the transfer itself", {Row(checking, savings, 20, 20, 6)}, {0}},
        {"an unnamed side's amount is not compared", {Row(0, savings, 99, 0, 6)}, {1}},
        {"one stored transaction absorbs one row", {Row(checking, 0, 10, 0, 5), Row(checking, 0, 10, 0, 5)}, {0, 1}},
        {"two stored, three rows", {Row(checking, 0, 7, 0, 8, u"Cinema"), Row(checking, 0, 7, 0, 8), Row(checking, 0, 7, 0, 8)},
         {0, 0, 1}},
        {"equal rows of the file against nothing stored", {Row(savings, 0, 3, 0, 9), Row(savings, 0, 3, 0, 9)}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Marks(c.rows), c.marks);
    }
}

// Between two currencies one amount of a transfer read from a file is worked out at the stored rate
// (from the other one, which its account's file writes), so a transfer made at another rate comes
// back from each side's file with other amounts: its day, accounts and name make it the same.
TEST_F(Duplicates, ATransferBetweenTwoCurrenciesIsKnownByItsDayAccountsAndName)
{
    db.BeginUndoStep(vemar::ukAdd);
    const uint64_t euro = AddAccount(u"Euro account", vemar::kFirstBuiltInCurrencyId + 1);
    ASSERT_NE(db.GetAccountCurrency(euro), db.GetAccountCurrency(checking));
    Store(Row(checking, euro, 1000, 900, 5, u"Off-rate transfer"));
    Store(Row(checking, euro, 50, 45, 6));
    Store(Row(checking, euro, 100, 92.59, 7, u"Exchange"));
    Store(Row(checking, savings, 20, 20, 8, u"To savings"));

    const TTransaction fromDollars = Row(checking, euro, 1000, 925.93, 5, u"Off-rate transfer");
    const TTransaction fromEuros = Row(checking, euro, 972, 900, 5, u"Off-rate transfer");
    const struct {
        const char* what;
        std::vector<TTransaction> rows;
        std::vector<int> marks;
    } cases[] = {
        {"the dollar account's file", {fromDollars}, {0}},
        {"the euro account's file", {fromEuros}, {0}},
        {"both files' rows: one stored transfer", {fromDollars, fromEuros}, {0, 1}},
        {"another name", {Row(checking, euro, 972, 900, 5, u"Off-rate")}, {1}},
        {"no name for a named one", {Row(checking, euro, 972, 900, 5)}, {1}},
        {"the other direction", {Row(euro, checking, 900, 972, 5, u"Off-rate transfer")}, {1}},
        {"another day", {Row(checking, euro, 972, 900, 4, u"Off-rate transfer")}, {1}},
        {"one side alone", {Row(checking, 0, 1000, 0, 5, u"Off-rate transfer")}, {1}},
        {"an unnamed one for an unnamed one", {Row(checking, euro, 54, 50, 6)}, {0}},
        {"a row of its amounts takes its own before one of others",
         {Row(checking, euro, 300, 277.78, 7, u"Exchange"), Row(checking, euro, 100, 92.59, 7, u"Exchange")},
         {1, 0}},
        {"one currency: the amounts count", {Row(checking, savings, 25, 25, 8, u"To savings")}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Marks(c.rows), c.marks);
    }
}

// A split of Checking with transfer lines to Savings, whose file was read first: there those lines are
// a transfer of its own (one line) or a split of Savings (two), named by the line's memo, with the
// payee as the line's own. Checking's file gives every line of its split the split's memo and payee;
// the lines are found all the same, and become the split's lines (Savings' split, left without lines,
// goes), so that the split comes in once and whole, and Undo puts back what was stored. A split of
// nothing but the lines Savings' file gave as its split is that split, stored already.
TEST_F(Duplicates, ASplitsTransferLinesStoredFromTheOtherAccountsFileBecomeItsLines)
{
    const std::u16string top = u"!Type:Bank\nD01/05/2026\n";
    const std::u16string putAside = u"S[Savings]\nEPut aside\n$-50.00\n";
    const std::u16string rainyDay = u"S[Savings]\nERainy day\n$-30.00\n";
    const std::u16string savingsSplit =
        top + u"T80.00\nS[Checking]\nEPut aside\n$50.00\nS[Checking]\nERainy day\n$30.00\nMTrip shopping\n^\n";
    const struct {
        const char* what;
        std::u16string savingsFile, checkingFile;
        size_t lines; // of Checking's split as stored; 0: Savings' split stays
    } cases[] = {
        {"a transfer of Savings' file", top + u"T50.00\nPCorner shop\nL[Checking]\nMPut aside\n^\n",
         top + u"T-90.00\nPBakery\nSFood\nESnacks\n$-40.00\n" + putAside + u"MTrip shopping\n^\n", 2},
        {"a transfer named by the split's memo", top + u"T50.00\nPCorner shop\nL[Checking]\nMTrip shopping\n^\n",
         top + u"T-90.00\nPBakery\nSFood\nESnacks\n$-40.00\nS[Savings]\n$-50.00\nMTrip shopping\n^\n", 2},
        {"a split of Savings' file", savingsSplit,
         top + u"T-120.00\nPCorner shop\nSFood\nESnacks\n$-40.00\n" + putAside + rainyDay + u"MTrip shopping\n^\n", 3},
        {"that split alone", savingsSplit,
         top + u"T-80.00\nPCorner shop\n" + putAside + rainyDay + u"MTrip shopping\n^\n", 0},
    };
    std::vector<vemar::TAccount> accounts;
    db.GetAccounts(accounts, true);
    const auto read = [&](const std::u16string& text, uint64_t account) {
        TImportStep step(db);
        TListResolver lists(db);
        QifConversion options;
        options.Account = account;
        ImportRows rows =
            ConvertQifRecords(db, ParseQifText(text, u"MM/dd/yyyy", u'.'), TAccountNames(accounts), options, lists);
        MarkDuplicates(db, rows);
        step.Commit(rows);
        return rows;
    };
    const auto stored = [&] {
        std::vector<TTransaction> all;
        db.GetTransactions(all, true);
        return all;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        read(c.savingsFile, savings);
        const std::vector<TTransaction> before = stored();
        const ImportRows rows = read(c.checkingFile, checking);
        const std::vector<TTransaction> after = stored();

        // Savings' transfers are there once each, under their ids, as lines of one split.
        EXPECT_EQ(after.size(), c.lines != 0 ? c.lines : before.size());
        std::set<uint64_t> splits;
        for (const TTransaction& t : after) splits.insert(t.splitId);
        ASSERT_EQ(splits.size(), 1u);
        const auto* split = dynamic_cast<const vemar::TSplit*>(db.FindEntry(*splits.begin(), vemar::tblObjects));
        ASSERT_NE(split, nullptr);
        EXPECT_EQ(split->accountId, c.lines != 0 ? checking : savings);
        for (const TTransaction& t : before) {
            const auto same =
                std::find_if(after.begin(), after.end(), [&](const TTransaction& a) { return a.GetId() == t.GetId(); });
            ASSERT_NE(same, after.end());
            EXPECT_EQ(same->amountOut, t.amountOut);
            EXPECT_EQ(same->description, t.description);
            // A stored split left without lines is gone.
            if (t.splitId != 0 && t.splitId != same->splitId) {
                EXPECT_EQ(db.FindEntry(t.splitId, vemar::tblObjects), nullptr);
            }
        }
        size_t joined = 0, unticked = 0;
        for (size_t i = 0; i < rows.Transactions.size(); ++i) {
            joined += (rows.Problems[i] & ipStoredLine) != 0 ? 1 : 0;
            unticked += rows.Transactions[i].importMark == 0 ? 1 : 0;
        }
        EXPECT_EQ(joined, c.lines != 0 ? before.size() : 0u);
        EXPECT_EQ(unticked, c.lines != 0 ? 0u : rows.Transactions.size());

        db.Undo();
        const std::vector<TTransaction> undone = stored();
        ASSERT_EQ(undone.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(undone[i].GetId(), before[i].GetId());
            EXPECT_EQ(undone[i].splitId, before[i].splitId);
        }
        db.Undo();
        EXPECT_TRUE(stored().empty());
    }
}

// A row without a date from its file is no duplicate of what is stored today, and its day is not
// queried.
TEST_F(Duplicates, ARowWithoutADateOfItsFileIsNoDuplicate)
{
    db.BeginUndoStep(vemar::ukAdd);
    TTransaction today = Row(checking, 0, 10, 0, 1);
    today.date = vemar::ADate::Today();
    Store(today);
    std::vector<TTransaction> rows = {today, today, today};
    for (TTransaction& r : rows) r.importMark = 0;
    std::vector<uint32_t> problems = {ipDate, ipNoAmountOrDate, 0};
    EXPECT_EQ(MarkDuplicates(db, rows, &problems), 1u);
    EXPECT_EQ(problems, (std::vector<uint32_t>{ipDate, ipNoAmountOrDate, ipDuplicate}));
}

TEST_F(Duplicates, LeavesUntickedRowsAlone)
{
    db.BeginUndoStep(vemar::ukAdd);
    Store(Row(checking, 0, 10, 0, 5));
    std::vector<TTransaction> rows = {Row(checking, 0, 11, 0, 5)};
    rows[0].importMark = 0;
    EXPECT_EQ(MarkDuplicates(db, rows), 0u);
    EXPECT_EQ(rows[0].importMark, 0);
    std::vector<TTransaction> none;
    EXPECT_EQ(MarkDuplicates(db, none), 0u);
}

} // namespace
