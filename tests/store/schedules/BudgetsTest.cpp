// The budget computation: which transactions count in which period, the totals, the carried-over
// targets, the status filter and the projected actual.
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include "model/Budget.h"
#include "model/Category.h"
#include "store/schedules/Budgets.h"
#include "tests/store/schedules/BudgetFilters.h"
#include "tests/store/EngineFixture.h"

namespace vemar::testing {
namespace {

// Runs the budget computation on a small database that each test fills, and checks the figures of
// the periods it returns. The Add helpers store an entry after a callback has changed single
// fields of it; Compute and One then run the query, and List reads the transactions behind one
// period. Many dates are fixed days around June 2024 and hold only while today is the day set by
// EngineFixture, so a test that needs another day calls SetToday before it adds anything. Spending
// is negative in the results, and so is the target of an expense budget.
class Budgets : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp(); // Monday 10 June 2024
        a = AddAccount();
        b = AddAccount();
    }

    // Stores a monthly expense budget of 100, changed by setup, and returns its id. Unlike the
    // callback of AddTransaction, setup is called without a test, so it must hold a function: pass
    // an empty lambda where the defaults will do.
    uint64_t AddBudget(const std::function<void(TBudget&)>& setup)
    {
        auto budget = std::make_unique<TBudget>();
        budget->amount = 100;
        budget->interval = TBudget::kMonth;
        budget->leaveOutUncleared = 0;
        setup(*budget);
        return db.StoreEntry(std::move(budget), CurrentTimestamp());
    }

    // The two account ids decide the kind of transaction, 0 meaning no account on that side: a to
    // 0 is an expense, 0 to a an income, a to b a transfer. The status is set to cleared before
    // setup runs, so a callback can still make the transaction uncleared.
    uint64_t AddTransaction(ADate date, uint64_t from, uint64_t to, double amount,
                            const std::function<void(TTransaction&)>& setup = {})
    {
        auto t = std::make_unique<TTransaction>();
        t->date = date;
        t->fromAccountId = from;
        t->toAccountId = to;
        t->amountOut = t->amountIn = amount;
        t->status = TTransaction::kCleared;
        if (setup) setup(*t);
        return db.StoreEntry(std::move(t), CurrentTimestamp());
    }

    uint64_t AddCategory(uint64_t parent)
    {
        auto c = std::make_unique<TCategory>();
        c->parentId = parent;
        c->name = u"Category";
        return db.StoreEntry(std::move(c), CurrentTimestamp());
    }

    // The call may change the database as well as read it: ComputeBudgets enters the occurrences
    // of schedules that are due, even where it returns no budget.
    std::vector<TBudget> Compute(TBudgetQuery q = {})
    {
        std::vector<TBudget> out;
        EXPECT_TRUE(db.ComputeBudgets(out, q));
        return out;
    }
    TBudget One(TBudgetQuery q = {})
    {
        auto all = Compute(q);
        // EXPECT_EQ records a failure but does not leave the function, so an empty result gets
        // here too; calling front() on it would be undefined, hence the default budget below.
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? TBudget{} : all.front();
    }
    // Reads the database at the time of the call, not at the time of Compute, so a transaction
    // deleted in between is no longer listed.
    std::vector<TBudget::TPeriodTransaction> List(const TBudget& budget, const TBudget::TBudgetHistory& period)
    {
        std::vector<TBudget::TPeriodTransaction> listed;
        db.ListBudgetPeriod(budget, period, listed);
        return listed;
    }

    uint64_t a = 0;
    uint64_t b = 0;
};

