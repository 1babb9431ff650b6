// Reading amounts of imported files (AmountText.h).
#include "interchange/AmountText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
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

// Currency signs, and the characters that East Asian amounts write as theirs ("1,000\u5186",
// "100\u5143", "1,000\uc6d0").
bool IsCurrencySign(char16_t c)
{
    return c == u'$' || (c >= 0xA2 && c <= 0xA5) || c == 0x058F || c == 0x060B || c == 0x09F2 || c == 0x09F3 ||
           c == 0x0AF1 || c == 0x0BF9 || c == 0x0E3F || c == 0x17DB || (c >= 0x20A0 && c <= 0x20CF) ||
           c == 0xFDFC || c == 0xFE69 || c == 0xFF04 || c == 0xFFE0 || c == 0xFFE1 || c == 0xFFE5 || c == 0xFFE6 ||
           c == 0x5143 || c == 0x5186 || c == 0xC6D0;
}

bool IsRunCharacter(char16_t c) { return IsAsciiLetter(c) || IsWordLetter(c) || IsCurrencySign(c); }

// A run longer than this ("EUR\u20ac" has four, "NT$" three) is no currency: the amount is unreadable.
constexpr size_t kLongestRun = 6;

// The signs and words that stand for one currency only.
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
    {u"RM", u"MYR"},      {u"S/.", u"PEN"},    {u"S/", u"PEN"},      {u"FR.", u"CHF"},     {u"T$", u"TOP"},
    {u"WS$", u"WST"},     {u"\u5186", u"JPY"},
};

// The signs that several currencies write at home, with the codes of those currencies one after
// another: an amount written with one is its account's money where the account's currency writes
// it, and another currency's elsewhere. Entry 0 is none.
struct SharedSign {
    std::u16string_view shown;
    std::u16string_view codes;
};
constexpr SharedSign kSharedSigns[] = {
    {},
    // The dollars, the pesos, the pataca and the escudo. The real, cordoba, pa'anga and tala are
    // written "R$", "C$", "T$" and "WS$" at home, never "$" alone.
    {u"$", u"USDCADAUDNZDHKDSGDTWDBSDBBDBZDBMDBNDKYDFJDGYDJMDLRDNADSBDSRDTTDXCDZWL"
           u"MXNARSCLPCOPCUPCUCDOPUYUMOPCVE"},
    {u"\u00a5", u"JPYCNYCNH"},
    {u"\u20a9", u"KRWKPW"},
    {u"\u20a1", u"CRCSVC"},
    {u"\u20a8", u"INRPKRLKRNPRMURSCR"},
    {u"\u0bf9", u"INRLKR"},
    {u"\ufdfc", u"IRRSAROMRQARYER"},
    {u"C$", u"CADNIO"},
    {u"kr", u"SEKNOKDKKISK"},
    {u"Rs", u"INRPKRLKRNPRMURSCR"},
    {u"\u5143", u"CNYCNHTWDHKDMOP"},
};
// How each shared sign is written (letters in upper case): "$" also in its small and full-width
// forms, "kr" and "Rs" also with their points.
struct SharedKey {
    std::u16string_view key;
    uint8_t shared;
};
constexpr SharedKey kSharedKeys[] = {
    {u"$", 1},      {u"\ufe69", 1}, {u"\uff04", 1}, {u"\u00a5", 2}, {u"\uffe5", 2}, {u"\u20a9", 3},
    {u"\uffe6", 3}, {u"\u20a1", 4}, {u"\u20a8", 5}, {u"\u0bf9", 6}, {u"\ufdfc", 7}, {u"C$", 8},
    {u"KR", 9},     {u"KR.", 9},    {u"RS", 10},    {u"RS.", 10},   {u"\uc6d0", 3}, {u"\u5143", 11},
};
// The signs of the tables above that hold a point or a slash, longest first: they are taken whole
// at an end of an amount, where a run of letters and signs would stop before the point.
constexpr std::u16string_view kPointedSigns[] = {u"S/.", u"KR.", u"RS.", u"FR.", u"S/"};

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

// The shared sign of an upper-case key; 0 for none.
uint8_t SharedOfKey(std::u16string_view key)
{
    for (const SharedKey& s : kSharedKeys)
        if (s.key == key) return s.shared;
    return 0;
}

// What a run of letters and signs beside an amount says of its currency.
struct RunCurrency {
    enum Kind { none, shared, named, unclear } kind = none; // none: the run is no currency at all
    std::u16string_view code;                              // named: as written, or the table's
    uint8_t sign = 0;                                      // shared: kSharedSigns' entry
};

