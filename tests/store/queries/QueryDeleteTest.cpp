/*
 * Checks what deleting an account, group, loan, category or tag does to the entries that name it,
 * and when such a delete is refused. The permission tests store entries as user 0, the
 * Administrator, then switch to kMe and compare what the impact question answers with what the
 * delete really does. A refusal shows as a false result with the entries still in place, and an
 * unchanged journal size shows that nothing was written. The tests of undo open a step just before
 * the delete, so that one Undo takes the whole of it back. Database and current user are shared by
 * the steps of a test, so loops over cases switch the user back and either remove their entries or
 * use new ids.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/store/queries/QueryFixture.h"
#include "model/Event.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "model/Split.h"

namespace vemar::testing {
namespace {

// Runs its tests twice, with the transaction index switched on and off, so both ways of finding an
// account's transactions have to give the same results.
class DeleteAccount : public QueryTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // Set before the first entry is stored, so that the whole test runs in one mode.
        db.UseTransactionIndex(GetParam());
        Account(1000);
        Account(1001);
    }
};

TEST_P(DeleteAccount, TransactionsLoseTheAccountOrGo)
{
    // The transactions name 1000 in different ways: as the source of a transfer, as its target, as
    // the only account, and as the only account of a split part. 2005 shares split 1500 with 2004
    // but names 1001, so it has to outlive it.
    Transaction(2001, {.from = 1000, .to = 1001, .out = 5, .in = 5});
    Transaction(2002, {.from = 1001, .to = 1000, .out = 6, .in = 6});
    Transaction(2003, {.from = 1000, .out = 7});
    Transaction(2004, {.from = 1000, .out = 8, .split = 1500}); // a part: goes alone
    Transaction(2005, {.from = 1001, .out = 9, .split = 1500});
    Transaction(2006, {.to = 1001, .in = 10});                   // never named it
    {
        // The change is made on a copy, as StoreEntry takes ownership of what it is given. Storing
        // writes the description as an entry of its own in tblStrings, which descriptionId then
        // names.
        auto texts = std::make_unique<TTransaction>(*Stored(2002));
        texts->description = u"Rent";
        texts->tags = {3001, 3002};
        db.StoreEntry(std::move(texts), 2);
    }
    // With the index on, it has to be built before the delete, so that the delete must keep an
    // existing index up to date. With it off, the second operand lets the assertion pass.
    ASSERT_TRUE(db.EnsureTransactionIndex().IsBuilt() || !GetParam());
    // Stamps taken now are compared after the delete: an equal stamp shows that the entry was not
    // stored again.
    const uint64_t untouched = Stored(2006)->GetStamp();
    const uint64_t textId = Stored(2002)->descriptionId;
    const uint64_t textStamp = db.FindEntry(textId, tblStrings)->GetStamp();
    const size_t journal = db.Journal().size();
    const TVemarDB::TDeleteImpact impact = db.AccountDeleteImpact(1000);
    EXPECT_TRUE(impact.allowed);
    // Those that only lose the account (2001, 2002) and those that are deleted (2003, 2004) count
    // alike.
    EXPECT_EQ(4u, impact.transactions); // 2001 to 2004
    // Asking for the impact must not write anything.
    EXPECT_EQ(journal, db.Journal().size());

    // Opens the step that the Undo below takes back as a whole: the account, the transactions
    // rewritten and those deleted.
    db.BeginUndoStep(ukDelete);
    ASSERT_TRUE(db.DeleteAccount(1000));
    EXPECT_EQ(nullptr, db.FindEntry(1000, tblObjects));
    EXPECT_EQ(0u, Stored(2001)->fromAccountId);
    EXPECT_EQ(1001u, Stored(2001)->toAccountId);
    // With its source cleared to 0 it is no longer a transfer, but still brings 5 into 1001.
    EXPECT_FALSE(Stored(2001)->IsTransfer());
    EXPECT_EQ(1001u, Stored(2002)->fromAccountId);
    EXPECT_EQ(0u, Stored(2002)->toAccountId);
    EXPECT_EQ(nullptr, Stored(2003));
    EXPECT_EQ(nullptr, Stored(2004));
    EXPECT_NE(nullptr, Stored(2005));
    EXPECT_EQ(untouched, Stored(2006)->GetStamp());
    // What lost the account keeps its texts and tags as they were.
    TTransaction kept(*Stored(2002));
    // Fills the copy's description and tags from the database; the stored record cannot be
    // compared directly.
    kept.LoadStrings(db);
    EXPECT_EQ(u"Rent", kept.description);
    EXPECT_EQ((std::vector<uint64_t>{3001, 3002}), kept.tags);
    // The transaction was stored again without its account, but the string entry it names was not.
    EXPECT_EQ(textStamp, db.FindEntry(textId, tblStrings)->GetStamp());

    // The index follows: the deleted account has no rows, the other one keeps its balance.
    std::vector<TAccount> accounts;
    db.GetAccountsWithBalances(accounts, true, true, today);
    ASSERT_EQ(1u, accounts.size());
    // 2001 brings in 5, 2002 takes out 6, 2005 takes out 9 and 2006 brings in 10, which leaves 0.
    // The two deleted transactions never touched 1001, so their 7 and 8 have no part in it.
    EXPECT_DOUBLE_EQ(5 - 6 - 9 + 10, accounts[0].balances[0]);

    // One Undo has to restore both a link that was cleared (2001) and a transaction that was
    // deleted (2003).
    db.Undo();
    EXPECT_NE(nullptr, db.FindEntry(1000, tblObjects));
    EXPECT_EQ(1000u, Stored(2001)->fromAccountId);
    EXPECT_NE(nullptr, Stored(2003));
}

TEST_P(DeleteAccount, ARefusedDeleteChangesNothing)
{
    Transaction(2001, {.from = 1000, .to = 1001, .out = 5, .in = 5});
    // The three values of an access are the owner, then read-only, then hidden.
    Transaction(2002, {.from = 1000, .out = 7, .access = {kOther, true, false}}); // another's, read-only
    db.SetCurrentUser(kMe);
    const size_t journal = db.Journal().size();
    EXPECT_FALSE(db.AccountDeleteImpact(1000).allowed);
    // An id that names nothing gets the same answer as a refusal.
    EXPECT_FALSE(db.AccountDeleteImpact(4242).allowed);
    EXPECT_FALSE(db.DeleteAccount(1000));
    EXPECT_EQ(journal, db.Journal().size());
    // 2001 alone would have been changeable, but 2002 refuses the delete as a whole, so 2001 must
    // not have lost its account on the way.
    EXPECT_EQ(1000u, Stored(2001)->fromAccountId);
    EXPECT_NE(nullptr, db.FindEntry(1000, tblObjects));
    EXPECT_FALSE(db.DeleteAccount(4242)); // no such account
}

// What a user may not see or change is never deleted or rewritten by their delete: one such
// transaction among those naming the account refuses the whole delete, and nothing changes. The
// same transactions are the Administrator's to change.
TEST_P(DeleteAccount, RefusedWhenATransactionItChangesIsHiddenFromOrReadOnlyForTheUser)
{
    Account(1002, 0, 0, 0, {kOther, false, true});  // hidden from kMe
    Account(1003, 0, 0, 0, {kOther, true, false});  // read-only for kMe
    Put(std::make_unique<TAccGroup>(), 1200, {kOther, true, false});
    Account(1004, 0, 0, 1200);                      // read-only through its group
    Category(3001, 2, {kOther, false, true});       // hidden from kMe
    Category(3002, 3, {kOther, true, false});       // read-only for kMe
    Category(3003, 3001);                           // hidden through its parent
    // The split names account 1000 and has no parts yet; one of the cases below adds a part to it.
    auto split = std::make_unique<TSplit>();
    split->accountId = 1000;
    Put(std::move(split), 1500, {kOther, true, false}); // a split read-only for kMe
    // Stays in place through the cases below. Its stamp shows whether a refused delete had already
    // rewritten it before coming to the transaction that refuses.
    Transaction(2001, {.from = 1000, .to = 1001, .out = 5, .in = 5}); // kMe may change it
    // One transaction that, stored as 2100 beside the changeable 2001, is enough to refuse the
    // delete.
    struct Case {
        const char* what;
        Tx t;
    } cases[] = {
        {"a transfer with an account hidden from the user", {.from = 1000, .to = 1002, .out = 1, .in = 1}},
        {"a transfer with an account read-only for the user", {.from = 1003, .to = 1000, .out = 1, .in = 1}},
        {"a transfer with an account of a read-only group", {.from = 1000, .to = 1004, .out = 1, .in = 1}},
        {"a category hidden from the user", {.to = 1000, .in = 1, .category = 3001}},
        {"a category hidden through its parent", {.to = 1000, .in = 1, .category = 3003}},
        {"a category read-only for the user", {.from = 1000, .out = 1, .category = 3002}},
        {"hidden by its own bytes", {.from = 1000, .out = 1, .access = {kOther, false, true}}},
        {"read-only by its own bytes", {.from = 1000, .out = 1, .access = {kOther, true, false}}},
        {"a part of a split read-only for the user", {.from = 1000, .out = 1, .split = 1500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.SetCurrentUser(0);
        Transaction(2100, c.t);
        const uint64_t stamp = Stored(2001)->GetStamp();
        // Asked on the same data as kMe is asked below, which shows that the refusal comes from
        // the user and not from the entries.
        EXPECT_TRUE(db.AccountDeleteImpact(1000).allowed) << "the Administrator's to change";
        db.SetCurrentUser(kMe);
        const size_t journal = db.Journal().size();
        const TVemarDB::TDeleteImpact impact = db.AccountDeleteImpact(1000);
        EXPECT_FALSE(impact.allowed);
        // A refusal gives no count, so the user does not learn how many transactions are involved,
        // though 2001 is one they may change.
        EXPECT_EQ(0u, impact.transactions);
        db.BeginUndoStep(ukDelete);
        EXPECT_FALSE(db.DeleteAccount(1000));
        EXPECT_EQ(journal, db.Journal().size());
        EXPECT_NE(nullptr, db.FindEntry(1000, tblObjects));
        ASSERT_NE(nullptr, Stored(2100));
        // The blocking transaction must come through unchanged too, with both of its sides as they
        // were stored.
        EXPECT_EQ(c.t.from, Stored(2100)->fromAccountId);
        EXPECT_EQ(c.t.to, Stored(2100)->toAccountId);
        EXPECT_EQ(stamp, Stored(2001)->GetStamp());
        db.SetCurrentUser(0);
        // Goes before the next case, which uses id 2100 again and has to be refused for its own
        // reason alone.
        ASSERT_TRUE(db.DeleteEntry(tblTransactions, 2100));
    }

    // Without them the user deletes the account, and the question counts what they see.
    db.SetCurrentUser(kMe);
    // Only 2001 still names the account among the transactions. The read-only split 1500 names it
    // as well, but refuses nothing while it has no parts.
    const TVemarDB::TDeleteImpact impact = db.AccountDeleteImpact(1000);
    EXPECT_TRUE(impact.allowed);
    EXPECT_EQ(1u, impact.transactions);
    db.BeginUndoStep(ukDelete);
    EXPECT_TRUE(db.DeleteAccount(1000));
    EXPECT_EQ(1001u, Stored(2001)->toAccountId);
    EXPECT_EQ(0u, Stored(2001)->fromAccountId);
}

// An account the user may not change is never deleted by them, whatever names it.
TEST_P(DeleteAccount, RefusedForAnAccountTheUserMayNotChange)
{
    Account(1002, 0, 0, 0, {kOther, false, true});
    Account(1003, 0, 0, 0, {kOther, true, false});
    Put(std::make_unique<TAccGroup>(), 1200, {kOther, false, true});
    Account(1004, 0, 0, 1200);
    Put(std::make_unique<TAccGroup>(), 1201, {kOther, true, false});
    Account(1005, 0, 0, 1201);
    // No transaction names these accounts, so the refusal comes from the account's own access
    // (1002, 1003) or from its group's (1004, 1005).
    for (uint64_t account : {1002, 1003, 1004, 1005}) {
        SCOPED_TRACE(account);
        db.SetCurrentUser(kMe);
        EXPECT_FALSE(db.AccountDeleteImpact(account).allowed);
        db.BeginUndoStep(ukDelete);
        EXPECT_FALSE(db.DeleteAccount(account));
        EXPECT_NE(nullptr, db.FindEntry(account, tblObjects));
        db.SetCurrentUser(0);
        // Also shows that the refused delete left the account in a state that can still be
        // deleted.
        EXPECT_TRUE(db.AccountDeleteImpact(account).allowed);
    }
}

// Bool() gives false and true, the two values the fixture passes to UseTransactionIndex. Without
// an instantiation the TEST_P tests above have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(IndexedAndFullPass, DeleteAccount, ::testing::Bool());

// Deleting a group leaves its accounts at the top level: a user deletes a group only when they may
// move each of its accounts, never one read-only for or hidden from them, and a refusal changes
// nothing. The Administrator deletes every group.
class DeleteGroup : public QueryTest {};

// The first account of each group is one kMe may change, so a refusal over the second shows that a
// single account is enough to refuse the group.
TEST_F(DeleteGroup, RefusedWhenAnAccountItHoldsIsHiddenFromOrReadOnlyForTheUser)
{
    // The account access goes to the second of the group's two accounts; {} leaves the default,
    // which kMe may change.
    const struct {
        const char* what;
        Access group;
        Access account;
        bool allowed;
    } cases[] = {
        {"accounts the user may change", {}, {}, true},
        {"another user's account that is not read-only", {}, {kOther}, true},
        {"the user's own account, hidden from the others", {}, {kMe, true, true}, true},
        {"an account hidden from the user", {}, {kOther, false, true}, false},
        {"an account read-only for the user", {}, {kOther, true, false}, false},
        {"a group read-only for the user", {kOther, true, false}, {}, false},
        {"a group hidden from the user", {kOther, false, true}, {}, false},
    };
    uint64_t group = 1200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case ids of its own, 1210 with accounts 1211 and 1212 for the first, so
        // groups left from earlier cases do not matter.
        group += 10;
        db.SetCurrentUser(0);
        Put(std::make_unique<TAccGroup>(), group, c.group);
        Account(group + 1, 0, 0, group);
        Account(group + 2, 0, 0, group, c.account);
        EXPECT_TRUE(db.AccGroupDeleteImpact(group).allowed) << "the Administrator's to delete";
        db.SetCurrentUser(kMe);
        const size_t journal = db.Journal().size();
        EXPECT_EQ(db.AccGroupDeleteImpact(group).allowed, c.allowed);
        db.BeginUndoStep(ukDelete);
        EXPECT_EQ(db.DeleteAccGroup(group), c.allowed);
        EXPECT_EQ(db.FindEntry(group, tblObjects) == nullptr, c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(db.Journal().size(), journal);
        }
        // Holds for a delete as well as for a refusal: the accounts are not rewritten when their
        // group goes. They keep its id, which then names no entry, and restoring the group makes
        // the link good again.
        for (uint64_t account : {group + 1, group + 2})
            EXPECT_EQ(dynamic_cast<const TAccount&>(*db.FindEntry(account, tblObjects)).groupId, group);
        if (c.allowed) {
            db.Undo();
            EXPECT_NE(db.FindEntry(group, tblObjects), nullptr);
        }
    }
    // A group read-only for or hidden from the user is refused for itself, with no account in it
    // to refuse it.
    for (const Access& a : {Access{kOther, true, false}, Access{kOther, false, true}}) {
        SCOPED_TRACE(a.readOnly ? "an empty group read-only for the user" : "an empty group hidden from the user");
        group += 10;
        db.SetCurrentUser(0);
        Put(std::make_unique<TAccGroup>(), group, a);
        db.SetCurrentUser(kMe);
        const size_t journal = db.Journal().size();
        EXPECT_FALSE(db.AccGroupDeleteImpact(group).allowed);
        EXPECT_FALSE(db.DeleteAccGroup(group));
        EXPECT_NE(db.FindEntry(group, tblObjects), nullptr);
        EXPECT_EQ(db.Journal().size(), journal);
    }
    db.SetCurrentUser(kMe);
    EXPECT_FALSE(db.DeleteAccGroup(group + 1)) << "an account is no group";
    EXPECT_FALSE(db.DeleteAccGroup(4242));
    db.SetCurrentUser(0);
    // The loops have brought the id to 1290, the empty group hidden from kMe that was refused
    // above.
    EXPECT_TRUE(db.DeleteAccGroup(group));
}

// Deleting a loan clears the loan link of everything that names it; a user deletes it only when
// they may change each of those entries, never one hidden from them or read-only for them (by its
// own bytes, an account or a classification), and a refusal changes nothing.
class DeleteLoan : public QueryTest {
protected:
    void SetUp() override
    {
        Account(1000);
        Account(1100, 0, 0, 0, {kOther, false, true}); // hidden from kMe
        Category(3001, 3, {kOther, false, true});     // hidden from kMe
    }
    // The loan stands on account 1000, which kMe may change, so a refusal comes from the loan's
    // own access or from an entry that names it.
    uint64_t Loan(uint64_t id, Access a = {})
    {
        auto l = std::make_unique<TLoan>();
        l->accountId = 1000;
        l->borrowed = 1;
        return Put(std::move(l), id, a);
    }
    // Schedules are looked up among the objects and transactions through Stored, so the caller has
    // to say which kind the id is. The entry must exist, and the cast to a reference throws if it
    // is of another type.
    uint64_t LoanOf(uint64_t id, bool schedule)
    {
        if (schedule)
            return dynamic_cast<const TScheduledTransaction&>(*db.FindEntry(id, tblObjects)).loanId;
        return Stored(id)->loanId;
    }
};

TEST_F(DeleteLoan, RefusedWhenWhatNamesTheLoanIsHiddenFromOrReadOnlyForTheUser)
{
    // The link is stored as a schedule or as a transaction, depending on the flag, and is the
    // second entry naming the loan.
    const struct {
        const char* what;
        Tx link;
        bool schedule;
        bool allowed;
    } cases[] = {
        {"a repayment the user may change", {.from = 1000, .out = 5}, false, true},
        {"a schedule the user may change", {.from = 1000, .out = 5}, true, true},
        {"a repayment hidden by its own bytes", {.from = 1000, .out = 5, .access = {kOther, false, true}}, false, false},
        {"a repayment in a category hidden from the user", {.from = 1000, .out = 5, .category = 3001}, false, false},
        {"a repayment read-only for the user", {.from = 1000, .out = 5, .access = {kOther, true, false}}, false, false},
        {"a repayment through an account hidden from the user", {.from = 1100, .out = 5}, false, false},
        {"a schedule hidden by its own bytes", {.from = 1000, .out = 5, .access = {kOther, false, true}}, true, false},
    };
    uint64_t loan = 5000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new block of ids for each case: the first has loan 5010, named by 5011 and 5012.
        loan += 10;
        db.SetCurrentUser(0);
        Loan(loan);
        Transaction(loan + 1, {.from = 1000, .out = 7, .loan = loan}); // one the user may change
        // The table cannot know the loan's id, so it is filled in on a copy.
        Tx link = c.link;
        link.loan = loan;
        if (c.schedule)
            Schedule(loan + 2, link, 30, 30);
        else
            Transaction(loan + 2, link);

        db.SetCurrentUser(kMe);
        const size_t journal = db.Journal().size();
        EXPECT_EQ(db.MayDeleteLoan(loan), c.allowed);
        db.BeginUndoStep(ukDelete);
        EXPECT_EQ(db.DeleteLoan(loan), c.allowed);
        EXPECT_EQ(db.FindEntry(loan, tblObjects) == nullptr, c.allowed);
        // The first entry is changeable in every case, yet has to keep its link when the second
        // one refuses. 0 means that no loan is named.
        EXPECT_EQ(LoanOf(loan + 1, false), c.allowed ? 0 : loan);
        EXPECT_EQ(LoanOf(loan + 2, c.schedule), c.allowed ? 0 : loan);
        if (c.allowed) {
            // The links of both entries have to come back together with the loan, whether the
            // second is a transaction or a schedule.
            db.Undo();
            EXPECT_NE(db.FindEntry(loan, tblObjects), nullptr);
            EXPECT_EQ(LoanOf(loan + 1, false), loan);
            EXPECT_EQ(LoanOf(loan + 2, c.schedule), loan);
        } else {
            EXPECT_EQ(db.Journal().size(), journal);
        }
        // The loan is there again in either outcome, restored by the undo or never deleted.
        db.SetCurrentUser(0);
        EXPECT_TRUE(db.MayDeleteLoan(loan)) << "the Administrator's to delete";
    }
    db.SetCurrentUser(kMe);
    // Nothing names this loan or the next one, so they can only be refused for their own access.
    Loan(5900, {kOther, true, false});
    EXPECT_FALSE(db.DeleteLoan(5900)) << "a loan read-only for the user";
    Loan(5901, {kOther, false, true});
    EXPECT_FALSE(db.DeleteLoan(5901)) << "a loan hidden from the user";
    EXPECT_FALSE(db.DeleteLoan(1000)) << "an account is no loan";
    EXPECT_FALSE(db.DeleteLoan(4242));
    db.SetCurrentUser(0);
    // The same loan that was just refused to kMe for being hidden.
    EXPECT_TRUE(db.DeleteLoan(5901));
}

// Tags and payees are stored as categories under roots of their own, so this fixture and
// DeleteCategory serve them too.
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
    // Loans and events share the tagged base, so one helper reads both; the table says where to
    // look. The reference points into the entry found, so read it before that entry is replaced.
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
    // The loan names 3002 as its payee and the event names it as its category, so both fields are
    // checked for following a delete.
    Loan(5001, 3002);
    Event(4001, 3002);
    Transaction(2003, {.from = 1000, .out = 1, .category = 3003});
    const uint64_t untouched = Stored(2003)->GetStamp();
    const TVemarDB::TDeleteImpact impact = db.CategoryDeleteImpact(3002, false);
    EXPECT_TRUE(impact.allowed);
    EXPECT_EQ(1u, impact.transactions); // the loan and the event are no transactions
    // The recursive delete counts the whole branch: 2002 in 3002 and 2003 in 3003. Without it only
    // 2002 counts, as 3003 and its transactions would stay.
    EXPECT_EQ(2u, db.CategoryDeleteImpact(3002, true).transactions);

    // A category under another: its children and references move to that one.
    ASSERT_TRUE(db.DeleteCategory(3002, false));
    EXPECT_EQ(3001u, Parent(3003));
    EXPECT_EQ(3001u, Stored(2002)->tagged.categoryId);
    EXPECT_EQ(3001u, Tagged(5001, tblObjects).payeeId);
    EXPECT_EQ(3001u, Tagged(4001, tblEvents).categoryId);
    // 3003 has a new parent, but 2003 names 3003 itself, which did not change, so it is not stored
    // again.
    EXPECT_EQ(untouched, Stored(2003)->GetStamp());
    // A category under a root: children become top-level, references become 0.
    ASSERT_TRUE(db.DeleteCategory(3001, false));
    EXPECT_EQ(3u, Parent(3003));
    EXPECT_EQ(0u, Stored(2001)->tagged.categoryId);
    // The first delete had moved 2002 to 3001, so this one clears it together with 2001.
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
    // 2001 was in 3004, whose parent 3003 is going as well. The reference therefore moves past the
    // whole deleted branch to 3001, the parent of the category the delete started from.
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
    // An allowed delete would have moved this child to root 3 and cleared the category of 2001.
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
    // Has no category, so only the tag it gets below ties it to what is deleted.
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
    // Stores the entry again with just these tags; what it carried before is replaced.
    const auto setTags = [this, &copyOf](uint64_t id, uint32_t table, std::vector<uint64_t> tags) {
        std::unique_ptr<TBaseEntry> copy = copyOf(id, table);
        dynamic_cast<TTagList&>(*copy).tags = std::move(tags);
        db.StoreEntry(std::move(copy), CurrentTimestamp());
    };
    // The return type drops the reference, so the tags come back as a copy. That is needed, since
    // the working copy they are read from is gone at the end of the statement.
    const auto tagsOf = [&copyOf](uint64_t id, uint32_t table) {
        return dynamic_cast<TTagList&>(*copyOf(id, table)).tags;
    };
    // A tag on an entry is a row of its own in tblChildren, so this counts the carriers without
    // loading them. The type is tested first, which makes the cast to TTag valid.
    const auto links = [this](uint64_t tag) {
        size_t n = 0;
        for (const auto& [id, e] : db.GetTable(tblChildren))
            n += e->GetType() == etTag && static_cast<const TTag&>(*e).tagId == tag;
        return n;
    };
    setTags(2001, tblTransactions, {3101, 3102});
    setTags(2002, tblTransactions, {3101});
    setTags(4001, tblEvents, {3101});
    // From 2001, 2002 and 4001; the row for 3102 is not counted.
    ASSERT_EQ(3u, links(3101));

    const TVemarDB::TDeleteImpact impact = db.CategoryDeleteImpact(3101, false);
    EXPECT_TRUE(impact.allowed);
    EXPECT_EQ(2u, impact.transactions); // the event is no transaction
    db.BeginUndoStep(ukDelete);
    ASSERT_TRUE(db.DeleteCategory(3101, false));
    EXPECT_EQ(0u, links(3101));
    // Only the deleted tag is taken off: 3102 stays on the entry that carried both.
    EXPECT_EQ((std::vector<uint64_t>{3102}), tagsOf(2001, tblTransactions));
    EXPECT_TRUE(tagsOf(2002, tblTransactions).empty());
    EXPECT_TRUE(tagsOf(4001, tblEvents).empty());
    db.Undo();
    EXPECT_NE(nullptr, db.FindEntry(3101, tblObjects));
    EXPECT_EQ((std::vector<uint64_t>{3101, 3102}), tagsOf(2001, tblTransactions));
    EXPECT_EQ(3u, links(3101));

    // Carried by another user's read-only transaction: refused, nothing changes.
    setTags(2003, tblTransactions, {3101});
    // Copied after the tag was set and with its tags loaded, so storing it under the other owner
    // keeps the tag.
    std::unique_ptr<TBaseEntry> locked = copyOf(2003, tblTransactions);
    locked->SetOwner(1, 0, kOther);
    db.StoreEntry(std::move(locked), CurrentTimestamp());
    db.SetCurrentUser(kMe);
    const size_t journal = db.Journal().size();
    EXPECT_FALSE(db.CategoryDeleteImpact(3101, false).allowed);
    EXPECT_FALSE(db.DeleteCategory(3101, false));
    EXPECT_EQ(journal, db.Journal().size());
    // The three links the undo restored and the one on 2003.
    EXPECT_EQ(4u, links(3101));
}

// A category, payee or tag delete that would change or delete an entry the user may not see or
// change is refused with nothing changed; the Administrator may. An entry hidden from the user is
// never left naming what is gone either.
TEST_F(DeleteCategory, RefusedWhenAnEntryItChangesIsHiddenFromOrReadOnlyForTheUser)
{
    Account(1002, 0, 0, 0, {kOther, false, true}); // hidden from kMe
    Account(1003, 0, 0, 0, {kOther, true, false}); // read-only for kMe
    Category(3001, 3);                             // deleted below, kMe's to change
    Category(3100, rootTags);                      // a tag, deleted below
    Category(3200, rootPayees, {kOther, false, true}); // a payee hidden from kMe
    Category(3300, rootExpense, {kOther, false, true});
    Category(3301, 3300); // hidden through its parent: kMe may not delete it
    Transaction(2001, {.from = 1000, .out = 1, .category = 3001}); // kMe may change it
    // Stores the transaction first and then a copy of it carrying the tag.
    const auto tagged = [this](uint64_t id, const Tx& t, uint64_t tag) {
        Transaction(id, t);
        auto copy = std::make_unique<TTransaction>(*Stored(id));
        copy->LoadStrings(db);
        copy->tags = {tag};
        db.StoreEntry(std::move(copy), 2);
    };
    // A function adds the blocking entry, since the cases need different types. It has to use ids
    // 2100 and 2101, the only ones the cleanup at the end of the loop removes.
    struct Case {
        const char* what;
        uint64_t deleted;
        std::function<void()> add; // adds entry 2100 (or a category 3400)
    } cases[] = {
        {"a transaction in an account hidden from the user", 3001,
         [&] { Transaction(2100, {.from = 1002, .out = 1, .category = 3001}); }},
        {"a transfer with an account read-only for the user", 3001,
         [&] { Transaction(2100, {.from = 1000, .to = 1003, .out = 1, .in = 1, .category = 3001}); }},
        {"a transaction hidden by its own bytes", 3001,
         [&] { Transaction(2100, {.from = 1000, .out = 1, .category = 3001, .access = {kOther, false, true}}); }},
        {"a transaction with a payee hidden from the user", 3001,
         [&] {
             // Account, category and the transaction's own access are all open to kMe, so the
             // payee set below is the only reason to refuse.
             Transaction(2100, {.from = 1000, .out = 1, .category = 3001});
             auto copy = std::make_unique<TTransaction>(*Stored(2100));
             copy->tagged.payeeId = 3200;
             db.StoreEntry(std::move(copy), 2);
         }},
        {"a loan hidden by its own bytes", 3001,
         [&] {
             auto l = std::make_unique<TLoan>();
             l->tagged.categoryId = 3001;
             Put(std::move(l), 2100, {kOther, false, true});
         }},
        {"an event read-only for the user", 3001,
         [&] {
             auto e = std::make_unique<TEvent>();
             e->tagged.categoryId = 3001;
             Put(std::move(e), 2100, {kOther, true, false});
         }},
        {"a child hidden from the user, which would move up", 3001, [&] { Category(2100, 3001, {kOther, false, true}); }},
        {"a child that would move up with one hidden from the user below it", 3001,
         [&] {
             // 2100 is kMe's to change and 2101 would keep it as its parent, yet a hidden category
             // below a child that moves is enough to refuse.
             Category(2100, 3001);
             Category(2101, 2100, {kOther, false, true});
         }},
        {"a loan on an account hidden from the user", 3001,
         [&] {
             // The loan has default access, so it is hidden only through its account.
             auto l = std::make_unique<TLoan>();
             l->tagged.categoryId = 3001;
             l->accountId = 1002;
             Put(std::move(l), 2100);
         }},
        {"a tag carried by a transaction hidden from the user", 3100,
         [&] { tagged(2100, {.from = 1002, .out = 1}, 3100); }},
        {"a category hidden from the user through its parent", 3301, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.SetCurrentUser(0);
        c.add();
        // The same delete is open to the Administrator, so the refusal below depends on who asks.
        EXPECT_TRUE(db.CategoryDeleteImpact(c.deleted, false).allowed) << "the Administrator's to change";
        db.SetCurrentUser(kMe);
        const size_t journal = db.Journal().size();
        EXPECT_FALSE(db.CategoryDeleteImpact(c.deleted, false).allowed);
        EXPECT_FALSE(db.DeleteCategory(c.deleted, false));
        EXPECT_EQ(journal, db.Journal().size());
        EXPECT_NE(nullptr, db.FindEntry(c.deleted, tblObjects));
        db.SetCurrentUser(0);
        // 2101 goes before 2100, its parent in one of the cases. Three tables are tried because
        // the entry may be a transaction, a category or loan, or an event; a case that added
        // nothing leaves nothing to find.
        for (uint64_t id : {2101, 2100}) {
            for (uint32_t table : {tblTransactions, tblObjects, tblEvents}) {
                if (db.FindEntry(id, table) != nullptr) {
                    ASSERT_TRUE(db.DeleteEntry(table, id));
                }
            }
        }
    }

    db.SetCurrentUser(kMe);
    // With the blocking entries gone only 2001 names the category. 3001 stands right under a root,
    // so the reference ends as 0.
    const TVemarDB::TDeleteImpact impact = db.CategoryDeleteImpact(3001, false);
    EXPECT_TRUE(impact.allowed);
    EXPECT_EQ(1u, impact.transactions);
    ASSERT_TRUE(db.DeleteCategory(3001, false));
    EXPECT_EQ(0u, Stored(2001)->tagged.categoryId);
}

// A walk along the parent links has to notice that it is back where it has been. One that did not
// would hang here instead of failing an expectation.
TEST_F(DeleteCategory, ACycleEndsEveryWalk)
{
    // Two copies merged can leave a parent loop: 3001 -> 3002 -> 3003 -> 3001.
    Category(3001, 3003);
    Category(3002, 3001);
    Category(3003, 3002);
    // Stands outside the loop, under the expense root, so the walks down from the root have
    // something to find.
    Category(3010, 3);
    Transaction(2001, {.from = 1000, .out = 1, .category = 3002});
    // Going up from 3002 passes 3001 and 3003 and comes back to 3002 without ever meeting root 3.
    EXPECT_FALSE(db.IsDescendantOf(3, 3002));
    EXPECT_TRUE(db.IsDescendantOf(3003, 3002));
    // No category of the loop stands directly under the root, so there is none to name and the
    // answer is 0.
    EXPECT_EQ(0u, db.GetTopLevelCategory(3002, 3));
    std::vector<TCategory> branch;
    db.GetCategoryBranch(3, branch);
    ASSERT_EQ(1u, branch.size());
    EXPECT_EQ(3010u, branch[0].GetId());
    TTransactionQuery q;
    q.PeriodStart = q.PeriodEnd = today;
    q.CategoryIds = {3};
    std::vector<TTransaction> out;
    // The only transaction is in 3002, which the filter on the expense root does not reach.
    EXPECT_EQ(0, db.QueryTransactions(out, 0, q));

    ASSERT_TRUE(db.DeleteCategory(3001, true));
    for (uint64_t gone : {3001, 3002, 3003})
        EXPECT_EQ(nullptr, db.FindEntry(gone, tblObjects)) << gone;
    // The parent of 3001 is 3003, which is deleted along with it. No category is left to take the
    // reference, so it becomes 0 and not an id that is gone.
    EXPECT_EQ(0u, Stored(2001)->tagged.categoryId);
}

} // namespace
} // namespace vemar::testing
