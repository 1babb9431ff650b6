/*
 * Turns doubles into number texts and typed or stored texts back into doubles. Formatting goes
 * through Decimal: ToDecimal15 reduces the value to 15 significant digits, RoundDigits rounds
 * those digits, and the Write functions lay them out. Parsing first reduces the UTF-16 text to
 * ASCII with "." as the point, then ConvertDecimal checks its form and converts it. Functions
 * ending in With take the separators as arguments; where there is a counterpart without the
 * suffix, it passes those of the current number format.
 */
#include "foundation/core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "foundation/core/CharClass.h"
#include "foundation/core/FormatSettings.h"

namespace {

using CharClass::IsAsciiDigit;

// A finite value as decimal digits: value = 0.d1d2d3... x 10^pointPos, digits without leading zeros
// (an empty digit string is zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    // Where the decimal point stands relative to the first digit: 1234.5 is digits "12345" with
    // pointPos 4, and 0.05 is "5" with pointPos -1.
    int pointPos = 0;
};

Decimal ToDecimal15(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0)
        return d;
    char buffer[64];
    // One digit before the point and 14 after it make 15 significant digits. This hides binary
    // noise: 2.675, stored slightly below that value, comes out as 2.67500000000000 and later
    // rounds up to 2.68.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    int exponent = 0;
    // from_chars accepts no leading "+", so it is skipped. For 1234.5 the text is
    // 1.23450000000000e+03, the exponent 3 and pointPos 4.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    d.pointPos = exponent + 1;
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the digits as they stand.
void RoundDigits(Decimal& d, int keep)
{
    // Nothing to round, but trailing zeros still go, because a count of digits taken later must
    // not include them.
    if (keep >= static_cast<int>(d.digits.size())) {
        while (!d.digits.empty() && d.digits.back() == '0')
            d.digits.pop_back();
        return;
    }
    // The first dropped place lies above the first digit, so the value is under half a unit and
    // becomes zero: 0.04 to no decimals has keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // With keep 0 this looks at the first digit, so 0.6 to no decimals carries into a new "1" and
    // gives 1.
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            // Every kept digit was 9: 9.99 kept to two digits becomes "00", then "100" with
            // pointPos 2, which is 10.
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

bool IsZero(const Decimal& d)
{
    return d.digits.empty();
}

char DigitAt(const Decimal& d, int index)
{
    // Places outside the stored digits read as zero. The writers rely on this for padding on both
    // sides, as in 1200 stored as "12" or the first decimal of 0.05.
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)] : '0';
}

void AppendAscii(std::u16string& out, std::string_view text)
{
    for (char c : text)
        out.push_back(static_cast<char16_t>(c));
}

// Plain notation with `decimals` decimals (or, when decimals < 0, with the digits there are), into
// anything that takes push_back.
template <typename Out>
void WritePlainTo(Out& out, const Decimal& d, int decimals, char16_t decimalSep, char16_t thousandsSep)
{
    // A value rounded to zero loses its sign, so -0.001 with two decimals is written 0.00.
    if (d.negative && !IsZero(d))
        out.push_back(u'-');
    // At least one integer digit is written, so a value below 1 starts with "0".
    const int intDigits = std::max(d.pointPos, 1);
    for (int i = 0; i < intDigits; ++i) {
        const int remaining = intDigits - i;
        out.push_back(static_cast<char16_t>(d.pointPos > 0 ? DigitAt(d, i) : '0'));
        // A separator follows a digit when a multiple of three integer digits is still to come:
        // 1234567 gets one after 1 and one after 4.
        if (thousandsSep != 0 && remaining > 1 && (remaining - 1) % 3 == 0)
            out.push_back(thousandsSep);
    }
    const int fractionDigits =
        decimals >= 0 ? decimals : std::max(0, static_cast<int>(d.digits.size()) - d.pointPos);
    if (fractionDigits > 0) {
        out.push_back(decimalSep);
        // A negative pointPos starts the index below zero: 0.05 with two decimals reads places -1
        // and 0, giving "0" and "5".
        for (int i = 0; i < fractionDigits; ++i)
            out.push_back(static_cast<char16_t>(DigitAt(d, d.pointPos + i)));
    }
}

