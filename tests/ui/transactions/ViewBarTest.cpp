// What the transactions view bar keeps: stored choices held to their ranges, the status filter only
// while the list's filter bar is hidden, and the captions of its actions toolbar by the room it has.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/SettingsStorage.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/transactions/ViewBarModel.h"

namespace uitest {

using namespace ui;

class ViewBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        Settings::CreateSettings(dir.filePath(QStringLiteral("hollowmere.ini")));
    }
    void TearDown() override { Settings::FreeSettings(); }
    QTemporaryDir dir;
};

TEST_F(ViewBarTest, StoredChoicesAreHeldToTheirRanges)
{
    const struct {
        int storedView, storedFilter, view, filter;
    } cases[] = {{9, 7, vmSplit, fmReconciled}, {-3, -1, vmFlat, fmNone}, {2, 1, vmFamily, fmUncleared}};
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    for (const auto& c : cases) {
        settings.WriteInteger(QStringLiteral("Bar"), QStringLiteral("ViewMode"), c.storedView);
        settings.WriteInteger(QStringLiteral("Bar"), QStringLiteral("FilterMode"), c.storedFilter);
        TViewBarModel bar;
        bar.Load(settings, QStringLiteral("Bar"));
        EXPECT_EQ(bar.ViewMode(), c.view) << c.storedView;
        EXPECT_EQ(bar.FilterMode(), c.filter) << c.storedFilter;
        EXPECT_EQ(settings.ReadInteger(QStringLiteral("Bar"), QStringLiteral("ViewMode"), -9), c.view);
    }
}

TEST_F(ViewBarTest, TheStatusFilterAppliesOnlyWhileTheListsFilterBarIsHidden)
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    TViewBarModel bar;
    bar.Load(settings, QStringLiteral("Bar"));
    EXPECT_FALSE(bar.IsStatusFilterOn());
    EXPECT_EQ(bar.GetStatusFilter(), 2); // also for "none"
    bar.SetFilterMode(settings, fmCleared);
    EXPECT_TRUE(bar.IsStatusFilterOn());
    EXPECT_EQ(bar.GetStatusFilter(), 1);
    bar.SetFilterBarShown(true);
    EXPECT_FALSE(bar.IsStatusFilterOn());
    bar.SetFilterMode(settings, fmUncleared); // not stored while the bar shows
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("Bar"), QStringLiteral("FilterMode"), -1), fmCleared);
}

TEST_F(ViewBarTest, ActionCaptionsComeBackOnlyTenPixelsBeyondTheirWidth)
{
    TViewBarModel bar;
    // room, the toolbar's width now, captions shown after
    const struct {
        int room, toolbar;
        bool shown;
    } steps[] = {{400, 180, true}, {179, 180, false}, {190, 60, false}, {191, 60, true}, {185, 180, true}};
    for (const auto& s : steps)
        EXPECT_EQ(bar.ActionCaptionsShown(s.room, s.toolbar), s.shown) << s.room;
}

} // namespace uitest
