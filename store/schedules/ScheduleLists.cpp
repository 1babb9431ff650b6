// The Scheduler lists: every scheduled transaction and scheduled event once, on the day of its next
// occurrence, narrowed by the filter bar's query.
#include <algorithm>
#include <vector>

#include "model/Event.h"
#include "model/ScheduledTransaction.h"
#include "store/schedules/Recurrence.h"
#include "store/entries/VemarDB.h"

namespace vemar {

namespace {

// The classification tests both lists share: each id list that is not empty must hold the entry's
// id of that kind or one above it; the user must see all four ids.
template <class Query>
bool PassesClassification(TVemarDB& db, const Query& q, const TTaggedPart& part)
{
    // Pointers keep the caller's lists from being copied for each entry. An empty list sets no
    // condition, and the first list that fails ends the test.
    const std::pair<const std::vector<uint64_t>*, uint64_t> tests[] = {
        {&q.CategoryIds, part.categoryId},
        {&q.FamilyMemberIds, part.familyMemberId},
        {&q.PayeeIds, part.payeeId},
        {&q.ProjectIds, part.projectId},
    };
    for (const auto& [list, id] : tests)
        if (!list->empty() && !db.IsDescendantOfAny(*list, id)) return false;
    // This check runs even when every list is empty, so an unfiltered query still leaves out
    // entries with a hidden category.
    return !db.IsAnyCategoryHidden(part);
}

template <class Query>
bool PassesTags(const TVemarDB& db, const Query& q, const std::vector<uint64_t>& tags)
{
    // With a tag list set, one matching tag is enough, and an entry without tags fails.
    if (q.TagIds.empty()) return true;
    return std::any_of(tags.begin(), tags.end(), [&](uint64_t tag) { return db.IsDescendantOfAny(q.TagIds, tag); });
}

// The next occurrence within the horizon (day 0: none) and whether the next-date filter keeps it.
template <class Query>
bool NextOccurrence(const Query& q, const ScheduleRecord& schedule, ADate today, ADate& next)
{
    // The search runs from the schedule's start to 10000 days after today, or to the schedule's
    // end day if that comes first. A schedule whose next day lies beyond that counts as having
    // none.
    next = FirstOccurrence(schedule, ADate(today + kNextOccurrenceHorizon));
    if (!q.NextDateOn) return true;
    return q.NextDateWanted ? next > 0 : next <= 0;
}

} // namespace

int32_t TVemarDB::ScheduledTransactionOccurrences(std::vector<TTransaction>& out, const uint64_t& currency,
                                                  TTransactionQuery query)
{
    // The account tests below need a filled set, since an empty one would reject every schedule.
    // The query is passed by value, so the caller's copy stays as it was.
    if (query.AccountIds.empty()) GetVisibleAccountIds(query.AccountIds, true);
    const ADate today = ADate::Today();
    {
        // The pass is run for its effect on the store, and its projections are dropped. On the
        // writer thread it enters due days and moves the starts past them, so the days found below
        // normally lie after today. On other threads it changes nothing, and a due day can appear
        // as the next one.
        std::vector<TTransaction> scratch;
        GenerateScheduledTransactions(today, scratch, OnWriterThread());
    }

    std::vector<TBaseEntry*> stored;
    GetEntries(etScheduledTransaction, tblObjects, stored);
    int32_t count = 0;
    for (const TBaseEntry* e : stored) {
        const auto* s = dynamic_cast<const TScheduledTransaction*>(e);
        if (s == nullptr) continue;
        if (query.FavoritesOn && (s->custom2 != 0) != query.FavoriteWanted) continue;
        if (query.StatusOn && s->status != query.Status) continue;
        if (query.AccountIds.count(s->fromAccountId) == 0 && query.AccountIds.count(s->toAccountId) == 0) continue;
        const bool fromHidden = IsAccountHiddenById(s->fromAccountId);
        const bool toHidden = IsAccountHiddenById(s->toAccountId);
        // A transfer stays as long as one of its accounts is visible. It goes when both are
        // hidden, or when its only account is.
        if ((fromHidden && toHidden) || (fromHidden && s->toAccountId == 0) || (toHidden && s->fromAccountId == 0))
            continue;
        if (!PassesClassification(*this, query, s->tagged)) continue;

        // The strings are loaded into a copy, so the stored entry stays untouched, and only after
        // the cheaper tests have passed.
        TScheduledTransaction schedule(*s);
        schedule.LoadStrings(*this);
        if (!PassesTags(*this, query, schedule.tags)) continue;
        ADate next;
        if (!NextOccurrence(query, schedule.schedule, today, next)) continue;

        TTransaction p;
        schedule.CopyToTransaction(p, false);
        p.SetId(NewTransientId());
        p.date = next;
        // As in GenerateOccurrences, 1 marks a projection and 0 an entered occurrence.
        p.occurrence = 1;
        p.balance = 0;
        p.signedAmount = 0;
        // The sign is seen from the selected accounts: 50 out at a rate of 2 gives -100. If the
        // receiving account is selected too and gets 50 at the same rate, the sum is 0.
        if (query.AccountIds.count(p.fromAccountId) != 0)
            p.signedAmount -= p.amountOut * GetExRate(GetAccountCurrency(p.fromAccountId), currency);
        if (query.AccountIds.count(p.toAccountId) != 0)
            p.signedAmount += p.amountIn * GetExRate(GetAccountCurrency(p.toAccountId), currency);
        out.push_back(std::move(p));
        ++count;
    }
    return count;
}

bool TVemarDB::ScheduledEventOccurrences(std::vector<TEvent>& out, TEventQuery query)
{
    const ADate today = ADate::Today();
    {
        // As for transactions, due events are entered first and the projections dropped.
        std::vector<TEvent> scratch;
        GenerateScheduledEvents(today, scratch, OnWriterThread());
    }

    std::vector<TBaseEntry*> stored;
    GetEntries(etScheduledEvent, tblObjects, stored);
    for (const TBaseEntry* e : stored) {
        const auto* s = dynamic_cast<const TScheduledEvent*>(e);
        if (s == nullptr) continue;
        // Priority and status mean something for tasks only.
        if (query.PriorityOn && s->task != 0 && s->priority != query.Priority) continue;
        if (query.StatusOn && s->task != 0 && s->status != query.Status) continue;
        if (!PassesClassification(*this, query, s->tagged)) continue;

        TScheduledEvent schedule(*s);
        schedule.LoadStrings(*this);
        if (!PassesTags(*this, query, schedule.tags)) continue;
        ADate next;
        if (!NextOccurrence(query, schedule.schedule, today, next)) continue;

        TEvent p;
        schedule.CopyToEvent(p, false);
        p.SetId(NewTransientId());
        p.date = next;
        p.occurrence = 1;
        out.push_back(std::move(p));
    }
    return true;
}

} // namespace vemar