std::u16string WritePlain(const Decimal& d, int decimals, char16_t decimalSep, char16_t thousandsSep)
{
    std::u16string out;
    WritePlainTo(out, d, decimals, decimalSep, thousandsSep);
    return out;
}

// An AmountText being written: a plain amount fits (a sign, 15 integer digits and their separators, the
// decimal separator and 18 decimals), and so does any other text FormatAmountWith writes.
struct AmountSink {
    AmountText& text;
    void push_back(char16_t c)
    {
        // Units beyond the capacity are dropped instead of written past the end of the buffer.
        if (text.size < std::size(text.units))
            text.units[text.size++] = c;
    }
};

// Exponent notation: d.ddd then "E"; with `alwaysSign` the exponent's sign is always written.
std::u16string WriteExponent(const Decimal& d, int mantissaDigits, bool alwaysSign, int minExponentDigits,
                             char16_t decimalSep)
{
    std::u16string out;
    if (d.negative && !IsZero(d))
        out.push_back(u'-');
    out.push_back(static_cast<char16_t>(DigitAt(d, 0)));
    const int count = mantissaDigits >= 0 ? mantissaDigits : static_cast<int>(d.digits.size());
    if (count > 1) {
        out.push_back(decimalSep);
        for (int i = 1; i < count; ++i)
            out.push_back(static_cast<char16_t>(DigitAt(d, i)));
    }
    // The mantissa has one digit before the point while Decimal has none, hence the 1 taken off.
    // Zero has no meaningful pointPos and is given exponent 0.
    const int exponent = IsZero(d) ? 0 : d.pointPos - 1;
    out.push_back(u'E');
    if (exponent < 0)
        out.push_back(u'-');
    else if (alwaysSign)
        out.push_back(u'+');
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minExponentDigits)
        digits.insert(0, static_cast<size_t>(minExponentDigits) - digits.size(), '0');
    AppendAscii(out, digits);
    return out;
}

std::u16string WriteGeneral(Decimal d, int precision, char16_t decimalSep)
{
    RoundDigits(d, precision);
    if (IsZero(d))
        return u"0";
    // Tested after rounding, which can raise pointPos by one. 0.00001 has pointPos -4 and stays
    // plain; 0.000001 has -5 and becomes 1E-6.
    if (d.pointPos <= precision && d.pointPos >= -4)
        return WritePlain(d, -1, decimalSep, 0);
    return WriteExponent(d, -1, false, 0, decimalSep);
}

std::u16string WriteSpecial(double value)
{
    if (std::isnan(value))
        return u"NAN";
    return value < 0 ? u"-INF" : u"INF";
}

template <typename Out>
void Append(Out& out, std::u16string_view text)
{
    for (char16_t c : text)
        out.push_back(c);
}

// The Fixed, Number and Currency formats (grouping: the thousands separator, or 0 for none): general
// notation when the value has more integer digits than the precision, else plain with `digits`
// decimals (0..18).
template <typename Out>
void WriteFixedTo(Out& out, Decimal d, int digits, int precision, char16_t decimalSep, char16_t grouping)
{
    digits = std::clamp(digits, 0, 18);
    // Past the precision the last integer digits would be made-up zeros. With precision 15, a
    // value of 1e15 has pointPos 16 and is written 1E15.
    if (!IsZero(d) && d.pointPos > precision) {
        Append(out, WriteGeneral(d, precision, decimalSep));
        return;
    }
    // Rounds at the wanted decimal or at the precision, whichever comes first; decimals beyond the
    // precision are then written as zeros.
    RoundDigits(d, std::min(precision, d.pointPos + digits));
    WritePlainTo(out, d, digits, decimalSep, grouping);
}

