/*
 * Drives an open database through its public calls: formatting amounts, resolving names and paths,
 * stamping properties, typed adds with undo, and copying the structure into a new file. Before
 * each test SetUp creates and opens a database in the temporary folder, and its header already
 * names a first account. The Add helpers store entries and return ids, which the tests then pass
 * to the calls they check. The base fixture pins the clock, so CurrentTimestamp stands still
 * during a test and stamps can be compared exactly.
 */
#include "tests/store/DataBaseFixture.h"

#include "model/Account.h"
#include "model/Budget.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Loan.h"
#include "model/User.h"

using namespace vemar;
using namespace vemar::test;

namespace {

// The clock and the temporary folder belong to the base class, so they are built before db and
// destroyed after it: the folder still exists when db goes.
class DataBaseServices : public DataBaseTest {
protected:
    // CreateAndOpen reports a failure with EXPECT, which does not stop the test, so a body also
    // runs after a failed open.
    void SetUp() override { file = CreateAndOpen(db); }

    uint64_t AddCurrency(uint8_t decimals, uint8_t after, const std::u16string& symbol)
    {
        auto c = std::make_unique<TCurrency>();
        c->decimals = decimals;
        c->symbolAfter = after;
        c->symbol = symbol;
        return db.AddEntry(std::move(c), 0, CurrentTimestamp());
    }
    uint64_t AddCategory(const std::u16string& name, uint64_t parent)
    {
        auto c = std::make_unique<TCategory>();
        c->name = name;
        c->parentId = parent;
        return db.AddEntry(std::move(c), 0, CurrentTimestamp());
    }

