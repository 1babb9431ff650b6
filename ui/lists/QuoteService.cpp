/*
 * Chooses the currency pairs to ask for, builds the request address and turns the reply text into
 * rates. PlanQuotePairs fixes the order of the pairs, QuoteRequestText sends them in that order,
 * and ReadQuoteReply returns its rates at the same positions. The same unchanged pair list
 * therefore has to go into the request and into the reading. The reply is read through views into
 * its bytes, and a field becomes a number only after its whole text has been checked.
 */
#include "ui/lists/QuoteService.h"

#include <QUrlQuery>
#include <charconv>
#include <cmath>
#include <set>
#include <string>
#include <unordered_map>

#include "model/Currency.h"
#include "model/ExRate.h"

namespace ui {

namespace {

// Plain range checks, independent of the locale and well defined for bytes above 0x7F, which
// std::isalpha does not promise for a negative char.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Blanks, then one pair of double quotes around the text, then blanks inside them.
std::string_view Unquote(std::string_view s)
{
    s = Trim(s);
    // The size check keeps a lone quote from counting as both the opening and the closing one. The
    // field " 1.25 " with its quotes gives 1.25.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        s = Trim(s.substr(1, s.size() - 2));
    return s;
}

// Lines split at CR LF, LF or CR, empty lines at the end dropped.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        // CR LF is one line end. Without the skip, the LF would add an empty line after each line,
        // and ReadQuoteReply would refuse the reply as EmptyLine.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The last line may lack a line end.
    if (start < text.size())
        lines.push_back(text.substr(start));
    // Lines of blanks at the end go too, so an EmptyLine problem always means a gap before further
    // text.
    while (!lines.empty() && Trim(lines.back()).empty())
        lines.pop_back();
    return lines;
}

std::string UpperKey(std::string_view s)
{
    std::string key(s);
    for (char& c : key)
        c = AsciiUpper(c);
    return key;
}

// The six letters that begin the text before the line's first comma, when no further letter follows
// them: the pair the line names.
std::optional<std::string_view> PairLetters(std::string_view line)
{
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::string_view head = Unquote(line.substr(0, comma));
    // A seventh character is allowed if it is not a letter: "EURUSD=X,1.08" names EURUSD, while
    // "EURUSDT,1.08" names nothing. The result keeps the case of the reply, which pairOfLine needs
    // to tell similar codes apart.
    if (head.size() < 6 || (head.size() > 6 && IsAsciiLetter(head[6])))
        return std::nullopt;
    for (size_t c = 0; c < 6; ++c)
        if (!IsAsciiLetter(head[c]))
            return std::nullopt;
    return head.substr(0, 6);
}

} // namespace

bool IsQuoteCode(const QString& code)
{
    if (code.size() != 3)
        return false;
    for (QChar c : code)
        if (c.unicode() > 0x7F || !IsAsciiLetter(static_cast<char>(c.unicode())))
            return false;
    return true;
}