// The text as ASCII when every unit is ASCII.
bool ToAscii(std::u16string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c > 0x7F)
            return false;
        out.push_back(static_cast<char>(c));
    }
    return true;
}

// Converts blanks, [+|-] digits [. digits] [e [+|-] digits], blanks; false for anything else or a
// value beyond the floating-point range.
bool ConvertDecimal(std::string_view text, double& value)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    size_t end = n;
    while (end > i && text[end - 1] == ' ')
        --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t start = i;
    int digits = 0;
    bool point = false;
    while (i < end && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) {
        if (text[i] == '.') {
            if (point)
                return false;
            point = true;
        } else {
            ++digits;
        }
        ++i;
    }
    // Refuses an empty text, a lone sign and a lone point.
    if (digits == 0)
        return false;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            ++i;
        int exponentDigits = 0;
        while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++exponentDigits;
            ++i;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (i != end)
        return false;
    // The sign is left out because from_chars takes no "+"; it is put back at the end. The scan
    // above has already ruled out words such as "inf" that from_chars would accept.
    std::string body(text.substr(start, end - start));
    double parsed = 0;
    auto result = std::from_chars(body.data(), body.data() + body.size(), parsed, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is beyond the range.
        const size_t e = body.find_first_of("eE");
        // The error code does not tell overflow from underflow, so a minus in the exponent
        // decides: 1e-400 becomes 0 and 1e400 is refused.
        if (e == std::string::npos || body.find('-', e) == std::string::npos)
            return false;
        parsed = 0;
    } else if (result.ec != std::errc() || result.ptr != body.data() + body.size()) {
        return false;
    }
    if (!std::isfinite(parsed))
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

}  // namespace

std::u16string FormatNumberWith(double value, FloatFormat format, int digits, int precision,
                                char16_t decimalSeparator, char16_t thousandsSeparator)
{
    // An infinity or NaN has no digits to lay out and is written as zero here; FormatAmountWith
    // catches such values earlier and names them.
    if (!std::isfinite(value))
        value = 0;
    // ToDecimal15 gives no more than 15 digits, so a higher precision would add nothing.
    precision = std::clamp(precision, 1, 15);
    Decimal d = ToDecimal15(value);
    switch (format) {
    case FloatFormat::General:
        return WriteGeneral(d, precision, decimalSeparator);
    case FloatFormat::Exponent:
        RoundDigits(d, precision);
        // For this format digits is the least number of exponent digits, not of decimals: 1234.5
        // with precision 5 and digits 2 gives 1.2345E+03.
        return WriteExponent(d, precision, true, std::clamp(digits, 0, 4), decimalSeparator);
    case FloatFormat::Fixed:
    case FloatFormat::Number:
    case FloatFormat::Currency: {
        std::u16string out;
        WriteFixedTo(out, d, digits, precision, decimalSeparator,
                     format == FloatFormat::Fixed ? char16_t{0} : thousandsSeparator);
        return out;
    }
    }
    return u"0";
}

std::u16string FormatNumber(double value, FloatFormat format, int digits, int precision)
{
    // One copy of the settings supplies both separators, so they belong together.
    const Settings::NumberFormat nf = Settings::CurrentNumberFormat();
    return FormatNumberWith(value, format, digits, precision, nf.decimalSeparator, nf.thousandsSeparator);
}

std::u16string FormatAmountWith(double value, int digits, char16_t decimalSeparator, char16_t thousandsSeparator)
{
    if (!std::isfinite(value))
        return WriteSpecial(value);
    return FormatNumberWith(value, FloatFormat::Number, digits, 15, decimalSeparator, thousandsSeparator);
}

void FormatAmountIntoWith(AmountText& out, double value, int digits, char16_t decimalSeparator,
                          char16_t thousandsSeparator)
{
    // Must be reset first, since the sink appends at size.
    out.size = 0;
    AmountSink sink{out};
    // As FormatAmountWith, written where the caller wants it.
    if (!std::isfinite(value))
        Append(sink, WriteSpecial(value));
    else
        WriteFixedTo(sink, ToDecimal15(value), digits, 15, decimalSeparator, thousandsSeparator);
}

