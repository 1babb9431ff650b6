// The budget computation: the chosen budgets with the transactions that count in each period,
// their actual amounts, remainders, carried-over targets and the projected actual.
//
// Each budget gathers the transactions of the days it covers as the transaction query would give
// them (every account the user sees, the rights applied, projected occurrences after the stored
// ones of their day), keeping only those its classification filters let through (judged once per
// classification): from the transaction index's rows, without copying a transaction, or by the full
// pass when the index cannot answer. It then tests them with the rest of its filters; a period lists
// what counts in it by id, with its amount and running figures (GetBudgetTransactions makes full
// copies of one period's).
#include "store/schedules/Budgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <unordered_map>

#include "model/Budget.h"
#include "model/Transaction.h"
#include "store/queries/QueryContext.h"
#include "store/entries/VemarDB.h"

namespace vemar {

bool IsExpenseBudget(const TBudget& budget) { return budget.expenses != 0 && budget.incomes == 0; }

namespace {


// One transaction of the covered days, with what the budget filters read.
struct Candidate {
    TTransactionIndex::Key key; // date, split link, id
    uint64_t from = 0;
    uint64_t to = 0;
    double amountOut = 0;
    double amountIn = 0;
    uint32_t classes = 0; // number in the computation's Classes
    uint8_t status = 0;
    bool favourite = false;
    bool loanLinked = false;
    int32_t occurrence = -1; // index in the projected occurrences, or -1 for a stored transaction
};

// The classifications met, numbered, so that each budget judges each one once.
class Classes {
public:
    uint32_t Number(const TTaggedPart& part)
    {
        const auto [it, added] = numbers_.try_emplace(Key(part), static_cast<uint32_t>(parts_.size()));
        if (added)
            parts_.push_back(part);
        return it->second;
    }
    const TTaggedPart& Part(uint32_t n) const { return parts_[n]; }
    size_t Size() const { return parts_.size(); }

private:
    static std::array<uint64_t, 4> Key(const TTaggedPart& p)
    {
        return {p.categoryId, p.familyMemberId, p.payeeId, p.projectId};
    }
    struct Hash {
        size_t operator()(const std::array<uint64_t, 4>& k) const
        {
            uint64_t h = 0;
            for (uint64_t v : k)
                h = (h ^ v) * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL;
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };
    std::unordered_map<std::array<uint64_t, 4>, uint32_t, Hash> numbers_;
    std::vector<TTaggedPart> parts_;
};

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
    bool Tags() const { return !include[TBudgetFilter::kTag].empty() || !exclude[TBudgetFilter::kTag].empty(); }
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

// Whether the classification passes the budget's include and exclude lists of ids.
bool ClassificationCounts(const TVemarDB& db, const SortedFilters& f, const TTaggedPart& part)
{
    for (uint8_t kind : kIdKinds)
        if (!f.include[kind].empty() && !db.IsDescendantOfAny(f.include[kind], ClassificationId(part, kind)))
            return false;
    for (uint8_t kind : kIdKinds)
        if (!f.exclude[kind].empty() && db.IsDescendantOfAny(f.exclude[kind], ClassificationId(part, kind)))
            return false;
    return true;
}

// Whether the transaction counts against the budget: the flags, the accounts, the classification
// (worked out once per class number) and the tags.
bool Counts(const TVemarDB& db, const TBudget& b, const SortedFilters& f, const Candidate& t,
            std::vector<int8_t>& classOk, const Classes& classes, const std::vector<uint64_t>* tags, ADate today)
{
    const bool transfer = t.from != 0 && t.to != 0;
    if (b.leaveOutUncleared != 0 && t.status == TTransaction::kUncleared && t.key.date <= today) return false;
    if (b.customInclude != 0 && !t.favourite) return false;
    if (b.customExclude != 0 && t.favourite) return false;
    if (b.transfers == 0 && transfer) return false;
    if (b.loans == 0 && t.loanLinked) return false;
    if (b.expenses == 0 && !transfer && t.from != 0) return false;
    if (b.incomes == 0 && !transfer && t.to != 0) return false;
    if (!f.includeAccounts.empty() && f.includeAccounts.count(t.from) == 0 && f.includeAccounts.count(t.to) == 0)
        return false;
    if (f.excludeAccounts.count(t.from) != 0 || f.excludeAccounts.count(t.to) != 0) return false;
    int8_t& ok = classOk[t.classes];
    if (ok < 0) ok = ClassificationCounts(db, f, classes.Part(t.classes)) ? 1 : 0;
    if (ok == 0) return false;
    if (!f.Tags()) return true;
    static const std::vector<uint64_t> none;
    const std::vector<uint64_t>& list = tags ? *tags : none;
    const auto& includeTags = f.include[TBudgetFilter::kTag];
    const auto& excludeTags = f.exclude[TBudgetFilter::kTag];
    if (!includeTags.empty() && !AnyTagUnder(db, list, includeTags)) return false;
    if (!excludeTags.empty() && AnyTagUnder(db, list, excludeTags)) return false;
    return true;
}

// The first period whose end is not before the day (the periods ascend); null when none.
TBudget::TBudgetHistory* PeriodOf(std::vector<TBudget::TBudgetHistory>& periods, ADate day)
{
    const auto it = std::lower_bound(periods.begin(), periods.end(), day,
                                     [](const TBudget::TBudgetHistory& p, ADate d) { return p.end < d; });
    return it == periods.end() ? nullptr : &*it;
}

// Progress and remainder after each transaction of the period, running over it.
void TotalEntries(TBudget::TBudgetHistory& period)
{
    double cumulative = 0;
    for (TBudget::TPeriodTransaction& t : period.transactions) {
        cumulative += t.amount;
        t.progress = period.target != 0 ? cumulative / period.target : 0;
        t.remainder = cumulative - period.target;
    }
}

// In progress while what is left of the current period (the remainder, negated for an expense
// budget, whose amounts are negative) is at least half the currency's smallest unit, so that an
// amount the currency cannot show still to go counts as reached; completed otherwise. The two
// classes are each other's complement: every budget is in exactly one.
bool PassesStatus(const TVemarDB& db, const TBudget& b, const TBudgetQuery& q)
{
    if (q.statusFilter == 0) return true;
    const double remainder = b.pastPeriods.back().remainder;
    const double left = IsExpenseBudget(b) ? -remainder : remainder;
    const bool inProgress = left >= 0.5 * std::pow(10.0, -db.CurrencyDecimals(b.currencyId));
    return (q.completed == 0) == inProgress;
}

Candidate FromValue(const TTransaction& t, Classes& classes, int32_t occurrence)
{
    Candidate c;
    c.key = TTransactionIndex::Key{t.date, 0, t.splitId, t.GetId()};
    c.from = t.fromAccountId;
    c.to = t.toAccountId;
    c.amountOut = t.amountOut;
    c.amountIn = t.amountIn;
    c.classes = classes.Number(t.tagged);
    c.status = t.status;
    c.favourite = t.custom2 != 0;
    c.loanLinked = t.loanId != 0;
    c.occurrence = occurrence;
    return c;
}

// The transactions of the days from first to last as the transaction query with every filter off
// gives them (every account the user sees, the hidden ones left out, the projected occurrences after
// the stored ones of their day, in the query's order), but only those whose classification `wanted`
// accepts: each budget gathers what its classification filters let through, which is a small part
// of the days it covers, and judges each classification once.
template <typename Wanted>
void Candidates(TVemarDB& db, ADate first, ADate last, const std::set<uint64_t>& visible,
                const std::vector<TTransaction>& projected, Wanted wanted, std::vector<Candidate>& out, Classes& classes)
{
    TQueryContext ctx(db, 0);
    const TTransactionIndex& index = db.EnsureTransactionIndex();
    if (db.UsesTransactionIndex()) {
        std::lock_guard lock(index.Lock());
        TIndexRights rights(db, index, ctx);
        std::vector<uint8_t> queried(index.AccountCount(), 0);
        for (uint64_t id : visible)
            if (const TTransactionIndex::Account* a = index.FindAccount(id))
                queried[a->number] = 1;
        std::vector<int64_t> local(index.ClassCount(), -1); // index class number -> ours; -2: not wanted
        for (uint64_t id : visible) {
            const TTransactionIndex::Account* a = index.FindAccount(id);
            if (a == nullptr)
                continue;
            for (auto it = a->rows.lower_bound(TTransactionIndex::Key{first, 0, 0, 0});
                 it != a->rows.end() && it->first.date <= last; ++it) {
                const auto& [key, row] = *it;
                int64_t& n = local[row.classes];
                if (n == -1)
                    n = wanted(index.Classes(row.classes)) ? int64_t{classes.Number(index.Classes(row.classes))} : -2;
                if (n == -2)
                    continue;
                // A transfer between two accounts the user sees is taken once, from its from side.
                if (key.side == 1 && row.other != 0 && queried[row.other] != 0)
                    continue;
                if (rights.Hidden(a->number, row))
                    continue;
                Candidate c;
                c.key = key.OfTransaction();
                const uint64_t other = index.AccountId(row.other);
                if (key.side == 0) {
                    c.from = id, c.to = other, c.amountOut = -row.amount, c.amountIn = row.otherAmount;
                } else {
                    c.from = other, c.to = id, c.amountOut = -row.otherAmount, c.amountIn = row.amount;
                }
                c.classes = static_cast<uint32_t>(n);
                c.status = row.status;
                c.favourite = (row.flags & TTransactionIndex::kFavourite) != 0;
                c.loanLinked = (row.flags & TTransactionIndex::kLoanLinked) != 0;
                out.push_back(c);
            }
        }
    } else {
        std::vector<TTransaction> all;
        db.GetTransactions(all, false);
        for (const TTransaction& t : all) {
            if (t.date < first || t.date > last || ctx.IsHidden(t) || !wanted(t.tagged))
                continue;
            if ((t.fromAccountId == 0 || !visible.count(t.fromAccountId)) &&
                (t.toAccountId == 0 || !visible.count(t.toAccountId)))
                continue;
            out.push_back(FromValue(t, classes, -1));
        }
    }
    for (size_t i = 0; i < projected.size(); ++i) {
        const TTransaction& p = projected[i];
        if (p.date < first || p.date > last || ctx.IsHidden(p) || !wanted(p.tagged))
            continue;
        if ((p.fromAccountId == 0 || !visible.count(p.fromAccountId)) &&
            (p.toAccountId == 0 || !visible.count(p.toAccountId)))
            continue;
        out.push_back(FromValue(p, classes, static_cast<int32_t>(i)));
    }
    // The query's order; a projected occurrence's id is newer than every stored one.
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
}

} // namespace

bool TVemarDB::ComputeBudgets(std::vector<TBudget>& budgets, TBudgetQuery query)
{
    const ADate today = ADate::Today();
    budgets.clear();

    // Cheap tests first, so that dropped budgets never build their periods.
    std::vector<TBaseEntry*> stored;
    GetEntries(etBudget, tblObjects, stored);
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
        lastDay = std::max(lastDay, budget.lastDayCovered);
        budgets.push_back(std::move(budget));
    }

