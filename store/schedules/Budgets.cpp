// The budget computation: the chosen budgets with the transactions that count in each period,
// their actual amounts, remainders, carried-over targets and the projected actual.
//
// The transactions of the days the budgets cover are read once for all of them, as the transaction
// query would give them (every account the user sees, the rights applied, projected occurrences in
// their place): from the transaction index's rows, the accounts' rows merged into date order as they
// are read, without copying or sorting a transaction, or by the full pass when the index cannot
// answer. Each classification met is judged once against
// every budget's classification filters, so that a transaction goes only to the budgets that may
// count it; each budget then tests its share with the rest of its filters, in the query's order. A
// period keeps only its sums: the transactions that count in one period are read again, by the same
// pass over that period's days, when they are shown (ListBudgetPeriod, GetBudgetTransactions), so
// that a computation touches no memory per transaction and keeps none.
#include "store/schedules/Budgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <thread>
#include <unordered_map>

#include "model/Budget.h"
#include "model/RunParts.h"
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
    uint32_t fromNumber = 0; // the accounts' numbers in the transaction index; 0 when not known
    uint32_t toNumber = 0;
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

// Whether a transaction whose classification the budget accepts counts against it: the flags, the
// accounts and the tags.
bool Counts(const TVemarDB& db, const TBudget& b, const SortedFilters& f, const Candidate& t,
            const std::vector<uint64_t>* tags, ADate today)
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
    if (!f.excludeAccounts.empty() && (f.excludeAccounts.count(t.from) != 0 || f.excludeAccounts.count(t.to) != 0))
        return false;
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

