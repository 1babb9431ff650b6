// Delete, batch actions, drag and drop and reconciliation against a real database: one undo step per
// command that restores everything, entries the user may not change passed over and counted, split
// parts changed in place.
#include <gtest/gtest.h>

#include "ListFixture.h"
#include "model/ScheduledTransaction.h"
#include "model/Split.h"
#include "ui/transactions/TransactionChanges.h"

namespace uitest {

using namespace ui;
using platform::VTRow;

// Builds rows by hand with just the fields the commands look at, so that most tests need no list
// on screen. Tests that do need one fill it with LoadColumns and Show.
class ChangesTest : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        AddHousehold();
        db->BeginUndoStep(vemar::ukImport); // the household is one step; the commands come after it
        db->BeginUndoStep(vemar::ukAdd);
    }

    static VTRow EntryRow(uint64_t id)
    {
        VTRow row;
        row.RowKind = platform::rkEntry;
        row.Key = id;
        return row;
    }
    static VTRow SplitRow(uint64_t id)
    {
        VTRow row;
        row.RowKind = platform::rkSplit;
        row.Key = id;
        return row;
    }
    // An occurrence is an entry row with a flag and the id of its schedule.
    static VTRow OccurrenceRow(uint64_t schedule, uint64_t key)
    {
        VTRow row = EntryRow(key);
        row.IsOccurrence = true;
        row.ScheduleId = schedule;
        return row;
    }
    // The pointers refer to the elements of the argument. With a temporary, as in
    // Ptrs({EntryRow(1010)}), they last until the end of the full expression, so pass the result
    // straight to the command and don't keep it in a variable.
    static std::vector<const VTRow*> Ptrs(const std::vector<VTRow>& rows)
    {
        std::vector<const VTRow*> out;
        for (const VTRow& r : rows)
            out.push_back(&r);
        return out;
    }
    // Split 500 is worth 25, two expenses from Cash of yesterday: 20 of Groceries and 5 of Cafe.
    // Tests rely on the different categories to hide or change one part alone.
    void AddSplit()
    {
        Split(500, -1, u"Weekly shop");
        Transaction(1010, {.from = kCash, .out = 20, .day = -1, .category = kGroceries, .name = u"Veg", .split = 500});
        Transaction(1011, {.from = kCash, .out = 5, .day = -1, .category = kCafe, .name = u"Snack", .split = 500});
    }
    // Bank belongs to user 77 and is read-only for everyone else; user 55 works now.
    void LogInWithReadOnlyBank()
    {
        auto bank = std::unique_ptr<vemar::TBaseEntry>(db->FindEntry(kBank, vemar::tblObjects)->Clone());
        // The first flag makes the entry read-only and the second hides it, both for users other
        // than the owner given last.
        bank->SetOwner(1, 0, 77);
        db->StoreEntry(std::move(bank), vemar::CurrentTimestamp());
        db->BeginUndoStep(vemar::ukEdit);
        // The user is switched last, so that the change to Bank is not itself made by someone for
        // whom Bank is read-only.
        db->SetCurrentUser(55);
    }
};

TEST_F(ChangesTest, DeleteIsOneUndoStepThatRestoresEverything)
{
    AddSplit();
    const uint32_t before = db->UndoPosition();
    // Part 1010 is listed both on its own and through its split, to show that it is neither
    // deleted nor counted twice.
    const std::vector<VTRow> rows = {EntryRow(1001), EntryRow(1003), SplitRow(500), EntryRow(1010),
                                     VTRow() /* a group row */};
    EXPECT_TRUE(DeleteNeedsQuestion(*db, Ptrs(rows)));
    const TChangeOutcome outcome = DeleteRows(*db, Ptrs(rows));
    // Two plain entries and the split make 3. Part 1010 adds nothing to the count, and the group
    // row is neither changed nor passed over.
    EXPECT_EQ(outcome.Changed, 3); // the split's parts went with it
    EXPECT_EQ(outcome.Passed, 0);
    for (uint64_t id : {1001u, 1003u, 1010u, 1011u})
        EXPECT_EQ(Stored(id), nullptr) << id;
    EXPECT_EQ(db->FindEntry(500, vemar::tblObjects), nullptr);
    EXPECT_EQ(db->UndoPosition(), before + 1);
    db->Undo();
    for (uint64_t id : {1001u, 1003u, 1010u, 1011u})
        EXPECT_NE(Stored(id), nullptr) << id;
    EXPECT_NE(db->FindEntry(500, vemar::tblObjects), nullptr);
}