// A sign or word of the tables is its currency or its shared sign; three letters are a code as
// written; a code joined to one sign ("USD$", "\u20acEUR") is that code where its currency writes
// the sign, and names a currency that cannot be told where it does not ("EUR$", "USD\u20ac"); any
// other run with a sign ("\u20ac$", "\u20ac\u20ac", "\u20bf", "XY$") names one that cannot be told.
// Letters without a sign that are neither a code nor a word are no currency.
RunCurrency Classify(std::u16string_view run)
{
    char16_t upper[kLongestRun];
    std::u16string_view key;
    if (!UpperKey(run, upper, key)) return {};
    if (const std::u16string_view code = CodeOfKey(key); !code.empty()) return {RunCurrency::named, code};
    if (const uint8_t shared = SharedOfKey(key); shared != 0) return {RunCurrency::shared, {}, shared};
    size_t ascii = 0, signs = 0;
    for (char16_t c : run) {
        if (IsAsciiLetter(c)) ++ascii;
        else if (IsCurrencySign(c)) ++signs;
        else if (!IsWordLetter(c)) return {};
    }
    if (signs == 0 && ascii == 3 && run.size() == 3) return {RunCurrency::named, run};
    if (signs == 0) return {};
    if (signs == 1 && ascii == 3 && run.size() == 4 && (IsCurrencySign(run.front()) || IsCurrencySign(run.back()))) {
        const bool signFirst = IsCurrencySign(run.front());
        const std::u16string_view code = run.substr(signFirst ? 1 : 0, 3);
        const RunCurrency sign = Classify(run.substr(signFirst ? 0 : 3, 1));
        if (sign.kind == RunCurrency::shared && SharedSignWrites(sign.sign, code)) return {RunCurrency::named, code};
        if (sign.kind == RunCurrency::named && sign.code == std::u16string_view(upper + (signFirst ? 1 : 0), 3))
            return {RunCurrency::named, code};
    }
    return {RunCurrency::unclear, {}};
}

// The length of a sign with a point or a slash standing alone at the front (or the back) of the
// text; 0 when there is none.
size_t PointedSignAtFront(std::u16string_view text)
{
    for (std::u16string_view key : kPointedSigns)
        if (text.size() >= key.size() && CharClass::EqualsAsciiUpper(text.substr(0, key.size()), key) &&
            (text.size() == key.size() || !IsRunCharacter(text[key.size()])))
            return key.size();
    return 0;
}

size_t PointedSignAtBack(std::u16string_view text)
{
    for (std::u16string_view key : kPointedSigns)
        if (text.size() >= key.size() && CharClass::EqualsAsciiUpper(text.substr(text.size() - key.size()), key) &&
            (text.size() == key.size() || !IsRunCharacter(text[text.size() - key.size() - 1])))
            return key.size();
    return 0;
}

// The length of the currency run at the front (or the back) of the text; 0 when there is none.
size_t CurrencyAtFront(std::u16string_view text)
{
    if (const size_t pointed = PointedSignAtFront(text); pointed > 0) return pointed;
    size_t n = 0;
    while (n < text.size() && IsRunCharacter(text[n])) ++n;
    return n > 0 && Classify(text.substr(0, n)).kind != RunCurrency::none ? n : 0;
}

size_t CurrencyAtBack(std::u16string_view text)
{
    if (const size_t pointed = PointedSignAtBack(text); pointed > 0) return pointed;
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

// "CR" (money in, 1) or "DR" (money out, -1) in any case at the end of the text, after a digit,
// a blank or a currency sign; 0 for neither.
int CreditDebitAtBack(std::u16string_view text)
{
    if (text.size() < 3 || IsAsciiLetter(text[text.size() - 3]) || IsWordLetter(text[text.size() - 3])) return 0;
    const std::u16string_view end = text.substr(text.size() - 2);
    if (CharClass::EqualsAsciiUpper(end, u"CR")) return 1;
    if (CharClass::EqualsAsciiUpper(end, u"DR")) return -1;
    return 0;
}

// The currency runs at one end of an amount: one, or a code and a sign of its currency side by side
// ("USD $10.00", "10.00 $ USD"; whether they name one currency the caller judges as for runs at two
// ends). A second code or a second sign at one end is no currency: the amount cannot be read.
class EndRuns {
public:
    bool Takes(std::u16string_view run)
    {
        const bool code = run.size() == 3 && std::all_of(run.begin(), run.end(), IsAsciiLetter);
        if (runs_ == 2 || (runs_ == 1 && code == code_)) return false;
        code_ = code;
        ++runs_;
        return true;
    }

private:
    int runs_ = 0;
    bool code_ = false;
};

} // namespace

