// Reading QIF files into import records.
#include <gtest/gtest.h>

#include "interchange/ImportWork.h"
#include "interchange/QifFormat.h"
#include "interchange/TextCodec.h"
#include "tests/interchange/InterchangeFixture.h"

using namespace ExportUtils;
using namespace interchange_test;

namespace {

class QifReader : public ClockedTest {
protected:
    static ImportFile Parse(std::u16string_view text, std::u16string_view format = u"MM/dd/yyyy",
                            char16_t decimal = u'.')
    {
        return ParseQifText(text, format, decimal);
    }
};

TEST_F(QifReader, ATransactionsFields)
{
    const ImportFile f = Parse(u"!Type:Bank\nD01/31/2024\nT-1,012.50\nPBakery\nMRolls\nLFood:Bread\nN101\nC*\n^\n");
    ASSERT_TRUE(f.Ok);
    ASSERT_EQ(f.Records.size(), 1u);
    const ImportTransactionInfo& r = f.Records[0];
    EXPECT_EQ(r.Date, Day(2024, 1, 31));
    EXPECT_EQ(r.Amount, -1012.5);
    EXPECT_EQ(r.Kind, 0);
    EXPECT_EQ(r.Payee, u"Bakery");
    EXPECT_EQ(r.Name, u"Rolls");
    EXPECT_EQ(r.Category, u"Food:Bread");
    EXPECT_EQ(r.CheckNumber, u"101");
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.SplitGroup, 0u);
    EXPECT_EQ(r.Problems, 0u);
    EXPECT_EQ(r.Line, 2u);
    ASSERT_EQ(f.Statements.size(), 1u);
    EXPECT_EQ(f.Statements[0].Kind, u"Bank");
}

TEST_F(QifReader, DateFormatsOfOtherPrograms)
{
    const struct {
        std::u16string line;
        std::u16string format;
        double date;
    } cases[] = {
        {u"D31/01/2024", u"dd/MM/yyyy", Day(2024, 1, 31)}, {u"D1/31'24", u"MM/dd/yy", Day(2024, 1, 31)},
        {u"D1/ 5'24", u"MM/dd/yy", Day(2024, 1, 5)},       {u"D31.01.24", u"dd.MM.yy", Day(2024, 1, 31)},
        {u"D12/31/99", u"MM/dd/yy", Day(1999, 12, 31)},    {u"D 3/ 7/2025", u"MM/dd/yyyy", Day(2025, 3, 7)},
        {u"D12/31/099", u"MM/dd/yy", Day(1999, 12, 31)},   {u"D1/ 5' 0", u"MM/dd/yy", Day(2000, 1, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.line));
        const ImportFile f = Parse(u"!Type:Bank\n" + c.line + u"\nT1\n^", c.format);
        ASSERT_EQ(f.Records.size(), 1u);
        EXPECT_EQ(f.Records[0].Date, c.date);
        EXPECT_EQ(f.Records[0].Problems, 0u);
    }
}

TEST_F(QifReader, LineEndsAndTheLastRecordWithoutCaret)
{
    const std::u16string lf = u"!Type:Cash\nD01/02/2024\nT3\n^\nD01/03/2024\nT4";
    for (const std::u16string& text : {lf, std::u16string(u"!Type:Cash\rD01/02/2024\rT3\r^\rD01/03/2024\rT4\r"),
                                       std::u16string(u"!Type:Cash\r\nD01/02/2024\r\nT3\r\n^\r\nD01/03/2024\r\nT4\r\n")}) {
        const ImportFile f = Parse(text);
        ASSERT_EQ(f.Records.size(), 2u);
        EXPECT_EQ(f.Records[1].Amount, 4);
        EXPECT_EQ(f.Records[1].Line, 5u);
    }
}

TEST_F(QifReader, RecordsEndAtHeaders)
{
    // Pending fields do not cross a header into what follows.
    const ImportFile f = Parse(u"!type:bank\nD01/02/2024\nT5\nPShop\n!Type:Cat\nNFood\n^\n!Type:Bank\nD01/03/2024\nT6\n^");
    ASSERT_EQ(f.Records.size(), 2u);
    EXPECT_EQ(f.Records[0].Amount, 5);
    EXPECT_EQ(f.Records[1].Payee, u"");
    ASSERT_EQ(f.Categories.size(), 1u);
    EXPECT_EQ(f.Categories[0].Path, u"Food");
}