TEST_F(ChangesTest, DeletingTheLastPartOfASplitDeletesTheSplit)
{
    AddSplit();
    // Two separate commands, so that the second one finds Snack as the only part left. It reports
    // 1 change although the split goes along with the part.
    EXPECT_EQ(DeleteRows(*db, Ptrs({EntryRow(1010)})).Changed, 1);
    EXPECT_NE(db->FindEntry(500, vemar::tblObjects), nullptr); // Snack is still its part
    EXPECT_EQ(DeleteRows(*db, Ptrs({EntryRow(1011)})).Changed, 1);
    EXPECT_EQ(db->FindEntry(500, vemar::tblObjects), nullptr);
}

TEST_F(ChangesTest, PlainRowsNeedNoQuestionButSchedulesDo)
{
    EXPECT_FALSE(DeleteNeedsQuestion(*db, Ptrs({EntryRow(1001), EntryRow(1002)})));
    // A single occurrence is enough to need the question, with no split among the rows.
    EXPECT_TRUE(DeleteNeedsQuestion(*db, Ptrs({OccurrenceRow(9, 1)})));
}

TEST_F(ChangesTest, ReadOnlyRowsArePassedOverCountedAndLeaveTheRedoHistory)
{
    LogInWithReadOnlyBank();
    // Something to redo.
    db->BeginUndoStep(vemar::ukEdit);
    // Works on a copy of the stored record. Its texts are read from the database by LoadStrings,
    // which therefore comes before the comment is replaced.
    auto bread = std::make_unique<vemar::TTransaction>(*Stored(1001));
    bread->LoadStrings(*db);
    bread->comment = u"fresh";
    db->StoreEntry(std::move(bread), vemar::CurrentTimestamp());
    db->Undo();
    // Without a step to redo the checks below would prove nothing, so the test stops here if there
    // is none.
    ASSERT_NE(db->GetRedoKind(), 0u);

    // Only rows of the read-only account: nothing changes, the redo step stays.
    TChangeOutcome outcome = DeleteRows(*db, Ptrs({EntryRow(1003), EntryRow(1000)}));
    // Both entries belong to Bank, so both are passed over.
    EXPECT_EQ(outcome.Changed, 0);
    EXPECT_EQ(outcome.Passed, 2);
    EXPECT_NE(db->GetRedoKind(), 0u);
    TBatchValues values;
    values.Text = u"x";
    outcome = ApplyActionToRows(*db, baComment, values, Ptrs({EntryRow(1003)}));
    EXPECT_EQ(outcome.Passed, 1);
    EXPECT_NE(db->GetRedoKind(), 0u);

    // Mixed: the others change.
    outcome = ApplyActionToRows(*db, baComment, values, Ptrs({EntryRow(1003), EntryRow(1001), EntryRow(1002)}));
    // Each of the three rows is counted once: two changed, and Lunch (1003) passed over without
    // stopping the others.
    EXPECT_EQ(outcome.Changed, 2);
    EXPECT_EQ(outcome.Passed, 1);
    vemar::TTransaction lunch(*Stored(1003));
    lunch.LoadStrings(*db);
    EXPECT_EQ(lunch.comment, u"");
}