void FormatAmountInto(AmountText& out, double value, int digits)
{
    const Settings::NumberFormat nf = Settings::CurrentNumberFormat();
    FormatAmountIntoWith(out, value, digits, nf.decimalSeparator, nf.thousandsSeparator);
}

std::u16string FormatAmount(double value, int digits)
{
    const Settings::NumberFormat nf = Settings::CurrentNumberFormat();
    return FormatAmountWith(value, digits, nf.decimalSeparator, nf.thousandsSeparator);
}

namespace {

// A typed number made plain: digits kept, the decimal separator (and "," or "." unless it groups
// thousands) made ".", spaces and well-placed thousands separators dropped; false for a
// misplaced thousands separator, an exponent or a character beyond ASCII.
bool CleanTypedNumber(std::u16string_view text, char16_t decimalSeparator, char16_t thousandsSeparator,
                      std::string& ascii)
{
    std::u16string cleaned;
    cleaned.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsAsciiDigit(c)) {
            // The order of the tests matters: the decimal separator is recognised before "," and
            // "." are considered, and a blank is dropped without the three-digit test even when it
            // is the thousands separator.
            cleaned.push_back(c);
        } else if (c == decimalSeparator) {
            cleaned.push_back(u'.');
        } else if (c == u',' && thousandsSeparator != u',') {
            cleaned.push_back(u'.');
        } else if (c == u'.' && thousandsSeparator != u'.') {
            cleaned.push_back(u'.');
        } else if (c == u' ') {
            // dropped
        } else if (c == thousandsSeparator && c != 0) {
            // A group separator stands before exactly three digits; anything else is a typing slip
            // (most often a decimal point of another convention) and must not scale the amount.
            const auto digitAt = [&](size_t k) { return k < text.size() && IsAsciiDigit(text[k]); };
            // With "." grouping thousands and "," for decimals, "1.234,5" becomes 1234.5, while
            // "1.5" and "1.2345" are refused.
            const bool threeDigits = digitAt(i + 1) && digitAt(i + 2) && digitAt(i + 3) && !digitAt(i + 4);
            if (!threeDigits)
                return false;
        } else if (c == u'e' || c == u'E') {
            // A typed amount has no exponent: "1e5" is a slip, not 100000.
            return false;
        } else {
            // Signs pass through here, as do stray characters, which ToAscii or ConvertDecimal
            // then refuses.
            cleaned.push_back(c);
        }
    }
    return ToAscii(cleaned, ascii);
}

// The exact decimal digits of a plain number that ConvertDecimal accepted ([sign] digits [. digits]).
Decimal DecimalOfPlain(std::string_view ascii)
{
    Decimal d;
    bool point = false;
    for (const char c : ascii) {
        if (c == '-') {
            d.negative = true;
        } else if (c == '.') {
            point = true;
        } else if (c >= '0' && c <= '9') {
            d.digits.push_back(c);
            // Leading zeros are counted too and taken back below: "0012.50" starts as "001250"
            // with pointPos 4 and ends as "125" with pointPos 2.
            if (!point)
                ++d.pointPos;
        }
    }
    const size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.pointPos = 0;
        return d;
    }
    d.digits.erase(0, first);
    d.pointPos -= static_cast<int>(first);
    // Cannot run past the front, because a digit other than zero is known to be there.
    while (d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// The double nearest to the digits (0 for none); false beyond the floating-point range.
bool DoubleOfDecimal(const Decimal& d, double& value)
{
    if (IsZero(d)) {
        value = 0;
        return true;
    }
    // Written as 0.digits with the exponent, matching the definition of Decimal, so from_chars
    // does a single correct rounding: "125" and 2 give 0.125e2, which is 12.5.
    const std::string text = "0." + d.digits + "e" + std::to_string(d.pointPos);
    double parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec == std::errc::result_out_of_range) {
        // A positive pointPos means the value was too large; otherwise it was too small to
        // represent and becomes zero.
        if (d.pointPos > 0)
            return false;
        parsed = 0;
    } else if (result.ec != std::errc() || !std::isfinite(parsed)) {
        return false;
    }
    value = d.negative ? -parsed : parsed;
    return true;
}

}  // namespace