bool SharedSignWrites(uint8_t shared, std::u16string_view code)
{
    if (shared == 0 || shared >= std::size(kSharedSigns) || code.size() != 3) return false;
    const std::u16string_view codes = kSharedSigns[shared].codes;
    for (size_t at = 0; at + 3 <= codes.size(); at += 3)
        if (SameCode(codes.substr(at, 3), code)) return true;
    return false;
}

std::u16string_view SharedSignText(uint8_t shared)
{
    return shared < std::size(kSharedSigns) ? kSharedSigns[shared].shown : std::u16string_view();
}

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
    // The runs at both ends must agree: two codes, two shared signs, a code beside a shared sign its
    // currency does not write, or a run that cannot be told, name no one currency.
    std::u16string_view code;
    uint8_t shared = 0;
    bool unclear = false;
    const auto take = [&](std::u16string_view run) {
        const RunCurrency c = Classify(run);
        if (c.kind == RunCurrency::unclear) {
            unclear = true;
        } else if (c.kind == RunCurrency::named) {
            if (code.empty()) code = c.code;
            else if (!SameCode(code, c.code)) unclear = true;
        } else if (c.kind == RunCurrency::shared) {
            if (shared == 0) shared = c.sign;
            else if (shared != c.sign) unclear = true;
        }
    };
    std::u16string_view s = TrimBlanks(text);
    bool negative = false;
    bool hasSign = false, parenthesised = false, creditDebit = false;
    EndRuns front, back;
    // Signs, parentheses, "CR" or "DR", and currencies around the number, in whatever order they stand.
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
        } else if (const int mark = creditDebit ? 0 : CreditDebitAtBack(s); mark != 0) {
            creditDebit = changed = true;
            negative = mark < 0;
            s.remove_suffix(2);
        } else if (const size_t n = CurrencyAtFront(s); n > 0 && front.Takes(s.substr(0, n))) {
            changed = true;
            take(s.substr(0, n));
            s.remove_prefix(n);
        } else if (const size_t m = CurrencyAtBack(s); m > 0 && back.Takes(s.substr(s.size() - m))) {
            changed = true;
            take(s.substr(s.size() - m));
            s.remove_suffix(m);
        }
    }
    // "CR" and "DR" are the amount's sign: beside a minus, a plus or parentheses they say no one thing.
    if (s.empty() || (creditDebit && (hasSign || parenthesised))) return std::nullopt;

    // The number: digit groups, then the decimal character and its digits. Groups of three after
    // the first ("1,234,567"), or the Indian grouping of twos before the last three ("12,34,567").
    std::string integer, fraction;
    char16_t grouping = 0;
    size_t group = 0;  // digits of the current group
    size_t groups = 0; // separators passed
    bool threes = true, twos = true; // the groups so far fit each grouping
    size_t i = 0;
    for (; i < s.size() && s[i] != decimal; ++i) {
        const char16_t c = s[i];
        if (IsAsciiDigit(c)) {
            integer.push_back(static_cast<char>(c));
            ++group;
            continue;
        }
        if (!IsGroupingCandidate(c) || group == 0 || (grouping != 0 && c != grouping)) return std::nullopt;
        // Before the first separator at most three digits (two in the Indian grouping), between two
        // exactly three (two).
        threes = threes && (groups == 0 ? group <= 3 : group == 3);
        twos = twos && (groups == 0 ? group <= 2 : group == 2);
        if (!threes && !twos) return std::nullopt;
        grouping = c;
        ++groups;
        group = 0;
    }
    if (groups > 0 && group != 3) return std::nullopt;
    if (i < s.size()) {
        for (++i; i < s.size(); ++i) {
            if (!IsAsciiDigit(s[i])) return std::nullopt;
            fraction.push_back(static_cast<char>(s[i]));
        }
    }
    if (integer.empty() && fraction.empty()) return std::nullopt;
    double value = 0;
    if (!ToValue(negative, integer, fraction, value)) return std::nullopt;
    if (!code.empty() && shared != 0 && !SharedSignWrites(shared, code)) unclear = true;
    if (currency != nullptr) {
        if (unclear) currency->unclear = true;
        else if (!code.empty()) currency->code = code;
        else currency->shared = shared;
    }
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
