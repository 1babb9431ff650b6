// Reading OFX statements into import records.
#include <gtest/gtest.h>

#include <iterator>

#include "interchange/AmountText.h"
#include "interchange/ImportConversion.h"
#include "interchange/ImportStep.h"
#include "interchange/ImportWork.h"
#include "interchange/OfxReader.h"
#include "interchange/TextCodec.h"
#include "tests/interchange/InterchangeFixture.h"

using namespace ExportUtils;
using namespace interchange_test;

namespace {

// A version 1 statement as banks write it: a header, leaf elements without closing tags.
const std::string kSgml =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
    "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
    "<OFX>\r\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20240201</SONRS></SIGNONMSGSRSV1>\r\n"
    "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD\r\n"
    "<BANKACCTFROM><BANKID>123<ACCTID>000123456<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n"
    "<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\r\n"
    "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>20240115120000.000[-5:EST]\r\n<TRNAMT>-12.50\r\n<FITID>A1\r\n"
    "<CHECKNUM>1001\r\n<NAME>AT&amp;T &#233;&#xE9;\r\n<MEMO>Phone bill\r\n</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>CREDIT<DTUSER>20240120<DTPOSTED>20240121<TRNAMT>1234,56<FITID>A2<NAME>Salary<MEMO></STMTTRN>\r\n"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>100<DTASOF>20240131</LEDGERBAL></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

// The same statement in version 2: XML with every element closed, on one line.
const std::string kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?OFX OFXHEADER=\"200\" VERSION=\"211\"?>"
    "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID><STMTRS><CURDEF>USD</CURDEF>"
    "<BANKACCTFROM><BANKID>123</BANKID><ACCTID>000123456</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM>"
    "<BANKTRANLIST><DTSTART>20240101</DTSTART><DTEND>20240131</DTEND>"
    "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240115120000.000[-5:EST]</DTPOSTED><TRNAMT>-12.50</TRNAMT>"
    "<FITID>A1</FITID><CHECKNUM>1001</CHECKNUM><NAME>AT&amp;T &#233;&#xE9;</NAME><MEMO>Phone bill</MEMO></STMTTRN>"
    "<STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTUSER>20240120</DTUSER><DTPOSTED>20240121</DTPOSTED><TRNAMT>1234,56</TRNAMT>"
    "<FITID>A2</FITID><NAME>Salary</NAME><MEMO/></STMTTRN>"
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";

// Fixture for the tests below. Each builds a whole OFX text in memory, sends it through Parse, and
// checks the ImportFile that comes back: Ok and Message first, then the records, statements and
// lists of lines left out.
class OfxReader : public ClockedTest {
protected:
    // Goes through raw bytes, not decoded text, because finding the character set is part of what
    // the tests check. With ieAuto the choice is left to the reader.
    static ImportFile Parse(const std::string& text, int encoding = ieAuto)
    {
        // The bytes live only until this returns, while callers read names, memos and messages
        // from the result afterwards. An ImportFile that pointed into them would dangle.
        const std::vector<uint8_t> bytes = Bytes(text);
        return ParseOfxBytes(bytes, encoding);
    }
};

// Runs one set of expectations over both forms, so a difference between reading unclosed SGML
// elements and closed XML ones shows as a failure in one pass of the loop.
TEST_F(OfxReader, SgmlAndXmlGiveTheSameRecords)
{
    for (const std::string& text : {kSgml, kXml}) {
        const ImportFile f = Parse(text);
        ASSERT_TRUE(f.Ok) << A(f.Message);
        ASSERT_EQ(f.Records.size(), 2u);
        const ImportTransactionInfo& a = f.Records[0];
        // The value is 20240115120000.000[-5:EST]. The time and the bracketed zone after the eight
        // digits must not keep the day from being read.
        EXPECT_EQ(a.Date, Day(2024, 1, 15));
        EXPECT_EQ(a.Amount, -12.5);
        EXPECT_EQ(a.Kind, 0);
        EXPECT_EQ(a.TransactionId, u"A1");
        EXPECT_EQ(a.CheckNumber, u"1001");
        // Covers a named, a decimal and a hexadecimal entity in one value. In the SGML form the
        // value runs up to the next tag, so the line break after it has to be trimmed for the two
        // forms to agree.
        EXPECT_EQ(a.Name, u"AT&T \u00e9\u00e9");
        EXPECT_EQ(a.Comment, u"Phone bill");
        EXPECT_EQ(a.Status, 1);
        EXPECT_EQ(a.Problems, 0u);
        const ImportTransactionInfo& b = f.Records[1];
        // Of DTUSER and DTPOSTED the later one in the record decides.
        EXPECT_EQ(b.Date, Day(2024, 1, 21));
        // Written as 1234,56, with a comma as the decimal mark. The comparison is exact, so the
        // text must convert to the same double as the literal.
        EXPECT_EQ(b.Amount, 1234.56);
        EXPECT_EQ(b.Kind, 1);
        // SGML has a bare <MEMO> directly before </STMTTRN>, XML has <MEMO/>. Both must give an
        // empty text and must not take in what follows.
        EXPECT_EQ(b.Comment, u"");
        ASSERT_EQ(f.Statements.size(), 1u);
        // The account number stays text, since a number would lose its leading zeros.
        EXPECT_EQ(f.Statements[0].AccountId, u"000123456");
        EXPECT_EQ(f.Statements[0].Kind, u"CHECKING");
        EXPECT_EQ(f.Statements[0].Currency, u"USD");
        EXPECT_EQ(f.Statements[0].Records, 2u);
    }
    EXPECT_EQ(Parse(kSgml).Records[0].Line, 16u);
}

// Two bank statements and a card statement are kept apart by index, while the investment response
// adds neither a statement nor a record and is only counted.
TEST_F(OfxReader, EveryStatementOfTheFile)
{
    const std::string text =
        "<OFX><BANKMSGSRSV1>"
        "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>111</BANKACCTFROM><BANKTRANLIST>"
        "<STMTTRN><DTPOSTED>20240102<TRNAMT>-1</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS>"
        "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>222</BANKACCTFROM><BANKTRANLIST>"
        "<STMTTRN><DTPOSTED>20240103<TRNAMT>-2</STMTTRN><STMTTRN><DTPOSTED>20240104<TRNAMT>3</STMTTRN>"
        "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>"
        "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CCACCTFROM><ACCTID>4111</CCACCTFROM><BANKTRANLIST>"
        "<STMTTRN><DTPOSTED>20240105<TRNAMT>-4</STMTTRN></BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1>"
        "<INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><INVTRANLIST>"
        "<BUYSTOCK><INVBUY><INVTRAN><FITID>I1<DTTRADE>20240106</INVTRAN></INVBUY></BUYSTOCK>"
        "<INVBANKTRAN><STMTTRN><DTPOSTED>20240107<TRNAMT>5<FITID>I2</STMTTRN></INVBANKTRAN>"
        "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>";
    const ImportFile f = Parse(text);
    ASSERT_TRUE(f.Ok) << A(f.Message);
    ASSERT_EQ(f.Statements.size(), 3u);
    EXPECT_EQ(f.Statements[1].AccountId, u"222");
    EXPECT_EQ(f.Statements[1].Records, 2u);
    // The card account has no ACCTTYPE, so this kind comes from the sort of statement and not from
    // a value in the file.
    EXPECT_EQ(f.Statements[2].Kind, u"CREDITCARD");
    ASSERT_EQ(f.Records.size(), 4u);
    // Statement is a zero-based index into Statements. The records come as 1 + 2 + 1 in file
    // order, so the fourth belongs to the third statement.
    EXPECT_EQ(f.Records[3].Statement, 2u);
    EXPECT_EQ(f.Records[3].Amount, -4);
    // The BUYSTOCK and the INVBANKTRAN count one each. The STMTTRN inside the latter is complete,
    // with date and amount, and still must not become a fifth record.
    EXPECT_EQ(f.InvestmentRecords, 2u);
    // Picks the statement by account number: 4111 is the card account, at index 2.
    EXPECT_EQ(DefaultStatement(f, u"4111"), 2u);
}

// A transaction is in its statement's currency unless its own CURRENCY names another; under
// ORIGCURRENCY the bank converted it into the statement's, and the amount is that.
TEST_F(OfxReader, ATransactionIsInItsOwnCurrencyElseItsStatements)
{
    // Record 3 gives its currency in lower case, closed, and ahead of the date. Record 6 has its
    // statement's CURDEF only after the list of transactions. The last statement has no CURDEF,
    // and the CAD of the bank statement must not carry over to it.
    const std::string text =
        "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>CAD<BANKACCTFROM><ACCTID>1</BANKACCTFROM><BANKTRANLIST>"
        "<STMTTRN><DTPOSTED>20240102<TRNAMT>-1</STMTTRN>"
        "<STMTTRN><DTPOSTED>20240103<TRNAMT>-2<CURRENCY><CURRATE>0.68<CURSYM>EUR</CURRENCY></STMTTRN>"
        "<STMTTRN><DTPOSTED>20240104<TRNAMT>-3<ORIGCURRENCY><CURRATE>0.68<CURSYM>EUR</ORIGCURRENCY></STMTTRN>"
        "<STMTTRN><CURRENCY><CURSYM>usd</CURSYM></CURRENCY><DTPOSTED>20240105</DTPOSTED><TRNAMT>-4</TRNAMT></STMTTRN>"
        "<STMTTRN><DTPOSTED>20240106<TRNAMT>-5<CURRENCY><CURSYM>EURO</CURRENCY></STMTTRN>"
        "<STMTTRN><DTPOSTED>20240107<TRNAMT>-6<CURRENCY><CURRATE>1</CURRENCY><CURSYM>GBP</STMTTRN>"
        "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>"
        "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CCACCTFROM><ACCTID>2</CCACCTFROM><BANKTRANLIST>"
        "<STMTTRN><DTPOSTED>20240108<TRNAMT>-7</STMTTRN></BANKTRANLIST><CURDEF>AUD</CCSTMTRS></CCSTMTTRNRS>"
        "<CCSTMTTRNRS><CCSTMTRS><CCACCTFROM><ACCTID>3</CCACCTFROM><BANKTRANLIST>"
        "<STMTTRN><DTPOSTED>20240109<TRNAMT>-8</STMTTRN></BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS>"
        "</CREDITCARDMSGSRSV1></OFX>";
    const ImportFile f = Parse(text);
    ASSERT_TRUE(f.Ok) << A(f.Message);
    // A CURSYM outside the aggregate leaves the statement's; a value of its own that is no code
    // names a currency that cannot be told.
    const char16_t* const expected[] = {u"CAD", u"EUR", u"CAD", u"USD", u"", u"CAD", u"AUD", u""};
    ASSERT_EQ(f.Records.size(), std::size(expected));
    for (size_t i = 0; i < f.Records.size(); ++i) {
        // An empty text stands both for no currency at all (record 7) and for one that cannot be
        // told (record 4), so the check of kUnclearCurrency after the loop is needed to pin down
        // the second.
        EXPECT_EQ(A(CurrencyCodeText(f.Records[i].Currency)), A(expected[i])) << i;
        // An unclear currency is reported through Currency and CurrencyWritten, not as a bit in
        // Problems.
        EXPECT_EQ(f.Records[i].Problems, 0u) << i;
    }
    EXPECT_EQ(f.Records[4].Currency, kUnclearCurrency);
    // What the file wrote is kept in quotes, so that it can be shown although it is no code.
    EXPECT_EQ(f.Records[4].CurrencyWritten, u"\"EURO\"");
    // CURRATE is not applied: the amount stays -2 and does not become -1.36.
    EXPECT_EQ(f.Records[1].Amount, -2);
}

// A CURDEF outside every response is the file's, every statement's: also where it follows a response
// that was closed, before another response or after the last.
TEST_F(OfxReader, ACurdefAfterAClosedResponseIsEveryStatements)
{
    // A closed response with one statement, one transaction and no CURDEF, so any currency found
    // in it must have come from outside.
    const auto response = [](const char* account) {
        return std::string("<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>") + account +
               "</BANKACCTFROM><BANKTRANLIST><STMTTRN><DTPOSTED>20240102<TRNAMT>-1</STMTTRN></BANKTRANLIST>"
               "</STMTRS></STMTTRNRS>";
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"between the responses", "<OFX><BANKMSGSRSV1>" + response("1") + "<CURDEF>EUR" + response("2") +
                                      "</BANKMSGSRSV1></OFX>"},
        {"after the last response", "<OFX><BANKMSGSRSV1>" + response("1") + response("2") +
                                        "</BANKMSGSRSV1><CURDEF>EUR</OFX>"},
        {"after the last response, in XML", "<OFX><BANKMSGSRSV1>" + response("1") + response("2") +
                                                "<CURDEF>EUR</CURDEF></BANKMSGSRSV1></OFX>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportFile f = Parse(c.text);
        ASSERT_TRUE(f.Ok) << A(f.Message);
        ASSERT_EQ(f.Statements.size(), 2u);
        ASSERT_EQ(f.Records.size(), 2u);
        // One index serves both lists because each response holds one transaction. The first
        // statement was closed before the CURDEF was met, so currencies can only be settled once
        // the whole file has been read.
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(A(CurrencyCodeText(f.Records[i].Currency)), "EUR") << i;
            EXPECT_EQ(A(f.Statements[i].Currency), "EUR") << i;
        }
    }
}

