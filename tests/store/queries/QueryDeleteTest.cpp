#include <gtest/gtest.h>

#include "tests/store/queries/QueryFixture.h"
#include "model/Event.h"
#include "model/Loan.h"

namespace vemar::testing {
namespace {

class DeleteAccount : public QueryTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        db.UseTransactionIndex(GetParam());
        Account(1000);
        Account(1001);
    }
};

TEST_P(DeleteAccount, TransactionsLoseTheAccountOrGo)
{
    Transaction(2001, {.from = 1000, .to = 1001, .out = 5, .in = 5});
    Transaction(2002, {.from = 1001, .to = 1000, .out = 6, .in = 6});
    Transaction(2003, {.from = 1000, .out = 7});
    Transaction(2004, {.from = 1000, .out = 8, .split = 1500}); // a part: goes alone
    Transaction(2005, {.from = 1001, .out = 9, .split = 1500});
    Transaction(2006, {.to = 1001, .in = 10});                   // never named it
    {
        auto texts = std::make_unique<TTransaction>(*Stored(2002));
        texts->description = u"Rent";
        texts->tags = {3001, 3002};
        db.StoreEntry(std::move(texts), 2);
    }
    ASSERT_TRUE(db.EnsureTransactionIndex().IsBuilt() || !GetParam());
    const uint64_t untouched = Stored(2006)->GetStamp();
    const uint64_t textId = Stored(2002)->descriptionId;
    const uint64_t textStamp = db.FindEntry(textId, tblStrings)->GetStamp();
    const size_t journal = db.Journal().size();
    const TVemarDB::TDeleteImpact impact = db.AccountDeleteImpact(1000);
    EXPECT_TRUE(impact.allowed);
    EXPECT_EQ(4u, impact.transactions); // 2001 to 2004
    EXPECT_EQ(journal, db.Journal().size());

    db.BeginUndoStep(ukDelete);
    ASSERT_TRUE(db.DeleteAccount(1000));
    EXPECT_EQ(nullptr, db.FindEntry(1000, tblObjects));
    EXPECT_EQ(0u, Stored(2001)->fromAccountId);
    EXPECT_EQ(1001u, Stored(2001)->toAccountId);
    EXPECT_FALSE(Stored(2001)->IsTransfer());
    EXPECT_EQ(1001u, Stored(2002)->fromAccountId);
    EXPECT_EQ(0u, Stored(2002)->toAccountId);
    EXPECT_EQ(nullptr, Stored(2003));
    EXPECT_EQ(nullptr, Stored(2004));
    EXPECT_NE(nullptr, Stored(2005));
    EXPECT_EQ(untouched, Stored(2006)->GetStamp());
    // What lost the account keeps its texts and tags as they were.
    TTransaction kept(*Stored(2002));
    kept.LoadStrings(db);
    EXPECT_EQ(u"Rent", kept.description);
    EXPECT_EQ((std::vector<uint64_t>{3001, 3002}), kept.tags);
    EXPECT_EQ(textStamp, db.FindEntry(textId, tblStrings)->GetStamp());

    // The index follows: the deleted account has no rows, the other one keeps its balance.
    std::vector<TAccount> accounts;
    db.GetAccountsWithBalances(accounts, true, true, today);
    ASSERT_EQ(1u, accounts.size());
    EXPECT_DOUBLE_EQ(5 - 6 - 9 + 10, accounts[0].balances[0]);

    db.Undo();
    EXPECT_NE(nullptr, db.FindEntry(1000, tblObjects));
    EXPECT_EQ(1000u, Stored(2001)->fromAccountId);
    EXPECT_NE(nullptr, Stored(2003));
}

TEST_P(DeleteAccount, ARefusedDeleteChangesNothing)
{
    Transaction(2001, {.from = 1000, .to = 1001, .out = 5, .in = 5});
    Transaction(2002, {.from = 1000, .out = 7, .access = {kOther, true, false}}); // another's, read-only
    db.SetCurrentUser(kMe);
    const size_t journal = db.Journal().size();
    EXPECT_FALSE(db.AccountDeleteImpact(1000).allowed);
    EXPECT_FALSE(db.AccountDeleteImpact(4242).allowed);
    EXPECT_FALSE(db.DeleteAccount(1000));
    EXPECT_EQ(journal, db.Journal().size());
    EXPECT_EQ(1000u, Stored(2001)->fromAccountId);
    EXPECT_NE(nullptr, db.FindEntry(1000, tblObjects));
    EXPECT_FALSE(db.DeleteAccount(4242)); // no such account
}

INSTANTIATE_TEST_SUITE_P(IndexedAndFullPass, DeleteAccount, ::testing::Bool());

