#pragma once
// The filters and result records of the typed queries (TVemarDB): the transaction, loan and event
// filters, one day of the day balances, and one account's balance sums. Plain values.
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/ADate.h"
#include "model/Transaction.h"

namespace vemar {

// Filter of TVemarDB::QueryTransactions. An empty id list is a filter that is off; an id passes a
// list when it lies under one of the listed ids (TVemarDB::IsDescendantOfAny).
struct TTransactionQuery {
    ADate PeriodStart;
    ADate PeriodEnd; // inclusive; also the horizon of projected occurrences
    std::set<uint64_t> AccountIds; // empty: every account visible to the current user
    std::vector<uint64_t> CategoryIds;
    std::vector<uint64_t> FamilyMemberIds;
    std::vector<uint64_t> PayeeIds;
    std::vector<uint64_t> ProjectIds;
    std::vector<uint64_t> TagIds;
    bool FavoritesOn = false;
    bool FavoriteWanted = false;
    bool StatusOn = false;
    int32_t Status = 0;
    bool DayGrouping = false; // keep uncleared transactions dated before the period, not after today
    bool WithoutTexts = false;
    // QueryTransactionRows with texts: the description only, and tags only for the tag filter.
    bool DescriptionOnly = false;
    bool LoansOnly = false; // only transactions linked to a loan, no period or filter, no figures
    // The Scheduler list's filter on schedules: with NextDateOn, NextDateWanted keeps those that
    // have a next occurrence and its opposite those that have none.
    bool NextDateOn = false;
    bool NextDateWanted = false;

    bool operator==(const TTransactionQuery&) const = default;
};

// One transaction of TVemarDB::QueryTransactionRows, read in place: the record as stored (or a
// whole value the result holds), what the query worked out, and its texts and tags where they lie.
// Valid while the store stays as it was and the result lives: read it at once.
struct TTransactionRow {
    enum Text { tDescription, tComment, tCustom1, tCustom3, tFiles, tCount };
    // Flags of what a list reads of the record to place its row (Uncleared and the rest).
    enum : uint8_t { kUncleared = 1, kFromAccount = 2, kToAccount = 4, kLoanLinked = 8 };

    const TTransactionRecord* record = nullptr;
    const TTransaction* whole = nullptr; // a value (a projected occurrence): its working members
    double signedAmount = 0;
    double balance = 0;
    // The record's id, split link, date and flags, so that placing a row in a list need not read
    // the record, which lies somewhere in the store's memory (four cache lines of it).
    uint64_t id = 0;
    uint64_t splitId = 0;
    const uint64_t* tags = nullptr;
    // The texts where they lie: their code units and lengths (Text), kept apart so that the row
    // holds the fields above and stays 128 bytes.
    const char16_t* textData[tCount] = {};
    uint32_t textSize[tCount] = {};
    uint32_t tagCount = 0;
    ADate date;
    uint8_t flags = 0;

    // A row over a value, which must outlive it; signed amount and balance as the value has them.
    static TTransactionRow Of(const TTransaction& t);
    // A row over a stored record: its id, split link, date and flags taken from it.
    static TTransactionRow OfRecord(const TTransactionRecord& t);
    // The flags of a record.
    static uint8_t FlagsOf(const TTransactionRecord& t);

