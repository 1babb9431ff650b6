// Which currency an imported amount is in: signs that several currencies write, the currencies of
// every number of a row, a QIF split's total and shares, OFX currencies wherever they stand, and
// what the reasons quote of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "interchange/CsvFormat.h"
#include "interchange/ImportConversion.h"
#include "interchange/ListPaths.h"
#include "interchange/OfxReader.h"
#include "interchange/QifFormat.h"
#include "interchange/TextCodec.h"
#include "model/Currency.h"
#include "model/CurrencyTable.h"
#include "tests/interchange/InterchangeFixture.h"

using namespace ExportUtils;
using namespace interchange_test;

namespace {

uint64_t BuiltInCurrency(std::u16string_view code)
{
    for (size_t i = 0; i < vemar::DefaultCurrencyTable.size(); ++i)
        if (vemar::DefaultCurrencyTable[i].code == code) return vemar::kFirstBuiltInCurrencyId + i;
    return 0;
}

class ImportCurrency : public DatabaseTest {
protected:
    ImportCurrency() { db.BeginUndoStep(vemar::ukAdd); }

    // An account in the built-in currency of the code, made once.
    uint64_t In(std::u16string_view code)
    {
        if (code == u"USD") return checking;
        const auto found = accounts_.find(std::u16string(code));
        if (found != accounts_.end()) return found->second;
        const uint64_t currency = BuiltInCurrency(code);
        EXPECT_NE(currency, 0u) << A(code);
        const uint64_t account = AddAccount(u"In " + std::u16string(code), currency);
        accounts_.emplace(code, account);
        return account;
    }
    std::vector<vemar::TAccount> Offered()
    {
        std::vector<vemar::TAccount> offered;
        db.GetAccounts(offered, true);
        return offered;
    }
    ImportRows Qif(const std::u16string& text, uint64_t account, char16_t decimal = u'.')
    {
        const ImportFile file = ParseQifText(text, u"MM/dd/yyyy", decimal);
        EXPECT_TRUE(file.Ok);
        TListResolver lists(db);
        QifConversion qif;
        qif.Account = account;
        return ConvertQifRecords(db, file, TAccountNames(Offered()), qif, lists);
    }
    // A CSV text read with those column types, into the account as the default.
    ImportRows Csv(const std::u16string& text, const std::vector<int32_t>& types, uint64_t account,
                   char16_t decimal = u'.')
    {
        const CsvReadResult read = ParseCsvText(text, u';');
        EXPECT_TRUE(read.ok);
        const ImportFile file = CsvRowsToImportInfos(read.table, types, 1, u"dd.MM.yyyy", decimal);
        TListResolver lists(db);
        return ConvertCsvRecords(db, file, TAccountNames(Offered()), account, lists);
    }
    ImportRows Ofx(const std::string& text, uint64_t account)
    {
        const std::vector<uint8_t> bytes = Bytes(text);
        const ImportFile file = ParseOfxBytes(bytes, ieAuto);
        EXPECT_TRUE(file.Ok) << A(file.Message);
        TListResolver lists(db);
        OfxConversion ofx;
        ofx.Account = account;
        return ConvertOfxRecords(db, file, ofx, lists);
    }

    // What marks row i: nothing (ticked), another currency (the code written, or for a sign several
    // currencies write, what the file wrote quoted), or one that cannot be told (what the file wrote).
    struct Marked {
        uint32_t problems = 0;
        std::u16string code;  // ipOtherCurrency: the code the file wrote; empty for a shared sign
        std::u16string quote; // what the reason quotes of the file
    };
    static void ExpectMarked(const ImportRows& rows, size_t i, const Marked& expected)
    {
        ASSERT_LT(i, rows.Transactions.size());
        EXPECT_EQ(rows.Problems[i], expected.problems);
        EXPECT_EQ(rows.Transactions[i].importMark, expected.problems == 0 ? 1 : 0);
        const auto other = rows.OtherCurrencies.find(i);
        ASSERT_EQ(other != rows.OtherCurrencies.end(), (expected.problems & ipOtherCurrency) != 0);
        if (other != rows.OtherCurrencies.end()) {
            if (!expected.code.empty()) {
                EXPECT_EQ(A(other->second.Written), A(expected.code));
                EXPECT_EQ(other->second.AsWritten, u"");
            } else {
                EXPECT_FALSE(other->second.Written.empty());
                EXPECT_EQ(A(other->second.AsWritten), A(expected.quote));
                EXPECT_EQ(other->second.AsWritten, expected.quote);
            }
        }
        const auto unclear = rows.UnclearCurrencies.find(i);
        ASSERT_EQ(unclear != rows.UnclearCurrencies.end(), (expected.problems & ipUnclearCurrency) != 0);
        if (unclear != rows.UnclearCurrencies.end()) {
            EXPECT_EQ(A(unclear->second), A(expected.quote));
        }
    }
    static Marked Ticked() { return {}; }
    static Marked Other(std::u16string code, std::u16string quote = {}) { return {ipOtherCurrency, code, quote}; }
    static Marked Unclear(std::u16string quote) { return {ipUnclearCurrency, {}, quote}; }

