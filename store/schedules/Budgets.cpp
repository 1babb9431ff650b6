// The budget computation: the chosen budgets with the transactions that count in each period,
// their actual amounts, remainders, carried-over targets and the projected actual.
#include "store/schedules/Budgets.h"

#include <algorithm>
#include <array>
#include <set>

#include "model/Budget.h"
#include "model/Transaction.h"
#include "store/entries/VemarDB.h"

namespace vemar {

bool IsExpenseBudget(const TBudget& budget) { return budget.expenses != 0 && budget.incomes == 0; }

namespace {

// Thresholds of the status filter on the current period's remainder.
constexpr double kExpenseLimit = -0.0001;
constexpr double kSavingsInProgress = 0.0001;
constexpr double kSavingsCompleted = 0.001;

// A budget's filters sorted by kind: [kind] for categories, family members, payees, tags and
// projects; accounts as sets.
struct SortedFilters {
    std::set<uint64_t> includeAccounts;
    std::set<uint64_t> excludeAccounts;
    std::array<std::vector<uint64_t>, 6> include;
    std::array<std::vector<uint64_t>, 6> exclude;

    explicit SortedFilters(const TBudget& budget)
    {
        for (const TBudgetFilter& f : budget.filters) {
            if (f.itemKind > TBudgetFilter::kProject) continue;
            const bool out = f.mode != TBudgetFilter::kInclude;
            if (f.itemKind == TBudgetFilter::kAccount)
                (out ? excludeAccounts : includeAccounts).insert(f.itemId);
            else
                (out ? exclude : include)[f.itemKind].push_back(f.itemId);
        }
    }
};

uint64_t ClassificationId(const TTaggedPart& part, uint8_t kind)
{
    switch (kind) {
    case TBudgetFilter::kCategory: return part.categoryId;
    case TBudgetFilter::kFamilyMember: return part.familyMemberId;
    case TBudgetFilter::kPayee: return part.payeeId;
    case TBudgetFilter::kProject: return part.projectId;
    default: return 0;
    }
}

constexpr uint8_t kIdKinds[] = {TBudgetFilter::kCategory, TBudgetFilter::kFamilyMember, TBudgetFilter::kPayee,
                                TBudgetFilter::kProject};

bool AnyTagUnder(const TVemarDB& db, const std::vector<uint64_t>& tags, const std::vector<uint64_t>& list)
{
    return std::any_of(tags.begin(), tags.end(), [&](uint64_t tag) { return db.IsDescendantOfAny(list, tag); });
}

// Whether the transaction counts against the budget (the flags, then include and exclude filters).
bool Counts(TVemarDB& db, const TBudget& b, const SortedFilters& f, TTransaction& t, ADate today)
{
    const bool transfer = t.IsTransfer();
    if (b.leaveOutUncleared != 0 && t.status == TTransaction::kUncleared && t.date <= today) return false;
    if (b.customInclude != 0 && t.custom2 == 0) return false;
    if (b.customExclude != 0 && t.custom2 != 0) return false;
    if (b.transfers == 0 && transfer) return false;
    if (b.loans == 0 && t.loanId != 0) return false;
    if (b.expenses == 0 && !transfer && t.fromAccountId != 0) return false;
    if (b.incomes == 0 && !transfer && t.toAccountId != 0) return false;
    if (!f.includeAccounts.empty() && f.includeAccounts.count(t.fromAccountId) == 0 &&
        f.includeAccounts.count(t.toAccountId) == 0)
        return false;
    for (uint8_t kind : kIdKinds)
        if (!f.include[kind].empty() && !db.IsDescendantOfAny(f.include[kind], ClassificationId(t.tagged, kind)))
            return false;
    const auto& includeTags = f.include[TBudgetFilter::kTag];
    const auto& excludeTags = f.exclude[TBudgetFilter::kTag];
    if ((!includeTags.empty() || !excludeTags.empty()) && !t.tagsLoaded) t.LoadTags(db);
    if (!includeTags.empty() && !AnyTagUnder(db, t.tags, includeTags)) return false;
    if (f.excludeAccounts.count(t.fromAccountId) != 0 || f.excludeAccounts.count(t.toAccountId) != 0) return false;
    for (uint8_t kind : kIdKinds)
        if (!f.exclude[kind].empty() && db.IsDescendantOfAny(f.exclude[kind], ClassificationId(t.tagged, kind)))
            return false;
    if (!excludeTags.empty() && AnyTagUnder(db, t.tags, excludeTags)) return false;
    return true;
}

// The transaction's effect in the budget's currency: minus what left a counted account, plus what
// entered one, at the latest stored rate.
double Converted(const TVemarDB& db, const TBudget& b, const SortedFilters& f, const TTransaction& t)
{
    auto counted = [&](uint64_t account) {
        return account != 0 && (f.includeAccounts.empty() || f.includeAccounts.count(account) != 0);
    };
    double value = 0;
    if (counted(t.fromAccountId))
        value -= t.amountOut * db.GetExRate(db.GetAccountCurrency(t.fromAccountId), b.currencyId);
    if (counted(t.toAccountId)) value += t.amountIn * db.GetExRate(db.GetAccountCurrency(t.toAccountId), b.currencyId);
    return value;
}

TBudget::TBudgetHistory* PeriodOf(std::vector<TBudget::TBudgetHistory>& periods, ADate day)
{
    for (auto& p : periods)
        if (p.end >= day) return &p;
    return nullptr;
}

// Progress and remainder of each transaction copy, running over the period.
void TotalCopies(TBudget::TBudgetHistory& period)
{
    double cumulative = 0;
    for (TTransaction& t : period.transactions) {
        cumulative += t.signedAmount;
        t.loanProgress = period.target != 0 ? cumulative / period.target : 0;
        t.loanRemainder = cumulative - period.target;
    }
}

bool PassesStatus(const TBudget& b, const TBudgetQuery& q)
{
    if (q.statusFilter == 0) return true;
    const double x = b.pastPeriods.back().remainder;
    if (IsExpenseBudget(b)) return q.completed == 0 ? x <= kExpenseLimit : x >= kExpenseLimit;
    return q.completed == 0 ? x >= kSavingsInProgress : x <= kSavingsCompleted;
}

} // namespace

bool TVemarDB::ComputeBudgets(std::vector<TBudget>& budgets, TBudgetQuery query)
{
    const ADate today = ADate::Today();
    budgets.clear();

    // Cheap tests first, so that dropped budgets never build their periods.
    std::vector<TBaseEntry*> stored;
    GetEntries(etBudget, tblObjects, stored);
    ADate firstDay = today;
    ADate lastDay = today;
    for (const TBaseEntry* e : stored) {
        const auto* found = dynamic_cast<const TBudget*>(e);
        if (found == nullptr) continue;
        if (query.budgetId != 0 && found->GetId() != query.budgetId) continue;
        if (query.typeFilter != 0 && IsExpenseBudget(*found) != (query.expenseBudgets == 1)) continue;
        if (query.intervalKind >= 0) {
            const bool matches = query.intervalKind == TBudget::kTwoWeeksOddToo
                                     ? found->interval == TBudget::kTwoWeeksOdd || found->interval == TBudget::kTwoWeeksEven
                                     : found->interval == static_cast<uint32_t>(query.intervalKind);
            if (!matches) continue;
        }
        TBudget budget(*found);
        budget.LoadStrings(*this);
        if (budget.pastPeriods.empty() || budget.comingPeriods.empty()) continue;
        const std::pair<const std::vector<uint64_t>*, uint64_t> idTests[] = {
            {&query.categoryIds, budget.tagged.categoryId},
            {&query.familyMemberIds, budget.tagged.familyMemberId},
            {&query.payeeIds, budget.tagged.payeeId},
            {&query.projectIds, budget.tagged.projectId},
        };
        if (std::any_of(std::begin(idTests), std::end(idTests),
                        [&](const auto& test) { return !test.first->empty() && !IsDescendantOfAny(*test.first, test.second); }))
            continue;
        if (!query.tagIds.empty() && !AnyTagUnder(*this, budget.tags, query.tagIds)) continue;
        firstDay = std::min(firstDay, budget.firstDayCovered);
        lastDay = std::max(lastDay, budget.lastDayCovered);
        budgets.push_back(std::move(budget));
    }

    // One query for every budget over the days they cover, projected occurrences included. It
    // runs even when no budget is left, so that due occurrences are entered all the same.
    std::vector<TTransaction> transactions;
    TTransactionQuery all;
    all.PeriodStart = firstDay;
    all.PeriodEnd = lastDay;
    QueryTransactions(transactions, viewState.mainCurrencyId, all);

    std::vector<TBudget> kept;
    kept.reserve(budgets.size());
    for (TBudget& b : budgets) {
        const SortedFilters filters(b);
        for (TTransaction& t : transactions) {
            if (t.date > b.lastDayCovered || t.date < b.firstDayCovered) continue;
            if (!Counts(*this, b, filters, t, today)) continue;
            const double value = Converted(*this, b, filters, t);
            TTransaction copy = t;
            copy.signedAmount = value;
            // The current period is in both lists: the history counts what is dated up to today,
            // the forecast the whole period.
            if (t.date <= b.pastPeriods.back().end) {
                if (auto* p = PeriodOf(b.pastPeriods, t.date)) {
                    if (t.date <= today) p->actual += value;
                    p->transactions.push_back(copy);
                }
            }
            if (t.date >= b.comingPeriods.front().start) {
                if (auto* p = PeriodOf(b.comingPeriods, t.date)) {
                    p->actual += value;
                    p->transactions.push_back(copy);
                }
            }
        }

        // What one period leaves (or over-spends) raises (or lowers) the next target.
        const double amount = b.PeriodTarget();
        double running = amount;
        double carry = running;
        for (auto& p : b.pastPeriods) {
            if (b.accumulate != 0) p.target = running;
            p.remainder = p.target - p.actual;
            carry = running;
            running = amount + p.remainder;
            TotalCopies(p);
        }
        for (auto& p : b.comingPeriods) {
            if (b.accumulate != 0) p.target = carry;
            p.remainder = p.target - p.actual;
            carry = amount + p.remainder;
            TotalCopies(p);
        }

        if (!PassesStatus(b, query)) continue;

        const auto& current = b.pastPeriods.back();
        const int64_t length = int64_t{current.end} - current.start + 1;
        const int64_t elapsed = int64_t{today} - current.start + 1;
        if (length >= 1 && elapsed >= 1)
            b.projectedActual = current.actual / static_cast<double>(elapsed) * static_cast<double>(length);
        else
            b.projectedActual = IsExpenseBudget(b) ? 0.0 : current.target;
        kept.push_back(std::move(b));
    }
    budgets = std::move(kept);
    return true;
}

} // namespace vemar