// Every command that changes transactions asks the one rights predicate: an entry in an account, or
// of a category, that is read-only for the user is passed over and counted, and stays as stored.
TEST_F(ChangesTest, EveryPathPassesOverWhatIsReadOnlyForTheUser)
{
    struct Case {
        const char* what;
        uint64_t readOnly; // the entry made read-only for user 55: Bank, or the category Cafe
    };
    for (const Case c : {Case{"a read-only account", kBank}, Case{"a read-only category", kCafe}}) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh database, since the one before leaves user 55 logged in and an
        // entry read-only. The calls stay paired with those the test framework makes before and
        // after the body. They replace db, so no pointer into the old one may be kept across them.
        TearDown();
        SetUp();
        // Lunch (1003), a part of a split and a schedule, each in Bank and of Cafe.
        Split(500, -1, u"Mixed");
        // Veg is in Cash and of Groceries, so it is writable by itself in both cases. Only Fee, in
        // Bank and of Cafe, can make the split refuse a change.
        Transaction(1010, {.from = kCash, .out = 20, .day = -1, .category = kGroceries, .name = u"Veg", .split = 500});
        Transaction(1011, {.from = kBank, .out = 5, .day = -1, .category = kCafe, .name = u"Fee", .split = 500});
        auto rent = std::make_unique<vemar::TScheduledTransaction>();
        // Every 7 days, first due 3 days from now.
        rent->schedule.kind = vemar::ScheduleRecord::kEveryNDays;
        rent->schedule.start = today + 3;
        rent->schedule.stepOrDay = 7;
        rent->fromAccountId = kBank;
        rent->amountOut = 700;
        rent->tagged.categoryId = kCafe;
        rent->description = u"Rent";
        const uint64_t schedule = db->AddEntry(std::move(rent), 0, 1);
        auto entry = std::unique_ptr<vemar::TBaseEntry>(db->FindEntry(c.readOnly, vemar::tblObjects)->Clone());
        entry->LoadStrings(*db);
        entry->SetOwner(1, 0, 77);
        db->StoreEntry(std::move(entry), vemar::CurrentTimestamp());
        db->BeginUndoStep(vemar::ukEdit);
        db->SetCurrentUser(55);
        // Taken after all the preparation, so that any difference later comes from the commands
        // under test.
        const uint32_t undo = db->UndoPosition();
        const size_t transactions = db->GetTable(vemar::tblTransactions).size();

        EXPECT_EQ(DeleteRows(*db, Ptrs({EntryRow(1003)})).Passed, 1);
        EXPECT_NE(Stored(1003), nullptr);
        TBatchValues values;
        values.Text = u"changed";
        EXPECT_EQ(ApplyActionToRows(*db, baComment, values, Ptrs({EntryRow(1003)})).Passed, 1);
        // The text set before stays in values, which does no harm: a status action uses the status
        // alone.
        values.Status = vemar::TTransaction::kReconciled;
        EXPECT_EQ(ApplyActionToRows(*db, baStatus, values, Ptrs({EntryRow(1003)})).Passed, 1);
        EXPECT_EQ(ApplyActionToRows(*db, baStatus, values, Ptrs({EntryRow(1010)})).Passed, 1); // through its split
        EXPECT_EQ(ApplyActionToRows(*db, baStatus, values, Ptrs({SplitRow(500)})).Passed, 1);
        // The target is a category other than Lunch's own, so a drop that got through would show
        // in the check of its category below.
        VTRow groceries;
        groceries.RowKind = platform::rkSubGroup;
        groceries.GroupCode = platform::gcCategory;
        groceries.Key = kGroceries;
        EXPECT_EQ(DropRows(*db, {.ByCategory = true}, groceries, Ptrs({EntryRow(1003)})).Passed, 1);
        // The schedule pays from Bank for Cafe, so in either case the transaction it would enter
        // is not allowed.
        EXPECT_EQ(ApplyScheduleNow(*db, schedule).Passed, 1);
        EXPECT_EQ(db->GetTable(vemar::tblTransactions).size(), transactions); // nothing entered
        EXPECT_EQ(db->UndoPosition(), undo); // no command opened a step

        LoadColumns();
        fill->Options.CheckBoxes = fill->Options.GroupBySplit = true;
        Show({kBank}, -31, 0);
        // At least one rather than an exact number, because the rows refused differ by case:
        // everything in Bank, or just what is of Cafe.
        EXPECT_GE(StoreReconciliation(*db, {}, today, tree).Passed, 1);

        for (uint64_t id : {1003u, 1010u, 1011u}) {
            SCOPED_TRACE(id);
            ASSERT_NE(Stored(id), nullptr);
            // Cleared is the status they began with. Both the batch actions and the reconciliation
            // of checked rows would have changed it.
            EXPECT_EQ(Stored(id)->status, vemar::TTransaction::kCleared);
        }
        EXPECT_EQ(Stored(1003)->tagged.categoryId, kCafe);
        vemar::TTransaction lunch(*Stored(1003));
        lunch.LoadStrings(*db);
        EXPECT_EQ(lunch.comment, u"");
    }
}

