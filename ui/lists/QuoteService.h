#pragma once
// The request to the quote service and the reading of its reply, as plain functions.
//
// Planning: every unordered pair of enabled currencies that take part in the download is asked for
// once, the currency worth more by the stored rate first. Only codes of three ASCII letters are sent;
// currencies marked for the download without such a code are left out and named.
//
// The request is a GET of "quotes.php?currencies=" + the pair codes joined by "," (percent-encoded)
// below the base address the user set; the reply holds one line per pair "<pair>,<rate>" (or just
// "<rate>" in the order of the request). Nothing here touches the database or the network.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vemar {
class TCurrency;
}

namespace ui {

// One requested pair: 1 unit of the first currency is worth the rate in units of the second.
struct TQuotePair {
    uint64_t firstId = 0;
    uint64_t secondId = 0;
    QString firstCode;
    QString secondCode;
    // The six letters sent for the pair.
    QString Key() const { return firstCode + secondCode; }
    bool operator==(const TQuotePair&) const = default;
};

struct TQuotePlan {
    std::vector<TQuotePair> pairs;
    QStringList missingCode; // names of currencies marked for the download without a code
    QStringList badCode;     // names of those whose code is not three ASCII letters
};

// Exactly three ASCII letters.
bool IsQuoteCode(const QString& code);

// The pairs of the enabled currencies (in the order the list gives them) that have the download flag
// and a code; rate(a, b) is the stored rate from a to b (1 when none).
TQuotePlan PlanQuotePairs(const std::vector<vemar::TCurrency>& enabled,
                          const std::function<double(uint64_t, uint64_t)>& rate);

// The pair codes joined by "," with no spaces.
QString QuoteRequestText(const std::vector<TQuotePair>& pairs);

enum class TQuoteAddress { Ok, Empty, Invalid };
// The request's address under the base address (http or https with a host, no query or fragment):
// "quotes.php" joined to its path, the query percent-encoded.
TQuoteAddress QuoteUrl(const QString& baseAddress, const QString& requestText, QUrl& url);

// Rates the program stores: finite, from 1e-9 to 1e9.
bool IsStorableRate(double rate);

// The rate field of a reply line, read strictly: an optional sign, digits, an optional "." with
// digits, an optional exponent (no grouping commas); blanks and double quotes around it are dropped. Anything else, and a rate that is not storable, gives nothing.
std::optional<double> ReadQuoteNumber(std::string_view field);

enum class TQuoteProblem {
    None,
    ZeroByte,    // a zero byte anywhere
    EmptyLine,   // an empty line before the last line with text
    LineCount,   // lines without pair codes, but not one for each pair
};

// What a reply gives each requested pair: a rate, or nothing (the pair failed).
struct TQuoteReply {
    TQuoteProblem problem = TQuoteProblem::None; // a malformed reply gives no rate at all
    std::vector<std::optional<double>> rates;    // one per requested pair
};

// Lines end with CR LF, LF or CR; empty lines at the end are dropped. A line "starts with its pair"
// when the text before its first comma begins with a pair's six letters (not followed by a letter);
// once any line does, lines are matched to pairs by their letters (a pair answered twice fails, lines
// naming no requested pair are not read); otherwise the lines must be exactly one per pair, in order,
// each a bare number or starting with its own pair.
TQuoteReply ReadQuoteReply(const QByteArray& body, const std::vector<TQuotePair>& pairs);

} // namespace ui
