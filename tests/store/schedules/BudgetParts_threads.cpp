// The budget computation split by days into parts read on threads of their own: every period's sum,
// target and remainder, and the projected actual, are those of one pass over all the days, to the
// last bit, whatever the number of parts and wherever their first days fall in the periods.
#include <random>
#include <vector>

#include "model/Budget.h"
#include "model/Category.h"
#include "store/schedules/Budgets.h"
#include "tests/store/schedules/BudgetFilters.h"
#include "tests/store/EngineFixture.h"

namespace vemar::testing {
namespace {

// Computes the same budgets in one pass and in several parts and compares the results exactly.
// Fill must run first, as it stores all the data the test works on. The fixed seed repeats the
// same draws on each run with the same standard library; adding or moving a Pick call changes all
// the data drawn after it.
class BudgetParts : public EngineFixture {
protected:
    std::mt19937 rng{20241215};
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    uint64_t AddCategory(uint64_t parent)
    {
        auto c = std::make_unique<TCategory>();
        c->parentId = parent;
        c->name = u"Category";
        return db.StoreEntry(std::move(c), CurrentTimestamp());
    }
    // The setup runs after the amount and interval are set, so it may override them. It is tested
    // first because calling an empty std::function throws.
    uint64_t AddBudget(uint32_t interval, const std::function<void(TBudget&)>& setup = {})
    {
        auto b = std::make_unique<TBudget>();
        b->amount = 250;
        b->interval = interval;
        if (setup) setup(*b);
        return db.StoreEntry(std::move(b), CurrentTimestamp());
    }

    // Four accounts (one in another currency, one hidden from user 77), two categories and a tag,
    // a schedule, and 4,000 transactions over two years before and a month after today with amounts
    // whose sums depend on the order they are added in.
    void Fill()
    {
        const uint64_t eur = 1001, usd = 1002;
        // Account 2 is kept in 1001 and a budget below in 1002, so amounts have to be converted
        // between them.
        ASSERT_TRUE(db.SetExRate(eur, usd, 1.0837));
        accounts = {AddAccount(), AddAccount(), AddAccount(eur), AddAccount(0, 1, 78)};
        food = AddCategory(rootExpense);
        car = AddCategory(rootExpense);
        tag = AddCategory(rootTags);
        AddSchedule(EveryNDays(today - 3, 9), accounts[0], 0, 12.34, 12.34);
        for (int i = 0; i < 4000; ++i) {
            auto t = std::make_unique<TTransaction>();
            // Pick(760) gives 0 to 759, so the dates run from today - 730 to today + 29.
            t->date = today - 730 + Pick(760);
            t->fromAccountId = Pick(5) == 0 ? 0 : accounts[static_cast<size_t>(Pick(4))];
            // At least one side is always set: without a from account the first test fails and a
            // to account is drawn. With one, about a third also get a to account and become
            // transfers.
            t->toAccountId = t->fromAccountId != 0 && Pick(3) != 0 ? 0 : accounts[static_cast<size_t>(Pick(4))];
            // Most sevenths and thirds have no exact binary form, so each addition rounds and
            // another order of adding can change the last bits.
            t->amountOut = Pick(1000000) / 7.0;
            t->amountIn = Pick(1000000) / 3.0;
            t->status = static_cast<uint8_t>(Pick(3));
            t->tagged.categoryId = Pick(3) == 0 ? food : Pick(2) == 0 ? car : 0;
            if (Pick(6) == 0) t->tags = {tag};
            t->custom2 = Pick(9) == 0 ? 1 : 0;
            db.StoreEntry(std::move(t), CurrentTimestamp());
        }
        AddBudget(TBudget::kMonth);
        AddBudget(TBudget::kWeek, [&](TBudget& b) { b.filters = {BudgetFilter(TBudgetFilter::kCategory, food)}; });
        AddBudget(TBudget::kTwoWeeksOdd, [](TBudget& b) { b.accumulate = 1, b.historyDepth = 40; });
        AddBudget(TBudget::kYear, [&](TBudget& b) { b.filters = {BudgetFilter(TBudgetFilter::kTag, tag)}; });
        // Excludes the tag that the yearly budget above includes, so the filter is tried both ways
        // on the same transactions.
        AddBudget(TBudget::kQuarter, [&](TBudget& b) {
            b.filters = {BudgetFilter(TBudgetFilter::kTag, tag, TBudgetFilter::kExclude)};
        });
        AddBudget(TBudget::kNone, [&](TBudget& b) {
            b.startLimitOn = 1;
            // The transactions reach back 730 days, so many lie before this limit.
            b.startLimit = today - 500;
            b.incomes = 1;
            b.transfers = 1;
        });
        AddBudget(TBudget::kMonth, [&](TBudget& b) {
            b.incomes = 1;
            b.transfers = 1;
            b.currencyId = 1002;
            b.leaveOutUncleared = 0;
            b.filters = {BudgetFilter(TBudgetFilter::kAccount, accounts[2])};
        });
        // One-day periods are the opposite extreme to the yearly budget: a division by days cannot
        // fall inside a period here, while a long period can be shared by several parts.
        AddBudget(TBudget::kDay, [](TBudget& b) { b.customExclude = 1; });
    }