// Progress and remainder after each transaction of a period's list, running over it.
void TotalEntries(std::vector<TBudget::TPeriodTransaction>& listed, double target)
{
    double cumulative = 0;
    for (TBudget::TPeriodTransaction& t : listed) {
        cumulative += t.amount;
        t.progress = target != 0 ? cumulative / target : 0;
        t.remainder = cumulative - target;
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

// What one part of the covered days, after the first, adds to one budget's periods (by index in its
// lists): the sums of the periods that begin in the part, and, in order, the amounts that fall in the
// period begun before it. Added to what the parts before gave, in their order, they make the sums
// a single pass makes, to the last bit.
struct TPartSums {
    std::vector<double> past, coming;
    std::vector<double> pastCarried, comingCarried;
};

// What one budget keeps while the computation runs.
struct TBudgetWork {
    TBudget* budget = nullptr;
    SortedFilters filters;
    // A budget that filters by tags holds its transactions back, in the query's order, until their
    // tags are read; the others place each one as it comes.
    std::vector<Candidate> held;
    std::vector<double> rateByNumber;  // from an index account's currency to the budget's; NaN: not asked
    std::unordered_map<uint64_t, double> rates; // accounts the index does not number
    // Set when one period's transactions are listed (the pass then covers that period's days only):
    // what counts is listed there, with the projected occurrences among it, instead of summed.
    std::vector<TBudget::TPeriodTransaction>* listed = nullptr;
    std::vector<TTransaction>* listedOccurrences = nullptr;
    // Set in the copies that read a later part of the days: the part's own sums, from its first day.
    TPartSums* part = nullptr;
    ADate partStart;

    explicit TBudgetWork(TBudget& b) : budget(&b), filters(b) {}
};

// For each classification met (by number in Classes): the budgets (by index in the works) whose
// classification filters let it through, judged on first meeting.
class TInterest {
public:
    TInterest(const TVemarDB& db, const std::vector<TBudgetWork>& works, const Classes& classes)
        : db_(db), works_(works), classes_(classes)
    {
    }
    const std::vector<uint32_t>& Of(uint32_t number)
    {
        while (lists_.size() <= number) {
            const TTaggedPart& part = classes_.Part(static_cast<uint32_t>(lists_.size()));
            std::vector<uint32_t> list;
            for (size_t i = 0; i < works_.size(); ++i)
                if (ClassificationCounts(db_, works_[i].filters, part)) list.push_back(static_cast<uint32_t>(i));
            lists_.push_back(std::move(list));
        }
        return lists_[number];
    }

private:
    const TVemarDB& db_;
    const std::vector<TBudgetWork>& works_;
    const Classes& classes_;
    std::vector<std::vector<uint32_t>> lists_;
};

// The rate from an account's currency to the budget's, the latest stored one, asked once per account.
double RateOf(TVemarDB& db, TBudgetWork& w, uint64_t account, uint32_t number)
{
    if (number != 0) {
        if (w.rateByNumber.size() <= number) w.rateByNumber.resize(number + 1, std::nan(""));
        double& r = w.rateByNumber[number];
        if (std::isnan(r)) r = db.GetExRate(db.GetAccountCurrency(account), w.budget->currencyId);
        return r;
    }
    const auto [it, added] = w.rates.try_emplace(account, 0.0);
    if (added) it->second = db.GetExRate(db.GetAccountCurrency(account), w.budget->currencyId);
    return it->second;
}

// Adds one transaction of the budget's covered days to its periods' sums (or to the list being made),
// when it counts. Each budget is handed its transactions in the query's order, so that a period's sum
// adds them in that order and a list keeps it: the sum of a list, made in its order, is the period's.
void PlaceInPeriods(TVemarDB& db, TBudgetWork& w, const Candidate& t, const std::vector<uint64_t>* tags,
           const std::vector<TTransaction>& projected, ADate today)
{
    TBudget& b = *w.budget;
    const SortedFilters& filters = w.filters;
    if (!Counts(db, b, filters, t, tags, today)) return;
    auto counted = [&](uint64_t account) {
        return account != 0 && (filters.includeAccounts.empty() || filters.includeAccounts.count(account) != 0);
    };
    double value = 0;
    if (counted(t.from)) value -= t.amountOut * RateOf(db, w, t.from, t.fromNumber);
    if (counted(t.to)) value += t.amountIn * RateOf(db, w, t.to, t.toNumber);
    if (w.listed != nullptr) {
        w.listed->push_back({t.key.id, t.key.date, value, 0, 0, t.occurrence >= 0});
        if (t.occurrence >= 0 && w.listedOccurrences != nullptr)
            w.listedOccurrences->push_back(projected[static_cast<size_t>(t.occurrence)]);
        return;
    }
    auto add = [&](std::vector<TBudget::TBudgetHistory>& periods, std::vector<double>* sums,
                   std::vector<double>* carried) {
        TBudget::TBudgetHistory* p = PeriodOf(periods, t.key.date);
        if (p == nullptr) return;
        if (w.part == nullptr) {
            p->actual += value;
        } else if (p->start < w.partStart) {
            carried->push_back(value);
        } else {
            if (sums->empty()) sums->resize(periods.size(), 0.0);
            (*sums)[static_cast<size_t>(p - periods.data())] += value;
        }
    };
    TPartSums* part = w.part;
    // The current period is in both lists: the history counts what is dated up to today, the
    // forecast the whole period.
    if (t.key.date <= today && t.key.date <= b.pastPeriods.back().end)
        add(b.pastPeriods, part ? &part->past : nullptr, part ? &part->pastCarried : nullptr);
    if (t.key.date >= b.comingPeriods.front().start)
        add(b.comingPeriods, part ? &part->coming : nullptr, part ? &part->comingCarried : nullptr);
}

// Adds a later part's sums to the periods, after those of the parts before it.
void AddPart(std::vector<TBudget::TBudgetHistory>& periods, const std::vector<double>& sums,
             const std::vector<double>& carried, ADate partStart)
{
    if (!carried.empty())
        if (TBudget::TBudgetHistory* p = PeriodOf(periods, partStart))
            for (double value : carried) p->actual += value;
    for (size_t i = 0; i < sums.size(); ++i) periods[i].actual += sums[i];
}

// Places the transactions a tag-filtering budget held back, with their tags read in one pass.
void PlaceHeldBack(TVemarDB& db, TBudgetWork& w, const std::vector<TTransaction>& projected, ADate today)
{
    std::unordered_map<uint64_t, std::vector<uint64_t>> tags;
    std::vector<uint64_t> owners;
    for (const Candidate& c : w.held)
        if (c.occurrence < 0) owners.push_back(c.key.id);
    db.VisitChildren(owners, etTag, [&](uint64_t owner, const TBaseEntry& link) {
        if (link.GetType() == etTag) tags[owner].push_back(static_cast<const TTag&>(link).tagId);
    });
    for (const Candidate& c : w.held) {
        const std::vector<uint64_t>* list = nullptr;
        if (c.occurrence >= 0) {
            list = &projected[static_cast<size_t>(c.occurrence)].tags;
        } else if (const auto it = tags.find(c.key.id); it != tags.end()) {
            list = &it->second;
        }
        PlaceInPeriods(db, w, c, list, projected, today);
    }
    std::vector<Candidate>().swap(w.held);
}

bool CandidateBefore(const Candidate& x, const Candidate& y) { return x.key < y.key; }

// Hands each transaction of the days from first to last, as the transaction query with every filter
// off gives them (every account the user sees, the hidden ones left out, the projected occurrences),
// in the query's order, to the budgets of `works` that cover its day. The visible accounts' rows
// of those days are read from the transaction index (its lock held by the caller), merged into one
// date order as they are read, so that nothing is copied or sorted but the few occurrences; a row
// whose classification no budget accepts is passed over on its class number alone. Without the
// index, a full pass over the stored transactions gives the same. Reads the store only: the parts
// of one computation run on threads of their own, each with its own works.
void StreamPart(TVemarDB& db, ADate first, ADate last, const std::set<uint64_t>& visible,
                const std::vector<TTransaction>& projected, std::vector<TBudgetWork>& works, ADate today)
{
    Classes classes;
    TInterest interest(db, works, classes);
    auto give = [&](const Candidate& c) {
        for (uint32_t i : interest.Of(c.classes)) {
            TBudgetWork& w = works[i];
            const TBudget& b = *w.budget;
            if (c.key.date < b.firstDayCovered || c.key.date > b.lastDayCovered) continue;
            if (w.filters.Tags())
                w.held.push_back(c);
            else
                PlaceInPeriods(db, w, c, nullptr, projected, today);
        }
    };
    TQueryContext ctx(db, 0);
    auto shown = [&](const TTransaction& t) {
        return t.date >= first && t.date <= last && !ctx.IsHidden(t) &&
               ((t.fromAccountId != 0 && visible.count(t.fromAccountId) != 0) ||
                (t.toAccountId != 0 && visible.count(t.toAccountId) != 0));
    };
    // The occurrences, in the query's order; each goes after the stored transactions before it.
    std::vector<Candidate> coming;
    for (size_t i = 0; i < projected.size(); ++i)
        if (shown(projected[i])) coming.push_back(FromValue(projected[i], classes, static_cast<int32_t>(i)));
    std::stable_sort(coming.begin(), coming.end(), CandidateBefore);
    size_t next = 0;
    auto giveStored = [&](const Candidate& c) {
        for (; next < coming.size() && coming[next].key < c.key; ++next) give(coming[next]);
        give(c);
    };

    if (db.UsesTransactionIndex()) {
        const TTransactionIndex& index = db.TransactionIndex();
        TIndexRights rights(db, index, ctx);
        std::vector<uint8_t> queried(index.AccountCount(), 0);
        // One cursor per visible account over its rows of the days; a heap of the cursors' next
        // keys keeps the lowest on top.
        struct Cursor {
            TTransactionIndex::Rows::const_iterator at;
            const TTransactionIndex::Account* account;
            uint64_t id;
        };
        struct Next {
            TTransactionIndex::Key key;
            uint32_t cursor;
            bool operator<(const Next& o) const { return o.key < key; } // the heap's top: the lowest key
        };
        std::vector<Cursor> cursors;
        std::vector<Next> heap;
        for (uint64_t id : visible)
            if (const TTransactionIndex::Account* a = index.FindAccount(id)) {
                queried[a->number] = 1;
                const auto at = a->rows.lower_bound(TTransactionIndex::Key{first, 0, 0, 0});
                if (at == a->rows.end() || at->first.date > last) continue;
                heap.push_back({at->first, static_cast<uint32_t>(cursors.size())});
                cursors.push_back({at, a, id});
            }
        std::make_heap(heap.begin(), heap.end());
        std::vector<int64_t> local(index.ClassCount(), -1); // index class number -> ours; -2: no budget's
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end());
            Cursor& cursor = cursors[heap.back().cursor];
            const auto& [key, row] = *cursor.at;
            if (++cursor.at != cursor.account->rows.end() && cursor.at->first.date <= last) {
                heap.back().key = cursor.at->first;
                std::push_heap(heap.begin(), heap.end());
            } else {
                heap.pop_back();
            }
            int64_t& n = local[row.classes];
            if (n == -1) {
                const uint32_t ours = classes.Number(index.Classes(row.classes));
                n = interest.Of(ours).empty() ? -2 : int64_t{ours};
            }
            if (n == -2) continue;
            const TTransactionIndex::Account& a = *cursor.account;
            // A transfer between two accounts the user sees is taken once, from its from side.
            if (key.side == 1 && row.other != 0 && queried[row.other] != 0) continue;
            if (rights.Hidden(a.number, row)) continue;
            Candidate c;
            c.key = key.OfTransaction();
            const uint64_t other = index.AccountId(row.other);
            if (key.side == 0) {
                c.from = cursor.id, c.to = other, c.amountOut = -row.amount, c.amountIn = row.otherAmount;
                c.fromNumber = a.number, c.toNumber = row.other;
            } else {
                c.from = other, c.to = cursor.id, c.amountOut = -row.otherAmount, c.amountIn = row.amount;
                c.fromNumber = row.other, c.toNumber = a.number;
            }
            c.classes = static_cast<uint32_t>(n);
            c.status = row.status;
            c.favourite = (row.flags & TTransactionIndex::kFavourite) != 0;
            c.loanLinked = (row.flags & TTransactionIndex::kLoanLinked) != 0;
            giveStored(c);
        }
    } else {
        std::vector<TTransaction> all;
        db.GetTransactions(all, false);
        std::vector<Candidate> stored;
        for (const TTransaction& t : all)
            if (shown(t)) stored.push_back(FromValue(t, classes, -1));
        std::sort(stored.begin(), stored.end(), CandidateBefore);
        for (const Candidate& c : stored) giveStored(c);
    }
    for (; next < coming.size(); ++next) give(coming[next]);
}

