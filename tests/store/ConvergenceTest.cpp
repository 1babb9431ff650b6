#include <random>

#include "tests/store/DataBaseFixture.h"

using namespace vemar;
using namespace vemar::test;

namespace {

using Convergence = DataBaseTest;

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

} // namespace
