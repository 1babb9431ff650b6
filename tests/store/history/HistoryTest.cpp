/*
 * Checks the two lists that CollectTransactionHistory fills for the entry being typed: recent,
 * with one record per description taken from transactions, and templates, taken from scheduled
 * transactions without merging. Each test stores entries through the fixture, calls Collect and
 * compares the ids in order. Both lists come out sorted by text, so the newest entry decides which
 * record stands for a description but not where it appears. Later Collect calls in a test reuse
 * the same two lists and must replace what they held.
 */
#include "tests/store/history/HistoryFixture.h"

#include "store/history/History.h"

using namespace historytest;

namespace {

// Within this namespace it hides the fixture's Ids, which takes suggestion items.
std::vector<uint64_t> Ids(const std::vector<TransactionHistory>& records)
{
    std::vector<uint64_t> ids;
    for (const TransactionHistory& r : records)
        ids.push_back(r.entryId);
    return ids;
}

class History : public HistoryFixture {
protected:
    // Collects with the editor's limit unless told otherwise; from account 1 and no to-account
    // (an expense) by default.
    void Collect(uint32_t limit = 24, uint64_t categoryRoot = 0, uint64_t from = 1, uint64_t to = 0)
    {
        CollectTransactionHistory(db, recent, templates, limit, categoryRoot, from, to);
    }

