// Finding and creating list entries by their paths.
#include <gtest/gtest.h>

#include "interchange/ImportWork.h"
#include "interchange/ListPaths.h"
#include "model/User.h"
#include "tests/interchange/InterchangeFixture.h"

using namespace ExportUtils;
using namespace interchange_test;
using vemar::rootExpense;
using vemar::rootIncome;
using vemar::rootIncomeAndExpense;
using vemar::rootPayees;
using vemar::rootTags;

namespace {

// Starts every test from the same small tree: Food, Lunch and Bread nested under the expense root,
// and Salary under the income root. Entries a test adds come on top of these.
class ListPaths : public DatabaseTest {
protected:
    ListPaths()
    {
        db.BeginUndoStep(vemar::ukAdd);
        food = AddCategory(u"Food", rootExpense);
        salary = AddCategory(u"Salary", rootIncome);
        lunch = AddCategory(u"Lunch", food);
        deepBread = AddCategory(u"Bread", lunch);
        // A second step is opened once the tree stands, so that what a test creates falls into a
        // step of its own. Without it, the undo in the last test would reach the fixture's entries
        // too.
        db.BeginUndoStep(vemar::ukImport);
    }
    // Payees and tags are counted along with income and expense entries, so one number before and
    // after shows whether a path created anything under any of the roots used here.
    size_t Categories()
    {
        std::vector<vemar::TCategory> all;
        db.GetAllCategories(all, false);
        return all.size();
    }

public:
    // Public because the test bodies are classes derived from this one, and C++ does not let them
    // form &ListPaths::food from a protected member of the base.
    uint64_t food = 0, salary = 0, lunch = 0, deepBread = 0;
};

TEST_F(ListPaths, FindsWhatIsThere)
{
    const struct {
        const char* what;
        uint64_t root;
        std::u16string path;
        uint64_t ListPaths::*expected;
    } cases[] = {
        {"a name in any case", rootExpense, u"food", &ListPaths::food},
        {"a path of two", rootExpense, u"FOOD:lunch", &ListPaths::lunch},
        {"a path down to the deepest", rootExpense, u"Food:Lunch:Bread", &ListPaths::deepBread},
        {"a name alone under the income root takes in the expense top level", rootIncome, u"Food",
         &ListPaths::food},
        {"the common root takes in both", rootIncomeAndExpense, u"Salary", &ListPaths::salary},
        {"empty components are skipped", rootExpense, u"::Food:::Lunch:", &ListPaths::lunch},
    };
    // Creation is switched on in every lookup below, so a path that failed to match would add an
    // entry. The unchanged count shows that each was found.
    const size_t before = Categories();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ResolveDirectoryPath(c.root, c.path, u":", true, db), this->*c.expected);
    }
    EXPECT_EQ(Categories(), before);
}

TEST_F(ListPaths, CreatesWhatIsMissingUnderWhatWasFound)
{
    // One resolver serves the whole test, since the later lookups must see through its index what
    // the earlier ones created.
    TListResolver resolver(db);
    const uint64_t dinner = resolver.Resolve(rootExpense, u"Food:Dinner");
    EXPECT_EQ(PathOf(dinner), u"Food:Dinner");
    const uint64_t snack = resolver.Resolve(rootExpense, u"Treats:Snack");
    EXPECT_EQ(PathOf(snack), u"Treats:Snack");
    const vemar::TCategory* treats = db.FindCategory(db.FindCategory(snack)->parentId);
    ASSERT_NE(treats, nullptr);
    EXPECT_EQ(treats->parentId, uint64_t{rootExpense});
    // Found again through the resolver's own index, not created twice.
    EXPECT_EQ(resolver.Resolve(rootExpense, u"treats:snack"), snack);
    EXPECT_EQ(resolver.Resolve(rootExpense, u"Treats"), treats->GetId());
    // Dinner, Treats and Snack make three. Food was there already, and looking up Treats again
    // adds nothing.
    EXPECT_EQ(resolver.Created(), 3u);
    // A blank is part of a name; a one-name path under the income root is made there.
    const uint64_t blank = resolver.Resolve(rootExpense, u"Food ");
    EXPECT_NE(blank, food);
    const uint64_t bonus = resolver.Resolve(rootIncome, u"Bonus");
    EXPECT_EQ(db.FindCategory(bonus)->parentId, uint64_t{rootIncome});
}