double ParseUserNumberWith(std::u16string_view text, double defaultValue, char16_t decimalSeparator,
                           char16_t thousandsSeparator)
{
    // An empty text means 0, not defaultValue; a text of blanks alone has no digits and gives
    // defaultValue.
    if (text.empty())
        return 0;
    std::string ascii;
    double value = 0;
    if (!CleanTypedNumber(text, decimalSeparator, thousandsSeparator, ascii) || !ConvertDecimal(ascii, value))
        return defaultValue;
    return value;
}

double ParseUserNumber(std::u16string_view text, double defaultValue)
{
    const Settings::NumberFormat nf = Settings::CurrentNumberFormat();
    return ParseUserNumberWith(text, defaultValue, nf.decimalSeparator, nf.thousandsSeparator);
}

FieldNumberStatus ReadFieldNumberWith(std::u16string_view text, int decimals, double& value,
                                      char16_t decimalSeparator, char16_t thousandsSeparator)
{
    if (text.empty()) {
        value = 0;
        return FieldNumberStatus::Read;
    }
    std::string ascii;
    double checked = 0;
    // checked serves only to test the form and range. The result comes from the typed digits
    // instead, and value stays untouched unless Read is returned.
    if (!CleanTypedNumber(text, decimalSeparator, thousandsSeparator, ascii) || !ConvertDecimal(ascii, checked))
        return FieldNumberStatus::Unreadable;
    // Rounded on the digits as typed, so that 2.675 gives 2.68 as the lists show it.
    Decimal d = DecimalOfPlain(ascii);
    // A negative decimals keeps the digits as typed.
    if (decimals >= 0)
        RoundDigits(d, d.pointPos + decimals);
    // Counted after rounding and without outer zeros, so 1000000 counts as one digit and surplus
    // decimals do not cause a refusal.
    if (static_cast<int>(d.digits.size()) > kFieldDigits)
        return FieldNumberStatus::TooManyDigits;
    double read = 0;
    if (!DoubleOfDecimal(d, read))
        return FieldNumberStatus::Unreadable;
    value = read;
    return FieldNumberStatus::Read;
}

FieldNumberStatus ReadFieldNumber(std::u16string_view text, int decimals, double& value)
{
    const Settings::NumberFormat nf = Settings::CurrentNumberFormat();
    return ReadFieldNumberWith(text, decimals, value, nf.decimalSeparator, nf.thousandsSeparator);
}

double RoundToDecimals(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    Decimal d = ToDecimal15(value);
    // Adding pointPos turns a count of decimals into a count of significant digits: 1.005 to two
    // decimals keeps 3 digits and gives 1.01.
    RoundDigits(d, std::min(15, d.pointPos + std::clamp(digits, 0, 18)));
    double rounded = value;
    return DoubleOfDecimal(d, rounded) ? rounded : value;
}

double RoundToSignificant15(double value)
{
    if (!std::isfinite(value))
        return value;
    Decimal d = ToDecimal15(value);
    // ToDecimal15 has already done the rounding, and this only strips trailing zeros. 0.1 + 0.2,
    // stored as 0.30000000000000004, comes back as 0.3.
    RoundDigits(d, 15);
    double rounded = value;
    return DoubleOfDecimal(d, rounded) ? rounded : value;
}