    // Compares with no tolerance on purpose. Adding up subtotals of the parts could round
    // differently from one pass: in doubles (0.1 + 0.2) + 0.3 is not equal to 0.1 + (0.2 + 0.3).
    static void ExpectSamePeriods(const std::vector<TBudget::TBudgetHistory>& want,
                                  const std::vector<TBudget::TBudgetHistory>& got)
    {
        ASSERT_EQ(want.size(), got.size());
        for (size_t p = 0; p < want.size(); ++p) {
            EXPECT_EQ(want[p].actual, got[p].actual) << p;
            EXPECT_EQ(want[p].target, got[p].target) << p;
            EXPECT_EQ(want[p].remainder, got[p].remainder) << p;
        }
    }

    // The order matters: index 2 is the account in currency 1001, which a budget filters on, and
    // index 3 is the one hidden from user 77.
    std::vector<uint64_t> accounts;
    uint64_t food = 0, car = 0, tag = 0;
};

TEST_F(BudgetParts, AnyNumberOfPartsGivesTheSumsOfOnePass)
{
    Fill();
    // With user 0 nobody is logged in and all accounts count; user 77 does not see the last
    // account, so the parts must respect the same rights as the single pass.
    for (const uint64_t user : {uint64_t{0}, uint64_t{77}}) {
        db.SetCurrentUser(user);
        std::vector<TBudget> whole;
        // One part is the single pass that serves as the reference for this user.
        ASSERT_TRUE(db.ComputeBudgets(whole, TBudgetQuery{}, 1));
        // One for each AddBudget call in Fill.
        ASSERT_EQ(whole.size(), 8u);
        size_t counted = 0;
        for (const TBudget& b : whole)
            for (const auto& p : b.pastPeriods) counted += p.actual != 0 ? 1 : 0;
        // Guards against an empty comparison: if the periods were nearly all zero, any division
        // into parts would agree.
        EXPECT_GT(counted, 100u);
        // Each number puts the first days of the parts elsewhere in the weeks, months and years.
        for (const int parts : {2, 3, 5, 8, 13}) {
            SCOPED_TRACE(::testing::Message() << "user " << user << ", " << parts << " parts");
            std::vector<TBudget> split;
            ASSERT_TRUE(db.ComputeBudgets(split, TBudgetQuery{}, parts));
            ASSERT_EQ(split.size(), whole.size());
            for (size_t b = 0; b < whole.size(); ++b) {
                SCOPED_TRACE(::testing::Message() << "budget " << b);
                EXPECT_EQ(whole[b].GetId(), split[b].GetId());
                ExpectSamePeriods(whole[b].pastPeriods, split[b].pastPeriods);
                ExpectSamePeriods(whole[b].comingPeriods, split[b].comingPeriods);
                EXPECT_EQ(whole[b].projectedActual, split[b].projectedActual);
            }
        }
    }
}

} // namespace
} // namespace vemar::testing
