#include <random>
#include <set>
#include <sstream>

#include "tests/store/DataBaseFixture.h"
#include "model/Split.h"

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

namespace {

// The split as its editor loads it; false when it is not stored.
bool LoadSplit(TDataBase& db, uint64_t id, TSplit& split)
{
    const auto* stored = dynamic_cast<const TSplit*>(db.FindEntry(id, tblObjects));
    if (stored == nullptr) return false;
    split = *stored;
    split.LoadStrings(db);
    db.GetSplitParts(id, split.lines, true);
    return true;
}

// A split of the database's first account with a line of each amount; its id.
uint64_t AddSplit(TDataBase& db, std::initializer_list<double> amounts, const std::u16string& text)
{
    TSplit s;
    s.accountId = db.Header().viewState.lastAccountId;
    s.date = ADate::Encode(2026, 2, 12);
    s.description = text;
    s.comment = u"note " + text;
    for (const double amount : amounts) {
        TTransaction line;
        line.fromAccountId = s.accountId;
        line.amountOut = amount;
        line.description = text + u" line";
        line.tags = {7};
        s.lines.push_back(line);
    }
    db.BeginUndoStep(ukAdd);
    EXPECT_TRUE(db.StoreSplit(s));
    std::vector<TBaseEntry*> splits;
    db.GetEntries(etSplit, tblObjects, splits);
    return splits.empty() ? 0 : splits.back()->GetId();
}

// What a copy does to a split: the split editor's changes, a line changed on its own (its amount
// fixed up elsewhere: the split keeps its stamp), the split deleted.
enum class SplitChange { description, lineAmount, addLine, removeLine, lineAlone, remove };

void ChangeSplit(TDataBase& db, uint64_t id, SplitChange change, unsigned n)
{
    TSplit split;
    if (!LoadSplit(db, id, split) || split.lines.empty()) return;
    TTransaction& line = split.lines[n % split.lines.size()];
    switch (change) {
    case SplitChange::remove:
        db.BeginUndoStep(ukDelete);
        EXPECT_TRUE(db.DeleteTransaction(id));
        return;
    case SplitChange::lineAlone: {
        auto alone = std::make_unique<TTransaction>(line);
        alone->amountOut += 1;
        db.BeginUndoStep(ukEdit);
        EXPECT_NE(0u, db.StoreEntry(std::move(alone), CurrentTimestamp()));
        return;
    }
    case SplitChange::description:
        split.description += u"+";
        break;
    case SplitChange::lineAmount:
        line.amountOut += 2;
        break;
    case SplitChange::addLine: {
        TTransaction added;
        added.fromAccountId = split.accountId;
        added.amountOut = 100 + n;
        added.description = u"added";
        split.lines.push_back(added);
        break;
    }
    case SplitChange::removeLine:
        if (split.lines.size() < 2) return;
        split.lines.erase(split.lines.begin() + n % split.lines.size());
        break;
    }
    db.BeginUndoStep(ukEdit);
    EXPECT_TRUE(db.StoreSplit(split));
}

// What a split reads as in its editor: its description and its lines (id, amount, description).
std::string SplitAsRead(TDataBase& db, uint64_t id)
{
    TSplit split;
    if (!LoadSplit(db, id, split)) return "none";
    std::ostringstream out;
    out << std::string(split.description.begin(), split.description.end()) << ":";
    for (const TTransaction& line : split.lines)
        out << " " << line.GetId() << "=" << line.amountOut << "/" << line.description.size() << "/" << line.tags.size();
    return out.str();
}

// What holds on every copy once the copies met: every split has lines, every line of a split has
// its split, and the texts they name are stored.
void ExpectSplitsWhole(TDataBase& db, const char* copy)
{
    SCOPED_TRACE(copy);
    std::set<uint64_t> withLines;
    for (const auto& [id, entry] : db.GetTable(tblTransactions)) {
        const auto* line = dynamic_cast<const TTransactionRecord*>(entry.get());
        if (line == nullptr || line->splitId == 0) continue;
        withLines.insert(line->splitId);
        EXPECT_NE(nullptr, dynamic_cast<const TSplit*>(db.FindEntry(line->splitId, tblObjects)))
            << "line " << id << " of split " << line->splitId << " without its split";
        EXPECT_TRUE(line->descriptionId == 0 || db.EntryExists(line->descriptionId, tblStrings))
            << "line " << id << " names a text that is not stored";
    }
    std::vector<TBaseEntry*> splits;
    db.GetEntries(etSplit, tblObjects, splits);
    for (const TBaseEntry* entry : splits) {
        const auto& split = static_cast<const TSplit&>(*entry);
        EXPECT_TRUE(withLines.count(split.GetId())) << "split " << split.GetId() << " without lines";
        EXPECT_TRUE(split.descriptionId == 0 || db.EntryExists(split.descriptionId, tblStrings))
            << "split " << split.GetId() << " names a text that is not stored";
    }
}

class SplitConvergence : public DataBaseTest {
protected:
    // A new database with a split of three lines, saved and opened as two copies a and b with
    // nothing left to send; the split's id.
    uint64_t OnTwoCopies(TDataBase& a, TDataBase& b, const std::string& name)
    {
        const auto file = CreateAndOpen(a, name);
        const uint64_t id = AddSplit(a, {10, 20, 30}, u"Groceries");
        EXPECT_EQ(0, a.SaveDataBase(false));
        EXPECT_EQ(0, b.OpenDataBase(U(file)));
        a.ClearJournal();
        b.ClearJournal();
        return id;
    }