TEST_F(QifReader, Splits)
{
    const ImportFile f = Parse(u"!Type:Bank\nD01/02/2024\nT-100\nMWeekly\nSFood\nEGroceries\n$-60\nS[Savings]\n$-40\n^\n"
                               u"D01/03/2024\nT-80\nSFood/Trip\n%25\nSHome\n%75\n^\nD01/04/2024\nT2\n^\n");
    ASSERT_EQ(f.Records.size(), 5u);
    EXPECT_EQ(f.Records[0].SplitGroup, 1u);
    EXPECT_EQ(f.Records[0].Amount, -60);
    EXPECT_EQ(f.Records[0].Name, u"Groceries");
    EXPECT_EQ(f.Records[0].Comment, u"Weekly");
    EXPECT_EQ(f.Records[0].Category, u"Food");
    EXPECT_EQ(f.Records[1].SplitGroup, 1u);
    EXPECT_EQ(f.Records[1].Kind, 2);
    EXPECT_EQ(f.Records[1].Account, u"Savings");
    EXPECT_EQ(f.Records[1].Comment, u"Weekly");
    // Percentages take their part of the total read before them.
    EXPECT_EQ(f.Records[2].SplitGroup, 2u);
    EXPECT_EQ(f.Records[2].Amount, -20);
    EXPECT_EQ(f.Records[2].Category, u"Food");
    EXPECT_EQ(f.Records[3].Amount, -60);
    EXPECT_EQ(f.Records[4].SplitGroup, 0u);
    EXPECT_EQ(f.DroppedClasses, 1u);
    for (const ImportTransactionInfo& r : f.Records) EXPECT_EQ(r.Problems, 0u);
}

// The memo, payee and check number of a split are every line's, kept once for them all, and so
// is the total's currency as written where a line quotes it alone: a long memo over many lines is
// not copied or looked up once per line.
TEST_F(QifReader, ASplitsTextsAreKeptOnceForAllItsLines)
{
    const auto kept = [this](size_t n) {
        const std::u16string memo(n * 5 / 2, u'm'), payee(n, u'p'), check(n, u'7');
        std::u16string text = u"!Type:Bank\nD01/02/2024\nT$-" + U(std::to_string(n + 1)) + u"\nM" + memo + u"\nP" +
                              payee + u"\nN" + check + u"\n";
        for (size_t i = 0; i < n; ++i) text += u"$-1\n";
        text += u"$-1 EUR\n^\n";
        importWork = {};
        const ImportFile f = Parse(text);
        EXPECT_TRUE(f.Ok) << A(f.Message);
        EXPECT_EQ(f.Records.size(), n + 1);
        for (size_t i = 0; i < n; i += 17) {
            const ImportTransactionInfo& r = f.Records[i];
            EXPECT_TRUE(r.Comment.View() == memo && r.Payee.View() == payee && r.CheckNumber.View() == check) << i;
            EXPECT_TRUE(IsSharedSign(r.Currency)) << i;
            EXPECT_EQ(A(r.CurrencyWritten), "\"$-" + std::to_string(n + 1) + "\"") << i;
        }
        EXPECT_EQ(f.Records.back().Currency, kUnclearCurrency);
        EXPECT_EQ(A(f.Records.back().CurrencyWritten), "\"$-" + std::to_string(n + 1) + "\", \"-1 EUR\"");
        return importWork.memoUnits;
    };
    const size_t once = kept(1000), twice = kept(2000);
    EXPECT_GT(once, 0u);
    EXPECT_LE(twice, 2 * once + 100);
}

