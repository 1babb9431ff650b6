#include <random>

#include "tests/store/DataBaseFixture.h"

using namespace vemar;
using namespace vemar::test;

namespace {

class Convergence : public DataBaseTest {
protected:
    // A new database with the transaction (from its account, on a day of its own), saved and
    // opened as two copies a and b with nothing left to send; the transaction's id.
    uint64_t OnTwoCopies(TDataBase& a, TDataBase& b, const std::string& name, TTransaction t)
    {
        const auto file = CreateAndOpen(a, name);
        t.fromAccountId = a.Header().viewState.lastAccountId;
        t.date = ADate::Encode(2026, 2, 10);
        a.BeginUndoStep(ukAdd);
        const uint64_t id = a.AddTransaction(t);
        EXPECT_EQ(0, a.SaveDataBase(false));
        EXPECT_EQ(0, b.OpenDataBase(U(file)));
        a.ClearJournal();
        b.ClearJournal();
        return id;
    }
};

// Random adds, edits and deletes on two copies of one database, exchanged through the shared file
// (each save merges the other's) or through part files, in random order: afterwards both copies
// hold the same entries, texts and tombstones.
TEST_F(Convergence, TwoCopiesEndIdentical)
{
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        TDataBase a, b;
        const auto file = CreateAndOpen(a, "shared-" + std::to_string(seed) + ".xqd");
        ASSERT_EQ(0, b.OpenDataBase(U(file)));
        a.ClearJournal();
        b.ClearJournal();
        TDataBase* copies[] = {&a, &b};
        int parts = 0;

        auto randomChange = [&](TDataBase& db) {
            clock.Advance(1 + rng() % 20000);
            std::vector<TBaseEntry*> all;
            db.GetEntries(etTransaction, tblTransactions, all);
            const unsigned choice = all.empty() ? 0 : rng() % 3;
            if (choice == 0) {
                AddSpending(db, rng() % 1000, u"t" + std::u16string(1, static_cast<char16_t>(u'a' + rng() % 26)));
            } else if (choice == 1) {
                auto copy = std::make_unique<TTransaction>(static_cast<TTransactionRecord&>(*all[rng() % all.size()]));
                copy->LoadStrings(db);
                copy->description += u"+";
                copy->amountOut += 1;
                db.BeginUndoStep(ukEdit);
                db.StoreEntry(std::move(copy), CurrentTimestamp());
            } else {
                db.BeginUndoStep(ukDelete);
                db.DeleteEntry(tblTransactions, all[rng() % all.size()]->GetId());
            }
        };
        auto exchange = [&] {
            if (rng() % 2 == 0) {
                TDataBase* first = copies[rng() % 2];
                TDataBase* second = first == &a ? &b : &a;
                ASSERT_EQ(0, first->SaveDataBase(false));
                ASSERT_EQ(0, second->SaveDataBase(false));
                ASSERT_EQ(0, first->SaveDataBase(false));
            } else {
                const auto pa = dir.File("a" + std::to_string(++parts) + ".part");
                const auto pb = dir.File("b" + std::to_string(parts) + ".part");
                const int8_t wa = a.WritePartFile(U(pa));
                const int8_t wb = b.WritePartFile(U(pb));
                if (rng() % 2 == 0) {
                    if (wb == 0) {
                        EXPECT_EQ(0, a.ReadPartFile(U(pb)));
                    }
                    if (wa == 0) {
                        EXPECT_EQ(0, b.ReadPartFile(U(pa)));
                    }
                } else {
                    if (wa == 0) {
                        EXPECT_EQ(0, b.ReadPartFile(U(pa)));
                    }
                    if (wb == 0) {
                        EXPECT_EQ(0, a.ReadPartFile(U(pb)));
                    }
                }
            }
        };
        for (int round = 0; round < 12; ++round) {
            for (int i = 0; i < 8; ++i) randomChange(*copies[rng() % 2]);
            exchange();
            if (HasFatalFailure()) return;
        }
        // A last full exchange through the file: every change has then reached both copies.
        ASSERT_EQ(0, a.SaveDataBase(false));
        ASSERT_EQ(0, b.SaveDataBase(false));
        ASSERT_EQ(0, a.SaveDataBase(false));
        EXPECT_EQ(EntryStream(a), EntryStream(b));
        EXPECT_EQ(a.Tombstones(), b.Tombstones());
        EXPECT_FALSE(a.GetTable(tblTransactions).empty());
    }
}

// The tags of one transaction, as the editor loads them.
std::vector<uint64_t> TagsOf(TDataBase& db, uint64_t id)
{
    const TBaseEntry* e = db.FindEntry(id, tblTransactions);
    if (!e) return {};
    TTransaction copy(static_cast<const TTransactionRecord&>(*e));
    copy.LoadStrings(db);
    return copy.tags;
}

void SetTags(TDataBase& db, uint64_t id, std::vector<uint64_t> tags)
{
    auto copy = std::make_unique<TTransaction>(static_cast<const TTransactionRecord&>(*db.FindEntry(id, tblTransactions)));
    copy->LoadStrings(db);
    copy->tags = std::move(tags);
    db.BeginUndoStep(ukEdit);
    ASSERT_NE(0u, db.StoreEntry(std::move(copy), CurrentTimestamp()));
}

