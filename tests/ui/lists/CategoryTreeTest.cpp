// What the category frame shows and does, without its window: the rows of a list root with the
// search, the order, dragging, moving to the root, sorting and deleting.
#include <QStringList>

#include "ListsFixture.h"
#include "model/Category.h"
#include "model/Transaction.h"
#include "platform/rowtree/RowTree.h"
#include "ui/lists/CategoryTree.h"

namespace {

using namespace uitest;
using platform::TRowNode;
using vemar::rootExpense;
using vemar::rootFamilyMembers;
using vemar::rootIncome;
using vemar::rootIncomeAndExpense;
using vemar::rootTags;

class CategoryTree : public ListsFixture {
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        state = std::make_unique<ui::TCategoryTree>(*db, rows);
        food = AddCategory(u"Food", rootExpense);
        fruit = AddCategory(u"Fruit", food);
        apple = AddCategory(u"Apple", fruit);
        bread = AddCategory(u"Bread", food);
        rent = AddCategory(u"Rent", rootExpense);
        salary = AddCategory(u"Salary", rootIncome);
        gifts = AddCategory(u"Gifts", rootIncomeAndExpense);
        holiday = AddCategory(u"Holiday", rootTags);
        ann = AddCategory(u"Ann", rootFamilyMembers);
        vemar::TCategory withComment = *Category(rent);
        withComment.LoadStrings(*db);
        withComment.comment = u"Paid monthly";
        db->StoreEntry(withComment.Clone(), vemar::CurrentTimestamp());
        db->ClearUndoHistory();
    }

    // The shown rows as "Name(child,child),Name", in display order (by name when byName).
    QString Shape(const TRowNode& node, bool byName = false) const
    {
        QStringList parts;
        for (const TRowNode* child : node.Children()) {
            const ui::TCatRow* row = state->RowOf(child);
            QString part = row != nullptr ? row->name : QStringLiteral("?");
            if (child->HasChildren())
                part += QLatin1Char('(') + Shape(*child, byName) + QLatin1Char(')');
            parts << part;
        }
        if (byName)
            parts.sort();
        return parts.join(QLatin1Char(','));
    }
    QString Show(uint64_t root, const QString& search = {}, bool picker = false, bool byName = false)
    {
        state->SetList(picker, root);
        state->SetSearch(search);
        state->Fill();
        return Shape(rows.Root(), byName);
    }
    // The user's order: Food, Rent, Gifts, Salary; Fruit, Bread.
    void StoreOrder()
    {
        uint32_t index = 1;
        for (uint64_t id : {fruit, bread, food, rent, gifts, salary})
            db->SetSortOrder(id, index++, 0);
    }
    uint32_t StoredOrder(uint64_t id) const
    {
        uint32_t index = 0;
        uint8_t expanded = 0;
        db->GetSortOrder(id, index, expanded);
        return index;
    }
    bool StoredExpanded(uint64_t id) const
    {
        uint32_t index = 0;
        uint8_t expanded = 0;
        db->GetSortOrder(id, index, expanded);
        return expanded != 0;
    }
    TRowNode* Row(uint64_t id) const { return state->FindRow(id); }
    uint32_t Order(uint64_t id) const { return state->RowOf(Row(id))->order; }
    // An undone step, so that Redo has something to redo.
    void MakeRedo()
    {
        db->BeginUndoStep(vemar::ukEdit);
        vemar::TCategory copy = *Category(holiday);
        copy.LoadStrings(*db);
        copy.comment = u"x";
        db->StoreEntry(copy.Clone(), vemar::CurrentTimestamp());
        db->Undo();
        ASSERT_NE(db->GetRedoKind(), 0u);
    }

    platform::TRowTree rows;
    std::unique_ptr<ui::TCategoryTree> state;
    uint64_t food = 0, fruit = 0, apple = 0, bread = 0, rent = 0, salary = 0, gifts = 0, holiday = 0, ann = 0;
};