TEST_F(Budgets, ExpensesCountInTheirPeriodsAndTheCurrentPeriodIsInBothLists)
{
    AddBudget([](TBudget&) {});
    AddTransaction(Day(2024, 5, 15), a, 0, 20);
    AddTransaction(Day(2024, 6, 3), a, 0, 30);
    AddTransaction(Day(2024, 6, 4), 0, a, 50);  // income: not in an expense budget
    AddTransaction(Day(2024, 6, 5), a, b, 40);  // transfer: the transfers flag is clear
    AddTransaction(Day(2024, 6, 20), a, 0, 10); // later this month

    const TBudget budget = One();
    // The current period closes this list: index 29 is June 2024 and index 28 is May.
    ASSERT_EQ(budget.pastPeriods.size(), 30u);
    const auto& june = budget.pastPeriods.back();
    EXPECT_EQ(june.start, Day(2024, 6, 1));
    EXPECT_DOUBLE_EQ(june.target, -100);
    EXPECT_DOUBLE_EQ(june.actual, -30); // what is dated after today counts in the forecast only
    // The remainder of a period is target minus actual, -100 + 30 = -70. A listed transaction has
    // it the other way round, as the running sum minus the target: after both expenses that is -40
    // + 100 = 60.
    EXPECT_DOUBLE_EQ(june.remainder, -70);
    const auto listed = List(budget, june); // the whole period, as in the forecast
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_DOUBLE_EQ(listed[0].amount, -30);
    // Progress is the running sum divided by the target, -30 / -100. Both are negative for an
    // expense budget, so the share comes out positive.
    EXPECT_DOUBLE_EQ(listed[0].progress, 0.3);
    EXPECT_DOUBLE_EQ(listed[1].remainder, -40 + 100);
    EXPECT_DOUBLE_EQ(budget.pastPeriods[28].actual, -20);
    // June stands first among the coming periods as well, there with the expense of 20 June: -30 -
    // 10.
    EXPECT_DOUBLE_EQ(budget.comingPeriods.front().actual, -40);
    // The actual up to today is extended at its daily rate. Ten days of June have passed, today
    // included, so 30 spent makes 3 a day and 90 for the 30 days; the expense of 20 June has no
    // part in it.
    EXPECT_DOUBLE_EQ(budget.projectedActual, -30.0 / 10 * 30);

    // A savings budget counts income and expenses.
    TBudgetQuery savings;
    // With the type filter on and expense budgets off, the expense budget stored above stays out
    // of the result, as One accepts a single budget only.
    savings.typeFilter = 1;
    savings.expenseBudgets = 0;
    const uint64_t id = AddBudget([](TBudget& s) { s.incomes = 1; });
    const TBudget saved = One(savings);
    EXPECT_EQ(saved.GetId(), id);
    // 50 received less 30 spent. The transfer and the expense of 20 June are left out here for the
    // same reasons as above.
    EXPECT_DOUBLE_EQ(saved.pastPeriods.back().actual, 20);
    EXPECT_DOUBLE_EQ(saved.pastPeriods.back().target, 100);
}

// The remainder of each period is added to the next target. April leaves -100 + 30 = -70, so May
// starts at -170; nothing is spent in May, so June starts at -270; 50 spent in June leaves -220,
// and July starts at -320.
TEST_F(Budgets, AccumulateCarriesWhatIsLeftIntoTheNextTarget)
{
    AddBudget([](TBudget& x) {
        x.accumulate = 1;
        // The depth counts the periods before the current one, so 2 gives three past periods.
        // Nothing is carried into the first of them: April has the plain target.
        x.historyDepth = 2;
    });
    AddTransaction(Day(2024, 4, 10), a, 0, 30);
    AddTransaction(Day(2024, 6, 2), a, 0, 50);
    const TBudget budget = One();
    ASSERT_EQ(budget.pastPeriods.size(), 3u); // April, May, June
    EXPECT_DOUBLE_EQ(budget.pastPeriods[0].target, -100);
    EXPECT_DOUBLE_EQ(budget.pastPeriods[1].target, -170);
    EXPECT_DOUBLE_EQ(budget.pastPeriods[2].target, -270);
    EXPECT_DOUBLE_EQ(budget.pastPeriods[2].remainder, -220);
    // June must not receive the carried amount a second time when the coming periods start with
    // it; July is the first one to add the -220 left in June.
    EXPECT_DOUBLE_EQ(budget.comingPeriods[0].target, -270); // the current period once more
    EXPECT_DOUBLE_EQ(budget.comingPeriods[1].target, -320);
}