TQuotePlan PlanQuotePairs(const std::vector<vemar::TCurrency>& enabled,
                          const std::function<double(uint64_t, uint64_t)>& rate)
{
    TQuotePlan plan;
    // codes and usable run parallel to enabled, so one index serves all three.
    std::vector<QString> codes;
    std::vector<bool> usable;
    for (const vemar::TCurrency& c : enabled) {
        const QString code = QString::fromStdU16String(c.GetCode());
        codes.push_back(code);
        // A currency without the download flag or with id 0 is neither asked for nor named in the
        // two lists.
        const bool wanted = c.updateRate != 0 && c.GetId() != 0;
        usable.push_back(wanted && IsQuoteCode(code));
        if (wanted && code.isEmpty())
            plan.missingCode.append(QString::fromStdU16String(c.name));
        else if (wanted && !IsQuoteCode(code))
            plan.badCode.append(QString::fromStdU16String(c.name));
    }
    std::set<std::pair<uint64_t, uint64_t>> requested;
    for (size_t i = 0; i < enabled.size(); ++i) {
        for (size_t j = 0; j < enabled.size(); ++j) {
            // Equal codes are skipped, which also covers i == j. The comparison is case-sensitive,
            // so "usd" and "USD" do make a pair.
            if (!usable[i] || !usable[j] || codes[i] == codes[j])
                continue;
            vemar::TExRateHeader header;
            // The loops meet each pair twice, as (i, j) and as (j, i). The header's form of the
            // pair is the key in requested, and a key already there is passed over.
            header.SetPair(enabled[i].GetId(), enabled[j].GetId());
            if (!requested.insert({header.first, header.second}).second)
                continue;
            // The currency worth more comes first, so that the rate sent back is above 1 where it can be.
            const bool iFirst = rate(enabled[i].GetId(), enabled[j].GetId()) > 1.0;
            // With a rate of 1.08 from i to j, i comes first; with 0.93, j does. At exactly 1, the
            // value for no stored rate, j comes first too.
            const size_t first = iFirst ? i : j;
            const size_t second = iFirst ? j : i;
            plan.pairs.push_back({enabled[first].GetId(), enabled[second].GetId(), codes[first], codes[second]});
        }
    }
    return plan;
}

QString QuoteRequestText(const std::vector<TQuotePair>& pairs)
{
    // The order matters: a reply of bare numbers is matched to the pairs by position.
    QStringList keys;
    for (const TQuotePair& p : pairs)
        keys.append(p.Key());
    return keys.join(QLatin1Char(','));
}

TQuoteAddress QuoteUrl(const QString& baseAddress, const QString& requestText, QUrl& url)
{
    // url is written only when the result is Ok; otherwise the caller's value stays as it was.
    const QString trimmed = baseAddress.trimmed();
    if (trimmed.isEmpty())
        return TQuoteAddress::Empty;
    QUrl base(trimmed, QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
        base.host().isEmpty() || base.hasQuery() || base.hasFragment())
        return TQuoteAddress::Invalid;
    QString path = base.path();
    // Without the slash the file name would run into the last folder: "/api" has to give
    // "/api/quotes.php", not "/apiquotes.php". An empty path gives "/quotes.php".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    base.setPath(path + QStringLiteral("quotes.php"));
    // The commas are encoded as well: "EURUSD,EURGBP" is sent as "EURUSD%2CEURGBP".
    base.setQuery(QStringLiteral("currencies=") + QString::fromLatin1(QUrl::toPercentEncoding(requestText)),
                  QUrl::StrictMode);
    url = base;
    return TQuoteAddress::Ok;
}

// The lower bound also refuses zero and negative rates.
bool IsStorableRate(double rate) { return std::isfinite(rate) && rate >= 1e-9 && rate <= 1e9; }

std::optional<double> ReadQuoteNumber(std::string_view field)
{
    // The grammar is checked by hand while the accepted characters are copied to plain, and
    // from_chars then converts that copy without regard to the locale.
    const std::string_view s = Unquote(field);
    std::string plain;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        // Only a minus is copied, since from_chars does not accept a leading plus. A negative
        // number passes the grammar and is refused at the end by IsStorableRate.
        if (s[i] == '-')
            plain += '-';
        ++i;
    }
    // Digits only: a comma is never part of a rate. Read as a thousands separator, a decimal comma
    // ("1,234" meaning 1.234) would give a rate a thousand times too large.
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        plain += s[i++];
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        plain += s[i++];
        while (i < s.size() && IsDigit(s[i])) {
            plain += s[i++];
            ++digits;
        }
    }
    // Digits on both sides of the point count together, so ".5" and "5." are numbers, but "."
    // alone is not.
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        plain += s[i++];
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            plain += s[i++];
        size_t exponent = 0;
        while (i < s.size() && IsDigit(s[i])) {
            plain += s[i++];
            ++exponent;
        }
        if (exponent == 0)
            return std::nullopt;
    }
    // Anything left over refuses the whole field: "1,234" stops at the comma after one character
    // of five.
    if (i != s.size())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // Catches values that fit the grammar but not a double, such as "1e999", as well as rates
    // outside the storable range.
    if (error != std::errc() || end != plain.data() + plain.size() || !IsStorableRate(value))
        return std::nullopt;
    return value;
}

