/*
 * Checks how amounts and numbers become text and how typed or downloaded text becomes numbers
 * again. Tables of cases drive the functions that take their separators as arguments, so those
 * results do not depend on any shared state. Two tests instead change the process-wide format
 * settings and set the English ones again before they end. The field tests join both directions: a
 * text is written, read back and must give the very same double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/core/FormatSettings.h"
#include "foundation/core/NumberText.h"

namespace {

// As thousands separator, zero means that digits are not grouped when writing. When reading, it
// leaves the comma free to serve as a decimal mark, so "1,5" gives 1.5.
constexpr char16_t kNone = 0;

struct AmountCase {
    double value;
    int digits;
    char16_t decimal;
    char16_t thousands;
    std::u16string expected;
};

// Rounding follows the decimal digits of the value, not its binary form: 1.005 is stored slightly
// below that number, yet must give 1.01. An exact tie such as 0.125 goes to 0.13, where rounding
// half to even would give 0.12.
TEST(FormatAmount, WritesGroupedAmountsRoundedHalfAwayFromZero)
{
    // Edge cases to keep: a result that rounds to zero loses its minus sign (-0.001 gives 0.00), a
    // carry can add a group (999.995 gives 1,000.00), and very large values change to an exponent
    // without grouping (1.5E18).
    const AmountCase cases[] = {
        {-1234567.891, 2, u'.', u',', u"-1,234,567.89"},
        {1234567.891, 2, u',', kNone, u"1234567,89"},
        {5, 0, u'.', u',', u"5"},
        {2.675, 2, u'.', u',', u"2.68"},
        {1.005, 2, u'.', u',', u"1.01"},
        {0.125, 2, u'.', u',', u"0.13"},
        {-0.125, 2, u'.', u',', u"-0.13"},
        {-0.001, 2, u'.', u',', u"0.00"},
        {0, 3, u'.', u',', u"0.000"},
        {999.995, 2, u'.', u',', u"1,000.00"},
        {100, 2, u',', u'.', u"100,00"},
        {123456, 0, u',', u'\u00A0', u"123\u00A0456"},
        {0.5, 0, u'.', u',', u"1"},
        {0.0049, 2, u'.', u',', u"0.00"},
        {1e-20, 18, u'.', u',', u"0.000000000000000000"},
        {123456789012345.0, 1, u'.', u',', u"123,456,789,012,345.0"},
        {1.5e18, 2, u'.', u',', u"1.5E18"},
        {7, 25, u'.', u',', u"7.000000000000000000"},
        {7, -3, u'.', u',', u"7"},
        {-999999999999999.0, 18, u'.', u',', u"-999,999,999,999,999.000000000000000000"},
        {-0.0, 2, u'.', u',', u"0.00"},
        {std::nan(""), 2, u'.', u',', u"NAN"},
        {std::numeric_limits<double>::infinity(), 2, u'.', u',', u"INF"},
        {-std::numeric_limits<double>::infinity(), 2, u'.', u',', u"-INF"},
    };
    for (const AmountCase& c : cases) {
        EXPECT_EQ(c.expected, FormatAmountWith(c.value, c.digits, c.decimal, c.thousands))
            << c.value << " with " << c.digits << " digits";
        // A fresh buffer for each case, so no text left from the case before can hide a wrong
        // result.
        AmountText into;
        FormatAmountIntoWith(into, c.value, c.digits, c.decimal, c.thousands);
        EXPECT_EQ(c.expected, into.View()) << c.value << " with " << c.digits << " digits, into a buffer";
    }
}

// The buffer form writes what the string form writes, over amounts of every size and rounding.
TEST(FormatAmount, IntoABufferWritesTheSameText)
{
    // Must not be zero: the shifts and exclusive ors below would then return zero forever. Being
    // fixed, it gives the same amounts in each run.
    uint64_t seed = 0x9e3779b97f4a7c15ULL;
    // Captures the seed by reference, so each call moves the sequence on. Every draw below sits in
    // a statement of its own, which fixes their order.
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int i = 0; i < 20000; ++i) {
        const int scale = static_cast<int>(next() % 40) - 22; // 1e-22 .. 1e17
        const double cents = static_cast<double>(next() % 100000000) / 1000.0;
        // Reaches from zero to just under 1e22, so both the plain and the exponent form are
        // compared.
        const double value = (next() % 2 == 0 ? 1 : -1) * cents * std::pow(10.0, scale);
        // Gives -1 to 18, which includes one value below the range the formatter accepts.
        const int digits = static_cast<int>(next() % 20) - 1;
        const char16_t thousands = next() % 3 == 0 ? kNone : u',';
        AmountText into;
        FormatAmountIntoWith(into, value, digits, u'.', thousands);
        // Stops at the first difference, since 20000 failures with one cause would tell no more.
        ASSERT_EQ(FormatAmountWith(value, digits, u'.', thousands), into.View()) << value << " with " << digits;
    }
}

TEST(FormatAmount, UsesTheSeparatorsInForce)
{
    Settings::FormatSettings settings = Settings::EnglishFormatSettings();
    settings.decimalSeparator = u',';
    settings.thousandsSeparator = u'.';
    // Changes the settings for the whole process, so the English ones must be set again at the
    // end. The checks between are EXPECT, which go on after a failure, so that line is still
    // reached.
    Settings::SetCurrentFormatSettings(settings);
    EXPECT_EQ(u"-1.234,50", FormatAmount(-1234.5, 2));
    // The General format takes the decimal separator in force but does not group: no dot appears
    // after the 1.
    EXPECT_EQ(u"1234,5", FormatNumber(1234.5, FloatFormat::General, 18, 10));
    Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
    EXPECT_EQ(u"-1,234.50", FormatAmount(-1234.5, 2));
}

struct NumberCase {
    double value;
    FloatFormat format;
    // Its meaning depends on the format: decimals for Fixed, Number and Currency, but the least
    // number of exponent digits for Exponent, where 2 writes E+03 and 0 writes E-4.
    int digits;
    // Significant digits kept before anything else is laid out: 4 turns 1234567.891 into 1.235E6,
    // while 10 leaves it whole.
    int precision;
    std::u16string expected;
};

TEST(FormatNumber, WritesEachFormat)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and infinity give zero here, unlike FormatAmountWith, which writes NAN and INF. In the
    // last case, 99999 kept to three significant digits becomes 100000; its six whole digits
    // exceed the precision, so even Fixed changes to an exponent.
    const NumberCase cases[] = {
        {123.4500, FloatFormat::General, 10, 10, u"123.45"},
        {1234567.891, FloatFormat::General, 18, 4, u"1.235E6"},
        {1234567.891, FloatFormat::General, 18, 10, u"1234567.891"},
        {0.1 + 0.2, FloatFormat::General, 18, 10, u"0.3"},
        {0.00001, FloatFormat::General, 18, 10, u"0.00001"},
        {0.000001234, FloatFormat::General, 18, 10, u"1.234E-6"},
        {-42, FloatFormat::General, 18, 10, u"-42"},
        {0, FloatFormat::General, 18, 10, u"0"},
        {nan, FloatFormat::General, 18, 10, u"0"},
        {inf, FloatFormat::General, 18, 10, u"0"},
        {nan, FloatFormat::Fixed, 2, 15, u"0.00"},
        {1234.5, FloatFormat::Fixed, 2, 15, u"1234.50"},
        {1234.5, FloatFormat::Number, 2, 15, u"1,234.50"},
        {1234.5, FloatFormat::Currency, 2, 15, u"1,234.50"},
        {1234.5, FloatFormat::Exponent, 2, 4, u"1.235E+03"},
        {-0.00012, FloatFormat::Exponent, 0, 3, u"-1.20E-4"},
        {99999, FloatFormat::Fixed, 1, 3, u"1E5"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(c.expected, FormatNumberWith(c.value, c.format, c.digits, c.precision, u'.', u','))
            << c.value << " format " << static_cast<int>(c.format);
}

struct UserNumberCase {
    char16_t decimal;
    char16_t thousands;
    std::u16string text;
    // Returned when the text cannot be read. Refused cases use -1 and expect it back, so a refusal
    // cannot be mistaken for a number that was read as 0.
    double defaultValue;
    double expected;
};

TEST(ParseUserNumber, ReadsTypedAmounts)
{
    // An empty text reads as 0, but one of spaces only gives the default. A dot or comma that is
    // not the thousands separator counts as the decimal mark, so "1234.56" is read even where the
    // decimal separator is a comma and a space groups the thousands.
    const UserNumberCase cases[] = {
        {u'.', u',', u"1,234.56", 0, 1234.56},
        {u'.', u',', u"1 234", 0, 1234},
        {u'.', u',', u"", -1, 0},
        {u'.', u',', u"   ", -1, -1},
        {u'.', u',', u"12%", -1, -1},
        {u'.', u',', u"-5", 0, -5},
        {u'.', u',', u"+5", 0, 5},
        // Only a sign, digits and the separators: no exponent, no special values, no hex.
        {u'.', u',', u"1e3", -1, -1},
        {u'.', u',', u"1.5E-2", -1, -1},
        {u'.', u',', u"nan", -1, -1},
        {u'.', u',', u"-inf", -1, -1},
        {u'.', u',', u"infinity", -1, -1},
        {u'.', u',', u"0x1A", -1, -1},
        {u'.', u',', u"0x1p3", -1, -1},
        {u'.', u',', u"12.", 0, 12},
        {u'.', u',', u"-.5", 0, -0.5},
        {u'.', u',', u"0x10", -1, -1},
        {u'.', u',', u"1-", -1, -1},
        {u',', u'.', u"1.234,56", 0, 1234.56},
        {u',', u' ', u"1234.56", 0, 1234.56},
        {u'.', kNone, u"1,5", 0, 1.5},
        {u'.', kNone, u"1,234.5", -1, -1},
        {u'.', u',', u"1.2.3", -1, -1},
        {u'.', u',', u"1e999", -1, -1},
        {u'.', u',', u"abc", -1, -1},
        {u'.', u',', u"\u0661\u0662", -1, -1},
        // A thousands separator stands before exactly three digits, else the text is unreadable:
        // "1234.56" typed with "," as decimal separator must not become 123456.
        {u',', u'.', u"1234.56", -1, -1},
        {u',', u'.', u"1.5", -1, -1},
        {u',', u'.', u"1.2345", -1, -1},
        {u',', u'.', u"1.234.567,5", 0, 1234567.5},
        {u'.', u',', u"1,234,567.5", 0, 1234567.5},
        {u'.', u',', u"12,34", -1, -1},
        {u'.', u',', u"1.234,5", -1, -1},
        {u',', u'\u00A0', u"1\u00A0234,5", 0, 1234.5},
        {u',', u'\u00A0', u"12\u00A034,5", -1, -1},
    };
    for (const UserNumberCase& c : cases) {
        const double value = ParseUserNumberWith(c.text, c.defaultValue, c.decimal, c.thousands);
        EXPECT_DOUBLE_EQ(c.expected, value) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(ParseUserNumber, UsesTheSeparatorsInForce)
{
    Settings::FormatSettings settings = Settings::EnglishFormatSettings();
    settings.decimalSeparator = u',';
    settings.thousandsSeparator = u'.';
    Settings::SetCurrentFormatSettings(settings);
    EXPECT_DOUBLE_EQ(1234.56, ParseUserNumber(u"1.234,56", 0));
    // The dot is the thousands separator here and only two digits follow it, so the default comes
    // back instead of 123456.
    EXPECT_DOUBLE_EQ(-1, ParseUserNumber(u"1234.56", -1));
    Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
    EXPECT_DOUBLE_EQ(1234.56, ParseUserNumber(u"1,234.56", 0));
}

struct FieldCase {
    std::u16string text;
    // Decimals to round to; -1 keeps all the digits that were typed.
    int decimals;
    FieldNumberStatus status;
    double expected; // when read
};

// What a typed field gives: the texts the user's format cannot read and the ones with more digits than
// a double holds are refused, never read as 0; the rest is rounded half away from zero on the digits
// as typed.
TEST(ReadFieldNumber, RefusesWhatItCannotHoldAndRoundsWhatItTakes)
{
    using S = FieldNumberStatus;
    // Rounding comes before counting: "1234567890123.456" becomes 13 + 2 = 15 digits and is taken,
    // while "12345678901234.56" needs 14 + 2 = 16 and is refused. For the same reason a long tail
    // does no harm when two decimals are asked for.
    const FieldCase cases[] = {
        {u"12.50", 2, S::Read, 12.5},
        {u"", 2, S::Read, 0},
        {u"1,234.56", 2, S::Read, 1234.56},
        {u"12abc", 2, S::Unreadable, 0},
        {u"1e300", 2, S::Unreadable, 0},
        {u"1.234,56", 2, S::Unreadable, 0},
        {u"12,50", 2, S::Unreadable, 0},
        {u"-", 2, S::Unreadable, 0},
        // Rounded to the currency's decimals as the lists round: on the digits typed, not on the
        // binary value (2.675 is 2.67499999... as a double).
        {u"12.345", 2, S::Read, 12.35},
        {u"2.675", 2, S::Read, 2.68},
        {u"1.005", 2, S::Read, 1.01},
        {u"-0.125", 2, S::Read, -0.13},
        {u"0.333", 2, S::Read, 0.33},
        {u"-0.004", 2, S::Read, 0},
        {u"999.995", 2, S::Read, 1000},
        {u"7.5", 0, S::Read, 8},
        {u"1.23456789", -1, S::Read, 1.23456789},
        // At most 15 significant digits once rounded; zeros around them are no digits of their own.
        {u"123456789012345", 0, S::Read, 123456789012345.0},
        {u"1234567890123456", 0, S::TooManyDigits, 0},
        {u"1234567890123.456", 2, S::Read, 1234567890123.46},
        {u"12345678901234.56", 2, S::TooManyDigits, 0},
        {u"1000000000000000", 2, S::Read, 1e15},
        {u"0.1234567890123456789", 2, S::Read, 0.12},
        {u"0.1234567890123456789", -1, S::TooManyDigits, 0},
        {u"0.000000000000000001", -1, S::Read, 1e-18},
    };
    for (const FieldCase& c : cases) {
        // A value that no case expects, so a refused text that still wrote a result would show.
        double value = -7;
        const S status = ReadFieldNumberWith(c.text, c.decimals, value, u'.', u',');
        const std::string text(c.text.begin(), c.text.end());
        EXPECT_EQ(status, c.status) << text;
        if (c.status == S::Read)
            EXPECT_EQ(value, c.expected) << text;
        else
            EXPECT_EQ(value, -7) << text << ": a refused text leaves the value alone";
    }
}

// What the program writes into a field reads back to the value shown, at any magnitude: no exponent.
TEST(FormatField, WritesTextsThatReadBack)
{
    // Includes 1.5e18 and 1e22, sizes at which FormatAmountWith would change to an exponent that
    // the field reader refuses.
    const double amounts[] = {0, 12.5, -1234.56, 1e15, 123456789012345.0, 1.5e18, 1e22, 0.01, -999999999999.99};
    for (const double v : amounts) {
        const std::u16string text = FormatFieldAmountWith(v, 2, u'.', u',');
        EXPECT_EQ(text.find(u'E'), std::u16string::npos) << v;
        double back = -7;
        EXPECT_EQ(ReadFieldNumberWith(text, 2, back, u'.', u','), FieldNumberStatus::Read) << v;
        // Compared exactly and not within a tolerance: showing a value in a field and reading it
        // again must not change it.
        EXPECT_EQ(back, v) << std::string(text.begin(), text.end());
    }
    EXPECT_EQ(FormatFieldAmountWith(1e15, 2, u'.', u','), u"1,000,000,000,000,000.00");
    EXPECT_EQ(FormatFieldAmountWith(2.675, 2, u',', u'.'), u"2,68");
    const double numbers[] = {1, 0.5, 1.5e-7, 2.5e12, 1e20, -0.000012345};
    for (const double v : numbers) {
        const std::u16string text = FormatFieldNumberWith(v, 10, u'.');
        EXPECT_EQ(text.find(u'E'), std::u16string::npos) << v;
        double back = -7;
        // Read with -1, because rounding to two decimals would turn 1.5e-7 into 0.
        EXPECT_EQ(ReadFieldNumberWith(text, -1, back, u'.', u','), FieldNumberStatus::Read) << v;
        EXPECT_EQ(back, v) << std::string(text.begin(), text.end());
    }
    EXPECT_EQ(FormatFieldNumberWith(1.0 / 3, 10, u'.'), u"0.3333333333");
    EXPECT_EQ(FormatFieldNumberWith(1.5e-7, 10, u'.'), u"0.00000015");
}

TEST(RoundToDecimals, RoundsAsAmountsAreShown)
{
    EXPECT_EQ(RoundToDecimals(2.675, 2), 2.68);
    EXPECT_EQ(RoundToDecimals(-0.125, 2), -0.13);
    EXPECT_EQ(RoundToDecimals(10.0 / 3, 2), 3.33);
    // At this size the limit is 15 significant digits and not the decimals: fifteen threes stay
    // and the other five places become zeros.
    EXPECT_EQ(RoundToDecimals(1e20 / 3, 2), 33333333333333300000.0);
    // The sum is 3.3000000000000004 or close to it as a double; keeping 15 digits drops that
    // error.
    EXPECT_EQ(RoundToSignificant15(1.1 + 2.2), 3.3);
    EXPECT_EQ(RoundToSignificant15(0.1 + 0.2), 0.3);
    // NaN compares unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(RoundToDecimals(std::nan(""), 2)));
}

struct NumberWithCase {
    std::u16string text;
    char16_t decimal;
    double expected;
};

TEST(ParseNumberWith, ReadsNumbersOfFilesAndDownloads)
{
    // This reader is more lenient than the one for typed text. It passes over currency signs and
    // words, takes "5-3" as 53, ignores an exponent without digits, and gives 0 where it finds no
    // number. Negative marks do not cancel each other, so "(-5)" stays -5, and a bracket counts
    // only when both are present.
    const NumberWithCase cases[] = {
        {u"$1,234.56", u'.', 1234.56},
        {u"-12.5", u'.', -12.5},
        {u"--5", u'.', -5},
        {u"1.2.3", u'.', 0},
        {u"", u'.', 0},
        {u"-", u'.', 0},
        {u"1.234,56", u',', 1234.56},
        {u"5-3", u'.', 53},
        // Exponents are read (downloaded rates come this way).
        {u"1.5E-05", u'.', 1.5e-05},
        {u"2e3", u'.', 2000},
        {u"2E+3", u'.', 2000},
        {u"1,5e2", u',', 150},
        {u"12 EUR", u'.', 12},
        {u"3e", u'.', 3},
        // Accounting negatives.
        {u"12-", u'.', -12},
        {u"12.50 -", u'.', -12.5},
        {u"(5)", u'.', -5},
        {u"$(1,234.56)", u'.', -1234.56},
        {u"(-5)", u'.', -5},
        {u"-12-", u'.', -12},
        {u"(5", u'.', 5},
        {u"5)", u'.', 5},
    };
    for (const NumberWithCase& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, ParseNumberWith(c.text, c.decimal))
            << std::string(c.text.begin(), c.text.end());
}

TEST(ClampDouble, TakesBoundsInEitherOrderAndPassesNanThrough)
{
    EXPECT_EQ(1.0, ClampDouble(2.5, -1.0, 1.0));
    // Reversed bounds must work as well; std::clamp leaves that case undefined, so it could not
    // simply take this function's place.
    EXPECT_EQ(1.0, ClampDouble(2.5, 1.0, -1.0));
    EXPECT_EQ(-1.0, ClampDouble(-7, 1.0, -1.0));
    EXPECT_EQ(0.25, ClampDouble(0.25, -1.0, 1.0));
    EXPECT_TRUE(std::isnan(ClampDouble(std::nan(""), -1.0, 1.0)));
}

}  // namespace
