// What an amount of an imported file may hold.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "interchange/AmountText.h"
#include "interchange/ImportRecord.h"
#include "tests/interchange/InterchangeFixture.h"

using namespace ExportUtils;
using interchange_test::A;

namespace {

TEST(AmountText, AnAmountIsDigitsSeparatorsASignAndACurrencyAndNothingElse)
{
    const struct {
        const char16_t* text;
        char16_t decimal;
        std::optional<double> amount;
    } cases[] = {
        {u"-12,50", u',', -12.5},
        {u"(12.50)", u'.', -12.5},
        {u"12.50-", u'.', -12.5},
        {u" + 7 ", u'.', 7.0},
        {u".5", u'.', 0.5},
        {u"1.234,56", u',', 1234.56},
        {u"1 234 567,5", u',', 1234567.5},
        {u"1'234.50", u'.', 1234.5},
        {u"$1,234.56", u'.', 1234.56},
        {u"-$12.50", u'.', -12.5},
        {u"US$ -3.00", u'.', -3.0},
        {u"12,5 EUR", u',', 12.5},
        {u"EUR -12.50", u'.', -12.5},
        {u"12,50 \u20ac", u',', 12.5},
        {u"\u221212.50", u'.', -12.5},
        {u"123456789012.345", u'.', 123456789012.345},
        {u"0.000000000000001", u'.', 1e-15},
        {u"1000000.000000000", u'.', 1000000.0},
        // Letters inside, or what is not a currency at an end.
        {u"12ab34", u'.', std::nullopt},
        {u"12 EUR 34", u'.', std::nullopt},
        {u"12.50 XR", u'.', std::nullopt},
        {u"1e308", u'.', std::nullopt},
        {u"1.5E-05", u'.', std::nullopt},
        // Separators out of their places, or of the other decimal form.
        {u"-64.30", u',', std::nullopt},
        {u"12,5", u'.', std::nullopt},
        {u"1,2345.00", u'.', std::nullopt},
        {u"1234,567.00", u'.', std::nullopt},
        {u"1,23,4567.00", u'.', std::nullopt},
        {u"123,45,678", u'.', std::nullopt},
        {u"1,234,56,789", u'.', std::nullopt},
        {u"1.234 567,00", u',', std::nullopt},
        {u"1.234.5", u'.', std::nullopt},
        {u"(-12)", u'.', std::nullopt},
        {u"--5", u'.', std::nullopt},
        // More than a balance holds to the cent.
        {u"1234567890123456", u'.', std::nullopt},
        {u"99999999999999.99", u'.', std::nullopt},
        {u"", u'.', std::nullopt},
        {u"EUR", u'.', std::nullopt},
        {u"-", u'.', std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.text));
        EXPECT_EQ(ReadAmountWith(c.text, c.decimal), c.amount);
    }
}

// The code a file writes beside an amount is told, so that an amount in another currency than its
// account's can be marked; so is the code of a sign that names one currency, but not of a sign that
// several currencies use.
TEST(AmountText, TheCurrencyCodeBesideAnAmountIsTold)
{
    const struct {
        const char16_t* text;
        char16_t decimal;
        const char16_t* code;
    } cases[] = {
        {u"EUR 7.25", u'.', u"EUR"},
        {u"-12,50 chf", u',', u"chf"},
        {u"(GBP 3.00)", u'.', u"GBP"},
        {u"7.25", u'.', u""},
        {u"$1,234.56", u'.', u""},
        {u"US$ -3.00", u'.', u"USD"},
        {u"12,50 \u20ac", u',', u"EUR"},
        {u"\u20ac-7.25", u'.', u"EUR"},
        {u"-3.40 \u20ac", u'.', u"EUR"},
        {u"-\u00a33.40", u'.', u"GBP"},
        {u"\u00a5 300", u'.', u""},
        {u"$ 7.25 CAD", u'.', u"CAD"}, // the code says which dollar
        {u"12 EUR 34", u'.', u""}, // no amount, no code
        {u"\u20ac 12 34", u'.', u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.text));
        AmountCurrency currency{u"stale", true};
        ReadAmountWith(c.text, c.decimal, &currency);
        EXPECT_EQ(A(currency.code), A(c.code));
        EXPECT_FALSE(currency.unclear);
    }
    EXPECT_EQ(PackCurrencyCode(u"eur"), PackCurrencyCode(u"EUR"));
    EXPECT_EQ(CurrencyCodeText(PackCurrencyCode(u"zzz")), u"ZZZ");
    EXPECT_EQ(CurrencyCodeText(PackCurrencyCode(u"AAA")), u"AAA");
    for (const char16_t* notACode : {u"", u"EU", u"EURO", u"E1R", u"\u00c9UR"})
        EXPECT_EQ(PackCurrencyCode(notACode), 0) << A(notACode);
    EXPECT_EQ(CurrencyCodeText(0), u"");
}

