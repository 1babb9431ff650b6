/*
 * Builds a category menu from a small tree in a temporary database and checks the menu and its tag
 * map. The fixture opens the database, Add puts categories under a parent, and BuildKindMenu fills
 * a QMenu and a map from item tag to category id. Outline flattens the menu to text, so that
 * order, nesting and tags compare as one list. A click is followed back from the action's tag
 * through the map to the category.
 */
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/SettingsStorage.h"
#include "model/Category.h"
#include "store/DataBase.h"
#include "store/entries/Ids.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/KindMenu.h"

namespace {

class KindMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets such as QMenu need a QApplication, so this comes before the test body makes one.
        uitest::EnsureApplication();
        ASSERT_EQ(db.CreateDataBase(dir.filePath(QStringLiteral("k.xqd")).toStdU16String()), 0);
        ASSERT_EQ(db.OpenDataBase(dir.filePath(QStringLiteral("k.xqd")).toStdU16String()), 0);
    }
    // Returns the id of the new entry, which the tests pass back as the parent of the next one to
    // grow a tree.
    uint64_t Add(uint64_t parent, const std::u16string& name)
    {
        auto c = std::make_unique<vemar::TCategory>();
        c->parentId = parent;
        c->name = name;
        return db.AddEntry(std::move(c), 0, vemar::CurrentTimestamp());
    }
    // The menu as "name:tag" lines, submenus indented.
    static void Outline(const QMenu& menu, std::vector<std::string>& out, const std::string& indent = "")
    {
        for (QAction* a : menu.actions()) {
            if (a->isSeparator()) {
                out.push_back(indent + "-");
                continue;
            }
            // An action that carries no data would show here as tag 0, because an empty QVariant
            // reads as 0.
            out.push_back(indent + a->text().toStdString() + ":" + std::to_string(a->data().toInt()));
            if (a->menu())
                Outline(*a->menu(), out, indent + "  ");
        }
    }
    // Declared before db, so it is destroyed after it: the folder outlives the database object
    // that uses a file in it.
    QTemporaryDir dir;
    vemar::TDataBase db;
};

TEST_F(KindMenu, BuildsTheTreeWithTagsInTheOrderItemsAreMade)
{
    const uint64_t a = Add(5, u"A");
    const uint64_t a1 = Add(a, u"A1");
    const uint64_t a2 = Add(a, u"A2");
    QMenu menu;
    ui::TKindMenuIds ids;
    ui::BuildKindMenu(false, db, 5, menu, {}, QStringLiteral("Select tag..."), ids);
    std::vector<std::string> outline;
    Outline(menu, outline);
    // Category A has children, so it becomes a submenu with tag 2 and is repeated inside as a
    // selectable item with tag 3; both tags map to A. The counter runs on into the children,
    // giving A1 4 and A2 5.
    EXPECT_EQ(outline, (std::vector<std::string>{"Select tag...:1", "-", "A:2", "  A:3", "  -", "  A1:4", "  A2:5"}));
    EXPECT_EQ(ids, (ui::TKindMenuIds{{1, 5}, {2, a}, {3, a}, {4, a1}, {5, a2}}));

    // Not forced, a filled menu stays as it is.
    Add(5, u"B");
    ui::BuildKindMenu(false, db, 5, menu, {}, QStringLiteral("Select tag..."), ids);
    EXPECT_EQ(ids.size(), 5u);
    ui::BuildKindMenu(true, db, 5, menu, {}, QStringLiteral("Select tag..."), ids);
    // The forced build starts over rather than appending: the five earlier tags plus one for the
    // childless B make 6, not 11.
    EXPECT_EQ(ids.size(), 6u);
}

TEST_F(KindMenu, EmptyRootsAndChildlessCategories)
{
    QMenu menu;
    ui::TKindMenuIds ids;
    // Root 6 has no children here, yet its own item stays, without a separator after it.
    ui::BuildKindMenu(true, db, 6, menu, {}, QStringLiteral("Family"), ids);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(ids, (ui::TKindMenuIds{{1, 6}}));

    const uint64_t lone = Add(7, u"Lone");
    // A childless category as the root gives nothing at all, and the forced build also clears the
    // item and the tag left by the build above.
    ui::BuildKindMenu(true, db, lone, menu, {}, QStringLiteral("x"), ids);
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_TRUE(ids.empty());
}

TEST_F(KindMenu, AClickGivesTheItemAndACycleOfADamagedFileEnds)
{
    const uint64_t a = Add(11, u"A");
    const uint64_t b = Add(a, u"B");
    // B becomes A's parent as well: A -> B -> A.
    auto* stored = static_cast<vemar::TCategory*>(db.FindEntryForChange(a, vemar::tblObjects));
    stored->parentId = b;
    Add(b, u"C");
    QMenu menu;
    ui::TKindMenuIds ids;
    QAction* clicked = nullptr;
    ui::BuildKindMenu(true, db, b, menu, [&clicked](QAction* item) { clicked = item; }, QStringLiteral("B"), ids);
    // The limit is loose on purpose: it shows that the walk around the cycle ends, not at which
    // depth.
    EXPECT_LT(ids.size(), 200u);
    ASSERT_FALSE(menu.actions().isEmpty());
    menu.actions().front()->trigger();
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(ids.at(clicked->data().toInt()), b);
}

} // namespace
