// Reading amounts of imported files (AmountText.h).
#include "interchange/AmountText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "foundation/core/CharClass.h"
#include "foundation/core/NumberText.h"

namespace ExportUtils {

namespace {

using CharClass::IsAsciiDigit;

bool IsAmountBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u202F';
}

std::u16string_view TrimBlanks(std::u16string_view text)
{
    while (!text.empty() && IsAmountBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAmountBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsMinus(char16_t c) { return c == u'-' || c == u'\u2212'; }
bool IsSign(char16_t c) { return IsMinus(c) || c == u'+'; }

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool IsCurrencySign(char16_t c)
{
    return c == u'$' || (c >= 0xA2 && c <= 0xA5) || c == 0x058F || c == 0x060B || c == 0x09F2 || c == 0x09F3 ||
           c == 0x0AF1 || c == 0x0BF9 || c == 0x0E3F || c == 0x17DB || (c >= 0x20A0 && c <= 0x20CF) ||
           c == 0xFDFC || c == 0xFE69 || c == 0xFF04 || c == 0xFFE0 || c == 0xFFE1 || c == 0xFFE5 || c == 0xFFE6;
}

// Whether the letters and signs of a run name a currency: three letters, or a sign with at most
// three letters ("US$").
bool IsCurrency(std::u16string_view run)
{
    size_t letters = 0, signs = 0;
    for (char16_t c : run) {
        if (IsAsciiLetter(c)) ++letters;
        else if (IsCurrencySign(c)) ++signs;
        else return false;
    }
    return signs > 0 ? letters <= 3 : letters == 3;
}

// The length of the currency run at the front (or the back) of the text; 0 when there is none.
size_t CurrencyAtFront(std::u16string_view text)
{
    size_t n = 0;
    while (n < text.size() && (IsAsciiLetter(text[n]) || IsCurrencySign(text[n]))) ++n;
    return n > 0 && IsCurrency(text.substr(0, n)) ? n : 0;
}

size_t CurrencyAtBack(std::u16string_view text)
{
    size_t n = 0;
    while (n < text.size() && (IsAsciiLetter(text[text.size() - 1 - n]) || IsCurrencySign(text[text.size() - 1 - n])))
        ++n;
    return n > 0 && IsCurrency(text.substr(text.size() - n)) ? n : 0;
}

bool IsGroupingCandidate(char16_t c)
{
    return c == u'.' || c == u',' || c == u'\'' || c == u'\u2019' || IsAmountBlank(c);
}

// The digits of an amount as "-123.45", from its integer and fraction digits; false when it has
// more significant digits than a double holds.
bool ToValue(bool negative, const std::string& integer, const std::string& fraction, double& value)
{
    size_t first = 0;
    while (first < integer.size() && integer[first] == '0') ++first;
    size_t last = fraction.size();
    while (last > 0 && fraction[last - 1] == '0') --last;
    size_t significant = integer.size() - first + last;
    if (first == integer.size()) {
        // Below one: the zeros after the decimal mark do not count.
        size_t lead = 0;
        while (lead < last && fraction[lead] == '0') ++lead;
        significant = last - lead;
    }
    if (significant > static_cast<size_t>(kAmountDigits)) return false;
    std::string number = negative ? "-" : "";
    number += integer.empty() ? "0" : integer;
    if (!fraction.empty()) number += "." + fraction;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    return result.ec == std::errc() && result.ptr == number.data() + number.size();
}

// The signs that stand for one currency only. A sign that several currencies use at home names none
// of them, so an amount written with it is taken as its account's: "$", "\u00a5" (yen and yuan),
// "\u20a9" (both Koreas' won), "\u20a1" (two colones), "kr", "C$" (Canada and Nicaragua).
struct SignCode {
    std::u16string_view sign; // letters in upper case
    std::u16string_view code;
};
constexpr SignCode kSignCodes[] = {
    {u"\u20ac", u"EUR"}, {u"\u00a3", u"GBP"}, {u"\u20b9", u"INR"}, {u"\u20bd", u"RUB"}, {u"\u20aa", u"ILS"},
    {u"\u20ba", u"TRY"}, {u"\u20b4", u"UAH"}, {u"\u20ab", u"VND"}, {u"\u20a6", u"NGN"}, {u"\u20b1", u"PHP"},
    {u"\u20b8", u"KZT"}, {u"\u20be", u"GEL"}, {u"\u20bc", u"AZN"}, {u"\u20ae", u"MNT"}, {u"\u20b2", u"PYG"},
    {u"\u20ad", u"LAK"}, {u"\u20b5", u"GHS"}, {u"\u0e3f", u"THB"}, {u"\u058f", u"AMD"}, {u"US$", u"USD"},
    {u"A$", u"AUD"},     {u"AU$", u"AUD"},    {u"CA$", u"CAD"},    {u"NZ$", u"NZD"},    {u"HK$", u"HKD"},
    {u"R$", u"BRL"},
};

} // namespace

std::u16string_view SignCurrencyCode(std::u16string_view sign)
{
    // The longest key has three characters.
    if (sign.empty() || sign.size() > 3) return {};
    char16_t upper[3];
    for (size_t i = 0; i < sign.size(); ++i)
        upper[i] = sign[i] >= u'a' && sign[i] <= u'z' ? static_cast<char16_t>(sign[i] - u'a' + u'A') : sign[i];
    const std::u16string_view key(upper, sign.size());
    for (const SignCode& s : kSignCodes)
        if (s.sign == key) return s.code;
    return {};
}

std::optional<double> WorkedOutAmount(double value)
{
    // What a file may write has at most 15 significant digits, so less than 10^15 before the mark;
    // the digits of binary noise beyond the fifteenth are no digits of the amount.
    if (!std::isfinite(value) || std::fabs(RoundToSignificant15(value)) >= 1e15) return std::nullopt;
    return value;
}

std::optional<double> ReadAmountWith(std::u16string_view text, char16_t decimal, std::u16string_view* code)
{
    if (code != nullptr) *code = {};
    std::u16string_view written; // the first currency that names one: a code, or a sign of one currency
    const auto take = [&written](std::u16string_view run) {
        if (!written.empty()) return;
        written = std::all_of(run.begin(), run.end(), IsAsciiLetter) ? run : SignCurrencyCode(run);
    };
    std::u16string_view s = TrimBlanks(text);
    bool negative = false;
    bool hasSign = false, parenthesised = false, currencyFront = false, currencyBack = false;
    // Signs, parentheses and currencies around the number, in whatever order they stand.
    for (bool changed = true; changed && !s.empty();) {
        changed = false;
        s = TrimBlanks(s);
        if (s.empty()) break;
        if (!hasSign && !parenthesised && s.size() > 1 && s.front() == u'(' && s.back() == u')') {
            parenthesised = negative = changed = true;
            s = s.substr(1, s.size() - 2);
        } else if (!hasSign && !parenthesised && IsSign(s.front())) {
            hasSign = changed = true;
            negative = IsMinus(s.front());
            s.remove_prefix(1);
        } else if (!hasSign && !parenthesised && IsSign(s.back())) {
            hasSign = changed = true;
            negative = IsMinus(s.back());
            s.remove_suffix(1);
        } else if (const size_t n = currencyFront ? 0 : CurrencyAtFront(s); n > 0) {
            currencyFront = changed = true;
            take(s.substr(0, n));
            s.remove_prefix(n);
        } else if (const size_t m = currencyBack ? 0 : CurrencyAtBack(s); m > 0) {
            currencyBack = changed = true;
            take(s.substr(s.size() - m));
            s.remove_suffix(m);
        }
    }
    if (s.empty()) return std::nullopt;

    // The number: digit groups, then the decimal character and its digits.
    std::string integer, fraction;
    char16_t grouping = 0;
    size_t group = 0; // digits of the current group
    bool grouped = false;
    size_t i = 0;
    for (; i < s.size() && s[i] != decimal; ++i) {
        const char16_t c = s[i];
        if (IsAsciiDigit(c)) {
            integer.push_back(static_cast<char>(c));
            ++group;
            continue;
        }
        if (!IsGroupingCandidate(c) || group == 0 || (grouping != 0 && c != grouping)) return std::nullopt;
        // Before the first separator at most three digits, between two exactly three.
        if (grouped ? group != 3 : group > 3) return std::nullopt;
        grouping = c;
        grouped = true;
        group = 0;
    }
    if (grouped && group != 3) return std::nullopt;
    if (i < s.size()) {
        for (++i; i < s.size(); ++i) {
            if (!IsAsciiDigit(s[i])) return std::nullopt;
            fraction.push_back(static_cast<char>(s[i]));
        }
    }
    if (integer.empty() && fraction.empty()) return std::nullopt;
    double value = 0;
    if (!ToValue(negative, integer, fraction, value)) return std::nullopt;
    if (code != nullptr) *code = written;
    return value;
}

std::optional<double> ReadOfxAmount(std::u16string_view text)
{
    std::u16string_view s = TrimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s.remove_prefix(1);
    }
    std::string integer, fraction;
    bool mark = false;
    for (char16_t c : s) {
        if (c == u'.' || c == u',') {
            if (mark) return std::nullopt;
            mark = true;
        } else if (IsAsciiDigit(c)) {
            (mark ? fraction : integer).push_back(static_cast<char>(c));
        } else {
            return std::nullopt;
        }
    }
    if (integer.empty() && fraction.empty()) return std::nullopt;
    double value = 0;
    if (!ToValue(negative, integer, fraction, value)) return std::nullopt;
    return value;
}

} // namespace ExportUtils
