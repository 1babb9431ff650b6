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
        {u"12.50 DR", u'.', std::nullopt},
        {u"1e308", u'.', std::nullopt},
        {u"1.5E-05", u'.', std::nullopt},
        // Separators out of their places, or of the other decimal form.
        {u"-64.30", u',', std::nullopt},
        {u"12,5", u'.', std::nullopt},
        {u"1,2345.00", u'.', std::nullopt},
        {u"1234,567.00", u'.', std::nullopt},
        {u"1,23,456.00", u'.', std::nullopt},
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
        std::u16string_view code = u"stale";
        ReadAmountWith(c.text, c.decimal, &code);
        EXPECT_EQ(A(code), A(c.code));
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
        // Shared by several currencies, or no sign at all.
        {u"$", u""}, {u"\u00a5", u""}, {u"\uffe5", u""}, {u"\u20a9", u""}, {u"\u20a1", u""}, {u"C$", u""},
        {u"kr", u""}, {u"\u00a2", u""}, {u"\u20ac\u20ac", u""}, {u"EUR", u""}, {u"", u""}, {u"ABCD$", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.sign));
        EXPECT_EQ(A(SignCurrencyCode(c.sign)), A(c.code));
    }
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