    // The copies meet through the shared file (either saving first) or through part files, twice
    // round: what one copy brought back reaches the other with the next part file.
    enum class Way { aSavesFirst, bSavesFirst, partFiles };
    void Meet(TDataBase& a, TDataBase& b, Way way)
    {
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
            for (int round = 0; round < 2; ++round) {
                const auto pa = dir.File("a" + std::to_string(++parts_) + ".part");
                const auto pb = dir.File("b" + std::to_string(parts_) + ".part");
                const int8_t wa = a.WritePartFile(U(pa));
                const int8_t wb = b.WritePartFile(U(pb));
                // A part file carries whole splits: none stands without lines after any file.
                if (wb == 0) {
                    ASSERT_EQ(0, a.ReadPartFile(U(pb)));
                    ExpectSplitsWhole(a, "a, a part file read");
                }
                if (wa == 0) {
                    ASSERT_EQ(0, b.ReadPartFile(U(pa)));
                    ExpectSplitsWhole(b, "b, a part file read");
                }
            }
            break;
        }
    }

    static constexpr Way kWays[] = {Way::aSavesFirst, Way::bSavesFirst, Way::partFiles};
    static constexpr SplitChange kChanges[] = {SplitChange::description, SplitChange::lineAmount, SplitChange::addLine,
                                               SplitChange::removeLine, SplitChange::lineAlone};
    int parts_ = 0;
    int files_ = 0;
};

// A split and its lines merge as one entry. Deleted on one copy and changed later on the other
// (its description, a line, a line added or taken out, a line changed on its own), the split comes
// back on both copies as the change left it, with all its lines and texts; changed on one copy and
// deleted later on the other, it is gone from both with all its lines, a line added meanwhile too.
TEST_F(SplitConvergence, ASplitAndItsLinesFollowTheLaterOfADeleteAndAChange)
{
    for (const bool deleteFirst : {true, false}) {
        for (const SplitChange change : kChanges) {
            for (const Way way : kWays) {
                SCOPED_TRACE(testing::Message() << (deleteFirst ? "deleted, then changed" : "changed, then deleted")
                                                << ", change " << static_cast<int>(change) << ", way "
                                                << static_cast<int>(way));
                TDataBase a, b;
                const uint64_t id = OnTwoCopies(a, b, "split-" + std::to_string(++files_) + ".xqd");
                clock.Advance(10000);
                if (deleteFirst) ChangeSplit(a, id, SplitChange::remove, 0);
                else ChangeSplit(a, id, change, 1);
                clock.Advance(10000);
                if (deleteFirst) ChangeSplit(b, id, change, 1);
                else ChangeSplit(b, id, SplitChange::remove, 0);
                // As the copy that changed it last reads it.
                const std::string expected = SplitAsRead(deleteFirst ? b : a, id);
                ASSERT_NE("none", expected);

                Meet(a, b, way);
                if (HasFatalFailure()) return;
                EXPECT_EQ(deleteFirst ? expected : "none", SplitAsRead(a, id));
                EXPECT_EQ(deleteFirst ? expected : "none", SplitAsRead(b, id));
                ExpectSplitsWhole(a, "a");
                ExpectSplitsWhole(b, "b");
                EXPECT_EQ(EntryStream(a), EntryStream(b));
                EXPECT_EQ(a.Tombstones(), b.Tombstones());
            }
        }
    }
}

