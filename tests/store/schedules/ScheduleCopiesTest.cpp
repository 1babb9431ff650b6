// Two copies of one database file that both pass due dates: whatever the order of opening, saving,
// merging and exchanging part files, each occurrence ends as exactly one transaction, and an
// occurrence deleted on one copy stays deleted on both.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>

#include "tests/store/TempDir.h"
#include "model/Account.h"
#include "model/Clock.h"
#include "model/ScheduledTransaction.h"
#include "store/DataBase.h"
#include "store/schedules/Recurrence.h"
#include "store/schedules/ScheduleEngine.h"

namespace vemar {
namespace {

// Runs two databases, opened on copies of one file, through 20 seeded sequences of random steps
// and compares the transactions each ends with against a set worked out from the schedules alone.
// SetToday moves the one clock both copies read, the lambdas delete, send part files and reopen,
// and TransactionIds reads the result. The day, the deletions and the step choices all draw from a
// generator seeded with the run's number, so a failing seed can be replayed alone.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class ScheduleCopies : public ::testing::Test {
protected:
    void SetToday(ADate day)
    {
        today = day;
        clock.SetToday({ADate::Year(day), ADate::Month(day) + 1, ADate::Day(day)});
        // Noon of the day plus a counter that grows with each call, so setting the same day again
        // still moves the clock forward.
        clock.SetTicks((static_cast<uint64_t>(int64_t{day}) * 86400 + 43200) * kTicksPerSecond + ++tick);
    }

    static std::set<uint64_t> TransactionIds(const TDataBase& db)
    {
        std::set<uint64_t> ids;
        for (const auto& [id, e] : db.GetTable(tblTransactions)) ids.insert(id);
        return ids;
    }

    FixedClock clock;
    // Must be declared after clock: members are built in this order and destroyed in reverse, so
    // the pin never outlives the clock it refers to.
    ScopedClock pinned{clock};
    ADate today;
    uint64_t tick = 0;
    test::TempDir dir;
};

TEST_F(ScheduleCopies, AnyOrderOfOpeningSavingAndExchangingFilesConverges)
{
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const ADate start = ADate::Encode(2024, 5, 10);
        SetToday(start);
        const std::string pathA = dir.File("a" + std::to_string(seed) + ".xqd");
        const std::string pathB = dir.File("b" + std::to_string(seed) + ".xqd");
        TDataBase a;
        TDataBase b;
        ASSERT_EQ(a.CreateDataBase(Wide(pathA)), 0); // written and closed
        ASSERT_EQ(a.OpenDataBase(Wide(pathA)), 0);
        TAccount account;
        account.name = u"Cash";
        const uint64_t cash = a.StoreEntry(account.Clone(), CurrentTimestamp());
        std::map<uint64_t, ScheduleRecord> schedules;
        for (uint16_t step : {1, 2, 3}) {
            TScheduledTransaction s;
            s.schedule.kind = ScheduleRecord::kEveryNDays;
            // The starts are staggered: from 10 June, step 1 begins on the 10th, step 2 on the
            // 11th (then 13, 15) and step 3 on the 12th (then 15, 18).
            s.schedule.start = start + step - 1;
            s.schedule.stepOrDay = step;
            s.fromAccountId = cash;
            s.amountOut = s.amountIn = step;
            s.description = u"Standing order";
            const uint64_t id = a.AddScheduledTransaction(s);
            // Keeps the record with its first start; the stored schedule's start moves on as
            // occurrences are entered, so it could not give the full history later.
            schedules[id] = s.schedule;
        }
        ASSERT_EQ(a.CloseDataBase(false), 0);
        std::filesystem::copy_file(pathA, pathB);
        ASSERT_EQ(a.OpenDataBase(Wide(pathA)), 0);
        ASSERT_EQ(b.OpenDataBase(Wide(pathB)), 0);

        std::mt19937 rng(seed);
        std::set<uint64_t> deleted;
        int part = 0;
        auto removeOne = [&](TDataBase& db) {
            const std::set<uint64_t> ids = TransactionIds(db);
            // With no ids, size() - 1 would wrap around and the iterator would run past the end.
            if (ids.empty()) return;
            auto it = ids.begin();
            std::advance(it, std::uniform_int_distribution<size_t>(0, ids.size() - 1)(rng));
            db.BeginUndoStep(ukDelete);
            if (db.DeleteEntry(tblTransactions, *it)) deleted.insert(*it);
        };
        auto sendPart = [&](TDataBase& from, TDataBase& to) {
            const std::string path = dir.File("part" + std::to_string(seed) + "-" + std::to_string(++part));
            // A nonzero result only means that nothing is sent in this step; it does not fail the
            // test.
            if (from.WritePartFile(Wide(path)) == 0) {
                EXPECT_EQ(to.ReadPartFile(Wide(path)), 0);
            }
        };
        auto reopen = [&](TDataBase& db, const std::string& path) {
            // A failing ASSERT leaves just this lambda; the remaining steps still run, and
            // HasFailure stops the test after this seed.
            ASSERT_EQ(db.CloseDataBase(false), 0);
            ASSERT_EQ(db.OpenDataBase(Wide(path)), 0);
        };
        for (int step = 0; step < 24; ++step) {
            switch (std::uniform_int_distribution<int>(-2, 10)(rng)) {
            case -2:
            case -1:
            case 0: SetToday(today + std::uniform_int_distribution<int>(0, 2)(rng)); break;
            case 1: EXPECT_EQ(a.SaveDataBase(false), 0); break;
            case 2: EXPECT_EQ(b.SaveDataBase(false), 0); break;
            case 3: EXPECT_EQ(a.MergeDataBaseFile(Wide(pathB)), 0); break;
            case 4: EXPECT_EQ(b.MergeDataBaseFile(Wide(pathA)), 0); break;
            case 5: sendPart(a, b); break;
            case 6: sendPart(b, a); break;
            case 7: removeOne(a); break;
            case 8: removeOne(b); break;
            case 9: reopen(a, pathA); break;
            case 10: reopen(b, pathB); break;
            }
        }
        // The order matters: b takes in a's saved state and saves the union, which a then merges.
        // Merging into a before b has saved would miss what only b holds.
        EXPECT_EQ(a.SaveDataBase(false), 0);
        EXPECT_EQ(b.MergeDataBaseFile(Wide(pathA)), 0);
        EXPECT_EQ(b.SaveDataBase(false), 0);
        EXPECT_EQ(a.MergeDataBaseFile(Wide(pathB)), 0);

        std::set<uint64_t> expected;
        for (auto [id, r] : schedules) {
            std::vector<ADate> due, later;
            CollectOccurrences(r, today, today, due, later);
            for (ADate d : due)
                if (deleted.count(OccurrenceId(id, d)) == 0) expected.insert(OccurrenceId(id, d));
        }
        EXPECT_EQ(TransactionIds(a), expected);
        EXPECT_EQ(TransactionIds(b), expected);
        if (HasFailure()) return;
    }
}

} // namespace
} // namespace vemar