// Index rows a part of a computation split by days reads at the least.
constexpr size_t kRowsPerPart = 60000;

// The first days of the parts the days from first to last split into, with about as many index rows
// of the visible accounts in each: at most `most` parts of at least `leastRows` rows (one part, from
// first, when the rows are fewer).
std::vector<ADate> PartStarts(const TTransactionIndex& index, const std::set<uint64_t>& visible, ADate first,
                              ADate last, size_t most, size_t leastRows)
{
    std::vector<ADate> starts{first};
    if (most <= 1) return starts;
    // The accounts' days with rows, then the rows of each day from the first such day to the last.
    std::vector<std::pair<std::vector<TTransactionIndex::Day>::const_iterator,
                          std::vector<TTransactionIndex::Day>::const_iterator>> spans;
    int32_t low = last, high = first;
    for (uint64_t id : visible)
        if (const TTransactionIndex::Account* a = index.FindAccount(id)) {
            auto byDate = [](const TTransactionIndex::Day& d, int32_t date) { return d.date < date; };
            const auto from = std::lower_bound(a->days.begin(), a->days.end(), int32_t{first}, byDate);
            const auto to = std::lower_bound(from, a->days.end(), int32_t{last} + 1, byDate);
            if (from == to) continue;
            low = std::min(low, from->date);
            high = std::max(high, std::prev(to)->date);
            spans.emplace_back(from, to);
        }
    if (spans.empty() || high <= low) return starts;
    std::vector<size_t> byDay(static_cast<size_t>(int64_t{high} - low + 1), 0);
    size_t rows = 0;
    for (const auto& [from, to] : spans)
        for (auto day = from; day != to; ++day) {
            byDay[static_cast<size_t>(day->date - low)] += day->sums.rows;
            rows += day->sums.rows;
        }
    const size_t parts = std::min(most, rows / std::max<size_t>(leastRows, 1));
    if (parts <= 1) return starts;
    size_t seen = 0;
    for (size_t d = 0; d < byDay.size() && starts.size() < parts; ++d) {
        if (d > 0 && seen >= rows * starts.size() / parts) starts.push_back(ADate(static_cast<int32_t>(low + d)));
        seen += byDay[d];
    }
    return starts;
}