    const TTransactionRecord& Record() const { return *record; }
    std::u16string_view GetText(Text k) const { return {textData[k], textSize[k]}; }
    // A text is never longer than the store keeps one (TStringEntry::kLongestText).
    void SetText(Text k, std::u16string_view text)
    {
        textData[k] = text.data();
        textSize[k] = static_cast<uint32_t>(text.size());
    }
    std::u16string_view Description() const { return GetText(tDescription); }
    std::u16string_view Comment() const { return GetText(tComment); }
    std::u16string_view Custom1() const { return GetText(tCustom1); }
    std::u16string_view Custom3() const { return GetText(tCustom3); }
    std::u16string_view Files() const { return GetText(tFiles); }
    const uint64_t* TagsBegin() const { return tags; }
    const uint64_t* TagsEnd() const { return tags + tagCount; }
    // The record's status is uncleared (0).
    bool Uncleared() const { return (flags & kUncleared) != 0; }
    // As TTransactionRecord's.
    bool IsTransfer() const { return (flags & (kFromAccount | kToAccount)) == (kFromAccount | kToAccount); }
    // Working members of a value; 0 for a stored record.
    uint8_t Occurrence() const { return whole != nullptr ? whole->occurrence : 0; }
    uint64_t SourceId() const { return whole != nullptr ? whole->sourceId : 0; }
    uint8_t SourceNoEntries() const { return whole != nullptr ? whole->sourceNoEntries : 0; }
    double LoanProgress() const { return whole != nullptr ? whole->loanProgress : 0; }
    double LoanRemainder() const { return whole != nullptr ? whole->loanRemainder : 0; }
    // As TTransaction's.
    double GetQuantity() const { return record->IsTransfer() ? 1.0 : record->quantity; }
    double GetPrice() const;
};
static_assert(sizeof(TTransactionRow) == 128, "a list holds tens of thousands of rows");

// What TVemarDB::QueryTransactionRows hands out: the rows in list order, and what they point at
// that the store does not hold. Moving it keeps the rows valid.
struct TTransactionRows {
    std::vector<TTransactionRow> rows;
    std::vector<TTransaction> values; // projected occurrences, or every row when read as values
    std::vector<uint64_t> tags;       // tags of the stored rows
    // The balance before the period, where the transaction index answered the query; else NaN.
    double opening = std::numeric_limits<double>::quiet_NaN();
};

// Rows over values (TTransactionRow::Of), which must outlive them.
std::vector<TTransactionRow> RowsOf(const std::vector<TTransaction>& values);

// Filter of TVemarDB::QueryLoans.
struct TLoanQuery {
    std::vector<uint64_t> CategoryIds;
    std::vector<uint64_t> FamilyMemberIds;
    std::vector<uint64_t> PayeeIds;
    std::vector<uint64_t> ProjectIds;
    std::vector<uint64_t> TagIds;
    bool StatusOn = false;
    bool Completed = false;
    bool DirectionOn = false;
    bool Borrowed = false;
    uint64_t LoanId = 0; // 0: any loan; else only this one, which the status filter never removes
};

// Filter of TVemarDB::QueryEvents.
struct TEventQuery {
    ADate PeriodStart;
    ADate PeriodEnd;
    std::vector<uint64_t> CategoryIds;
    std::vector<uint64_t> FamilyMemberIds;
    std::vector<uint64_t> PayeeIds;
    std::vector<uint64_t> ProjectIds;
    std::vector<uint64_t> TagIds;
    bool PriorityOn = false;
    int32_t Priority = 0;
    bool StatusOn = false;
    int32_t Status = 0;
    bool IncludeOverdueTasks = false;
    bool SkipTexts = false;
    // As in TTransactionQuery (the Scheduler list of scheduled events).
    bool NextDateOn = false;
    bool NextDateWanted = false;
};

// One day of TVemarDB::GetDayBalances, in the query currency.
struct TDayBalanceData {
    double ClosingBalance = 0.0;
    double DayNet = 0.0;
    double DayIncoming = 0.0;
    double DayOutgoing = 0.0;
    bool HasEntries = false;
};

// What refers to a currency (TVemarDB::CurrencyUses), whatever the current user may see.
struct TCurrencyUses {
    std::vector<uint64_t> AccountIds;
    std::vector<uint64_t> GroupIds;
    size_t Transactions = 0; // split parts included
    size_t ScheduledTransactions = 0;
    size_t Loans = 0;
    size_t Budgets = 0;
    size_t Users = 0;        // users whose main currency it is
    bool MainCurrency = false; // the database's or the working main currency
    bool Any() const
    {
        return !AccountIds.empty() || !GroupIds.empty() || Transactions != 0 || ScheduledTransactions != 0 ||
               Loans != 0 || Budgets != 0 || Users != 0 || MainCurrency;
    }
};

// The sums of one account in TVemarDB::GetAccountsWithBalances, in the account's currency.
struct TBalanceData {
    double ClearedSum = 0.0;
    double TotalSum = 0.0;
    double IncomingSum = 0.0;
    double OutgoingSum = 0.0;
};

} // namespace vemar
