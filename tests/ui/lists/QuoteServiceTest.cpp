/*
 * Checks the stages from a currency list to exchange rates on literal input, with no database or
 * network. Currencies become a plan of pairs, pairs become comma-separated request text, that text
 * goes escaped into an address under the user's base address, and the reply's bytes are matched
 * back to pairs. The pair list ties the ends together: a reply is read against it, and the rates
 * come back in the pairs' positions. The larger tests are tables run through one loop, with
 * SCOPED_TRACE naming the row that fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "model/Currency.h"
#include "ui/lists/QuoteService.h"

namespace quoteservicetest {
namespace {

using ui::TQuotePair;
using ui::TQuoteProblem;

// The download flag is on and the name empty unless a row says otherwise, so a row spells out just
// what it is about. The id matters as much as the code: rates are looked up by id, and two
// currencies may share one code.
vemar::TCurrency Currency(uint64_t id, const char16_t* code, bool update = true, const char16_t* name = u"")
{
    vemar::TCurrency c;
    c.SetId(id);
    c.SetCode(code);
    c.updateRate = update ? 1 : 0;
    c.name = name;
    return c;
}

// A literal with the zero bytes it holds.
template <size_t N> QByteArray Bytes(const char (&text)[N]) { return QByteArray(text, N - 1); }

// Comparing the request text checks two things at once: the order of the pairs and which currency
// of a pair comes first.
QString Keys(const std::vector<TQuotePair>& pairs) { return ui::QuoteRequestText(pairs); }

TEST(QuotePlan, PairsAreAskedOnceTheDearerCurrencyFirst)
{
    struct Case {
        const char* what;
        std::vector<vemar::TCurrency> currencies;
        std::map<std::pair<uint64_t, uint64_t>, double> rates; // stored rate from first to second
        QString request;
    };
    // With no stored rate the pairs come in list order, 2 with 1, 3 with 1, 3 with 2, which gives
    // EURGBP,USDGBP,USDEUR. Where two currencies are both USD, EUR is paired with each of them, so
    // EURUSD is asked once per currency id. A code such as U,D has to stay out because the comma
    // separates the pairs of a request.
    const Case cases[] = {
        {"no rate stored: the later currency of the list first",
         {Currency(1, u"GBP"), Currency(2, u"EUR"), Currency(3, u"USD")},
         {},
         QStringLiteral("EURGBP,USDGBP,USDEUR")},
        {"a rate of exactly 1 is no rate", {Currency(1, u"AAA"), Currency(2, u"BBB")}, {{{1, 2}, 1.0}},
         QStringLiteral("BBBAAA")},
        {"a rate of 25 from i to j: i first", {Currency(1, u"AAA"), Currency(2, u"BBB")}, {{{1, 2}, 25.0}},
         QStringLiteral("AAABBB")},
        {"a rate of 0.04 from i to j: j first", {Currency(1, u"AAA"), Currency(2, u"BBB")}, {{{1, 2}, 0.04}},
         QStringLiteral("BBBAAA")},
        {"two currencies with one code are never paired",
         {Currency(1, u"USD"), Currency(2, u"USD"), Currency(3, u"EUR")},
         {},
         QStringLiteral("EURUSD,EURUSD")},
        {"codes are sent as stored, compared exactly", {Currency(1, u"usd"), Currency(2, u"USD")}, {},
         QStringLiteral("USDusd")},
        {"only currencies with the download flag", {Currency(1, u"USD"), Currency(2, u"EUR", false), Currency(3, u"GBP")},
         {},
         QStringLiteral("GBPUSD")},
        {"one currency: nothing to ask", {Currency(1, u"USD")}, {}, QString()},
        {"the placeholder of an empty list", {Currency(0, u"")}, {}, QString()},
        {"codes that are not three ASCII letters stay out",
         {Currency(1, u"USD"), Currency(2, u"U,D"), Currency(3, u"E1R"), Currency(4, u"EU"), Currency(5, u"\u00c4BC"),
          Currency(6, u"")},
         {},
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row stores a rate in one direction and the lookup answers both: with 0.04 stored from
        // 1 to 2, asking 2 to 1 gives 1 / 0.04 = 25. The planner may therefore ask either way
        // round and still find the same dearer currency.
        const auto rate = [&c](uint64_t a, uint64_t b) {
            if (auto it = c.rates.find({a, b}); it != c.rates.end())
                return it->second;
            if (auto it = c.rates.find({b, a}); it != c.rates.end())
                return 1.0 / it->second;
            // A pair without a stored rate answers 1, which the planner cannot tell from a stored
            // 1. This is why both kinds of row expect the later currency first.
            return 1.0;
        };
        EXPECT_EQ(Keys(ui::PlanQuotePairs(c.currencies, rate).pairs), c.request);
    }
}

TEST(QuotePlan, CurrenciesLeftOutAreNamed)
{
    // Two currencies lack a code, but just the one with the download flag on is reported; the
    // other was not going to be asked for anyway. The euro sign makes the third code a bad one,
    // not a missing one. USD and EUR remain and form the single pair.
    const std::vector<vemar::TCurrency> list = {
        Currency(1, u"USD", true, u"Dollar"),     Currency(2, u"", true, u"Bonus points"),
        Currency(3, u"E\u20acR", true, u"Euro?"), Currency(4, u"", false, u"Not downloaded"),
        Currency(5, u"EUR", true, u"Euro"),
    };
    const ui::TQuotePlan plan = ui::PlanQuotePairs(list, [](uint64_t, uint64_t) { return 1.0; });
    EXPECT_EQ(plan.missingCode, QStringList{QStringLiteral("Bonus points")});
    EXPECT_EQ(plan.badCode, QStringList{QStringLiteral("Euro?")});
    ASSERT_EQ(plan.pairs.size(), 1u);
    // The pair holds ids and codes in the same direction: 5 and EUR before 1 and USD, since at a
    // rate of 1 the later currency of the list leads.
    EXPECT_EQ(plan.pairs[0], (TQuotePair{5, 1, QStringLiteral("EUR"), QStringLiteral("USD")}));
}

TEST(QuoteRequest, TheAddressIsBuiltUnderTheBaseAddressTheUserSet)
{
    const QString request = QStringLiteral("USDEUR,USDGBP");
    struct Case {
        const char* base;
        ui::TQuoteAddress result;
        const char* url;
    };
    // The page name is appended to the base path whether or not that path ends in a slash, and a
    // path such as /rates/ is kept. Scheme and host come out in lower case, and the comma between
    // pairs as %2C. A base of blanks counts as empty, not as invalid. A base with its own query or
    // fragment is refused, as is one without a scheme or host.
    const Case cases[] = {
        {"", ui::TQuoteAddress::Empty, ""},
        {"   ", ui::TQuoteAddress::Empty, ""},
        {"https://quotes.example.org", ui::TQuoteAddress::Ok,
         "https://quotes.example.org/quotes.php?currencies=USDEUR%2CUSDGBP"},
        {"https://quotes.example.org/rates/", ui::TQuoteAddress::Ok,
         "https://quotes.example.org/rates/quotes.php?currencies=USDEUR%2CUSDGBP"},
        {"http://127.0.0.1:8080/svc", ui::TQuoteAddress::Ok,
         "http://127.0.0.1:8080/svc/quotes.php?currencies=USDEUR%2CUSDGBP"},
        {"HTTPS://Quotes.Example.org:8443", ui::TQuoteAddress::Ok,
         "https://quotes.example.org:8443/quotes.php?currencies=USDEUR%2CUSDGBP"},
        {"ftp://quotes.example.org/", ui::TQuoteAddress::Invalid, ""},
        {"file:///etc/passwd", ui::TQuoteAddress::Invalid, ""},
        {"quotes.example.org", ui::TQuoteAddress::Invalid, ""},
        {"https://", ui::TQuoteAddress::Invalid, ""},
        {"https://quotes.example.org/?key=1", ui::TQuoteAddress::Invalid, ""},
        {"https://quotes.example.org/#top", ui::TQuoteAddress::Invalid, ""},
        {"https://quotes example.org/", ui::TQuoteAddress::Invalid, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        QUrl url;
        EXPECT_EQ(ui::QuoteUrl(QString::fromLatin1(c.base), request, url), c.result);
        // The address is compared for accepted bases alone; for the others the result code is the
        // whole expectation.
        if (c.result == ui::TQuoteAddress::Ok) {
            EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.url));
        }
    }
    // Whatever a code held, it cannot reach the query unescaped.
    QUrl url;
    ASSERT_EQ(ui::QuoteUrl(QStringLiteral("https://q.example.org/"), QStringLiteral("A&B=C#D E"), url),
              ui::TQuoteAddress::Ok);
    // An unescaped & would start another parameter and an unescaped # would end the query, so they
    // become %26 and %23. The one plain = left is the parameter's own.
    EXPECT_EQ(url.query(QUrl::FullyEncoded), QStringLiteral("currencies=A%26B%3DC%23D%20E"));
}

TEST(QuoteReply, NumbersAreReadStrictly)
{
    struct Case {
        const char* field;
        double value; // 0: no rate
    };
    // Accepted rates run from 1e-9 to 1e9 with both ends included: 1e-10 and 2e9 fall outside. A
    // comma gives no number wherever it stands, because 1,234 could be a grouped 1234 or a decimal
    // 1.234. Blanks and quotes around the field are dropped, while trailing text, hexadecimal, nan
    // and inf are refused.
    const Case cases[] = {
        {"0.92", 0.92},       {" 0.92 ", 0.92},     {"\"0.92\"", 0.92},   {"1.5E-3", 0.0015},
        {"1.5e+2", 150},      {"1,234.5", 0},       {"12,345,678", 0},    {".5", 0.5},
        {"1,234", 0},         {"1234", 1234},       {"1234.5", 1234.5},
        {"+2", 2},            {"0,92", 0},          {"1,23", 0},          {"1234,567", 0},
        {"1.2.3", 0},         {"", 0},              {"N/A", 0},           {"0", 0},
        {"-1.5", 0},          {"1e-10", 0},         {"2e9", 0},           {"1e999", 0},
        {"nan", 0},           {"inf", 0},           {"0x1p3", 0},         {"12-", 0},
        {"$1.5", 0},          {"1.5 USD", 0},       {"1e", 0},            {"1e-9", 1e-9},
        {"1000000000", 1e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::optional<double> value = ui::ReadQuoteNumber(c.field);
        // Zero can mark the refused fields because a rate of 0 is itself refused, so no accepted
        // value is hidden by it.
        if (c.value == 0) {
            EXPECT_FALSE(value.has_value());
        } else {
            ASSERT_TRUE(value.has_value());
            EXPECT_DOUBLE_EQ(*value, c.value);
        }
    }
}

TEST(QuoteReply, LinesAreMatchedToTheirPairs)
{
    // Currency 1 is the first of two pairs and the second of the last, so a line can be placed by
    // the whole pair name but not by one code.
    const std::vector<TQuotePair> pairs = {
        {1, 2, QStringLiteral("USD"), QStringLiteral("EUR")},
        {1, 3, QStringLiteral("USD"), QStringLiteral("GBP")},
        {4, 1, QStringLiteral("JPY"), QStringLiteral("USD")},
    };
    constexpr double no = 0; // the pair gets no rate
    struct Case {
        const char* what;
        QByteArray body;
        TQuoteProblem problem;
        std::vector<double> rates;
    };
    // As soon as one line names a pair asked for, lines are placed by name, and a missing or
    // repeated name costs just that pair its rate. Otherwise lines are placed by position, and
    // their number has to equal the number of pairs. CR, LF and CRLF all end a line, and empty
    // lines are accepted at the end alone. A zero byte, a misplaced empty line or a wrong count is
    // a problem of the whole reply and leaves no pair a rate.
    const Case cases[] = {
        {"one line a pair, in order", "USDEUR,0.92\r\nUSDGBP,0.79\r\nJPYUSD,0.0067\r\n", TQuoteProblem::None,
         {0.92, 0.79, 0.0067}},
        {"lines naming their pairs, in another order", "JPYUSD,0.0067\nUSDEUR,0.92\nUSDGBP,0.79",
         TQuoteProblem::None, {0.92, 0.79, 0.0067}},
        {"quoted pair names with a suffix", "\"USDEUR=X\",0.92\r\"USDGBP=X\",0.79\r\"JPYUSD=X\",0.0067\r",
         TQuoteProblem::None, {0.92, 0.79, 0.0067}},
        {"bare numbers in request order", "0.92\n0.79\n0.0067\n\n", TQuoteProblem::None, {0.92, 0.79, 0.0067}},
        {"a comma inside the rate gives no rate", "USDEUR,0.92\nUSDGBP,1,234\nJPYUSD,1,234.5\n",
         TQuoteProblem::None, {0.92, no, no}},
        {"in order, error lines give no rate", "Error,400\nError,400\nError,400\n", TQuoteProblem::None,
         {no, no, no}},
        {"in order, a line with a comma must start with its own pair", "0.92\nx,0.79\n,0.0067\n", TQuoteProblem::None,
         {0.92, no, no}},
        {"a pair the service can't answer", "USDEUR,0.92\nUSDGBP,N/A\nJPYUSD,0.0067\n", TQuoteProblem::None,
         {0.92, no, 0.0067}},
        {"an exponent is an exponent", "USDEUR,1.5E-3\nUSDGBP,0.79\nJPYUSD,0.0067\n", TQuoteProblem::None,
         {0.0015, 0.79, 0.0067}},
        {"a decimal comma is no number", "USDEUR,0,92\nUSDGBP,0.79\nJPYUSD,0.0067\n", TQuoteProblem::None,
         {no, 0.79, 0.0067}},
        {"rates out of bounds", "USDEUR,0\nUSDGBP,-0.79\nJPYUSD,1e12\n", TQuoteProblem::None, {no, no, no}},
        {"a named pair without a line is reported", "USDEUR,0.92\nJPYUSD,0.0067\n", TQuoteProblem::None,
         {0.92, no, 0.0067}},
        {"a pair answered twice takes neither answer", "USDEUR,0.92\nUSDEUR,0.93\nUSDGBP,0.79\nJPYUSD,0.0067",
         TQuoteProblem::None, {no, 0.79, 0.0067}},
        {"lines naming pairs not asked for are not read", "EURUSD,1.087\nUSDGBP,0.79\nUSDJPY,150\n",
         TQuoteProblem::None, {no, 0.79, no}},
        {"a bare line among named ones cannot be placed", "USDEUR,0.92\n0.79\nJPYUSD,0.0067", TQuoteProblem::None,
         {0.92, no, 0.0067}},
        {"in order, a line naming another pair gives no rate", "EURUSD,1.087\n0.79\n0.0067", TQuoteProblem::None,
         {no, 0.79, 0.0067}},
        {"a zero byte", Bytes("USDEUR,0.92\nUSDGBP,0.7\0" "9\nJPYUSD,0.0067\n"), TQuoteProblem::ZeroByte,
         {no, no, no}},
        {"a leading empty line", "\n0.92\n0.79\n0.0067\n", TQuoteProblem::EmptyLine, {no, no, no}},
        {"an empty line between named lines", "USDEUR,0.92\n\nUSDGBP,0.79\nJPYUSD,0.0067", TQuoteProblem::EmptyLine,
         {no, no, no}},
        {"a short reply in order", "0.92\n0.79\n", TQuoteProblem::LineCount, {no, no, no}},
        {"a long reply in order", "0.92\n0.79\n0.0067\n5\n", TQuoteProblem::LineCount, {no, no, no}},
        {"an error page", "<html><body>404 Not Found</body></html>\n", TQuoteProblem::LineCount, {no, no, no}},
        {"an empty reply", "", TQuoteProblem::LineCount, {no, no, no}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ui::TQuoteReply reply = ui::ReadQuoteReply(c.body, pairs);
        EXPECT_EQ(reply.problem, c.problem);
        // The rates have one place per pair even when the reply as a whole is refused; the loop
        // below indexes both lists with the same k and depends on it.
        ASSERT_EQ(reply.rates.size(), pairs.size());
        for (size_t k = 0; k < pairs.size(); ++k) {
            SCOPED_TRACE(k);
            if (c.rates[k] == no) {
                EXPECT_FALSE(reply.rates[k].has_value());
            } else {
                ASSERT_TRUE(reply.rates[k].has_value());
                EXPECT_DOUBLE_EQ(*reply.rates[k], c.rates[k]);
            }
        }
    }
}

TEST(QuoteReply, CodesDifferingOnlyInCaseAreToldApart)
{
    const std::vector<TQuotePair> pairs = {
        {1, 2, QStringLiteral("usd"), QStringLiteral("EUR")},
        {3, 2, QStringLiteral("USD"), QStringLiteral("EUR")},
    };
    // The lines come in the opposite order to the pairs, so 0.5 for the first pair shows matching
    // by exact name. Matching by position would give it 0.92, and ignoring case would make both
    // lines name the same pair.
    const ui::TQuoteReply reply = ui::ReadQuoteReply("USDEUR,0.92\nusdEUR,0.5\n", pairs);
    ASSERT_TRUE(reply.rates[0] && reply.rates[1]);
    EXPECT_DOUBLE_EQ(*reply.rates[0], 0.5);
    EXPECT_DOUBLE_EQ(*reply.rates[1], 0.92);
}

} // namespace
} // namespace quoteservicetest
