#pragma once
// The sums of the reconciliation window, without a screen.
//
// A reconciliation covers one account or every offered account together (the accounts shown to the
// user). Its base is their initial balances plus every reconciled transaction of those same
// accounts up to the statement date; the calculated balance adds the transactions the user checks
// off; the difference is the statement (current) balance less the calculated one. Everything is in
// one currency: the account's own for one account, the main currency for all of them (initial
// balances converted at the stored rates). The one account set serves the initial balances, the
// query and the stored reconciliation dates alike.
//
// A remaining difference may be booked as an adjustment: an income or expense on the chosen
// account, or on the first offered one when all are reconciled, in that account's currency.
// User interface thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "model/ADate.h"

namespace vemar {
class TAccount;
class TTransaction;
} // namespace vemar

namespace ui {

// Units of to per unit of from.
using TRateFunction = std::function<double(uint64_t from, uint64_t to)>;

struct TReconcileScope {
    std::set<uint64_t> AccountIds; // never empty for a reconciliation that has accounts
    uint64_t CurrencyId = 0;
    vemar::ADate PreviousDate;     // the earliest last reconciliation (day 0: one was never reconciled)
    double InitialBalance = 0;     // in CurrencyId
};

// item 0: every offered account; item i (1 .. offered.size()): offered[i - 1]; any other item
// counts as 0. today bounds the previous date from above.
TReconcileScope ScopeOf(const std::vector<vemar::TAccount>& offered, int item, uint64_t mainCurrency,
                        const TRateFunction& rate, vemar::ADate today);

// Keeps in transactions what is left to check off: projected occurrences of schedules are dropped,
// reconciled transactions are dropped and their amounts (in the query currency) returned as a sum.
double TakeReconciled(std::vector<vemar::TTransaction>& transactions);

// The three balances the window shows.
struct TReconcileBalances {
    double Base = 0;
    double CheckedTotal = 0;
    double Current = 0;

    double Calculated() const { return Base + CheckedTotal; }
    double Difference() const { return Current - Calculated(); }
};

struct TAdjustment {
    uint64_t AccountId = 0;
    double Amount = 0; // in the account's currency; positive: an income, negative: an expense
};

// The adjustment for a difference as shown (rounded to the currency's decimals); none when it is
// 0.0001 or less, or when there is no account.
std::optional<TAdjustment> AdjustmentOf(double shownDifference, const std::vector<vemar::TAccount>& offered, int item,
                                        uint64_t currencyId, const TRateFunction& rate);

} // namespace ui