    TDataBase db;
    std::string file;
};

TEST_F(DataBaseServices, AmountsInACurrency)
{
    const auto krona = AddCurrency(0, 1, u"kr");
    const auto dollar = AddCurrency(2, 0, u"$");
    const auto dinar = AddCurrency(3, 0, u"KD");
    // An account kept in kronor: its id is valid but names no currency, which tells the two
    // formatting calls apart.
    auto account = std::make_unique<TAccount>();
    account->currencyId = krona;
    const auto kronaAccount = db.AddEntry(std::move(account), 0, CurrentTimestamp());
    struct Case {
        double amount;
        uint64_t currency;
        bool symbol;
        std::u16string text;
    };
    // Halves round away from zero as written in decimal: 1234.5 without decimals gives 1,235. The
    // double nearest to 2.675 lies slightly below it, so cutting or rounding its exact binary
    // value would give 2.67, not the 2.68 expected here.
    const Case cases[] = {
        {1234.5, 0, true, u"1,234.50"},           // no currency: 2 decimals, no symbol
        {1234.5, 999, true, u"1,234.50"},         // an id that names nothing
        {1234.5, krona, true, u"1,235kr"},        // symbol after, no decimal separator
        {1234.5, krona, false, u"1,235"},
        {-12, dollar, true, u"$-12.00"},          // the minus sign stays with the number
        {2.675, dollar, false, u"2.68"},
        {1234567.1234, dinar, true, u"KD1,234,567.123"},
        {5, kronaAccount, true, u"5.00"},         // an account is not a currency
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(c.text, db.FormatCurrencyAmount(c.amount, c.currency, c.symbol));
    }
    // This call goes from the account to its currency: the id that gave 5.00 above as a currency
    // gives 5kr here. Account 0 falls back to two decimals and no symbol.
    EXPECT_EQ(u"5kr", db.FormatAccountAmount(5, kronaAccount, true));
    EXPECT_EQ(u"5.00", db.FormatAccountAmount(5, 0, true));

    Settings::FormatSettings german = Settings::EnglishFormatSettings();
    german.decimalSeparator = u',';
    german.thousandsSeparator = u'.';
    Settings::SetCurrentFormatSettings(german);
    EXPECT_EQ(u"$1.234,50", db.FormatCurrencyAmount(1234.5, dollar, true));
    // The settings are not part of db and would outlast this test; the fixture's constructor
    // resets them only for tests built on it.
    Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
}

TEST_F(DataBaseServices, NamesAndCategoryPaths)
{
    const auto food = AddCategory(u"Food", 3);
    const auto groceries = AddCategory(u"Groceries", food);
    const auto fruit = AddCategory(u"Fruit", groceries);
    EXPECT_EQ(u"Food:Groceries:Fruit", db.GetCategoryPath(fruit, u":"));
    // Food was stored under parent 3, yet its path begins with itself: that parent contributes no
    // part.
    EXPECT_EQ(u"Food", db.GetCategoryPath(food, u":"));
    EXPECT_EQ(u"", db.GetCategoryPath(0, u":"));
    EXPECT_EQ(u"", db.GetCategoryPath(424242, u":"));
    EXPECT_EQ(u"Groceries", db.GetCategoryName(groceries));
    EXPECT_EQ(u"", db.GetCategoryName(db.Header().viewState.lastAccountId)) << "an account is not a category";
    EXPECT_EQ(u"Main", db.GetAccountName(db.Header().viewState.lastAccountId));
    EXPECT_EQ(u"", db.GetAccountName(food));

    db.BeginUndoStep(ukDelete);
    // Deleting the middle category does not delete its child: Fruit stays, with a parentId that
    // now names nothing.
    ASSERT_TRUE(db.DeleteEntry(tblObjects, groceries));
    EXPECT_EQ(u"Fruit", db.GetCategoryPath(fruit, u":")) << "the path starts below the gap";

    // A parent chain that loops back ends.
    auto a = std::make_unique<TCategory>(*static_cast<TCategory*>(db.FindEntry(food, tblObjects)));
    a->LoadStrings(db);
    a->parentId = fruit;
    db.StoreEntry(std::move(a), CurrentTimestamp());
    auto b = std::make_unique<TCategory>(*static_cast<TCategory*>(db.FindEntry(fruit, tblObjects)));
    b->LoadStrings(db);
    // Food already points to Fruit, so this closes the loop. The walk from Fruit takes Fruit, then
    // Food, and stops on meeting Fruit again.
    b->parentId = food;
    db.StoreEntry(std::move(b), CurrentTimestamp());
    EXPECT_EQ(u"Food:Fruit", db.GetCategoryPath(fruit, u":")) << "each category of the loop once";
}

TEST_F(DataBaseServices, PropertiesAndFixedTextsRaiseTheirStamps)
{
    const uint64_t before = db.Header().propertiesStamp;
    db.SetFirstDayOfWeek(6);
    db.SetFirstDayOfWeek(2); // within the same tick of the pinned clock
    EXPECT_EQ(2, db.Header().firstDayOfWeek);
    // A stamp becomes the current time or the old stamp plus one, whichever is greater. With an
    // old stamp of 100 and a time of 500, the two calls give 500 and then 501; the second must
    // still rise although the clock stands still.
    EXPECT_EQ(std::max(before + 1, CurrentTimestamp()) + 1, db.Header().propertiesStamp);

    // Opens an undo step of a known kind, against which the checks below show that fixed texts
    // leave undo and redo alone.
    AddSpending(db, 1, u"Step");
    const uint64_t slot = db.FixedTexts()[0].stamp;
    db.SetFixedString(0, u"");
    EXPECT_EQ(0u, db.FixedTexts()[0].id);
    EXPECT_EQ(u"", db.GetFixedString(0));
    EXPECT_GT(db.FixedTexts()[0].stamp, slot) << "the emptied name wins the next merge";
    db.SetFixedString(4, u"hint");
    const uint64_t hint = db.FixedTexts()[4].stamp;
    db.SetFixedString(4, u"hint");
    // Storing the same text again still counts as a change and raises the stamp by one.
    EXPECT_EQ(hint + 1, db.FixedTexts()[4].stamp);
    EXPECT_EQ(u"", db.GetFixedString(3));
    EXPECT_EQ(u"", db.GetFixedString(7));
    EXPECT_EQ(uint32_t{ukAdd}, db.GetUndoKind()) << "setting a fixed text is not undoable";
    EXPECT_EQ(0u, db.GetRedoKind());

    // Nor does it open a step, which would drop what Redo would redo.
    db.Undo();
    ASSERT_EQ(uint32_t{ukAdd}, db.GetRedoKind());
    db.SetFixedString(1, u"Receipt");
    db.SetFixedString(1, u"");
    EXPECT_EQ(uint32_t{ukAdd}, db.GetRedoKind());
    db.Redo();
    EXPECT_EQ(u"", db.GetFixedString(1));
}

TEST_F(DataBaseServices, TypedAddStoresCopiesWithTheirOwnTextsAndChildren)
{
    TBudget budget;
    budget.name = u"Groceries";
    budget.tags = {7, 8, 7};
    for (uint64_t item : {11, 12, 13}) {
        TBudgetFilter f;
        f.itemId = item;
        budget.filters.push_back(f);
    }
    db.BeginUndoStep(ukAdd);
    const auto first = db.AddBudget(budget);
    const auto second = db.AddBudget(budget);
    ASSERT_NE(0u, first);
    ASSERT_NE(first, second);
    EXPECT_EQ(0u, budget.GetId()) << "the caller's object is not changed";
    EXPECT_EQ(u"Groceries", budget.name);

    std::vector<TBaseEntry*> children;
    db.GetChildEntries(first, etBudgetFilter, children);
    EXPECT_EQ(3u, children.size());
    children.clear();
    db.GetChildEntries(first, etTag, children);
    // The tags 7, 8, 7 become two child entries, while the three filters above each became one.
    EXPECT_EQ(2u, children.size()) << "one link per distinct tag";

    TBudget stored(*static_cast<TBudget*>(db.FindEntry(first, tblObjects)));
    stored.LoadStrings(db);
    const TBudget& other = *static_cast<TBudget*>(db.FindEntry(second, tblObjects));
    EXPECT_NE(stored.nameId, other.nameId) << "each copy has a text of its own";

    // Updating: the text goes into the same string entry; a loan update of a budget is refused.
    stored.name = u"Food";
    db.BeginUndoStep(ukEdit);
    EXPECT_TRUE(db.UpdateBudget(stored));
    EXPECT_EQ(stored.nameId, static_cast<TBudget*>(db.FindEntry(first, tblObjects))->nameId);
    TLoan loan;
    loan.SetId(first);
    // The id exists but belongs to a budget, so the update compares types, returns false and
    // leaves the stored entry as it was.
    EXPECT_FALSE(db.UpdateLoan(loan));
    EXPECT_EQ(uint32_t{etBudget}, db.FindEntry(first, tblObjects)->GetType());

    // The first undo takes back the edit, the second the step in which both budgets were added;
    // their child entries go with them.
    db.Undo();
    db.Undo();
    EXPECT_EQ(nullptr, db.FindEntry(first, tblObjects)) << "one undo removes both adds";
    children.clear();
    db.GetChildEntries(first, etBudgetFilter, children);
    EXPECT_TRUE(children.empty());
}

TEST_F(DataBaseServices, CopyingTheStructureKeepsOnlyWhatWasChosen)
{
    const auto food = AddCategory(u"Food", 3);
    auto user = std::make_unique<TUser>();
    user->name = u"Ann";
    const auto ann = db.AddEntry(std::move(user), 0, CurrentTimestamp());
    const auto mainAccount = db.Header().viewState.lastAccountId;
    // Marks the category read-only, hidden and owned by Ann, so the copy has something to clear:
    // an owner who is not copied must not leave entries locked or hidden.
    db.FindEntryForChange(food, tblObjects)->SetOwner(1, 1, ann);
    AddSpending(db, 10, u"Spent"); // cleared, dated before today
    db.Header().passwordLength = 3;
    db.Header().password[0] = u'x';
    const uint64_t oldId = db.Header().databaseId;
    const auto copy = dir.File("structure.xqd");

    ASSERT_EQ(0, db.FillDefaultContents(U(copy), true, true, true, false));
    EXPECT_FALSE(db.IsOpen());
    ASSERT_EQ(0, db.OpenDataBase(U(copy)));
    EXPECT_NE(oldId, db.Header().databaseId);
    EXPECT_EQ(0, db.Header().passwordLength);
    EXPECT_EQ(u'\0', db.Header().password[0]);
    EXPECT_EQ(10000u, db.Header().createdMark);
    EXPECT_TRUE(db.GetTable(tblTransactions).empty());
    EXPECT_EQ(nullptr, db.FindEntry(ann, tblObjects)) << "users not kept";
    const TBaseEntry* kept = db.FindEntry(food, tblObjects);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(0u, kept->GetOwner());
    EXPECT_FALSE(kept->IsHidden());
    EXPECT_FALSE(kept->IsReadOnly());
    const auto* account = static_cast<const TAccount*>(db.FindEntry(mainAccount, tblObjects));
    ASSERT_NE(nullptr, account);
    // The spending of 10 is not copied, so its effect moves into the opening balance: 0 - 10 =
    // -10. It is dated 10 February, before the pinned 15 March.
    EXPECT_DOUBLE_EQ(-10, account->initialBalance) << "the account starts from today's cleared balance";
    std::vector<TBaseEntry*> accounts;
    db.GetEntries(etAccount, tblObjects, accounts);
    EXPECT_EQ(1u, accounts.size()) << "no second Main account";
    EXPECT_TRUE(db.Tombstones().empty());

    // The new database never merges with the old file.
    db.CloseDataBase(true);
    // The copy is closed first, so the old database can read that file for the merge. The
    // differing database ids checked above mark the two as strangers.
    TDataBase old;
    ASSERT_EQ(0, old.OpenDataBase(U(file)));
    EXPECT_EQ(3, old.MergeDataBaseFile(U(copy)));
}

TEST_F(DataBaseServices, NoDatabaseOpen)
{
    db.CloseDataBase(true);
    // The refusal comes before anything is written: no file may appear at the target, as checked
    // below. Saving and closing with nothing open count as success and return 0.
    EXPECT_EQ(-2, db.FillDefaultContents(U(dir.File("x.xqd")), false, false, false, false));
    EXPECT_EQ(0, db.SaveDataBase(false));
    EXPECT_EQ(0, db.CloseDataBase(false));
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.xqd")));
    EXPECT_EQ(&DataBase(), &DataBase());
}

} // namespace
