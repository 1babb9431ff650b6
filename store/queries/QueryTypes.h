#pragma once
// The filters and result records of the typed queries (TVemarDB): the transaction, loan and event
// filters, one day of the day balances, and one account's balance sums. Plain values.
#include <cstdint>
#include <set>
#include <vector>

#include "model/ADate.h"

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
    bool LoansOnly = false; // only transactions linked to a loan, no period or filter, no figures
    // The Scheduler list's filter on schedules: with NextDateOn, NextDateWanted keeps those that
    // have a next occurrence and its opposite those that have none.
    bool NextDateOn = false;
    bool NextDateWanted = false;
};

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
