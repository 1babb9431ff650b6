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

// The letters beyond ASCII of the currency words ("z\u0142", "K\u010d").
bool IsWordLetter(char16_t c) { return c == 0x0141 || c == 0x0142 || c == 0x010C || c == 0x010D; }

bool IsCurrencySign(char16_t c)
{
    return c == u'$' || (c >= 0xA2 && c <= 0xA5) || c == 0x058F || c == 0x060B || c == 0x09F2 || c == 0x09F3 ||
           c == 0x0AF1 || c == 0x0BF9 || c == 0x0E3F || c == 0x17DB || (c >= 0x20A0 && c <= 0x20CF) ||
           c == 0xFDFC || c == 0xFE69 || c == 0xFF04 || c == 0xFFE0 || c == 0xFFE1 || c == 0xFFE5 || c == 0xFFE6;
}

bool IsRunCharacter(char16_t c) { return IsAsciiLetter(c) || IsWordLetter(c) || IsCurrencySign(c); }

// A run longer than this ("EUR\u20ac" has four, "NT$" three) is no currency: the amount is unreadable.
constexpr size_t kLongestRun = 6;

// The signs and words that stand for one currency only, and those that several currencies use at
// home, which name none of them: an amount written with one of those is taken as its account's.
struct SignCode {
    std::u16string_view sign; // letters in upper case
    std::u16string_view code;
};
constexpr SignCode kSignCodes[] = {
    {u"\u20ac", u"EUR"},  {u"\u00a3", u"GBP"}, {u"\uffe1", u"GBP"},  {u"\u20b9", u"INR"},  {u"\u0af1", u"INR"},
    {u"\u20bd", u"RUB"},  {u"\u20aa", u"ILS"}, {u"\u20ba", u"TRY"},  {u"\u20b4", u"UAH"},  {u"\u20ab", u"VND"},
    {u"\u20a6", u"NGN"},  {u"\u20b1", u"PHP"}, {u"\u20b8", u"KZT"},  {u"\u20be", u"GEL"},  {u"\u20bc", u"AZN"},
    {u"\u20ae", u"MNT"},  {u"\u20b2", u"PYG"}, {u"\u20ad", u"LAK"},  {u"\u20b5", u"GHS"},  {u"\u20c0", u"KGS"},
    {u"\u0e3f", u"THB"},  {u"\u058f", u"AMD"}, {u"\u09f3", u"BDT"},  {u"\u17db", u"KHR"},  {u"\u060b", u"AFN"},
    {u"US$", u"USD"},     {u"A$", u"AUD"},     {u"AU$", u"AUD"},     {u"CA$", u"CAD"},     {u"NZ$", u"NZD"},
    {u"HK$", u"HKD"},     {u"R$", u"BRL"},     {u"S$", u"SGD"},      {u"NT$", u"TWD"},     {u"MX$", u"MXN"},
    {u"RD$", u"DOP"},     {u"J$", u"JMD"},     {u"Z\u0141", u"PLN"}, {u"K\u010c", u"CZK"}, {u"FT", u"HUF"},
};
// "$" and its small and full-width forms, "\u00a5" (yen and yuan), "\u20a9" (both Koreas' won), "\u20a1"
// (two colones), "\u20a8" and the Tamil rupee (India and Sri Lanka), the rial sign, "C$" (Canada and
// Nicaragua), "kr" (four crowns).
constexpr std::u16string_view kNeutralSigns[] = {
    u"$", u"\ufe69", u"\uff04", u"\u00a5", u"\uffe5", u"\u20a9", u"\uffe6", u"\u20a1", u"\u20a8", u"\u0bf9",
    u"\ufdfc", u"C$", u"KR",
};

// The run in upper case (ASCII and the word letters); false when it is longer than any key.
bool UpperKey(std::u16string_view run, char16_t (&upper)[kLongestRun], std::u16string_view& key)
{
    if (run.empty() || run.size() > kLongestRun) return false;
    for (size_t i = 0; i < run.size(); ++i) {
        const char16_t c = run[i];
        upper[i] = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A')
                   : c == 0x0142 || c == 0x010D ? static_cast<char16_t>(c - 1)
                                                : c;
    }
    key = std::u16string_view(upper, run.size());
    return true;
}