class DeleteCategory : public QueryTest {
protected:
    void SetUp() override { Account(1000); }
    uint64_t Parent(uint64_t id) { return dynamic_cast<const TCategory&>(*db.FindEntry(id, tblObjects)).parentId; }
    uint64_t Loan(uint64_t id, uint64_t payee)
    {
        auto l = std::make_unique<TLoan>();
        l->tagged.payeeId = payee;
        return Put(std::move(l), id);
    }
    uint64_t Event(uint64_t id, uint64_t category)
    {
        auto e = std::make_unique<TEvent>();
        e->tagged.categoryId = category;
        return Put(std::move(e), id);
    }
    const TTaggedPart& Tagged(uint64_t id, uint32_t table)
    {
        return dynamic_cast<const TTaggedEntry&>(*db.FindEntry(id, table)).tagged;
    }
};

TEST_F(DeleteCategory, ChildrenMoveUpAndReferencesFollow)
{
    Category(3001, 3);    // under the expense root
    Category(3002, 3001); // child
    Category(3003, 3002); // grandchild
    Transaction(2001, {.from = 1000, .out = 1, .category = 3001});
    Transaction(2002, {.from = 1000, .out = 1, .category = 3002});
    Loan(5001, 3002);
    Event(4001, 3002);
    Transaction(2003, {.from = 1000, .out = 1, .category = 3003});
    const uint64_t untouched = Stored(2003)->GetStamp();
    const TVemarDB::TDeleteImpact impact = db.CategoryDeleteImpact(3002, false);
    EXPECT_TRUE(impact.allowed);
    EXPECT_EQ(1u, impact.transactions); // the loan and the event are no transactions
    EXPECT_EQ(2u, db.CategoryDeleteImpact(3002, true).transactions);

    // A category under another: its children and references move to that one.
    ASSERT_TRUE(db.DeleteCategory(3002, false));
    EXPECT_EQ(3001u, Parent(3003));
    EXPECT_EQ(3001u, Stored(2002)->tagged.categoryId);
    EXPECT_EQ(3001u, Tagged(5001, tblObjects).payeeId);
    EXPECT_EQ(3001u, Tagged(4001, tblEvents).categoryId);
    EXPECT_EQ(untouched, Stored(2003)->GetStamp());
    // A category under a root: children become top-level, references become 0.
    ASSERT_TRUE(db.DeleteCategory(3001, false));
    EXPECT_EQ(3u, Parent(3003));
    EXPECT_EQ(0u, Stored(2001)->tagged.categoryId);
    EXPECT_EQ(0u, Stored(2002)->tagged.categoryId);
    EXPECT_EQ(3003u, Stored(2003)->tagged.categoryId);
    EXPECT_FALSE(db.DeleteCategory(3, false)); // a root is no entry
}

TEST_F(DeleteCategory, RecursiveDeleteEndsAtTheTopParent)
{
    Category(3001, 3);
    Category(3002, 3001);
    Category(3003, 3002);
    Category(3004, 3003);
    Transaction(2001, {.from = 1000, .out = 1, .category = 3004});
    Transaction(2002, {.from = 1000, .out = 1, .category = 3002});
    ASSERT_TRUE(db.DeleteCategory(3002, true));
    for (uint64_t gone : {3002, 3003, 3004})
        EXPECT_EQ(nullptr, db.FindEntry(gone, tblObjects)) << gone;
    EXPECT_EQ(3001u, Stored(2001)->tagged.categoryId);
    EXPECT_EQ(3001u, Stored(2002)->tagged.categoryId);
}

TEST_F(DeleteCategory, ARefusedDeleteChangesNothing)
{
    Category(3001, 3);
    Category(3002, 3001);
    Transaction(2001, {.from = 1000, .out = 1, .category = 3001});
    Transaction(2002, {.from = 1000, .out = 1, .category = 3001, .access = {kOther, true, false}});
    db.SetCurrentUser(kMe);
    const size_t journal = db.Journal().size();
    EXPECT_FALSE(db.CategoryDeleteImpact(3001, false).allowed);
    EXPECT_FALSE(db.DeleteCategory(3001, false));
    EXPECT_EQ(journal, db.Journal().size());
    EXPECT_EQ(3001u, Parent(3002));
    EXPECT_EQ(3001u, Stored(2001)->tagged.categoryId);
}