// A sign stands for a currency only where no other currency uses it at home.
TEST(AmountText, ASignNamesTheOneCurrencyItStandsForAndASharedSignNone)
{
    const struct {
        const char16_t* sign;
        const char16_t* code;
    } cases[] = {
        {u"\u20ac", u"EUR"}, {u"\u00a3", u"GBP"}, {u"\u20b9", u"INR"}, {u"\u20bd", u"RUB"}, {u"\u20aa", u"ILS"},
        {u"\u20ba", u"TRY"}, {u"\u20b4", u"UAH"}, {u"\u20ab", u"VND"}, {u"\u20a6", u"NGN"}, {u"\u20b1", u"PHP"},
        {u"US$", u"USD"},     {u"us$", u"USD"},     {u"A$", u"AUD"},      {u"NZ$", u"NZD"},     {u"R$", u"BRL"},
        {u"S$", u"SGD"},      {u"nt$", u"TWD"},     {u"MX$", u"MXN"},     {u"RD$", u"DOP"},     {u"J$", u"JMD"},
        {u"\u09f3", u"BDT"}, {u"\u17db", u"KHR"}, {u"\u060b", u"AFN"}, {u"z\u0142", u"PLN"}, {u"K\u010d", u"CZK"},
        {u"ft", u"HUF"},     {u"RM", u"MYR"},      {u"s/.", u"PEN"},     {u"S/", u"PEN"},      {u"fr.", u"CHF"},
        // Shared by several currencies, or no sign at all.
        {u"$", u""}, {u"\u00a5", u""}, {u"\uffe5", u""}, {u"\u20a9", u""}, {u"\u20a1", u""}, {u"C$", u""},
        {u"kr", u""}, {u"kr.", u""}, {u"Rs", u""},
        {u"\u00a2", u""}, {u"\u20ac\u20ac", u""}, {u"EUR", u""}, {u"", u""}, {u"ABCD$", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.sign));
        EXPECT_EQ(A(SignCurrencyCode(c.sign)), A(c.code));
    }
}