// A split line without a category may have no S line and one without a memo no E line: the next
// line's S, after an amount, begins that line, never fills in what the line before lacks. A memo
// written after its line's amount is that line's.
TEST_F(QifReader, ASplitLineWithoutACategoryOrMemoKeepsItsOwnAndTheNextLineTheirs)
{
    struct Part {
        double amount;
        const char16_t* category; // or the transfer account in brackets
        const char16_t* memo;
    };
    const struct {
        const char* what;
        std::u16string lines;
        std::vector<Part> parts;
    } cases[] = {
        {"a bare line before a transfer", u"$-3\nS[Savings]\nEPut aside\n$-7\n",
         {{-3, u"", u""}, {-7, u"[Savings]", u"Put aside"}}},
        {"a bare line between two", u"SFood\nERolls\n$-2\n$-3\nSHome\nETowels\n$-5\n",
         {{-2, u"Food", u"Rolls"}, {-3, u"", u""}, {-5, u"Home", u"Towels"}}},
        {"a line without a category, the next without a memo", u"ERolls\n$-2\nSHome\n$-8\n",
         {{-2, u"", u"Rolls"}, {-8, u"Home", u""}}},
        {"an empty S line begins a line without a category", u"SFood\n$-2\nS\nETowels\n$-8\n",
         {{-2, u"Food", u""}, {-8, u"", u"Towels"}}},
        {"a share and an amount of one line", u"SFood\n%20\n$-2\nSHome\n%80\n",
         {{-2, u"Food", u""}, {-8, u"Home", u""}}},
        {"a memo written after its amount", u"SFood\n$-2\nERolls\nSHome\n$-8\nETowels\n",
         {{-2, u"Food", u"Rolls"}, {-8, u"Home", u"Towels"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportFile f = Parse(u"!Type:Bank\nD01/02/2024\nT-10\n" + c.lines + u"^\n");
        ASSERT_EQ(f.Records.size(), c.parts.size());
        for (size_t i = 0; i < c.parts.size(); ++i) {
            SCOPED_TRACE(i);
            const ImportTransactionInfo& r = f.Records[i];
            EXPECT_EQ(r.Amount, c.parts[i].amount);
            EXPECT_EQ(r.Kind == 2 ? u"[" + r.Account.String() + u"]" : r.Category.String(), c.parts[i].category);
            EXPECT_EQ(r.Name, c.parts[i].memo);
            EXPECT_EQ(r.Problems, 0u);
        }
    }
}

TEST_F(QifReader, SplitsThatDoNotAddUpToTheirTotalAreMarkedWithTheDifference)
{
    const ImportFile f = Parse(u"!Type:Bank\n"
                               u"D01/02/2024\nT-100\nPMarket\nSFood\n$-60\n^\n"       // a line short of the total
                               u"D01/03/2024\nSFood\n%25\nSHome\n%75\nT-80\n^\n"     // the total after its shares
                               u"D01/04/2024\nSFood\n%50\n^\n"                         // a share of no total
                               u"D01/05/2024\nT-10\nSFood\n%50\n$-4\nSHome\n$-6\n^\n"); // an amount beside its share
    ASSERT_EQ(f.Records.size(), 6u);
    EXPECT_EQ(f.Records[0].Amount, -60);
    EXPECT_EQ(f.Records[0].Problems, uint32_t{ipSplitSum});
    EXPECT_EQ(f.Records[0].SplitDifference, -40);
    EXPECT_EQ(f.Records[0].Payee, u"Market");
    EXPECT_EQ(f.Records[1].Amount, -20);
    EXPECT_EQ(f.Records[2].Amount, -60);
    EXPECT_EQ(f.Records[1].Problems | f.Records[2].Problems, 0u);
    EXPECT_EQ(f.Records[3].Problems, uint32_t{ipNumber});
    EXPECT_EQ(f.Records[4].Amount, -4);
    EXPECT_EQ(f.Records[5].Amount, -6);
    EXPECT_EQ(f.Records[4].Problems | f.Records[5].Problems, 0u);
}

// A share of the total is held to what a file may write as an amount: one past it is no amount,
// as an amount line written so is not.
TEST_F(QifReader, ASharePastWhatAFileMayWriteIsNoAmount)
{
    const ImportFile f = Parse(u"!Type:Bank\n"
                               u"D01/02/2024\nT104857600\nSFood\n%90000000000000\nSHome\n%-89999999999900\n^\n"
                               u"D01/03/2024\nT999999999999999\nSFood\n%100\n^\n"
                               u"D01/04/2024\nT-999999999999999\nSFood\n%100.1\n^\n");
    ASSERT_EQ(f.Records.size(), 4u);
    for (const size_t i : {size_t{0}, size_t{1}}) {
        EXPECT_EQ(f.Records[i].Problems, uint32_t{ipNumber}) << i;
        EXPECT_EQ(f.Records[i].Amount, 0) << i;
    }
    EXPECT_EQ(f.Records[2].Problems, 0u);
    EXPECT_EQ(f.Records[2].Amount, 999999999999999);
    // A share above the whole of the largest total has sixteen digits.
    EXPECT_EQ(f.Records[3].Problems, uint32_t{ipNumber});
}

TEST_F(QifReader, TheDateTextsAreKeptOnceEach)
{
    const ImportFile f = Parse(u"!Account\nNChecking\nDMy account\n^\n!Type:Bank\nD1/5/95\nT1\n^\nD1/28/95\nT2\n^\n"
                               u"D1/5/95\nT3\n^\n!Type:Invst\nD2/1/95\nNBuy\n^\n");
    const auto& dates = f.DateTexts.Entries();
    ASSERT_EQ(dates.size(), 2u); // not the account's description, not the investment's date
    EXPECT_EQ(dates[0].Text, u"1/5/95");
    EXPECT_EQ(dates[0].Line, 6u);
    EXPECT_EQ(dates[0].Count, 2u);
    EXPECT_EQ(dates[1].Text, u"1/28/95");
}

TEST_F(QifReader, ClassesTransfersAndTheOpeningBalance)
{
    const ImportFile f = Parse(u"!Type:Bank\nD01/01/2024\nT500\nPOpening Balance\nL[Checking]\n^\n"
                               u"D01/02/2024\nT-5\nLFood:Groceries/Vacation\n^\n"
                               u"D01/03/2024\nT-7\nL[Checking]/Vacation\n^\n"
                               u"D01/04/2024\nT-1\nL[Sav/ings]\n^\n");
    ASSERT_EQ(f.Records.size(), 4u);
    EXPECT_EQ(f.Records[0].Name, kOpeningBalanceMarker);
    EXPECT_EQ(f.Records[0].Account, u"");
    EXPECT_EQ(f.Records[0].Kind, 1);
    EXPECT_EQ(f.Records[1].Category, u"Food:Groceries");
    EXPECT_EQ(f.Records[2].Account, u"Checking");
    EXPECT_EQ(f.Records[2].Kind, 2);
    EXPECT_EQ(f.Records[3].Account, u"Sav/ings");
    EXPECT_EQ(f.DroppedClasses, 2u);
}

// An opening balance is read as one whatever the order of its lines: its L line names the
// account itself and never makes it a transfer.
TEST_F(QifReader, TheOrderOfARecordsLinesDoesNotChangeItsMeaning)
{
    const std::u16string orders[] = {
        u"D01/01/2024\nT500\nPOpening Balance\nL[Checking]\nCX\n^",
        u"D01/01/2024\nT500\nL[Checking]\nPOpening Balance\nCX\n^",
        u"L[Checking]\nCX\nT500\nPopening balance\nD01/01/2024\n^",
    };
    for (const std::u16string& record : orders) {
        SCOPED_TRACE(A(record));
        const ImportFile f = Parse(u"!Type:Bank\n" + record + u"\nD01/02/2024\nT-5\nL[Checking]\n^\n");
        ASSERT_EQ(f.Records.size(), 2u);
        const ImportTransactionInfo& opening = f.Records[0];
        EXPECT_EQ(opening.Name, kOpeningBalanceMarker);
        EXPECT_EQ(opening.Account, u"");
        EXPECT_EQ(opening.Kind, 1);
        EXPECT_EQ(opening.Amount, 500);
        EXPECT_EQ(opening.Payee, u"");
        EXPECT_EQ(opening.Date, Day(2024, 1, 1));
        EXPECT_EQ(opening.Status, 2);
        // The same L line in an ordinary record is a transfer.
        EXPECT_EQ(f.Records[1].Kind, 2);
        EXPECT_EQ(f.Records[1].Account, u"Checking");
    }
}

// Only the first record of a section is its opening balance; further down "Opening Balance" is a
// payee like any other.
TEST_F(QifReader, OpeningBalanceIsTheFirstRecordOfItsSection)
{
    const ImportFile f = Parse(u"!Type:Bank\nD01/01/2024\nT500\nPOpening Balance\nL[Checking]\n^\n"
                               u"D01/02/2024\nT-20\nPOpening Balance\nMFee\nLBank:Fees\n^\n"
                               u"!Account\nNSavings\n^\n!Type:Bank\nD01/03/2024\nT100\nPOpening Balance\nL[Savings]\n^\n");
    ASSERT_EQ(f.Records.size(), 3u);
    EXPECT_EQ(f.Records[0].Name, kOpeningBalanceMarker);
    EXPECT_EQ(f.Records[1].Name, u"Fee");
    EXPECT_EQ(f.Records[1].Payee, u"Opening Balance");
    EXPECT_EQ(f.Records[1].Category, u"Bank:Fees");
    EXPECT_EQ(f.Records[1].Amount, -20);
    EXPECT_EQ(f.Records[2].Name, kOpeningBalanceMarker);
    EXPECT_EQ(f.Records[2].Statement, 1u);
}

// A class follows the last "/", so a name holding one reads whole before an empty class; an
// account name ends at the "]" that closes the value or comes before its class.
TEST_F(QifReader, NamesWithSlashesAndBrackets)
{
    const struct {
        std::u16string line;
        const char16_t* category;
        const char16_t* account;
        size_t classes;
    } cases[] = {
        {u"LFood/Drinks/", u"Food/Drinks", u"", 0},
        {u"LFood/Drinks/Trip", u"Food/Drinks", u"", 1},
        {u"LFood/Trip", u"Food", u"", 1},
        {u"L:[Savings]", u":[Savings]", u"", 0},
        {u"L[Livret [A]]", u"", u"Livret [A]", 0},
        {u"L[Livret [A]]/Trip", u"", u"Livret [A]", 1},
        {u"L[Cash/Wallet]", u"", u"Cash/Wallet", 0},
        {u"L[Open", u"", u"Open", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.line));
        const ImportFile f = Parse(u"!Type:Bank\nD01/02/2024\nT-1\n" + c.line + u"\n^\n"
                                   u"D01/02/2024\nT-1\nSHome\n$-0.5\nS" + c.line.substr(1) + u"\n$-0.5\n^\n");
        ASSERT_EQ(f.Records.size(), 3u);
        for (size_t i : {size_t{0}, size_t{2}}) {
            EXPECT_EQ(f.Records[i].Category, c.category);
            EXPECT_EQ(f.Records[i].Account, c.account);
        }
        EXPECT_EQ(f.DroppedClasses, 2 * c.classes);
    }
}

// A file that gives nothing to import says so; a category list alone is something.
TEST_F(QifReader, AFileWithNothingInItIsRefusedWithAWord)
{
    for (const char16_t* text : {u"", u"\r\n\r\n", u"!Type:Bank\r\n", u"!Account\nNChecking\nTBank\n^\n"}) {
        SCOPED_TRACE(A(text));
        const ImportFile f = Parse(text);
        EXPECT_FALSE(f.Ok);
        EXPECT_EQ(A(f.Message), "The file holds no transactions.");
        EXPECT_EQ(f.MessageLine, 0u);
    }
    EXPECT_TRUE(Parse(u"!Type:Cat\nNFood\nE\n^\n").Ok);
    EXPECT_TRUE(Parse(u"!Type:Invst\nD01/05/2024\nNBuy\n^\n").Ok);
    const std::string path = dir.File("empty.qif");
    vemar::test::WriteBytes(path, {});
    const ImportFile empty = ReadQifFile(U(path), u"MM/dd/yy", u'.', ieAuto);
    EXPECT_FALSE(empty.Ok);
    EXPECT_EQ(A(empty.Message), "The file holds no transactions.");
}

// A text is at most a megabyte (as a CSV cell): a longer one refuses the file, naming its line,
// before it is taken whole.
TEST_F(QifReader, ATextLongerThanTheLimitRefusesTheFile)
{
    const std::u16string longest(kMaxImportText, u'm');
    const ImportFile fits = Parse(u"!Type:Bank\nD01/02/2024\nM" + longest + u"\n^\n");
    ASSERT_TRUE(fits.Ok);
    EXPECT_EQ(fits.Records[0].Name.size(), kMaxImportText);
    const ImportFile over = Parse(u"!Type:Bank\nD01/02/2024\nM" + longest + u"m\n^\n");
    EXPECT_FALSE(over.Ok);
    EXPECT_EQ(A(over.Message), "Line 3: a text longer than one megabyte.");
    EXPECT_TRUE(over.Records.empty());

    // From a file, in each encoding: a line of eight megabytes is refused without being decoded whole.
    const std::string path = dir.File("long.qif");
    const std::string head = "!Type:Bank\r\nD01/02/2024\r\nPShop\r\nM";
    for (const int encoding : {int{ieAuto}, int{ieUtf8}, int{ieAnsi}, int{ieUtf16LE}}) {
        SCOPED_TRACE(encoding);
        std::string text = head + std::string(size_t{8} << 20, 'x') + "\r\n^\r\n";
        if (encoding == ieUtf16LE) {
            std::string wide;
            for (char c : text) wide += std::string{c, '\0'};
            text = wide;
        }
        vemar::test::WriteBytes(path, Bytes(text));
        const ImportFile f = ReadQifFile(U(path), u"MM/dd/yyyy", u'.', encoding);
        EXPECT_FALSE(f.Ok);
        EXPECT_EQ(f.MessageLine, 4u);
        EXPECT_EQ(A(f.Message), "Line 4: a text longer than one megabyte.");
    }
}

TEST_F(QifReader, AccountBlocksAreStatements)
{
    const ImportFile f = Parse(u"!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\nNSavings\nTBank\n^\n!Clear:AutoSwitch\n"
                               u"!Account\nNChecking\nTBank\n^\n!Type:Bank\nD01/02/2024\nT-1\n^\nD01/03/2024\nT-2\n^\n"
                               u"!Account\nNVisa\nTCCard\n^\n!Type:CCard\nD01/04/2024\nT-3\n^\n"
                               u"!Account\nNBroker\nTInvst\n^\n!Type:Invst\nD01/05/2024\nNBuy\nYACME\nQ10\n^\nD01/06/2024\nNSell\n^\n"
                               u"!Type:Memorized\nKC\nT-9\n^\n");
    ASSERT_EQ(f.Statements.size(), 2u);
    EXPECT_EQ(f.Statements[0].Name, u"Checking");
    EXPECT_EQ(f.Statements[0].Records, 2u);
    EXPECT_EQ(f.Statements[1].Name, u"Visa");
    EXPECT_EQ(f.Statements[1].Kind, u"CCard");
    EXPECT_EQ(f.Statements[1].Records, 1u);
    ASSERT_EQ(f.Records.size(), 3u);
    EXPECT_EQ(f.Records[2].Statement, 1u);
    EXPECT_EQ(f.InvestmentRecords, 2u);
    EXPECT_EQ(DefaultStatement(f, u"visa"), 1u);
    EXPECT_EQ(DefaultStatement(f, u"Other"), 0u);
}

// A record's account block is found by its name once, not compared with every statement before
// it: the work grows with the blocks, not with their square. A block named again goes on with the
// statement of its name.
TEST_F(QifReader, ManyAccountBlocksAreFoundByTheirNames)
{
    const auto compared = [this](size_t n) {
        std::u16string text;
        const auto block = [&text](size_t i, const char16_t* amount) {
            text += u"!Account\nNAccount " + U(std::to_string(i)) + u"\nTBank\n^\n!Type:Bank\nD01/02/2024\nT" + amount +
                    u"\n^\n";
        };
        for (size_t i = 0; i < n; ++i) block(i, u"-1");
        for (size_t i = 0; i < n; i += 2) block(i, u"-2");
        importWork = {};
        const ImportFile f = Parse(text);
        EXPECT_TRUE(f.Ok) << A(f.Message);
        EXPECT_EQ(f.Statements.size(), n);
        EXPECT_EQ(f.Records.size(), n + n / 2);
        for (size_t i = 0; i < f.Records.size(); i += 9) {
            const uint32_t statement = f.Records[i].Statement;
            EXPECT_EQ(f.Statements[statement].Name, u"Account " + U(std::to_string(i < n ? i : 2 * (i - n))));
            EXPECT_EQ(f.Statements[statement].Records, statement % 2 == 0 ? 2u : 1u);
        }
        return importWork.accountBlocks;
    };
    const size_t once = compared(1000), twice = compared(2000);
    EXPECT_GT(once, 0u);
    EXPECT_LE(twice, 2 * once + 10);
}

TEST_F(QifReader, CategoryListWithIncomeAndExpense)
{
    const ImportFile f = Parse(u"!Type:Cat\nNSalary\nDPay\nI\n^\nNFood:Bread\nE\n^\nNMisc\n^\nN\n^\nNLast");
    ASSERT_EQ(f.Categories.size(), 4u);
    EXPECT_EQ(f.Categories[0].Path, u"Salary");
    EXPECT_EQ(f.Categories[0].Root, 2u);
    EXPECT_EQ(f.Categories[1].Root, 3u);
    EXPECT_EQ(f.Categories[2].Root, 4u);
    EXPECT_EQ(f.Categories[3].Path, u"Last");
    EXPECT_TRUE(f.Records.empty());
}

TEST_F(QifReader, StatusLetters)
{
    const ImportFile f = Parse(u"D01/02/2024\nCX\n^\nD01/02/2024\nCr\n^\nD01/02/2024\nC*\n^\nD01/02/2024\nCc\n^\n"
                               u"D01/02/2024\nC?\n^\nD01/02/2024\nC\n^\nD01/02/2024\n^");
    std::vector<int> statuses;
    for (const auto& r : f.Records) statuses.push_back(r.Status);
    EXPECT_EQ(statuses, (std::vector<int>{2, 2, 1, 1, 0, 1, 1}));
}

TEST_F(QifReader, UnreadableFieldsMarkTheRecord)
{
    const ImportFile f = Parse(u"!Type:Bank\nD13/45/2024\nT-1\n^\nD01/02/2024\nTabc\n^\n^\nd01/02/2024\nT1\n^\n"
                               u"D01/02/9999\nT1\n^\nD01/02/2024\nT-10\nSFood\n$x\n^\nD01/02/2024\nN7\n^\nD01/03/2024\n^");
    // A lone "^" ends no record: it gives none.
    ASSERT_EQ(f.Records.size(), 7u);
    EXPECT_EQ(f.Records[0].Problems, uint32_t{ipDate});
    EXPECT_EQ(f.Records[1].Problems, uint32_t{ipNumber});
    // A record whose date letter is lower case has no date.
    EXPECT_EQ(f.Records[2].Problems, uint32_t{ipDate});
    EXPECT_EQ(f.Records[2].Amount, 1);
    EXPECT_EQ(f.Records[2].Line, 10u);
    EXPECT_EQ(f.Records[3].Problems, uint32_t{ipDate});
    EXPECT_EQ(f.Records[4].Problems, uint32_t{ipNumber});
    // A check number is not carried to the next record.
    EXPECT_EQ(f.Records[5].CheckNumber, u"7");
    EXPECT_EQ(f.Records[6].CheckNumber, u"");
}

// A code written beside a total or a split amount is kept; a split line without one is in its
// total's currency, and one with another than its total's names a currency that cannot be told.
TEST_F(QifReader, CurrencyCodesBesideAmountsAreKept)
{
    const ImportFile f = Parse(u"D01/02/2024\nTEUR -7.25\n^\nD01/02/2024\nT-7.25\n^\n"
                               u"D01/02/2024\nTGBP -10\nSFood\n$-6 USD\nSHome\n$-4\n^\n");
    ASSERT_EQ(f.Records.size(), 4u);
    EXPECT_EQ(f.Records[0].Amount, -7.25);
    EXPECT_EQ(CurrencyCodeText(f.Records[0].Currency), u"EUR");
    EXPECT_EQ(f.Records[1].Currency, 0);
    EXPECT_EQ(f.Records[2].Currency, kUnclearCurrency);
    EXPECT_EQ(f.Records[2].CurrencyWritten, u"\"GBP -10\", \"-6 USD\"");
    EXPECT_EQ(CurrencyCodeText(f.Records[3].Currency), u"GBP");
    for (const ImportTransactionInfo& r : f.Records) EXPECT_EQ(r.Problems, 0u);
}

// A U line gives the amount as a T line does: its currency counts, and its amount where no T line
// gives one. Two amounts that differ (two T lines, T and U) mark the record, which keeps the first.
TEST_F(QifReader, AULineGivesTheAmountAsATLineDoes)
{
    const struct {
        const char* what;
        const char16_t* lines; // after the D line
        double amount;
        uint32_t problems;
        const char16_t* currency;
    } cases[] = {
        {"the same amount in euros", u"T-10.00\nU-10.00 EUR\n", -10, 0, u"EUR"},
        {"the amount in U alone", u"U-10.00\n", -10, 0, u""},
        {"U before T", u"U-12.50\nT-12.50\n", -12.5, 0, u""},
        {"the same amount grouped otherwise", u"T-1,000.00\nU-1000\n", -1000, 0, u""},
        {"U differs", u"T-10.00\nU-10.50\n", -10, ipAmountsDiffer, u""},
        {"two T lines", u"T-10.00\nT-12.00\n", -10, ipAmountsDiffer, u""},
        {"two T lines alike", u"T-10.00\nT-10.00\n", -10, 0, u""},
        {"an unreadable T beside U", u"Tabc\nU-5\n", -5, ipNumber, u""},
        {"a split's total in U", u"U-10\nSFood\n$-10\n", -10, 0, u""},
        {"a split's two totals", u"T-10\nU-11\nSFood\n$-10\n", -10, ipAmountsDiffer, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportFile f = Parse(u"D01/02/2024\n" + std::u16string(c.lines) + u"^\n");
        ASSERT_TRUE(f.Ok);
        ASSERT_EQ(f.Records.size(), 1u);
        EXPECT_EQ(f.Records[0].Amount, c.amount);
        EXPECT_EQ(f.Records[0].Problems, c.problems);
        EXPECT_EQ(A(CurrencyCodeText(f.Records[0].Currency)), A(c.currency));
    }
}

TEST_F(QifReader, AmountFormsUnderEachDecimalSeparator)
{
    // An amount is read as written or marked unreadable: never another value (0 for the unreadable).
    const struct {
        std::u16string amount;
        char16_t decimal;
        double value;
        bool readable;
    } cases[] = {
        {u"-64.30", u'.', -64.3, true},
        {u"-64,30", u',', -64.3, true},
        {u"-1,012.50", u'.', -1012.5, true},
        {u"-1.012,50", u',', -1012.5, true},
        {u"1 234,50", u',', 1234.5, true},
        {u"1'234.50", u'.', 1234.5, true},
        {u"1,234", u'.', 1234, true},
        {u"1.234", u',', 1234, true},
        {u"12.50-", u'.', -12.5, true},
        {u"(12,50)", u',', -12.5, true},
        {u"$1,234.56", u'.', 1234.56, true},
        {u"+7", u',', 7, true},
        {u"-64d30", u'd', -64.3, true},
        // The other separator with other than three digits after it is no thousands separator.
        {u"-64.30", u',', 0, false},
        {u"-64,30", u'.', 0, false},
        {u"1,5", u'.', 0, false},
        {u"1.2345", u',', 0, false},
        {u".30", u',', 0, false},
        {u"64.", u',', 0, false},
        {u"1.234,56", u'.', 0, false},
        {u"-64.30", u'd', 0, false},
        {u"64D30", u'.', 0, false},
        {u"64 30", u',', 0, false},
        {u"5-3", u'.', 0, false},
        {u"1.2.3", u'.', 0, false},
        {u"abc", u'.', 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.amount) + " with " + A(std::u16string(1, c.decimal)));
        const ImportFile f = Parse(u"D31.01.24\nT" + c.amount + u"\n^\nD31.01.24\nT10\nSFood\n$" + c.amount +
                                       u"\nSFuel\n%50\n^",
                                   u"dd.MM.yy", c.decimal);
        ASSERT_EQ(f.Records.size(), 3u);
        const uint32_t problems = c.readable ? 0u : uint32_t{ipNumber};
        EXPECT_EQ(f.Records[0].Amount, c.value);
        EXPECT_EQ(f.Records[0].Problems, problems);
        // A split part's amount is read the same way; the other part is not marked with it. (Read,
        // the two parts miss their total of 10, which marks them both.)
        const uint32_t missed = c.readable ? uint32_t{ipSplitSum} : 0u;
        EXPECT_EQ(f.Records[1].Amount, c.value);
        EXPECT_EQ(f.Records[1].Problems, problems | missed);
        EXPECT_EQ(f.Records[2].Amount, 5);
        EXPECT_EQ(f.Records[2].Problems, missed);
    }
}

TEST_F(QifReader, FromFileInItsEncoding)
{
    const std::string path = dir.File("in.qif");
    vemar::test::WriteBytes(path, {'!', 'T', 'y', 'p', 'e', ':', 'B', 'a', 'n', 'k', '\r', '\n', 'D', '1', '/', '2', '/',
                                   '2', '4', '\r', '\n', 'P', 'C', 'a', 'f', 0xE9, '\r', '\n', '^', '\r', '\n'});
    const ImportFile f = ReadQifFile(U(path), u"MM/dd/yy", u'.', ieAuto);
    ASSERT_TRUE(f.Ok);
    ASSERT_EQ(f.Records.size(), 1u);
    EXPECT_EQ(f.Records[0].Payee, u"Caf\u00e9");
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int encoding;
        uint32_t line;
    } broken[] = {
        {"a zero byte", {'D', '1', 0, '2'}, ieAuto, 1},
        {"invalid UTF-8 on the third line", {'!', 'T', '\n', 'P', 'a', '\n', 'P', 0xE9, '\n', '^'}, ieUtf8, 3},
        {"odd-length UTF-16", {0xFF, 0xFE, 'P', 0, 'a', 0, '\r', 0, '\n', 0, '^'}, ieAuto, 2},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.what);
        vemar::test::WriteBytes(path, c.bytes);
        const ImportFile f = ReadQifFile(U(path), u"MM/dd/yy", u'.', c.encoding);
        EXPECT_FALSE(f.Ok);
        EXPECT_EQ(f.MessageLine, c.line);
        EXPECT_TRUE(f.Records.empty());
    }
    // UTF-16 without a mark, chosen by the user.
    std::vector<uint8_t> wide;
    for (char c : std::string("!Type:Bank\r\nD1/2/24\r\nPShop\r\n^\r\n")) wide.insert(wide.end(), {0, static_cast<uint8_t>(c)});
    vemar::test::WriteBytes(path, wide);
    const ImportFile big = ReadQifFile(U(path), u"MM/dd/yy", u'.', ieUtf16BE);
    ASSERT_EQ(big.Records.size(), 1u);
    EXPECT_EQ(big.Records[0].Payee, u"Shop");
    EXPECT_EQ(big.Records[0].Line, 2u);
}