std::u16string FormatFieldAmountWith(double value, int digits, char16_t decimalSeparator, char16_t thousandsSeparator)
{
    if (!std::isfinite(value))
        value = 0;
    digits = std::clamp(digits, 0, 18);
    Decimal d = ToDecimal15(value);
    RoundDigits(d, std::min(15, d.pointPos + digits));
    // Unlike WriteFixedTo, this does not change to exponent notation for large values: 1e20 is
    // written out with all its zeros.
    return WritePlain(d, digits, decimalSeparator, thousandsSeparator);
}

std::u16string FormatFieldAmount(double value, int digits)
{
    const Settings::NumberFormat nf = Settings::CurrentNumberFormat();
    return FormatFieldAmountWith(value, digits, nf.decimalSeparator, nf.thousandsSeparator);
}

std::u16string FormatFieldNumberWith(double value, int precision, char16_t decimalSeparator)
{
    if (!std::isfinite(value))
        value = 0;
    Decimal d = ToDecimal15(value);
    RoundDigits(d, std::clamp(precision, 1, 15));
    if (IsZero(d))
        return u"0";
    // Plain at any size, with zeros in the rounded places: 1234.5 with precision 3 gives 1230.
    return WritePlain(d, -1, decimalSeparator, 0);
}

std::u16string FormatFieldNumber(double value, int precision)
{
    return FormatFieldNumberWith(value, precision, Settings::CurrentNumberFormat().decimalSeparator);
}

double ParseNumberWith(std::u16string_view text, char16_t decimalCharacter)
{
    // An unreadable text and a real zero look the same here; TryParseNumberWith tells them apart.
    return TryParseNumberWith(text, decimalCharacter).value_or(0.0);
}

std::optional<double> TryParseNumberWith(std::u16string_view text, char16_t decimalCharacter)
{
    std::string cleaned;
    bool digitSeen = false;
    bool exponent = false;
    bool openParen = false;
    bool closeParen = false;
    bool trailingMinus = false;
    // Picks out what belongs to a number and passes over the rest, such as currency signs and
    // grouping. "(1,234.50)" with "." as decimal character collects "1234.50" and ends as -1234.5.
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const auto at = [&](size_t k) -> char16_t { return k < text.size() ? text[k] : char16_t{0}; };
        if (IsAsciiDigit(c)) {
            cleaned.push_back(static_cast<char>(c));
            digitSeen = true;
            // A digit after the minus shows that it was not trailing: "12-" gives -12 but "12-34"
            // gives 1234.
            trailingMinus = false;
        } else if (c == u'-' && cleaned.empty()) {
            cleaned.push_back('-');
        } else if (c == decimalCharacter) {
            cleaned.push_back('.');
        } else if ((c == u'e' || c == u'E') && digitSeen && !exponent &&
                   (IsAsciiDigit(at(i + 1)) || ((at(i + 1) == u'-' || at(i + 1) == u'+') && IsAsciiDigit(at(i + 2))))) {
            exponent = true;
            cleaned.push_back('e');
            if (!IsAsciiDigit(at(i + 1))) {
                cleaned.push_back(static_cast<char>(at(i + 1)));
                ++i;
            }
        } else if (c == u'-' && digitSeen) {
            trailingMinus = true;  // stays only when no digit follows
        } else if (c == u'(' && !digitSeen) {
            openParen = true;
        } else if (c == u')' && openParen && digitSeen) {
            closeParen = true;
        }
    }
    double value = 0;
    // Misplaced parts that were collected, such as a second decimal character, are refused here.
    if (!ConvertDecimal(cleaned, value) || !std::isfinite(value))
        return std::nullopt;
    // Only a positive value is turned round, so "(-5)" stays -5.
    if ((trailingMinus || (openParen && closeParen)) && value > 0)
        value = -value;
    return value;
}

double ClampDouble(double value, double bound1, double bound2)
{
    // The bounds may come in either order: 12 with bounds 10 and 1 gives 10. A NaN value fails
    // both comparisons and is returned unchanged.
    const double low = std::min(bound1, bound2);
    const double high = std::max(bound1, bound2);
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}