// A sign or word beside an amount is its currency's code where it stands for one currency, a shared
// sign where several write it at home, and where it names no one currency (a sign the tables do not
// hold, signs of two currencies, two codes) the currency cannot be told; never is it taken for none.
TEST(AmountText, EverySignOrWordBesideAnAmountIsOneCurrencyASharedSignOrOneThatCannotBeTold)
{
    const std::u16string_view none = u"";
    const struct {
        const char16_t* text;
        char16_t decimal;
        std::optional<double> amount;
        std::u16string_view code; // as told
        bool unclear;
        std::u16string_view shared = {}; // the shared sign, as SharedSignText shows it
    } cases[] = {
        // Prefixed dollars and the signs of one currency.
        {u"S$12.50", u'.', 12.5, u"SGD", false},
        {u"NT$12.50", u'.', 12.5, u"TWD", false},
        {u"MX$12.50", u'.', 12.5, u"MXN", false},
        {u"-RD$40", u'.', -40.0, u"DOP", false},
        {u"J$ 7", u'.', 7.0, u"JMD", false},
        {u"\u09f3500", u'.', 500.0, u"BDT", false},
        {u"100 \u17db", u'.', 100.0, u"KHR", false},
        {u"\u060b 100", u'.', 100.0, u"AFN", false},
        {u"\uffe112", u'.', 12.0, u"GBP", false},
        // A code joined to a sign is that code; to the sign of another currency, none can be told.
        {u"USD$12.50", u'.', 12.5, u"USD", false},
        {u"AUD$12.50", u'.', 12.5, u"AUD", false},
        {u"$CAD 3", u'.', 3.0, u"CAD", false},
        {u"EUR\u20ac 3", u'.', 3.0, u"EUR", false},
        {u"USD\u20ac5", u'.', 5.0, none, true},
        // Runs that name no one currency, or a sign of none the tables hold.
        {u"\u20ac$5", u'.', 5.0, none, true},
        {u"\u20ac\u20ac1", u'.', 1.0, none, true},
        {u"12 \u20bf", u'.', 12.0, none, true},
        {u"50\u00a2", u'.', 50.0, none, true},
        {u"XY$ 5", u'.', 5.0, none, true},
        // Both ends: one currency, or two.
        {u"\u20ac5 EUR", u'.', 5.0, u"EUR", false},
        {u"eur 5 EUR", u'.', 5.0, u"eur", false},
        {u"USD 5 \u20ac", u'.', 5.0, none, true},
        {u"\u20ac5 USD", u'.', 5.0, none, true},
        {u"USD 5 CAD", u'.', 5.0, none, true},
        // Words: "kr" is shared, the others name one currency each.
        {u"-50 kr", u'.', -50.0, none, false, u"kr"},
        {u"1 234,50 kr", u',', 1234.5, none, false, u"kr"},
        {u"KR 12", u'.', 12.0, none, false, u"kr"},
        {u"12,50 z\u0142", u',', 12.5, u"PLN", false},
        {u"Z\u0141 3", u'.', 3.0, u"PLN", false},
        {u"100 K\u010d", u',', 100.0, u"CZK", false},
        {u"1 000 Ft", u',', 1000.0, u"HUF", false},
        // Shared signs name no code: the account's currency decides.
        {u"$ 5", u'.', 5.0, none, false, u"$"},
        {u"\uff045", u'.', 5.0, none, false, u"$"},
        {u"\u00a5300", u'.', 300.0, none, false, u"\u00a5"},
        {u"\uffe5300", u'.', 300.0, none, false, u"\u00a5"},
        {u"\u20a91000", u'.', 1000.0, none, false, u"\u20a9"},
        {u"C$5", u'.', 5.0, none, false, u"C$"},
        {u"\u20a15", u'.', 5.0, none, false, u"\u20a1"},
        {u"5 \u20a8", u'.', 5.0, none, false, u"\u20a8"},
        {u"\u0bf95", u'.', 5.0, none, false, u"\u0bf9"},
        {u"\ufdfc 5", u'.', 5.0, none, false, u"\ufdfc"},
        {u"$5 $", u'.', 5.0, none, false, u"$"},
        // No currency at all: the amount cannot be read.
        {u"12.50 XR", u'.', std::nullopt, none, false},
        {u"\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac5", u'.', std::nullopt, none, false},
        {u"5 kr kr", u'.', std::nullopt, none, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.text));
        AmountCurrency currency;
        EXPECT_EQ(ReadAmountWith(c.text, c.decimal, &currency), c.amount);
        EXPECT_EQ(A(currency.code), A(c.code));
        EXPECT_EQ(currency.unclear, c.unclear);
        EXPECT_EQ(A(SharedSignText(currency.shared)), A(c.shared));
        EXPECT_EQ(IsSharedSign(PackCurrency(currency)), !c.shared.empty());
        if (c.shared.empty()) {
            EXPECT_EQ(PackCurrency(currency), c.unclear ? kUnclearCurrency : PackCurrencyCode(c.code));
        }
    }
}

// Signs that banks write with a point or a slash are read as their currency's: "kr." and "Rs." as
// their shared signs, the others as the one currency each names. A point after a code is no sign.
TEST(AmountText, SignsWithAPointOrASlashAreRead)
{
    const std::u16string_view none = u"";
    const struct {
        const char16_t* text;
        char16_t decimal;
        std::optional<double> amount;
        std::u16string_view code;
        std::u16string_view shared = {};
    } cases[] = {
        {u"kr. 50,00", u',', 50.0, none, u"kr"},
        {u"kr. 5.17", u'.', 5.17, none, u"kr"},
        {u"-1.234,50 kr.", u',', -1234.5, none, u"kr"},
        {u"kr.5,17", u',', 5.17, none, u"kr"},
        {u"RM5.15", u'.', 5.15, u"MYR"},
        {u"rm 5.15", u'.', 5.15, u"MYR"},
        {u"S/. 5.26", u'.', 5.26, u"PEN"},
        {u"S/5.26", u'.', 5.26, u"PEN"},
        {u"-5,26 S/.", u',', -5.26, u"PEN"},
        {u"Fr. 5.17", u'.', 5.17, u"CHF"},
        {u"5.17 Fr.", u'.', 5.17, u"CHF"},
        {u"Rs 5.43", u'.', 5.43, none, u"Rs"},
        {u"Rs. 5.43", u'.', 5.43, none, u"Rs"},
        {u"-Rs.5.43", u'.', -5.43, none, u"Rs"},
        {u"5.17.", u'.', std::nullopt, none},
        {u"EUR. 5", u'.', std::nullopt, none},
        {u"5 EUR.", u'.', std::nullopt, none},
        {u"X. 5", u'.', std::nullopt, none},
        {u"S/ / 5", u'.', std::nullopt, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.text));
        AmountCurrency currency;
        EXPECT_EQ(ReadAmountWith(c.text, c.decimal, &currency), c.amount);
        EXPECT_EQ(A(currency.code), A(c.code));
        EXPECT_EQ(A(SharedSignText(currency.shared)), A(c.shared));
        EXPECT_FALSE(currency.unclear);
    }
}