// Every CURDEF outside a response is every statement's, but what the file wrote is joined once
// for the statements whose texts are alike, not once per statement and again per record: the work
// grows with the file, not with its CURDEFs times its statements.
TEST_F(OfxReader, CurrenciesOutsideEveryResponseAreJoinedOnce)
{
    // Builds a file with n CURDEFs outside the responses and n / 4 statements without their own,
    // then four special statements, and returns the units of currency text joined. n must be a
    // multiple of 4 for the counts below to hold.
    const auto joined = [this](size_t n) {
        std::string text = "<OFX>";
        // The joined text expected for the file's own CURDEFs: "EUR", "usd", "EUR" and so on, each
        // in quotes, trimmed, in the case written and in file order, with repeats kept.
        std::u16string file;
        for (size_t i = 0; i < n; ++i) {
            text += i % 2 == 0 ? "<CURDEF>EUR\n" : "<CURDEF> usd </CURDEF>\n";
            file += i == 0 ? u"\"EUR\"" : i % 2 == 0 ? u", \"EUR\"" : u", \"usd\"";
        }
        const std::string record = "<STMTTRN><DTPOSTED>20240102<TRNAMT>-1</STMTTRN>";
        const std::string list = "<BANKTRANLIST>" + record + record + "</BANKTRANLIST>";
        text += "<BANKMSGSRSV1>";
        for (size_t i = 0; i < n / 4; ++i) text += "<STMTRS>" + list + "</STMTRS>";
        // GBP stands inside the response but outside its two statements, so it applies to both of
        // them and comes before the file's list.
        text += "<STMTTRNRS><CURDEF>GBP<STMTRS>" + list + "</STMTRS><STMTRS>" + list + "</STMTRS></STMTTRNRS>";
        text += "<STMTRS><CURDEF>CAD" + list + "</STMTRS>";
        // This transaction names JPY directly in CURRENCY, without a CURSYM. Its own code settles
        // the matter, so the conflicting CURDEFs around it do not count and nothing is kept as
        // written.
        text += "<STMTRS><BANKTRANLIST><STMTTRN><DTPOSTED>20240102<TRNAMT>-1<CURRENCY>JPY</STMTTRN></BANKTRANLIST>"
                "</STMTRS></BANKMSGSRSV1></OFX>";
        // The counter adds up across parses, so it is cleared to measure this file alone.
        importWork = {};
        const ImportFile f = Parse(text);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a lambda that returns one.
        EXPECT_TRUE(f.Ok) << A(f.Message);
        EXPECT_EQ(f.Statements.size(), n / 4 + 4);
        // Two records in each of n / 4 + 3 statements and one in the JPY statement: for n = 1000,
        // 2 * 253 + 1 = 507.
        EXPECT_EQ(f.Records.size(), n / 2 + 7);
        for (size_t i = 0; i < f.Records.size(); ++i) {
            const ImportTransactionInfo& r = f.Records[i];
            // Wraps round to a huge value for the first n / 4 statements. That does no harm as
            // long as the chain below tests r.Statement before it looks at this.
            const size_t statement = r.Statement - n / 4;
            const std::u16string expected = r.Statement < n / 4 ? file
                                            : statement < 2     ? u"\"GBP\", " + file
                                            : statement == 2    ? u"\"CAD\", " + file
                                                                : u"";
            // Only the JPY record expects an empty text. The others see at least EUR and USD at
            // once, so no single code can be chosen.
            EXPECT_EQ(r.Currency, expected.empty() ? PackCurrencyCode(u"JPY") : kUnclearCurrency) << i;
            // Compared as a truth value, so a failure prints the record's index and not two texts
            // of a thousand or more codes.
            EXPECT_TRUE(r.CurrencyWritten.View() == expected) << i;
        }
        return importWork.currencyUnits;
    };
    const size_t once = joined(1000), twice = joined(2000);
    // Without this a counter that is never raised would pass the next check, as 0 <= 100.
    EXPECT_GT(once, 0u);
    // Joining per statement would cost about n * n / 4, four times as much for twice the n. Three
    // distinct texts of about n codes each only double. Counting units instead of time keeps the
    // result independent of the machine.
    EXPECT_LE(twice, 2 * once + 100);
}