// Stream over the days from first to last, split by days into parts read each on a thread of its own
// when the index holds many rows (up to `parts` of them; 0: as many as the processor runs at once);
// each later part's sums are then added to the periods in the order of the days, so that every
// period's sum is the one a single pass makes. The works' held transactions come in the query's order.
void Stream(TVemarDB& db, ADate first, ADate last, const std::set<uint64_t>& visible,
            const std::vector<TTransaction>& projected, std::vector<TBudgetWork>& works, ADate today, int parts)
{
    const TTransactionIndex& index = db.EnsureTransactionIndex();
    if (!db.UsesTransactionIndex()) {
        StreamPart(db, first, last, visible, projected, works, today);
        return;
    }
    // Nothing changes the index while the parts read it: this thread, the store's only writer,
    // waits for them, and a reader on another thread takes this lock before it brings the index up to date.
    std::lock_guard lock(index.Lock());
    const size_t most =
        parts > 0 ? static_cast<size_t>(parts) : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    const std::vector<ADate> starts = PartStarts(index, visible, first, last, most, parts > 0 ? 1 : kRowsPerPart);
    // The later parts, each with copies of the works that keep the part's own sums and held transactions.
    struct Part {
        ADate first, last;
        std::vector<TBudgetWork> works;
        std::vector<TPartSums> sums;
    };
    std::vector<Part> later(starts.size() - 1);
    for (size_t k = 0; k < later.size(); ++k) {
        Part& part = later[k];
        part.first = starts[k + 1];
        part.last = k + 2 < starts.size() ? ADate(starts[k + 2] - 1) : last;
        part.works = works;
        part.sums.resize(works.size());
        for (size_t i = 0; i < works.size(); ++i) {
            part.works[i].part = &part.sums[i];
            part.works[i].partStart = part.first;
        }
    }
    // The first part is read here into the works themselves, the later ones on threads of their own.
    RunParts(starts.size(), [&](size_t k) {
        if (k == 0) {
            StreamPart(db, first, starts.size() > 1 ? ADate(starts[1] - 1) : last, visible, projected, works, today);
            return;
        }
        Part& part = later[k - 1];
        StreamPart(db, part.first, part.last, visible, projected, part.works, today);
    });
    for (Part& part : later)
        for (size_t i = 0; i < works.size(); ++i) {
            TBudget& b = *works[i].budget;
            const TPartSums& sums = part.sums[i];
            AddPart(b.pastPeriods, sums.past, sums.pastCarried, part.first);
            AddPart(b.comingPeriods, sums.coming, sums.comingCarried, part.first);
            std::vector<Candidate>& held = part.works[i].held;
            works[i].held.insert(works[i].held.end(), held.begin(), held.end());
        }
}

} // namespace