// What banks write beside their amounts: a code and a sign of its currency at one end, the Indian
// grouping, "CR" for money in and "DR" for money out, and the yen, won and yuan characters. A code
// beside a sign of another currency names none that can be told; two codes or two signs at one end,
// or "CR" and "DR" beside another sign of the amount, no amount at all.
TEST(AmountText, TheFormsBanksWriteAreRead)
{
    const std::u16string_view none = u"";
    const struct {
        const char16_t* text;
        char16_t decimal;
        std::optional<double> amount;
        std::u16string_view code;
        std::u16string_view shared = {};
        bool unclear = false;
    } cases[] = {
        // A code and a sign of its currency.
        {u"USD $10.00", u'.', 10.0, u"USD"},
        {u"-USD $10.00", u'.', -10.0, u"USD"},
        {u"USD -$10.00", u'.', -10.0, u"USD"},
        {u"DKK kr. 10,00", u',', 10.0, u"DKK"},
        {u"JPY ¥1,000", u'.', 1000.0, u"JPY"},
        {u"CNY ¥10", u'.', 10.0, u"CNY"},
        {u"CAD C$10.00", u'.', 10.0, u"CAD"},
        {u"10.00 $ USD", u'.', 10.0, u"USD"},
        {u"EUR € 5", u'.', 5.0, u"EUR"},
        {u"€ EUR 5", u'.', 5.0, u"EUR"},
        {u"EUR $10.00", u'.', 10.0, none, {}, true},
        {u"GBP €5", u'.', 5.0, none, {}, true},
        {u"USD EUR 10", u'.', std::nullopt, none},
        {u"$ € 10", u'.', std::nullopt, none},
        {u"USD $ US$ 10", u'.', std::nullopt, none},
        // The Indian grouping: twos before the last three.
        {u"₹1,23,456.00", u'.', 123456.0, u"INR"},
        {u"Rs. 12,34,56,789.50", u'.', 123456789.5, none, u"Rs"},
        {u"-1,00,000", u'.', -100000.0, none},
        {u"12,345.00", u'.', 12345.0, none},
        // Money in and out.
        {u"$10.00 CR", u'.', 10.0, none, u"$"},
        {u"12,50 DR", u',', -12.5, none},
        {u"1,234.00 Dr", u'.', -1234.0, none},
        {u"10.00cr", u'.', 10.0, none},
        {u"EUR 7 DR", u'.', -7.0, u"EUR"},
        {u"-10.00 DR", u'.', std::nullopt, none},
        {u"(10.00) CR", u'.', std::nullopt, none},
        {u"10.00 CR DR", u'.', std::nullopt, none},
        {u"10 XDR", u'.', 10.0, u"XDR"},
        // The yen, won and yuan characters.
        {u"1,000円", u'.', 1000.0, u"JPY"},
        {u"1,000원", u'.', 1000.0, none, u"₩"},
        {u"100元", u'.', 100.0, none, u"元"},
        {u"JPY 1,000円", u'.', 1000.0, u"JPY"},
        {u"1,000円 USD", u'.', 1000.0, none, {}, true},
        // Signs of one currency that hold a "$".
        {u"T$12.50", u'.', 12.5, u"TOP"},
        {u"WS$ 12.50", u'.', 12.5, u"WST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.text));
        AmountCurrency currency;
        EXPECT_EQ(ReadAmountWith(c.text, c.decimal, &currency), c.amount);
        EXPECT_EQ(A(currency.code), A(c.code));
        EXPECT_EQ(A(SharedSignText(currency.shared)), A(c.shared));
        EXPECT_EQ(currency.unclear, c.unclear);
    }
}

// A code or the sign of one currency at one end and a shared sign of currencies other than it at
// the other (or joined to it) name no one currency; a shared sign beside a code of a currency that
// writes it is that code.
TEST(AmountText, ASharedSignBesideACodeOfAnotherCurrencyCannotBeTold)
{
    const struct {
        const char16_t* text;
        std::u16string_view code;
        bool unclear;
    } cases[] = {
        {u"\u20ac1kr", u"", true},
        {u"KWD 1 $", u"", true},
        {u"EUR$-22435.53 \u20a8", u"", true},
        {u"EUR$5", u"", true},
        {u"$5 EUR", u"", true},
        {u"\u00a55 USD", u"", true},
        {u"C$5 USD", u"", true},
        {u"kr 5 \u00a3", u"", true},
        {u"$ 5 \u00a5", u"", true},
        {u"$5 USD", u"USD", false},
        {u"USD$5", u"USD", false},
        {u"cad 5 $", u"cad", false},
        {u"\u00a55 JPY", u"JPY", false},
        {u"C$5 NIO", u"NIO", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.text));
        AmountCurrency currency;
        EXPECT_TRUE(ReadAmountWith(c.text, u'.', &currency).has_value());
        EXPECT_EQ(A(currency.code), A(c.code));
        EXPECT_EQ(currency.unclear, c.unclear);
        EXPECT_EQ(currency.shared, 0);
    }
}