    // The projected occurrences up to the last day any budget covers, due ones entered first (also
    // when no budget is left); each budget then gathers the transactions of its own days.
    std::set<uint64_t> visible;
    GetVisibleAccountIds(visible, true);
    std::vector<TTransaction> projected;
    GenerateScheduledTransactions(lastDay, projected, OnWriterThread());
    Classes classes;

    std::vector<TBudget> kept;
    kept.reserve(budgets.size());
    std::vector<Candidate> candidates;
    for (TBudget& b : budgets) {
        const SortedFilters filters(b);
        candidates.clear();
        Candidates(*this, b.firstDayCovered, b.lastDayCovered, visible, projected,
                   [&](const TTaggedPart& part) { return ClassificationCounts(*this, filters, part); }, candidates,
                   classes);
        // Tag lists only when the budget filters by tags.
        std::unordered_map<uint64_t, std::vector<uint64_t>> tags;
        if (filters.Tags()) {
            std::vector<uint64_t> owners;
            for (const Candidate& c : candidates)
                if (c.occurrence < 0)
                    owners.push_back(c.key.id);
            VisitChildren(owners, etTag, [&](uint64_t owner, const TBaseEntry& link) {
                if (link.GetType() == etTag)
                    tags[owner].push_back(static_cast<const TTag&>(link).tagId);
            });
        }
        auto tagsOf = [&](const Candidate& c) -> const std::vector<uint64_t>* {
            if (c.occurrence >= 0)
                return &projected[static_cast<size_t>(c.occurrence)].tags;
            const auto it = tags.find(c.key.id);
            return it == tags.end() ? nullptr : &it->second;
        };
        std::vector<int8_t> classOk(classes.Size(), -1);
        // The rate from each account's currency to the budget's, the latest stored one.
        std::unordered_map<uint64_t, double> rates;
        auto rate = [&](uint64_t account) {
            const auto [it, added] = rates.try_emplace(account, 0.0);
            if (added)
                it->second = GetExRate(GetAccountCurrency(account), b.currencyId);
            return it->second;
        };
        auto counted = [&](uint64_t account) {
            return account != 0 && (filters.includeAccounts.empty() || filters.includeAccounts.count(account) != 0);
        };
        std::vector<int32_t> occurrenceAt(projected.size(), -1);
        for (const Candidate& t : candidates) {
            if (!Counts(*this, b, filters, t, classOk, classes, filters.Tags() ? tagsOf(t) : nullptr, today))
                continue;
            double value = 0;
            if (counted(t.from))
                value -= t.amountOut * rate(t.from);
            if (counted(t.to))
                value += t.amountIn * rate(t.to);
            const TBudget::TPeriodTransaction entry{t.key.id, t.key.date, value, 0, 0, t.occurrence >= 0};
            // The current period is in both lists: the history counts what is dated up to today,
            // the forecast the whole period.
            if (t.key.date <= b.pastPeriods.back().end) {
                if (auto* p = PeriodOf(b.pastPeriods, t.key.date)) {
                    if (t.key.date <= today) p->actual += value;
                    p->transactions.push_back(entry);
                }
            }
            if (t.key.date >= b.comingPeriods.front().start) {
                if (auto* p = PeriodOf(b.comingPeriods, t.key.date)) {
                    p->actual += value;
                    p->transactions.push_back(entry);
                }
            }
            if (t.occurrence >= 0 && occurrenceAt[static_cast<size_t>(t.occurrence)] < 0) {
                occurrenceAt[static_cast<size_t>(t.occurrence)] = static_cast<int32_t>(b.occurrences.size());
                b.occurrences.push_back(projected[static_cast<size_t>(t.occurrence)]);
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
            TotalEntries(p);
        }
        for (auto& p : b.comingPeriods) {
            if (b.accumulate != 0) p.target = carry;
            p.remainder = p.target - p.actual;
            carry = amount + p.remainder;
            TotalEntries(p);
        }

        if (!PassesStatus(*this, b, query)) continue;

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

void TVemarDB::GetBudgetTransactions(const TBudget& budget, const TBudget::TBudgetHistory& period,
                                     std::vector<TTransaction>& out)
{
    out.clear();
    out.reserve(period.transactions.size());
    std::unordered_map<uint64_t, const TTransaction*> occurrences;
    for (const TTransaction& o : budget.occurrences)
        occurrences.emplace(o.GetId(), &o);
    for (const TBudget::TPeriodTransaction& t : period.transactions) {
        if (t.occurrence) {
            const auto it = occurrences.find(t.id);
            if (it == occurrences.end())
                continue;
            out.push_back(*it->second);
        } else if (const TTransactionRecord* stored = FindTransaction(t.id)) {
            out.emplace_back(*stored);
        } else {
            continue; // deleted since
        }
        out.back().signedAmount = t.amount;
        out.back().loanProgress = t.progress;
        out.back().loanRemainder = t.remainder;
    }
    LoadTransactionTexts(out);
}

} // namespace vemar
