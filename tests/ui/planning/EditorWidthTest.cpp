// The event and loan editors share their width between their fields and their side panels: a panel
// that needs more width than it has takes it from the screen's room, not from the fields.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>
#include <optional>
#include <ostream>

#include "PlanningFixture.h"
#include "foundation/SettingsStorage.h"
#include "support/ui/ScreenSize.h"
#include "support/ui/ShownWhole.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/editor/ScheduleFrame.h"
#include "ui/planning/EventForm.h"
#include "ui/planning/LoanForm.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace planningtest {
namespace {

class EditorWidthTest : public PlanningFixture {
protected:
    static void Settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Writes the editor's window and side panels as a user left them.
    static void StoreLayout(const char* section, int width, int panel)
    {
        Settings::GetSettings().WriteInteger(section, "WindowWidth", width);
        Settings::GetSettings().WriteInteger(section, "WindowHeight", 640);
        Settings::GetSettings().WriteInteger(section, "RightPanelWidth", panel);
        Settings::GetSettings().WriteInteger(section, "RightPanelVisible", 1);
    }
};

struct ScreenRoom {
    const char* label;
    bool room; // else the screen is as wide as the editor opens
};
void PrintTo(const ScreenRoom& room, std::ostream* out) { *out << room.label; }

class AnEventsSchedulePanelThatWidens : public EditorWidthTest, public ::testing::WithParamInterface<ScreenRoom> {};

// The schedule, chosen Monthly, needs a wider panel: the editor widens into the screen's room (moving
// left where it would pass the screen's edge) and the fields keep their width; on a screen without
// the room they give way, never under their least. Either way the next editor's fields are as wide as
// the first one's were.
TEST_P(AnEventsSchedulePanelThatWidens, KeepsTheFieldsWidth)
{
    const bool room = GetParam().room;
    const uitest::ScopedScreenSize screen(QSize(1400, 900));
    StoreLayout("EventForm", 700, 250);
    int fields = 0;
    {
        ui::TFormEditEvent form(nullptr, db.get());
        uitest::WhenModalOf<ui::TFormEditEvent>([&](ui::TFormEditEvent* f) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
            Settle();
            std::optional<uitest::ScopedScreenSize> narrow;
            if (!room) narrow.emplace(QSize(f->frameGeometry().width(), 900));
            const QRect area = f->screen()->availableGeometry();
            f->move(area.right() + 1 - f->frameGeometry().width(), area.top());
            fields = f->LeftPanel->width();
            const int before = f->frameGeometry().width();
            ui::TFrameSchedule* schedule = f->FScheduleFrame;
            schedule->CBType->setFocus();
            QTest::keyClick(schedule->CBType, Qt::Key_Home);
            QTest::keyClick(schedule->CBType, Qt::Key_Down);
            QTest::keyClick(schedule->CBType, Qt::Key_Down); // Monthly (Annually)
            Settle();
            ASSERT_GT(f->AdvancedSettingsPanel->minimumWidth(), 250) << "the panel widens for its kind";
            uitest::ExpectShownWhole(*schedule, *f->AdvancedSettingsPanel, "Monthly");
            const QRect window = f->frameGeometry();
            EXPECT_TRUE(area.contains(window)) << window.x() << "+" << window.width() << " on " << area.width();
            if (room) {
                EXPECT_GT(window.width(), before);
                EXPECT_EQ(f->LeftPanel->width(), fields);
                EXPECT_GE(f->EdName->width(), f->EdName->sizeHint().width());
            } else {
                EXPECT_EQ(window.width(), area.width());
                EXPECT_LT(f->LeftPanel->width(), fields);
                EXPECT_GE(f->LeftPanel->width(), f->LeftPanel->minimumSizeHint().width());
            }
            f->reject();
        });
        form.ExecuteNew(true, today);
    }
    ui::TFormEditEvent form(nullptr, db.get());
    uitest::WhenModalOf<ui::TFormEditEvent>([&](ui::TFormEditEvent* f) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        Settle();
        ASSERT_TRUE(f->AdvancedSettingsPanel->isVisible());
        EXPECT_EQ(f->LeftPanel->width(), fields);
        f->reject();
    });
    form.ExecuteNew(false, today);
}

INSTANTIATE_TEST_SUITE_P(Screens, AnEventsSchedulePanelThatWidens,
                         ::testing::Values(ScreenRoom{"Room", true}, ScreenRoom{"NoRoom", false}),
                         [](const ::testing::TestParamInfo<ScreenRoom>& info) {
                             return std::string(info.param.label);
                         });

// Side panels stored narrower than they need (a settings file of an older layout) open whole beside
// fields as wide as the stored sizes leave them: the window is the one to widen.
TEST_F(EditorWidthTest, TheLoanEditorWidensForItsPanelsBesideItsFields)
{
    const uitest::ScopedScreenSize screen(QSize(1400, 900));
    StoreLayout("EditLoan", 760, 280);
    ui::TFormEditLoan form(nullptr, db.get());
    uitest::WhenModalOf<ui::TFormEditLoan>([&](ui::TFormEditLoan* f) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        Settle();
        ASSERT_GT(f->SettingsPanel->minimumWidth(), 280) << "panels that need more than was stored";
        EXPECT_EQ(f->LeftPanel->width(), 760 - 280 - f->RightSplitter->handleWidth());
        EXPECT_GT(f->width(), 760);
        EXPECT_TRUE(f->screen()->availableGeometry().contains(f->frameGeometry()));
        uitest::ExpectShownWhole(*f->SettingsPanel->widget(), *f->SettingsPanel, "loan");
        f->reject();
    });
    form.Execute(0);
}

} // namespace
} // namespace planningtest
