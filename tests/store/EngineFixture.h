/*
 * Holds a store and a clock that the tests set, so that rules depending on dates run on a known
 * day. SetUp picks the day and SetToday can move it during a test; the Add helpers stamp entries
 * from that clock and return the id the store gives them.
 */
#pragma once
// A database on a pinned day with small helpers for the tests of the schedules and budgets engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/Account.h"
#include "model/Clock.h"
#include "model/ScheduledTransaction.h"
#include "store/entries/VemarDB.h"

namespace vemar::testing {

inline ADate Day(int y, int m, int d)
{
    return ADate::Encode(static_cast<uint32_t>(y), static_cast<uint32_t>(m - 1), static_cast<uint32_t>(d));
}

// The store with the logged-in user settable, as logging in would do.
class TTestDB : public TVemarDB {
public:
    using TCoreDB::SetCurrentUser;
};

class EngineFixture : public ::testing::Test {
protected:
    void SetToday(ADate day)
    {
        today = day;
        // ADate counts months from 0 and the clock from 1, hence the + 1 here and the - 1 in Day.
        clock.SetToday({ADate::Year(day), ADate::Month(day) + 1, ADate::Day(day)});
        // Noon of that day, 43200 being half of 86400 seconds.
        clock.SetTicks((static_cast<uint64_t>(int64_t{day}) * 86400 + 43200) * kTicksPerSecond);
    }
    void SetUp() override { SetToday(Day(2024, 6, 10)); } // a Monday

    uint64_t AddAccount(uint64_t currency = 0, uint8_t hidden = 0, uint64_t owner = 0)
    {
        auto a = std::make_unique<TAccount>();
        a->name = u"Account";
        a->currencyId = currency;
        a->SetOwner(0, hidden, owner);
        return db.StoreEntry(std::move(a), CurrentTimestamp());
    }

    static ScheduleRecord EveryNDays(ADate start, uint16_t step = 1)
    {
        ScheduleRecord r;
        r.kind = ScheduleRecord::kEveryNDays;
        r.start = start;
        r.stepOrDay = step;
        return r;
    }

    uint64_t AddSchedule(const ScheduleRecord& r, uint64_t from, uint64_t to, double out = 10, double in = 10)
    {
        auto s = std::make_unique<TScheduledTransaction>();
        s->schedule = r;
        s->fromAccountId = from;
        s->toAccountId = to;
        s->amountOut = out;
        s->amountIn = in;
        s->description = u"Scheduled";
        return db.StoreEntry(std::move(s), CurrentTimestamp());
    }

    FixedClock clock;
    // Declared before db, so the clock is pinned before the store is built and until after it is
    // destroyed.
    ScopedClock pinned{clock};
    ADate today;
    TTestDB db;
};

} // namespace vemar::testing
