/*
 * Works out the figures of a reconciliation with functions that keep no state. ScopeOf fixes the
 * accounts, currency and initial balance, TakeReconciled moves reconciled amounts out of the query
 * result into a sum, and AdjustmentOf turns a remaining difference into a booking. Both ScopeOf
 * and AdjustmentOf resolve the item through Chosen, so they agree on the account.
 */
#include "ui/transactions/ReconciliationSums.h"

#include <algorithm>
#include <cmath>

#include "model/Account.h"
#include "model/Transaction.h"

namespace ui {

namespace {

const vemar::TAccount* Chosen(const std::vector<vemar::TAccount>& offered, int item)
{
    return item >= 1 && item <= static_cast<int>(offered.size()) ? &offered[static_cast<size_t>(item - 1)] : nullptr;
}

} // namespace

TReconcileScope ScopeOf(const std::vector<vemar::TAccount>& offered, int item, uint64_t mainCurrency,
                        const TRateFunction& rate, vemar::ADate today)
{
    TReconcileScope scope;
    scope.PreviousDate = today;
    if (const vemar::TAccount* a = Chosen(offered, item)) {
        scope.AccountIds.insert(a->GetId());
        scope.CurrencyId = a->currencyId;
        scope.PreviousDate = a->lastReconciled;
        scope.InitialBalance = a->initialBalance;
        return scope;
    }
    scope.CurrencyId = mainCurrency;
    for (const vemar::TAccount& a : offered) {
        scope.AccountIds.insert(a.GetId());
        scope.PreviousDate = std::min<int32_t>(scope.PreviousDate, a.lastReconciled);
        // The rate is main currency per unit of the account's currency: 100 at a rate of 1.1 adds
        // 110.
        scope.InitialBalance += rate(a.currencyId, mainCurrency) * a.initialBalance;
    }
    return scope;
}

double TakeReconciled(std::vector<vemar::TTransaction>& transactions)
{
    double reconciled = 0;
    std::erase_if(transactions, [&reconciled](const vemar::TTransaction& t) {
        // Tested before the status, so a projected occurrence never reaches the sum, whatever its
        // status.
        if (t.occurrence != 0) return true;
        if (t.status != vemar::TTransaction::kReconciled) return false;
        reconciled += t.signedAmount;
        return true;
    });
    return reconciled;
}

std::optional<TAdjustment> AdjustmentOf(double shownDifference, const std::vector<vemar::TAccount>& offered, int item,
                                        uint64_t currencyId, const TRateFunction& rate)
{
    // The finite test is needed because a NaN compares false with 0.0001 and would otherwise pass
    // as a difference.
    if (!std::isfinite(shownDifference) || std::fabs(shownDifference) <= 0.0001 || offered.empty())
        return std::nullopt;
    const vemar::TAccount* a = Chosen(offered, item);
    if (a == nullptr) a = &offered.front();
    // With every account the difference is in the main currency; the account keeps its own.
    const double amount = a->currencyId == currencyId ? shownDifference : shownDifference * rate(currencyId, a->currencyId);
    return TAdjustment{a->GetId(), amount};
}

} // namespace ui
