/*
 * Runs the store's directory queries (account groups, currencies, categories, the first
 * transaction date) and its exchange rate calls against entries the tests put in themselves. Both
 * fixtures derive from QueryTest, and gtest builds a new one for each test, so no entry or
 * logged-in user carries over. Where rights matter, a test first stores its entries, then switches
 * with SetCurrentUser and asks again: the data stays the same and the answer alone changes. The
 * rate tests have two ways in, Rate for raw entries and SetExRate or SetExRates for the store's
 * own rules, and read back through both the entry list and the lookup.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/store/queries/QueryFixture.h"
#include "model/ExRate.h"

namespace vemar::testing {
namespace {

class Directory : public QueryTest {
protected:
    uint64_t NamedCurrency(uint64_t id, std::u16string name, bool visible)
    {
        auto c = std::make_unique<TCurrency>();
        c->name = std::move(name);
        c->visible = visible ? 1 : 0;
        return Put(std::move(c), id);
    }
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // contents.
    static std::vector<std::u16string> Names(const std::vector<TCurrency>& list)
    {
        std::vector<std::u16string> names;
        for (const TCurrency& c : list)
            names.push_back(c.name);
        return names;
    }
    static std::vector<uint64_t> Ids(const std::vector<TCategory>& list)
    {
        std::vector<uint64_t> ids;
        for (const TCategory& c : list)
            ids.push_back(c.GetId());
        return ids;
    }
};

// A group whose accounts are all hidden from the user is theirs to see no more than its accounts;
// one with an account they see, and an empty one, are listed. The Administrator sees every group.
TEST_F(Directory, AGroupOfAccountsAllHiddenFromTheUserIsNotListedForThem)
{
    Put(std::make_unique<TAccGroup>(), 1200); // Bank: one account hidden, one seen
    Account(1000, 0, 0, 1200);
    Account(1001, 0, 0, 1200, {kOther, false, true});
    Put(std::make_unique<TAccGroup>(), 1201); // Foreign: its only account hidden
    Account(1002, 0, 0, 1201, {kOther, false, true});
    Put(std::make_unique<TAccGroup>(), 1202); // Empty
    Put(std::make_unique<TAccGroup>(), 1203); // Mine: my own account, hidden from the others
    Account(1003, 0, 0, 1203, {kMe, false, true});
    Put(std::make_unique<TAccGroup>(), 1204, {kOther, false, true}); // hidden by its own bytes
    // Sorts the ids, so the expectations below depend on which groups are listed and not on the
    // order the store returns them in.
    const auto listed = [this] {
        std::vector<TAccGroup> groups;
        EXPECT_TRUE(db.GetAccGroups(groups));
        std::vector<uint64_t> ids;
        for (const TAccGroup& g : groups)
            ids.push_back(g.GetId());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(listed(), (std::vector<uint64_t>{1200, 1201, 1202, 1203, 1204}));
    db.SetCurrentUser(kMe);
    // 1201 goes because its one account, 1002, is hidden by kOther, and 1204 because the group
    // itself is. 1200 stays through account 1000, although 1001 is hidden.
    EXPECT_EQ(listed(), (std::vector<uint64_t>{1200, 1202, 1203}));
    db.SetCurrentUser(kOther);
    // The mirror case: 1203 holds nothing but kMe's hidden account 1003 and goes, while 1201 and
    // 1204 are back for their owner.
    EXPECT_EQ(listed(), (std::vector<uint64_t>{1200, 1201, 1202, 1204}));
}

TEST_F(Directory, CurrenciesShownFirstThenByNameNeverEmpty)
{
    std::vector<TCurrency> out;
    // Without any stored currency the list still gets one placeholder with id 0, so a caller can
    // use the first element.
    db.GetCurrencies(out, true);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(0u, out[0].GetId());
    EXPECT_EQ(u"<none>", out[0].name);

    NamedCurrency(100, u"euro", true);
    NamedCurrency(101, u"Dollar", false);
    NamedCurrency(102, u"yen", true);
    db.GetCurrencies(out, true);
    // Dollar sorts before euro by name, so its last place can come only from being not visible.
    // The placeholder is gone: the call replaces what the vector held.
    EXPECT_EQ((std::vector<std::u16string>{u"euro", u"yen", u"Dollar"}), Names(out));
    db.GetCurrencies(out, false);
    EXPECT_EQ((std::vector<std::u16string>{u"euro", u"yen"}), Names(out));
}

TEST_F(Directory, CategoryTreeQuestions)
{
    Category(3001, 3);    // expense top level
    Category(3002, 3001);
    Category(3003, 3002); // three levels under root 3
    Category(3101, 4);    // income and expense
    Category(3201, 2);    // income
    Category(3301, 9);    // another list
    Category(3102, 3101, {kOther, false, true}); // hidden from kMe
    Category(3103, 3102);

    // Root 4 spans roots 2 and 3, hence 4 over 3003 and 4 over 2, but not the other way: 3101
    // hangs on 4 and is not under 3. A category counts as under itself, and 9 is a tree apart.
    struct Case {
        uint64_t ancestor, id;
        bool under;
    } cases[] = {
        {4, 3003, true},  {3, 3003, true}, {3, 3101, false}, {2, 3003, false}, {3001, 3003, true},
        {3003, 3001, false}, {3003, 3003, true}, {4, 3201, true}, {9, 3301, true}, {4, 3301, false},
        {3, 3, true}, {4, 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.under, db.IsDescendantOf(c.ancestor, c.id)) << c.ancestor << " over " << c.id;
    EXPECT_FALSE(db.IsDescendantOfAny({}, 3003));
    EXPECT_TRUE(db.IsDescendantOfAny({3201, 3003}, 3003));

    // The result is the ancestor directly below the second argument: from 3003 the path is 3002,
    // 3001, 3, which gives 3001 below 3 and 3002 below 3001. It is 0 when there is no such step,
    // as for 3001 below itself or an unknown id.
    EXPECT_EQ(3001u, db.GetTopLevelCategory(3003, 3));
    EXPECT_EQ(3002u, db.GetTopLevelCategory(3003, 3001));
    EXPECT_EQ(0u, db.GetTopLevelCategory(3001, 3001));
    EXPECT_EQ(0u, db.GetTopLevelCategory(9999, 3));

    std::vector<TCategory> list;
    db.GetChildCategories(4, list, false);
    EXPECT_EQ((std::vector<uint64_t>{3001, 3101, 3201}), Ids(list));
    // Asking for one kind also gives the children of the shared root: 3101 hangs on 4 and is
    // listed for 2.
    db.GetChildCategories(2, list, false);
    EXPECT_EQ((std::vector<uint64_t>{3101, 3201}), Ids(list));
    // For a root the branch is wider than IsDescendantOf: 3101 under 4 and 3201 under 2 are in it
    // as well, and only 3301 of the other tree stays out. For 3001 below, it holds the descendants
    // without 3001 itself.
    db.GetCategoryBranch(3, list);
    EXPECT_EQ((std::vector<uint64_t>{3001, 3002, 3003, 3101, 3102, 3103, 3201}), Ids(list));
    db.GetCategoryBranch(3001, list);
    EXPECT_EQ((std::vector<uint64_t>{3002, 3003}), Ids(list));

    db.SetCurrentUser(kMe); // the hidden category and its child leave the branches
    db.GetCategoryBranch(3, list);
    EXPECT_EQ((std::vector<uint64_t>{3001, 3002, 3003, 3101, 3201}), Ids(list));
    db.GetChildCategories(3101, list, true);
    EXPECT_TRUE(list.empty());
}

TEST_F(Directory, FirstTransactionDateIsNeverAfterToday)
{
    EXPECT_EQ(today, db.FirstTransactionDate());
    Account(1000);
    // A transaction 31 days ahead must not move the start past today; the one 40 days back then
    // does move it.
    Transaction(2001, {.from = 1000, .out = 1, .day = 31});
    EXPECT_EQ(today, db.FirstTransactionDate());
    Transaction(2002, {.from = 1000, .out = 1, .day = -40});
    EXPECT_EQ(today - 40, db.FirstTransactionDate());
}

class ExRates : public QueryTest {
protected:
    // Stores the entry as given, past the pair rules of SetExRate, so a test can set up duplicates
    // and reversed pairs. The tests call RebuildExRateCache afterwards, before they look up a
    // rate.
    uint64_t Rate(uint64_t id, uint64_t first, uint64_t second, double rate, int day, Access a = {})
    {
        auto r = std::make_unique<TExRate>();
        r->firstId = first;
        r->secondId = second;
        r->rate = rate;
        r->date = today + day;
        return Put(std::move(r), id, a);
    }
    std::vector<TExRate> All()
    {
        std::vector<TExRate> out;
        db.GetAllExRates(out, false);
        return out;
    }
};

TEST_F(ExRates, OneEntryPerPairStoredSmallerIdFirst)
{
    // Given larger id first, the pair is swapped and the rate inverted: 4.0 from 100001 to 100000
    // is kept as 1 / 4.0 = 0.25 from 100000 to 100001.
    ASSERT_TRUE(db.SetExRate(100001, 100000, 4.0));
    std::vector<TExRate> rates = All();
    ASSERT_EQ(1u, rates.size());
    EXPECT_EQ(100000u, rates[0].firstId);
    EXPECT_EQ(100001u, rates[0].secondId);
    EXPECT_DOUBLE_EQ(0.25, rates[0].rate);
    EXPECT_DOUBLE_EQ(0.25, db.GetExRate(100000, 100001));
    EXPECT_DOUBLE_EQ(4.0, db.GetExRate(100001, 100000));

    // Three entries of one pair: the lowest id is kept, dated today; the others go.
    Rate(9001, 7, 8, 2.0, -9);
    Rate(9002, 8, 7, 3.0, -5);
    Rate(9003, 7, 8, 5.0, -1);
    db.RebuildExRateCache();
    // 9003 has the latest date of the three, yesterday, so its 5.0 decides.
    EXPECT_DOUBLE_EQ(5.0, db.GetExRate(7, 8));
    ASSERT_TRUE(db.SetExRate(7, 8, 6.0));
    rates = All();
    // Two entries remain: 9001 for the pair 7 and 8, and the one stored at the start of the test.
    ASSERT_EQ(2u, rates.size());
    EXPECT_EQ(9001u, rates[0].GetId()); // ascending id: the small test id first
    EXPECT_EQ(today, rates[0].date);
    EXPECT_DOUBLE_EQ(6.0, db.GetExRate(7, 8));

    EXPECT_FALSE(db.SetExRate(7, 7, 2.0));
    EXPECT_FALSE(db.SetExRate(7, 8, 0.0));
    EXPECT_FALSE(db.SetExRate(7, 8, -1.0));
    EXPECT_DOUBLE_EQ(1.0, db.GetAccountsExRate(1, 2)); // accounts that do not exist: currency 0
}

TEST_F(ExRates, ABatchSetsEachPairAsOneCallWould)
{
    Rate(9001, 7, 8, 2.0, -9);
    Rate(9002, 8, 7, 3.0, -5);
    db.RebuildExRateCache();
    // The flags answer by position, so a refused item does not stop or shift the others.
    const std::vector<bool> stored = db.SetExRates({{8, 7, 0.5},   // existing pair, given the other way
                                                    {7, 9, 10.0},  // a new pair
                                                    {9, 7, 0.2},   // the same new pair again: the later wins
                                                    {7, 7, 2.0},   // one currency
                                                    {7, 9, -1.0}}); // not above 0
    EXPECT_EQ(stored, (std::vector<bool>{true, true, true, false, false}));
    const std::vector<TExRate> rates = All();
    ASSERT_EQ(2u, rates.size());
    EXPECT_EQ(9001u, rates[0].GetId());
    EXPECT_DOUBLE_EQ(2.0, rates[0].rate);
    // The rate alone would prove little, since 9001 held 2.0 before and 1 / 0.5 is 2.0 again; the
    // date shows that the entry was written.
    EXPECT_EQ(today, rates[0].date);
    // 0.2 from 9 to 7 is 1 / 0.2 = 5.0 from 7 to 9. It replaces the 10.0, and the refused -1.0
    // after it leaves it alone.
    EXPECT_DOUBLE_EQ(5.0, db.GetExRate(7, 9));
    EXPECT_DOUBLE_EQ(2.0, db.GetExRate(7, 8));
}

TEST_F(ExRates, ARefusedStoreIsReported)
{
    Rate(9001, 7, 8, 2.0, -9, {kOther, true, false}); // another user's, read-only
    db.RebuildExRateCache();
    db.SetCurrentUser(kMe);
    EXPECT_FALSE(db.SetExRate(7, 8, 3.0));
    // The lookup must agree with the entry after a refusal: a cache already changed to 3.0 would
    // show here.
    EXPECT_DOUBLE_EQ(2.0, db.GetExRate(7, 8));
    db.SetCurrentUser(kOther);
    EXPECT_TRUE(db.SetExRate(7, 8, 3.0));
    EXPECT_DOUBLE_EQ(3.0, db.GetExRate(7, 8));
}

} // namespace
} // namespace vemar::testing
