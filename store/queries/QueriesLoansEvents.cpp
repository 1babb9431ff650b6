// The loan query with the repayment state of each loan, the entries that name a loan, and the
// event query.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "model/Currency.h"
#include "model/Event.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "store/queries/QueryContext.h"
#include "store/entries/VemarDB.h"
#include "store/queries/TransactionIndex.h"

namespace vemar {

// Expects remainder to be set. It is negative while a borrowed loan is still owed and positive
// while a lent one is, hence the two comparisons. At 2 decimals, -0.004 rounds to zero and counts
// as paid, while -0.006 rounds to -1 and does not.
bool TVemarDB::IsLoanCompleted(const TLoan& loan) const
{
    // Decided at the currency's decimals: what is left below half of its smallest unit is paid.
    int decimals = 2;
    if (const auto* c = dynamic_cast<const TCurrency*>(FindEntry(loan.currencyId, tblObjects)))
        decimals = std::clamp<int>(c->decimals, 0, 12);
    const double left = std::round(loan.remainder * std::pow(10.0, decimals));
    return loan.borrowed != 0 ? left >= 0.0 : left <= 0.0;
}

// Works in two passes. The first filters the loans by their own fields and notes the latest
// repayment date; the second computes total, paid and remainder from the linked transactions. The
// status filter has to wait for the second pass, since completion depends on the remainder.
bool TVemarDB::QueryLoans(std::vector<TLoan>& out, TLoanQuery q)
{
    const ADate today = ADate::Today();
    ADate latest = 0;
    GetLoans(out, false);
    TQueryContext ctx(*this, 0);
    std::vector<TLoan> kept;
    for (TLoan& loan : out) {
        if (q.LoanId != 0 && loan.GetId() != q.LoanId)
            continue;
        if (q.DirectionOn && (loan.borrowed != 0) != q.Borrowed)
            continue;
        if (IsLoanHidden(loan))
            continue;
        if (!PassesList(*this, q.CategoryIds, loan.tagged.categoryId) ||
            !PassesList(*this, q.FamilyMemberIds, loan.tagged.familyMemberId) ||
            !PassesList(*this, q.PayeeIds, loan.tagged.payeeId) || !PassesList(*this, q.ProjectIds, loan.tagged.projectId))
            continue;
        // Comes after the cheaper tests, so that strings are read only for loans that passed them.
        loan.LoadStrings(*this);
        if (!q.TagIds.empty() && !AnyTagUnder(*this, loan.tags, q.TagIds))
            continue;
        if (loan.repaymentDate > latest)
            latest = loan.repaymentDate;
        kept.push_back(std::move(loan));
    }
    out = std::move(kept);
    if (out.empty())
        return true;

    // The transactions linked to the loans, and the occurrences of the schedules linked to them,
    // each as far as its own loan runs (what lies beyond is never listed).
    std::unordered_map<uint64_t, ADate> horizons;
    for (const TLoan& loan : out)
        horizons.emplace(loan.GetId(), loan.repaymentDate);
    std::vector<TTransaction> projected;
    // The range reaches at least to today, even when every loan kept has an earlier repayment
    // date.
    GenerateLoanRepayments(std::max<int32_t>(latest, today), projected, OnWriterThread(), &horizons);
    EnsureTransactionIndex();
    TQueryContext linkedContext(*this, viewState.mainCurrencyId);
    // What is hidden from the user counts in the figures of a loan they see, so that the loan reads
    // the same for everyone who sees it; the repayments list leaves it out.
    std::vector<TTransaction> linked;
    std::vector<uint8_t> hidden;
    LoanTransactions(linked, projected, linkedContext, &hidden);

    // Each loan's transactions, in date order: one pass over the linked ones, not one per loan.
    std::unordered_map<uint64_t, std::vector<uint32_t>> byLoan;
    // Transfers take no part in the figures or the repayments list. Positions are stored rather
    // than copies, because the same position also finds the entry's flag in hidden.
    for (uint32_t i = 0; i < linked.size(); ++i)
        if (!linked[i].IsTransfer())
            byLoan[linked[i].loanId].push_back(i);
    const std::vector<uint32_t> none;

    kept.clear();
    for (TLoan& loan : out) {
        const bool borrowed = loan.borrowed != 0;
        const bool fixedTotal = loan.fixed != 0 || loan.accountId == 0;
        // A fixed total comes from amountToPay, negative for a borrowed loan. Otherwise it starts
        // at 0 and grows with the payments made in the loan's own direction.
        loan.total = fixedTotal ? (borrowed ? -loan.amountToPay : loan.amountToPay) : 0.0;
        loan.paid = 0.0;
        double runningPaid = 0.0;
        double runningTotal = loan.total;
        loan.repayments.clear();
        const auto found = byLoan.find(loan.GetId());
        for (uint32_t each : found != byLoan.end() ? found->second : none) {
            TTransaction& t = linked[each];
            // Only projected occurrences are cut off at the repayment date; entered transactions
            // count even when they are later.
            if (t.occurrence != 0 && t.date > loan.repaymentDate)
                continue;
            const double x = t.currencyAmount;
            const double signedAmount = t.fromAccountId != 0 ? -x : x;
            // The running figures include counted transactions dated after today, for the progress
            // shown on each repayment, while the loan's own paid and total stop at today. For a
            // borrowed loan with a fixed 1000, a repayment of 200 takes paid from 0 to -200,
            // leaving -800.
            if (Counts(t.status, t.date, today)) {
                const bool past = t.date <= today;
                if (borrowed) {
                    if (t.fromAccountId != 0) {
                        runningPaid -= x;
                        if (past)
                            loan.paid -= x;
                    } else if (!fixedTotal) {
                        runningTotal -= x;
                        if (past)
                            loan.total -= x;
                    }
                } else {
                    if (t.toAccountId != 0) {
                        runningPaid += x;
                        if (past)
                            loan.paid += x;
                    } else if (!fixedTotal) {
                        runningTotal += x;
                        if (past)
                            loan.total += x;
                    }
                }
            }
            // Stands after the sums so that a hidden transaction still changes the figures and is
            // only left out of the list.
            if (hidden[each] != 0)
                continue;
            TTransaction copy(std::move(t)); // each belongs to one loan
            copy.signedAmount = signedAmount;
            // Both figures carry the same sign for a given direction, so it cancels out: -200 of
            // -1000 gives 0.2. A total of zero gives 0 instead of a division by zero.
            copy.loanProgress = runningTotal != 0.0 ? runningPaid / runningTotal : 0.0;
            copy.loanRemainder = runningTotal - runningPaid;
            loan.repayments.push_back(std::move(copy));
        }
        loan.remainder = loan.total - loan.paid;
        const bool completed = IsLoanCompleted(loan);
        // A loan asked for by its id is returned whatever its status.
        if (q.StatusOn && completed != q.Completed && loan.GetId() != q.LoanId)
            continue;
        kept.push_back(std::move(loan));
    }
    out = std::move(kept);
    return true;
}

// Hands out pointers to the stored entries themselves, not copies, so they must not be kept past a
// change that removes those entries. Loan id 0 means no loan and gives two empty lists.
void TVemarDB::LoanLinks(uint64_t loanId, std::vector<const TTransactionRecord*>& transactions,
                         std::vector<const TScheduledTransaction*>& schedules)
{
    transactions.clear();
    schedules.clear();
    if (loanId == 0)
        return;
    const TTransactionIndex& index = EnsureTransactionIndex();
    // The index is read under its lock, and ids that no longer resolve are skipped. When it is not
    // built or is switched off, a scan of the whole table gives the same links.
    if (index.IsBuilt() && useIndex_) {
        std::lock_guard lock(index.Lock());
        for (uint64_t id : index.LoanTransactions(loanId))
            if (const auto* t = FindTransaction(id))
                transactions.push_back(t);
    } else {
        for (const auto& [id, entry] : GetTable(tblTransactions))
            if (const auto* t = dynamic_cast<const TTransactionRecord*>(entry.get()); t && t->loanId == loanId)
                transactions.push_back(t);
    }
    // The table itself: the schedules another user hid name the loan too.
    for (const auto& [id, e] : GetTable(tblObjects))
        if (e->GetType() == etScheduledTransaction)
            if (const auto* s = dynamic_cast<const TScheduledTransaction*>(e.get()); s && s->loanId == loanId)
                schedules.push_back(s);
}

bool TVemarDB::QueryEvents(std::vector<TEvent>& out, TEventQuery q)
{
    const ADate today = ADate::Today();
    // Must precede the projection, which runs up to PeriodEnd.
    if (q.PeriodEnd < q.PeriodStart)
        std::swap(q.PeriodStart, q.PeriodEnd);
    std::vector<TEvent> projected;
    GenerateScheduledEvents(q.PeriodEnd, projected, OnWriterThread());
    GetEvents(out, false);
    for (TEvent& e : projected)
        out.push_back(std::move(e));
    std::vector<TEvent> kept;
    for (TEvent& e : out) {
        const bool task = e.task != 0;
        const bool outside = e.date < q.PeriodStart || e.date > q.PeriodEnd;
        // Lets an unfinished task from before the period through, provided it is already due. With
        // today at day 10 and a period starting on day 20, a task of day 8 is listed and one of
        // day 15 is not.
        const bool overdue = q.IncludeOverdueTasks && task && e.status == 1 && e.date <= today && e.date < q.PeriodStart;
        if (outside && !overdue)
            continue;
        // Priority and status apply to tasks only; other events pass both filters.
        if (q.PriorityOn && task && e.priority != q.Priority)
            continue;
        if (q.StatusOn && task && e.status != q.Status)
            continue;
        if (!PassesList(*this, q.CategoryIds, e.tagged.categoryId) ||
            !PassesList(*this, q.FamilyMemberIds, e.tagged.familyMemberId) ||
            !PassesList(*this, q.PayeeIds, e.tagged.payeeId) || !PassesList(*this, q.ProjectIds, e.tagged.projectId))
            continue;
        if (IsAnyCategoryHidden(e.tagged))
            continue;
        if (e.occurrence == 0 && !q.SkipTexts)
            e.LoadStrings(*this);
        if (!q.TagIds.empty()) {
            // The tag filter needs the tags even when the caller wants no texts, so they are
            // loaded on their own here.
            if (q.SkipTexts)
                e.LoadTags(*this);
            if (!AnyTagUnder(*this, e.tags, q.TagIds))
                continue;
        }
        kept.push_back(std::move(e));
    }
    out = std::move(kept);
    return true;
}

} // namespace vemar