TQuoteReply ReadQuoteReply(const QByteArray& body, const std::vector<TQuotePair>& pairs)
{
    TQuoteReply reply;
    // Sized before any return, so a caller can index rates by pair even when there is a problem.
    reply.rates.assign(pairs.size(), std::nullopt);
    const std::string_view text(body.constData(), static_cast<size_t>(body.size()));
    if (text.find('\0') != std::string_view::npos) {
        reply.problem = TQuoteProblem::ZeroByte;
        return reply;
    }
    const std::vector<std::string_view> lines = SplitLines(text);
    for (std::string_view line : lines) {
        if (Trim(line).empty()) {
            reply.problem = TQuoteProblem::EmptyLine;
            return reply;
        }
    }

    // The pairs by their letters; codes that differ only in case are told apart by their exact letters.
    std::unordered_map<std::string, std::vector<size_t>> byKey;
    for (size_t k = 0; k < pairs.size(); ++k)
        byKey[UpperKey(pairs[k].Key().toStdString())].push_back(k);
    const auto pairOfLine = [&](std::string_view line) -> std::optional<size_t> {
        const std::optional<std::string_view> letters = PairLetters(line);
        if (!letters)
            return std::nullopt;
        const auto found = byKey.find(UpperKey(*letters));
        if (found == byKey.end())
            return std::nullopt;
        // A single candidate is taken whatever the case of its letters. When several pairs share
        // the upper-case key, only an exact match decides, and without one the line names no pair.
        if (found->second.size() == 1)
            return found->second.front();
        for (size_t k : found->second)
            if (pairs[k].Key().toStdString() == *letters)
                return k;
        return std::nullopt;
    };
    const auto rateOfLine = [](std::string_view line) {
        const size_t comma = line.find(',');
        return ReadQuoteNumber(comma == std::string_view::npos ? line : line.substr(comma + 1));
    };

    std::vector<std::optional<size_t>> lineKeys;
    bool keyed = false;
    // All lines are looked at before any rate is taken, because a single line that names a
    // requested pair switches the whole reply to matching by letters.
    for (std::string_view line : lines) {
        lineKeys.push_back(pairOfLine(line));
        keyed = keyed || lineKeys.back().has_value();
    }
    if (!keyed) {
        // An empty reply ends here too when pairs were asked for: it has 0 lines.
        if (lines.size() != pairs.size()) {
            reply.problem = TQuoteProblem::LineCount;
            return reply;
        }
        // A bare number stands for the pair of its place. A line with a comma must start with that
        // pair: one that names another pair (the reverse of the one asked, say) or none at all (an
        // error text such as "Error,400") would store a wrong rate.
        for (size_t k = 0; k < lines.size(); ++k) {
            const bool bare = lines[k].find(',') == std::string_view::npos;
            const std::optional<std::string_view> letters = PairLetters(lines[k]);
            // No line matched a pair above, so letters can agree here only when several requested
            // pairs differ just in case and the line fits none exactly; its position then decides.
            // Other lines with a comma leave their pair without a rate, and the rest are still
            // read.
            if (bare || (letters && UpperKey(*letters) == UpperKey(pairs[k].Key().toStdString())))
                reply.rates[k] = rateOfLine(lines[k]);
        }
        return reply;
    }
    std::vector<int> answers(pairs.size(), 0);
    for (size_t l = 0; l < lines.size(); ++l) {
        // Once matching goes by letters, bare numbers are passed over as well.
        if (!lineKeys[l])
            continue;
        const size_t k = *lineKeys[l];
        // Lines are counted, not usable rates: "EURUSD,N/A" followed by "EURUSD,1.08" still leaves
        // the pair without a rate.
        if (++answers[k] == 1)
            reply.rates[k] = rateOfLine(lines[l]);
        else
            reply.rates[k] = std::nullopt; // answered twice: neither answer is taken
    }
    return reply;
}

} // namespace ui