// A path names an entry from the top level down: a name alone is a top-level entry, never a
// namesake deeper down, whichever was made first.
TEST_F(ListPaths, APathNamesAnEntryFromTheTopLevel)
{
    const uint64_t insurance = AddCategory(u"Insurance", rootExpense);
    const uint64_t insuranceA = AddCategory(u"A", insurance);
    const uint64_t bills = AddCategory(u"Bills", rootExpense);
    const uint64_t billsTelephone = AddCategory(u"Telephone", bills);
    // Made after Food:Lunch:Bread, so a search that took the oldest Bread below Food would return
    // the wrong one.
    const uint64_t foodBread = AddCategory(u"Bread", food);
    const uint64_t otherIncome = AddCategory(u"Other", rootIncome);
    const uint64_t otherExpense = AddCategory(u"Other", rootExpense);
    TListResolver resolver(db);
    const struct {
        const char* what;
        uint64_t root;
        std::u16string path;
        std::u16string found; // the path of what it names
        uint64_t notThis;
    } cases[] = {
        {"a one-letter name beside a subcategory of that name", rootExpense, u"A", u"A", insuranceA},
        {"a name of a subcategory of another entry", rootExpense, u"Telephone", u"Telephone", billsTelephone},
        {"a name of a deep namesake made first", rootExpense, u"Bread", u"Bread", deepBread},
        {"a path to a direct child before a deeper namesake", rootExpense, u"Food:Bread", u"Food:Bread", deepBread},
        {"the subcategory by its path", rootExpense, u"Insurance:A", u"Insurance:A", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t id = resolver.Resolve(c.root, c.path);
        EXPECT_EQ(PathOf(id), c.found);
        // In the last row notThis is 0, which turns this into a check that an entry came back at
        // all.
        EXPECT_NE(id, c.notThis);
    }
    // The loop compares paths as text, which a duplicate of the same name would also satisfy. The
    // ids show that the existing entries were returned.
    EXPECT_EQ(resolver.Resolve(rootExpense, u"Food:Bread"), foodBread);
    EXPECT_EQ(resolver.Resolve(rootExpense, u"Insurance:A"), insuranceA);
    EXPECT_EQ(db.FindCategory(resolver.Resolve(rootExpense, u"A"))->parentId, uint64_t{rootExpense});
    // A name alone found on both sides: the side of the root first.
    EXPECT_EQ(resolver.Resolve(rootIncome, u"other"), otherIncome);
    EXPECT_EQ(resolver.Resolve(rootExpense, u"other"), otherExpense);
}

// A name that many parents have is looked up under the parent the path reached, without passing
// its namesakes under the others: the entries compared grow with the paths, not with their square.
TEST_F(ListPaths, ANameUnderManyParentsIsFoundWithoutPassingTheOthers)
{
    // Makes n parents, each with its own child Same, looks some of them up again, and returns how
    // many namesakes were compared. The two calls need different prefixes: with the same one, the
    // second would find the first's parents and the count of 2 * n created entries would fail.
    const auto compared = [this](const std::u16string& root, size_t n) {
        TListResolver resolver(db);
        std::vector<uint64_t> made;
        // The counter outlives a single resolver, so it is cleared here for each run to be
        // measured alone.
        importWork = {};
        for (size_t i = 0; i < n; ++i) made.push_back(resolver.Resolve(rootTags, root + U(std::to_string(i)) + u":Same"));
        // Every seventh parent gives 43 lookups for 300 and 86 for 600, so this part of the work
        // doubles exactly with n.
        for (size_t i = 0; i < n; i += 7) {
            EXPECT_EQ(resolver.Resolve(rootTags, root + U(std::to_string(i)) + u":same"), made[i]);
            EXPECT_EQ(PathOf(made[i]), root + U(std::to_string(i)) + u":Same");
        }
        EXPECT_EQ(resolver.Created(), 2 * n);
        return importWork.namesakes;
    };
    const size_t once = compared(u"A", 300), twice = compared(u"B", 600);
    // A counter that never moved would pass the next check as 0 <= 10.
    EXPECT_GT(once, 0u);
    // Passing every earlier namesake while creating would take 300 * 299 / 2 = 44,850 comparisons
    // for 300 parents and at least 179,700 for 600, about four times as many, well over this
    // bound.
    EXPECT_LE(twice, 2 * once + 10);
}

TEST_F(ListPaths, NothingToFind)
{
    const size_t before = Categories();
    EXPECT_EQ(ResolveDirectoryPath(rootExpense, u"", u":", true, db), 0u);
    EXPECT_EQ(ResolveDirectoryPath(rootExpense, u":::", u":", true, db), 0u);
    EXPECT_EQ(ResolveDirectoryPath(rootExpense, u"Drinks", u":", false, db), 0u);
    // With creation off, a path found only in part gives its deepest entry found, here Food, while
    // a path whose first name is missing gives 0. A result other than 0 therefore does not prove
    // that the whole path exists.
    EXPECT_EQ(ResolveDirectoryPath(rootExpense, u"Food:Drinks", u":", false, db), food);
    EXPECT_EQ(Categories(), before);
}

TEST_F(ListPaths, CraftedPathsStayBounded)
{
    const size_t before = Categories();
    // A hundred thousand colons make no entry without a name and no deep recursion.
    const uint64_t x = ResolveDirectoryPath(rootPayees, std::u16string(100000, u':') + u"x", u":", true, db);
    EXPECT_EQ(PathOf(x), u"x");
    EXPECT_EQ(Categories(), before + 1);

    std::u16string deep;
    for (int i = 0; i < 100; ++i) deep += u"level:";
    const uint64_t last = ResolveDirectoryPath(rootTags, deep, u":", true, db);
    // Of the hundred levels only the first kMaxPathDepth are made. Each is a new entry although
    // all share one name, because each has a different parent.
    EXPECT_EQ(Categories(), before + 1 + kMaxPathDepth);
    EXPECT_NE(last, 0u);

    const uint64_t longName = ResolveDirectoryPath(rootTags, std::u16string(10000, u'n'), u":", true, db);
    EXPECT_EQ(db.GetCategoryName(longName).size(), kMaxNameLength);
}

// A name is cut to its length between two characters, never inside one: a character that would
// stand across the cut goes whole, so that no half of a surrogate pair is stored.
TEST_F(ListPaths, ALongNameIsCutBetweenCharacters)
{
    // One character, but two UTF-16 units, and kMaxNameLength counts units.
    const std::u16string emoji = u"\U0001F600";
    const std::u16string a(kMaxNameLength, u'a');
    const struct {
        const char* what;
        std::u16string name;
        std::u16string stored;
    } cases[] = {
        {"the character would stand across the cut", a.substr(1) + emoji, a.substr(1)},
        {"the character ends at the cut", a.substr(2) + emoji + u"b", a.substr(2) + emoji},
        {"the character begins after the cut", a + emoji, a},
        {"pairs all the way", [&] {
             std::u16string pairs;
             while (pairs.size() < kMaxNameLength + 10) pairs += emoji;
             return pairs;
         }(),
         [&] {
             // Stops at the last pair that fits whole: a limit of 5 units would hold two pairs, 4
             // units, and leave the fifth unused.
             std::u16string pairs;
             while (pairs.size() + emoji.size() <= kMaxNameLength) pairs += emoji;
             return pairs;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t id = ResolveDirectoryPath(rootPayees, u"Shops:" + c.name, u":", true, db);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(db.GetCategoryName(id), c.stored);
        // Found again by the same long name, not made anew.
        EXPECT_EQ(ResolveDirectoryPath(rootPayees, u"Shops:" + c.name, u":", false, db), id);
    }
}

TEST_F(ListPaths, HiddenEntriesAreNeverFound)
{
    auto alice = std::make_unique<vemar::TUser>();
    alice->name = u"Alice";
    const uint64_t aliceId = db.AddEntry(std::move(alice), 0, vemar::CurrentTimestamp());
    auto bob = std::make_unique<vemar::TUser>();
    bob->name = u"Bob";
    const uint64_t bobId = db.AddEntry(std::move(bob), 0, vemar::CurrentTimestamp());
    auto secret = std::make_unique<vemar::TCategory>();
    secret->name = u"Secret";
    secret->parentId = rootExpense;
    // The entry is given to Bob before it is stored, and Alice logs in only after everything has
    // been added.
    secret->SetOwner(0, 1, bobId);
    const uint64_t secretId = db.AddEntry(std::move(secret), 0, vemar::CurrentTimestamp());
    ASSERT_TRUE(db.LoginUser(aliceId));
    // To Alice the path looks missing, so a second Secret is created for it: the result is neither
    // Bob's entry nor 0.
    const uint64_t found = ResolveDirectoryPath(rootExpense, u"Secret", u":", true, db);
    EXPECT_NE(found, secretId);
    EXPECT_NE(found, 0u);
}

TEST_F(ListPaths, OneUndoTakesTheCreatedEntriesBack)
{
    const size_t before = Categories();
    TListResolver resolver(db);
    resolver.Resolve(rootExpense, u"A:B:C");
    resolver.Resolve(rootTags, u"T");
    // A, B and C under the expense root and T under the tags make four, all in the step the
    // fixture left open, so a single Undo removes them across both roots.
    EXPECT_EQ(Categories(), before + 4);
    db.Undo();
    EXPECT_EQ(Categories(), before);
}

} // namespace