// Each copy changes the tags of one transaction, and neither change undoes the other's, whether the
// copies meet through the shared file or through part files, in either order.
TEST_F(Convergence, TagChangesOnTwoCopiesBothSurvive)
{
    struct Case {
        const char* name;
        std::vector<uint64_t> onA, onB, merged;
    } cases[] = {
        {"each removes another tag", {2, 3}, {1, 2}, {2}},
        {"one changes a tag, the other removes one", {1, 5, 3}, {1, 2}, {1, 5}},
        {"one adds a tag, the other removes one", {1, 2, 3, 4}, {2, 3}, {2, 3, 4}},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const bool throughParts : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (throughParts ? ", part files" : ", shared file"));
            TDataBase a, b;
            TTransaction t;
            t.tags = {1, 2, 3};
            const uint64_t id = OnTwoCopies(a, b, "tags-" + std::to_string(++n) + ".xqd", t);

            clock.Advance(10000);
            SetTags(a, id, c.onA);
            clock.Advance(10000);
            SetTags(b, id, c.onB);
            if (throughParts) {
                ASSERT_EQ(0, a.WritePartFile(U(dir.File("a.part"))));
                ASSERT_EQ(0, b.WritePartFile(U(dir.File("b.part"))));
                ASSERT_EQ(0, a.ReadPartFile(U(dir.File("b.part"))));
                ASSERT_EQ(0, b.ReadPartFile(U(dir.File("a.part"))));
            } else {
                ASSERT_EQ(0, b.SaveDataBase(false));
                ASSERT_EQ(0, a.SaveDataBase(false));
                ASSERT_EQ(0, b.SaveDataBase(false));
            }
            EXPECT_EQ(c.merged, TagsOf(a, id));
            EXPECT_EQ(c.merged, TagsOf(b, id));
            EXPECT_EQ(EntryStream(a), EntryStream(b));
        }
    }
}

// One copy deletes a transaction, the other changes its description later. Whichever way the copies
// meet, the transaction comes back with the change and with everything the change left as it was:
// its comment, its tags, and no text id that names nothing.
TEST_F(Convergence, AnEntryBroughtBackByALaterChangeKeepsItsTextsAndTags)
{
    enum class Way { aSavesFirst, bSavesFirst, partFiles };
    int n = 0;
    for (const Way way : {Way::aSavesFirst, Way::bSavesFirst, Way::partFiles}) {
        SCOPED_TRACE(static_cast<int>(way));
        TDataBase a, b;
        TTransaction t;
        t.description = u"Rent";
        t.comment = u"paid in cash";
        t.tags = {11, 12};
        const uint64_t id = OnTwoCopies(a, b, "back-" + std::to_string(++n) + ".xqd", t);

        clock.Advance(10000);
        a.BeginUndoStep(ukDelete);
        ASSERT_TRUE(a.DeleteEntry(tblTransactions, id));
        clock.Advance(10000);
        auto edited = std::make_unique<TTransaction>(static_cast<const TTransactionRecord&>(*b.FindEntry(id, tblTransactions)));
        edited->LoadStrings(b);
        edited->description = u"Rent, March";
        b.BeginUndoStep(ukEdit);
        ASSERT_NE(0u, b.StoreEntry(std::move(edited), CurrentTimestamp()));

        switch (way) {
        case Way::aSavesFirst:
            ASSERT_EQ(0, a.SaveDataBase(false));
            ASSERT_EQ(0, b.SaveDataBase(false));
            ASSERT_EQ(0, a.SaveDataBase(false));
            break;
        case Way::bSavesFirst:
            ASSERT_EQ(0, b.SaveDataBase(false));
            ASSERT_EQ(0, a.SaveDataBase(false));
            ASSERT_EQ(0, b.SaveDataBase(false));
            break;
        case Way::partFiles:
            // Twice round: what one copy brought back reaches the other with the next part file.
            for (int round = 0; round < 2; ++round) {
                const auto pa = dir.File("a" + std::to_string(round) + ".part");
                const auto pb = dir.File("b" + std::to_string(round) + ".part");
                const int8_t wa = a.WritePartFile(U(pa));
                const int8_t wb = b.WritePartFile(U(pb));
                if (wb == 0) {
                    ASSERT_EQ(0, a.ReadPartFile(U(pb)));
                }
                if (wa == 0) {
                    ASSERT_EQ(0, b.ReadPartFile(U(pa)));
                }
            }
            break;
        }
        for (TDataBase* db : {&a, &b}) {
            const TBaseEntry* stored = db->FindEntry(id, tblTransactions);
            ASSERT_NE(nullptr, stored);
            const auto& back = static_cast<const TTransactionRecord&>(*stored);
            EXPECT_TRUE(db->EntryExists(back.descriptionId, tblStrings));
            EXPECT_TRUE(db->EntryExists(back.commentId, tblStrings)) << "a text id that names nothing";
            EXPECT_EQ(u"Rent, March", DescriptionOf(*db, id));
            TTransaction copy(back);
            copy.LoadStrings(*db);
            EXPECT_EQ(u"paid in cash", copy.comment);
            EXPECT_EQ((std::vector<uint64_t>{11, 12}), copy.tags);
        }
        EXPECT_EQ(EntryStream(a), EntryStream(b));
    }
}

} // namespace