    std::map<std::u16string, uint64_t> accounts_;
};

// The signs that several currencies write, each with the currencies among kAccountCodes that write
// it; the others are accounts into which such an amount is another currency's.
struct SharedSign {
    std::u16string_view sign;
    std::vector<std::u16string_view> writers;
};
// Not the real, cordoba, pa'anga and tala, whose banks write "R$", "C$", "T$" and "WS$".
const std::vector<std::u16string_view> kDollarSign = {u"USD", u"CAD", u"AUD", u"MXN"};
const std::vector<std::u16string_view> kYen = {u"JPY", u"CNY"};
const std::vector<std::u16string_view> kWon = {u"KRW", u"KPW"};
const std::vector<std::u16string_view> kCrowns = {u"SEK", u"NOK", u"DKK", u"ISK"};
const std::vector<std::u16string_view> kRupees = {u"INR", u"PKR", u"LKR"};
const SharedSign kSharedSigns[] = {
    {u"$", kDollarSign},     {u"\uff04", kDollarSign}, {u"\ufe69", kDollarSign}, {u"\u00a5", kYen},
    {u"\uffe5", kYen},       {u"\u20a9", kWon},        {u"\uffe6", kWon},        {u"kr", kCrowns},
    {u"KR", kCrowns},        {u"kr.", kCrowns},        {u"C$", {u"CAD", u"NIO"}}, {u"c$", {u"CAD", u"NIO"}},
    {u"\u20a1", {u"CRC", u"SVC"}}, {u"\u20a8", kRupees}, {u"Rs", kRupees},       {u"Rs.", kRupees},
    {u"\u0bf9", {u"INR", u"LKR"}}, {u"\ufdfc", {u"IRR", u"SAR"}},
};
const std::u16string_view kAccountCodes[] = {
    u"USD", u"CAD", u"AUD", u"MXN", u"NIO", u"JPY", u"CNY", u"KRW", u"KPW", u"SEK", u"NOK", u"DKK", u"ISK",
    u"CRC", u"SVC", u"INR", u"PKR", u"LKR", u"IRR", u"SAR", u"EUR", u"GBP", u"CHF", u"MYR", u"PEN",
    u"BRL", u"TOP", u"WST", u"MDL",
};

// A sign at either end, with or without a blank, of a positive or a negative amount.
std::u16string Placed(std::u16string_view sign, const std::u16string& number, int how)
{
    const std::u16string s(sign);
    switch (how) {
    case 0: return s + number;
    case 1: return s + u" " + number;
    case 2: return number + s;
    case 3: return number + u" " + s;
    case 4: return u"-" + s + number;
    case 5: return s + u"-" + number;
    default: return u"-" + number + u" " + s;
    }
}
constexpr int kPlacements = 7;
bool PlacedNegative(int how) { return how >= 4; }

// Every sign that several currencies write, at every place, into accounts of every currency: the
// account's money only where its currency writes the sign; elsewhere marked and unticked, quoting
// what the file wrote. QIF totals, QIF split lines and CSV amounts alike. (The codes of a sign are
// told one by one: "$" is not MDL's, though its list holds "...JMDLRD...".)
TEST_F(ImportCurrency, ASharedSignIsTheAccountsMoneyOnlyWhereItsCurrencyWritesIt)
{
    std::mt19937 random(73);
    std::uniform_int_distribution<int> cents(1, 99999999);
    for (std::u16string_view code : kAccountCodes) {
        SCOPED_TRACE(A(code));
        const uint64_t account = In(code);
        struct Row {
            std::u16string text;
            double amount;
            bool writes;
        };
        std::vector<Row> written;
        for (const SharedSign& s : kSharedSigns) {
            const bool writes = std::find(s.writers.begin(), s.writers.end(), code) != s.writers.end();
            for (int how = 0; how < kPlacements; ++how) {
                const int c = cents(random);
                const std::u16string number =
                    U(std::to_string(c / 100) + "." + std::to_string(c % 100 / 10) + std::to_string(c % 10));
                written.push_back({Placed(s.sign, number, how), (PlacedNegative(how) ? -c : c) / 100.0, writes});
            }
        }
        // QIF: each text as a total, then as the one line of a split of a plain total.
        std::u16string qif, csv;
        for (const Row& r : written) {
            qif += u"D03/01/2026\nT" + r.text + u"\n^\n";
            csv += u"01.03.2026;" + r.text + u"\n";
        }
        for (const Row& r : written)
            qif += u"D03/01/2026\nT" + U(std::to_string(r.amount)) + u"\nSFood\n$" + r.text + u"\n^\n";
        const ImportRows fromQif = Qif(qif, account);
        const ImportRows fromCsv = Csv(csv, {ctDate, ctAmount}, account);
        ASSERT_EQ(fromQif.Transactions.size(), 2 * written.size());
        ASSERT_EQ(fromCsv.Transactions.size(), written.size());
        for (size_t i = 0; i < 3 * written.size(); ++i) {
            const Row& r = written[i % written.size()];
            const ImportRows& rows = i < 2 * written.size() ? fromQif : fromCsv;
            const size_t row = i < 2 * written.size() ? i : i - 2 * written.size();
            SCOPED_TRACE(A(r.text) + (i < written.size()       ? " (QIF total)"
                                      : i < 2 * written.size() ? " (QIF line)"
                                                               : " (CSV)"));
            ASSERT_NO_FATAL_FAILURE(ExpectMarked(rows, row, r.writes ? Ticked() : Other({}, QuotedAsWritten(r.text))));
            const vemar::TTransaction& t = rows.Transactions[row];
            EXPECT_EQ(r.amount < 0 ? t.amountOut : t.amountIn, std::fabs(r.amount));
        }
    }
}

// What files were found to write: a shared sign into an account of a currency that does not write
// it, a code or sign of one currency at one end with another's shared sign at the other, and the
// signs banks write for crowns, ringgit, soles, francs and rupees.
TEST_F(ImportCurrency, WhatFilesWriteIsReadAsTheCurrencyItNames)
{
    const struct {
        const char16_t* total; // a QIF T line
        const char16_t* account;
        Marked marked;
        double amount;
    } cases[] = {
        {u"$1", u"EUR", Other({}, u"\"$1\""), 1},
        {u"$5.02", u"EUR", Other({}, u"\"$5.02\""), 5.02},
        {u"$5.02", u"USD", Ticked(), 5.02},
        {u"$5.02", u"CAD", Ticked(), 5.02},
        {u"$5.02", u"AUD", Ticked(), 5.02},
        {u"\u00a55.33", u"USD", Other({}, u"\"\u00a55.33\""), 5.33},
        {u"\u00a55.33", u"JPY", Ticked(), 5.33},
        {u"\u20a95.14", u"USD", Other({}, u"\"\u20a95.14\""), 5.14},
        {u"\uffe55", u"USD", Other({}, u"\"\uffe55\""), 5},
        {u"\uff045", u"EUR", Other({}, u"\"\uff045\""), 5},
        {u"1kr", u"USD", Other({}, u"\"1kr\""), 1},
        {u"C$5.01", u"USD", Other({}, u"\"C$5.01\""), 5.01},
        {u"c$5.01", u"USD", Other({}, u"\"c$5.01\""), 5.01},
        {u"5.08 C$", u"USD", Other({}, u"\"5.08 C$\""), 5.08},
        {u"C$3.00", u"EUR", Other({}, u"\"C$3.00\""), 3},
        {u"C$5.01", u"CAD", Ticked(), 5.01},
        {u"\u20a15", u"USD", Other({}, u"\"\u20a15\""), 5},
        {u"\u20a85", u"USD", Other({}, u"\"\u20a85\""), 5},
        {u"\ufdfc5", u"USD", Other({}, u"\"\ufdfc5\""), 5},
        {u"\u0bf95", u"USD", Other({}, u"\"\u0bf95\""), 5},
        // A code or one currency's sign at one end, another's shared sign at the other.
        {u"\u20ac1kr", u"EUR", Unclear(u"\"\u20ac1kr\""), 1},
        {u"KWD 1 $", u"USD", Unclear(u"\"KWD 1 $\""), 1},
        {u"EUR$-22435.53 \u20a8", u"EUR", Unclear(u"\"EUR$-22435.53 \u20a8\""), 22435.53},
        {u"EUR$5", u"EUR", Unclear(u"\"EUR$5\""), 5},
        {u"USD 5 \u20ac", u"USD", Unclear(u"\"USD 5 \u20ac\""), 5},
        {u"$5 USD", u"USD", Ticked(), 5},
        {u"USD$5", u"USD", Ticked(), 5},
        {u"CAD$5", u"CAD", Ticked(), 5},
        {u"\u00a55 JPY", u"JPY", Ticked(), 5},
        {u"\u00a55 JPY", u"USD", Other(u"JPY"), 5},
        {u"\u00a55 USD", u"USD", Unclear(u"\"\u00a55 USD\""), 5},
        // Signs banks write.
        {u"kr. 5.17", u"DKK", Ticked(), 5.17},
        {u"kr. 5.17", u"NOK", Ticked(), 5.17},
        {u"5.17 kr.", u"SEK", Ticked(), 5.17},
        {u"kr. 5.17", u"USD", Other({}, u"\"kr. 5.17\""), 5.17},
        {u"RM5.15", u"MYR", Ticked(), 5.15},
        {u"RM5.15", u"USD", Other(u"MYR"), 5.15},
        {u"S/. 5.26", u"PEN", Ticked(), 5.26},
        {u"S/. 5.26", u"USD", Other(u"PEN"), 5.26},
        {u"Fr. 5.17", u"CHF", Ticked(), 5.17},
        {u"Fr. 5.17", u"EUR", Other(u"CHF"), 5.17},
        {u"Rs 5.43", u"INR", Ticked(), 5.43},
        {u"Rs 5.43", u"PKR", Ticked(), 5.43},
        {u"Rs. 5.43", u"LKR", Ticked(), 5.43},
        {u"Rs 5.43", u"USD", Other({}, u"\"Rs 5.43\""), 5.43},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.total) + " into " + A(c.account));
        const ImportRows rows = Qif(u"D03/01/2026\nT" + std::u16string(c.total) + u"\n^\n", In(c.account));
        ASSERT_EQ(rows.Transactions.size(), 1u);
        ExpectMarked(rows, 0, c.marked);
        EXPECT_DOUBLE_EQ(rows.Transactions[0].amountIn + rows.Transactions[0].amountOut, c.amount);
    }
    // Danish banks write a decimal comma after the sign and its point.
    const ImportRows danish =
        Csv(u"01.03.2026;kr. 50,00\n02.03.2026;-1.234,50 kr.\n", {ctDate, ctAmount}, In(u"DKK"), u',');
    ASSERT_EQ(danish.Transactions.size(), 2u);
    ExpectMarked(danish, 0, Ticked());
    ExpectMarked(danish, 1, Ticked());
    EXPECT_EQ(danish.Transactions[0].amountIn, 50);
    EXPECT_EQ(danish.Transactions[1].amountOut, 1234.5);
    const ImportRows intoDollars = Csv(u"01.03.2026;kr. 50,00\n", {ctDate, ctAmount}, checking, u',');
    ExpectMarked(intoDollars, 0, Other({}, u"\"kr. 50,00\""));
}