TEST_F(CategoryTree, FillsTheRowsOfEachRootAndKeepsTheAncestorsOfWhatTheSearchFinds)
{
    struct Case {
        uint64_t root;
        QString search;
        bool picker;
        QString shape;
    };
    // Siblings by name here: the order is the business of the next tests.
    const Case cases[] = {
        {rootIncomeAndExpense, {}, false, QStringLiteral("Food(Bread,Fruit(Apple)),Gifts,Rent,Salary")},
        {rootExpense, {}, false, QStringLiteral("Food(Bread,Fruit(Apple)),Gifts,Rent")},
        {rootIncome, {}, false, QStringLiteral("Gifts,Salary")},
        {rootTags, {}, false, QStringLiteral("Holiday")},
        {rootFamilyMembers, {}, true, QStringLiteral("Ann,none")},
        {rootExpense, QStringLiteral("aPP"), false, QStringLiteral("Food(Fruit(Apple))")},
        {rootExpense, QStringLiteral("FRUIT"), false, QStringLiteral("Food(Fruit)")}, // not its children
        {rootExpense, QStringLiteral("monthly"), false, QStringLiteral("Rent")},      // the comment counts
        {rootIncomeAndExpense, QStringLiteral("a"), false, QStringLiteral("Food(Bread,Fruit(Apple)),Rent,Salary")},
        {rootExpense, QStringLiteral("zzz"), true, QStringLiteral("none")},
        {rootTags, QStringLiteral("food"), false, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(c.root, c.search, c.picker, true), c.shape) << c.root << " " << c.search.toStdString();
}

TEST_F(CategoryTree, RowsAreNumberedChildrenFirstAndAFillStoresNothing)
{
    StoreOrder();
    MakeRedo();
    const size_t journal = db->Journal().size();
    EXPECT_EQ(Show(rootExpense), QStringLiteral("Food(Fruit(Apple),Bread),Rent,Gifts"));
    // Depth first, children before their parent, siblings in display order.
    EXPECT_EQ(Order(apple), 1u);
    EXPECT_EQ(Order(fruit), 2u);
    EXPECT_EQ(Order(bread), 3u);
    EXPECT_EQ(Order(food), 4u);
    EXPECT_EQ(Order(rent), 5u);
    EXPECT_EQ(Order(gifts), 6u);
    EXPECT_EQ(Show(rootExpense, {}, true), QStringLiteral("none,Food(Fruit(Apple),Bread),Rent,Gifts"));
    EXPECT_EQ(state->RowOf(Row(0))->order, 1u); // the "none" row takes a number too
    EXPECT_EQ(Order(apple), 2u);
    EXPECT_EQ(db->Journal().size(), journal);
    EXPECT_EQ(StoredOrder(food), 3u); // as the user left it
    EXPECT_NE(db->GetRedoKind(), 0u);

    // A stored order puts the entry where the user left it.
    db->SetSortOrder(rent, 1, 0);
    EXPECT_EQ(Show(rootExpense), QStringLiteral("Rent,Food(Fruit(Apple),Bread),Gifts"));
}

TEST_F(CategoryTree, UpDownSortAndOpeningKeepRedo)
{
    StoreOrder();
    Show(rootExpense);
    MakeRedo();
    const size_t steps = db->UndoSteps().size();
    EXPECT_FALSE(state->Move(Row(food), -1)); // the first has nothing above it
    ASSERT_TRUE(state->Move(Row(rent), -1));
    EXPECT_EQ(Shape(rows.Root()), QStringLiteral("Rent,Food(Fruit(Apple),Bread),Gifts"));
    state->StoreExpanded(Row(food), true);
    EXPECT_TRUE(StoredExpanded(food));
    state->SortByName();
    EXPECT_EQ(Shape(rows.Root()), QStringLiteral("Food(Bread,Fruit(Apple)),Gifts,Rent"));
    EXPECT_NE(db->GetRedoKind(), 0u);
    EXPECT_EQ(db->UndoSteps().size(), steps);

    // What the user ordered is what the next fill shows.
    EXPECT_EQ(Show(rootExpense), QStringLiteral("Food(Bread,Fruit(Apple)),Gifts,Rent"));
    EXPECT_TRUE(StoredExpanded(food));
}

TEST_F(CategoryTree, DropsOntoThemselvesTheirDescendantsOrTheNoneRowAreRefused)
{
    Show(rootExpense, {}, true);
    struct Case {
        std::vector<uint64_t> dragged;
        int64_t target; // -1: empty space
        bool allowed;
    };
    const Case cases[] = {
        {{fruit}, static_cast<int64_t>(rent), true},  {{fruit}, -1, true},
        {{fruit}, static_cast<int64_t>(fruit), false}, {{fruit}, static_cast<int64_t>(apple), false},
        {{food}, static_cast<int64_t>(apple), false},  {{fruit}, 0, false}, // the "none" row
        {{0}, static_cast<int64_t>(rent), false},       {{rent, apple}, static_cast<int64_t>(gifts), true},
        {{rent, food}, static_cast<int64_t>(bread), false},
    };
    for (const Case& c : cases) {
        std::vector<TRowNode*> dragged;
        for (uint64_t id : c.dragged)
            dragged.push_back(Row(id));
        const TRowNode* target = c.target < 0 ? nullptr : Row(static_cast<uint64_t>(c.target));
        EXPECT_EQ(state->CanDrop(dragged, target), c.allowed) << c.dragged.front() << " onto " << c.target;
    }
}

// A drop moves the dragged entries in one step; one read-only for the user, or a target read-only
// for them, refuses the whole move, and the plan says which entry and why, so that the user is told.
TEST_F(CategoryTree, ADropReparentsInOneStepAndRefusesWhatTheUserMayNotChange)
{
    const uint64_t me = AddUser(u"Me");
    const uint64_t other = AddUser(u"Other");
    const uint64_t locked = AddCategory(u"Locked", rootExpense, {other, true});
    Login(me);
    StoreOrder(); // each user has an order of their own
    db->SetSortOrder(locked, 9, 0);
    db->ClearUndoHistory();
    Show(rootExpense);

    ASSERT_TRUE(state->Drop({Row(fruit)}, Row(rent)));
    EXPECT_EQ(Category(fruit)->parentId, rent);
    EXPECT_EQ(Shape(rows.Root()), QStringLiteral("Food(Bread),Rent(Fruit(Apple)),Gifts,Locked"));
    db->Undo();
    EXPECT_EQ(Category(fruit)->parentId, food);
    EXPECT_EQ(db->GetUndoKind(), 0u);

    const struct {
        const char* what;
        std::vector<uint64_t> dragged;
        uint64_t target;
        ui::TCategoryTree::TMoveRefusal why;
        const char16_t* refused;
        const char16_t* parent;
    } cases[] = {
        {"an entry read-only for the user", {locked}, rent, ui::TCategoryTree::TMoveRefusal::ReadOnly, u"Locked", u"Rent"},
        {"with one the user may move", {bread, locked}, rent, ui::TCategoryTree::TMoveRefusal::ReadOnly, u"Locked", u"Rent"},
        {"onto an entry read-only for the user", {bread}, locked, ui::TCategoryTree::TMoveRefusal::Parent, u"Bread",
         u"Locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state->Fill();
        const size_t journal = db->Journal().size();
        std::vector<TRowNode*> dragged;
        for (uint64_t id : c.dragged)
            dragged.push_back(Row(id));
        const ui::TCategoryTree::TMovePlan plan = state->PlanDrop(dragged, Row(c.target));
        EXPECT_FALSE(plan.allowed);
        EXPECT_EQ(plan.why, c.why);
        EXPECT_EQ(plan.refused, QString::fromStdU16String(c.refused));
        EXPECT_EQ(plan.parent, QString::fromStdU16String(c.parent));
        EXPECT_FALSE(state->Drop(dragged, Row(c.target)));
        EXPECT_EQ(Category(bread)->parentId, food);
        EXPECT_EQ(Category(locked)->parentId, rootExpense);
        EXPECT_EQ(db->Journal().size(), journal);
    }
    // Move to root: the same for an entry read-only for the user.
    const uint64_t kept = AddCategory(u"Kept", food, {other, true});
    state->Fill();
    const size_t journal = db->Journal().size();
    const ui::TCategoryTree::TMovePlan toRoot = state->PlanMoveToRoot({Row(kept), Row(bread)});
    EXPECT_FALSE(toRoot.allowed);
    EXPECT_EQ(toRoot.why, ui::TCategoryTree::TMoveRefusal::ReadOnly);
    EXPECT_EQ(toRoot.refused, QStringLiteral("Kept"));
    EXPECT_FALSE(state->MoveToRoot({Row(kept), Row(bread)}));
    EXPECT_EQ(Category(kept)->parentId, food);
    EXPECT_EQ(db->Journal().size(), journal);

    // Move to root: the list root of the shown list, in one step.
    state->Fill();
    ASSERT_TRUE(state->MoveToRoot({Row(apple), Row(bread)}));
    EXPECT_EQ(Category(apple)->parentId, rootExpense);
    EXPECT_EQ(Category(bread)->parentId, rootExpense);
    db->Undo();
    EXPECT_EQ(Category(apple)->parentId, fruit);
    EXPECT_EQ(Category(bread)->parentId, food);
}

// Entries whose parent chain loops (a damaged file): each loop is shown in the category lists, broken
// at the first entry whose parent repeats, with what hangs below it; moving that entry mends the file.
TEST_F(CategoryTree, LoopsOfParentsAreShownAtTheTopWhereTheUserCanMoveThem)
{
    const uint64_t loopA = AddCategory(u"Loop A", rootExpense);
    const uint64_t loopB = AddCategory(u"Loop B", loopA);
    const uint64_t under = AddCategory(u"Under", loopA);
    const uint64_t self = AddCategory(u"Self", rootExpense);
    const auto reparent = [&](uint64_t id, uint64_t parent) {
        vemar::TCategory copy = *Category(id);
        copy.LoadStrings(*db);
        copy.parentId = parent;
        db->StoreEntry(copy.Clone(), vemar::CurrentTimestamp());
    };
    reparent(loopA, loopB); // A under B under A
    reparent(self, self);
    db->ClearUndoHistory();

    EXPECT_EQ(Show(rootIncomeAndExpense, {}, false, true),
              QStringLiteral("Food(Bread,Fruit(Apple)),Gifts,Loop B(Loop A(Under)),Rent,Salary,Self"));
    EXPECT_EQ(Show(rootExpense, {}, false, true),
              QStringLiteral("Food(Bread,Fruit(Apple)),Gifts,Loop B(Loop A(Under)),Rent,Self"));
    EXPECT_EQ(Show(rootIncome, {}, true, true), QStringLiteral("Gifts,Loop B(Loop A(Under)),Salary,Self,none"));
    EXPECT_EQ(Show(rootTags), QStringLiteral("Holiday"));
    EXPECT_EQ(Show(rootIncomeAndExpense, QStringLiteral("under")), QStringLiteral("Loop B(Loop A(Under))"));

    Show(rootIncomeAndExpense);
    ASSERT_TRUE(state->MoveToRoot({Row(loopB), Row(self)}));
    EXPECT_EQ(Category(loopB)->parentId, rootIncomeAndExpense);
    EXPECT_EQ(Category(self)->parentId, rootIncomeAndExpense);
    EXPECT_EQ(Category(loopA)->parentId, loopB);
    EXPECT_EQ(Category(under)->parentId, loopA);
}

TEST_F(CategoryTree, DeleteMovesTheChildrenUpAndRewritesTheReferencesInOneStep)
{
    const uint64_t account = AddAccount(u"Cash");
    const uint64_t onFood = AddTransaction(account, food);
    const uint64_t onFruit = AddTransaction(account, fruit);
    StoreOrder();
    db->ClearUndoHistory();
    Show(rootExpense);

    const ui::TCategoryTree::TDeletePlan plan = state->PlanDelete({Row(food)});
    EXPECT_TRUE(plan.allowed);
    EXPECT_EQ(plan.entries, 1u);
    EXPECT_EQ(plan.transactions, 1u); // the children's own transactions stay theirs
    ASSERT_TRUE(state->Delete({Row(food)}));
    EXPECT_EQ(Category(food), nullptr);
    EXPECT_EQ(Category(fruit)->parentId, rootExpense);
    EXPECT_EQ(Category(bread)->parentId, rootExpense);
    EXPECT_EQ(db->FindTransaction(onFood)->tagged.categoryId, 0u);
    EXPECT_EQ(db->FindTransaction(onFruit)->tagged.categoryId, fruit);
    EXPECT_EQ(Shape(rows.Root()), QStringLiteral("Fruit(Apple),Bread,Rent,Gifts"));

    // One step: Undo gives everything back.
    db->Undo();
    ASSERT_NE(Category(food), nullptr);
    EXPECT_EQ(Name(food), u"Food");
    EXPECT_EQ(Category(fruit)->parentId, food);
    EXPECT_EQ(Category(bread)->parentId, food);
    EXPECT_EQ(db->FindTransaction(onFood)->tagged.categoryId, food);
    EXPECT_EQ(db->GetUndoKind(), 0u);
}

TEST_F(CategoryTree, ADeleteThatWouldChangeAnotherUsersReadOnlyEntryIsRefusedBeforehand)
{
    const uint64_t me = AddUser(u"Me");
    const uint64_t other = AddUser(u"Other");
    const uint64_t account = AddAccount(u"Cash");
    AddTransaction(account, bread, {other, true});
    const uint64_t locked = AddCategory(u"Locked", rootExpense, {other, true});
    Login(me);
    Show(rootExpense);
    for (uint64_t id : {bread, locked}) {
        const ui::TCategoryTree::TDeletePlan plan = state->PlanDelete({Row(rent), Row(id)});
        EXPECT_FALSE(plan.allowed);
        EXPECT_EQ(plan.refused, QString::fromStdU16String(Name(id)));
    }
    EXPECT_EQ(state->PlanDelete({Row(0)}).entries, 0u);
}

// Entries hidden from the user refuse a delete that would change them, as read-only ones do; the
// plan tells the entry's own lock apart from theirs, so that the message gives the right reason.
TEST_F(CategoryTree, ADeleteThatWouldChangeWhatIsHiddenFromTheUserIsRefusedBeforehand)
{
    const uint64_t me = AddUser(u"Me");
    const uint64_t other = AddUser(u"Other");
    const uint64_t cash = AddAccount(u"Cash");
    const uint64_t hidden = AddAccount(u"Hidden");
    db->FindEntryForChange(hidden, vemar::tblObjects)->SetOwner(0, 1, other);
    AddTransaction(hidden, food);
    const uint64_t ownHidden = AddTransaction(cash, fruit);
    auto hiddenCopy = std::make_unique<vemar::TTransaction>(*db->FindTransaction(ownHidden));
    hiddenCopy->SetOwner(0, 1, other);
    db->StoreEntry(std::move(hiddenCopy), vemar::CurrentTimestamp());
    AddTransaction(cash, rent);
    const uint64_t locked = AddCategory(u"Locked", rootExpense, {other, true});
    Login(me);
    Show(rootExpense);
    struct Case {
        uint64_t id;
        bool allowed, readOnly;
        size_t transactions;
    } cases[] = {
        {food, false, false, 0},  // a transaction in an account hidden from Me
        {fruit, false, false, 0}, // a transaction another user hid
        {locked, false, true, 0},
        {rent, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(Name(c.id)).toStdString());
        const ui::TCategoryTree::TDeletePlan plan = state->PlanDelete({Row(c.id)});
        EXPECT_EQ(plan.allowed, c.allowed);
        EXPECT_EQ(plan.readOnly, c.readOnly);
        EXPECT_EQ(plan.transactions, c.transactions);
        if (!c.allowed) {
            EXPECT_EQ(plan.refused, QString::fromStdU16String(Name(c.id)));
        }
    }
}

} // namespace
