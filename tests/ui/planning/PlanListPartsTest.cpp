// What the planning lists share around their trees: which Edit menu commands a list runs itself.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <string>

#include "support/ui/WidgetTestSupport.h"
#include "ui/common/SectionFrame.h"
#include "ui/planning/PlanListParts.h"

namespace {

// Delete from the Edit menu must not reach the list while the user types elsewhere (the Delete key
// in the search box); every tag the list does not run goes back to the section.
TEST(PlanListParts, TheListRunsAddEditAndDeleteOnlyWhileItHasTheFocusForDelete)
{
    uitest::EnsureApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tree = new QTreeView(&window);
    auto* search = new QLineEdit(&window);
    layout->addWidget(tree);
    layout->addWidget(search);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        const char* name;
        int tag;
        bool treeFocused;
        bool handled;
        std::string ran;
    };
    const Case cases[] = {
        {"add", ui::scAdd, false, true, "add"},
        {"edit", ui::scEdit, false, true, "edit"},
        {"delete in the tree", ui::scDelete, true, true, "delete"},
        {"delete while typing", ui::scDelete, false, true, ""},
        {"copy", ui::scCopy, true, false, ""},
        {"next period", ui::scNextPeriod, true, false, ""},
        {"search", ui::scSearch, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (c.treeFocused ? static_cast<QWidget*>(tree) : search)->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->hasFocus() == c.treeFocused; }));
        std::string ran;
        const bool handled = ui::RunListCommand(
            c.tag, tree, [&] { ran += "add"; }, [&] { ran += "edit"; }, [&] { ran += "delete"; });
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(ran, c.ran);
    }
}

} // namespace