TEST_F(ChangesTest, BatchCodesOnATransaction)
{
    // Every value is filled in at once, so a code that touched more than its own field would have
    // something wrong to write. Nothing is stored here; the action works on a transaction in
    // memory.
    TBatchValues v;
    v.CategoryId = kCafe;
    v.FamilyMemberId = 7;
    v.PayeeId = kEmployer;
    v.ProjectId = 9;
    v.TagIds = {40, 41};
    v.Favorite = true;
    v.Status = 2;
    v.Text = u"new";
    v.ReadOnly = true;
    v.Hidden = true;
    v.OwnerId = 12;
    vemar::TTransaction base;
    // Tags are merged, not replaced: 41 and 42 keep their places, 41 from the batch is already
    // there, and 40 is appended.
    base.tags = {41, 42};
    // Starts with owner 3 and neither flag set. The read-only and hidden actions must each set one
    // flag and leave the other flag and the owner alone.
    base.SetOwner(0, 0, 3);
    struct Case {
        int code;
        std::function<bool(const vemar::TTransaction&)> holds;
    };
    const Case cases[] = {
        {baCategory, [](auto& t) { return t.tagged.categoryId == kCafe; }},
        {baFamily, [](auto& t) { return t.tagged.familyMemberId == 7; }},
        {baPayee, [](auto& t) { return t.tagged.payeeId == kEmployer; }},
        {baProject, [](auto& t) { return t.tagged.projectId == 9; }},
        {baTags, [](auto& t) { return t.tags == std::vector<uint64_t>({41, 42, 40}); }},
        {baFavorite, [](auto& t) { return t.custom2 == 1; }},
        {baStatus, [](auto& t) { return t.status == 2; }},
        {baDescription, [](auto& t) { return t.description == u"new"; }},
        {baComment, [](auto& t) { return t.comment == u"new"; }},
        {baCustom1, [](auto& t) { return t.custom1 == u"new"; }},
        {baCustom3, [](auto& t) { return t.custom3 == u"new"; }},
        {baReadOnly, [](auto& t) { return t.IsReadOnly() && !t.IsHidden() && t.GetOwner() == 3; }},
        {baHidden, [](auto& t) { return !t.IsReadOnly() && t.IsHidden() && t.GetOwner() == 3; }},
        {baOwner, [](auto& t) { return t.GetOwner() == 12; }},
        {15, [](auto& t) { return t.GetOwner() == 3 && t.status == 1; }}, // an event's action: nothing
    };
    for (const Case& c : cases) {
        vemar::TTransaction t = base;
        // The last argument is the acting user; 0 may change the owner, as the baOwner case needs.
        ApplyActionToTransaction(c.code, v, t, 0);
        EXPECT_TRUE(c.holds(t)) << "code " << c.code;
    }
    vemar::TTransaction t = base;
    ApplyActionToTransaction(baOwner, v, t, 55); // a user other than the administrator
    // For user 55 the owner action does nothing, so owner 3 remains.
    EXPECT_EQ(t.GetOwner(), 3u);
    // An empty tag list clears the tags instead of adding none: 41 and 42 both go.
    v.TagIds.clear();
    ApplyActionToTransaction(baTags, v, t, 0);
    EXPECT_TRUE(t.tags.empty());
}

