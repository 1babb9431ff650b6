// The Scheduler lists: each schedule once, on its next occurrence, narrowed by the query.
#include <map>
#include <vector>

#include "model/Event.h"
#include "store/schedules/Recurrence.h"
#include "store/schedules/ScheduleEngine.h"
#include "tests/store/EngineFixture.h"

namespace vemar::testing {
namespace {

// Checks the rows the schedule list queries return: which schedules appear, on which date, with
// what amount, and how filters and the current user narrow them. The tests store accounts and
// schedules through the base fixture, then mostly read through List, which runs the transaction
// query and indexes its rows by schedule. Listing also writes, since due occurrences are entered
// first. SetCurrentUser affects the calls after it, so tests on hidden entries store their data
// before switching user.
class ScheduleLists : public EngineFixture {
protected:
    std::map<uint64_t, TTransaction> List(TTransactionQuery q = {}, uint64_t currency = 0)
    {
        std::vector<TTransaction> out;
        const int32_t n = db.ScheduledTransactionOccurrences(out, currency, q);
        EXPECT_EQ(n, static_cast<int32_t>(out.size()));
        std::map<uint64_t, TTransaction> bySchedule;
        // The key is the schedule's id because a row's own id is new on each call and could not be
        // looked up.
        for (const TTransaction& t : out) bySchedule.emplace(t.sourceId, t);
        return bySchedule;
    }
};

TEST_F(ScheduleLists, DueOccurrencesAreEnteredFirstAndTheNextOneListed)
{
    const uint64_t cash = AddAccount();
    const uint64_t daily = AddSchedule(EveryNDays(today), cash, 0);
    ScheduleRecord february;
    february.kind = ScheduleRecord::kMonthly;
    february.start = today;
    // A day past the end of the month falls on its last day, so 31 gives 28 February in 2025 and
    // would give the 29th in a leap year.
    february.stepOrDay = 31;
    february.months.fill(0);
    // Months are indexed from 0, so 1 is February; the fill before it switches the other months
    // off.
    february.months[1] = 1;
    const uint64_t yearly = AddSchedule(february, cash, 0);

    std::vector<TTransaction> first;
    // The test runs no due pass of its own: this query is what enters today's occurrence, which is
    // why the daily schedule is then listed for tomorrow.
    db.ScheduledTransactionOccurrences(first, 0, {});
    EXPECT_TRUE(db.EntryExists(OccurrenceId(daily, today), tblTransactions));

    const auto listed = List();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.at(daily).date, today + 1);
    EXPECT_EQ(listed.at(yearly).date, Day(2025, 2, 28));
    EXPECT_EQ(listed.at(daily).occurrence, 1);
    EXPECT_EQ(listed.at(daily).description, u"Scheduled");
    EXPECT_TRUE(IsTransientId(listed.at(daily).GetId()));
    // Two calls: the same rows under other ids.
    for (const TTransaction& t : first) EXPECT_NE(t.GetId(), listed.at(t.sourceId).GetId());
}

TEST_F(ScheduleLists, TheNextDateFilterSplitsEndedSchedulesFromRunningOnes)
{
    const uint64_t cash = AddAccount();
    ScheduleRecord ended = EveryNDays(today - 20);
    ended.endOn = 1;
    // The last possible day is already past, so no next occurrence is left and the row carries
    // date 0.
    ended.end = today - 10;
    const uint64_t endedId = AddSchedule(ended, cash, 0);
    const uint64_t running = AddSchedule(EveryNDays(today + 2), cash, 0);

    struct Case {
        bool on;
        bool wanted;
        std::map<uint64_t, ADate> rows;
    };
    // With NextDateOn false, NextDateWanted has no effect and both schedules come back. With it
    // true, NextDateWanted picks those that have a next date (true) or those that have none
    // (false).
    const Case cases[] = {
        {false, false, {{endedId, ADate(0)}, {running, today + 2}}},
        {true, true, {{running, today + 2}}},
        {true, false, {{endedId, ADate(0)}}},
    };
    for (const Case& c : cases) {
        TTransactionQuery q;
        q.NextDateOn = c.on;
        q.NextDateWanted = c.wanted;
        std::map<uint64_t, ADate> rows;
        for (const auto& [id, t] : List(q)) rows[id] = t.date;
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(ScheduleLists, AccountSetAndConversion)
{
    const uint64_t eur = 1001, usd = 1002;
    ASSERT_TRUE(db.SetExRate(eur, usd, 1.1));
    const uint64_t euros = AddAccount(eur);
    const uint64_t dollars = AddAccount(usd);
    const uint64_t other = AddAccount(usd);
    // The two sides match at the rate set above, 100 * 1.1 = 110, so they cancel when both
    // accounts are in the set.
    const uint64_t transfer = AddSchedule(EveryNDays(today + 1), euros, dollars, 100, 110);

    struct Case {
        std::set<uint64_t> accounts;
        bool listed;
        double amount;
    };
    const Case cases[] = {
        {{}, true, 0.0},                   // every account the user sees
        {{euros, dollars}, true, 0.0},     // -110 + 110
        {{euros}, true, -110.0},           // only what left the euro account, in dollars
        {{dollars}, true, 110.0},
        {{other}, false, 0.0},
    };
    for (const Case& c : cases) {
        TTransactionQuery q;
        q.AccountIds = c.accounts;
        const auto rows = List(q, usd);
        // Has to stop the test on a mismatch, because at() below throws when the row is missing.
        ASSERT_EQ(rows.count(transfer), c.listed ? 1u : 0u);
        if (c.listed) {
            // Compared with a tolerance because 100 * 1.1 is not exactly 110 in binary floating
            // point.
            EXPECT_NEAR(rows.at(transfer).signedAmount, c.amount, 1e-9);
        }
    }
}

TEST_F(ScheduleLists, SchedulesOnHiddenAccountsAreLeftOut)
{
    const uint64_t owner = 77, user = 88;
    const uint64_t visible = AddAccount();
    const uint64_t hidden = AddAccount(0, 1, owner);
    const uint64_t hidden2 = AddAccount(0, 1, owner);
    const uint64_t inToVisible = AddSchedule(EveryNDays(today + 1), hidden, visible);
    const uint64_t betweenHidden = AddSchedule(EveryNDays(today + 1), hidden, hidden2);
    const uint64_t expenseHidden = AddSchedule(EveryNDays(today + 1), hidden, 0);
    const uint64_t incomeVisible = AddSchedule(EveryNDays(today + 1), 0, visible);
    db.SetCurrentUser(user);
    TTransactionQuery all;
    // The hidden accounts are named in the query on purpose: a schedule missing from the rows is
    // then left out because of the user's access, not by the account filter. One visible side is
    // enough to be listed, as the transfer from hidden to visible shows.
    all.AccountIds = {visible, hidden, hidden2};
    const auto rows = List(all);
    EXPECT_EQ(rows.count(inToVisible), 1u);
    EXPECT_EQ(rows.count(betweenHidden), 0u);
    EXPECT_EQ(rows.count(expenseHidden), 0u);
    EXPECT_EQ(rows.count(incomeVisible), 1u);
}

TEST_F(ScheduleLists, PriorityAndStatusFilterTasksOnly)
{
    auto add = [&](uint8_t task, uint8_t priority) {
        auto e = std::make_unique<TScheduledEvent>();
        e->schedule = EveryNDays(today + 1);
        e->task = task;
        e->priority = priority;
        // The same status for all three, so they pass the status filter and priority alone
        // decides. The low-priority event stays because it is no task; the low-priority task drops
        // out.
        e->status = TEvent::kInProgress;
        return db.StoreEntry(std::move(e), CurrentTimestamp());
    };
    const uint64_t event = add(0, TEvent::kLow);
    const uint64_t wanted = add(1, TEvent::kHigh);
    const uint64_t other = add(1, TEvent::kLow);
    TEventQuery q;
    q.PriorityOn = true;
    q.Priority = TEvent::kHigh;
    q.StatusOn = true;
    q.Status = TEvent::kInProgress;
    std::vector<TEvent> out;
    EXPECT_TRUE(db.ScheduledEventOccurrences(out, q));
    std::set<uint64_t> listed;
    for (const TEvent& e : out) {
        listed.insert(e.sourceId);
        EXPECT_EQ(e.date, today + 1);
        EXPECT_EQ(e.occurrence, 1);
    }
    EXPECT_EQ(listed, (std::set<uint64_t>{event, wanted}));
    (void)other;
}

// Entering due occurrences follows what the logged-in user may see: a schedule that another user
// hid waits until a user who sees it runs the due pass.
TEST_F(ScheduleLists, HiddenSchedulesWaitForAUserWhoSeesThem)
{
    const uint64_t owner = 77;
    const uint64_t cash = AddAccount();
    // Starting yesterday makes two days due, yesterday and today: the 2 entries expected once the
    // owner runs the pass.
    const uint64_t id = AddSchedule(EveryNDays(today - 1), cash, 0);
    // The copy keeps the schedule's id, so storing it replaces the visible one. Under a new id the
    // old schedule would remain and enter its occurrences for user 88.
    auto hidden = std::make_unique<TScheduledTransaction>(dynamic_cast<const TScheduledTransaction&>(*db.FindEntry(id, tblObjects)));
    hidden->SetOwner(0, 1, owner);
    db.StoreEntry(std::move(hidden), CurrentTimestamp());

    db.SetCurrentUser(88);
    std::vector<TTransaction> projected;
    // The limit covers both due days and three later ones, so an empty result shows that hidden
    // schedules are neither entered nor projected.
    db.GenerateScheduledTransactions(today + 3, projected);
    EXPECT_TRUE(projected.empty());
    EXPECT_TRUE(db.GetTable(tblTransactions).empty());
    EXPECT_TRUE(List().empty());

    db.SetCurrentUser(owner);
    // The schedule's start did not move during the other user's calls, so the owner's pass still
    // finds both days due.
    db.ProcessDueSchedules();
    EXPECT_EQ(db.GetTable(tblTransactions).size(), 2u);
    // The entries have the schedule's access: still hidden from the other user.
    for (const auto& [entryId, e] : db.GetTable(tblTransactions)) {
        EXPECT_TRUE(e->IsHidden());
        EXPECT_EQ(e->GetOwner(), owner);
    }
}

} // namespace
} // namespace vemar::testing