// A code joins a shared sign of its currency as that code, and any other pair of currencies of a
// record's amounts makes one that cannot be told.
TEST(AmountText, JoinedCurrenciesOfARecordAreOneOrCannotBeTold)
{
    const auto packed = [](const char16_t* text) {
        AmountCurrency currency;
        EXPECT_TRUE(ReadAmountWith(text, u'.', &currency).has_value()) << A(text);
        return PackCurrency(currency);
    };
    const uint16_t usd = PackCurrencyCode(u"USD"), eur = PackCurrencyCode(u"EUR"), dollar = packed(u"$1"),
                   yen = packed(u"\u00a51");
    ASSERT_TRUE(IsSharedSign(dollar));
    ASSERT_TRUE(IsSharedSign(yen));
    EXPECT_EQ(SharedSignOf(packed(u"\uff041")), SharedSignOf(dollar));
    const struct {
        uint16_t before, now, joined;
    } cases[] = {
        {0, usd, usd},         {usd, 0, usd},        {usd, usd, usd},        {dollar, dollar, dollar},
        {dollar, usd, usd},    {usd, dollar, usd},   {0, dollar, dollar},    {dollar, 0, dollar},
        {dollar, eur, kUnclearCurrency},             {eur, dollar, kUnclearCurrency},
        {dollar, yen, kUnclearCurrency},             {usd, eur, kUnclearCurrency},
        {kUnclearCurrency, dollar, kUnclearCurrency}, {usd, kUnclearCurrency, kUnclearCurrency},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.now));
        EXPECT_EQ(JoinCurrency(c.before, c.now), c.joined);
    }
    EXPECT_TRUE(QuotesWritten(dollar));
    EXPECT_TRUE(QuotesWritten(kUnclearCurrency));
    EXPECT_FALSE(QuotesWritten(usd));
    EXPECT_EQ(CurrencyCodeText(dollar), u"");
}

// What the import works out from a file's amounts is held to what a file may write.
TEST(AmountText, AnAmountWorkedOutPastFifteenDigitsIsNoAmount)
{
    const struct {
        double value;
        bool taken;
    } cases[] = {
        {999999999999999.0, true},
        {-999999999999999.0, true},
        {0.1 + 0.2, true},
        {1e-20, true},
        {9999999999999.985, true},
        {1e15, false},
        {-1999999999999998.0, false},
        {999999999999999.6, false}, // 1e15 once held to fifteen digits
        {104857600.0 * 90000000000000.0 / 100, false},
        {999999999999999.0 * 999999999999999.0, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<double> worked = WorkedOutAmount(c.value);
        EXPECT_EQ(worked.has_value(), c.taken);
        if (worked) {
            EXPECT_EQ(*worked, c.value);
        }
    }
}

} // namespace