TEST_F(ChangesTest, BatchOnSplitsKeepsEveryPartIdAndIsOneUndo)
{
    AddSplit();
    const uint32_t before = db->UndoPosition();
    TBatchValues v;
    v.Status = 2;
    // The split row and one of its parts: the split changes once, with all its parts.
    const TChangeOutcome outcome = ApplyActionToRows(*db, baStatus, v, Ptrs({SplitRow(500), EntryRow(1010), EntryRow(1001)}));
    // The split counts once though it is reached through its own row and through part 1010; entry
    // 1001 is the other change.
    EXPECT_EQ(outcome.Changed, 2);
    std::vector<vemar::TTransaction> parts;
    db->GetSplitParts(500, parts, false);
    ASSERT_EQ(parts.size(), 2u);
    // The same ids show that the parts were changed in place and not deleted and added anew, so
    // anything that refers to them by id still holds.
    EXPECT_EQ(parts[0].GetId(), 1010u);
    EXPECT_EQ(parts[1].GetId(), 1011u);
    for (const auto& p : parts)
        EXPECT_EQ(p.status, 2);
    EXPECT_EQ(Stored(1001)->status, 2);
    EXPECT_EQ(db->UndoPosition(), before + 1);
    db->Undo();
    db->GetSplitParts(500, parts, false);
    // Still 2 and not 4: GetSplitParts replaces what the vector held.
    ASSERT_EQ(parts.size(), 2u);
    for (const auto& p : parts)
        EXPECT_EQ(p.status, 1);
    EXPECT_EQ(Stored(1001)->status, 1);

    // A category on a part changes that part alone.
    v.CategoryId = kSalary;
    ApplyActionToRows(*db, baCategory, v, Ptrs({EntryRow(1010)}));
    // Unlike a status, which spreads from one part to the whole split, a category stays with the
    // part it was given to, and the part stays in its split.
    EXPECT_EQ(Stored(1010)->tagged.categoryId, kSalary);
    EXPECT_EQ(Stored(1010)->splitId, 500u);
    EXPECT_EQ(Stored(1011)->tagged.categoryId, kCafe);
}

TEST_F(ChangesTest, SplitsAreCheckedLikeTheirParts)
{
    // The parts sit in different accounts, so that one of them becomes read-only while the other
    // stays writable.
    Split(500, -1, u"Mixed");
    Transaction(1010, {.from = kCash, .out = 20, .day = -1, .name = u"Veg", .split = 500});
    Transaction(1011, {.from = kBank, .out = 5, .day = -1, .name = u"Fee", .split = 500});
    LogInWithReadOnlyBank();
    TBatchValues v;
    // Differs from the stored status 1, so a change that slipped through would be seen.
    v.Status = 0;
    const TChangeOutcome outcome = ApplyActionToRows(*db, baStatus, v, Ptrs({EntryRow(1010)}));
    // Veg itself is in the writable Cash, but a status applies to the whole split and Fee in Bank
    // refuses it. The row passed over is counted once, not once per part.
    EXPECT_EQ(outcome.Passed, 1);
    EXPECT_EQ(Stored(1010)->status, 1);
    // The delete is refused as a whole: no part is removed while another has to stay.
    EXPECT_EQ(DeleteRows(*db, Ptrs({SplitRow(500)})).Passed, 1);
    EXPECT_NE(Stored(1011), nullptr);
}

// A part hidden from the user (here through its category) goes with its split neither by the split's
// delete, which is refused and counted, nor when the user deletes the split's other parts: the
// split stays with the hidden part.
TEST_F(ChangesTest, ASplitKeepsAPartHiddenFromTheUser)
{
    AddSplit();
    // Cafe is the category of Snack (1011), so hiding it from everyone but user 77 hides that part
    // and leaves Veg visible.
    db->FindEntryForChange(kCafe, vemar::tblObjects)->SetOwner(0, 1, 77);
    db->BeginUndoStep(vemar::ukEdit);
    db->SetCurrentUser(55);
    const uint32_t before = db->UndoPosition();
    // The journal is compared as well as the undo position, to show that the refused delete
    // recorded nothing at all.
    const size_t journal = db->Journal().size();
    EXPECT_EQ(DeleteRows(*db, Ptrs({SplitRow(500)})).Passed, 1);
    EXPECT_EQ(db->Journal().size(), journal);
    EXPECT_EQ(db->UndoPosition(), before);
    EXPECT_NE(db->FindEntry(500, vemar::tblObjects), nullptr);
    EXPECT_NE(Stored(1010), nullptr);

    // To user 55 Veg looks like the last part, yet the split must not go with it, because the
    // hidden Snack still belongs to it.
    EXPECT_EQ(DeleteRows(*db, Ptrs({EntryRow(1010)})).Changed, 1);
    EXPECT_NE(db->FindEntry(500, vemar::tblObjects), nullptr);
    ASSERT_NE(Stored(1011), nullptr);
    EXPECT_EQ(Stored(1011)->splitId, 500u);
}