// The bytes outweigh the declaration: text that is valid UTF-8 is read as such even under
// CHARSET:1252, and a lone \xE9 under ENCODING:UTF-8 falls back to the 8-bit reading. \x80 as the
// euro sign tells Windows-1252 from Latin-1.
TEST_F(OfxReader, DeclaredCharsetsAndMarks)
{
    const struct {
        const char* what;
        // A \x escape takes in as many hex digits as follow it. The ones below end because "<", a
        // blank or another backslash comes next; a letter from A to F put there would change the
        // byte.
        std::string text;
        const char16_t* name;
    } cases[] = {
        // A card statement whose header still says 1252 though its bytes are UTF-8.
        {"CHARSET:1252 over UTF-8 bytes", "OFXHEADER:100\nENCODING:USASCII\nCHARSET:1252\n<OFX><STMTRS><BANKTRANLIST><STMTTRN><NAME>CARTE \xC2\xA6 Caf\xC3\xA9</STMTTRN></BANKTRANLIST></STMTRS></OFX>",
         u"CARTE \u00a6 Caf\u00e9"},
        {"CHARSET:1252 over 8-bit bytes", "CHARSET:1252\n<OFX><STMTRS><BANKTRANLIST><STMTTRN><NAME>\xA6 Caf\xE9</STMTTRN></BANKTRANLIST></STMTRS></OFX>",
         u"\u00a6 Caf\u00e9"},
        {"ENCODING:UTF-8", "ENCODING:UTF-8\n<OFX><STMTRS><BANKTRANLIST><STMTTRN><NAME>\xC3\xA9</STMTTRN></BANKTRANLIST></STMTRS></OFX>",
         u"\u00e9"},
        {"declared UTF-8 that is not", "ENCODING:UTF-8\n<OFX><STMTRS><BANKTRANLIST><STMTTRN><NAME>\xE9</STMTTRN></BANKTRANLIST></STMTRS></OFX>",
         u"\u00e9"},
        {"the XML declaration", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><OFX><STMTRS><BANKTRANLIST><STMTTRN><NAME>\x80</STMTTRN></BANKTRANLIST></STMTRS></OFX>",
         u"\u20ac"},
        {"a byte-order mark", "\xEF\xBB\xBF<OFX><STMTRS><BANKTRANLIST><STMTTRN><NAME>\xC3\xA9</STMTTRN></BANKTRANLIST></STMTRS></OFX>",
         u"\u00e9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportFile f = Parse(c.text);
        ASSERT_TRUE(f.Ok) << A(f.Message);
        // These transactions have neither date nor amount, yet each still counts as a record.
        ASSERT_EQ(f.Records.size(), 1u);
        EXPECT_EQ(f.Records[0].Name, c.name);
    }
}

TEST_F(OfxReader, AmountsAndDates)
{
    // One decimal mark, a point or a comma; no grouping, no currency, at most 15 significant digits.
    const struct {
        std::u16string text;
        // Empty where the text must be refused. 1234.567 is read with three decimals because a
        // point is never grouping here, and 1234567890123456 fails for its sixteenth digit.
        std::optional<double> value;
    } amounts[] = {
        {u"-12.50", -12.5},           {u"-12,50", -12.5},         {u"+7", 7.0},
        {u".5", 0.5},                 {u" 1500 ", 1500.0},        {u"1234.567", 1234.567},
        {u"1,234,567", std::nullopt}, {u"1.2.3", std::nullopt},   {u"1.234,56", std::nullopt},
        {u"1,234.56", std::nullopt},  {u"12 EUR", std::nullopt},  {u"1e3", std::nullopt},
        {u"1234567890123456", std::nullopt}, {u"", std::nullopt}, {u"-", std::nullopt},
    };
    for (const auto& a : amounts) EXPECT_EQ(ReadOfxAmount(a.text), a.value) << A(a.text);
    EXPECT_EQ(ParseOfxDate(u"20240131"), Day(2024, 1, 31));
    // A millisecond before midnight, the day is still the one written and is not rounded up to 1
    // February.
    EXPECT_EQ(ParseOfxDate(u"20240131235959.999[+2:CET]"), Day(2024, 1, 31));
    // Seven digits are one too few for a day, and the next text has a thirteenth month.
    EXPECT_EQ(ParseOfxDate(u"2024013"), std::nullopt);
    EXPECT_EQ(ParseOfxDate(u"20241331"), std::nullopt);
}

// A field that cannot be read sets a bit in Problems and the record stays in the list, so the file
// as a whole is still Ok.
TEST_F(OfxReader, WhatCannotBeReadMarksTheRecord)
{
    const ImportFile f = Parse("<OFX><STMTRS><BANKTRANLIST>"
                               "<STMTTRN><DTPOSTED>2024<TRNAMT>1</STMTTRN>"
                               "<STMTTRN><DTPOSTED>99990101<TRNAMT>1</STMTTRN>"
                               "<STMTTRN><DTPOSTED>20240101<TRNAMT>abc</STMTTRN>"
                               "<STMTTRN><DTPOSTED>20240101</STMTTRN>"
                               "<STMTTRN><TRNAMT>3</STMTTRN>"
                               "<stmttrn><DTPOSTED>20240101<TRNAMT>9</stmttrn>"
                               "<STMTTRN><DTPOSTED>20240101<TRNAMT>1,234.56</STMTTRN>"
                               "<STMTTRN><DTPOSTED>2024<DTUSER>20240105<TRNAMT>6</STMTTRN>"
                               "<STMTTRN><DTUSER>20240105<DTPOSTED>2024<TRNAMT>7</STMTTRN>"
                               "<STMTTRN><DTPOSTED>20240101<TRNAMT>4"
                               "</BANKTRANLIST></STMTRS></OFX>");
    ASSERT_TRUE(f.Ok);
    // A transaction never closed is not appended, but noted.
    ASSERT_EQ(f.Records.size(), 9u);
    EXPECT_EQ(f.UnendedRecords, std::vector<uint32_t>{1});
    // Equality with the bare bit also shows that no other problem was marked.
    EXPECT_EQ(f.Records[0].Problems, uint32_t{ipDate});
    // 99990101 is a well-formed day and is marked all the same, so having eight valid digits is
    // not enough.
    EXPECT_EQ(f.Records[1].Problems, uint32_t{ipDate});
    EXPECT_EQ(f.Records[2].Problems, uint32_t{ipNumber});
    // A missing amount has a bit of its own, apart from one that is unreadable. A missing date, as
    // in record 4, shares ipDate with the unreadable ones.
    EXPECT_EQ(f.Records[3].Problems, uint32_t{ipNoAmount});
    EXPECT_EQ(f.Records[4].Problems, uint32_t{ipDate});
    EXPECT_EQ(f.Records[5].Problems, 0u);
    EXPECT_EQ(f.Records[6].Problems, uint32_t{ipNumber}); // grouping is not OFX
    // Of two dates the later in the record decides, its mark included.
    EXPECT_EQ(f.Records[7].Problems, 0u);
    EXPECT_EQ(f.Records[7].Date, Day(2024, 1, 5));
    // The good DTUSER came first and does not rescue the record: the later, unreadable DTPOSTED
    // replaces it.
    EXPECT_EQ(f.Records[8].Problems, uint32_t{ipDate});
}

// Tags are read in any case and with blanks before their ">", in both forms: every spelling of the
// same statement gives the same records.
TEST_F(OfxReader, TagsAreReadInAnyCaseAndWithBlanksBeforeTheirEnd)
{
    // Lowers the values as well as the tags, hence the lowered flag in the cases. Hex entities and
    // the header change case too and must still be understood.
    const auto lower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    // A blank (a tab, a line break) after the name of every tag, the closing ones too.
    const auto blanks = [](const std::string& text) {
        std::string out;
        const char* blank[] = {" ", "\t", "\r\n", "  "};
        size_t n = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            // Leaves "/>", "?>" and "]]>" whole, as a blank would split them. i > 0 also makes
            // sure that out is not empty when back() is called. The values must hold no ">" of
            // their own, or blanks would be put into them.
            if (text[i] == '>' && i > 0 && text[i - 1] != '/' && text[i - 1] != '?' && out.back() != ']')
                out += blank[n++ % 4];
            out += text[i];
        }
        return out;
    };
    // Upper and lower case taking turns, tag by tag.
    const auto mixed = [](const std::string& text) {
        std::string out;
        // low flips at each "<", so the first tag is lowered and the second left alone. An XML
        // leaf's opening and closing tags follow one another and so always differ in case. Text
        // outside tags is untouched.
        bool inTag = false, low = false;
        for (char c : text) {
            if (c == '<') low = !low;
            inTag = c == '<' ? true : c == '>' ? false : inTag;
            out += inTag && low && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return out;
    };
    // The XML form is the reference for the SGML cases too, since both hold the same two
    // transactions.
    const ImportFile plain = Parse(kXml);
    ASSERT_TRUE(plain.Ok);
    const struct {
        const char* what;
        std::string text;
        bool lowered; // the values too
    } cases[] = {
        {"SGML in lower case", lower(kSgml), true},
        {"XML in lower case", lower(kXml), true},
        {"SGML with blanks", blanks(kSgml), false},
        {"XML with blanks", blanks(kXml), false},
        {"XML in both cases with blanks", blanks(mixed(kXml)), false},
        {"SGML in both cases", mixed(kSgml), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportFile f = Parse(c.text);
        ASSERT_TRUE(f.Ok) << A(f.Message);
        ASSERT_EQ(f.Records.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(f.Records[i].Amount, plain.Records[i].Amount);
            EXPECT_EQ(f.Records[i].Date, plain.Records[i].Date);
            // Identifiers are data and keep the case of the file, so a lowered file gives a1 and
            // a2.
            EXPECT_EQ(A(f.Records[i].TransactionId), c.lowered ? i == 0 ? "a1" : "a2" : A(plain.Records[i].TransactionId));
            EXPECT_EQ(f.Records[i].Problems, 0u);
            // A currency code, unlike the texts, is brought to one case: usd gives the same packed
            // code as USD.
            EXPECT_EQ(f.Records[i].Currency, PackCurrencyCode(u"USD"));
        }
        // The texts are as the file wrote them.
        EXPECT_EQ(A(f.Records[1].Name), c.lowered ? "salary" : "Salary");
        ASSERT_EQ(f.Statements.size(), 1u);
        EXPECT_EQ(f.Statements[0].Records, 2u);
    }
}

// A transaction the file holds is read or told: one outside a statement's list of transactions is
// left out, and its line named in what the import tells.
TEST_F(OfxReader, ATransactionOutsideAStatementsListIsLeftOutAndNamed)
{
    const ImportFile f = Parse("<OFX>\n<STMTRS>\n<STMTTRN><DTPOSTED>20240101<TRNAMT>1</STMTTRN>\n"
                               "<BANKTRANLIST>\n<STMTTRN><DTPOSTED>20240102<TRNAMT>2</STMTTRN>\n</BANKTRANLIST>\n"
                               "<STMTTRN><DTPOSTED>20240103<TRNAMT>3</STMTTRN>\n</STMTRS>\n"
                               "<STMTTRN><DTPOSTED>20240104<TRNAMT>4</STMTTRN>\n</OFX>");
    ASSERT_TRUE(f.Ok) << A(f.Message);
    ASSERT_EQ(f.Records.size(), 1u);
    EXPECT_EQ(f.Records[0].Amount, 2);
    EXPECT_EQ(f.StrayRecords, (std::vector<uint32_t>{3, 7, 9}));
    // Filled by hand with just the lists the text is made from, so the wording is checked without
    // running a conversion. While UnendedRecords is empty, its heading must not appear.
    ImportRows rows;
    rows.StrayRecords = f.StrayRecords;
    EXPECT_EQ(A(LeftOutLinesText(rows)), "Left out, transactions outside a statement's list of transactions, at lines: "
                                         "3, 7, 9");
    // Set second but told first: the order of the text is fixed, with a line break between the two
    // parts and none at the end.
    rows.UnendedRecords = {12};
    EXPECT_EQ(A(LeftOutLinesText(rows)),
              "Left out, transactions without an end, at lines: 12\n"
              "Left out, transactions outside a statement's list of transactions, at lines: 3, 7, 9");
}

// A version 2 statement as a bank writes it: names and memos in CDATA sections, which hold
// "<", ">" and "&" as they stand.
const std::string kCdata =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n"
    "<OFX>\n"
    "  <SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
    "<DTSERVER>20240201</DTSERVER><LANGUAGE>FRA</LANGUAGE></SONRS></SIGNONMSGSRSV1>\n"
    "  <BANKMSGSRSV1>\n    <STMTTRNRS>\n      <TRNUID>0</TRNUID>\n      <STMTRS>\n"
    "        <CURDEF>EUR</CURDEF>\n"
    "        <BANKACCTFROM><BANKID>30004</BANKID><ACCTID><![CDATA[00012345678]]></ACCTID>"
    "<ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM>\n"
    "        <BANKTRANLIST>\n          <DTSTART>20240101</DTSTART>\n          <DTEND>20240131</DTEND>\n"
    "          <STMTTRN>\n            <TRNTYPE>DEBIT</TRNTYPE>\n            <DTPOSTED>20240115</DTPOSTED>\n"
    "            <TRNAMT>-42.10</TRNAMT>\n            <FITID>2024011500001</FITID>\n"
    "            <NAME><![CDATA[CARTE 14/01 BOULANGERIE & CIE]]></NAME>\n"
    "            <MEMO><![CDATA[Paiement <sans contact> &amp; 2 > 1]]></MEMO>\n"
    "          </STMTTRN>\n"
    "          <STMTTRN>\n            <TRNTYPE>CREDIT</TRNTYPE>\n            <DTPOSTED>20240120</DTPOSTED>\n"
    "            <TRNAMT>1500.00</TRNAMT>\n            <FITID>2024012000002</FITID>\n"
    "            <NAME>VIR <![CDATA[SALAIRE]]> &amp; <![CDATA[PRIME]]></NAME>\n"
    "            <MEMO>\n              <![CDATA[Janvier\n2024]]>\n            </MEMO>\n"
    "          </STMTTRN>\n"
    "        </BANKTRANLIST>\n      </STMTRS>\n    </STMTTRNRS>\n  </BANKMSGSRSV1>\n</OFX>\n";

TEST_F(OfxReader, TextInCdataSections)
{
    const ImportFile f = Parse(kCdata);
    ASSERT_TRUE(f.Ok) << A(f.Message);
    ASSERT_EQ(f.Records.size(), 2u);
    EXPECT_EQ(f.Records[0].Name, u"CARTE 14/01 BOULANGERIE & CIE");
    // Inside a section &amp; is five plain characters and is not decoded, and <sans contact> is no
    // tag.
    EXPECT_EQ(f.Records[0].Comment, u"Paiement <sans contact> &amp; 2 > 1");
    EXPECT_EQ(f.Records[0].Amount, -42.1);
    EXPECT_EQ(f.Records[0].TransactionId, u"2024011500001");
    // Sections and the text between them are joined in order: "VIR ", "SALAIRE", " & ", "PRIME".
    // The &amp; stands outside the sections and is decoded.
    EXPECT_EQ(f.Records[1].Name, u"VIR SALAIRE & PRIME");
    // The indentation around the section is trimmed, while the line break within it is kept.
    EXPECT_EQ(f.Records[1].Comment, u"Janvier\n2024");
    EXPECT_EQ(f.Records[1].Date, Day(2024, 1, 20));
    EXPECT_EQ(f.Records[1].Line, 22u);
    ASSERT_EQ(f.Statements.size(), 1u);
    EXPECT_EQ(f.Statements[0].AccountId, u"00012345678");
    // A section that never ends leaves the statement unfinished.
    const ImportFile cut = Parse(kCdata.substr(0, kCdata.find("]]></NAME>")));
    EXPECT_FALSE(cut.Ok);
}

// A transaction that never ends is left out, and the line where it began is kept to be told.
TEST_F(OfxReader, ATransactionWithoutItsEndIsLeftOutAndNamed)
{
    const std::string list = "<OFX>\n<BANKMSGSRSV1><STMTTRNRS><STMTRS>\n<BANKTRANLIST>\n";
    const std::string open = "<STMTTRN><DTPOSTED>20240102<TRNAMT>-1<NAME>Open\n";
    const std::string closed = "<STMTTRN><DTPOSTED>20240103<TRNAMT>-2<NAME>Closed</STMTTRN>\n";
    const std::string end = "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
    const struct {
        const char* what;
        std::string text;
        std::vector<uint32_t> unended;
    } cases[] = {
        {"followed by another", list + open + closed + end, {4}},
        {"two in a row", list + open + open + closed + end, {4, 5}},
        {"at the end of the list", list + closed + open + end, {5}},
        {"at the end of the statement", list + closed + open + "</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n", {5}},
        {"none", list + closed + closed + end, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportFile f = Parse(c.text);
        // An open transaction does not refuse the file here, because the elements around it do
        // end. The case without </BANKTRANLIST> shows that the end of the statement is enough.
        ASSERT_TRUE(f.Ok) << A(f.Message);
        EXPECT_EQ(f.UnendedRecords, c.unended);
        // Only closed transactions become records, and nothing of the open one before may leak
        // into them.
        for (const ImportTransactionInfo& r : f.Records) EXPECT_EQ(r.Name, u"Closed");
        // The statement's count leaves out the open transactions too.
        EXPECT_EQ(f.Statements[0].Records, f.Records.size());
    }
}

// A text is at most a megabyte, as a CSV cell: a longer one refuses the file, naming its line.
TEST_F(OfxReader, ATextLongerThanTheLimitRefusesTheFile)
{
    const std::string head = "<OFX><STMTRS><BANKTRANLIST>\n<STMTTRN><DTPOSTED>20240102<TRNAMT>-1\n<MEMO>";
    const std::string tail = "</MEMO></STMTTRN></BANKTRANLIST></STMTRS></OFX>";
    const ImportFile fits = Parse(head + std::string(kMaxImportText, 'm') + tail);
    ASSERT_TRUE(fits.Ok) << A(fits.Message);
    // The limit itself is still allowed; one more refuses the file.
    EXPECT_EQ(fits.Records[0].Comment.size(), kMaxImportText);
    // One unit too many as plain text, a section that fills the limit with one more character
    // after it, and a section far beyond it. The second shows that the limit holds for the joined
    // value, not for each part.
    for (const std::string& memo : {std::string(kMaxImportText + 1, 'm'),
                                    "<![CDATA[" + std::string(kMaxImportText, 'm') + "]]>x",
                                    "<![CDATA[" + std::string(size_t{8} << 20, 'm') + "]]>"}) {
        const ImportFile over = Parse(head + memo + tail);
        EXPECT_FALSE(over.Ok);
        EXPECT_EQ(A(over.Message), "Line 3: a text longer than one megabyte.");
        // A refused file hands over no records, so a caller cannot import part of it by mistake.
        EXPECT_TRUE(over.Records.empty());
    }
}

TEST_F(OfxReader, BrokenFilesAreRefused)
{
    // Cut just before the first </STMTTRN>, while the transaction, its list and its statement are
    // still open.
    const ImportFile cut = Parse(kSgml.substr(0, kSgml.find("</STMTTRN>")));
    EXPECT_FALSE(cut.Ok);
    // The line where the file ends: the transaction begins on 16, MEMO is on 23, and the line
    // break after it opens 24.
    EXPECT_EQ(cut.MessageLine, 24u);
    EXPECT_EQ(A(cut.Message), "Line 24: the file ends before its statement is complete.");
    EXPECT_TRUE(cut.Records.empty());
    // Leaves "</O" at the end, so even a file that lacks only part of its last tag is refused.
    const ImportFile cutInTag = Parse(kXml.substr(0, kXml.size() - 3));
    EXPECT_FALSE(cutInTag.Ok);
    const ImportFile none = Parse("Date;Amount\n01.01.24;5\n");
    EXPECT_FALSE(none.Ok);
    EXPECT_EQ(A(none.Message), "The file holds no OFX statement.");
    // An empty OFX element is complete, so it is accepted with no records, unlike a file with no
    // OFX in it.
    const ImportFile empty = Parse("<OFX></OFX>");
    EXPECT_TRUE(empty.Ok);
    EXPECT_TRUE(empty.Records.empty());
}

// Entities are decoded as far as one may reach, "&" to ";" in at most 13 units; a value of many
// "&" without their ";" is read in one pass: the units looked at grow with the value, not with its
// square.
TEST_F(OfxReader, EntitiesAreDecodedInOnePass)
{
    // Puts the value in an unclosed MEMO, which ends at </STMTTRN>, and returns it as read. If
    // there is no record it returns an empty text, so that a failed parse does not index an empty
    // list.
    const auto memo = [this](const std::string& value) {
        const ImportFile f = Parse("<OFX><STMTRS><BANKTRANLIST><STMTTRN><DTPOSTED>20240102<TRNAMT>-1<MEMO>" + value +
                                   "</STMTTRN></BANKTRANLIST></STMTRS></OFX>");
        EXPECT_TRUE(f.Ok) << A(f.Message);
        return f.Records.empty() ? std::u16string() : f.Records[0].Comment.String();
    };
    const struct {
        const char* value;
        // What is no entity stays as written, with nothing dropped: a lone surrogate, zero, a
        // number beyond 10FFFF, an empty number, an unknown name. In "&&amp;&;&amp" only the
        // second "&" starts an entity, which gives "&&&;&amp".
        std::u16string read;
    } cases[] = {
        {"AT&amp;T", u"AT&T"},
        {"&lt;&gt;&quot;&apos;&nbsp;", u"<>\"'\u00a0"},
        {"&#65;&#x42;&#X43;&#0000000068;", u"ABCD"},        // the last one ends on its 13th unit
        {"&#00000000065;", u"&#00000000065;"},             // its ";" is one unit too far
        {"&#x1F600;", u"\U0001F600"},
        {"&#xD800;&#0;&#x110000;&#;&#x;&bogus;", u"&#xD800;&#0;&#x110000;&#;&#x;&bogus;"},
        {"&&amp;&;&amp", u"&&&;&amp"},
        {"a & b; c &amp; d", u"a & b; c & d"},
    };
    for (const auto& c : cases) EXPECT_EQ(memo(c.value), c.read) << c.value;

    const auto looked = [&](size_t n) {
        std::string value;
        for (size_t i = 0; i < n; ++i) value += i % 3 == 0 ? "&amp" : "&";
        // Puts a single ";" at the very end, so a search without a limit would run from each "&"
        // to the end of the value.
        value += "&amp;";
        importWork = {};
        EXPECT_EQ(memo(value).size(), value.size() - 4); // only the last "&amp;" is an entity
        return importWork.entityUnits;
    };
    const size_t once = looked(20000), twice = looked(40000);
    EXPECT_GT(once, 0u);
    // Twice the value may cost twice the units, with 100 to spare. A search to the end from each
    // "&" would cost about four times as many.
    EXPECT_LE(twice, 2 * once + 100);
}

TEST_F(OfxReader, ALargeOneLineFile)
{
    // No line breaks, so the reader cannot count on lines to cut its work into small pieces.
    std::string text = "<OFX><STMTRS><BANKTRANLIST>";
    while (text.size() < (size_t{10} << 20))
        text += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240115<TRNAMT>-1.25<FITID>X<NAME>Shop</STMTTRN>";
    text += "</BANKTRANLIST></STMTRS></OFX>";
    const ImportFile f = Parse(text);
    ASSERT_TRUE(f.Ok);
    // A transaction here is 82 bytes, so ten megabytes hold about 127,800 of them. They share the
    // FITID X, and the reader must keep them although the identifier repeats.
    EXPECT_GT(f.Records.size(), 100000u);
    // A file that is only an opening angle bracket and ten megabytes of text after it.
    const ImportFile open = Parse("<OFX><" + std::string(size_t{10} << 20, 'x'));
    // The tag is never closed, so the whole rest is looked at in vain and the file refused.
    EXPECT_FALSE(open.Ok);
}

} // namespace