// UTF-16 without a byte-order mark, as some programs write QIF, is told by its zero bytes under
// "Auto" in either order, characters beyond ASCII included.
TEST_F(QifReader, Utf16WithoutAMarkIsReadUnderAuto)
{
    const std::u16string text = u"!Type:Bank\r\nD1/2/24\r\nT-4.50\r\nPCaf\u00e9 \u0416\u20ac\r\n^\r\n"
                                u"D1/3/24\r\nT-1.00\r\nPBakery\r\n^\r\n";
    const std::string path = dir.File("wide.qif");
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        std::vector<uint8_t> bytes;
        for (const char16_t c : text) {
            const uint8_t low = static_cast<uint8_t>(c & 0xFF), high = static_cast<uint8_t>(c >> 8);
            bytes.insert(bytes.end(), little ? std::initializer_list<uint8_t>{low, high}
                                             : std::initializer_list<uint8_t>{high, low});
        }
        vemar::test::WriteBytes(path, bytes);
        const ImportFile f = ReadQifFile(U(path), u"MM/dd/yy", u'.', ieAuto);
        ASSERT_TRUE(f.Ok) << A(f.Message);
        ASSERT_EQ(f.Records.size(), 2u);
        EXPECT_EQ(f.Records[0].Payee, u"Caf\u00e9 \u0416\u20ac");
        EXPECT_EQ(f.Records[0].Amount, -4.5);
        EXPECT_EQ(f.Records[1].Payee, u"Bakery");
        EXPECT_EQ(f.Records[1].Line, 6u);
    }
}

} // namespace