TEST_F(ChangesTest, DropTakesTheTargetsGroupInOneStep)
{
    // Category, payee and date are all set to something, so each case can show both what the drop
    // changes and what it leaves.
    Transaction(1020, {.from = kCash, .out = 3, .day = -1, .category = kCafe, .payee = kShop, .name = u"Tea"});
    VTRow groceries;
    groceries.RowKind = platform::rkSubGroup;
    groceries.GroupCode = platform::gcCategory;
    groceries.Key = kGroceries;
    VTRow expenses;
    expenses.RowKind = platform::rkGroup;
    expenses.GroupCode = platform::gcExpenses;
    // A day group is identified by its date and has no category or payee to hand over.
    VTRow day;
    day.RowKind = platform::rkGroup;
    day.GroupCode = platform::gcDay;
    day.Date = today - 7;
    struct Case {
        const char* what;
        TDropGrouping grouping;
        const VTRow* target;
        uint64_t category;
        uint64_t payee;
        int32_t date;
    };
    // The grouping decides which fields a drop writes, and the target supplies the values. Under a
    // grouping by category, Expenses and a day name no category, so it becomes 0. With days alone
    // only the date moves, from yesterday to 7 days ago, and category and payee stay.
    const Case cases[] = {
        {"onto a category", {.ByCategory = true}, &groceries, kGroceries, kShop, today - 1},
        {"onto Expenses", {.ByCategory = true}, &expenses, 0, kShop, today - 1},
        {"payee grouping onto Expenses", {.ByPayee = true}, &expenses, kCafe, 0, today - 1},
        {"onto a day", {.ByDay = true}, &day, kCafe, kShop, today - 7},
        {"onto a day, by category too", {.ByCategory = true, .ByDay = true}, &day, 0, kShop, today - 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t before = db->UndoPosition();
        // The empty row stands for a group row in the dragged selection; it is ignored and not
        // counted.
        const TChangeOutcome outcome = DropRows(*db, c.grouping, *c.target, Ptrs({EntryRow(1020), VTRow()}));
        EXPECT_EQ(outcome.Changed, 1);
        EXPECT_EQ(Stored(1020)->tagged.categoryId, c.category);
        EXPECT_EQ(Stored(1020)->tagged.payeeId, c.payee);
        EXPECT_EQ(static_cast<int32_t>(Stored(1020)->date), c.date);
        EXPECT_EQ(Stored(1020)->fromAccountId, kCash); // an expense stays an expense
        EXPECT_EQ(db->UndoPosition(), before + 1);
        // Puts Tea back as it was, since the next case starts from the same entry.
        db->Undo();
        EXPECT_EQ(Stored(1020)->tagged.categoryId, kCafe);
    }
}

TEST_F(ChangesTest, DropTargetIsTheRowOrTheParentOfAnEntryRow)
{
    // A small tree made by hand: Expenses, a category below it and an entry below that, plus a
    // second entry directly under the root.
    platform::TRowTree t;
    t.BeginRefill();
    platform::TRowNode& group = t.FindOrAddRow(t.Root(), {platform::rkGroup, platform::gcExpenses, 2});
    platform::TRowNode& sub = t.FindOrAddRow(group, {platform::rkSubGroup, platform::gcCategory, 7});
    platform::TRowNode& entry = t.FindOrAddRow(sub, {platform::rkEntry, 0, 1});
    platform::TRowNode& top = t.FindOrAddRow(t.Root(), {platform::rkEntry, 0, 2});
    t.EndRefill(nullptr);
    EXPECT_EQ(DropTargetOf(&entry), &sub);
    EXPECT_EQ(DropTargetOf(&sub), &sub);
    // An entry at the top has only the root above it, which is no row to drop onto, so there is no
    // target.
    EXPECT_EQ(DropTargetOf(&top), nullptr);
    EXPECT_EQ(DropTargetOf(nullptr), nullptr);
}

TEST_F(ChangesTest, ReconciliationSumsCheckedRowsAndStoresTheirStatus)
{
    AddSplit();
    LoadColumns();
    // Grouping by split makes split 500 one row with one check box, found below by its key 500.
    fill->Options.CheckBoxes = fill->Options.GroupBySplit = true;
    Show({kCash}, -31, 0);
    // Checked at the start: cleared rows (all but the uncleared Coffee).
    double all = 0;
    for (const platform::TRowNode* n : tree.Root().Children())
        if (n->Check() == platform::TCheck::Checked)
            all += n->Row.Amount;
    // The helper must agree with a sum made directly over the top rows, where the split counts
    // through its own row.
    EXPECT_DOUBLE_EQ(CheckedTotal(tree), all);
    for (platform::TRowNode* n : tree.Root().Children())
        if (n->Row.Key == 1001 || n->Row.Key == 500)
            tree.SetCheck(*n, platform::TCheck::Unchecked);
    // Both rows are expenses, so taking -12.50 and -25 out of the total raises it by 37.50. The 25
    // is the whole split, 20 + 5.
    EXPECT_DOUBLE_EQ(CheckedTotal(tree), all + 12.5 + 25);
    StoreReconciliation(*db, {}, today, tree);
    // Checked rows are stored as 2 and unchecked ones as 0, so this entry falls back from cleared
    // to uncleared.
    EXPECT_EQ(Stored(1001)->status, 0);
    EXPECT_EQ(Stored(1002)->status, 2);
    EXPECT_EQ(Stored(1005)->status, 0); // Coffee stays unchecked and uncleared
    // The one check box of the split row decides the status of both parts.
    EXPECT_EQ(Stored(1010)->status, 0);
    EXPECT_EQ(Stored(1011)->status, 0);
    EXPECT_EQ(Stored(1010)->GetId(), 1010u);
}

TEST_F(ChangesTest, SelectionSumCountsARowOnceAndTypeAheadNeedsAPrefix)
{
    LoadColumns();
    fill->Options.ShowIncomeExpense = fill->Options.GroupByCategory = true;
    Show({kCash, kBank}, -31, 0);
    const platform::TRowNode* expenses = fill->ExpensesRow();
    // The first child of Expenses is a parent category, and Groceries is the first sub-group
    // within it. Its children are the entries themselves.
    const platform::TRowNode* food = expenses->Children()[0];
    const platform::TRowNode* groceries = food->Children()[0];
    double sum = 0;
    // One row alone gives no sum: the function returns false.
    EXPECT_FALSE(SelectionSum({groceries}, sum));
    // Groceries and its own two rows: the sub-group's -20 once.
    ASSERT_TRUE(SelectionSum({expenses, groceries, groceries->Children()[0], groceries->Children()[1]}, sum));
    // The entries are not added on top of their sub-group, which would give -40, and the selected
    // Expenses row above adds nothing of its own.
    EXPECT_DOUBLE_EQ(sum, -20);
    ASSERT_TRUE(SelectionSum({groceries->Children()[0], groceries->Children()[1]}, sum));
    // Without their sub-group selected the two entries are added up themselves and come to the
    // same amount.
    EXPECT_DOUBLE_EQ(sum, -20);

    VTRow row;
    row.Cells.resize(1);
    row.Cells[0].Text = QStringLiteral("Groceries");
    // Upper and lower case are treated alike, and the typed text must match from the start of the
    // cell. Text longer than the cell, or typed against an empty cell, does not match.
    EXPECT_TRUE(TypeAheadMatches(row, QStringLiteral("gro")));
    EXPECT_FALSE(TypeAheadMatches(row, QStringLiteral("Groceries and more")));
    EXPECT_FALSE(TypeAheadMatches(row, QStringLiteral("fu")));
    row.Cells[0].Text.clear();
    EXPECT_FALSE(TypeAheadMatches(row, QStringLiteral("g")));
}

} // namespace uitest
