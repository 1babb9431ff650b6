// Entering due occurrences of schedules, projecting later ones, and applying a schedule now.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/Account.h"
#include "model/ByteStreams.h"
#include "model/Clock.h"
#include "model/Event.h"
#include "model/ScheduledTransaction.h"
#include "store/schedules/Recurrence.h"
#include "store/schedules/ScheduleEngine.h"
#include "store/entries/VemarDB.h"
#include "tests/store/EngineFixture.h"

namespace vemar {
namespace {

using testing::Day;

uint64_t NoonTicks(ADate day) { return (static_cast<uint64_t>(int64_t{day}) * 86400 + 43200) * kTicksPerSecond; }

ScheduleRecord Daily(ADate start, uint16_t step = 1)
{
    ScheduleRecord r;
    r.kind = ScheduleRecord::kEveryNDays;
    r.start = start;
    r.stepOrDay = step;
    return r;
}

class Schedules : public ::testing::Test {
protected:
    void SetToday(ADate day)
    {
        today = day;
        clock.SetToday({ADate::Year(day), ADate::Month(day) + 1, ADate::Day(day)});
        clock.SetTicks(NoonTicks(day));
    }

    static uint64_t AddAccount(TVemarDB& db)
    {
        auto a = std::make_unique<TAccount>();
        a->name = u"Account";
        return db.StoreEntry(std::move(a), CurrentTimestamp());
    }

    static uint64_t AddSchedule(TVemarDB& db, const ScheduleRecord& r, uint64_t from, uint64_t to,
                                const std::u16string& text = u"Rent")
    {
        auto s = std::make_unique<TScheduledTransaction>();
        s->schedule = r;
        s->fromAccountId = from;
        s->toAccountId = to;
        s->amountOut = 12.5;
        s->amountIn = 12.5;
        s->description = text;
        return db.StoreEntry(std::move(s), CurrentTimestamp());
    }

    static const TScheduledTransaction& Schedule(TVemarDB& db, uint64_t id)
    {
        return dynamic_cast<const TScheduledTransaction&>(*db.FindEntry(id, tblObjects));
    }

    // The stored transactions by date.
    static std::multimap<int32_t, const TTransactionRecord*> Entered(const TVemarDB& db)
    {
        std::multimap<int32_t, const TTransactionRecord*> out;
        for (const auto& [id, e] : db.GetTable(tblTransactions))
            if (auto* t = dynamic_cast<const TTransactionRecord*>(e.get())) out.emplace(t->date, t);
        return out;
    }

    FixedClock clock;
    ScopedClock pinned{clock};
    ADate today;
    TVemarDB db;

