#pragma once
// One run of the exchange-rate download, without the window: what to ask the quote service, and what
// to store of its answer.
//
// Begin notes the day of the run in the settings, plans the pairs and builds the request's address
// from the base address of the settings ("Main"/"QuoteServiceAddress", empty by default: then nothing
// is sent). Finish takes the transfer's result: a reply that came whole and reads soundly stores its
// rates in one undo step of their own (the pairs it gives no rate are reported); any other result
// stores nothing and says why. User interface thread only.
#include <QString>
#include <QUrl>
#include <vector>

#include "platform/HttpGet.h"
#include "ui/lists/QuoteService.h"

namespace vemar {
class TDataBase;
}

namespace ui {

// The settings of the download, section "Main".
inline constexpr const char* kRatesSection = "Main";
inline constexpr const char* kAutoUpdateKey = "AutoUpdateExRates";
inline constexpr const char* kLastUpdateKey = "LastUpdateExRates";
inline constexpr const char* kQuoteServiceKey = "QuoteServiceAddress";

// Today as the settings keep it: whole days since 30 December 1899.
int TodayDayNumber();
// The user turned automatic updates on.
bool AutomaticDownloadOn();
// The day the last download was started (2 when never).
int LastDownloadDay();

class TRateDownload {
public:
    explicit TRateDownload(vemar::TDataBase& db) : db_(db) {}

    // Currencies marked for the download that are left out for want of a usable code; the notice of
    // an interactive opening, empty when there are none.
    QString LeftOutNotice() const;

    enum class TStartKind { Send, NoAddress, BadAddress, NothingToAsk };
    struct TStart {
        TStartKind kind = TStartKind::NothingToAsk;
        QUrl url;          // for Send
        qint64 maxBytes = 0; // the largest reply the request can sensibly get
        QString message;   // for the others
    };
    TStart Begin();

    struct TEnd {
        int stored = 0;
        bool failed = false; // the run failed as a whole (nothing stored), and may be tried again
        QString message;     // empty when every pair got its rate, and after a cancel
    };
    TEnd Finish(const platform::THttpResult& result);

    const std::vector<TQuotePair>& Pairs() const { return pairs_; }

private:
    QString PairList(const std::vector<size_t>& indexes) const;

    vemar::TDataBase& db_;
    std::vector<TQuotePair> pairs_;
};

} // namespace ui