    // Both lists start with a stale record, so the empty-store test also proves that they are
    // cleared.
    std::vector<TransactionHistory> recent{TransactionHistory{}};
    std::vector<TransactionHistory> templates{TransactionHistory{}};
};

TEST_F(History, NothingStoredGivesTwoEmptyLists)
{
    Collect();
    EXPECT_TRUE(recent.empty());
    EXPECT_TRUE(templates.empty());
}

TEST_F(History, EachDescriptionComesFromItsNewestTransaction)
{
    // By date, then split link, then id; a date in the future is newest of all.
    Transaction({.id = 101, .description = u"Dates", .date = 20001});
    Transaction({.id = 102, .description = u"Dates", .date = 20005});
    // Loses to 102 despite its larger id, because the date is compared first.
    Transaction({.id = 103, .description = u"Dates", .date = 20003});
    Transaction({.id = 104, .description = u"Split", .date = 20000, .split = 9});
    // The dates are equal, so split 9 of entry 104 beats split 3 here, again despite the larger
    // id.
    Transaction({.id = 105, .description = u"Split", .date = 20000, .split = 3});
    Transaction({.id = 106, .description = u"Ids", .date = 20000});
    Transaction({.id = 107, .description = u"Ids", .date = 20000});
    Transaction({.id = 108, .description = u"Future", .date = 20000});
    Transaction({.id = 109, .description = u"Future", .date = 90000});
    Transaction({.id = 110, .description = u"Future", .date = 19000});
    Collect();
    // Text order is Dates, Future, Ids, Split, which is why 109 stands before 107.
    EXPECT_EQ(Ids(recent), (std::vector<uint64_t>{102, 109, 107, 104}));
}

TEST_F(History, DescriptionsDifferingInCaseStayApartAndSortIgnoringCase)
{
    Transaction({.id = 101, .description = u"rent"});
    Transaction({.id = 102, .description = u"cherry"});
    Transaction({.id = 103, .description = u"Rent"});
    Transaction({.id = 104, .description = u"Banana"});
    Transaction({.id = 105, .description = u"apple"});
    Collect();
    std::vector<std::u16string> texts;
    for (const TransactionHistory& r : recent)
        texts.push_back(r.text);
    // Plain code unit order would put Banana before apple, as B is 0042 and a is 0061. Rent and
    // rent are equal when case is ignored, yet both stay.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"apple", u"Banana", u"cherry", u"Rent", u"rent"}));
}

TEST_F(History, TheLimitCountsDistinctDescriptionsFromTheNewest)
{
    // Newest to oldest: A, B, A, C; without description and of another kind count for nothing.
    Transaction({.id = 101, .description = u"C", .date = 1});
    Transaction({.id = 102, .description = u"A", .date = 2});
    Transaction({.id = 103, .description = u"B", .date = 3});
    Transaction({.id = 104, .description = u"", .date = 4});
    Transaction({.id = 105, .description = u"Income", .from = 0, .to = 1, .date = 4});
    Transaction({.id = 106, .description = u"A", .date = 5});
    // Going back from the newest, 106 gives A, 104 and 105 take no place, and 103 gives B. That
    // fills the limit of two before C is reached.
    Collect(2);
    EXPECT_EQ(Ids(recent), (std::vector<uint64_t>{106, 103}));
    // With room to spare C comes in too, but 102 adds nothing because A already came from 106.
    Collect(24);
    EXPECT_EQ(Ids(recent), (std::vector<uint64_t>{106, 103, 101}));
    // Limit 0: every description, each from its largest id, dates aside.
    Transaction({.id = 107, .description = u"A", .date = 0});
    // 107 has the oldest date but the largest id, so without a limit it takes A over from 106.
    Collect(0);
    EXPECT_EQ(Ids(recent), (std::vector<uint64_t>{107, 103, 101}));
}

TEST_F(History, OnlyEntriesOfTheKindBeingEnteredAreOffered)
{
    const Entry entries[] = {
        {.id = 101, .description = u"expense", .from = 1, .to = 0},
        {.id = 102, .description = u"income", .from = 0, .to = 2},
        {.id = 103, .description = u"transfer", .from = 1, .to = 2},
        {.id = 104, .description = u"no account", .from = 0, .to = 0},
    };
    // Copied by value because the id is changed: each transaction gets a scheduled twin with an id
    // 100 higher.
    for (Entry e : entries) {
        Transaction(e);
        e.id += 100;
        Scheduled(e);
    }
    // Only whether an account is set matters, not which one: the fixture makes no accounts 5 or 6.
    // With neither set there is no filter and all four kinds of entry come back. Entry 104, which
    // has no account, is not offered as income for {0, 5}, although TransactionKind would call it
    // income.
    const struct {
        uint64_t from, to;
        std::vector<uint64_t> recent, templates;
    } cases[] = {
        {0, 0, {101, 102, 104, 103}, {201, 202, 204, 203}},
        {5, 0, {101}, {201}},
        {0, 5, {102}, {202}},
        {5, 6, {103}, {203}},
    };
    for (const auto& c : cases) {
        Collect(24, 0, c.from, c.to);
        EXPECT_EQ(Ids(recent), c.recent) << c.from << " " << c.to;
        EXPECT_EQ(Ids(templates), c.templates) << c.from << " " << c.to;
    }
}

TEST_F(History, RecordsCarryTheCategoryWhenItStillExists)
{
    Category(30, 3, u"Food", 12);
    db.SetSortOrder(30, 4, 1);
    Transaction({.id = 101, .description = u"Lunch", .category = 30, .family = 60});
    Transaction({.id = 102, .description = u"Gone", .category = 31});
    Transaction({.id = 103, .description = u"Account", .category = 1}); // names an account
    Transaction({.id = 104, .description = u""});
    Scheduled({.id = 105, .description = u"Plan", .category = 30});
    Scheduled({.id = 106, .description = u"Plan"});
    Scheduled({.id = 107, .description = u""});
    Collect();
    ASSERT_EQ(recent.size(), 3u);
    // Category 1 is an account and 31 does not exist. Either way the record stays, with category
    // id, icon, sort order and name left empty.
    EXPECT_EQ(recent[0], (TransactionHistory{1, 0, 0, 0, 0, 0, u"", 103, u"Account"}));
    EXPECT_EQ(recent[1], (TransactionHistory{1, 0, 0, 0, 0, 0, u"", 102, u"Gone"}));
    // Icon 12, sort order 4 and the name come from the category. Family member 60 is carried over
    // although no such entry is stored.
    EXPECT_EQ(recent[2], (TransactionHistory{1, 0, 30, 60, 12, 4, u"Food", 101, u"Lunch"}));
    // Scheduled transactions are not merged: equal descriptions stay in ascending id.
    EXPECT_EQ(Ids(templates), (std::vector<uint64_t>{105, 106}));
}

TEST_F(History, ACategoryRootLimitsRecentButNotTemplates)
{
    Category(20, 2);
    Category(30, 3);
    Category(31, 30);
    Category(40, 4);
    Transaction({.id = 101, .description = u"income cat", .category = 20});
    Transaction({.id = 102, .description = u"expense cat", .category = 31});
    Transaction({.id = 103, .description = u"both", .category = 40});
    Transaction({.id = 104, .description = u"none"});
    Scheduled({.id = 105, .description = u"plan"});
    // Root 0 means no limit, so the uncategorized 104 is included; any other root drops it. Root
    // 30 reaches its child 31. Root 3 leaves out category 40, which sits under 4, unlike the
    // category suggestions, where root 3 lists it.
    const struct {
        uint64_t root;
        std::vector<uint64_t> recent;
    } cases[] = {
        {0, {103, 102, 101, 104}},
        {4, {103, 102, 101}},
        {3, {102}},
        {30, {102}},
        {31, {102}},
        {20, {101}},
    };
    for (const auto& c : cases) {
        Collect(24, c.root);
        EXPECT_EQ(Ids(recent), c.recent) << "root " << c.root;
        EXPECT_EQ(Ids(templates), (std::vector<uint64_t>{105})) << "root " << c.root;
    }
}

TEST_F(History, EntriesHiddenFromTheUserThroughAccountsOrClassificationsAreLeftOut)
{
    const Access hidden{kOther, false, true};
    Account(3, hidden);
    Category(30, 3, u"Secret", 0, hidden);
    // Not hidden itself: transaction 103 must disappear because of the parent, category 30.
    Category(31, 30);
    Category(70, 7, u"Payee", 0, hidden);
    Transaction({.id = 101, .description = u"visible"});
    Transaction({.id = 102, .description = u"hidden account", .from = 1, .to = 3});
    Transaction({.id = 103, .description = u"hidden category", .category = 31});
    Transaction({.id = 104, .description = u"hidden payee", .payee = 70});
    Transaction({.id = 105, .description = u"hidden itself", .access = hidden});
    Scheduled({.id = 106, .description = u"hidden plan", .payee = 70});
    Scheduled({.id = 107, .description = u"plan"});

    // Both accounts are 0 to switch off the filter by kind. With the default from-account the
    // transfer 102 would be missing anyway, and its absence would say nothing about rights.
    Collect(24, 0, 0, 0);
    EXPECT_EQ(Ids(recent).size(), 5u); // nobody logged in: nothing is hidden
    EXPECT_EQ(Ids(templates).size(), 2u);
    db.SetCurrentUser(kMe);
    Collect(24, 0, 0, 0);
    EXPECT_EQ(Ids(recent), (std::vector<uint64_t>{101}));
    EXPECT_EQ(Ids(templates), (std::vector<uint64_t>{107}));
    // The owner sees what is hers.
    db.SetCurrentUser(kOther);
    // The hidden entries belong to kOther, so all five transactions are back.
    Collect(24, 0, 0, 0);
    EXPECT_EQ(Ids(recent).size(), 5u);
}

} // namespace
