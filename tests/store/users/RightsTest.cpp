#include <gtest/gtest.h>

#include <memory>

#include "model/Account.h"
#include "model/Category.h"
#include "model/Transaction.h"
#include "store/entries/VemarDB.h"

namespace {

using namespace vemar;

constexpr uint64_t kMe = 7001;
constexpr uint64_t kOther = 7002;
constexpr uint64_t kAdmin = 0;

// The store with a way to act as a logged-in user without the users of the database file.
struct RightsDB : TVemarDB {
    using TCoreDB::SetCurrentUser;
};

struct Access {
    uint64_t owner = kAdmin;
    bool readOnly = false;
    bool hidden = false;
};

class Rights : public ::testing::Test {
protected:
    uint64_t Put(std::unique_ptr<TBaseEntry> entry, uint64_t id, Access a)
    {
        entry->SetOwner(a.readOnly, a.hidden, a.owner);
        return db.AddEntry(std::move(entry), id, 1);
    }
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
        db.SetCurrentUser(0);
    }
}

TEST_F(Rights, IdsThatNameNoCategoryOrNoAccountAnswerFalse)
{
    const Access locked{kOther, true, true};
    Category(100, 3, locked);
    Account(300, 0, locked);
    db.SetCurrentUser(kMe);
    for (uint64_t id : {uint64_t{0}, uint64_t{3}, uint64_t{999}, uint64_t{300}}) {
        EXPECT_FALSE(db.IsCategoryReadOnly(id)) << id;
        EXPECT_FALSE(db.IsCategoryHiddenById(id)) << id;
    }
    for (uint64_t id : {uint64_t{0}, uint64_t{999}, uint64_t{100}}) {
        EXPECT_FALSE(db.IsAccountReadOnlyById(id)) << id;
        EXPECT_FALSE(db.IsAccountHiddenById(id)) << id;
    }
    EXPECT_TRUE(db.IsCategoryReadOnly(100));
    EXPECT_TRUE(db.IsAccountHiddenById(300));
}

// The test judges the record it is given (an editor's working copy), its parents from the store.
TEST_F(Rights, CategoryHiddenJudgesTheGivenRecord)
{
    Category(101, 3);
    Category(102, 101);
    db.SetCurrentUser(kMe);
    TCategory working = static_cast<const TCategory&>(*db.FindEntry(102, tblObjects));
    working.SetOwner(0, 1, kOther);
    EXPECT_TRUE(db.IsCategoryHidden(working));
    EXPECT_FALSE(db.IsCategoryHiddenById(102));
}

// A loop of parents in a damaged file ends the walk instead of hanging it.
TEST_F(Rights, ParentLoopsEndTheWalk)
{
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
    db.FindEntryForChange(101, tblObjects)->SetOwner(1, 0, kOther);
    EXPECT_TRUE(db.IsCategoryReadOnly(102));
    db.SetCurrentUser(kOther);
    EXPECT_FALSE(db.IsCategoryReadOnly(102));
}

} // namespace
