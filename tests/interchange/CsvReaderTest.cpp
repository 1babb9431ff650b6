// Reading delimited text into rows, and rows into import records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "interchange/CsvFormat.h"
#include "interchange/TextCodec.h"
#include "tests/interchange/InterchangeFixture.h"

using namespace ExportUtils;
using namespace interchange_test;

namespace {

using Rows = std::vector<std::vector<std::u16string>>;

// Copies the table into nested vectors so that one EXPECT_EQ compares, and on failure prints, the
// whole content. CellCount is asked row by row because rows may differ in length; nothing pads the
// short ones.
Rows RowsOf(const CsvTable& t)
{
    Rows rows;
    for (size_t r = 0; r < t.RowCount(); ++r) {
        rows.emplace_back();
        for (size_t c = 0; c < t.CellCount(r); ++c) rows.back().emplace_back(t.Cell(r, c));
    }
    return rows;
}

// One text with the table it must give. rows and lines run in parallel, so lines[i] is where
// rows[i] starts in the text; a mismatch in length fails as surely as a wrong number.
struct ParseCase {
    const char* what;
    std::u16string text;
    char16_t delimiter;
    Rows rows;
    std::vector<uint32_t> lines; // line of each row
};

TEST(CsvReader, ReadsCellsAsRfc4180Says)
{
    const ParseCase cases[] = {
        {"plain cells", u"a,b,c", u',', {{u"a", u"b", u"c"}}, {1}},
        {"a delimiter at the end gives an empty last cell", u"a,b,", u',', {{u"a", u"b", u""}}, {1}},
        {"a quoted delimiter", u"\"x,y\",z", u',', {{u"x,y", u"z"}}, {1}},
        {"a doubled quote before a delimiter stays in the cell", u"\"Monitor 27\"\", black\",12", u',',
         {{u"Monitor 27\", black", u"12"}}, {1}},
        {"four quotes are one quote", u"\"\"\"\",x", u',', {{u"\"", u"x"}}, {1}},
        {"two quotes are an empty cell", u"\"\",x", u',', {{u"", u"x"}}, {1}},
        {"only quotes", u"\"\"\"\"\"\"", u',', {{u"\"\""}}, {1}},
        {"line breaks inside quotes belong to the cell", u"\"l1\r\nl2\nl3\",x\r\nnext", u',',
         {{u"l1\r\nl2\nl3", u"x"}, {u"next"}}, {1, 4}},
        {"a lone CR inside quotes", u"\"a\rb\";c", u';', {{u"a\rb", u"c"}}, {1}},
        {"empty lines give no rows", u"a\r\n\r\n\nb\n", u',', {{u"a"}, {u"b"}}, {1, 4}},
        {"a line of delimiters is a row of empty cells", u";;", u';', {{u"", u"", u""}}, {1}},
        {"a quote inside an unquoted cell is a character", u"5\" screen,10", u',', {{u"5\" screen", u"10"}}, {1}},
        {"a quote closing a line without opening a cell", u"a,b\"\nc", u',', {{u"a", u"b\""}, {u"c"}}, {1, 2}},
        {"tab as delimiter", u"a\tb\t\"c\td\"", u'\t', {{u"a", u"b", u"c\td"}}, {1}},
        {"semicolon with decimal commas", u"1,5;-12,50", u';', {{u"1,5", u"-12,50"}}, {1}},
        {"blanks before an opening quote", u"a, \"b,c\"", u',', {{u"a", u"b,c"}}, {1}},
        {"CR alone ends lines", u"a\rb\r", u',', {{u"a"}, {u"b"}}, {1, 2}},
        {"text after a closing quote joins the cell", u"\"ab\"cd,e", u',', {{u"abcd", u"e"}}, {1}},
        {"a leading quote of the text", u"\"\"\"quoted\"\" start\"", u',', {{u"\"quoted\" start"}}, {1}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvReadResult result = ParseCsvText(c.text, c.delimiter);
        // ASSERT leaves the test body, so a refused text ends the run of cases here and its table
        // is not compared; the EXPECTs below let the later cases go on.
        ASSERT_TRUE(result.ok) << A(result.message);
        EXPECT_EQ(RowsOf(result.table), c.rows);
        std::vector<uint32_t> lines;
        for (size_t r = 0; r < result.table.RowCount(); ++r) lines.push_back(result.table.Line(r));
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(CsvReader, LargestCellCountIsTheWidestRow)
{
    // The rows have 1, 3 and 2 cells. The widest stands in the middle, so taking the count from
    // the first or the last row would fail.
    const CsvReadResult result = ParseCsvText(u"a\nb,c,d\ne,f", u',');
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.table.LargestCellCount(), 3u);
    // A text without rows has no widest row, and the answer is then 0.
    EXPECT_EQ(ParseCsvText(u"", u',').table.LargestCellCount(), 0u);
}

TEST(CsvReader, RefusesBrokenFilesNamingTheLine)
{
    const struct {
        const char* what;
        std::u16string text;
        uint32_t line;
        const char* message;
    } cases[] = {
        {"a quote never closed", u"a,b\n\"c,d\ne,f\n", 2, "Line 2: a quote that opens a cell here is never closed."},
        {"more than 256 columns", u"x\n" + std::u16string(300, u','), 2, "Line 2: a row of more than 256 columns."},
        {"a cell longer than a megabyte", u"\"" + std::u16string(kMaxCsvCell + 1, u'x') + u"\"", 1,
         "Line 1: a cell longer than one megabyte."},
        {"an unquoted cell longer than a megabyte", std::u16string(kMaxCsvCell + 1, u'x'), 1,
         "Line 1: a cell longer than one megabyte."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvReadResult result = ParseCsvText(c.text, u',');
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(A(result.message), c.message);
        // A refused text leaves no rows at all, not even the good ones above the fault: in the
        // first case "a,b" was complete before the open quote was met.
        EXPECT_EQ(result.table.RowCount(), 0u);
    }
}

TEST(CsvReader, CraftedInputsEndWithAMessage)
{
    // A million delimiters on one line, a stray quote at the top of a large file: both refused
    // once the limit is passed, not after the whole file was joined into one cell.
    const CsvReadResult delimiters = ParseCsvText(std::u16string(1000000, u';'), u';');
    EXPECT_FALSE(delimiters.ok);
    EXPECT_EQ(delimiters.line, 1u);

    std::u16string stray = u"\"Date;Name;Amount\n";
    // The quote before Date is not closed, so each of these rows, with its line break, belongs to
    // that one cell. At 23 characters a row the cell would grow to about 4.6 million, and the line
    // reported stays 1, where the cell began.
    for (int i = 0; i < 200000; ++i) stray += u"01/02/24;Bakery;-12,50\n";
    const CsvReadResult quote = ParseCsvText(stray, u';');
    EXPECT_FALSE(quote.ok);
    EXPECT_EQ(quote.line, 1u);
}

// --- from the file ---------------------------------------------------------------------------

class CsvFile : public ClockedTest {
protected:
    // Puts the bytes in the fixture's directory and returns the path as UTF-16 text, the form
    // ReadCsvFile is given. Every call uses the same file name, so a case has to be read before
    // the next one is written.
    std::u16string Write(const std::vector<uint8_t>& bytes)
    {
        const std::string path = dir.File("in.csv");
        vemar::test::WriteBytes(path, bytes);
        return U(path);
    }
};

TEST_F(CsvFile, EncodingsAndByteOrderMarks)
{
    // Auto has to decide from the bytes. C3 A9 is valid UTF-8 and becomes one letter, but E9
    // followed by a semicolon is not, so that file is read as 8-bit text. A lone 80 is not valid
    // UTF-8 either, and gives the euro sign. An encoding chosen by the caller is not
    // second-guessed: with ieAnsi the same C3 A9 becomes two characters.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int encoding;
        std::u16string first;
    } cases[] = {
        {"UTF-8 mark under Auto", {0xEF, 0xBB, 0xBF, 'C', 'a', 'f', 0xC3, 0xA9, ';', '1'}, ieAuto, u"Caf\u00e9"},
        {"UTF-8 without a mark under Auto", {'C', 'a', 'f', 0xC3, 0xA9, ';', '1'}, ieAuto, u"Caf\u00e9"},
        {"8-bit text under Auto", {'C', 'a', 'f', 0xE9, ';', '1'}, ieAuto, u"Caf\u00e9"},
        {"the euro sign of the code page", {0x80, ';', '1'}, ieAuto, u"\u20ac"},
        {"UTF-16 little-endian with its mark", {0xFF, 0xFE, 'a', 0, ';', 0, '1', 0}, ieAuto, u"a"},
        {"UTF-16 big-endian with its mark", {0xFE, 0xFF, 0, 'a', 0, ';', 0, '1'}, ieAuto, u"a"},
        {"UTF-16 little-endian chosen, no mark", {'a', 0, ';', 0, '1', 0}, ieUtf16LE, u"a"},
        {"ANSI chosen reads UTF-8 bytes as 8-bit", {0xC3, 0xA9, ';', '1'}, ieAnsi, u"\u00c3\u00a9"},
        {"UTF-8 chosen drops its mark", {0xEF, 0xBB, 0xBF, 'x', ';', '1'}, ieUtf8, u"x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvReadResult result = ReadCsvFile(Write(c.bytes), u';', c.encoding);
        ASSERT_TRUE(result.ok) << A(result.message);
        // Cell(0, 0) below needs a row to exist, hence ASSERT and not EXPECT.
        ASSERT_EQ(result.table.RowCount(), 1u);
        // The first cell is the one to compare because a byte order mark that was not dropped
        // would stand at its head.
        EXPECT_EQ(result.table.Cell(0, 0), c.first);
    }
}

TEST_F(CsvFile, BrokenEncodingsAreRefusedWithTheirLine)
{
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int encoding;
        uint32_t line;
    } cases[] = {
        {"invalid UTF-8 when UTF-8 is chosen", {'a', '\n', 'b', '\r', '\n', 0xC3, 0x28}, ieUtf8, 3},
        {"an overlong form", {0xC0, 0xAF}, ieUtf8, 1},
        {"odd-length UTF-16", {0xFF, 0xFE, 'a', 0, '\n', 0, 'b'}, ieAuto, 2},
        {"a zero byte", {'a', ';', 'b', '\n', 'c', 0, 'd'}, ieAuto, 2},
        {"a zero in UTF-16 text", {0xFF, 0xFE, 0, 0}, ieAuto, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvReadResult result = ReadCsvFile(Write(c.bytes), u';', c.encoding);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.line, c.line);
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with "Line ".
        EXPECT_EQ(A(result.message).rfind("Line ", 0), 0u) << A(result.message);
    }
}

TEST_F(CsvFile, AMissingFileIsAMessage)
{
    const CsvReadResult result = ReadCsvFile(U(dir.File("absent.csv")), u';', ieAuto);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(A(result.message), "The file cannot be opened.");
}

// --- rows into records -------------------------------------------------------------------------

class CsvRecords : public ClockedTest {
protected:
    // Parses the text and converts its rows in one step. types gives each column its type by
    // position, and first, counted from 1, is the row where conversion starts: with 2, a heading
    // row is left out. The defaults suit text with semicolons, decimal commas and dates such as
    // 31.01.24.
    ImportFile Convert(const std::u16string& text, const std::vector<int32_t>& types, uint32_t first = 1,
                       char16_t delimiter = u';', char16_t decimal = u',', std::u16string format = u"dd.MM.yy")
    {
        const CsvReadResult rows = ParseCsvText(text, delimiter);
        // EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(rows.ok);
        return CsvRowsToImportInfos(rows.table, types, first, format, decimal);
    }
    // The problems of every row the preview shows, records and blank rows, in file order.
    static std::vector<uint32_t> RowProblems(const ImportFile& f)
    {
        // Records and blank rows are kept in two lists, and file order is lost between them. Pairs
        // sort by their first member, the line, which restores it; two rows cannot start on the
        // same line.
        std::vector<std::pair<uint32_t, uint32_t>> byLine;
        for (const ImportTransactionInfo& r : f.Records) byLine.emplace_back(r.Line, r.Problems);
        for (const ImportBlankRow& b : f.BlankRows) byLine.emplace_back(b.Line, b.Problems);
        std::sort(byLine.begin(), byLine.end());
        std::vector<uint32_t> problems;
        for (const auto& [line, p] : byLine) problems.push_back(p);
        return problems;
    }
};

TEST_F(CsvRecords, CellsGoToTheirFields)
{
    // Ten columns, each with a type of its own, so a cell that lands in the wrong field shows up.
    // The tags cell is quoted because it holds a line break, which separates its two tags. The
    // amount and the price both need the decimal comma.
    const ImportFile f = Convert(u"31.01.24;Bakery;-12,50;Food:Bread;r;\"Tag a\nTag b\";+;A:B;2,5;4",
                                 {ctDate, ctName, ctAmount, ctCategory, ctStatus, ctTags, ctCustomField2,
                                  ctAccount, ctPrice, ctQuantity});
    ASSERT_TRUE(f.Ok);
    ASSERT_EQ(f.Records.size(), 1u);
    const ImportTransactionInfo& r = f.Records[0];
    EXPECT_EQ(r.Date, Day(2024, 1, 31));
    EXPECT_EQ(r.Name, u"Bakery");
    EXPECT_TRUE(r.HasAmount);
    EXPECT_EQ(r.Amount, -12.5);
    EXPECT_EQ(r.Category, u"Food:Bread");
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Tags, (std::vector<std::u16string>{u"Tag a", u"Tag b"}));
    EXPECT_EQ(r.CustomField2, 1);
    EXPECT_EQ(r.Account, u"A:B");
    EXPECT_EQ(r.Price, 2.5);
    EXPECT_EQ(r.Quantity, 4);
    EXPECT_EQ(r.Problems, 0u);
    EXPECT_EQ(r.Line, 1u);
}

TEST_F(CsvRecords, NegativeFormsAndDecimalCommas)
{
    // The sign may be a leading minus, a trailing one or parentheses. The decimal character
    // settles what the other mark means: with a comma, the point in 1.234,56 groups thousands, and
    // with a point the comma does. Commas in the cells do no harm since the columns are split at
    // semicolons.
    const struct {
        std::u16string cell;
        char16_t decimal;
        double amount;
    } cases[] = {
        {u"-12,50", u',', -12.5}, {u"(12.50)", u'.', -12.5}, {u"12.50-", u'.', -12.5},
        {u"1.234,56", u',', 1234.56}, {u"$1,234.56", u'.', 1234.56}, {u"12,5 EUR", u',', 12.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.cell));
        const ImportFile f = Convert(u"x;" + c.cell, {ctName, ctAmount}, 1, u';', c.decimal);
        ASSERT_EQ(f.Records.size(), 1u);
        // Compared exactly, so the conversion must give the same double as the literal, not one
        // close to it.
        EXPECT_EQ(f.Records[0].Amount, c.amount);
        EXPECT_EQ(f.Records[0].Problems, 0u);
    }
}

TEST_F(CsvRecords, UnreadableCellsAreMarkedNotMadeUp)
{
    // Six rows, with faults in the second, third and sixth: "soon" is no date, the third has an
    // empty date and x for its amount, and January has no 32nd day.
    const ImportFile f = Convert(u"01.02.24;a;1\nsoon;b;2\n;c;x\n01.01.99;d;4\n02.02.24;e;5\n32.01.24;f;6",
                                 {ctDate, ctName, ctAmount});
    ASSERT_EQ(f.Records.size(), 6u);
    // A readable date is carried to a row without one; an unreadable date is not carried on.
    EXPECT_EQ(f.Records[1].Problems, uint32_t{ipDate});
    EXPECT_EQ(f.Records[1].Date, Day(2024, 2, 1));
    EXPECT_EQ(f.Records[2].Date, Day(2024, 2, 1));
    // Problems is a set of bits, so one row can carry several: x is not a number, and the date
    // came from the row above.
    EXPECT_EQ(f.Records[2].Problems, uint32_t{ipNumber | ipCarriedDate});
    EXPECT_FALSE(f.Records[2].HasAmount);
    // Two-digit years fall around today; a day the month does not have is unreadable.
    EXPECT_EQ(f.Records[3].Date, Day(1999, 1, 1));
    EXPECT_EQ(f.Records[3].Problems, 0u);
    EXPECT_EQ(f.Records[5].Problems, uint32_t{ipDate});
    // The date is that of the fifth row, the last one readable, though the mark says this row's
    // own cell was not read.
    EXPECT_EQ(f.Records[5].Date, Day(2024, 2, 2));
    // Counts rows, not marks: the third has two bits set and still counts once.
    EXPECT_EQ(f.ProblemRecords(), 3u);
}

TEST_F(CsvRecords, ARowWithoutADateOfItsOwnKeepsTheDateAboveButIsMarked)
{
    // A statement that writes a day's date once, with a closing balance at its end.
    const ImportFile f = Convert(u"Date;Text;Amount\n;Carried over;100,00\n02.03.26;Bakery;-3,50\n;Newsagent;-2,00\n"
                                 u"03.03.26;Salary;1500,00\n;Closing balance;5000,00\n",
                                 {ctDate, ctName, ctAmount}, 2);
    // Conversion starts at row 2, so the heading is not among the five.
    ASSERT_EQ(f.Records.size(), 5u);
    EXPECT_EQ(f.Records[0].Problems, uint32_t{ipDate}); // no row above gave a date
    EXPECT_EQ(f.Records[1].Problems, 0u);
    EXPECT_EQ(f.Records[2].Date, Day(2026, 3, 2));
    EXPECT_EQ(f.Records[2].Problems, uint32_t{ipCarriedDate});
    EXPECT_EQ(f.Records[3].Problems, 0u);
    EXPECT_EQ(f.Records[4].Date, Day(2026, 3, 3));
    EXPECT_EQ(f.Records[4].Problems, uint32_t{ipCarriedDate});
    // Where no column holds dates, no row is marked for want of one.
    EXPECT_EQ(Convert(u"Bakery;-3,50\nSalary;1500,00", {ctName, ctAmount}).ProblemRecords(), 0u);
}

// A heading or comment line taken for a row gives neither an amount nor a date of its own: it is
// marked, not made a transaction of 0.00 dated today.
TEST_F(CsvRecords, ARowWithNeitherAnAmountNorADateIsMarked)
{
    constexpr uint32_t none = ipNoAmountOrDate;
    // A date, or an amount in one of the fitting columns, keeps a row clear of this mark, and so
    // does such a cell that has text but cannot be read: "soon;x" gets ipDate and ipNumber only.
    // The subtotal row has an empty date and an empty amount, so it gets both the carried date and
    // this mark. Above all dated rows there is nothing to carry, so ";;;x" gets ipDate in place of
    // ipCarriedDate.
    const struct {
        const char* what;
        std::u16string text;
        std::vector<int32_t> types;
        std::vector<uint32_t> problems;
    } cases[] = {
        {"every column untyped, as the text dialog opens", u"### Exported 01.03.26\n# two rows\nBakery;-3,50",
         {ctNone, ctNone}, {none, none, none}},
        {"names alone", u"Bakery\nBaker", {ctName}, {none, none}},
        {"a tax or a quantity is no amount", u"a;1;\nb;;2", {ctName, ctTax, ctQuantity}, {none, none}},
        {"an amount is enough", u"Bakery;-3,50", {ctName, ctAmount}, {0}},
        {"so is a debit, a credit, a price or an amount without tax", u"a;1;;;\nb;;2;;\nc;;;3;\nd;;;;4",
         {ctName, ctDebit, ctCredit, ctPrice, ctAmountWithoutTax}, {0, 0, 0, 0}},
        {"a date is enough", u"01.03.26;Note", {ctDate, ctName}, {0}},
        {"cells that cannot be read are marked for that", u"soon;x", {ctDate, ctAmount}, {ipDate | ipNumber}},
        {"a date carried from above is not the row's own", u"01.03.26;a;1\n;Subtotal;",
         {ctDate, ctName, ctAmount}, {0, ipCarriedDate | none}},
        {"text in an untyped column alone, below a dated row and above all", u";;;x\n01.03.26;a;1\n;;;y",
         {ctDate, ctName, ctAmount, ctNone}, {ipDate | none, 0, ipCarriedDate | none}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportFile f = Convert(c.text, c.types);
        // Compared through RowProblems because some of these rows give no record, and looking at
        // Records alone would miss them.
        EXPECT_EQ(RowProblems(f), c.problems);
        // ProblemRecords takes in blank rows as well: with every column untyped there are no
        // records, yet the count must be 3.
        EXPECT_EQ(f.ProblemRecords(), static_cast<size_t>(std::count_if(c.problems.begin(), c.problems.end(),
                                                                         [](uint32_t p) { return p != 0; })));
    }
    // A row whose text stands only in untyped columns takes no record, but it is a row of the file,
    // with its line, dated as the rows above carry it down.
    const ImportFile f = Convert(u";;;x\n01.03.26;a;1\n;;;y", {ctDate, ctName, ctAmount, ctNone});
    ASSERT_EQ(f.Records.size(), 1u);
    ASSERT_EQ(f.BlankRows.size(), 2u);
    EXPECT_EQ(f.BlankRows[0].Line, 1u);
    // No row above gave a date, so today's date stands in. It is read from the same Clock, so the
    // test does not depend on the day it runs.
    EXPECT_EQ(f.BlankRowDate(f.BlankRows[0]), Clock::TodayValue());
    EXPECT_EQ(f.BlankRows[1].Line, 3u);
    EXPECT_EQ(f.BlankRowDate(f.BlankRows[1]), Day(2026, 3, 1));
}

// A code beside an amount is kept for the conversion to compare with the account's currency: the
// debit's and the credit's apart, as they may name the two sides of a transfer.
TEST_F(CsvRecords, CurrencyCodesBesideAmountsAreKept)
{
    // Row a has a code on its amount alone, row b on debit and credit but not on the amount, and
    // row c has it after the number and in small letters.
    const ImportFile f = Convert(u"a;EUR -7,25;;\nb;7,25;USD 5;CHF 4,50\nc;;;\"1,5 gbp\"",
                                 {ctName, ctAmount, ctDebit, ctCredit});
    ASSERT_EQ(f.Records.size(), 3u);
    EXPECT_EQ(CurrencyCodeText(f.Records[0].Currency), u"EUR");
    EXPECT_EQ(f.Records[0].Amount, -7.25);
    // 0 stands for no code. The codes beside b's debit and credit must not spill over to its
    // amount.
    EXPECT_EQ(f.Records[1].Currency, 0);
    EXPECT_EQ(CurrencyCodeText(f.Records[1].DebitCurrency), u"USD");
    EXPECT_EQ(CurrencyCodeText(f.Records[1].CreditCurrency), u"CHF");
    EXPECT_EQ(CurrencyCodeText(f.Records[2].CreditCurrency), u"GBP");
}

TEST_F(CsvRecords, AmountsInTheOtherDecimalFormAreUnreadable)
{
    // A point amount read with a decimal comma is not a hundred times larger.
    const ImportFile f = Convert(u"01.02.24;a;-64.30;1.234\n01.02.24;b;-64,30;1,5", {ctDate, ctName, ctAmount, ctQuantity});
    ASSERT_EQ(f.Records.size(), 2u);
    EXPECT_EQ(f.Records[0].Problems, uint32_t{ipNumber});
    EXPECT_FALSE(f.Records[0].HasAmount);
    EXPECT_EQ(f.Records[0].Quantity, 1234);
    EXPECT_EQ(f.Records[1].Amount, -64.3);
    EXPECT_EQ(f.Records[1].Quantity, 1.5);
    EXPECT_EQ(f.Records[1].Problems, 0u);
}

TEST_F(CsvRecords, FarDatesAreUnreadable)
{
    // The format has a four-digit year, so these dates are taken as written and not moved near
    // today. 16.03.2076 is refused and 14.03.2076 accepted, which places the upper limit between
    // them.
    const ImportFile f = Convert(u"31.12.9999;a\n01.01.1900;b\n16.03.2076;c\n14.03.2076;d", {ctDate, ctName}, 1,
                                 u';', u',', u"dd.MM.yyyy");
    ASSERT_EQ(f.Records.size(), 4u);
    EXPECT_EQ(f.Records[0].Problems, uint32_t{ipDate});
    EXPECT_EQ(f.Records[1].Problems, uint32_t{ipDate});
    EXPECT_EQ(f.Records[2].Problems, uint32_t{ipDate});
    EXPECT_EQ(f.Records[3].Problems, 0u);
}

TEST_F(CsvRecords, ARowNeedsACellWithText)
{
    // Delimiter-only lines give no record even with a status or yes/no column typed.
    const ImportFile f = Convert(u";;\n ; ;\nx;;\n;R;", {ctName, ctStatus, ctCustomField2});
    ASSERT_EQ(f.Records.size(), 2u);
    EXPECT_EQ(f.Records[0].Name, u"x");
    EXPECT_EQ(f.Records[0].Status, 0);
    EXPECT_EQ(f.Records[1].Status, 2);
    EXPECT_EQ(f.Records[1].Line, 4u);
}

TEST_F(CsvRecords, FirstRowAndUntypedColumns)
{
    // Starting at row 3 leaves only "h2;2;extra". It has three cells and one type, and the cells
    // beyond the types are ignored: the 2 does not become an amount.
    const ImportFile f = Convert(u"Name;Amount\nh1;1\nh2;2;extra", {ctName}, 3);
    ASSERT_EQ(f.Records.size(), 1u);
    EXPECT_EQ(f.Records[0].Name, u"h2");
    EXPECT_FALSE(f.Records[0].HasAmount);
    // A cell in an untyped column still makes the row one of the file: a blank row, shown with
    // nothing to import.
    const ImportFile g = Convert(u"x;\n;y", {ctName, ctNone});
    EXPECT_EQ(g.Records.size(), 1u);
    ASSERT_EQ(g.BlankRows.size(), 1u);
    EXPECT_EQ(g.BlankRows[0].Line, 2u);
    EXPECT_EQ(g.BlankRows[0].Problems, uint32_t{ipNoAmountOrDate});
}

TEST_F(CsvRecords, StatusCells)
{
    // R in either case gives 2; C, X and the asterisk give 1; an empty cell gives 0 and still
    // leaves a record, since the name has text.
    const ImportFile f = Convert(u"a;R\nb;r\nc;C\nd;X\ne;*\nf;", {ctName, ctStatus});
    std::vector<int> statuses;
    for (const auto& r : f.Records) statuses.push_back(r.Status);
    EXPECT_EQ(statuses, (std::vector<int>{2, 2, 1, 1, 1, 0}));
}

TEST_F(CsvRecords, TagLinesWithoutTextAreSkipped)
{
    // Between the two tags stand an empty line and one of two blanks; neither may become a tag.
    const ImportFile f = Convert(u"a;\"one\n\n  \ntwo\"", {ctName, ctTags});
    ASSERT_EQ(f.Records.size(), 1u);
    EXPECT_EQ(f.Records[0].Tags, (std::vector<std::u16string>{u"one", u"two"}));
}

TEST_F(CsvRecords, NothingToConvertIsAFailure)
{
    // The text parses well, so the failure comes from the empty list of column types.
    EXPECT_FALSE(Convert(u"a;b", {}).Ok);
    // Called without Convert, to hand over a table that has no rows although a column is typed.
    EXPECT_FALSE(CsvRowsToImportInfos(CsvTable(), {ctName}, 1, u"dd.MM.yy", u'.').Ok);
}

} // namespace