    void SetUp() override { SetToday(Day(2024, 6, 10)); }
};

TEST_F(Schedules, MissedDaysAreEnteredEachOnItsOwnDay)
{
    db.BeginUndoStep(ukAdd);
    const uint64_t cash = AddAccount(db);
    const uint64_t rent = AddSchedule(db, Daily(today - 3), cash, 0);
    const uint64_t stampBefore = Schedule(db, rent).GetStamp();

    db.ProcessDueSchedules();

    const auto entered = Entered(db);
    ASSERT_EQ(entered.size(), 4u);
    ADate day = today - 3;
    for (const auto& [date, t] : entered) {
        EXPECT_EQ(ADate(date), day);
        EXPECT_EQ(t->GetId(), OccurrenceId(rent, day));
        EXPECT_EQ(t->GetStamp(), OccurrenceStamp(day));
        EXPECT_EQ(t->fromAccountId, cash);
        std::u16string text;
        EXPECT_TRUE(db.GetString(t->descriptionId, text));
        EXPECT_EQ(text, u"Rent");
        EXPECT_NE(t->descriptionId, Schedule(db, rent).descriptionId); // a text of its own
        day = day + 1;
    }
    EXPECT_EQ(Schedule(db, rent).schedule.start, today + 1);
    EXPECT_EQ(Schedule(db, rent).GetStamp(), stampBefore + 4);
    // The entries cannot be undone: the next undo is the user's own last step.
    EXPECT_EQ(db.GetUndoKind(), ukAdd);
    db.Undo();
    EXPECT_FALSE(db.EntryExists(rent, tblObjects));
    EXPECT_EQ(Entered(db).size(), 4u);
    db.Redo();

    // Running again the same day enters nothing.
    db.ProcessDueSchedules();
    EXPECT_EQ(Entered(db).size(), 4u);
}

TEST_F(Schedules, EachKindMovesItsStartPastTheLastDueDay)
{
    const uint64_t cash = AddAccount(db);
    ScheduleRecord weekly;
    weekly.kind = ScheduleRecord::kWeekly;
    weekly.start = today - 13; // Tuesday 28 May 2024
    weekly.weekdays.fill(0);
    weekly.weekdays[0] = 1; // Mondays: 3 and 10 June
    ScheduleRecord monthly;
    monthly.kind = ScheduleRecord::kMonthly;
    monthly.start = Day(2024, 1, 1);
    monthly.stepOrDay = 31; // 31 Jan, 29 Feb, 31 Mar, 30 Apr, 31 May
    struct Case {
        ScheduleRecord record;
        size_t entered;
        ADate start;
    };
    const Case cases[] = {
        {Daily(today - 14, 7), 3, today + 7}, // every 7 days: onto the next occurrence
        {weekly, 2, today + 1},
        {monthly, 5, Day(2024, 6, 1)},
    };
    for (const Case& c : cases) {
        TVemarDB fresh;
        const uint64_t account = AddAccount(fresh);
        const uint64_t id = AddSchedule(fresh, c.record, account, 0);
        fresh.ProcessDueSchedules();
        EXPECT_EQ(Entered(fresh).size(), c.entered);
        EXPECT_EQ(Schedule(fresh, id).schedule.start, c.start);
    }
    (void)cash;
}

TEST_F(Schedules, LaterDaysComeBackAsProjections)
{
    const uint64_t cash = AddAccount(db);
    const uint64_t first = AddSchedule(db, Daily(today + 1, 2), cash, 0);
    const uint64_t second = AddSchedule(db, Daily(today - 1, 3), 0, cash);

    std::vector<TTransaction> projected;
    db.GenerateScheduledTransactions(today + 6, projected);
    ASSERT_EQ(projected.size(), 5u);
    const std::pair<uint64_t, ADate> expected[] = {
        {first, today + 1}, {first, today + 3}, {first, today + 5}, {second, today + 2}, {second, today + 5}};
    for (size_t i = 0; i < projected.size(); ++i) {
        EXPECT_EQ(projected[i].sourceId, expected[i].first);
        EXPECT_EQ(projected[i].date, expected[i].second);
        EXPECT_EQ(projected[i].occurrence, 1);
        EXPECT_TRUE(IsTransientId(projected[i].GetId()));
        EXPECT_EQ(projected[i].description, u"Rent");
        EXPECT_EQ(projected[i].descriptionId, 0u);
    }
    EXPECT_EQ(Entered(db).size(), 1u); // the second schedule's yesterday

    // Another call: the same days under other ids; nothing more is stored.
    std::vector<TTransaction> again;
    db.GenerateScheduledTransactions(today + 6, again);
    ASSERT_EQ(again.size(), projected.size());
    for (size_t i = 0; i < again.size(); ++i) EXPECT_NE(again[i].GetId(), projected[i].GetId());
    EXPECT_EQ(Entered(db).size(), 1u);

    // A limit before today enters what is due up to it and projects nothing.
    std::vector<TTransaction> none;
    const uint64_t third = AddSchedule(db, Daily(today - 9, 1), cash, 0);
    db.GenerateScheduledTransactions(today - 5, none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(Schedule(db, third).schedule.start, today - 4);
}

TEST_F(Schedules, AVirtualScheduleEntersNothingButMovesOn)
{
    const uint64_t cash = AddAccount(db);
    ScheduleRecord r = Daily(today - 4, 2);
    r.noEntries = 1;
    const uint64_t id = AddSchedule(db, r, cash, 0);
    const uint64_t stampBefore = Schedule(db, id).GetStamp();

    std::vector<TTransaction> projected;
    db.GenerateScheduledTransactions(today + 4, projected);
    EXPECT_TRUE(Entered(db).empty());
    EXPECT_EQ(Schedule(db, id).schedule.start, today + 2);
    EXPECT_EQ(Schedule(db, id).GetStamp(), stampBefore + 3);
    ASSERT_EQ(projected.size(), 2u);
    EXPECT_EQ(projected[0].date, today + 2);
    EXPECT_EQ(projected[1].date, today + 4);
}

TEST_F(Schedules, MissingAccountsAreCleared)
{
    const uint64_t a = AddAccount(db);
    const uint64_t b = AddAccount(db);
    const uint64_t c = AddAccount(db);
    const uint64_t transfer = AddSchedule(db, Daily(today), a, b);
    const uint64_t orphan = AddSchedule(db, Daily(today), c, 0, u"Orphan");
    db.DeleteEntry(tblObjects, b);
    db.DeleteEntry(tblObjects, c);

    std::vector<TTransaction> projected;
    db.GenerateScheduledTransactions(today + 1, projected);
    const auto entered = Entered(db);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered.begin()->second->fromAccountId, a);
    EXPECT_EQ(entered.begin()->second->toAccountId, 0u); // an expense of the remaining account
    ASSERT_EQ(projected.size(), 1u);
    EXPECT_EQ(projected[0].sourceId, transfer);
    // Neither account left: nothing entered or projected, but the schedule still moves.
    EXPECT_EQ(Schedule(db, orphan).schedule.start, today + 1);
}

TEST_F(Schedules, AnOccurrenceEnteredBeforeIsNotEnteredAgain)
{
    const uint64_t cash = AddAccount(db);
    const uint64_t id = AddSchedule(db, Daily(today - 2), cash, 0);
    db.ProcessDueSchedules();
    ASSERT_EQ(Entered(db).size(), 3u);

    // The user deletes one occurrence; the schedule is then set back (edited, or an older version
    // arrives from another copy): neither the deleted nor the remaining ones come back twice.
    ASSERT_TRUE(db.DeleteEntry(tblTransactions, OccurrenceId(id, today - 1)));
    auto back = std::make_unique<TScheduledTransaction>(Schedule(db, id));
    back->schedule.start = today - 2;
    db.StoreEntry(std::move(back), CurrentTimestamp());
    db.ProcessDueSchedules();

    const auto entered = Entered(db);
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_EQ(entered.count(today - 1), 0u);
    EXPECT_EQ(Schedule(db, id).schedule.start, today + 1);
}

TEST_F(Schedules, SchedulesNeverShareAnOccurrenceId)
{
    TIdGenerator ids(7);
    std::set<uint64_t> seen;
    std::vector<uint64_t> schedules;
    for (int i = 0; i < 2000; ++i) schedules.push_back(ids.NewId()); // made in one burst
    for (ADate day : {Day(1950, 1, 1), today, Day(2969, 12, 31)}) {
        for (uint64_t s : schedules) EXPECT_TRUE(seen.insert(OccurrenceId(s, day)).second);
        // Below every id the generator gives, and in day order.
        EXPECT_LT(OccurrenceId(schedules.back(), day), schedules.front());
    }
    EXPECT_LT(OccurrenceId(schedules[0], today), OccurrenceId(schedules[0], today + 1));
    EXPECT_EQ(OccurrenceId(schedules[0], Day(1899, 12, 31)), 0u);
}

// Two schedules whose ids agree in the 40 bits an occurrence id keeps of them: each enters its own
// occurrences, the one with the smaller id under the ids of its days, the other under fresh ones;
// neither counts as entered because the other's is. A worker shows both, and Apply now of the
// other makes a fresh entry too.
TEST_F(Schedules, SchedulesSharingOccurrenceIdsEachEnterTheirOwn)
{
    constexpr uint64_t kFirst = 0x18f2b4c3d5e00abcull, kSecond = 0x1f25f6d64b12fde5ull;
    ASSERT_EQ(OccurrenceId(kFirst, today), OccurrenceId(kSecond, today));
    const uint64_t cash = AddAccount(db);
    for (const auto& [id, text] : {std::pair{kSecond, u"Second"}, {kFirst, u"First"}}) {
        auto s = std::make_unique<TScheduledTransaction>();
        s->schedule = Daily(today - 2);
        s->fromAccountId = cash;
        s->amountOut = 5;
        s->description = text;
        ASSERT_EQ(id, db.AddEntry(std::move(s), id, CurrentTimestamp()));
    }

    std::vector<TTransaction> projected;
    db.GenerateScheduledTransactions(today, projected, false);
    EXPECT_EQ(6u, projected.size());

    db.ProcessDueSchedules();
    std::map<std::u16string, int> counts;
    for (const auto& [date, t] : Entered(db)) {
        std::u16string text;
        ASSERT_TRUE(db.GetString(t->descriptionId, text));
        ++counts[text];
        if (text == u"First") EXPECT_EQ(t->GetId(), OccurrenceId(kFirst, ADate(date)));
        else EXPECT_NE(t->GetId(), OccurrenceId(kSecond, ADate(date)));
    }
    EXPECT_EQ(3, counts[u"First"]);
    EXPECT_EQ(3, counts[u"Second"]);
    db.ProcessDueSchedules();
    EXPECT_EQ(6u, Entered(db).size());

    const uint64_t applied = db.ApplyScheduledTransaction(kSecond);
    ASSERT_NE(0u, applied);
    EXPECT_NE(OccurrenceId(kSecond, today + 1), applied);
    EXPECT_EQ(7u, Entered(db).size());
}

TEST_F(Schedules, AWorkerRunWritesNothing)
{
    const uint64_t cash = AddAccount(db);
    const uint64_t id = AddSchedule(db, Daily(today - 1), cash, 0);
    db.SetModified(false);
    const uint64_t stamp = Schedule(db, id).GetStamp();

    std::vector<TTransaction> projected;
    db.GenerateScheduledTransactions(today + 1, projected, false);
    EXPECT_TRUE(Entered(db).empty());
    EXPECT_FALSE(db.IsModified());
    EXPECT_EQ(Schedule(db, id).GetStamp(), stamp);
    // The due days wait for the next run on the user interface thread and are shown meanwhile.
    ASSERT_EQ(projected.size(), 3u);
    EXPECT_EQ(projected[0].date, today - 1);
    EXPECT_EQ(projected[2].date, today + 1);
}

TEST_F(Schedules, ScheduledEventsAreEnteredInTheEventTable)
{
    auto e = std::make_unique<TScheduledEvent>();
    e->schedule = Daily(today - 1);
    e->name = u"Water the plants";
    const uint64_t id = db.StoreEntry(std::move(e), CurrentTimestamp());

    std::vector<TEvent> projected;
    db.GenerateScheduledEvents(today + 1, projected);
    EXPECT_EQ(db.GetTable(tblEvents).size(), 2u);
    EXPECT_TRUE(db.EntryExists(OccurrenceId(id, today), tblEvents));
    ASSERT_EQ(projected.size(), 1u);
    EXPECT_EQ(projected[0].date, today + 1);
    EXPECT_EQ(projected[0].sourceId, id);
    EXPECT_EQ(projected[0].name, u"Water the plants");
}

// Schedules far behind (a file whose schedules start long ago): one pass enters at most so many
// occurrences of one schedule and in all, says that it held some back, still shows every later
// day, and the next passes take up the rest, each day once.
TEST_F(Schedules, AHugeBacklogIsEnteredInBoundedPasses)
{
    const uint64_t cash = AddAccount(db);
    const size_t perSchedule = kMostDueOccurrencesPerSchedule;
    const size_t count = kMostDueOccurrencesPerPass / perSchedule + 1;
    const ADate start = today - static_cast<int32_t>(perSchedule + 100);
    std::vector<uint64_t> ids;
    for (size_t i = 0; i < count; ++i) ids.push_back(AddSchedule(db, Daily(start), cash, 0));
    const size_t dueEach = static_cast<size_t>(today - start) + 1;

    std::vector<size_t> enteredPerPass;
    for (int pass = 0; pass < 10; ++pass) {
        const size_t before = db.GetTable(tblTransactions).size();
        std::vector<TTransaction> projected;
        db.GenerateScheduledTransactions(today + 7, projected);
        enteredPerPass.push_back(db.GetTable(tblTransactions).size() - before);
        EXPECT_LE(enteredPerPass.back(), kMostDueOccurrencesPerPass);
        EXPECT_EQ(projected.size(), count * 7) << "every schedule still shows its next week";
        if (!db.OccurrencesHeldBack()) break;
    }
    // The first schedules fill the first pass; the last one gets its share in the second.
    const size_t left = dueEach - perSchedule;
    EXPECT_EQ(enteredPerPass,
              (std::vector<size_t>{kMostDueOccurrencesPerPass, (count - 1) * left + perSchedule, left}));
    EXPECT_FALSE(db.OccurrencesHeldBack());
    std::set<uint64_t> expected;
    for (uint64_t id : ids) {
        for (ADate d = start; d <= today; d = d + 1) expected.insert(OccurrenceId(id, d));
        EXPECT_EQ(Schedule(db, id).schedule.start, today + 1);
    }
    std::set<uint64_t> entered;
    for (const auto& [id, e] : db.GetTable(tblTransactions)) entered.insert(id);
    EXPECT_EQ(entered, expected);

    // A worker's read-only pass shows the due days it cannot enter within the same bounds.
    for (uint64_t id : ids) {
        auto back = std::make_unique<TScheduledTransaction>(Schedule(db, id));
        back->schedule.start = start - 5000;
        db.StoreEntry(std::move(back), CurrentTimestamp());
    }
    std::vector<TTransaction> projected;
    db.GenerateScheduledTransactions(today, projected, false);
    EXPECT_EQ(projected.size(), kMostDueOccurrencesPerPass);
}


// ---------------------------------------------------------------------------------------------
// Apply now

class ApplyNow : public Schedules {};

TEST_F(ApplyNow, EntersTheNextOccurrenceTodayAndMovesTheSchedule)
{
    const uint64_t cash = AddAccount(db);
    const uint64_t id = AddSchedule(db, Daily(today + 3, 7), cash, 0);
    ApplyStatus status{};
    const uint64_t entered = db.ApplyScheduledTransaction(id, &status);
    EXPECT_EQ(status, ApplyStatus::Applied);
    EXPECT_EQ(entered, OccurrenceId(id, today + 3));
    const auto& t = dynamic_cast<const TTransactionRecord&>(*db.FindEntry(entered, tblTransactions));
    EXPECT_EQ(t.date, today);
    // Above the stamp the same occurrence gets when it is entered as due on another copy.
    EXPECT_EQ(t.GetStamp(), OccurrenceStamp(today + 3) + 1);
    EXPECT_EQ(Schedule(db, id).schedule.start, today + 10);
    EXPECT_EQ(db.GetUndoKind(), ukAdd);

    // A second apply takes the occurrence after it.
    EXPECT_EQ(db.ApplyScheduledTransaction(id), OccurrenceId(id, today + 10));
    EXPECT_EQ(Schedule(db, id).schedule.start, today + 17);
    EXPECT_EQ(Entered(db).count(today), 2u);

    // When that day falls due, nothing more is entered.
    SetToday(today + 12);
    db.ProcessDueSchedules();
    EXPECT_EQ(Entered(db).size(), 2u);
}

TEST_F(ApplyNow, WeeklyAndMonthlyMoveToTheDayAfter)
{
    const uint64_t cash = AddAccount(db);
    ScheduleRecord monthly;
    monthly.kind = ScheduleRecord::kMonthly;
    monthly.start = today; // 10 June 2024
    monthly.stepOrDay = 33;
    const uint64_t id = AddSchedule(db, monthly, cash, 0);
    EXPECT_EQ(db.ApplyScheduledTransaction(id), OccurrenceId(id, Day(2024, 6, 29)));
    EXPECT_EQ(Schedule(db, id).schedule.start, Day(2024, 6, 30));
    EXPECT_EQ(db.ApplyScheduledTransaction(id), OccurrenceId(id, Day(2024, 7, 30)));
}

TEST_F(ApplyNow, WithoutANextOccurrenceEveryApplyAddsAFreshEntry)
{
    const uint64_t cash = AddAccount(db);
    ScheduleRecord ended = Daily(today + 5);
    ended.endOn = 1;
    ended.end = today + 4;
    ScheduleRecord farAway = Daily(today + kNextOccurrenceHorizon + 1);
    ScheduleRecord notSet = Daily(today);
    notSet.kind = ScheduleRecord::kNotSet;
    for (const ScheduleRecord& r : {ended, farAway, notSet}) {
        const uint64_t id = AddSchedule(db, r, cash, 0);
        const uint64_t first = db.ApplyScheduledTransaction(id);
        const uint64_t second = db.ApplyScheduledTransaction(id);
        EXPECT_NE(first, 0u);
        EXPECT_GT(second, first);
        EXPECT_GT(first, OccurrenceId(id, Day(2969, 12, 31))); // not a day-derived id
        EXPECT_EQ(Schedule(db, id).schedule, r);
    }
}

TEST_F(ApplyNow, VirtualSchedulesAndMissingAccounts)
{
    const uint64_t a = AddAccount(db);
    const uint64_t b = AddAccount(db);
    ScheduleRecord r = Daily(today, 1);
    r.noEntries = 1;
    const uint64_t id = AddSchedule(db, r, a, b);
    db.DeleteEntry(tblObjects, b);
    const uint64_t entered = db.ApplyScheduledTransaction(id);
    ASSERT_NE(entered, 0u);
    const auto& t = dynamic_cast<const TTransactionRecord&>(*db.FindEntry(entered, tblTransactions));
    EXPECT_EQ(t.fromAccountId, a);
    EXPECT_EQ(t.toAccountId, 0u);
    EXPECT_EQ(Schedule(db, id).schedule.start, today + 1);
}

TEST_F(ApplyNow, ATakenOccurrenceIdLeavesTheEntryThereAlone)
{
    const uint64_t cash = AddAccount(db);
    const uint64_t id = AddSchedule(db, Daily(today + 2), cash, 0);
    auto other = std::make_unique<TTransaction>();
    other->description = u"Someone else";
    const uint64_t taken = db.AddEntry(std::move(other), OccurrenceId(id, today + 2), CurrentTimestamp());
    const uint64_t stamp = db.FindEntry(taken, tblTransactions)->GetStamp();

    const uint64_t entered = db.ApplyScheduledTransaction(id);
    EXPECT_NE(entered, taken);
    EXPECT_NE(entered, 0u);
    EXPECT_EQ(db.FindEntry(taken, tblTransactions)->GetStamp(), stamp);
}

// Nothing is entered: the schedule stays where it was, no undo step is left, and the caller
// learns why.
TEST_F(ApplyNow, ARefusalChangesNothingAndSaysWhy)
{
    const uint64_t a = AddAccount(db);
    const uint64_t b = AddAccount(db);
    const uint64_t orphan = AddSchedule(db, Daily(today + 1), a, b);
    db.DeleteEntry(tblObjects, a);
    db.DeleteEntry(tblObjects, b);
    const ScheduleRecord before = Schedule(db, orphan).schedule;
    db.BeginUndoStep(ukEdit);
    db.StoreEntry(std::make_unique<TAccount>(), CurrentTimestamp());

    struct Case {
        const char* name;
        uint64_t id;
        ApplyStatus status;
    };
    const Case cases[] = {
        {"both accounts gone", orphan, ApplyStatus::NoAccounts},
        {"an account's id", AddAccount(db), ApplyStatus::NoSchedule},
        {"id 0", 0, ApplyStatus::NoSchedule},
        {"no entry", 12345, ApplyStatus::NoSchedule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t position = db.UndoPosition();
        const size_t entered = Entered(db).size();
        ApplyStatus status = ApplyStatus::Applied;
        EXPECT_EQ(db.ApplyScheduledTransaction(c.id, &status), 0u);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(db.UndoPosition(), position);
        EXPECT_EQ(db.GetUndoKind(), ukEdit);
        EXPECT_EQ(Entered(db).size(), entered);
    }
    EXPECT_EQ(Schedule(db, orphan).schedule, before);
    EXPECT_EQ(db.ApplyScheduledEvent(orphan), 0u);
}

// Applying ahead and taking it back: the occurrence is entered when its day comes, once.
TEST_F(ApplyNow, AnUndoneApplyIsEnteredWhenItsDayComesOnce)
{
    const uint64_t cash = AddAccount(db);
    const ADate day = today + 2;
    const uint64_t id = AddSchedule(db, Daily(day, 30), cash, 0);
    const uint64_t entered = db.ApplyScheduledTransaction(id);
    ASSERT_EQ(entered, OccurrenceId(id, day));

    db.Undo();
    EXPECT_FALSE(db.EntryExists(entered, tblTransactions));
    EXPECT_EQ(Schedule(db, id).schedule.start, day);
    // Redo brings the applied entry back; undo it again.
    db.Redo();
    EXPECT_TRUE(db.EntryExists(entered, tblTransactions));
    EXPECT_EQ(Schedule(db, id).schedule.start, day + 30);
    db.Undo();
    EXPECT_TRUE(Entered(db).empty());

    // Not before its day.
    SetToday(day - 1);
    db.ProcessDueSchedules();
    EXPECT_TRUE(Entered(db).empty());
    // On its day, under its own id, once.
    SetToday(day);
    db.ProcessDueSchedules();
    db.ProcessDueSchedules();
    const auto onItsDay = Entered(db);
    ASSERT_EQ(onItsDay.size(), 1u);
    EXPECT_EQ(onItsDay.begin()->second->GetId(), entered);
    EXPECT_EQ(ADate(onItsDay.begin()->first), day);
    EXPECT_EQ(Schedule(db, id).schedule.start, day + 30);

    // Applied ahead and kept, it is not entered again on its day.
    EXPECT_EQ(db.ApplyScheduledTransaction(id), OccurrenceId(id, day + 30));
    SetToday(day + 31);
    db.ProcessDueSchedules();
    EXPECT_EQ(Entered(db).size(), 2u);
}

TEST_F(ApplyNow, AScheduledEventIsDatedTodayAndKeepsItsSecondDate)
{
    auto e = std::make_unique<TScheduledEvent>();
    e->schedule = Daily(today + 1);
    e->secondDate = today + 40;
    e->name = u"Dentist";
    const uint64_t id = db.StoreEntry(std::move(e), CurrentTimestamp());
    ApplyStatus status{};
    const uint64_t entered = db.ApplyScheduledEvent(id, &status);
    EXPECT_EQ(status, ApplyStatus::Applied);
    EXPECT_EQ(entered, OccurrenceId(id, today + 1));
    const auto& ev = dynamic_cast<const TEvent&>(*db.FindEntry(entered, tblEvents));
    EXPECT_EQ(ev.date, today);
    EXPECT_EQ(ev.secondDate, today + 40);
    std::u16string name;
    EXPECT_TRUE(db.GetString(ev.nameId, name));
    EXPECT_EQ(name, u"Dentist");
    EXPECT_EQ(db.ApplyScheduledTransaction(id), 0u); // not a scheduled transaction
}

// ---------------------------------------------------------------------------------------------
// Two copies of one database that both pass due dates and exchange files

class TwoCopies : public Schedules {
protected:
    static std::vector<uint8_t> Full(const TVemarDB& from)
    {
        OutputStream out;
        out.CreateMemory();
        EXPECT_TRUE(from.SaveEntries(out));
        return out.TakeBytes();
    }
    static std::vector<uint8_t> Part(TVemarDB& from)
    {
        OutputStream out;
        out.CreateMemory();
        EXPECT_TRUE(from.SaveChanges(out));
        return out.TakeBytes();
    }
    static void Take(TVemarDB& into, const std::vector<uint8_t>& bytes)
    {
        InputStream in;
        in.Attach(bytes);
        ASSERT_TRUE(into.LoadEntries(in));
    }
    static std::set<uint64_t> TransactionIds(const TVemarDB& db)
    {
        std::set<uint64_t> ids;
        for (const auto& [id, e] : db.GetTable(tblTransactions)) ids.insert(id);
        return ids;
    }

    // Both copies hold exactly one transaction per occurrence due by today, none for a deleted
    // one, and nothing else.
    void ExpectOnePerOccurrence(const std::map<uint64_t, ScheduleRecord>& schedules,
                                const std::set<uint64_t>& deleted)
    {
        std::set<uint64_t> expected;
        for (auto [s, r] : schedules) {
            std::vector<ADate> due, later;
            CollectOccurrences(r, today, today, due, later);
            for (ADate d : due)
                if (deleted.count(OccurrenceId(s, d)) == 0) expected.insert(OccurrenceId(s, d));
        }
        EXPECT_EQ(TransactionIds(a), expected);
        EXPECT_EQ(TransactionIds(b), expected);
    }

    TVemarDB a;
    TVemarDB b;
};

TEST_F(TwoCopies, BothEnterTheSameDayAndKeepOneEntry)
{
    const uint64_t cash = AddAccount(a);
    const uint64_t rent = AddSchedule(a, Daily(today + 1), cash, 0);
    Take(b, Full(a));
    a.ClearJournal();

    SetToday(today + 1);
    a.ProcessDueSchedules();
    b.ProcessDueSchedules();
    EXPECT_EQ(TransactionIds(a), TransactionIds(b));
    EXPECT_EQ(Schedule(a, rent).GetStamp(), Schedule(b, rent).GetStamp());
    EXPECT_EQ(Schedule(a, rent).schedule, Schedule(b, rent).schedule);

    // One copy deletes the occurrence; whichever way the files go, it stays deleted.
    ASSERT_TRUE(b.DeleteEntry(tblTransactions, OccurrenceId(rent, today)));
    Take(a, Part(b));
    Take(b, Full(a));
    a.ProcessDueSchedules();
    b.ProcessDueSchedules();
    EXPECT_TRUE(TransactionIds(a).empty());
    EXPECT_TRUE(TransactionIds(b).empty());
}

TEST_F(TwoCopies, AnyOrderOfOpeningSavingAndExchangingConverges)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        a.ClearDatabase();
        b.ClearDatabase();
        const ADate start = Day(2024, 6, 10);
        SetToday(start);
        const uint64_t cash = AddAccount(a);
        std::map<uint64_t, ScheduleRecord> schedules;
        for (const ScheduleRecord& r : {Daily(start, 1), Daily(start + 1, 3), Daily(start, 2)})
            schedules[AddSchedule(a, r, cash, 0)] = r;
        Take(b, Full(a));
        a.ClearJournal();

        std::mt19937 rng(seed);
        std::set<uint64_t> deleted;
        auto removeOne = [&](TVemarDB& db) {
            const std::set<uint64_t> ids = TransactionIds(db);
            if (ids.empty()) return;
            auto it = ids.begin();
            std::advance(it, std::uniform_int_distribution<size_t>(0, ids.size() - 1)(rng));
            if (db.DeleteEntry(tblTransactions, *it)) deleted.insert(*it);
        };
        for (int step = 0; step < 30; ++step) {
            switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
            case 0: SetToday(today + std::uniform_int_distribution<int>(0, 2)(rng)); break;
            case 1: a.ProcessDueSchedules(); break;
            case 2: b.ProcessDueSchedules(); break;
            case 3: Take(b, Full(a)); break;
            case 4: Take(a, Full(b)); break;
            case 5: Take(b, Part(a)); break;
            case 6: Take(a, Part(b)); break;
            case 7: removeOne(a); break;
            case 8: removeOne(b); break;
            case 9: {
                // A query on one copy: enters what is due and projects a week.
                std::vector<TTransaction> projected;
                (std::uniform_int_distribution<int>(0, 1)(rng) ? a : b).GenerateScheduledTransactions(today + 7, projected);
                break;
            }
            }
        }
        a.ProcessDueSchedules();
        b.ProcessDueSchedules();
        Take(b, Full(a));
        Take(a, Full(b));
        a.ProcessDueSchedules();
        b.ProcessDueSchedules();
        ExpectOnePerOccurrence(schedules, deleted);
        if (HasFailure()) return;
    }
}

