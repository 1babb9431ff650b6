#pragma once
// Reading numbers from text and writing numbers as text, by our own rules (the C library's and Qt's
// conversions depend on the process locale and round differently).
//
// Writing: a value is first taken as printed with 15 significant digits, then rounded half away from
// zero to what is shown, so 2.675, 1.005 and 0.125 with two decimals give 2.68, 1.01 and 0.13. The *With
// functions take the separators; FormatAmount and FormatNumber use the current ones
// (Settings::CurrentNumberFormat), which the settings storage keeps up to date - the store writes its
// currency amounts through FormatAmount. A thousands separator of 0 means no grouping.
//
// Reading never fails towards the caller: an unreadable text gives the caller's default (or 0).
// Every function here may be called from any thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The float-to-text formats of FormatNumber.
enum class FloatFormat { General, Exponent, Fixed, Number, Currency };

// The value with `digits` decimals (0..18), the integer part grouped by threes; a value with more than
// 15 integer digits is written in exponent notation. NaN and infinities are written as NAN, INF, -INF.
std::u16string FormatAmountWith(double value, int digits, char16_t decimalSeparator, char16_t thousandsSeparator);
std::u16string FormatAmount(double value, int digits);

// The same text, written into a buffer of the caller's rather than a string of its own: for those
// that write many amounts and keep only a text made of each (a list's cells).
struct AmountText {
    char16_t units[48];
    std::size_t size = 0;
    std::u16string_view View() const { return {units, size}; }
};
void FormatAmountIntoWith(AmountText& out, double value, int digits, char16_t decimalSeparator,
                          char16_t thousandsSeparator);
void FormatAmountInto(AmountText& out, double value, int digits);

// General: rounded to `precision` significant digits (1..15), plain notation when the value has no more
// integer digits than the precision and a magnitude of at least 0.00001, else exponent notation
// ("1.235E6", "1.5E-7"); trailing zeros and a bare separator dropped; no grouping; zero is "0".
// Exponent: d.ddd with `precision` digits, "E", the sign and at least `digits` (0..4) exponent digits.
// Fixed, Number (grouped) and Currency (as Number; the amount's currency is added by the caller):
// `digits` decimals, exponent notation (as General) when the integer digits exceed the precision.
// NaN and infinities are written as 0 in the same format.
std::u16string FormatNumberWith(double value, FloatFormat format, int digits, int precision,
                                char16_t decimalSeparator, char16_t thousandsSeparator);
std::u16string FormatNumber(double value, FloatFormat format, int digits, int precision);

// A number typed by the user. An empty text gives 0. Digits are kept; the decimal separator, and "," or
// "." unless it is the thousands separator, become the decimal point; spaces and the thousands
// separator are dropped; anything else is kept and then has to fit the form
// [sign] digits [point digits]: no exponent, no "nan", "inf" or hex, and a result that is not finite
// is refused. A thousands separator that is not followed by exactly three digits makes the text
// unreadable. Unreadable texts give `defaultValue`.
double ParseUserNumberWith(std::u16string_view text, double defaultValue, char16_t decimalSeparator,
                           char16_t thousandsSeparator);
double ParseUserNumber(std::u16string_view text, double defaultValue);

// How a number typed into a field reads (ReadFieldNumber).
enum class FieldNumberStatus { Read, Unreadable, TooManyDigits };

// The significant digits a field number may have: a double holds every decimal number of 15
// significant digits exactly, and gives it back when written with 15.
inline constexpr int kFieldDigits = 15;

// A number typed into a field: read as ParseUserNumber reads it (an empty text is 0), then rounded
// half away from zero to `decimals` decimals on the digits as typed (a negative count rounds
// nothing). Unreadable where ParseUserNumber gives its default; TooManyDigits when more than
// kFieldDigits significant digits remain, which no double holds exactly. `value` is written only
// when the text reads.
FieldNumberStatus ReadFieldNumberWith(std::u16string_view text, int decimals, double& value,
                                      char16_t decimalSeparator, char16_t thousandsSeparator);
FieldNumberStatus ReadFieldNumber(std::u16string_view text, int decimals, double& value);

// The value rounded half away from zero to `digits` decimals (0..18) as FormatAmount shows it, that
// is from its first 15 significant digits; values that are not finite are returned as they are.
double RoundToDecimals(double value, int digits);
// The value cut to 15 significant digits: what a sum or a product of amounts stands for, without the
// last bits of binary noise (1.1 + 2.2 gives 3.3, not 3.3000000000000003).
double RoundToSignificant15(double value);

// Texts for number fields, which ReadFieldNumber reads back to the value shown: never in exponent
// notation, whatever the magnitude. An amount has `digits` decimals (0..18), its integer part grouped;
// a number has at most `precision` (1..15) significant digits, no trailing zeros and no grouping.
// Values that are not finite are written as 0.
std::u16string FormatFieldAmountWith(double value, int digits, char16_t decimalSeparator, char16_t thousandsSeparator);
std::u16string FormatFieldAmount(double value, int digits);
std::u16string FormatFieldNumberWith(double value, int precision, char16_t decimalSeparator);
std::u16string FormatFieldNumber(double value, int precision);

// A number in a file or a download (amounts, exchange rates): digits and the decimal character are
// read and every other character dropped ("$1,234.56" with "." reads 1234.56), except an exponent
// ("1.5E-05"), a leading minus, a minus after the last digit ("12-") and parentheses around the
// amount ("(5)"), which read as negative. An unreadable text gives 0.
double ParseNumberWith(std::u16string_view text, char16_t decimalCharacter);
// The same reading; nullopt where ParseNumberWith gives 0 for an unreadable text (no digit, two
// decimal characters, a value that is not finite).
std::optional<double> TryParseNumberWith(std::u16string_view text, char16_t decimalCharacter);

// The value limited to the range between the two bounds, given in either order; NaN is returned as is.
double ClampDouble(double value, double bound1, double bound2);