// A deleted tag leaves every entry that carries it in the same undo step, and the question counts
// the transactions among them; another user's read-only entry carrying it refuses the delete.
TEST_F(DeleteCategory, ATagLeavesTheEntriesThatCarryIt)
{
    Category(3101, rootTags);
    Category(3102, rootTags);
    Transaction(2001, {.from = 1000, .out = 1});
    Transaction(2002, {.from = 1000, .out = 2});
    Transaction(2003, {.from = 1000, .out = 3});
    Event(4001, 0);
    // A working copy with its texts and tags: a transaction's stored record holds neither.
    const auto copyOf = [this](uint64_t id, uint32_t table) -> std::unique_ptr<TBaseEntry> {
        std::unique_ptr<TBaseEntry> copy;
        if (table == tblTransactions)
            copy = std::make_unique<TTransaction>(*Stored(id));
        else
            copy = db.FindEntry(id, table)->Clone();
        copy->LoadStrings(db);
        return copy;
    };
    const auto setTags = [this, &copyOf](uint64_t id, uint32_t table, std::vector<uint64_t> tags) {
        std::unique_ptr<TBaseEntry> copy = copyOf(id, table);
        dynamic_cast<TTagList&>(*copy).tags = std::move(tags);
        db.StoreEntry(std::move(copy), CurrentTimestamp());
    };
    const auto tagsOf = [&copyOf](uint64_t id, uint32_t table) {
        return dynamic_cast<TTagList&>(*copyOf(id, table)).tags;
    };
    const auto links = [this](uint64_t tag) {
        size_t n = 0;
        for (const auto& [id, e] : db.GetTable(tblChildren))
            n += e->GetType() == etTag && static_cast<const TTag&>(*e).tagId == tag;
        return n;
    };
    setTags(2001, tblTransactions, {3101, 3102});
    setTags(2002, tblTransactions, {3101});
    setTags(4001, tblEvents, {3101});
    ASSERT_EQ(3u, links(3101));

    const TVemarDB::TDeleteImpact impact = db.CategoryDeleteImpact(3101, false);
    EXPECT_TRUE(impact.allowed);
    EXPECT_EQ(2u, impact.transactions); // the event is no transaction
    db.BeginUndoStep(ukDelete);
    ASSERT_TRUE(db.DeleteCategory(3101, false));
    EXPECT_EQ(0u, links(3101));
    EXPECT_EQ((std::vector<uint64_t>{3102}), tagsOf(2001, tblTransactions));
    EXPECT_TRUE(tagsOf(2002, tblTransactions).empty());
    EXPECT_TRUE(tagsOf(4001, tblEvents).empty());
    db.Undo();
    EXPECT_NE(nullptr, db.FindEntry(3101, tblObjects));
    EXPECT_EQ((std::vector<uint64_t>{3101, 3102}), tagsOf(2001, tblTransactions));
    EXPECT_EQ(3u, links(3101));

    // Carried by another user's read-only transaction: refused, nothing changes.
    setTags(2003, tblTransactions, {3101});
    std::unique_ptr<TBaseEntry> locked = copyOf(2003, tblTransactions);
    locked->SetOwner(1, 0, kOther);
    db.StoreEntry(std::move(locked), CurrentTimestamp());
    db.SetCurrentUser(kMe);
    const size_t journal = db.Journal().size();
    EXPECT_FALSE(db.CategoryDeleteImpact(3101, false).allowed);
    EXPECT_FALSE(db.DeleteCategory(3101, false));
    EXPECT_EQ(journal, db.Journal().size());
    EXPECT_EQ(4u, links(3101));
}

TEST_F(DeleteCategory, ACycleEndsEveryWalk)
{
    // Two copies merged can leave a parent loop: 3001 -> 3002 -> 3003 -> 3001.
    Category(3001, 3003);
    Category(3002, 3001);
    Category(3003, 3002);
    Category(3010, 3);
    Transaction(2001, {.from = 1000, .out = 1, .category = 3002});
    EXPECT_FALSE(db.IsDescendantOf(3, 3002));
    EXPECT_TRUE(db.IsDescendantOf(3003, 3002));
    EXPECT_EQ(0u, db.GetTopLevelCategory(3002, 3));
    std::vector<TCategory> branch;
    db.GetCategoryBranch(3, branch);
    ASSERT_EQ(1u, branch.size());
    EXPECT_EQ(3010u, branch[0].GetId());
    TTransactionQuery q;
    q.PeriodStart = q.PeriodEnd = today;
    q.CategoryIds = {3};
    std::vector<TTransaction> out;
    EXPECT_EQ(0, db.QueryTransactions(out, 0, q));

    ASSERT_TRUE(db.DeleteCategory(3001, true));
    for (uint64_t gone : {3001, 3002, 3003})
        EXPECT_EQ(nullptr, db.FindEntry(gone, tblObjects)) << gone;
    EXPECT_EQ(0u, Stored(2001)->tagged.categoryId);
}

} // namespace
} // namespace vemar::testing