// A QIF split's total and its lines' amounts and shares each say a currency: all of them are checked
// together, and a reason quotes what each wrote that counts.
TEST_F(ImportCurrency, EveryCurrencyOfAQifSplitIsChecked)
{
    const struct {
        const char* what;
        const char16_t* lines; // after the D line
        Marked marked;
    } cases[] = {
        {"a share in euros", u"T1\nSA\n%100EUR\n", Other(u"EUR")},
        {"a share in a sign of no currency", u"T1\nSA\n%\u20bf100\n", Unclear(u"\"\u20bf100\"")},
        {"a share in dollars", u"T1\nSA\n%100USD\n", Ticked()},
        {"a share in dollars of a total in euros", u"T1EUR\nSA\n%100USD\n", Unclear(u"\"1EUR\", \"100USD\"")},
        {"a total in euros and a line in dollars", u"T1EUR\nSA\n$1USD\n", Unclear(u"\"1EUR\", \"1USD\"")},
        {"a total and a line in euros", u"T1EUR\nSA\n$1EUR\n", Other(u"EUR")},
        {"a total in euros, a line without", u"T1EUR\nSA\n$1\n", Other(u"EUR")},
        {"a total with the dollar sign, a line in dollars", u"T$1\nSA\n$1USD\n", Ticked()},
        {"a total in dollars and a line's amount and share in euros", u"T1USD\nSA\n$1EUR\n%100EUR\n",
         Unclear(u"\"1USD\", \"1EUR\", \"100EUR\"")},
        {"a line's amount in euros and its share in dollars", u"T1\nSA\n$1EUR\n%100USD\n",
         Unclear(u"\"1EUR\", \"100USD\"")},
        {"a total in dollars and in euros", u"T1USD\nU1EUR\nSA\n$1\n", Unclear(u"\"1USD\", \"1EUR\"")},
        // A line whose own amount names no one currency is quoted as it stands, not its total.
        {"a line of no one currency", u"T-5\nSA\n$-5 \u20ac$\n", Unclear(u"\"-5 \u20ac$\"")},
        {"a line of no one currency, a total in dollars", u"T-5 USD\nSA\n$-5 \u20ac$\n",
         Unclear(u"\"-5 \u20ac$\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportRows rows = Qif(u"D03/01/2026\n" + std::u16string(c.lines) + u"^\n", checking);
        ASSERT_EQ(rows.Transactions.size(), 1u);
        ExpectMarked(rows, 0, c.marked);
        EXPECT_EQ(rows.Transactions[0].amountIn + rows.Transactions[0].amountOut, c.lines[1] == u'-' ? 5 : 1);
    }
}

// A currency written in any number cell of a CSV row is checked, and a reason quotes the cell that
// wrote it, the debit's and the credit's too.
TEST_F(ImportCurrency, EveryNumberCellOfACsvRowIsChecked)
{
    const struct {
        const char* what;
        std::u16string row;
        std::vector<int32_t> types;
        Marked marked;
    } cases[] = {
        {"a quantity in euros", u"1.12.2026;1;1EUR", {ctDate, ctPrice, ctQuantity}, Other(u"EUR")},
        {"a quantity in dollars", u"1.12.2026;1;1USD", {ctDate, ctPrice, ctQuantity}, Ticked()},
        {"a quantity in euros, a price in dollars", u"1.12.2026;1USD;1EUR", {ctDate, ctPrice, ctQuantity},
         Unclear(u"\"1USD\", \"1EUR\"")},
        {"a quantity of no one currency", u"1.12.2026;-1;2\u20ac$", {ctDate, ctAmount, ctQuantity},
         Unclear(u"\"2\u20ac$\"")},
        {"a debit of no one currency", u"01.03.2026;\u20ac$5;", {ctDate, ctDebit, ctCredit},
         Unclear(u"\"\u20ac$5\"")},
        {"a credit of no one currency", u"01.03.2026;;5 \u20ac$", {ctDate, ctDebit, ctCredit},
         Unclear(u"\"5 \u20ac$\"")},
        {"a credit with a shared sign of another currency", u"01.03.2026;;\u00a55", {ctDate, ctDebit, ctCredit},
         Other({}, u"\"\u00a55\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportRows rows = Csv(c.row, c.types, checking);
        ASSERT_EQ(rows.Transactions.size(), 1u);
        ExpectMarked(rows, 0, c.marked);
    }
}

// A currency an OFX file names for a transaction is read wherever it stands: a CURDEF in the list of
// transactions or in a transaction, tags in lower case, and two currencies for one transaction,
// which cannot be told.
TEST_F(ImportCurrency, AnOfxCurrencyIsReadWhereverTheFileNamesIt)
{
    // `before` and `after` stand beside the statement in its response, `outside` before every response.
    const auto statement = [](const std::string& curdef, const std::string& list, const std::string& own,
                              const std::string& before = {}, const std::string& after = {},
                              const std::string& outside = {}) {
        return "<OFX>" + outside + "<BANKMSGSRSV1><STMTTRNRS>" + before + "<STMTRS>" + curdef +
               "<BANKACCTFROM><ACCTID>1</BANKACCTFROM><BANKTRANLIST>" + list +
               "<STMTTRN><DTPOSTED>20260301<TRNAMT>-6.60<NAME>Cafe" + own +
               "</STMTTRN></BANKTRANLIST></STMTRS>" + after + "</STMTTRNRS></BANKMSGSRSV1></OFX>";
    };
    const std::string eur = "<CURRENCY><CURRATE>1.1<CURSYM>EUR</CURRENCY>";
    const std::string usd = "<CURRENCY><CURRATE>1<CURSYM>USD</CURRENCY>";
    const struct {
        const char* what;
        std::string text;
        Marked marked;
    } cases[] = {
        {"CURDEF in the list", statement("", "<CURDEF>EUR", ""), Other(u"EUR")},
        {"CURDEF in the list, the account's", statement("", "<CURDEF>USD", ""), Ticked()},
        {"CURDEF in the list after the statement's", statement("<CURDEF>USD", "<CURDEF>EUR", ""),
         Unclear(u"\"USD\", \"EUR\"")},
        {"CURDEF in the transaction", statement("", "", "<CURDEF>EUR"), Other(u"EUR")},
        {"CURDEF in the transaction of a dollar statement", statement("<CURDEF>USD", "", "<CURDEF>EUR"),
         Other(u"EUR")},
        {"two currencies", statement("<CURDEF>USD", "", eur + usd), Unclear(u"\"EUR\", \"USD\"")},
        {"two currencies, the last the account's", statement("", "", usd + eur), Unclear(u"\"USD\", \"EUR\"")},
        {"one currency twice", statement("", "", eur + eur), Other(u"EUR")},
        {"a leaf and an aggregate", statement("", "", "<CURRENCY>EUR</CURRENCY>" + usd), Unclear(u"\"EUR\", \"USD\"")},
        {"CURDEF in lower case", statement("<curdef>EUR", "", ""), Other(u"EUR")},
        {"CURDEF in mixed case in the list", statement("", "<CurDef>EUR", ""), Other(u"EUR")},
        {"CURRENCY in lower case", statement("<CURDEF>USD", "", "<currency><currate>1.1<cursym>EUR</currency>"),
         Other(u"EUR")},
        {"CURRENCY as a leaf in lower case", statement("", "", "<currency>EUR"), Other(u"EUR")},
        {"ORIGCURRENCY in lower case: converted already",
         statement("<CURDEF>USD", "", "<origcurrency><currate>1.1<cursym>EUR</origcurrency>"), Ticked()},
        // Blanks before the end of a tag, in both forms.
        {"CURDEF with a blank", statement("<CURDEF >EUR</CURDEF >", "", ""), Other(u"EUR")},
        {"CURDEF with a line break", statement("<CURDEF\r\n>EUR", "", ""), Other(u"EUR")},
        {"CURSYM with a blank", statement("<CURDEF>USD", "", "<CURRENCY><CURRATE>1.1<CURSYM >GBP</CURRENCY>"),
         Other(u"GBP")},
        {"CURSYM with a blank in XML",
         statement("<CURDEF>USD</CURDEF>", "", "<CURRENCY><CURRATE>1.1</CURRATE><CURSYM\t>GBP</CURSYM\t></CURRENCY>"),
         Other(u"GBP")},
        // Beside the statement in its response, or outside every response.
        {"CURDEF before the statement", statement("", "", "", "<CURDEF>EUR"), Other(u"EUR")},
        {"CURDEF after the statement", statement("", "", "", "", "<CURDEF>EUR"), Other(u"EUR")},
        {"CURDEF outside every response", statement("", "", "", "", "", "<CURDEF>EUR"), Other(u"EUR")},
        {"CURDEF before the statement, the account's", statement("", "", "", "<CURDEF>USD"), Ticked()},
        {"CURDEF before the statement and another in it", statement("<CURDEF>USD", "", "", "<CURDEF>EUR"),
         Unclear(u"\"USD\", \"EUR\"")},
        // An empty CURDEF names nothing; one elsewhere still counts.
        {"an empty CURDEF", statement("<CURDEF></CURDEF>", "", ""), Ticked()},
        {"an empty CURDEF in SGML", statement("<CURDEF>", "", ""), Ticked()},
        {"an empty CURDEF and one before the statement", statement("<CURDEF></CURDEF>", "", "", "<CURDEF>EUR"),
         Other(u"EUR")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportRows rows = Ofx(c.text, checking);
        ASSERT_EQ(rows.Transactions.size(), 1u);
        ExpectMarked(rows, 0, c.marked);
        EXPECT_EQ(rows.Transactions[0].amountOut, 6.6);
    }
}

// Each amount cell of the preview names its own currency: the one the file names for that amount,
// none where that cannot be told (a currency of no one code, a side converted at the accounts' rate
// from an amount in another currency, a number that cannot be read), and no entry where both are in
// their accounts' currencies.
TEST_F(ImportCurrency, EachAmountCellNamesTheCurrencyOfItsOwnAmount)
{
    using Cell = ImportRows::CellCurrency;
    const Cell account{}, none{Cell::none, {}};
    const auto named = [](std::u16string text) { return Cell{Cell::named, std::move(text)}; };
    const uint64_t euros = In(u"EUR"), yen = In(u"JPY");
    const std::vector<int32_t> transfer = {ctDate, ctWithdrawAccount, ctTargetAccount, ctDebit, ctCredit};
    const struct {
        const char* what;
        std::u16string row;
        std::vector<int32_t> types;
        uint64_t account; // the default
        Cell out, in;
    } cases[] = {
        {"dollars from euros, euros into dollars", u"01.03.2026;In EUR;Checking;5.50 $;5.00 \u20ac", transfer,
         checking, named(u"$"), named(u"EUR")},
        {"pounds from dollars, converted into euros", u"01.03.2026;Checking;In EUR;5.00 \u00a3;", transfer, checking,
         named(u"GBP"), none},
        {"dollars from dollars, converted into euros", u"01.03.2026;Checking;In EUR;5.00 $;", transfer, checking,
         account, account},
        {"euros into euros, converted from dollars", u"01.03.2026;Checking;In EUR;;5.00 EUR", transfer, checking,
         account, account},
        {"pounds into euros, converted from dollars", u"01.03.2026;Checking;In EUR;;5.00 GBP", transfer, checking,
         none, named(u"GBP")},
        {"a currency of no one code", u"01.03.2026;Checking;In EUR;5 \u20ac$;5 \u20ac", transfer, checking, none,
         account},
        {"yuan into yen", u"01.03.2026;CNY \u00a510", {ctDate, ctAmount}, yen, account, named(u"CNY")},
        {"a number that cannot be read", u"01.03.2026;CNY \u00a51x0", {ctDate, ctAmount}, yen, none, none},
        {"euros from euros", u"01.03.2026;-5 EUR", {ctDate, ctAmount}, euros, account, account},
        // Two currencies for one cell: none that can be told; one twice is that one.
        {"euros and pounds for one cell", u"01.03.2026;-5 EUR;5 GBP", {ctDate, ctAmount, ctDebit}, checking, none,
         account},
        {"euros twice for one cell", u"01.03.2026;-5 EUR;5 EUR", {ctDate, ctAmount, ctDebit}, checking, named(u"EUR"),
         account},
        // One account on both sides: the amount is the same in both cells, in the file's currency.
        {"one account on both sides", u"01.03.2026;Checking;Checking;-5 EUR",
         {ctDate, ctWithdrawAccount, ctTargetAccount, ctAmount}, checking, named(u"EUR"), named(u"EUR")},
        {"one account on both sides, in its own currency", u"01.03.2026;Checking;Checking;-5 USD",
         {ctDate, ctWithdrawAccount, ctTargetAccount, ctAmount}, checking, account, account},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportRows rows = Csv(c.row, c.types, c.account);
        ASSERT_EQ(rows.Transactions.size(), 1u);
        const auto found = rows.CellCurrencies.find(0);
        ASSERT_EQ(found != rows.CellCurrencies.end(),
                  c.out.kind != Cell::account || c.in.kind != Cell::account);
        if (found == rows.CellCurrencies.end()) continue;
        EXPECT_EQ(found->second[0].kind, c.out.kind);
        EXPECT_EQ(A(found->second[0].text), A(c.out.text));
        EXPECT_EQ(found->second[1].kind, c.in.kind);
        EXPECT_EQ(A(found->second[1].text), A(c.in.text));
    }

    // QIF: a transfer's other side is converted from the file's amount; OFX: the account's side.
    const ImportRows qif = Qif(u"D03/01/2026\nT-5 GBP\nL[In EUR]\n^\nD03/01/2026\nT-5\nL[In EUR]\n^\n", checking);
    ASSERT_EQ(qif.Transactions.size(), 2u);
    ASSERT_EQ(qif.CellCurrencies.count(0), 1u);
    EXPECT_EQ(A(qif.CellCurrencies.at(0)[0].text), "GBP");
    EXPECT_EQ(qif.CellCurrencies.at(0)[1].kind, Cell::none);
    EXPECT_EQ(qif.CellCurrencies.count(1), 0u);
    const ImportRows ofx = Ofx("<OFX><STMTRS><CURDEF>EUR<BANKTRANLIST><STMTTRN><DTPOSTED>20260301<TRNAMT>6.60"
                               "</STMTTRN></BANKTRANLIST></STMTRS></OFX>",
                               checking);
    ASSERT_EQ(ofx.CellCurrencies.count(0), 1u);
    EXPECT_EQ(ofx.CellCurrencies.at(0)[0].kind, Cell::account);
    EXPECT_EQ(A(ofx.CellCurrencies.at(0)[1].text), "EUR");
}

// A reason quotes what the file wrote, cut after 40 units between characters: never inside a
// surrogate pair.
TEST_F(ImportCurrency, AQuotedTextIsCutBetweenCharacters)
{
    const std::u16string x39(39, u'x');
    const struct {
        std::u16string text;
        std::u16string quoted;
    } cases[] = {
        {u"  12 \u20ac$ ", u"\"12 \u20ac$\""},
        {std::u16string(40, u'y'), u"\"" + std::u16string(40, u'y') + u"\""},
        {std::u16string(38, u'x') + u"\U0001F600", u"\"" + std::u16string(38, u'x') + u"\U0001F600\""},
        {x39 + u"\U0001F600", u"\"" + x39 + u"\u2026\""},
        {std::u16string(38, u'x') + u"\U0001F600z", u"\"" + std::u16string(38, u'x') + u"\U0001F600\u2026\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.text));
        EXPECT_EQ(A(QuotedAsWritten(c.text)), A(c.quoted));
        EXPECT_EQ(QuotedAsWritten(c.text), c.quoted);
    }
    // As a reason gives it: an OFX currency of 39 letters and an emoji, and more.
    const std::string text = "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>" + std::string(39, 'x') +
                             "\xF0\x9F\x98\x80zz<BANKACCTFROM><ACCTID>1</BANKACCTFROM><BANKTRANLIST><STMTTRN>"
                             "<DTPOSTED>20260301<TRNAMT>-6.60</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS>"
                             "</BANKMSGSRSV1></OFX>";
    const ImportRows rows = Ofx(text, checking);
    ASSERT_NO_FATAL_FAILURE(ExpectMarked(rows, 0, Unclear(u"\"" + x39 + u"\u2026\"")));
    EXPECT_EQ(rows.UnclearCurrencies.at(0), u"\"" + x39 + u"\u2026\"");
}

} // namespace