TEST_F(Budgets, TheStatusFilterLooksAtTheCurrentRemainder)
{
    struct Case {
        const char* name;
        bool savings;
        double amount;
        double spent; // negative: received
        bool inProgress;
        bool completed;
    };
    const Case cases[] = {
        {"expense with 50 left", false, 100, 50, true, false},
        {"expense over-spent by 20", false, 100, 120, false, true},
        {"savings 70 short", true, 100, -30, true, false},
        {"savings reached", true, 100, -100, false, true},
        // The classes meet at half a cent (the budget's currency shows two decimals): every budget
        // lies in exactly one of them.
        {"savings 0.0005 short", true, 100.0005, -100, false, true},
        {"savings 0.004 short", true, 100.004, -100, false, true},
        {"savings 0.006 short", true, 100.006, -100, true, false},
        {"expense with 0.004 left", false, 100.004, 100, false, true},
        {"expense with 0.006 left", false, 100.006, 100, true, false},
        {"expense used up exactly", false, 100, 100, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing removes the budget of the previous case, which the counts below would otherwise
        // include. It removes the accounts too, so a must be created again before a transaction
        // refers to it.
        db.ClearDatabase();
        a = AddAccount();
        AddBudget([&](TBudget& x) {
            x.amount = c.amount;
            x.incomes = c.savings ? 1 : 0;
        });
        // The sign of spent chooses the direction: 50 becomes an expense from a, -30 an income of
        // 30 to a. The amount stored is positive both times.
        if (c.spent > 0)
            AddTransaction(today, a, 0, c.spent);
        else
            AddTransaction(today, 0, a, -c.spent);
        TBudgetQuery q;
        // completed chooses between the two classes while the status filter is on.
        q.statusFilter = 1;
        q.completed = 0;
        EXPECT_EQ(Compute(q).size(), c.inProgress ? 1u : 0u);
        q.completed = 1;
        EXPECT_EQ(Compute(q).size(), c.completed ? 1u : 0u);
    }
}

// The amounts are different powers of two, so a total tells exactly which transactions were
// counted. All seven add up to 127; without the groceries (1) the total is 126, without the loan
// (32) it is 95, without the uncleared one (64) it is 63.
TEST_F(Budgets, IncludeAndExcludeFiltersPickTheTransactions)
{
    const uint64_t food = AddCategory(rootExpense);
    const uint64_t groceries = AddCategory(food);
    const uint64_t car = AddCategory(rootExpense);
    const uint64_t holiday = AddCategory(rootTags);
    std::map<uint64_t, std::string> names;
    // The transaction has the child category groceries while the filters name its parent food, so
    // the include case passes only if the filter reaches down to the children.
    names[AddTransaction(today, a, 0, 1, [&](TTransaction& t) { t.tagged.categoryId = groceries; })] = "groceries";
    names[AddTransaction(today, a, 0, 2, [&](TTransaction& t) { t.tagged.categoryId = car; })] = "car";
    names[AddTransaction(today, a, 0, 4, [&](TTransaction& t) { t.tags = {holiday}; })] = "tagged";
    names[AddTransaction(today, b, 0, 8)] = "account b";
    names[AddTransaction(today, a, 0, 16, [&](TTransaction& t) { t.custom2 = 1; })] = "custom";
    names[AddTransaction(today, a, 0, 32, [&](TTransaction& t) { t.loanId = 5; })] = "loan";
    // Yesterday is still in June and before today, so this one counts in the current period unless
    // the budget leaves out uncleared transactions.
    names[AddTransaction(today - 1, a, 0, 64, [&](TTransaction& t) { t.status = TTransaction::kUncleared; })] =
        "uncleared yesterday";

    struct Case {
        const char* name;
        std::vector<TBudgetFilter> filters;
        std::function<void(TBudget&)> flags;
        double actual;
    };
    const Case cases[] = {
        {"no filter", {}, {}, -127},
        {"include a category with its children", {BudgetFilter(TBudgetFilter::kCategory, food)}, {}, -1},
        {"exclude it: transactions without category count",
         {BudgetFilter(TBudgetFilter::kCategory, food, TBudgetFilter::kExclude)}, {}, -126},
        {"include a tag", {BudgetFilter(TBudgetFilter::kTag, holiday)}, {}, -4},
        {"exclude a tag", {BudgetFilter(TBudgetFilter::kTag, holiday, TBudgetFilter::kExclude)}, {}, -123},
        {"include an account", {BudgetFilter(TBudgetFilter::kAccount, b)}, {}, -8},
        {"exclude an account", {BudgetFilter(TBudgetFilter::kAccount, b, TBudgetFilter::kExclude)}, {}, -119},
        {"custom field included", {}, [](TBudget& x) { x.customInclude = 1; }, -16},
        {"custom field excluded", {}, [](TBudget& x) { x.customExclude = 1; }, -111},
        {"no loans", {}, [](TBudget& x) { x.loans = 0; }, -95},
        {"no uncleared", {}, [](TBudget& x) { x.leaveOutUncleared = 1; }, -63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t id = AddBudget([&](TBudget& x) {
            x.filters = c.filters;
            if (c.flags) c.flags(x);
        });
        TBudgetQuery q;
        // The budgets of earlier cases stay in the database; the id narrows the query to the one
        // just added.
        q.budgetId = id;
        EXPECT_DOUBLE_EQ(One(q).pastPeriods.back().actual, c.actual);
    }
}

// A transfer has two sides, and a budget with an account filter counts the side of the account
// named. For a, the 40 sent is -40 and the 15 received is +15, which makes -25; for b the signs
// are reversed. With both accounts in the filter, each transfer leaves one and enters the other,
// so the sides cancel out.
TEST_F(Budgets, TransfersCountTheSideOfTheFilteredAccount)
{
    const uint64_t eur = 1001, usd = 1002;
    // One euro is 1.1 dollars, so the expense of 100 from the euro account counts as -110 in a
    // budget kept in dollars.
    ASSERT_TRUE(db.SetExRate(eur, usd, 1.1));
    const uint64_t euros = AddAccount(eur);
    AddTransaction(today, a, b, 40);       // a to b
    AddTransaction(today, b, a, 15);       // b to a
    AddTransaction(today, euros, 0, 100);  // an expense in euros

    struct Case {
        const char* name;
        std::vector<TBudgetFilter> filters;
        uint64_t currency;
        double actual;
    };
    const Case cases[] = {
        {"account a", {BudgetFilter(TBudgetFilter::kAccount, a)}, 0, -40 + 15},
        {"account b", {BudgetFilter(TBudgetFilter::kAccount, b)}, 0, 40 - 15},
        {"both sides: transfers count 0",
         {BudgetFilter(TBudgetFilter::kAccount, a), BudgetFilter(TBudgetFilter::kAccount, b)}, 0, 0},
        {"euros in dollars at the latest rate", {BudgetFilter(TBudgetFilter::kAccount, euros)}, usd, -110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t id = AddBudget([&](TBudget& x) {
            // Without this flag transfers are not counted at all, and the first two cases would
            // give 0.
            x.transfers = 1;
            x.filters = c.filters;
            x.currencyId = c.currency;
        });
        TBudgetQuery q;
        q.budgetId = id;
        // 1.1 has no exact binary form, so the converted amount is compared with a tolerance.
        EXPECT_NEAR(One(q).pastPeriods.back().actual, c.actual, 1e-9);
    }
}

// A projected occurrence counts in the forecast although it is uncleared and the budget leaves
// uncleared transactions out. It falls on 17 June, after today, so the past list has it among the
// transactions of June but not in the actual.
TEST_F(Budgets, ScheduledOccurrencesCountInTheForecast)
{
    AddBudget([](TBudget& x) { x.leaveOutUncleared = 1; });
    auto s = std::make_unique<TScheduledTransaction>();
    // With 100 days between occurrences, the next one falls in September, so June holds a single
    // one.
    s->schedule = EveryNDays(today + 7, 100);
    s->fromAccountId = a;
    s->amountOut = 25;
    s->status = TTransaction::kUncleared;
    db.StoreEntry(std::move(s), CurrentTimestamp());
    const TBudget budget = One();
    EXPECT_DOUBLE_EQ(budget.pastPeriods.back().actual, 0);
    ASSERT_EQ(List(budget, budget.pastPeriods.back()).size(), 1u); // listed, not counted
    EXPECT_DOUBLE_EQ(budget.comingPeriods.front().actual, -25);
    const auto listed = List(budget, budget.comingPeriods.front());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed.front().occurrence);
}

TEST_F(Budgets, TheQueryChoosesTheBudgets)
{
    const uint64_t odd = AddBudget([](TBudget& x) { x.interval = TBudget::kTwoWeeksOdd; });
    const uint64_t even = AddBudget([](TBudget& x) { x.interval = TBudget::kTwoWeeksEven; });
    AddBudget([](TBudget& x) { x.interval = TBudget::kTwoWeeksOddToo; });
    const uint64_t monthly = AddBudget([](TBudget&) {});
    const uint64_t food = AddCategory(rootExpense);
    const uint64_t tagged = AddBudget([&](TBudget& x) {
        x.interval = TBudget::kYear;
        // The callback runs before the budget is stored, so the categories it creates are in the
        // database by the time the budget refers to them.
        x.tagged.categoryId = AddCategory(food);
        x.tags = {AddCategory(rootTags)};
    });
    auto ids = [&](TBudgetQuery q) {
        std::vector<uint64_t> out;
        for (const TBudget& x : Compute(q)) out.push_back(x.GetId());
        return out;
    };
    TBudgetQuery q;
    // This kind matches the odd and the even two-week budgets together, in the order they were
    // added, while the kTwoWeeksOddToo budget stays out. Other kinds are compared with a single
    // interval, as with kMonth below.
    q.intervalKind = 8;
    EXPECT_EQ(ids(q), (std::vector<uint64_t>{odd, even}));
    q.intervalKind = TBudget::kMonth;
    EXPECT_EQ(ids(q), (std::vector<uint64_t>{monthly}));
    // The query is reset before each new condition, since conditions left over from the last one
    // could hide the budget looked for.
    q = {};
    // The budget has a child of food as its category, and a child of rootTags as its tag: naming
    // the parent in the query is enough to find it.
    q.categoryIds = {food};
    EXPECT_EQ(ids(q), (std::vector<uint64_t>{tagged}));
    q = {};
    q.tagIds = {rootTags};
    EXPECT_EQ(ids(q), (std::vector<uint64_t>{tagged}));
    q = {};
    q.budgetId = 999;
    EXPECT_TRUE(ids(q).empty());
}

TEST_F(Budgets, TwoWeekPeriodsWithSundayFirstNeverCountATransactionTwice)
{
    // Days of the week count from Monday as 0, so 6 makes Sunday the first day.
    db.Header().firstDayOfWeek = 6;
    SetToday(Day(2024, 3, 11)); // a Monday
    AddBudget([](TBudget& x) { x.interval = TBudget::kTwoWeeksOdd; });
    // One expense a day for 61 days, up to and including today. The total of all periods must be
    // 61: a day in two periods would raise it, a day in none would lower it.
    for (int d = -60; d <= 0; ++d) AddTransaction(today + d, a, 0, 1);
    const TBudget budget = One();
    double total = 0;
    for (size_t i = 0; i < budget.pastPeriods.size(); ++i) {
        const auto& p = budget.pastPeriods[i];
        EXPECT_EQ(ADate::DayOfWeek(p.start), 6);
        // The end day belongs to the period, so 14 days differ by 13, and the next period begins
        // on the day after the end.
        EXPECT_EQ(p.end - p.start, 13);
        if (i > 0) {
            EXPECT_EQ(p.start, budget.pastPeriods[i - 1].end + 1);
        }
        total += p.actual;
    }
    EXPECT_DOUBLE_EQ(total, -61);
    // Today is Monday 11 March, so its period began the day before. It lasts until 23 March, and
    // the second coming period starts on Sunday 24 March.
    EXPECT_EQ(budget.pastPeriods.back().start, Day(2024, 3, 10));
    EXPECT_EQ(budget.comingPeriods[1].start, Day(2024, 3, 24));
}

// A period counts every day from its first to its last, both included, and no other: with one
// expense a day over two years and a leap day, each period's actual is its number of days, for every
// interval and both a Monday and a Sunday as the first day of the week.
TEST_F(Budgets, EveryPeriodCountsItsFirstAndLastDay)
{
    // 800 days back is 2 April 2022. That leaves 2023 and the current year as yearly periods that
    // begin within the range, which is why at least two periods are checked for every interval
    // below.
    const ADate firstExpense = today - 800;
    for (ADate d = firstExpense; d <= today; d = d + 1) AddTransaction(d, a, 0, 1);
    const uint32_t intervals[] = {TBudget::kDay,     TBudget::kWeek,        TBudget::kMonth,       TBudget::kQuarter,
                                  TBudget::kYear,    TBudget::kTwoWeeksOdd, TBudget::kTwoWeeksEven};
    for (uint32_t interval : intervals) AddBudget([interval](TBudget& x) { x.interval = interval; });
    for (uint8_t weekStart : {uint8_t{0}, uint8_t{6}}) {
        // The first day of the week is read from the header when budgets are computed, so the
        // stored budgets serve both rounds.
        db.Header().firstDayOfWeek = weekStart;
        const std::vector<TBudget> budgets = Compute();
        ASSERT_EQ(budgets.size(), std::size(intervals));
        for (const TBudget& budget : budgets) {
            SCOPED_TRACE(::testing::Message() << "interval " << budget.interval << ", week from " << int{weekStart});
            int checked = 0;
            for (const TBudget::TBudgetHistory& p : budget.pastPeriods) {
                // A period that began before the first expense has days without one, so its actual
                // would be smaller than its length.
                if (p.start < firstExpense) continue;
                // The current period counts up to today only. The year 2024 gives 162 days, from 1
                // January to 10 June with both included.
                const int32_t days = std::min(p.end, today) - p.start + 1;
                EXPECT_DOUBLE_EQ(p.actual, -days) << ADate::Year(p.start) << "-" << ADate::Month(p.start) + 1 << "-"
                                                  << ADate::Day(p.start);
                ++checked;
            }
            EXPECT_GE(checked, 2);
            const TBudget::TBudgetHistory& current = budget.comingPeriods.front();
            EXPECT_DOUBLE_EQ(current.actual, -(today - current.start + 1));
        }
    }
}

// Before a period begins there is no daily rate to extend. The expense budget then projects 0 and
// the savings budget its full target of 100.
TEST_F(Budgets, ProjectedActualOfAPeriodNotBegunAndATargetOfZero)
{
    const uint64_t expense = AddBudget([&](TBudget& x) {
        x.interval = TBudget::kNone;
        x.startLimitOn = 1;
        x.startLimit = today + 5;
    });
    const uint64_t savings = AddBudget([&](TBudget& x) {
        x.interval = TBudget::kNone;
        x.startLimitOn = 1;
        x.startLimit = today + 5;
        x.incomes = 1;
    });
    const uint64_t zero = AddBudget([](TBudget& x) { x.amount = 0; });
    AddTransaction(today, a, 0, 7);
    std::map<uint64_t, TBudget> byId;
    for (TBudget& x : Compute()) byId[x.GetId()] = x;
    EXPECT_DOUBLE_EQ(byId.at(expense).projectedActual, 0);
    EXPECT_DOUBLE_EQ(byId.at(savings).projectedActual, 100);
    const auto listed = List(byId.at(zero), byId.at(zero).pastPeriods.back());
    ASSERT_EQ(listed.size(), 1u);
    // The share of a target of 0 would be a division by zero; the progress is given as 0 instead,
    // even though 7 has been spent.
    EXPECT_DOUBLE_EQ(listed[0].progress, 0);
}

// A budget without an interval and without a start counts every day before today as itself,
// those before 1970 and the first day of year 1 too; its start limit, where set, still holds.
TEST_F(Budgets, WithoutAStartEveryEarlierDayCounts)
{
    const uint64_t open = AddBudget([](TBudget& x) { x.interval = TBudget::kNone; });
    const uint64_t limited = AddBudget([&](TBudget& x) {
        x.interval = TBudget::kNone;
        x.startLimitOn = 1;
        x.startLimit = Day(1960, 1, 1);
    });
    // The days lie on both sides of the limits that matter: the first day of the calendar, the day
    // before the start limit of 1 January 1960, and the two days around the start of 1970. The
    // open budget counts all six, the limited one only the last three.
    const ADate days[] = {ADate(ADate::kFirstDay), Day(1900, 3, 1), Day(1959, 12, 31), Day(1969, 12, 31),
                          Day(1970, 1, 1), today};
    for (ADate d : days) AddTransaction(d, a, 0, 1);
    std::map<uint64_t, TBudget> byId;
    for (TBudget& x : Compute()) byId[x.GetId()] = x;
    const TBudget& all = byId.at(open);
    EXPECT_EQ(all.firstDayCovered, ADate(ADate::kFirstDay));
    EXPECT_EQ(all.pastPeriods.front().start, ADate(ADate::kFirstDay));
    EXPECT_DOUBLE_EQ(all.pastPeriods.back().actual, -6);
    EXPECT_EQ(List(all, all.pastPeriods.back()).size(), 6u);
    EXPECT_DOUBLE_EQ(byId.at(limited).pastPeriods.back().actual, -3) << "from 1960 on";
}

// A period's transactions are read when shown: full copies with their texts and figures, the
// projected occurrences among them; what was deleted since is left out and the running figures
// follow what is listed.
TEST_F(Budgets, APeriodsTransactionsAreCopiedWhenShown)
{
    AddBudget([](TBudget& x) { x.leaveOutUncleared = 0; });
    const uint64_t lunch = AddTransaction(Day(2024, 6, 3), a, 0, 30, [](TTransaction& t) { t.description = u"Lunch"; });
    const uint64_t gone = AddTransaction(Day(2024, 6, 4), a, 0, 10);
    AddSchedule(EveryNDays(Day(2024, 6, 20), 100), a, 0, 20, 0);
    const TBudget budget = One();
    const auto& june = budget.comingPeriods.front();
    const auto listed = List(budget, june);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_TRUE(listed[2].occurrence);
    // The occurrence takes part in the running sum after the two stored expenses: -30 - 10 - 20 =
    // -60, which leaves 40 of the target.
    EXPECT_DOUBLE_EQ(listed[2].remainder, -60 + 100);
    size_t occurrences = 0;
    for (const auto& period : budget.comingPeriods)
        for (const auto& t : List(budget, period)) occurrences += t.occurrence ? 1 : 0;
    EXPECT_EQ(occurrences, 9u); // every 100 days over the coming periods

    // The budget was computed before this deletion and is not computed again; the call below must
    // notice the change by itself.
    db.DeleteEntry(tblTransactions, gone);
    std::vector<TTransaction> shown;
    db.GetBudgetTransactions(budget, june, shown);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].GetId(), lunch);
    EXPECT_EQ(shown[0].description, u"Lunch");
    EXPECT_DOUBLE_EQ(shown[0].signedAmount, -30);
    // The copies carry the running figures of the budget in their loan fields: progress is -30 /
    // -100, and the remainder is the running sum minus the target.
    EXPECT_DOUBLE_EQ(shown[0].loanProgress, 0.3);
    EXPECT_DOUBLE_EQ(shown[0].loanRemainder, -30 + 100);
    EXPECT_EQ(shown[1].occurrence, 1);
    EXPECT_EQ(shown[1].date, Day(2024, 6, 20));
    // With the 10 of the deleted expense gone, the sum here is -30 - 20 = -50, where the earlier
    // list had -60.
    EXPECT_DOUBLE_EQ(shown[1].loanRemainder, -50 + 100);
}

TEST_F(Budgets, WithoutBudgetsTheQueryStillEntersDueOccurrences)
{
    // The schedule began yesterday, so two occurrences are due, yesterday's and today's; both must
    // be stored although there is no budget to compute.
    const uint64_t id = AddSchedule(EveryNDays(today - 1), a, 0);
    EXPECT_TRUE(Compute().empty());
    EXPECT_EQ(db.GetTable(tblTransactions).size(), 2u);
    (void)id;
}

} // namespace
} // namespace vemar::testing