bool TVemarDB::ComputeBudgets(std::vector<TBudget>& budgets, TBudgetQuery query, int parts)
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
    // when no budget is left); then the transactions of the days any budget covers, read once.
    std::set<uint64_t> visible;
    GetVisibleAccountIds(visible, true);
    std::vector<TTransaction> projected;
    GenerateScheduledTransactions(lastDay, projected, OnWriterThread());
    std::vector<TBudgetWork> works;
    works.reserve(budgets.size());
    ADate firstDay = today;
    for (TBudget& b : budgets) {
        works.emplace_back(b);
        firstDay = std::min(firstDay, b.firstDayCovered);
    }
    if (!works.empty()) Stream(*this, firstDay, lastDay, visible, projected, works, today, parts);

    std::vector<TBudget> kept;
    kept.reserve(budgets.size());
    for (TBudgetWork& w : works) {
        TBudget& b = *w.budget;
        if (w.filters.Tags()) PlaceHeldBack(*this, w, projected, today);

        // What one period leaves (or over-spends) raises (or lowers) the next target.
        const double amount = b.PeriodTarget();
        double running = amount;
        double carry = running;
        for (auto& p : b.pastPeriods) {
            if (b.accumulate != 0) p.target = running;
            p.remainder = p.target - p.actual;
            carry = running;
            running = amount + p.remainder;
        }
        for (auto& p : b.comingPeriods) {
            if (b.accumulate != 0) p.target = carry;
            p.remainder = p.target - p.actual;
            carry = amount + p.remainder;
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

void TVemarDB::ListBudgetPeriod(const TBudget& budget, const TBudget::TBudgetHistory& period,
                                std::vector<TBudget::TPeriodTransaction>& out, std::vector<TTransaction>* occurrences)
{
    out.clear();
    if (occurrences != nullptr) occurrences->clear();
    const ADate today = ADate::Today();
    const ADate first = std::max(period.start, budget.firstDayCovered);
    const ADate last = std::min(period.end, budget.lastDayCovered);
    if (last < first) return;
    // The same pass as the computation's, over the period's days: the same transactions in the same
    // order, the same amounts.
    std::set<uint64_t> visible;
    GetVisibleAccountIds(visible, true);
    std::vector<TTransaction> projected;
    GenerateScheduledTransactions(std::max(today, last), projected, OnWriterThread());
    TBudget copy(budget);
    std::vector<TBudgetWork> works;
    works.emplace_back(copy);
    TBudgetWork& w = works.front();
    w.listed = &out;
    w.listedOccurrences = occurrences;
    Stream(*this, first, last, visible, projected, works, today, 1);
    if (w.filters.Tags()) PlaceHeldBack(*this, w, projected, today);
    TotalEntries(out, period.target);
}

void TVemarDB::GetBudgetTransactions(const TBudget& budget, const TBudget::TBudgetHistory& period,
                                     std::vector<TTransaction>& out)
{
    out.clear();
    std::vector<TBudget::TPeriodTransaction> listed;
    std::vector<TTransaction> projected;
    ListBudgetPeriod(budget, period, listed, &projected);
    out.reserve(listed.size());
    std::unordered_map<uint64_t, const TTransaction*> occurrences;
    for (const TTransaction& o : projected)
        occurrences.emplace(o.GetId(), &o);
    for (const TBudget::TPeriodTransaction& t : listed) {
        if (t.occurrence) {
            const auto it = occurrences.find(t.id);
            if (it == occurrences.end())
                continue;
            out.push_back(*it->second);
        } else if (const TTransactionRecord* stored = FindTransaction(t.id)) {
            out.emplace_back(*stored);
        } else {
            continue;
        }
        out.back().signedAmount = t.amount;
        out.back().loanProgress = t.progress;
        out.back().loanRemainder = t.remainder;
    }
    LoadTransactionTexts(out);
}

} // namespace vemar
