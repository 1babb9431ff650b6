#include <gtest/gtest.h>

#include "tests/store/queries/QueryFixture.h"
#include "model/ByteStreams.h"
#include "model/Split.h"

namespace vemar::testing {
namespace {

class Splits : public QueryTest {
protected:
    static TTransaction Part(uint64_t from, uint64_t to, double out, double in, std::u16string text = u"")
    {
        TTransaction p;
        p.fromAccountId = from;
        p.toAccountId = to;
        p.amountOut = out;
        p.amountIn = in;
        p.description = std::move(text);
        return p;
    }
    // A stored split as the editor gets it: header and parts with their texts. A split that is not
    // stored fails the test and gives an empty one, so that the checks after it fail rather than
    // crash the test binary.
    TSplit Load(QueryDB& from, uint64_t id)
    {
        const auto* stored = dynamic_cast<const TSplit*>(from.FindEntry(id, tblObjects));
        if (stored == nullptr) {
            ADD_FAILURE() << "no split " << id;
            return TSplit();
        }
        TSplit s(*stored);
        s.LoadStrings(from);
        from.GetSplitParts(id, s.lines, true);
        return s;
    }
    // A copy of a stored part; a part that is not stored fails the test and reads as a new one.
    TTransaction StoredPart(uint64_t id)
    {
        const TTransactionRecord* stored = Stored(id);
        if (stored == nullptr) {
            ADD_FAILURE() << "no part " << id;
            return TTransaction();
        }
        return TTransaction(*stored);
    }
    static std::vector<uint64_t> PartIds(QueryDB& from, uint64_t split)
    {
        std::vector<TTransaction> parts;
        from.GetSplitParts(split, parts, false);
        std::vector<uint64_t> ids;
        for (const TTransaction& p : parts)
            ids.push_back(p.GetId());
        return ids;
    }
    static std::vector<uint8_t> Stream(QueryDB& from)
    {
        OutputStream out;
        out.CreateMemory();
        EXPECT_TRUE(from.SaveEntries(out));
        return out.TakeBytes();
    }
    static void Merge(QueryDB& into, const std::vector<uint8_t>& bytes)
    {
        InputStream in;
        in.Attach(bytes);
        ASSERT_TRUE(into.LoadEntries(in));
    }
    uint64_t NewSplit(QueryDB& into)
    {
        TSplit s;
        s.date = today - 1;
        s.accountId = 1000;
        s.status = TTransaction::kReconciled;
        s.lines = {Part(1000, 0, 10, 0, u"one"), Part(1000, 0, 20, 25, u"two"), Part(1000, 1001, 30, 30)};
        EXPECT_TRUE(into.StoreSplit(s));
        std::vector<TBaseEntry*> splits;
        into.GetEntries(etSplit, tblObjects, splits);
        EXPECT_FALSE(splits.empty());
        return splits.empty() ? 0 : splits.back()->GetId();
    }
    void SetUp() override
    {
        Account(1000);
        Account(1001);
    }
};

TEST_F(Splits, ANewSplitGivesItsPartsItsIdDateStatusAndAccess)
{
    TSplit s;
    s.date = today - 3;
    s.status = TTransaction::kReconciled;
    s.SetOwner(1, 0, 0);
    s.lines = {Part(1000, 0, 10, 7), Part(0, 1000, 3, 25), Part(1000, 1001, 4, 4)};
    s.lines[1].date = today + 9;
    s.lines[1].status = 0;
    ASSERT_TRUE(db.StoreSplit(s));
    EXPECT_EQ(0u, s.GetId()); // the caller's split keeps id 0
    std::vector<TBaseEntry*> splits;
    db.GetEntries(etSplit, tblObjects, splits);
    ASSERT_EQ(1u, splits.size());
    const uint64_t id = splits[0]->GetId();

    std::vector<TTransaction> parts;
    db.GetSplitParts(id, parts, false);
    ASSERT_EQ(3u, parts.size());
    const double outs[] = {10, 0, 4}, ins[] = {0, 25, 4};
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(id, parts[i].splitId);
        EXPECT_EQ(today - 3, parts[i].date);
        EXPECT_EQ(TTransaction::kReconciled, parts[i].status);
        EXPECT_TRUE(parts[i].IsReadOnly());
        EXPECT_EQ(outs[i], parts[i].amountOut);
        EXPECT_EQ(ins[i], parts[i].amountIn);
        EXPECT_EQ(id, s.lines[i].splitId); // the caller's parts carry the new split id
        EXPECT_EQ(parts[i].GetId(), s.lines[i].GetId());
    }
}

TEST_F(Splits, StoringAgainKeepsThePartIds)
{
    const uint64_t id = NewSplit(db);
    const std::vector<uint64_t> before = PartIds(db, id);
    ASSERT_EQ(3u, before.size());
    const uint64_t untouchedStamp = StoredPart(before[0]).GetStamp();

    clock.Advance(10000);
    TSplit s = Load(db, id);
    ASSERT_EQ(3u, s.lines.size());
    s.lines[1].amountOut = 21;                        // changed
    s.lines.erase(s.lines.begin() + 2);               // removed
    s.lines.push_back(Part(1001, 0, 5, 0, u"three")); // new
    ASSERT_TRUE(db.StoreSplit(s));

    const std::vector<uint64_t> after = PartIds(db, id);
    ASSERT_EQ(3u, after.size());
    EXPECT_EQ(before[0], after[0]);
    EXPECT_EQ(before[1], after[1]);
    EXPECT_EQ(nullptr, Stored(before[2]));
    EXPECT_EQ(1u, db.Tombstones().count(before[2]));
    EXPECT_EQ(untouchedStamp, StoredPart(before[0]).GetStamp()); // nothing changed: not stored again
    EXPECT_EQ(21, StoredPart(before[1]).amountOut);
    std::vector<TTransaction> parts;
    db.GetSplitParts(id, parts, true);
    ASSERT_EQ(3u, parts.size());
    EXPECT_EQ(u"one", parts[0].description);
    EXPECT_EQ(u"three", parts[2].description);
}

TEST_F(Splits, TwoCopiesEditingOneSplitCountItsPartsOnce)
{
    const uint64_t id = NewSplit(db);
    QueryDB other;
    Merge(other, Stream(db));

    clock.Advance(10000);
    TSplit mine = Load(db, id);
    ASSERT_EQ(3u, mine.lines.size());
    mine.lines[0].amountOut = 11;
    ASSERT_TRUE(db.StoreSplit(mine));
    clock.Advance(10000);
    TSplit theirs = Load(other, id);
    ASSERT_EQ(3u, theirs.lines.size());
    theirs.lines[2].amountOut = 33;
    theirs.lines[2].amountIn = 33;
    ASSERT_TRUE(other.StoreSplit(theirs));

    Merge(db, Stream(other));
    Merge(other, Stream(db));
    for (QueryDB* copy : {&db, &other}) {
        std::vector<TTransaction> parts;
        copy->GetSplitParts(id, parts, false);
        ASSERT_EQ(3u, parts.size());
        EXPECT_EQ(11, parts[0].amountOut);
        EXPECT_EQ(20, parts[1].amountOut);
        EXPECT_EQ(33, parts[2].amountOut);
        std::vector<TAccount> accounts;
        copy->GetAccountsWithBalances(accounts, true, true, today);
        ASSERT_FALSE(accounts.empty());
        EXPECT_DOUBLE_EQ(-64, accounts[0].balances[0]); // 11 + 20 + 33 out of account 1000, once
    }
}

TEST_F(Splits, APartTheUserMayNotChangeRefusesStoreAndDelete)
{
    const uint64_t id = NewSplit(db);
    const std::vector<uint64_t> ids = PartIds(db, id);
    ASSERT_EQ(3u, ids.size());
    // Another user's read-only part.
    auto locked = std::make_unique<TTransaction>(StoredPart(ids[1]));
    locked->LoadStrings(db);
    locked->SetOwner(1, 0, kOther);
    db.StoreEntry(std::move(locked), CurrentTimestamp());

    db.SetCurrentUser(kMe);
    TSplit s = Load(db, id);
    ASSERT_EQ(3u, s.lines.size());
    s.lines[0].amountOut = 99;
    s.lines.pop_back();
    const size_t journal = db.Journal().size();
    EXPECT_FALSE(db.StoreSplit(s));
    EXPECT_TRUE(db.IsSplitReadOnly(id));
    EXPECT_FALSE(db.DeleteTransaction(id));
    EXPECT_EQ(journal, db.Journal().size()); // nothing was stored or deleted
    EXPECT_EQ(ids, PartIds(db, id));
    EXPECT_EQ(10, StoredPart(ids[0]).amountOut);

    db.SetCurrentUser(0); // nobody logged in: no rights apply
    EXPECT_FALSE(db.IsSplitReadOnly(id));
    EXPECT_TRUE(db.DeleteTransaction(id));
    EXPECT_TRUE(PartIds(db, id).empty());
    EXPECT_EQ(nullptr, db.FindEntry(id, tblObjects));
}

// A part is hidden from the user by its own bytes or through a classification hidden from them, by
// itself or a parent: the one test (IsTransactionHidden) keeps it from every road. It is not among
// the parts the user gets, a store of the split keeps it as it is (it follows only the split's date
// and status) and refuses to move the split to another account, and a delete that would take it is
// refused whole. The Administrator sees all three parts.
TEST_F(Splits, PartsHiddenFromTheUserStayAsTheyAre)
{
    Category(3001, 3, {kOther, false, true});        // hidden from kMe
    Category(3002, vemar::rootFamilyMembers, {kOther, false, true});
    Category(3003, vemar::rootPayees, {kOther, false, true});
    Category(3004, 3003);                             // hidden through its parent
    const struct {
        const char* what;
        void (*hide)(TTransaction&);
    } cases[] = {
        {"its own bytes", [](TTransaction& p) { p.SetOwner(0, 1, kOther); }},
        {"a hidden category", [](TTransaction& p) { p.tagged.categoryId = 3001; }},
        {"a hidden family member", [](TTransaction& p) { p.tagged.familyMemberId = 3002; }},
        {"a payee hidden through its parent", [](TTransaction& p) { p.tagged.payeeId = 3004; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.SetCurrentUser(0);
        const uint64_t id = NewSplit(db);
        const std::vector<uint64_t> ids = PartIds(db, id);
        ASSERT_EQ(3u, ids.size());
        auto hidden = std::make_unique<TTransaction>(StoredPart(ids[1]));
        hidden->LoadStrings(db);
        c.hide(*hidden);
        db.StoreEntry(std::move(hidden), CurrentTimestamp());
        const TTransaction before = StoredPart(ids[1]);

        db.SetCurrentUser(kMe);
        EXPECT_TRUE(db.HoldsHiddenParts(id));
        TSplit s = Load(db, id);
        ASSERT_EQ(2u, s.lines.size()) << "the hidden part is not offered";
        EXPECT_EQ((std::vector<uint64_t>{ids[0], ids[2]}), PartIds(db, id));

        // Another account for the split would leave the hidden part behind.
        const size_t journal = db.Journal().size();
        TSplit moved = s;
        moved.accountId = 1001;
        for (TTransaction& p : moved.lines)
            (p.fromAccountId == 1000 ? p.fromAccountId : p.toAccountId) = 1001;
        moved.lines[1].toAccountId = 1000;
        EXPECT_FALSE(db.StoreSplit(moved));
        EXPECT_FALSE(db.DeleteTransaction(id));
        EXPECT_EQ(journal, db.Journal().size());

        s.date = today - 5;
        s.lines[0].amountOut = 12;
        s.lines.pop_back(); // the transfer the user sees
        ASSERT_TRUE(db.StoreSplit(s));

        db.SetCurrentUser(0);
        EXPECT_FALSE(db.HoldsHiddenParts(id));
        EXPECT_EQ((std::vector<uint64_t>{ids[0], ids[1]}), PartIds(db, id));
        EXPECT_EQ(12, StoredPart(ids[0]).amountOut);
        TTransaction after = StoredPart(ids[1]);
        EXPECT_EQ(today - 5, after.date);
        after.date = before.date;
        EXPECT_EQ(before.EncodeFields(), after.EncodeFields());
        EXPECT_EQ(before.tagged, after.tagged);
        EXPECT_EQ(before.IsHidden(), after.IsHidden());
    }
}

// A part the user sees but may not change (a transfer into an account hidden from them) refuses a
// store and a delete of its split.
TEST_F(Splits, APartIntoAnAccountHiddenFromTheUserRefusesStoreAndDelete)
{
    const uint64_t id = NewSplit(db);
    Account(1002, 0, 0, 0, {kOther, false, true});
    const std::vector<uint64_t> ids = PartIds(db, id);
    auto transfer = std::make_unique<TTransaction>(StoredPart(ids[2]));
    transfer->LoadStrings(db);
    transfer->toAccountId = 1002;
    db.StoreEntry(std::move(transfer), CurrentTimestamp());

    db.SetCurrentUser(kMe);
    EXPECT_FALSE(db.HoldsHiddenParts(id));
    TSplit s = Load(db, id);
    ASSERT_EQ(3u, s.lines.size()) << "a transfer with a side the user sees is theirs to see";
    s.lines[0].amountOut = 12;
    const size_t journal = db.Journal().size();
    EXPECT_FALSE(db.StoreSplit(s));
    EXPECT_FALSE(db.DeleteTransaction(id));
    EXPECT_EQ(journal, db.Journal().size());
    EXPECT_EQ(10, StoredPart(ids[0]).amountOut);
}

// A split hidden from the user itself, by its own bytes or through its account, holds only parts
// hidden from them: none of those refuses a change, but the split is not theirs to store or delete.
TEST_F(Splits, ASplitHiddenFromTheUserIsNeitherStoredNorDeleted)
{
    Account(1002, 0, 0, 0, {kOther, false, true}); // hidden from kMe
    const struct {
        const char* what;
        Access access;
        uint64_t account;
    } cases[] = {
        {"its own bytes", {kOther, false, true}, 1000},
        {"the Administrator's, hidden", {0, false, true}, 1000},
        {"an account hidden from the user", {}, 1002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.SetCurrentUser(0);
        TSplit s;
        s.date = today - 1;
        s.accountId = c.account;
        s.SetOwner(c.access.readOnly, c.access.hidden, c.access.owner);
        s.description = u"Theirs";
        s.lines = {Part(c.account, 0, 10, 0, u"one"), Part(c.account, 0, 20, 0, u"two")};
        ASSERT_TRUE(db.StoreSplit(s));
        const uint64_t id = s.lines[0].splitId;
        const std::vector<uint8_t> before = Stream(db);

        db.SetCurrentUser(kMe);
        EXPECT_TRUE(PartIds(db, id).empty());
        TSplit mine = Load(db, id);
        mine.date = today - 3;
        mine.status = TTransaction::kUncleared;
        mine.description = u"Mine";
        mine.lines = {Part(c.account, 0, 5, 0, u"added")};
        EXPECT_FALSE(db.StoreSplit(mine));
        EXPECT_FALSE(db.DeleteTransaction(id));
        EXPECT_TRUE(before == Stream(db)) << "nothing changed";
    }
}

TEST_F(Splits, AnIdOfAnotherKindIsRefused)
{
    TSplit s;
    s.SetId(1000); // the id of an account
    s.lines = {Part(1000, 0, 1, 0)};
    EXPECT_FALSE(db.StoreSplit(s));
    EXPECT_TRUE(db.GetTable(tblTransactions).empty());
}

} // namespace
} // namespace vemar::testing