// The code of the one currency a sign or word stands for, from its upper-case key; empty for none.
std::u16string_view CodeOfKey(std::u16string_view key)
{
    for (const SignCode& s : kSignCodes)
        if (s.sign == key) return s.code;
    return {};
}

bool IsNeutral(std::u16string_view key)
{
    return std::find(std::begin(kNeutralSigns), std::end(kNeutralSigns), key) != std::end(kNeutralSigns);
}

// What a run of letters and signs beside an amount says of its currency.
struct RunCurrency {
    enum Kind { none, neutral, named, unclear } kind = none; // none: the run is no currency at all
    std::u16string_view code;                               // named: as written, or the table's
};

// Three letters are a code as written; a sign or word of the tables is its currency or none; a code
// joined to one sign ("USD$", "\u20acEUR") is that code, unless the sign names another currency; any
// other run with a sign ("\u20ac$", "\u20ac\u20ac", "\u20bf", "XY$") names a currency that cannot be told.
// Letters without a sign that are neither a code nor a word are no currency.
RunCurrency Classify(std::u16string_view run)
{
    char16_t upper[kLongestRun];
    std::u16string_view key;
    if (!UpperKey(run, upper, key)) return {};
    size_t ascii = 0, signs = 0;
    for (char16_t c : run) {
        if (IsAsciiLetter(c)) ++ascii;
        else if (IsCurrencySign(c)) ++signs;
        else if (!IsWordLetter(c)) return {};
    }
    if (signs == 0 && ascii == 3 && run.size() == 3) return {RunCurrency::named, run};
    if (const std::u16string_view code = CodeOfKey(key); !code.empty()) return {RunCurrency::named, code};
    if (IsNeutral(key)) return {RunCurrency::neutral, {}};
    if (signs == 0) return {};
    if (signs == 1 && ascii == 3 && run.size() == 4 && (IsCurrencySign(run.front()) || IsCurrencySign(run.back()))) {
        const bool signFirst = IsCurrencySign(run.front());
        const std::u16string_view code = run.substr(signFirst ? 1 : 0, 3);
        const RunCurrency sign = Classify(run.substr(signFirst ? 0 : 3, 1));
        if (sign.kind == RunCurrency::neutral) return {RunCurrency::named, code};
        if (sign.kind == RunCurrency::named && sign.code == std::u16string_view(upper + (signFirst ? 1 : 0), 3))
            return {RunCurrency::named, code};
    }
    return {RunCurrency::unclear, {}};
}

// The length of the currency run at the front (or the back) of the text; 0 when there is none.
size_t CurrencyAtFront(std::u16string_view text)
{
    size_t n = 0;
    while (n < text.size() && IsRunCharacter(text[n])) ++n;
    return n > 0 && Classify(text.substr(0, n)).kind != RunCurrency::none ? n : 0;
}

size_t CurrencyAtBack(std::u16string_view text)
{
    size_t n = 0;
    while (n < text.size() && IsRunCharacter(text[text.size() - 1 - n])) ++n;
    return n > 0 && Classify(text.substr(text.size() - n)).kind != RunCurrency::none ? n : 0;
}

bool SameCode(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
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

} // namespace

std::u16string_view SignCurrencyCode(std::u16string_view sign)
{
    char16_t upper[kLongestRun];
    std::u16string_view key;
    if (!UpperKey(sign, upper, key)) return {};
    return CodeOfKey(key);
}

std::optional<double> WorkedOutAmount(double value)
{
    // What a file may write has at most 15 significant digits, so less than 10^15 before the mark;
    // the digits of binary noise beyond the fifteenth are no digits of the amount.
    if (!std::isfinite(value) || std::fabs(RoundToSignificant15(value)) >= 1e15) return std::nullopt;
    return value;
}

std::optional<double> ReadAmountWith(std::u16string_view text, char16_t decimal, AmountCurrency* currency)
{
    if (currency != nullptr) *currency = {};
    // The runs at both ends must agree: two codes, or a run that cannot be told, name no one currency.
    AmountCurrency written;
    const auto take = [&written](std::u16string_view run) {
        const RunCurrency c = Classify(run);
        if (c.kind == RunCurrency::unclear) written.unclear = true;
        if (c.kind != RunCurrency::named) return;
        if (written.code.empty()) written.code = c.code;
        else if (!SameCode(written.code, c.code)) written.unclear = true;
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
    if (written.unclear) written.code = {};
    if (currency != nullptr) *currency = written;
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
