/*
 * Prepares a download of exchange rates, then stores its result and words the messages for the
 * user. Begin chooses the pairs, keeps them in pairs_ and returns either the address to fetch or
 * the reason why nothing is sent. The caller does the transfer and hands its result to Finish,
 * which reads the reply against the same pairs_, so Begin has to come first. Finish stores the
 * rates it could read in one undo step and lists the pairs that got none.
 */
#include "ui/lists/RateDownload.h"

#include <algorithm>

#include "foundation/core/Clock.h"
#include "model/Currency.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"

namespace ui {

namespace {

// A reply line is "<six letters>,<rate>" and a line end; anything much longer is not a reply.
constexpr qint64 kReplyBytesPerPair = 256;
constexpr qint64 kSmallestReplyCap = 64 * 1024;
// A message lists at most this many pairs.
constexpr size_t kListedPairs = 30;

QString Section() { return QString::fromLatin1(kRatesSection); }

QString ReasonOf(const platform::THttpResult& result)
{
    using platform::THttpOutcome;
    switch (result.outcome) {
    case THttpOutcome::HttpStatus:
        return Tr(27106, "The server answered with status %1.").arg(result.status);
    case THttpOutcome::Timeout:
        return Tr(27107, "The server did not answer in time.");
    case THttpOutcome::TooLarge:
        return Tr(27108, "The reply was larger than a reply to this request can be.");
    case THttpOutcome::BrokeOff:
        return Tr(27109, "The reply broke off before its end.");
    case THttpOutcome::TlsFailed:
        return Tr(27110, "The secure connection failed (the server's certificate was not accepted):") +
               QLatin1Char('\n') + result.detail;
    case THttpOutcome::BadAddress:
        return Tr(27101, "The address of the quote service is not a usable http or https address:") +
               QLatin1Char('\n') + result.detail;
    // These share the general connection text below. Finish deals with Cancelled and Ok before it
    // asks for a reason, so in practice the text is for ConnectionFailed.
    case THttpOutcome::Cancelled:
    case THttpOutcome::ConnectionFailed:
    case THttpOutcome::Ok:
        break;
    }
    QString text = Tr(27003, "Can't establish connection.");
    if (!result.detail.isEmpty())
        text += QLatin1Char('\n') + result.detail;
    return text;
}

QString ProblemOf(TQuoteProblem problem)
{
    switch (problem) {
    case TQuoteProblem::ZeroByte:
        return Tr(27111, "The reply contains a zero byte.");
    case TQuoteProblem::EmptyLine:
        return Tr(27112, "The reply contains an empty line.");
    case TQuoteProblem::LineCount:
        return Tr(27113, "The reply does not have one line for each pair.");
    // Finish asks only about real problems; None gives an empty text.
    case TQuoteProblem::None:
        break;
    }
    return QString();
}

} // namespace

// The day number that Begin stores under kLastUpdateKey, as an int because the settings functions
// take one.
int TodayDayNumber() { return static_cast<int>(Clock::TodayValue()); }

// Only the value 1 means on; any other number counts as off, like the default 0.
bool AutomaticDownloadOn() { return ReadSettingInt(Section(), QString::fromLatin1(kAutoUpdateKey), 0) == 1; }

int LastDownloadDay() { return ReadSettingInt(Section(), QString::fromLatin1(kLastUpdateKey), 2); }

QString TRateDownload::LeftOutNotice() const
{
    std::vector<vemar::TCurrency> enabled;
    db_.GetCurrencies(enabled, false);
    // Only the lists of names are used here. The rate merely decides the order within a pair, so a
    // constant 1.0 saves a database lookup for each pair.
    const TQuotePlan plan = PlanQuotePairs(enabled, [](uint64_t, uint64_t) { return 1.0; });
    QString text;
    if (!plan.missingCode.isEmpty()) {
        text = Tr(27004, "Can't update:") + QStringLiteral("\n\n");
        for (const QString& name : plan.missingCode)
            text += name + QLatin1Char('\n');
        text += QLatin1Char('\n') + Tr(27005, "Currency code(s) not assigned.");
    }
    // Both kinds can occur together and then make two blocks with a blank line between them. The
    // text stays empty when no currency was left out.
    if (!plan.badCode.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += Tr(27004, "Can't update:") + QStringLiteral("\n\n");
        for (const QString& name : plan.badCode)
            text += name + QLatin1Char('\n');
        text += QLatin1Char('\n') + Tr(27114, "Currency codes must be three letters A to Z.");
    }
    return text;
}

TRateDownload::TStart TRateDownload::Begin()
{
    // Written before anything is checked, so the day counts as used even if there is nothing to
    // ask, the address is unusable or the transfer fails later.
    WriteSettingInt(Section(), QString::fromLatin1(kLastUpdateKey), TodayDayNumber());
    std::vector<vemar::TCurrency> enabled;
    db_.GetCurrencies(enabled, false);
    // Kept for Finish, which relies on the order of the pairs. Another Begin replaces them, so a
    // reply has to be finished before the next download begins.
    pairs_ = PlanQuotePairs(enabled, [this](uint64_t a, uint64_t b) { return db_.GetExRate(a, b); }).pairs;

    TStart start;
    if (pairs_.empty()) {
        start.kind = TStartKind::NothingToAsk;
        start.message = Tr(27102, "There is nothing to download: it takes at least two enabled currencies with "
                                  "different three-letter codes and \"Update exchange rate\" checked.");
        return start;
    }
    const QString base = ReadSettingString(Section(), QString::fromLatin1(kQuoteServiceKey), QString());
    // start.url is filled in only in the Ok case; the other two return with a message instead.
    switch (QuoteUrl(base, QuoteRequestText(pairs_), start.url)) {
    case TQuoteAddress::Empty:
        start.kind = TStartKind::NoAddress;
        start.message = Tr(27100, "No quote service is set up, so nothing was sent. Enter the address of one "
                                  "(for example https://quotes.example.org/) under the key QuoteServiceAddress in "
                                  "the section [Main] of the settings file.");
        return start;
    case TQuoteAddress::Invalid:
        start.kind = TStartKind::BadAddress;
        start.message = Tr(27101, "The address of the quote service is not a usable http or https address:") +
                        QLatin1Char('\n') + base;
        return start;
    case TQuoteAddress::Ok:
        break;
    }
    start.kind = TStartKind::Send;
    // The cap grows with the request but has a floor: 10 pairs would give 2560 bytes and get
    // 65536, while 300 pairs get 76800.
    start.maxBytes = std::max(kSmallestReplyCap, kReplyBytesPerPair * static_cast<qint64>(pairs_.size()));
    return start;
}

// The indexes are positions in pairs_, listed in the order given.
QString TRateDownload::PairList(const std::vector<size_t>& indexes) const
{
    QString text;
    for (size_t n = 0; n < indexes.size() && n < kListedPairs; ++n) {
        const TQuotePair& pair = pairs_[indexes[n]];
        text += pair.firstCode + QStringLiteral(" : ") + pair.secondCode + QLatin1Char('\n');
    }
    // With 35 indexes, 30 lines are followed by "and 5 more".
    if (indexes.size() > kListedPairs)
        text += Tr(27105, "and %1 more").arg(indexes.size() - kListedPairs) + QLatin1Char('\n');
    return text;
}

TRateDownload::TEnd TRateDownload::Finish(const platform::THttpResult& result)
{
    TEnd end;
    // Every pair's index, for the failures that concern the whole reply.
    std::vector<size_t> all(pairs_.size());
    for (size_t k = 0; k < all.size(); ++k)
        all[k] = k;
    // Used only before anything is written to the database, which is what makes its "Nothing was
    // stored" true. It is also the only place that sets end.failed.
    const auto failedWhole = [&](const QString& reason) {
        end.failed = true;
        end.message = reason + QLatin1Char('\n') + Tr(27103, "Nothing was stored.") + QStringLiteral("\n\n") +
                      Tr(27104, "Pairs not updated:") + QLatin1Char('\n') + PairList(all);
        return end;
    };
    // A cancelled download ends without a message and without counting as failed.
    if (result.outcome == platform::THttpOutcome::Cancelled)
        return end;
    if (result.outcome != platform::THttpOutcome::Ok)
        return failedWhole(ReasonOf(result));
    const TQuoteReply reply = ReadQuoteReply(result.body, pairs_);
    if (reply.problem != TQuoteProblem::None)
        return failedWhole(ProblemOf(reply.problem));

    std::vector<vemar::TVemarDB::TRateSetting> settings;
    // Maps a position in settings back to its pair, since unread pairs leave gaps. If pair 1 of 0
    // to 2 has no rate, settingPair is {0, 2}, and a refusal at stored[1] means pair 2.
    std::vector<size_t> settingPair;
    std::vector<size_t> failed;
    for (size_t k = 0; k < pairs_.size(); ++k) {
        if (reply.rates[k]) {
            settings.push_back({pairs_[k].firstId, pairs_[k].secondId, *reply.rates[k]});
            settingPair.push_back(k);
        } else {
            failed.push_back(k);
        }
    }
    // The rates of one download are one undo step of their own, opened only when there is a rate
    // to store: a reply of refused numbers leaves the undo and redo history as it was.
    if (!settings.empty())
        db_.BeginUndoStep(vemar::ukEdit);
    // One answer for each setting, in the same order. The undo step has to be open before this
    // call so that the changes fall into it.
    const std::vector<bool> stored = settings.empty() ? std::vector<bool>() : db_.SetExRates(settings);
    for (size_t n = 0; n < stored.size(); ++n) {
        if (stored[n])
            ++end.stored;
        else
            failed.push_back(settingPair[n]);
    }
    // Unread pairs were added first and those the database refused after them. With 3 unread and 1
    // refused the list is {3, 1}; sorting restores the order of the request, which also decides
    // which pairs make it into a shortened list.
    std::sort(failed.begin(), failed.end());
    // When every rate was stored, the message stays empty. After a partial success it names only
    // the pairs that failed, and end.stored holds the number of the others.
    if (!failed.empty()) {
        end.message = Tr(27006, "Server reports error while updating:") + QLatin1Char('\n') + PairList(failed);
        if (end.stored == 0)
            end.message += QLatin1Char('\n') + Tr(27103, "Nothing was stored.");
    }
    return end;
}

} // namespace ui
