// What Delete and the batch actions of the Budget section change in the store: one undo step that
// Undo takes back whole, the budgets the user may not change passed over and counted, refused stores
// counted, unchanged budgets not stored again, tags appended only when missing.
#include <gtest/gtest.h>

#include <vector>

#include "BudgetFixture.h"
#include "ui/planning/PlanChanges.h"

namespace budgettest {
namespace {

using platform::VTRow;
using vemar::TBudget;

// Adds short ways to build selected rows and to run a batch over them. A row carries just a key
// and a kind, which is what the changes need in order to find the budget in the store.
class BudgetChangesTest : public BudgetFixture {
protected:
    static VTRow Row(uint64_t id, int32_t kind = platform::rkEntry)
    {
        VTRow row;
        row.Key = id;
        row.RowKind = kind;
        return row;
    }
    // The pointers refer to the elements of the vector passed in, so that vector has to outlive
    // their use and must not be resized meanwhile.
    static std::vector<const VTRow*> Pointers(const std::vector<VTRow>& rows)
    {
        std::vector<const VTRow*> out;
        for (const VTRow& r : rows) out.push_back(&r);
        return out;
    }
    // BatchPlanRows gets the store step as a callback, here a plain UpdateBudget. The rows may be
    // a temporary at the call, since it lives until the whole call expression ends.
    ui::TChangeOutcome Batch(int code, const ui::TPlanBatchValues& values, const std::vector<VTRow>& rows)
    {
        return ui::BatchPlanRows<TBudget>(*db, code, values, Pointers(rows),
                                          [this](const TBudget& b) { return db->UpdateBudget(b); });
    }
    bool Exists(uint64_t id) { return db->FindEntry(id, vemar::tblObjects) != nullptr; }
};

TEST_F(BudgetChangesTest, DeleteIsOneUndoStepAndGroupRowsStandForNothing)
{
    // The group row carries a category's id as its key. It adds to neither count, so three rows
    // give 2 changed and 0 passed over.
    const std::vector<VTRow> rows = {Row(groceriesBudget), Row(household, platform::rkSubGroup), Row(fuelBudget)};
    const ui::TChangeOutcome outcome = ui::DeletePlanRows(*db, vemar::etBudget, Pointers(rows));
    EXPECT_EQ(outcome.Changed, 2);
    EXPECT_EQ(outcome.Passed, 0);
    EXPECT_FALSE(Exists(groceriesBudget));
    EXPECT_FALSE(Exists(fuelBudget));
    EXPECT_TRUE(Exists(flatBudget)) << "a budget below a selected group row is not deleted";
    EXPECT_EQ(db->GetUndoKind(), vemar::ukDelete);
    // A single Undo has to bring both budgets back; with one step per budget, just one of them
    // would return.
    db->Undo();
    EXPECT_TRUE(Exists(groceriesBudget));
    EXPECT_TRUE(Exists(fuelBudget));
    EXPECT_EQ(StoredBudget(groceriesBudget).filters.size(), 1u) << "the filters come back with the budget";
}

TEST_F(BudgetChangesTest, ReadOnlyBudgetsOfOthersArePassedOverAndCounted)
{
    Login();
    // Of the three budgets Flat is read only for the user logged in. The count taken beforehand,
    // the batch and the deletion have to agree on it: 1 locked, 2 changed.
    const std::vector<VTRow> rows = {Row(groceriesBudget), Row(flatBudget), Row(holidayBudget)};
    EXPECT_EQ(ui::CountLockedPlanRows(*db, vemar::etBudget, Pointers(rows)), 1);
    const ui::TChangeOutcome batch = Batch(ui::baComment, {.Text = u"Checked"}, rows);
    EXPECT_EQ(batch.Changed, 2);
    EXPECT_EQ(batch.Passed, 1);
    EXPECT_EQ(StoredBudget(groceriesBudget).comment, u"Checked");
    EXPECT_EQ(StoredBudget(flatBudget).comment, u"");
    // Takes the comments back so that the deletion below starts from the same three budgets as the
    // batch did.
    db->Undo();
    EXPECT_EQ(StoredBudget(groceriesBudget).comment, u"");
    EXPECT_EQ(StoredBudget(holidayBudget).comment, u"");

    const ui::TChangeOutcome removal = ui::DeletePlanRows(*db, vemar::etBudget, Pointers(rows));
    EXPECT_EQ(removal.Changed, 2);
    EXPECT_EQ(removal.Passed, 1);
    EXPECT_TRUE(Exists(flatBudget));
}

TEST_F(BudgetChangesTest, AReadOnlyClassificationKeepsTheBudgetAndIsNotGiven)
{
    // Household is Bob's and read only for Ann: neither the budgets in it nor a new category of it.
    SetCategoryOwner(household, 1, 0, bob);
    db->ClearUndoHistory();
    Login();
    // Both rows get the same target. Groceries fails on the category it is in now, while the next
    // batch fails on the category to be given, so the two directions of the rule are checked
    // apart.
    const std::vector<VTRow> rows = {Row(groceriesBudget), Row(fuelBudget)};
    ui::TChangeOutcome outcome = Batch(ui::baCategory, {.CategoryId = transport}, rows);
    EXPECT_EQ(outcome.Changed, 1) << "Fuel moves to Transport";
    EXPECT_EQ(outcome.Passed, 1) << "Groceries sits in a read-only category";
    EXPECT_EQ(StoredBudget(groceriesBudget).tagged.categoryId, household);
    outcome = Batch(ui::baCategory, {.CategoryId = household}, {Row(fuelBudget)});
    EXPECT_EQ(outcome.Passed, 1) << "a read-only category is not given";
    EXPECT_EQ(StoredBudget(fuelBudget).tagged.categoryId, transport);
}

TEST_F(BudgetChangesTest, UnchangedBudgetsAreNotStoredAndNoStepIsLeft)
{
    // The stamp shows whether the budget was written again, which comparing the category could
    // not: Household is the category Groceries already has.
    const uint64_t stamp = StoredBudget(groceriesBudget).GetStamp();
    const ui::TChangeOutcome outcome = Batch(ui::baCategory, {.CategoryId = household}, {Row(groceriesBudget)});
    EXPECT_EQ(outcome.Changed, 0);
    EXPECT_EQ(outcome.Passed, 0);
    EXPECT_EQ(StoredBudget(groceriesBudget).GetStamp(), stamp);
    EXPECT_EQ(db->GetUndoKind(), 0u) << "a batch that changes nothing opens no undo step";
}

// On the working copy, before the store (which would drop a repeated tag by itself).
TEST_F(BudgetChangesTest, TagsAreAppendedOnlyWhenMissing)
{
    struct Case {
        const char* name;
        std::vector<uint64_t> had;
        std::vector<uint64_t> chosen;
        std::vector<uint64_t> has;
    };
    // Tags already there keep their place and missing ones follow in the order chosen: urgent with
    // later and urgent chosen gives urgent, later. An empty choice clears the list instead of
    // leaving it alone.
    const std::vector<Case> cases = {
        {"one chosen tag there already", {urgent}, {later, urgent}, {urgent, later}},
        {"both new", {}, {later, urgent}, {later, urgent}},
        {"none chosen removes them all", {urgent, later}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBudget b;
        b.tags = c.had;
        ui::ApplyPlanAction(ui::baTags, {.TagIds = c.chosen}, b, 0);
        EXPECT_EQ(b.tags, c.has);
    }
}

TEST_F(BudgetChangesTest, OwnerChangesOnlyForTheAdministrator)
{
    // No user is logged in yet, so this change of owner goes through. After the login the same
    // action changes nothing, and the owner set here is what the last line expects to find.
    Batch(ui::baOwner, {.OwnerId = ann}, {Row(groceriesBudget)});
    EXPECT_EQ(StoredBudget(groceriesBudget).GetOwner(), ann);
    Login();
    const ui::TChangeOutcome outcome = Batch(ui::baOwner, {.OwnerId = bob}, {Row(groceriesBudget)});
    EXPECT_EQ(outcome.Changed, 0);
    EXPECT_EQ(StoredBudget(groceriesBudget).GetOwner(), ann);
}

} // namespace
} // namespace budgettest
