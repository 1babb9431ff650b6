// Times the schedules engine on a large database: the due pass that opening, saving, merging and
// every query run (with nothing due, and catching up a month), projections for a query, and the
// next occurrence of every schedule. Usage: bench_schedules [transactions] [schedules]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "model/Account.h"
#include "model/Budget.h"
#include "model/Clock.h"
#include "model/ScheduledTransaction.h"
#include "store/schedules/Budgets.h"
#include "store/schedules/Recurrence.h"
#include "store/entries/VemarDB.h"

using namespace vemar;

namespace {

using Steady = std::chrono::steady_clock;

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs f back to back on the same data, so f must leave things fit for the next run. After sorting
// it takes index size / 2: for 200 runs that is index 100, the upper of the two middle values.
// runs must be at least 1.
template <class F>
double MedianMs(int runs, F&& f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Steady::now();
        f();
        times.push_back(Ms(Steady::now() - t0));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Sets only the fields of the kind drawn; the others keep their defaults. The draws come from the
// caller's generator, so one more draw here shifts all data generated after it.
ScheduleRecord RandomSchedule(std::mt19937& rng, ADate start)
{
    ScheduleRecord r;
    r.start = start;
    switch (rng() % 3) {
    case 0:
        r.kind = ScheduleRecord::kEveryNDays;
        r.stepOrDay = static_cast<uint16_t>(1 + rng() % 30);
        break;
    case 1:
        r.kind = ScheduleRecord::kWeekly;
        r.weekdays.fill(0);
        r.weekdays[rng() % 7] = 1;
        r.weekMode = static_cast<uint8_t>(rng() % 3);
        break;
    default:
        r.kind = ScheduleRecord::kMonthly;
        r.stepOrDay = static_cast<uint16_t>(1 + rng() % 33);
        break;
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    const int transactions = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int schedules = argc > 2 ? std::atoi(argv[2]) : 200;

    FixedClock clock({2026, 3, 2}, 0);
    ScopedClock pinned(clock);
    const ADate today = ADate::Today();
    // Moves the clock to noon of that day: the day number times 86400 seconds, plus 43200 for 12
    // hours. The widening comes before the multiplication, so the product is computed in 64 bits.
    clock.SetTicks((static_cast<uint64_t>(int64_t{today}) * 86400 + 43200) * kTicksPerSecond);

    TVemarDB db;
    // The fixed seed gives the same amounts, dates and schedules for the same arguments, so runs
    // can be compared.
    std::mt19937 rng(42);
    std::vector<uint64_t> accounts;
    for (int i = 0; i < 20; ++i) {
        auto a = std::make_unique<TAccount>();
        a->name = u"Account " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        accounts.push_back(db.StoreEntry(std::move(a), CurrentTimestamp()));
    }
    const auto fill0 = Steady::now();
    for (int i = 0; i < transactions; ++i) {
        auto t = std::make_unique<TTransaction>();
        t->fromAccountId = accounts[rng() % accounts.size()];
        t->amountOut = t->amountIn = static_cast<double>(rng() % 100000) / 100.0;
        // 0 to 3649 days back: about ten years ending today, with no date in the future.
        t->date = ADate(today - static_cast<int32_t>(rng() % 3650));
        t->description = u"Groceries";
        db.StoreEntry(std::move(t), CurrentTimestamp());
    }
    for (int i = 0; i < schedules; ++i) {
        auto s = std::make_unique<TScheduledTransaction>();
        // Every schedule has been processed up to a month ago.
        s->schedule = RandomSchedule(rng, ADate(today - 30));
        s->fromAccountId = accounts[rng() % accounts.size()];
        s->amountOut = s->amountIn = 25.0;
        s->description = u"Standing order";
        s->comment = u"Scheduled";
        db.StoreEntry(std::move(s), CurrentTimestamp());
    }
    db.ClearUndoHistory();
    std::printf("database: %d transactions, %d schedules (filled in %.0f ms)\n", transactions, schedules,
                Ms(Steady::now() - fill0));

    const size_t before = db.GetTable(tblTransactions).size();
    // Timed once and not as a median: the pass enters the occurrences of the past month, so a
    // second call would find them done. The next figure relies on that.
    const auto catch0 = Steady::now();
    db.ProcessDueSchedules();
    std::printf("due pass catching up 30 days:      %8.3f ms (%zu occurrences entered)\n", Ms(Steady::now() - catch0),
                db.GetTable(tblTransactions).size() - before);

    std::printf("due pass with nothing due:         %8.3f ms (median of 200)\n",
                MedianMs(200, [&] { db.ProcessDueSchedules(); }));

    std::vector<TTransaction> projected;
    std::printf("projections for the next 31 days:  %8.3f ms (median of 50)\n", MedianMs(50, [&] {
                    // Emptied inside each run, so that no run starts with the results of the one
                    // before and the count printed below is that of one run.
                    projected.clear();
                    db.GenerateScheduledTransactions(ADate(today + 31), projected);
                }));
    std::printf("  (%zu projected occurrences)\n", projected.size());
    std::printf("projections for the next year:     %8.3f ms (median of 20)\n", MedianMs(20, [&] {
                    projected.clear();
                    db.GenerateScheduledTransactions(ADate(today + 366), projected);
                }));

    std::vector<TBaseEntry*> stored;
    // Asking for this one entry type is what makes the unchecked static_cast below valid.
    db.GetEntries(etScheduledTransaction, tblObjects, stored);
    // Collects the dates and feeds the exit code, so the compiler cannot drop the calls as unused.
    // With no schedules it stays 0 and the program returns 1.
    ADate sink(0);
    std::printf("next occurrence of every schedule: %8.3f ms (median of 50)\n", MedianMs(50, [&] {
                    for (const TBaseEntry* e : stored)
                        sink = std::max(sink, FirstOccurrence(static_cast<const TScheduledTransaction*>(e)->schedule,
                                                              ADate(today + kNextOccurrenceHorizon)));
                }));

    // Stored only now, so the schedule figures above are measured without budgets.
    for (int i = 0; i < 10; ++i) {
        auto b = std::make_unique<TBudget>();
        b->amount = 500;
        b->interval = i % 2 == 0 ? TBudget::kMonth : TBudget::kTwoWeeksOdd;
        b->name = u"Budget";
        // Budgets 0, 3, 6 and 9 get a filter on the account of the same index; the other six have
        // none.
        if (i % 3 == 0) {
            TBudgetFilter f;
            f.itemId = accounts[static_cast<size_t>(i)];
            b->filters.push_back(f);
        }
        db.StoreEntry(std::move(b), CurrentTimestamp());
    }
    std::vector<TTransaction> fetched;
    TTransactionQuery span;
    // 915 days is 30 months of 30.5 days, the reach of the budget figure below, so the plain query
    // can be set against it.
    span.PeriodStart = ADate(today - 915);
    span.PeriodEnd = ADate(today + 915);
    std::printf("the transaction query over those days:  %8.1f ms (median of 3)\n", MedianMs(3, [&] {
                    db.QueryTransactions(fetched, 0, span);
                }));
    std::printf("  (%zu transactions)\n", fetched.size());
    std::vector<TBudget> budgets;
    std::printf("10 budgets, 30 periods back and ahead: %8.1f ms (median of 3)\n",
                MedianMs(3, [&] { db.ComputeBudgets(budgets, TBudgetQuery{}); }));
    return sink > 0 ? 0 : 1;
}
