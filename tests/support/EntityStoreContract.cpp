/*
 * Runs the same round trips against whichever store the suite's parameter makes, and checks both
 * the entities and the string and child entries that hang off them. Most tests fill an entity,
 * pass it to Store, read it back through Loaded, and then look at the raw entries with EntryExists
 * and ChildIds. Edits follow the same path: a loaded copy is changed and stored again under the id
 * it carries. The objects that Store returns belong to the store and hold text ids, so texts are
 * compared on loaded copies. SetUp calls the maker before each test, and tests take their ids from
 * their own Store calls.
 */
#include "support/EntityStoreContract.h"

#include <vector>

#include "model/Account.h"
#include "model/Budget.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Event.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "model/SortOrder.h"
#include "model/Split.h"
#include "model/Transaction.h"
#include "model/User.h"

// A binary that links these tests but instantiates no store would otherwise get a failing
// GoogleTest check for the uninstantiated suite.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EntityStoreContract);

namespace vemar::test {

namespace {

// The class a store may keep entries of T as: a transaction may be kept as its record alone.
template <typename T>
struct Kept {
    using type = T;
};
// Casting to the record type succeeds both for a store that keeps bare records and for one that
// keeps whole TTransaction objects, so the helpers below work with either.
template <>
struct Kept<TTransaction> {
    using type = TTransactionRecord;
};

// Stores a copy of entry and returns the stored object.
template <typename T>
typename Kept<T>::type* Store(IEntryStore& db, const T& entry)
{
    // The lookup uses the id that StoreEntry returns, because a new entity has none yet. The
    // result points at the store's object, not at entry, and is null if that object is not of the
    // Kept type.
    const uint64_t id = db.StoreEntry(std::make_unique<T>(entry), 1);
    return dynamic_cast<typename Kept<T>::type*>(db.FindEntry(id, entry.GetTableIndex()));
}

// A copy of the stored entry with its texts (and children) loaded, as queries hand them out.
template <typename T>
T Loaded(IEntryStore& db, uint64_t id, uint32_t table)
{
    auto* stored = dynamic_cast<typename Kept<T>::type*>(db.FindEntry(id, table));
    // EXPECT is used because ASSERT macros cannot appear in a function that returns a value. After
    // a failed lookup the caller gets an empty T, so its comparisons fail instead of a null
    // pointer being read.
    EXPECT_NE(nullptr, stored);
    T copy = stored ? T(*stored) : T{};
    // The texts are loaded into the copy, which leaves the stored object with its ids alone.
    copy.LoadStrings(db);
    return copy;
}

// Keeps the order in which the store lists the children; callers compare ids by position, so the
// order is part of what they check.
std::vector<uint64_t> ChildIds(IEntryStore& db, uint64_t owner, uint32_t type)
{
    std::vector<TBaseEntry*> children;
    db.GetChildEntries(owner, type, children);
    std::vector<uint64_t> ids;
    for (auto* c : children) ids.push_back(c->GetId());
    return ids;
}

// Reads the tags from the link entries themselves, not through LoadStrings, so a test can tell
// what was stored from what loading makes of it. The static_cast relies on etTag children being
// TTag objects.
std::vector<uint64_t> LinkedTags(IEntryStore& db, uint64_t owner)
{
    std::vector<TBaseEntry*> children;
    db.GetChildEntries(owner, etTag, children);
    std::vector<uint64_t> tags;
    for (auto* c : children) tags.push_back(static_cast<TTag*>(c)->tagId);
    return tags;
}

} // namespace

TEST_P(EntityStoreContract, TextsTravelAsStringEntriesAndComeBack)
{
    TTransaction t;
    t.description = u"Groceries";
    t.comment = u"weekly";
    t.files = u"./a.pdf;";
    auto* stored = Store(db(), t);
    ASSERT_NE(nullptr, stored);
    EXPECT_NE(0u, stored->descriptionId);
    EXPECT_NE(0u, stored->commentId);
    EXPECT_EQ(0u, stored->custom1Id); // empty texts get no string entry
    // The cast yields null for a store that keeps the record alone, so this check runs only where
    // a whole TTransaction was kept.
    if (const auto* whole = dynamic_cast<const TTransaction*>(stored)) {
        EXPECT_TRUE(whole->description.empty()); // the stored object keeps ids only
    }
    const auto copy = Loaded<TTransaction>(db(), stored->GetId(), tblTransactions);
    EXPECT_EQ(u"Groceries", copy.description);
    EXPECT_EQ(u"weekly", copy.comment);
    EXPECT_EQ(u"./a.pdf;", copy.files);
    EXPECT_TRUE(copy.custom1.empty());
}

TEST_P(EntityStoreContract, EmptiedTextDeletesItsStringEntry)
{
    TTransaction t;
    t.description = u"Rent";
    t.comment = u"March";
    auto* stored = Store(db(), t);
    // The id is noted before the second Store, which may change or replace the object that stored
    // points to; afterwards commentId is 0 and would no longer name the old entry.
    const uint64_t commentId = stored->commentId;
    ASSERT_TRUE(db().EntryExists(commentId, tblStrings));
    auto edited = Loaded<TTransaction>(db(), stored->GetId(), tblTransactions);
    edited.comment.clear();
    stored = Store(db(), edited);
    EXPECT_EQ(0u, stored->commentId);
    EXPECT_FALSE(db().EntryExists(commentId, tblStrings));
    // The description was not edited, so it must survive the deletion of the comment's entry
    // beside it.
    EXPECT_EQ(u"Rent", Loaded<TTransaction>(db(), stored->GetId(), tblTransactions).description);
}

TEST_P(EntityStoreContract, AddedCopyGetsTextsOfItsOwn)
{
    TAccount a;
    a.name = u"Cash";
    TAccount* original = Store(db(), a);
    // The copy carries the original's id and text ids along with its name. If adding it reused the
    // copied nameId, writing "Wallet" would overwrite "Cash" in the original.
    auto copy = Loaded<TAccount>(db(), original->GetId(), tblObjects);
    copy.name = u"Wallet";
    // Passing 0 as the id leaves the choice to the store, unlike the link test below, which passes
    // the ids it wants.
    const uint64_t copyId = db().AddEntry(std::make_unique<TAccount>(copy), 0, 1);
    ASSERT_NE(0u, copyId);
    EXPECT_NE(original->GetId(), copyId);
    EXPECT_EQ(u"Cash", Loaded<TAccount>(db(), original->GetId(), tblObjects).name);
    EXPECT_EQ(u"Wallet", Loaded<TAccount>(db(), copyId, tblObjects).name);
}

TEST_P(EntityStoreContract, MissingStringEntryReadsAsEmpty)
{
    TCategory c;
    c.name = u"Food";
    c.comment = u"all of it";
    TCategory* stored = Store(db(), c);
    // Removes the string directly, without storing the category again, so the load that follows
    // has a comment whose entry is gone and a name whose entry is still there.
    db().DeleteString(stored->commentId);
    const auto copy = Loaded<TCategory>(db(), stored->GetId(), tblObjects);
    EXPECT_EQ(u"Food", copy.name);
    EXPECT_TRUE(copy.comment.empty());
}

// Tag lists saved and loaded through links; each row starts from the links stored before.
TEST_P(EntityStoreContract, TagListsKeepFirstOccurrenceOrder)
{
    struct Case {
        std::vector<uint64_t> before, saved, loaded;
    };
    // In the first row the second 5 is dropped, giving {5, 7}. In the second the result follows
    // the saved list {7, 9}, not the order of the earlier links 9, 8, 7. The last row empties the
    // list and must leave no link behind.
    const Case cases[] = {
        {{}, {5, 7, 5}, {5, 7}},
        {{9, 8, 7}, {7, 9}, {7, 9}},
        {{4}, {1, 2, 3}, {1, 2, 3}},
        {{1, 2}, {}, {}},
    };
    for (const auto& c : cases) {
        TTransaction t;
        t.tags = c.before;
        auto* stored = Store(db(), t);
        const uint64_t id = stored->GetId();
        const auto linksBefore = ChildIds(db(), id, etTag);
        auto edited = Loaded<TTransaction>(db(), id, tblTransactions);
        // Confirms the starting tags, so that a fault in the first save is not taken for one in
        // the second.
        EXPECT_EQ(c.before, edited.tags);
        edited.tags = c.saved;
        Store(db(), edited);
        EXPECT_EQ(c.loaded, Loaded<TTransaction>(db(), id, tblTransactions).tags);
        // No more links than tags: a stored link that no tag took is gone.
        EXPECT_EQ(c.loaded.size(), ChildIds(db(), id, etTag).size());
        // An earlier link may be kept or deleted, but one that still exists must belong to the
        // same transaction.
        for (uint64_t link : linksBefore) {
            if (db().EntryExists(link, tblChildren)) {
                EXPECT_EQ(id, db().FindEntry(link, tblChildren)->GetOwnerId());
            }
        }
    }
}

// Links 100 (tag 9), 200 (tag 8), 300 (tag 7). A tag list keeps every link it can keep in order
// untouched; a changed tag takes a link left over between its neighbours; the rest get new links
// after the stored ones; stored links nobody took are deleted.
TEST_P(EntityStoreContract, StoredLinksAreKeptWhereTheOrderAllows)
{
    struct Case {
        const char* name;
        std::vector<uint64_t> saved;
        std::vector<int64_t> links; // per tag: the stored link it keeps (100, 200, 300), or -1 for a new one
        std::vector<uint64_t> deleted;
    };
    // In "one changed", tag 5 stands between 9 and 7 and takes link 200, which tag 8 gave up. In
    // "reordered", 7 keeps 300; 9 now comes after it and cannot use 100, so it gets a new link,
    // and 100 and 200 are deleted.
    const Case cases[] = {
        {"one removed", {9, 7}, {100, 300}, {200}},
        {"one changed", {9, 5, 7}, {100, 200, 300}, {}},
        {"one added at the end", {9, 8, 7, 6}, {100, 200, 300, -1}, {}},
        {"reordered", {7, 9}, {300, -1}, {100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTransaction t;
        // Stored without tags first, so that the owner's id is known and the three links can be
        // added by hand with chosen ids.
        auto* stored = Store(db(), t);
        const uint64_t owner = stored->GetId();
        ASSERT_NE(0u, db().AddEntry(std::make_unique<TTag>(owner, 9), owner + 100, 1));
        ASSERT_NE(0u, db().AddEntry(std::make_unique<TTag>(owner, 8), owner + 200, 1));
        ASSERT_NE(0u, db().AddEntry(std::make_unique<TTag>(owner, 7), owner + 300, 1));
        auto edited = Loaded<TTransaction>(db(), owner, tblTransactions);
        EXPECT_EQ((std::vector<uint64_t>{9, 8, 7}), edited.tags);
        edited.tags = c.saved;
        Store(db(), edited);
        EXPECT_EQ(c.saved, LinkedTags(db(), owner));
        const auto ids = ChildIds(db(), owner, etTag);
        ASSERT_EQ(c.links.size(), ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            if (c.links[i] < 0) {
                // A new link must have an id above the highest one added by hand, so that it
                // follows the stored links.
                EXPECT_GT(ids[i], owner + 300);
            } else {
                EXPECT_EQ(owner + static_cast<uint64_t>(c.links[i]), ids[i]);
                // A link whose tag stayed is not stored again.
                if (edited.tags[i] == 10 - static_cast<uint64_t>(c.links[i]) / 100) {
                    // Offsets 100, 200 and 300 held tags 9, 8 and 7, so 10 - offset / 100 gives
                    // the original tag: 10 - 200 / 100 = 8. In "one changed" link 200 now has tag
                    // 5, so its stamp is not checked.
                    EXPECT_EQ(1u, db().FindEntry(ids[i], tblChildren)->GetStamp());
                }
            }
        }
        for (uint64_t gone : c.deleted) EXPECT_FALSE(db().EntryExists(owner + gone, tblChildren));
    }
}

TEST_P(EntityStoreContract, UnchangedTagLinksAreNotStoredAgain)
{
    TEvent e;
    e.tags = {3, 4};
    TEvent* stored = Store(db(), e);
    const uint64_t id = stored->GetId();
    std::vector<uint64_t> stampsBefore;
    std::vector<TBaseEntry*> links;
    db().GetChildEntries(id, etTag, links);
    for (auto* l : links) stampsBefore.push_back(l->GetStamp());
    auto edited = Loaded<TEvent>(db(), id, tblEvents);
    edited.name = u"renamed";
    Store(db(), edited);
    // Cleared before each query so that the size check counts this query's links alone, whether or
    // not the call appends.
    links.clear();
    db().GetChildEntries(id, etTag, links);
    ASSERT_EQ(2u, links.size());
    // Only the name changed, so storing the event again must leave the stamps of both links as
    // they were.
    for (size_t i = 0; i < links.size(); ++i) EXPECT_EQ(stampsBefore[i], links[i]->GetStamp());
    // A changed link is stored again.
    edited.tags = {3, 5};
    Store(db(), edited);
    links.clear();
    db().GetChildEntries(id, etTag, links);
    ASSERT_EQ(2u, links.size());
    // Tag 3 stays on the first link, which keeps its stamp; the second link goes from tag 4 to 5,
    // and its stamp must rise.
    EXPECT_EQ(stampsBefore[0], links[0]->GetStamp());
    EXPECT_GT(links[1]->GetStamp(), stampsBefore[1]);
}

TEST_P(EntityStoreContract, DeletingTaggedEntriesTakesTextsAndLinks)
{
    TEvent e;
    e.name = u"Dentist";
    e.comment = u"bring card";
    e.tags = {11, 12};
    TEvent* stored = Store(db(), e);
    const uint64_t id = stored->GetId();
    // Text ids are copied out before the deletion, since stored must not be read once its entry is
    // gone.
    const uint64_t nameId = stored->nameId;
    const uint64_t commentId = stored->commentId;
    EXPECT_EQ(0u, stored->filesId);
    // Makes sure that both links exist, as the check for no links after the deletion would
    // otherwise prove nothing.
    ASSERT_EQ(2u, ChildIds(db(), id, etTag).size());
    EXPECT_TRUE(db().DeleteEntry(tblEvents, id));
    EXPECT_TRUE(ChildIds(db(), id, etTag).empty());
    EXPECT_FALSE(db().EntryExists(nameId, tblStrings));
    EXPECT_FALSE(db().EntryExists(commentId, tblStrings));
}

TEST_P(EntityStoreContract, OccurrencesReadTheTagsOfTheirSchedule)
{
    TScheduledTransaction pattern;
    pattern.description = u"Salary";
    pattern.tags = {21, 22};
    TScheduledTransaction* stored = Store(db(), pattern);
    auto loadedPattern = Loaded<TScheduledTransaction>(db(), stored->GetId(), tblObjects);
    TTransaction occurrence;
    loadedPattern.CopyToTransaction(occurrence, false);
    occurrence.occurrence = 1;
    occurrence.SetId(stored->GetId() + 5000); // an id with no links of its own
    // With the copied tags cleared and an id that has no links, the tags found after LoadStrings
    // can only come from the schedule.
    occurrence.tags.clear();
    occurrence.LoadStrings(db());
    EXPECT_EQ((std::vector<uint64_t>{21, 22}), occurrence.tags);

    TScheduledEvent eventPattern;
    eventPattern.tags = {31};
    TScheduledEvent* storedEvent = Store(db(), eventPattern);
    TEvent eventOccurrence;
    // Copied straight from the stored pattern, without loading it first, so the tags have to be
    // found by the occurrence's own LoadStrings.
    storedEvent->CopyToEvent(eventOccurrence, false);
    eventOccurrence.occurrence = 1;
    eventOccurrence.LoadStrings(db());
    EXPECT_EQ((std::vector<uint64_t>{31}), eventOccurrence.tags);
}

TEST_P(EntityStoreContract, SortOrderIsPerUserAndGoesWithTheNode)
{
    TAccount a, b;
    a.name = u"A";
    b.name = u"B";
    const uint64_t idA = Store(db(), a)->GetId();
    const uint64_t idB = Store(db(), b)->GetId();
    // SetSortOrder files its record under the current user, so account A ends up with 3 and 0 for
    // user 0, and 5 and 1 for user 77.
    harness().SetCurrentUser(0);
    db().SetSortOrder(idA, 3, 0);
    db().SetSortOrder(idB, 9, 1);
    harness().SetCurrentUser(77);
    db().SetSortOrder(idA, 5, 1);

    auto seen = Loaded<TAccount>(db(), idA, tblObjects);
    EXPECT_EQ(5u, seen.sortIndex);
    EXPECT_EQ(1, seen.expanded);
    harness().SetCurrentUser(0);
    seen = Loaded<TAccount>(db(), idA, tblObjects);
    EXPECT_EQ(3u, seen.sortIndex);
    EXPECT_EQ(0, seen.expanded);

    // Without a record of the user both members stay as they were.
    harness().SetCurrentUser(78);
    // Taken from the store without Loaded, because both members must be set before LoadStrings
    // runs. The values 42 and 0 differ from user 0's record for B, 9 and 1, so falling back to
    // that record would show.
    TAccount fresh = *static_cast<TAccount*>(db().FindEntry(idB, tblObjects));
    fresh.sortIndex = 42;
    fresh.expanded = 0;
    fresh.LoadStrings(db());
    EXPECT_EQ(42u, fresh.sortIndex);
    EXPECT_EQ(0, fresh.expanded);

    // Deleting the account removes every user's record of it, and only of it.
    harness().SetCurrentUser(0);
    // A has one record for user 0 and one for user 77; both are listed, although only user 0 is
    // current.
    EXPECT_EQ(2u, ChildIds(db(), idA, etSortOrder).size());
    EXPECT_TRUE(db().DeleteEntry(tblObjects, idA));
    EXPECT_TRUE(ChildIds(db(), idA, etSortOrder).empty());
    EXPECT_EQ(1u, ChildIds(db(), idB, etSortOrder).size());
}

TEST_P(EntityStoreContract, DeletingACategoryTakesItsTextsAndOrders)
{
    TCategory c;
    c.name = u"Fuel";
    c.parentId = rootExpense;
    TCategory* stored = Store(db(), c);
    const uint64_t id = stored->GetId();
    const uint64_t nameId = stored->nameId;
    db().SetSortOrder(id, 1, 1);
    // The category has no comment, so the deletion also covers a text id of 0.
    EXPECT_EQ(0u, stored->commentId);
    EXPECT_TRUE(db().DeleteEntry(tblObjects, id));
    EXPECT_FALSE(db().EntryExists(nameId, tblStrings));
    EXPECT_TRUE(ChildIds(db(), id, etSortOrder).empty());
}

TEST_P(EntityStoreContract, BudgetFiltersKeepOrderAndTheirEntries)
{
    // The filters need items that really exist, since loading drops a filter whose item is gone,
    // as the later step with the deleted account shows.
    TAccount acc;
    const uint64_t account = Store(db(), acc)->GetId();
    TCategory cat;
    const uint64_t category = Store(db(), cat)->GetId();
    TCategory payee;
    const uint64_t payeeId = Store(db(), payee)->GetId();

    TBudget b;
    b.name = u"Food";
    auto filter = [](uint64_t item, uint8_t kind, uint8_t mode) {
        TBudgetFilter f;
        f.itemId = item;
        f.itemKind = kind;
        f.mode = mode;
        return f;
    };
    b.filters = {filter(category, TBudgetFilter::kCategory, 0), filter(account, TBudgetFilter::kAccount, 1),
                 filter(payeeId, TBudgetFilter::kPayee, 0)};
    TBudget* stored = Store(db(), b);
    const uint64_t id = stored->GetId();
    const auto filterIds = ChildIds(db(), id, etBudgetFilter);
    ASSERT_EQ(3u, filterIds.size());

    auto loaded = Loaded<TBudget>(db(), id, tblObjects);
    ASSERT_EQ(3u, loaded.filters.size());
    EXPECT_EQ(category, loaded.filters[0].itemId);
    EXPECT_EQ(account, loaded.filters[1].itemId);
    EXPECT_EQ(1, loaded.filters[1].mode);
    EXPECT_EQ(payeeId, loaded.filters[2].itemId);
    // The filter lambda leaves ownerBudgetId alone, so the budget's id must have been filled in
    // while storing or loading.
    EXPECT_EQ(id, loaded.filters[0].ownerBudgetId);

    // The first filter removed: the others keep their entries.
    loaded.filters.erase(loaded.filters.begin());
    Store(db(), loaded);
    // The entry of the removed filter must go. Moving the two remaining filters into the first two
    // entries would give the right contents but the wrong ids.
    EXPECT_EQ((std::vector<uint64_t>{filterIds[1], filterIds[2]}), ChildIds(db(), id, etBudgetFilter));
    loaded = Loaded<TBudget>(db(), id, tblObjects);
    ASSERT_EQ(2u, loaded.filters.size());
    EXPECT_EQ(account, loaded.filters[0].itemId);
    EXPECT_EQ(payeeId, loaded.filters[1].itemId);

    // A filter whose account is gone is dropped on loading.
    EXPECT_TRUE(db().DeleteEntry(tblObjects, account));
    loaded = Loaded<TBudget>(db(), id, tblObjects);
    ASSERT_EQ(1u, loaded.filters.size());
    EXPECT_EQ(payeeId, loaded.filters[0].itemId);

    // Deleting the budget deletes its filters.
    EXPECT_TRUE(db().DeleteEntry(tblObjects, id));
    EXPECT_TRUE(ChildIds(db(), id, etBudgetFilter).empty());
}

TEST_P(EntityStoreContract, BudgetTakesTheFirstDayOfWeek)
{
    TBudget b;
    const uint64_t id = Store(db(), b)->GetId();
    // 0 and 6 pass through as they are, while 9 and -1 lie outside the week and become 0. The one
    // stored budget serves all rows, so weekStart must follow the setting at each load.
    const std::pair<int8_t, uint16_t> cases[] = {{0, 0}, {6, 6}, {9, 0}, {-1, 0}};
    for (const auto& [stored, expected] : cases) {
        harness().SetFirstDayOfWeek(stored);
        // The cast makes the failure message show a number, as a stream prints int8_t as a
        // character.
        EXPECT_EQ(expected, Loaded<TBudget>(db(), id, tblObjects).weekStart) << int(stored);
    }
}

TEST_P(EntityStoreContract, UserTextsReuseTheirEntries)
{
    TUser u;
    u.name = u"Ann";
    u.comment = u"parent";
    u.password = u"secret";
    TUser* stored = Store(db(), u);
    const uint64_t id = stored->GetId();
    EXPECT_EQ(0u, stored->hintId);
    // Copied by value before the second Store, so the ids can be compared with whatever that call
    // leaves in the entry.
    const auto ids = std::vector<uint64_t>{stored->nameId, stored->commentId, stored->passwordId};
    auto again = Loaded<TUser>(db(), id, tblObjects);
    EXPECT_EQ(u"secret", again.password);
    EXPECT_TRUE(again.hint.empty());
    stored = Store(db(), again);
    EXPECT_EQ(ids, (std::vector<uint64_t>{stored->nameId, stored->commentId, stored->passwordId}));
}

TEST_P(EntityStoreContract, CurrencyAndLoanTexts)
{
    TCurrency c;
    c.name = u"Euro";
    TCurrency* cur = Store(db(), c);
    EXPECT_EQ(0u, cur->symbolId);
    EXPECT_EQ(u"Euro", Loaded<TCurrency>(db(), cur->GetId(), tblObjects).name);

    TLoan l;
    l.name = u"Car";
    l.tags = {2};
    TLoan* loan = Store(db(), l);
    const auto copy = Loaded<TLoan>(db(), loan->GetId(), tblObjects);
    EXPECT_EQ(u"Car", copy.name);
    EXPECT_EQ((std::vector<uint64_t>{2}), copy.tags);
}

TEST_P(EntityStoreContract, SplitStoresOnlyItsOwnTexts)
{
    TSplit s;
    s.description = u"Market";
    s.lines.resize(2);
    // The line gets a text on purpose: storing the split alone must neither make a transaction for
    // the line nor give its text a string entry.
    s.lines[0].description = u"line";
    // Counting before and after checks that no transaction was added without assuming that the
    // table starts empty.
    const size_t transactionsBefore = [&] {
        std::vector<TBaseEntry*> all;
        db().GetEntries(etTransaction, tblTransactions, all);
        return all.size();
    }();
    TSplit* stored = Store(db(), s);
    EXPECT_EQ(u"Market", Loaded<TSplit>(db(), stored->GetId(), tblObjects).description);
    std::vector<TBaseEntry*> all;
    db().GetEntries(etTransaction, tblTransactions, all);
    EXPECT_EQ(transactionsBefore, all.size());
    EXPECT_EQ(0u, stored->lines[0].descriptionId);
}

} // namespace vemar::test
