/*
 * Checks what a logged-in user may see, change, add or move among categories, accounts,
 * transactions and loans. Tests seed a fresh database while the current user is 0, whom no right
 * restricts, then switch the user and compare the store's answers or stored results with tables of
 * cases. A restriction comes from a read-only or hidden byte on an entry, or on a parent or group
 * above it, whose owner is somebody other than the current user. The fixtures for adding, moving
 * and loans build on the basic one, sharing its database and seeding helpers. Tests of refused
 * writes also check that stored values, and in many cases table sizes or the journal, stay as they
 * were.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/Account.h"
#include "model/ByteStreams.h"
#include "model/Category.h"
#include "model/Clock.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "model/Split.h"
#include "model/Transaction.h"
#include "store/entries/Ids.h"
#include "store/entries/VemarDB.h"

namespace {

using namespace vemar;

constexpr uint64_t kMe = 7001;
constexpr uint64_t kOther = 7002;
// The value 0 has two uses here. As the current user it means that nobody, or the administrator,
// is at work and nothing is restricted. As an owner it is simply a different owner from kMe, so a
// locked entry of the administrator restricts kMe as well.
constexpr uint64_t kAdmin = 0;

// The store with a way to act as a logged-in user without the users of the database file.
struct RightsDB : TVemarDB {
    using TCoreDB::SetCurrentUser;
};

// Owner comes first so that a case can be written briefly: {kOther} sets no byte and restricts
// nobody, {kOther, true} is read-only, {kOther, false, true} is hidden. The defaults give an entry
// of the administrator that is open to everyone, because an owner matters only once a byte is set.
struct Access {
    uint64_t owner = kAdmin;
    bool readOnly = false;
    bool hidden = false;
};

class Rights : public ::testing::Test {
protected:
    // The owner and bytes are set before the entry is moved into the store, since the pointer is
    // given away there. The ids are fixed by the caller so that tests can name entries directly,
    // and the low timestamp 1 lets later stores use higher ones.
    uint64_t Put(std::unique_ptr<TBaseEntry> entry, uint64_t id, Access a)
    {
        entry->SetOwner(a.readOnly, a.hidden, a.owner);
        return db.AddEntry(std::move(entry), id, 1);
    }
    // Parents 2, 3 and 6 are root categories that the tests use without adding them. A parent need
    // not exist yet when its child is added, which the tests with loops of parents rely on.
    uint64_t Category(uint64_t id, uint64_t parent, Access a = {})
    {
        auto c = std::make_unique<TCategory>();
        c->parentId = parent;
        return Put(std::move(c), id, a);
    }
    uint64_t Group(uint64_t id, Access a = {}) { return Put(std::make_unique<TAccGroup>(), id, a); }
    uint64_t Account(uint64_t id, uint64_t group, Access a = {})
    {
        auto acc = std::make_unique<TAccount>();
        acc->groupId = group;
        return Put(std::move(acc), id, a);
    }

    RightsDB db;
};

TEST_F(Rights, NobodyLoggedInIsNeverRestricted)
{
    // The owner is kOther and not 0, so the false answers below come from nobody being logged in
    // and not from the current user owning the entries.
    const Access locked{kOther, true, true};
    Category(100, 3, locked);
    Group(200, locked);
    Account(300, 200, locked);
    TTransaction t;
    t.SetOwner(1, 1, kOther);
    t.fromAccountId = 300;
    t.tagged.categoryId = 100;
    db.SetCurrentUser(0);
    EXPECT_FALSE(db.IsCategoryReadOnly(100));
    EXPECT_FALSE(db.IsCategoryHiddenById(100));
    EXPECT_FALSE(db.IsCategoryHidden(static_cast<const TCategory&>(*db.FindEntry(100, tblObjects))));
    EXPECT_FALSE(db.IsAnyCategoryReadOnly(t.tagged));
    EXPECT_FALSE(db.IsAnyCategoryHidden(t.tagged));
    EXPECT_FALSE(db.IsAccountReadOnlyById(300));
    EXPECT_FALSE(db.IsAccountHiddenById(300));
    EXPECT_FALSE(db.IsAccountReadOnly(static_cast<const TAccount&>(*db.FindEntry(300, tblObjects))));
    EXPECT_FALSE(db.IsAccountHidden(static_cast<const TAccount&>(*db.FindEntry(300, tblObjects))));
    EXPECT_FALSE(db.IsTransactionReadOnly(t));
}

// C under B under A under the expense root; the bytes of A decide for the whole branch.
TEST_F(Rights, CategoryRestrictionsComeDownFromParents)
{
    // Category 103 is asked, so the walk goes 103, 102, 101. With {kOther, false, true} on 101,
    // the owner 7002 differs from 7001 and 103 is hidden, yet not read-only: the two bytes are
    // judged apart. With the owner kMe on 101 the same bytes restrict nothing. Owning 103 does not
    // help when 101 is locked by another.
    struct Case {
        const char* what;
        Access a;
        Access c;
        bool readOnly;
        bool hidden;
    } cases[] = {
        {"clear", {kOther}, {kOther}, false, false},
        {"parent read-only, another's", {kOther, true, false}, {kOther}, true, false},
        {"parent hidden, another's", {kOther, false, true}, {kOther}, false, true},
        {"parent read-only, Administrator's", {kAdmin, true, false}, {kMe}, true, false},
        {"parent locked but mine", {kMe, true, true}, {kOther}, false, false},
        {"own bytes, another's", {kOther}, {kOther, true, true}, true, true},
        {"own bytes, mine", {kMe}, {kMe, true, true}, false, false},
        {"own bytes mine, parent another's", {kOther, true, true}, {kMe, true, true}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.ClearDatabase();
        Category(101, 3, c.a);
        // The middle category has no bytes of its own, so the restriction has to pass through an
        // unrestricted level to reach 103.
        Category(102, 101);
        Category(103, 102, c.c);
        db.SetCurrentUser(kMe);
        EXPECT_EQ(db.IsCategoryReadOnly(103), c.readOnly);
        EXPECT_EQ(db.IsCategoryHiddenById(103), c.hidden);
        TCategory working = static_cast<const TCategory&>(*db.FindEntry(103, tblObjects));
        EXPECT_EQ(db.IsCategoryHidden(working), c.hidden);
        TTaggedPart ids;
        ids.payeeId = 103; // any of the four ids counts
        EXPECT_EQ(db.IsAnyCategoryReadOnly(ids), c.readOnly);
        EXPECT_EQ(db.IsAnyCategoryHidden(ids), c.hidden);
        // Going back to user 0 lets the next pass clear and seed the database without the rights
        // of kMe coming into it.
        db.SetCurrentUser(0);
    }
}

TEST_F(Rights, IdsThatNameNoCategoryOrNoAccountAnswerFalse)
{
    const Access locked{kOther, true, true};
    Category(100, 3, locked);
    Account(300, 0, locked);
    db.SetCurrentUser(kMe);
    // Here 0 is no id, 3 is a root category, 999 is not stored and 300 is an account. The account
    // is locked for kMe, so a category query that read its bytes without checking the kind of
    // entry would wrongly answer true.
    for (uint64_t id : {uint64_t{0}, uint64_t{3}, uint64_t{999}, uint64_t{300}}) {
        EXPECT_FALSE(db.IsCategoryReadOnly(id)) << id;
        EXPECT_FALSE(db.IsCategoryHiddenById(id)) << id;
    }
    for (uint64_t id : {uint64_t{0}, uint64_t{999}, uint64_t{100}}) {
        EXPECT_FALSE(db.IsAccountReadOnlyById(id)) << id;
        EXPECT_FALSE(db.IsAccountHiddenById(id)) << id;
    }
    // The same two entries do restrict kMe when asked by the right kind of query, which shows that
    // the false answers above depend on the id and not on missing locks.
    EXPECT_TRUE(db.IsCategoryReadOnly(100));
    EXPECT_TRUE(db.IsAccountHiddenById(300));
}

// The test judges the record it is given (an editor's working copy), its parents from the store.
TEST_F(Rights, CategoryHiddenJudgesTheGivenRecord)
{
    Category(101, 3);
    Category(102, 101);
    db.SetCurrentUser(kMe);
    // This is a copy, so the hidden byte set on it does not reach the store. That is why the query
    // by record and the query by id give different answers for the same category.
    TCategory working = static_cast<const TCategory&>(*db.FindEntry(102, tblObjects));
    working.SetOwner(0, 1, kOther);
    EXPECT_TRUE(db.IsCategoryHidden(working));
    EXPECT_FALSE(db.IsCategoryHiddenById(102));
}

// A loop of parents in a damaged file ends the walk instead of hanging it.
TEST_F(Rights, ParentLoopsEndTheWalk)
{
    // A lock must be found wherever it lies in the loop, and the walk must still end when there is
    // none. In the last case the walk goes 100, 101, 102, 103, 104, 105 and meets the lock only on
    // the sixth category, so a walk that gives up earlier would answer false.
    struct Case {
        const char* what;
        std::vector<std::pair<uint64_t, uint64_t>> chain; // id -> parent
        uint64_t locked;                                  // read-only and hidden, another's; 0 none
        uint64_t asked;
        bool restricted;
    } cases[] = {
        {"own parent", {{101, 101}}, 0, 101, false},
        {"two in a loop", {{101, 102}, {102, 101}}, 0, 101, false},
        {"tail into a loop of five", {{100, 101}, {101, 102}, {102, 103}, {103, 104}, {104, 105}, {105, 101}}, 0, 100,
         false},
        {"locked member of the loop", {{101, 102}, {102, 103}, {103, 101}}, 103, 101, true},
        {"locked far into the loop", {{100, 101}, {101, 102}, {102, 103}, {103, 104}, {104, 105}, {105, 101}}, 105,
         100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.ClearDatabase();
        for (auto [id, parent] : c.chain)
            Category(id, parent, id == c.locked ? Access{kOther, true, true} : Access{kOther});
        db.SetCurrentUser(kMe);
        EXPECT_EQ(db.IsCategoryReadOnly(c.asked), c.restricted);
        EXPECT_EQ(db.IsCategoryHiddenById(c.asked), c.restricted);
        db.SetCurrentUser(0);
    }
}

TEST_F(Rights, AccountsTakeRestrictionsFromTheirGroup)
{
    // Groups and accounts treat the hidden byte differently. A group hidden from the user makes
    // its accounts both hidden and read-only, while an account hidden by its own byte is only
    // hidden. With groupId 0 the locked group 200 still exists but has no say, and the account's
    // own bytes decide.
    struct Case {
        const char* what;
        Access group;
        uint64_t groupId; // 0: in no group
        Access account;
        bool readOnly;
        bool hidden;
    } cases[] = {
        {"clear", {kOther}, 200, {kOther}, false, false},
        {"group hidden", {kOther, false, true}, 200, {kOther}, true, true},
        {"group read-only", {kOther, true, false}, 200, {kOther}, true, false},
        {"group locked but mine", {kMe, true, true}, 200, {kOther}, false, false},
        {"group of the Administrator, hidden", {kAdmin, false, true}, 200, {kMe}, true, true},
        {"no group, own bytes", {kOther, true, true}, 0, {kOther, true, true}, true, true},
        {"no group, my account", {kOther, true, true}, 0, {kMe, true, true}, false, false},
        {"account hidden only", {kOther}, 200, {kOther, false, true}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.ClearDatabase();
        Group(200, c.group);
        Account(300, c.groupId, c.account);
        db.SetCurrentUser(kMe);
        EXPECT_EQ(db.IsAccountReadOnlyById(300), c.readOnly);
        EXPECT_EQ(db.IsAccountHiddenById(300), c.hidden);
        // The stored record and its id must lead to the same answer, since both forms of the query
        // look up the group in the store.
        const auto& stored = static_cast<const TAccount&>(*db.FindEntry(300, tblObjects));
        EXPECT_EQ(db.IsAccountReadOnly(stored), c.readOnly);
        EXPECT_EQ(db.IsAccountHidden(stored), c.hidden);
        db.SetCurrentUser(0);
    }
}

TEST_F(Rights, TransactionsAreReadOnlyThroughAccountsAndCategories)
{
    Group(200, {kOther, true, false});
    Account(300, 0);            // writable
    Account(301, 200);          // read-only through its group
    Category(100, 6, {kOther, true, false}); // a family member, read-only
    Category(101, 3);
    // One locked part is enough. With from 300 and to 301, account 300 is writable, but 301 is
    // read-only through group 200, so the transaction is too. A transaction's own hidden byte does
    // not make it read-only, and its own read-only byte does not count for its owner.
    struct Case {
        const char* what;
        Access own;
        uint64_t from, to;
        uint64_t familyMember;
        bool readOnly;
    } cases[] = {
        {"one side, writable, nothing else", {kOther}, 300, 0, 0, false},
        {"read-only family member", {kOther}, 300, 0, 100, true},
        {"read-only account on the to side", {kOther}, 300, 301, 0, true},
        {"own read-only byte", {kOther, true, false}, 300, 0, 0, true},
        {"own bytes but mine", {kMe, true, false}, 300, 0, 0, false},
        {"hidden only", {kOther, false, true}, 300, 0, 0, false},
    };
    db.SetCurrentUser(kMe);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The transaction is never stored. It is judged as given, while its accounts and
        // categories are looked up in the store by id.
        TTransaction t;
        t.SetOwner(c.own.readOnly, c.own.hidden, c.own.owner);
        t.fromAccountId = c.from;
        t.toAccountId = c.to;
        t.tagged.categoryId = 101;
        t.tagged.familyMemberId = c.familyMember;
        EXPECT_EQ(db.IsTransactionReadOnly(t), c.readOnly);
    }
}

// Nothing is cached: a change in the store shows at the next call.
TEST_F(Rights, AnswersFollowTheStore)
{
    Category(101, 3);
    Category(102, 101);
    db.SetCurrentUser(kMe);
    EXPECT_FALSE(db.IsCategoryReadOnly(102));
    // Only the parent is changed, in place, and 102 itself is not touched. Its answer can change
    // only if the parents are walked again at the next call.
    db.FindEntryForChange(101, tblObjects)->SetOwner(1, 0, kOther);
    EXPECT_TRUE(db.IsCategoryReadOnly(102));
    // The lock now belongs to kOther, so the same category is free again for its owner without a
    // further change to the store.
    db.SetCurrentUser(kOther);
    EXPECT_FALSE(db.IsCategoryReadOnly(102));
}

// --- what a logged-in user may add -----------------------------------------------------------------

// Accounts of every kind of access, on a pinned day (schedules enter their due days).
class Adds : public Rights {
protected:
    static constexpr uint64_t kMine = 301;
    static constexpr uint64_t kOpen = 302;
    static constexpr uint64_t kReadOnly = 303;
    static constexpr uint64_t kAdmins = 304;
    static constexpr uint64_t kHidden = 305;
    static constexpr uint64_t kInLockedGroup = 306;

    void SetUp() override
    {
        clock.SetToday({2024, 6, 10});
        // ADate::Encode counts months from 0, so 5 is June here, while SetToday takes 6 for June.
        // The day number times 86400 plus 43200 seconds is noon on 10 June, which keeps both
        // readings of the clock on the same day.
        clock.SetTicks((static_cast<uint64_t>(int64_t{ADate::Encode(2024, 5, 10)}) * 86400 + 43200) * kTicksPerSecond);
        Group(200, {kOther, true, false});
        Account(kMine, 0, {kMe});
        Account(kOpen, 0, {kOther});
        Account(kReadOnly, 0, {kOther, true});
        Account(kAdmins, 0, {kAdmin, true});
        Account(kHidden, 0, {kOther, false, true});
        // This account has no bytes of its own and is read-only for kMe only through group 200, so
        // a check that looked at the account alone would let an entry in.
        Account(kInLockedGroup, 200);
    }

    // An id of 0 is for a new entry; a stored id makes StoreEntry replace that one. Each side that
    // names an account gets the amount 10, the other 0: Movement(kMine, 0) is an expense with
    // amountOut 10 and amountIn 0, and Movement(0, kAdmins) is an income.
    template <class T = TTransaction>
    static std::unique_ptr<T> Movement(uint64_t from, uint64_t to, uint64_t id = 0)
    {
        auto t = std::make_unique<T>();
        t->SetId(id);
        t->fromAccountId = from;
        t->toAccountId = to;
        t->amountOut = from != 0 ? 10 : 0;
        t->amountIn = to != 0 ? 10 : 0;
        t->description = u"Movement";
        return t;
    }
    size_t Transactions() const { return db.GetTable(tblTransactions).size(); }

    FixedClock clock;
    // Declared after the clock it uses, so it is built after it and destroyed before it. The other
    // order would leave it referring to a clock that does not exist yet or no longer does.
    ScopedClock pinned{clock};
};

TEST_F(Adds, ALoggedInUserAddsNothingToAnAccountTheyMayNotChange)
{
    // Both sides of a movement are judged, so a transfer is refused if either account is locked
    // for the user. An account that is only hidden is refused as well, although IsAccountReadOnly
    // answers false for it. The last two rows use the same locks with their owner and with the
    // administrator, and both are stored.
    const struct {
        const char* what;
        uint64_t user;
        uint64_t from;
        uint64_t to;
        bool stored;
    } cases[] = {
        {"an expense of my own account", kMe, kMine, 0, true},
        {"another user's account that is not read-only", kMe, kOpen, 0, true},
        {"an expense of another user's read-only account", kMe, kReadOnly, 0, false},
        {"an income into the administrator's read-only account", kMe, 0, kAdmins, false},
        {"a transfer from my account into a read-only one", kMe, kMine, kReadOnly, false},
        {"a transfer out of a read-only account into mine", kMe, kReadOnly, kMine, false},
        {"an account hidden from me", kMe, 0, kHidden, false},
        {"an account in a group that is read-only for me", kMe, kInLockedGroup, 0, false},
        {"the owner of the read-only account", kOther, kReadOnly, kMine, true},
        {"the administrator", kAdmin, kReadOnly, kAdmins, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.SetCurrentUser(c.user);
        // Counted anew for each case, because the accepted cases before it have left their entries
        // in the tables.
        const size_t before = Transactions();
        const size_t strings = db.GetTable(tblStrings).size();
        EXPECT_EQ(db.AddEntry(Movement(c.from, c.to), 0, 2) != 0, c.stored);
        EXPECT_EQ(Transactions(), before + (c.stored ? 1 : 0));
        // A refused entry leaves none of its texts behind.
        if (!c.stored) {
            EXPECT_EQ(db.GetTable(tblStrings).size(), strings);
        }
        // A schedule moves money in its accounts too.
        EXPECT_EQ(db.AddEntry(Movement<TScheduledTransaction>(c.from, c.to), 0, 2) != 0, c.stored);
    }
}

TEST_F(Adds, NothingIsMovedIntoSuchAnAccountAndASplitWithAPartThereStoresNothing)
{
    db.SetCurrentUser(kAdmin);
    const uint64_t there = db.AddEntry(Movement(kReadOnly, 0), 0, 2);
    db.SetCurrentUser(kMe);
    const uint64_t mine = db.AddEntry(Movement(kMine, 0), 0, 2);
    ASSERT_NE(mine, 0u);
    // The transaction is the user's to change, but the change would add the read-only account as
    // its other side. The result 0 and the unchanged toAccountId show that the stored entry was
    // left whole.
    EXPECT_EQ(db.StoreEntry(Movement(kMine, kReadOnly, mine), 3), 0u);
    EXPECT_EQ(db.FindTransaction(mine)->toAccountId, 0u);
    // An entry that already names the account is stored as before (a category deleted elsewhere
    // files it anew; the editors and lists ask the rights before they change it).
    EXPECT_EQ(db.StoreEntry(Movement(kReadOnly, 0, there), 3), there);

    // The first line could be stored on its own; only the second touches the read-only account.
    // The split has to be refused before anything is written, so both the object table and the
    // transaction table must keep their sizes.
    TSplit split;
    split.date = ADate::Encode(2024, 5, 1);
    split.lines.push_back(*Movement(kMine, 0));
    split.lines.push_back(*Movement(kMine, kReadOnly));
    const size_t objects = db.GetTable(tblObjects).size();
    const size_t before = Transactions();
    EXPECT_FALSE(db.StoreSplit(split));
    EXPECT_EQ(db.GetTable(tblObjects).size(), objects);
    EXPECT_EQ(Transactions(), before);
}

// Undo and redo, a merge of another copy and the due days of a schedule are not the logged-in
// user's adds: the rights do not stop them.
TEST_F(Adds, WhatTheProgramDoesOfItselfIsNotRefused)
{
    db.SetCurrentUser(kAdmin);
    const uint64_t there = db.AddEntry(Movement(kReadOnly, 0), 0, 2);
    auto rent = Movement<TScheduledTransaction>(kReadOnly, 0);
    // With a step of one day from 8 June and today pinned to 10 June, the days due are the 8th,
    // 9th and 10th. Adding the schedule does not enter them; that happens in ProcessDueSchedules
    // at the end of the test.
    rent->schedule.kind = ScheduleRecord::kEveryNDays;
    rent->schedule.start = ADate::Encode(2024, 5, 8);
    rent->schedule.stepOrDay = 1;
    ASSERT_NE(db.AddEntry(std::move(rent), 0, 2), 0u);

    db.SetCurrentUser(kMe);
    // The step is opened before the deletion so that Undo has that deletion to take back. Bringing
    // the transaction back puts it on an account that kMe could not add to.
    db.BeginUndoStep(ukDelete);
    ASSERT_TRUE(db.DeleteEntry(tblTransactions, there)); // its own bytes let me
    db.Undo();
    EXPECT_NE(db.FindTransaction(there), nullptr);
    db.Redo();
    EXPECT_EQ(db.FindTransaction(there), nullptr);
    db.Undo();
    EXPECT_NE(db.FindTransaction(there), nullptr);

    // The second database has nobody logged in, so it accepts transaction 5000. After the merge
    // the transaction lies on kReadOnly in the first database, where kMe is logged in and an
    // ordinary add of it would be refused.
    RightsDB other;
    ASSERT_NE(other.AddEntry(Movement(kReadOnly, 0, 5000), 5000, 9), 0u);
    OutputStream out;
    ASSERT_TRUE(out.CreateMemory());
    ASSERT_TRUE(other.SaveEntries(out));
    InputStream in;
    in.Attach(out.Bytes());
    ASSERT_TRUE(db.LoadEntries(in));
    EXPECT_NE(db.FindTransaction(5000), nullptr);

    // Counted after the merge, so that the difference holds only the entries made by the schedule.
    const size_t before = Transactions();
    db.ProcessDueSchedules();
    EXPECT_EQ(Transactions(), before + 3); // 8, 9 and 10 June
}

// --- moving categories ------------------------------------------------------------------------------

// Home (the user may change it) holds Utilities, hidden from kMe, with Water below it; Garden holds
// Tools, read-only for kMe; Shelf lies under Locked, an income category read-only for kMe; Secret is
// an income category hidden from kMe; Attic holds Roof, which holds Chest, read-only for kMe. A move
// carries everything below the category with it.
class Moves : public Rights {
protected:
    static constexpr uint64_t kHome = 101, kUtilities = 102, kWater = 103, kGarden = 104, kTools = 105,
                              kBonus = 106, kLocked = 107, kBooks = 108, kSecret = 109, kShelf = 110,
                              kAttic = 111, kRoof = 112, kChest = 113;

    void SetUp() override
    {
        Category(kHome, 3);
        Category(kUtilities, kHome, {kOther, false, true});
        Category(kWater, kUtilities);
        Category(kGarden, 3);
        Category(kTools, kGarden, {kOther, true});
        Category(kBonus, 2);
        Category(kLocked, 2, {kOther, true});
        Category(kBooks, 3);
        Category(kSecret, 2, {kOther, false, true});
        Category(kShelf, kLocked);
        Category(kAttic, 3);
        Category(kRoof, kAttic);
        Category(kChest, kRoof, {kOther, true});
    }
    // Stores the category again under the parent; the id stored, 0 when refused.
    uint64_t MoveTo(uint64_t id, uint64_t parent)
    {
        // A copy is changed and the stored category left alone, so after a refusal the old parent
        // can still be read from the store. The copy keeps its id, which makes this a move and not
        // an add.
        auto moved = std::make_unique<TCategory>(*db.FindCategory(id));
        // Fills the copy's texts, such as its name, from the store before it is stored again. A
        // test that renames a copy has to do so after this call, or the new name would be
        // overwritten.
        moved->LoadStrings(db);
        moved->parentId = parent;
        return db.StoreEntry(std::move(moved), 2);
    }
};

TEST_F(Moves, AMoveThatWouldCarryWhatTheUserMayNotSeeOrChangeIsRefused)
{
    // Three things are judged: the category with its parents, the new parent, and everything below
    // the category. Water and Shelf have no bytes of their own, but moving them out of their
    // locked parents would free them. Home may not go even to root 2, which has no lock, because
    // Utilities below it is hidden from the user.
    const struct {
        const char* what;
        uint64_t id;
        uint64_t parent;
        bool stored;
    } cases[] = {
        {"a category holding one hidden from the user", kHome, kBonus, false},
        {"a category holding one read-only for the user", kGarden, kBonus, false},
        {"a category holding one read-only for the user two levels down", kAttic, kBonus, false},
        {"a category hidden from the user", kUtilities, kBonus, false},
        {"a category hidden through its parent", kWater, kBooks, false},
        {"a category read-only through its parent", kShelf, 3, false},
        {"onto a category read-only for the user", kBooks, kLocked, false},
        {"onto a category hidden from the user", kBooks, kSecret, false},
        {"to the root of the other kind", kHome, 2, false},
        {"a category with nothing locked below it", kBooks, kBonus, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.SetCurrentUser(kMe);
        const uint64_t before = db.FindCategory(c.id)->parentId;
        const size_t journal = db.Journal().size();
        EXPECT_EQ(MoveTo(c.id, c.parent) != 0, c.stored);
        EXPECT_EQ(db.FindCategory(c.id)->parentId, c.stored ? c.parent : before);
        // A refused move must not be recorded either, so the journal keeps its length.
        if (!c.stored) {
            EXPECT_EQ(db.Journal().size(), journal);
        }
        // The administrator moves it and back.
        db.SetCurrentUser(kAdmin);
        // The administrator's move shows that the rights were the reason for the refusal, as the
        // same move is possible in itself. The way back restores the tree, so each case starts
        // from the one that SetUp built.
        EXPECT_NE(MoveTo(c.id, c.parent), 0u);
        EXPECT_NE(MoveTo(c.id, before), 0u);
    }
    // A change that leaves the parent as it is stays the user's to make.
    db.SetCurrentUser(kMe);
    // Home still holds the hidden Utilities, so moving it would be refused. Renaming carries
    // nothing to another place, and only a change of parent brings the categories below into the
    // decision.
    auto renamed = std::make_unique<TCategory>(*db.FindCategory(kHome));
    renamed->LoadStrings(db);
    renamed->name = u"House";
    EXPECT_EQ(db.StoreEntry(std::move(renamed), 3), kHome);
}

// Undo and redo put back what the administrator moved, whoever is logged in then.
TEST_F(Moves, UndoAndRedoAreNotRefused)
{
    // This is the move of Home under Bonus that kMe is refused when storing it directly. The
    // administrator makes it, and the user is switched before Undo and Redo so that both run under
    // the rights of kMe.
    db.SetCurrentUser(kAdmin);
    db.BeginUndoStep(ukEdit);
    ASSERT_NE(MoveTo(kHome, kBonus), 0u);
    db.SetCurrentUser(kMe);
    db.Undo();
    EXPECT_EQ(db.FindCategory(kHome)->parentId, 3u);
    db.Redo();
    EXPECT_EQ(db.FindCategory(kHome)->parentId, kBonus);
}

// An account moves into another group, or to the top level, only when it is the user's to change
// and the group it goes into is neither read-only for them nor hidden from them: a move out of a
// read-only group would make its account theirs to change.
TEST_F(Rights, AnAccountMovesOnlyWhereTheUserMayChangeIt)
{
    Group(201);
    Group(202, {kOther, true, false});
    Group(203, {kOther, false, true});
    Group(204);
    Account(301, 201);
    Account(302, 201, {kOther, true, false});
    Account(303, 202);
    // Account 302 is locked by its own byte and 303 only through group 202, so both have to stay
    // where they are. Account 301 is free, and its rows test the target alone: group 204 and the
    // top level are open, 202 is read-only and 203 is hidden.
    const struct {
        const char* what;
        uint64_t account;
        uint64_t group;
        bool stored;
    } cases[] = {
        {"an account the user may change, into another group", 301, 204, true},
        {"the same, to the top level", 301, 0, true},
        {"an account read-only for the user", 302, 204, false},
        {"an account read-only through its group, to the top level", 303, 0, false},
        {"into a group read-only for the user", 301, 202, false},
        {"into a group hidden from the user", 301, 203, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.SetCurrentUser(kMe);
        const uint64_t before = db.FindAccount(c.account)->groupId;
        // MayMoveAccount has to agree with what StoreEntry then does, since a caller may ask it
        // first and rely on the answer.
        EXPECT_EQ(db.MayMoveAccount(c.account, c.group), c.stored);
        auto moved = std::make_unique<TAccount>(*db.FindAccount(c.account));
        moved->LoadStrings(db);
        moved->groupId = c.group;
        const size_t journal = db.Journal().size();
        EXPECT_EQ(db.StoreEntry(std::move(moved), 2) != 0, c.stored);
        EXPECT_EQ(db.FindAccount(c.account)->groupId, c.stored ? c.group : before);
        if (!c.stored) {
            EXPECT_EQ(db.Journal().size(), journal);
        }
        // The administrator puts it back.
        db.SetCurrentUser(kAdmin);
        // Also run after a refused move, where it stores the account in the group it already has.
        // Each case therefore starts from the same groups.
        auto back = std::make_unique<TAccount>(*db.FindAccount(c.account));
        back->LoadStrings(db);
        back->groupId = before;
        EXPECT_NE(db.StoreEntry(std::move(back), 3), 0u);
    }
}

// --- loans ----------------------------------------------------------------------------------------

// A loan on an account hidden from kMe is hidden from them: they change it not, and tie nothing new
// to it; what already names it keeps the link, which they cannot undo either. Loan 401 lies on the hidden account, 402 on the open
// one, 403 on the open one but hidden from kMe by its own bytes.
class LoanRights : public Rights {
protected:
    static constexpr uint64_t kHiddenAccount = 301, kOpenAccount = 302;
    static constexpr uint64_t kOnHidden = 401, kOnOpen = 402, kHiddenLoan = 403;

    void SetUp() override
    {
        Account(kHiddenAccount, 0, {kOther, false, true});
        Account(kOpenAccount, 0);
        Loan(kOnHidden, kHiddenAccount);
        Loan(kOnOpen, kOpenAccount);
        Loan(kHiddenLoan, kOpenAccount, {kOther, false, true});
    }
    uint64_t Loan(uint64_t id, uint64_t account, Access a = {})
    {
        auto loan = std::make_unique<TLoan>();
        loan->accountId = account;
        loan->name = u"Loan";
        return Put(std::move(loan), id, a);
    }
    // The stored loan, renamed, on the account.
    std::unique_ptr<TLoan> Changed(uint64_t id, uint64_t account)
    {
        // The new name makes this a real change even when the account stays the same. The copy
        // keeps the loan's id, so StoreEntry replaces the stored loan, while AddEntry with id 0
        // adds it as a new one.
        auto loan = std::make_unique<TLoan>(static_cast<const TLoan&>(*db.FindEntry(id, tblObjects)));
        loan->LoadStrings(db);
        loan->name = u"Renamed";
        loan->accountId = account;
        return loan;
    }
    // Works for transactions and schedules, which share these fields. The movement lies on the
    // open account, so that only the loan can be the reason for a refusal.
    template <class T>
    std::unique_ptr<T> Linked(uint64_t loan, uint64_t id = 0)
    {
        auto t = std::make_unique<T>();
        t->SetId(id);
        t->fromAccountId = kOpenAccount;
        t->amountOut = 10;
        t->loanId = loan;
        return t;
    }
};

TEST_F(LoanRights, TheUserChangesNoLoanHiddenFromThemAndTiesNothingNewToIt)
{
    // Both the stored loan and the changed one are judged. Moving loan 401 to the open account is
    // refused because the stored loan is hidden, and moving 402 to the hidden account because the
    // changed one would be.
    const struct {
        const char* what;
        uint64_t loan;
        uint64_t account;
        bool stored;
    } changes[] = {
        {"a loan on an account hidden from the user", kOnHidden, kHiddenAccount, false},
        {"the same, moved to an account the user sees", kOnHidden, kOpenAccount, false},
        {"a loan hidden by its own bytes", kHiddenLoan, kOpenAccount, false},
        {"a loan moved onto an account hidden from the user", kOnOpen, kHiddenAccount, false},
        {"a loan the user sees", kOnOpen, kOpenAccount, true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        db.SetCurrentUser(kMe);
        const uint64_t account = static_cast<const TLoan&>(*db.FindEntry(c.loan, tblObjects)).accountId;
        EXPECT_EQ(db.StoreEntry(Changed(c.loan, c.account), 2) != 0, c.stored);
        EXPECT_EQ(static_cast<const TLoan&>(*db.FindEntry(c.loan, tblObjects)).accountId,
                  c.stored ? c.account : account);
        db.SetCurrentUser(kAdmin);
        // Puts the loan back on its earlier account for the next case. The name stays changed,
        // which no later check in this test depends on.
        EXPECT_NE(db.StoreEntry(Changed(c.loan, account), 3), 0u);
    }
    db.SetCurrentUser(kMe);
    EXPECT_EQ(db.AddEntry(Changed(kOnOpen, kHiddenAccount), 0, 4), 0u) << "a new loan on a hidden account";

    const struct {
        const char* what;
        uint64_t loan;
        bool stored;
    } links[] = {
        {"a loan on an account hidden from the user", kOnHidden, false},
        {"a loan hidden by its own bytes", kHiddenLoan, false},
        {"a loan the user sees", kOnOpen, true},
    };
    for (const auto& l : links) {
        SCOPED_TRACE(l.what);
        db.SetCurrentUser(kMe);
        EXPECT_EQ(db.AddEntry(Linked<TTransaction>(l.loan), 0, 5) != 0, l.stored);
        EXPECT_EQ(db.AddEntry(Linked<TScheduledTransaction>(l.loan), 0, 5) != 0, l.stored);
        db.SetCurrentUser(kAdmin);
        // The administrator adds a transaction without a loan, and the user then ties it. Tying by
        // a later change has to give the same answer as adding with the loan, or the refusal could
        // be avoided in two steps.
        const uint64_t tied = db.AddEntry(Linked<TTransaction>(0), 0, 5);
        db.SetCurrentUser(kMe);
        EXPECT_EQ(db.StoreEntry(Linked<TTransaction>(l.loan, tied), 6) != 0, l.stored) << "tied afterwards";
        // What already names the loan keeps it through a change; it lets it go, or moves to another
        // loan, only when the user sees the loan.
        db.SetCurrentUser(kAdmin);
        const uint64_t named = db.AddEntry(Linked<TTransaction>(l.loan), 0, 5);
        const uint64_t schedule = db.AddEntry(Linked<TScheduledTransaction>(l.loan), 0, 5);
        db.SetCurrentUser(kMe);
        auto changed = Linked<TTransaction>(l.loan, named);
        // The amount goes from 10 to 12 and the loan stays. This is accepted even for a hidden
        // loan, because the link is neither new nor removed.
        changed->amountOut = 12;
        EXPECT_EQ(db.StoreEntry(std::move(changed), 6), named);
        // The other loan is chosen so that the change is always refused. From the open loan 402
        // the target is the hidden 403; from a hidden loan the target is the open 402, but the old
        // link may not be given up.
        const uint64_t other = l.loan == kOnOpen ? kHiddenLoan : kOnOpen;
        // The other loan is tried first and 0 last. The accepted change to 0 removes the link, so
        // trying it first would leave the second attempt starting from an entry without a loan.
        for (uint64_t loan : {other, uint64_t{0}}) {
            SCOPED_TRACE(loan == 0 ? "no loan" : "another loan");
            // Of the six combinations only one is allowed: letting go of loan 402, which the user
            // sees, without tying another.
            const bool lets = l.stored && loan == 0;
            const size_t journal = db.Journal().size();
            EXPECT_EQ(db.StoreEntry(Linked<TTransaction>(loan, named), 7) != 0, lets);
            EXPECT_EQ(db.StoreEntry(Linked<TScheduledTransaction>(loan, schedule), 7) != 0, lets);
            EXPECT_EQ(db.FindTransaction(named)->loanId, lets ? 0 : l.loan);
            EXPECT_EQ(static_cast<const TScheduledTransaction&>(*db.FindEntry(schedule, tblObjects)).loanId,
                      lets ? 0 : l.loan);
            if (!lets) {
                EXPECT_EQ(db.Journal().size(), journal);
            }
        }
    }
}

// A merge and undo bring back a change of a loan hidden from the logged-in user.
TEST_F(LoanRights, MergesAndUndoAreNotRefused)
{
    db.SetCurrentUser(kAdmin);
    db.BeginUndoStep(ukEdit);
    ASSERT_NE(db.StoreEntry(Changed(kOnHidden, kHiddenAccount), 2), 0u);
    db.SetCurrentUser(kMe);
    db.Undo();
    // A copy is taken because LoadStrings fills in the texts of the record it is called on, and
    // the stored record is const here.
    TLoan undone(static_cast<const TLoan&>(*db.FindEntry(kOnHidden, tblObjects)));
    undone.LoadStrings(db);
    EXPECT_EQ(undone.name, u"Loan");

    RightsDB other;
    auto copy = std::make_unique<TLoan>(undone);
    copy->name = u"Merged";
    // The string ids in the copy belong to the first database's string table. They are dropped so
    // that the second database stores the texts under ids of its own.
    copy->ResetStringIds();
    // The loan keeps its id, so the merge sees two versions of one entry. A timestamp 1000 past
    // the current one makes this version the later, and the merge has to take it although kMe may
    // not change the loan directly.
    ASSERT_NE(other.AddEntry(std::move(copy), kOnHidden, CurrentTimestamp() + 1000), 0u); // the later change
    OutputStream out;
    ASSERT_TRUE(out.CreateMemory());
    ASSERT_TRUE(other.SaveEntries(out));
    InputStream in;
    in.Attach(out.Bytes());
    ASSERT_TRUE(db.LoadEntries(in));
    TLoan merged(static_cast<const TLoan&>(*db.FindEntry(kOnHidden, tblObjects)));
    merged.LoadStrings(db);
    EXPECT_EQ(merged.name, u"Merged");
}

} // namespace