// A change file carries the whole split when the split or any line changed: a copy that deleted
// the split and reads one change file of a later change (the description only, a line, a line
// added or taken out, a line changed on its own) holds the split at once as the change left it,
// with all its lines and texts, and so does the changing copy once it read the deleting copy's file.
TEST_F(SplitConvergence, OneChangeFileOfALaterChangeBringsTheSplitBackWithAllItsLines)
{
    for (const SplitChange change : kChanges) {
        SCOPED_TRACE(testing::Message() << "change " << static_cast<int>(change));
        TDataBase a, b;
        const uint64_t id = OnTwoCopies(a, b, "one-part-" + std::to_string(++files_) + ".xqd");
        clock.Advance(10000);
        ChangeSplit(a, id, SplitChange::remove, 0);
        clock.Advance(10000);
        ChangeSplit(b, id, change, 1);
        const std::string expected = SplitAsRead(b, id);
        ASSERT_NE("none", expected);

        const auto fromB = dir.File("b-" + std::to_string(files_) + ".part");
        const auto fromA = dir.File("a-" + std::to_string(files_) + ".part");
        ASSERT_EQ(0, a.WritePartFile(U(fromA)));
        ASSERT_EQ(0, b.WritePartFile(U(fromB)));
        ASSERT_EQ(0, a.ReadPartFile(U(fromB)));
        EXPECT_EQ(expected, SplitAsRead(a, id));
        ExpectSplitsWhole(a, "a");
        ASSERT_EQ(0, b.ReadPartFile(U(fromA)));
        EXPECT_EQ(expected, SplitAsRead(b, id));
        ExpectSplitsWhole(b, "b");
    }
}

// Random deletes and changes of a few splits on two copies, which meet in random ways: after every
// meeting no split is left without lines nor a line without its split, and a last meeting through
// the file leaves both copies the same.
TEST_F(SplitConvergence, GeneratedDeletesAndChangesNeverLeaveASplitWithoutLines)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        TDataBase a, b;
        const auto file = CreateAndOpen(a, "splits-" + std::to_string(seed) + ".xqd");
        std::vector<uint64_t> ids;
        for (int i = 0; i < 3; ++i) ids.push_back(AddSplit(a, {10.0 + i, 20, 30}, u"Split"));
        ASSERT_EQ(0, a.SaveDataBase(false));
        ASSERT_EQ(0, b.OpenDataBase(U(file)));
        a.ClearJournal();
        b.ClearJournal();
        TDataBase* copies[] = {&a, &b};
        for (int round = 0; round < 6; ++round) {
            for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n; ++i) {
                clock.Advance(1 + rng() % 20000);
                const auto change = static_cast<SplitChange>(rng() % 6);
                ChangeSplit(*copies[rng() % 2], ids[rng() % ids.size()], change, rng());
            }
            Meet(a, b, kWays[rng() % 3]);
            if (HasFatalFailure()) return;
            ExpectSplitsWhole(a, "a");
            ExpectSplitsWhole(b, "b");
        }
        Meet(a, b, Way::aSavesFirst);
        EXPECT_EQ(EntryStream(a), EntryStream(b));
        EXPECT_EQ(a.Tombstones(), b.Tombstones());
        ExpectSplitsWhole(a, "a");
    }
}

} // namespace