// One copy applies an occurrence ahead and takes it back by undo; the other gets both through part
// files, at once or one after the other, before or after its own pass on that day. On the day each
// copy enters the occurrence once, under the same id and stamp, and they keep one entry.
TEST_F(TwoCopies, AnUndoneApplyIsEnteredOnceOnEveryCopy)
{
    enum class Way { bothChangesAtOnce, oneAfterTheOther, bPassesTheDayFirst };
    for (const Way way : {Way::bothChangesAtOnce, Way::oneAfterTheOther, Way::bPassesTheDayFirst}) {
        SCOPED_TRACE(static_cast<int>(way));
        a.ClearDatabase();
        b.ClearDatabase();
        const ADate start = Day(2024, 6, 10);
        SetToday(start);
        const uint64_t cash = AddAccount(a);
        const uint64_t rent = AddSchedule(a, Daily(start + 3, 7), cash, 0);
        Take(b, Full(a));
        a.ClearJournal();

        ASSERT_EQ(a.ApplyScheduledTransaction(rent), OccurrenceId(rent, start + 3));
        if (way != Way::bothChangesAtOnce) Take(b, Part(a));
        clock.SetTicks(NoonTicks(start) + 600 * kTicksPerSecond);
        a.Undo();
        if (way == Way::bPassesTheDayFirst) {
            SetToday(start + 3);
            b.ProcessDueSchedules(); // still holds the applied entry: nothing to enter
        }
        Take(b, Part(a));

        SetToday(start + 3);
        a.ProcessDueSchedules();
        b.ProcessDueSchedules();
        Take(b, Part(a));
        Take(a, Part(b));
        Take(b, Full(a));
        Take(a, Full(b));
        a.ProcessDueSchedules();
        b.ProcessDueSchedules();
        const std::set<uint64_t> expected{OccurrenceId(rent, start + 3)};
        EXPECT_EQ(TransactionIds(a), expected);
        EXPECT_EQ(TransactionIds(b), expected);
        EXPECT_EQ(a.FindEntry(OccurrenceId(rent, start + 3), tblTransactions)->GetStamp(),
                  b.FindEntry(OccurrenceId(rent, start + 3), tblTransactions)->GetStamp());
        EXPECT_EQ(Schedule(a, rent).schedule, Schedule(b, rent).schedule);
        EXPECT_EQ(Schedule(a, rent).schedule.start, start + 10);
    }
}

} // namespace
} // namespace vemar
