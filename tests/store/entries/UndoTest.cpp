// Undo and redo steps of the entry store.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <tuple>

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

// What a user sees of a store: each item's table, value, text and tags (sorted).
using ItemState = std::tuple<uint32_t, uint64_t, std::u16string, std::vector<uint64_t>>;
using StoreState = std::map<uint64_t, ItemState>;

StoreState StateOf(TestStore& store)
{
    StoreState state;
    for (uint32_t table : {tblObjects, tblTransactions}) {
        for (const auto& [id, entry] : store.GetTable(table)) {
            auto item = store.Copy(id, table);
            std::sort(item->tags.begin(), item->tags.end());
            state[id] = {table, item->value, item->text, item->tags};
        }
    }
    return state;
}

// The store's own books agree with what it holds: every text and tag link belongs to a stored
// item, and no stored id has a tombstone.
void ExpectSound(TestStore& store)
{
    std::vector<uint64_t> texts;
    size_t links = 0;
    for (uint32_t table : {tblObjects, tblTransactions}) {
        for (const auto& [id, entry] : store.GetTable(table)) {
            const auto& item = static_cast<const TestItem&>(*entry);
            if (item.textId != 0) texts.push_back(item.textId);
            std::vector<TBaseEntry*> children;
            store.GetChildEntries(id, kLinkType, children);
            links += children.size();
        }
    }
    std::sort(texts.begin(), texts.end());
    std::vector<uint64_t> held;
    for (const auto& [id, entry] : store.GetTable(tblStrings)) held.push_back(id);
    EXPECT_EQ(texts, held);
    EXPECT_EQ(links, store.GetTable(tblChildren).size());
    for (const auto& table : {tblObjects, tblTransactions, tblStrings, tblChildren})
        for (const auto& [id, entry] : store.GetTable(table)) EXPECT_EQ(0u, store.Tombstones().count(id)) << id;
}

// Random steps of adds, changes (value, text, tags) and deletes, some touching one item several
// times (created and changed, changed and deleted, deleted and stored again under its id), some
// made as one bulk change, with random undos, redos and new steps in between: after every move the
// store shows exactly the state a plain list of the states after each step says it should.
TEST_F(Undo, RandomStepsUndoneAndRedoneAgreeWithTheStatesTheyLeft)
{
    std::mt19937 rng(2026);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        TestStore store;
        uint64_t next = 1;
        for (int i = 0; i < 40; ++i) store.Add(next++, i % 3 ? u"text " + std::u16string(1, u'a' + i % 26) : u"", {uint64_t(i % 4)},
                                               0, i % 2 ? kMovementType : kItemType);
        store.ClearUndoHistory();
        std::vector<StoreState> states{StateOf(store)};
        size_t at = 0;
        auto ids = [&] {
            std::vector<std::pair<uint64_t, uint32_t>> held;
            for (const auto& [id, item] : states[at]) held.emplace_back(id, std::get<0>(item));
            return held;
        };
        auto tags = [&] {
            std::vector<uint64_t> list;
            for (size_t n = pick(4); n > 0; --n) list.push_back(1 + pick(6));
            return list;
        };
        // At most 60 steps a round: every one of them stays undoable.
        for (int move = 0; move < 120; ++move) {
            clock.Advance(1 + pick(3));
            const size_t what = pick(10);
            if (what < 3 && at > 0) {
                ASSERT_NE(uint32_t{ukNone}, store.GetUndoKind());
                store.Undo();
                --at;
            } else if (what < 5 && at + 1 < states.size()) {
                ASSERT_NE(uint32_t{ukNone}, store.GetRedoKind());
                store.Redo();
                ++at;
            } else if (states.size() < 60 || at + 1 < states.size()) {
                store.BeginUndoStep(ukEdit);
                std::optional<TCoreDB::TBulkChange> bulk;
                if (pick(3) == 0) bulk.emplace(store);
                const auto held = ids();
                // Each step changes at least one value, so that no step is empty.
                for (size_t n = 1 + pick(5); n > 0; --n) {
                    clock.Advance(1);
                    const size_t op = pick(10);
                    if (op < 3 || held.empty()) {
                        const uint64_t id = store.Add(next++, pick(2) ? u"new " + std::u16string(1, u'a' + pick(26)) : u"",
                                                      tags(), 0, pick(2) ? kMovementType : kItemType);
                        if (pick(3) == 0) {
                            // Created and changed in the same step.
                            auto again = store.Copy(id, store.FindEntry(id, tblObjects) ? tblObjects : tblTransactions);
                            again->value = next++;
                            again->tags = tags();
                            store.StoreEntry(std::move(again), CurrentTimestamp());
                        }
                        continue;
                    }
                    const auto [id, table] = held[pick(held.size())];
                    auto item = store.Copy(id, table);
                    if (!item) continue; // deleted earlier in this step
                    if (op < 7) {
                        item->value = next++;
                        if (pick(2)) item->text = pick(3) ? u"changed " + std::u16string(1, u'a' + pick(26)) : u"";
                        if (pick(2)) item->tags = tags();
                        store.StoreEntry(std::move(item), CurrentTimestamp());
                    } else {
                        store.DeleteEntry(table, id);
                        if (op == 9) {
                            // Stored again under its id, as a new value.
                            item->value = next++;
                            item->ResetStringIds();
                            store.StoreEntry(std::move(item), CurrentTimestamp());
                        }
                    }
                }
                bulk.reset();
                states.resize(at + 1);
                states.push_back(StateOf(store));
                ++at;
                ASSERT_NE(states[at - 1], states[at]);
            }
            ASSERT_EQ(states[at], StateOf(store)) << "move " << move;
            ExpectSound(store);
            if (HasFatalFailure()) return;
        }
        // Back to the start and forward to the end again.
        for (; at > 0; --at) store.Undo();
        ASSERT_EQ(states[0], StateOf(store));
        for (; at + 1 < states.size(); ++at) store.Redo();
        ASSERT_EQ(states[at], StateOf(store));
        ExpectSound(store);
    }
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
