// Day balances: the closing balance and the movements of a set of accounts on every day of a period.
#include <algorithm>

#include "model/Account.h"
#include "store/queries/QueryContext.h"
#include "store/entries/VemarDB.h"

namespace vemar {

namespace {

// One transaction of the walk, reduced to what the day balances read.
struct Step {
    int32_t date = 0;
    uint64_t splitLink = 0;
    uint64_t id = 0;
    double amount = 0.0; // signed amount for the queried accounts, in the query currency
    bool fromIn = false;
    bool toIn = false;
    uint8_t status = 0;
    uint64_t loanLink = 0;
};

// Each side is converted at its own account's rate and counts only if that account is queried. A
// transfer between two queried accounts thus leaves the difference: 100 out at rate 1.0 and 50 in
// at rate 2.0 give -100 + 100 = 0.
Step StepOf(const TTransaction& t, const std::set<uint64_t>& ids, TQueryContext& ctx)
{
    // Filled by position, so this list must follow the order of the members of Step.
    Step s{t.date, t.splitId, t.GetId(), 0.0, false, false, t.status, t.loanId};
    s.fromIn = t.fromAccountId != 0 && ids.count(t.fromAccountId) != 0;
    s.toIn = t.toAccountId != 0 && ids.count(t.toAccountId) != 0;
    if (s.fromIn)
        s.amount -= t.amountOut * ctx.AccountRate(t.fromAccountId);
    if (s.toIn)
        s.amount += t.amountIn * ctx.AccountRate(t.toAccountId);
    return s;
}

// Skips of the walk that come before the hidden test: uncleared up to today never counts, and
// uncleared later ones only when asked for.
bool Skipped(uint8_t status, int32_t date, int32_t today, bool includeFutureUncleared)
{
    if (status == 0 && date <= today)
        return true;
    return !includeFutureUncleared && status == 0 && date > today;
}

// The walk over the transactions of the period (sorted), from the balance before it.
void Walk(const std::vector<Step>& steps, double running, ADate start, ADate end,
          std::map<int32_t, TDayBalanceData>& out, bool includeInternalTransfers, bool includeLoans)
{
    // The balance to show on days without an entry. From 100, with +20 on day 3 and -5 on day 5, a
    // period of days 2 to 6 closes at 100, 120, 120, 115, 115.
    double carried = running;
    for (const Step& s : steps) {
        running += s.amount;
        if (s.date < start) {
            carried = running;
            continue;
        }
        TDayBalanceData& r = out[s.date];
        if (s.fromIn || s.toIn)
            r.HasEntries = true;
        // Set before the loan and transfer filters below, which narrow only the day's movement
        // figures; the closing balance takes in every step. The last step of a day leaves the
        // final value.
        r.ClosingBalance = running;
        if (!includeLoans && s.loanLink != 0)
            continue;
        if (!includeInternalTransfers && s.fromIn && s.toIn)
            continue;
        r.DayNet += s.amount;
        // The queried side decides between incoming and outgoing; the sign matters only when both
        // sides are queried.
        if (!s.fromIn)
            r.DayIncoming += s.amount;
        else if (!s.toIn)
            r.DayOutgoing += s.amount;
        else if (s.amount > 0.0)
            r.DayIncoming += s.amount;
        else
            r.DayOutgoing += s.amount;
    }
    for (int32_t d = start; d <= end; ++d) {
        const auto it = out.find(d);
        if (it != out.end())
            carried = it->second.ClosingBalance;
        else
            out.emplace_hint(out.end(), d, TDayBalanceData{carried, 0.0, 0.0, 0.0, false});
        // Leaves before ++d could overflow when the period ends at the largest date.
        if (d == INT32_MAX)
            break;
    }
}

} // namespace

// The balance starts from the accounts' initial balances, takes in what happened before the
// period, then moves day by day, so every day from start to end gets a result. Reversed dates are
// swapped, and an empty set stands for the visible accounts. Both paths below must apply the same
// skips and filters.
void TVemarDB::GetDayBalances(std::set<uint64_t> ids, const uint64_t& currency, ADate start, ADate end,
                              std::map<int32_t, TDayBalanceData>& out, bool includeInternalTransfers,
                              bool includeLoans, bool includeFutureUncleared)
{
    out.clear();
    if (start > end)
        std::swap(start, end);
    if (ids.empty())
        GetVisibleAccountIds(ids, true);
    std::vector<TTransaction> projected;
    // Must precede reading the index and the transactions, so that due occurrences entered on the
    // user interface thread are found there.
    Projections(end, projected);
    const int32_t today = ADate::Today();
    TQueryContext ctx(*this, currency);
    const TTransactionIndex& index = EnsureTransactionIndex();
    double running = InitialBalances(*this, ids, ctx);
    std::vector<Step> steps;

    // The full scan serves whenever the index is not built or not in use, or when id 0 is among
    // the accounts.
    if (!index.IsBuilt() || ids.count(0) != 0 || !useIndex_) {
        std::vector<TTransaction> all;
        GetTransactions(all, false);
        for (TTransaction& p : projected)
            all.push_back(std::move(p));
        // Walk needs ascending dates, and so does the break below at the first date after the end.
        std::stable_sort(all.begin(), all.end(), TransactionBefore);
        for (const TTransaction& t : all) {
            if (t.date > end)
                break;
            if (Skipped(t.status, t.date, today, includeFutureUncleared) || ctx.IsHidden(t))
                continue;
            steps.push_back(StepOf(t, ids, ctx));
        }
        Walk(steps, running, start, end, out, includeInternalTransfers, includeLoans);
        return;
    }

    // Indexed: only the order of days matters for the results, so each account's rows of the period
    // go straight into per-day sums; a transfer between two queried accounts is counted once, with
    // its from side.
    struct DaySums {
        double movement = 0.0; // every counted amount: what moves the closing balance
        double net = 0.0, incoming = 0.0, outgoing = 0.0;
        bool hasEntries = false;
    };
    // Both ends count, so days 10 to 12 give 3. The 64-bit type keeps a very long period from
    // overflowing.
    const int64_t span = static_cast<int64_t>(end) - start + 1;
    std::vector<DaySums> sums(static_cast<size_t>(span));
    const auto add = [&](int32_t date, double amount, bool fromIn, bool toIn, bool loanLinked) {
        // The index is not checked: callers must pass a date within the period.
        DaySums& d = sums[static_cast<size_t>(date - start)];
        d.movement += amount;
        d.hasEntries = d.hasEntries || fromIn || toIn;
        if (!includeLoans && loanLinked)
            return;
        if (!includeInternalTransfers && fromIn && toIn)
            return;
        d.net += amount;
        if (!fromIn)
            d.incoming += amount;
        else if (!toIn)
            d.outgoing += amount;
        else
            (amount > 0.0 ? d.incoming : d.outgoing) += amount;
    };
    {
        std::lock_guard lock(index.Lock());
        TIndexRights rights(*this, index, ctx);
        std::vector<uint8_t> queried(index.AccountCount(), 0); // by account number
        // All flags must be set before the main loop, because a row of the first account may have
        // a later one as its other side.
        for (uint64_t account : ids)
            if (const TTransactionIndex::Account* a = index.FindAccount(account))
                queried[a->number] = 1;
        for (uint64_t account : ids) {
            const TTransactionIndex::Account* a = index.FindAccount(account);
            if (a == nullptr)
                continue;
            const double rate = ctx.AccountRate(account);
            double before = 0.0;
            if (rights.AllRowsVisible(a->number)) {
                for (const TTransactionIndex::Day& d : a->days) {
                    if (d.date >= start)
                        break;
                    const bool all = d.date > today && includeFutureUncleared;
                    // Gives the same result as Skipped does row by row: up to today only cleared
                    // sums count, later days count in full only when uncleared ones are asked for.
                    // The out sums are already negative, hence the plus.
                    before += all ? d.sums.allIn + d.sums.allOut : d.sums.clearedIn + d.sums.clearedOut;
                }
            } else {
                for (auto it = a->rows.begin(); it != a->rows.end() && it->first.date < start; ++it)
                    if (!Skipped(it->second.status, it->first.date, today, includeFutureUncleared) &&
                        !rights.Hidden(a->number, it->second))
                        before += it->second.amount;
            }
            // Before the period a transfer between two queried accounts needs no special case:
            // each account adds its own side, at its own rate.
            running += before * rate;
            for (auto it = a->rows.lower_bound(TTransactionIndex::Key{start, 0, 0, 0});
                 it != a->rows.end() && it->first.date <= end; ++it) {
                const TTransactionIndex::Key& k = it->first;
                const TTransactionIndex::Row& r = it->second;
                const bool otherIn = r.other != 0 && queried[r.other] != 0;
                // The to side of such a transfer is passed over because the from side's row adds
                // both amounts below; counting it here would double the incoming part.
                if ((otherIn && k.side == 1) || Skipped(r.status, k.date, today, includeFutureUncleared) ||
                    rights.Hidden(a->number, r))
                    continue;
                double amount = r.amount * rate;
                if (otherIn)
                    amount += r.otherAmount * ctx.AccountRate(index.AccountId(r.other));
                add(k.date, amount, k.side == 0, k.side == 1 || otherIn, (r.flags & TTransactionIndex::kLoanLinked) != 0);
            }
        }
    }
    // Projected occurrences are not in the index, so they are added here under the same skips.
    // Those before the start only move the opening balance.
    for (const TTransaction& p : projected) {
        if (p.date > end || Skipped(p.status, p.date, today, includeFutureUncleared) || ctx.IsHidden(p))
            continue;
        const Step step = StepOf(p, ids, ctx);
        if (p.date < start)
            running += step.amount;
        else
            add(p.date, step.amount, step.fromIn, step.toIn, step.loanLink != 0);
    }
    // Days without movement add 0 and so carry the balance on. Going upwards lets each result be
    // appended at the end of the map.
    for (int64_t i = 0; i < span; ++i) {
        const DaySums& d = sums[static_cast<size_t>(i)];
        running += d.movement;
        out.emplace_hint(out.end(), static_cast<int32_t>(start + i),
                         TDayBalanceData{running, d.net, d.incoming, d.outgoing, d.hasEntries});
    }
}

} // namespace vemar
