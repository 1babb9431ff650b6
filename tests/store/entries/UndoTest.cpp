// Undo and redo steps of the entry store.
#include <gtest/gtest.h>

#include "store/StoreFixtures.h"

using namespace storetest;

namespace {

class Undo : public ::testing::Test, public ClockFixture {
protected:
    TestStore db;

    uint64_t ValueOf(uint64_t id) { return static_cast<TestItem*>(db.FindEntry(id, tblObjects))->value; }
    void Change(uint64_t id, uint64_t value, std::u16string text = u"")
    {
        auto item = db.Copy(id);
        item->value = value;
        if (!text.empty()) item->text = text;
        clock.Advance(10);
        db.StoreEntry(std::move(item), CurrentTimestamp());
    }
};

TEST_F(Undo, StepPositionsAndKinds)
{
    db.BeginUndoStep(ukAdd);
    EXPECT_EQ(1u, db.UndoPosition());
    // An empty current step is replaced by the next one under the same number.
    db.BeginUndoStep(ukEdit);
    EXPECT_EQ(1u, db.UndoPosition());
    db.Add(1);
    db.BeginUndoStep(ukDelete);
    db.BeginUndoStep(ukImport); // replaces the empty delete step
    EXPECT_EQ(2u, db.UndoPosition());
    // Only empty steps above a non-empty one: the undo kind is found below them.
    EXPECT_EQ(uint32_t{ukEdit}, db.GetUndoKind());
    EXPECT_EQ(1u, db.UndoPosition());
    db.Undo();
    EXPECT_EQ(0u, db.UndoPosition());
    EXPECT_EQ(uint32_t{ukEdit}, db.GetRedoKind());
    EXPECT_EQ(uint32_t{ukNone}, db.GetUndoKind());
    // Beginning a step ends every redo, also when it is discarded at once.
    db.BeginUndoStep(ukAdd);
    db.DiscardUndoStep();
    EXPECT_EQ(uint32_t{ukNone}, db.GetRedoKind());
    // Nothing to undo or redo: nothing changes.
    db.Undo();
    db.Redo();
    EXPECT_EQ(0u, db.UndoPosition());
}

TEST_F(Undo, UndoingAnEmptyStepLeavesAnEmptyRedoStep)
{
    db.BeginUndoStep(ukAdd);
    db.Add(1);
    db.BeginUndoStep(ukReconciliation);
    db.Undo();
    EXPECT_EQ(1u, db.UndoPosition());
    EXPECT_EQ(uint32_t{ukReconciliation}, db.GetRedoKind());
}

TEST_F(Undo, SixtyFiveStepsCanBeUndoneInARow)
{
    std::vector<uint64_t> ids;
    for (int i = 0; i < 66; ++i) {
        db.BeginUndoStep(ukAdd);
        ids.push_back(db.Add(static_cast<uint64_t>(i)));
    }
    EXPECT_EQ(0u, db.UndoSteps().count(1));
    for (int i = 0; i < 65; ++i) {
        EXPECT_EQ(uint32_t{ukAdd}, db.GetUndoKind()) << i;
        db.Undo();
    }
    EXPECT_EQ(uint32_t{ukNone}, db.GetUndoKind());
    db.Undo();
    EXPECT_NE(nullptr, db.FindEntry(ids[0], tblObjects));
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(nullptr, db.FindEntry(ids[i], tblObjects));
    for (int i = 0; i < 65; ++i) db.Redo();
    for (uint64_t id : ids) EXPECT_NE(nullptr, db.FindEntry(id, tblObjects));
}

TEST_F(Undo, AddWithTextsAndTagsComesAndGoesWhole)
{
    db.BeginUndoStep(ukAdd);
    const uint64_t id = db.Add(5, u"groceries", {7, 8});
    const auto textId = db.Copy(id)->textId;
    clock.Advance(100);
    db.Undo();
    EXPECT_EQ(nullptr, db.FindEntry(id, tblObjects));
    EXPECT_EQ(nullptr, db.FindEntry(textId, tblStrings));
    EXPECT_TRUE(db.GetTable(tblChildren).empty());
    EXPECT_EQ(4u, db.Tombstones().size());
    const uint64_t tombStamp = db.Tombstones().at(id).stamp;

    clock.Advance(100);
    db.Redo();
    auto item = db.Copy(id);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(u"groceries", item->text);
    EXPECT_EQ((std::vector<uint64_t>{7, 8}), item->tags);
    EXPECT_GT(db.FindEntry(id, tblObjects)->GetStamp(), tombStamp);
    EXPECT_TRUE(db.Tombstones().empty());
}

TEST_F(Undo, DeleteIsUndoneAboveTheTombstonesAndJournalled)
{
    const uint64_t id = db.Add(5, u"rent");
    db.BeginUndoStep(ukDelete);
    db.DeleteEntry(tblObjects, id);
    const uint64_t tombStamp = db.Tombstones().at(id).stamp;
    db.ClearJournal();
    db.Undo();
    EXPECT_TRUE(db.Tombstones().empty());
    EXPECT_GT(db.FindEntry(id, tblObjects)->GetStamp(), tombStamp);
    EXPECT_EQ(u"rent", db.Copy(id)->text);
    ASSERT_EQ(2u, db.Journal().size());
    for (const auto& item : db.Journal()) EXPECT_FALSE(item.deleted);
}

TEST_F(Undo, AnEntryChangedTwiceReturnsToItsStateBeforeTheStepAndRedoBringsTheLatest)
{
    const uint64_t id = db.Add(1, u"one");
    db.BeginUndoStep(ukEdit);
    Change(id, 2, u"two");
    Change(id, 3, u"three");
    const uint64_t latestStamp = db.FindEntry(id, tblObjects)->GetStamp();
    db.Undo();
    EXPECT_EQ(1u, ValueOf(id));
    EXPECT_EQ(u"one", db.Copy(id)->text);
    // Restored versions win a later merge against the undone state.
    EXPECT_GT(db.FindEntry(id, tblObjects)->GetStamp(), latestStamp);
    db.Redo();
    EXPECT_EQ(3u, ValueOf(id));
    EXPECT_EQ(u"three", db.Copy(id)->text);
}

// An entry that a step created and then stored again, or created and deleted, is absent after the
// step is undone; Redo brings back its state at the end of the step.
TEST_F(Undo, EntriesCreatedWithinAStepAreAbsentAfterUndo)
{
    struct Case {
        const char* name;
        bool storeAgain;
        bool deleteAtEnd;
    } cases[] = {{"created, stored again", true, false},
                 {"created, stored again, deleted", true, true},
                 {"created, deleted", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestStore store;
        const uint64_t before = store.Add(100, u"before");
        store.BeginUndoStep(ukAdd);
        auto item = std::make_unique<TestItem>();
        item->value = 1;
        item->text = u"first";
        item->tags = {9};
        const uint64_t id = store.StoreEntry(std::move(item), CurrentTimestamp());
        if (c.storeAgain) {
            auto again = store.Copy(id);
            again->value = 2;
            again->text = u"second";
            again->tags = {9, 10};
            store.StoreEntry(std::move(again), CurrentTimestamp());
        }
        if (c.deleteAtEnd) store.DeleteEntry(tblObjects, id);
        store.Undo();
        EXPECT_EQ(nullptr, store.FindEntry(id, tblObjects));
        EXPECT_EQ(1u, store.GetTable(tblStrings).size()); // only the text of "before"
        EXPECT_TRUE(store.GetTable(tblChildren).empty());
        EXPECT_NE(nullptr, store.FindEntry(before, tblObjects));

        store.Redo();
        if (c.deleteAtEnd) {
            EXPECT_EQ(nullptr, store.FindEntry(id, tblObjects));
            EXPECT_EQ(1u, store.GetTable(tblStrings).size());
        } else {
            auto back = store.Copy(id);
            ASSERT_NE(nullptr, back);
            EXPECT_EQ(2u, back->value);
            EXPECT_EQ(u"second", back->text);
            EXPECT_EQ((std::vector<uint64_t>{9, 10}), back->tags);
        }
        store.Undo();
        EXPECT_EQ(nullptr, store.FindEntry(id, tblObjects));
    }
}

TEST_F(Undo, DeletedAndStoredAgainUnderTheSameIdComesBackAsBefore)
{
    const uint64_t id = db.Add(1, u"old");
    db.BeginUndoStep(ukEdit);
    db.DeleteEntry(tblObjects, id);
    auto again = std::make_unique<TestItem>();
    again->SetId(id);
    again->value = 2;
    db.StoreEntry(std::move(again), CurrentTimestamp());
    Change(id, 3);
    db.Undo();
    EXPECT_EQ(1u, ValueOf(id));
    EXPECT_EQ(u"old", db.Copy(id)->text);
    db.Redo();
    EXPECT_EQ(3u, ValueOf(id));
}

TEST_F(Undo, DiscardedStepsKeepTheirChangesAndTheStepBeforeStaysUndoable)
{
    db.BeginUndoStep(ukAdd);
    const uint64_t a = db.Add(1);
    db.BeginUndoStep(ukEdit);
    const uint64_t b = db.Add(2);
    db.DiscardUndoStep();
    EXPECT_EQ(uint32_t{ukAdd}, db.GetUndoKind());
    db.Undo();
    EXPECT_EQ(nullptr, db.FindEntry(a, tblObjects));
    EXPECT_NE(nullptr, db.FindEntry(b, tblObjects));
}

TEST_F(Undo, RefusedDeleteDuringUndoIsPassedOver)
{
    db.BeginUndoStep(ukAdd);
    auto item = std::make_unique<TestItem>();
    item->SetOwner(1, 0, 8);
    const uint64_t locked = db.StoreEntry(std::move(item), CurrentTimestamp());
    const uint64_t free = db.Add(1);
    db.SetCurrentUser(9);
    db.Undo();
    EXPECT_NE(nullptr, db.FindEntry(locked, tblObjects));
    EXPECT_EQ(nullptr, db.FindEntry(free, tblObjects));
}

} // namespace
