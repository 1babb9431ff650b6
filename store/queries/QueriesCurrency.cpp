// What refers to a currency, and deleting one that nothing refers to.
#include "model/Account.h"
#include "model/Budget.h"
#include "model/Currency.h"
#include "model/ExRate.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "model/Transaction.h"
#include "model/User.h"
#include "store/entries/VemarDB.h"
#include "store/queries/QueryContext.h"

namespace vemar {

// One pass over the objects and one over the transactions; accounts and groups are returned by id,
// the other kinds only counted. No per-user filter applies, so an entry hidden from the user still
// counts as a use. Exchange rates are left out because DeleteCurrency removes them with the
// currency. Id 0 returns before the scan, so entries whose currency id is 0 are not reported.
TCurrencyUses TVemarDB::CurrencyUses(uint64_t currencyId) const
{
    TCurrencyUses uses;
    if (currencyId == 0)
        return uses;
    uses.MainCurrency = viewState.mainCurrencyId == currencyId || header.viewState.mainCurrencyId == currencyId;
    for (const auto& [id, e] : GetTable(tblObjects)) {
        // The type decides the static_cast in each case, so a new kind of entry with a currency
        // needs its own case here or its use goes unnoticed.
        switch (e->GetType()) {
        case etAccount:
            if (static_cast<const TAccount&>(*e).currencyId == currencyId)
                uses.AccountIds.push_back(id);
            break;
        case etAccGroup:
            if (static_cast<const TAccGroup&>(*e).currencyId == currencyId)
                uses.GroupIds.push_back(id);
            break;
        case etScheduledTransaction:
            if (static_cast<const TScheduledTransaction&>(*e).currencyId == currencyId)
                ++uses.ScheduledTransactions;
            break;
        case etLoan:
            if (static_cast<const TLoan&>(*e).currencyId == currencyId)
                ++uses.Loans;
            break;
        case etBudget:
            if (static_cast<const TBudget&>(*e).currencyId == currencyId)
                ++uses.Budgets;
            break;
        case etUser:
            if (static_cast<const TUser&>(*e).view.mainCurrencyId == currencyId)
                ++uses.Users;
            break;
        default:
            break;
        }
    }
    for (const auto& [id, e] : GetTable(tblTransactions))
        if (const auto* t = dynamic_cast<const TTransactionRecord*>(e.get()); t && t->currencyId == currencyId)
            ++uses.Transactions;
    return uses;
}

// Every check comes before the first delete, so a refusal leaves the currency and all its rates in
// place.
bool TVemarDB::DeleteCurrency(uint64_t currencyId)
{
    // The currency and its rates go as one change.
    TStoreChange change;
    const TQueryContext ctx(*this, 0);
    const TBaseEntry* currency = FindEntry(currencyId, tblObjects);
    // The null test must stay first, since the later tests dereference the entry; the scan for
    // uses comes last because it costs the most.
    if (currency == nullptr || currency->GetType() != etCurrency || ChangeRefused(*currency) ||
        !ctx.Listed(*currency) || CurrencyUses(currencyId).Any())
        return false;
    std::vector<uint64_t> rates;
    for (const auto& [id, e] : GetTable(tblExRates)) {
        if (e->GetType() != etExRate)
            continue;
        const auto& rate = static_cast<const TExRate&>(*e);
        if (rate.firstId != currencyId && rate.secondId != currencyId)
            continue;
        // A rate the user may not see or change refuses the delete, as any entry it would take.
        if (ChangeRefused(rate) || !ctx.Listed(rate))
            return false;
        // Only the id is noted here: deleting at once would change the table under the loop, and a
        // refusal at a later rate would come after earlier ones were gone.
        rates.push_back(id);
    }
    for (uint64_t id : rates)
        DeleteEntry(tblExRates, id);
    return DeleteEntry(tblObjects, currencyId);
}

} // namespace vemar
