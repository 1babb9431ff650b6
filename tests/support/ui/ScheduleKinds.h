#pragma once
// A check shared by the editors that carry a schedule panel: every kind of schedule shows whole.
#include <QComboBox>
#include <QCoreApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "model/ADate.h"
#include "support/ui/ShownWhole.h"
#include "support/ui/WidgetTestSupport.h"

namespace uitest {

// Gives the schedule frame the longest dates (a Wednesday of September, the longest names of a day and
// a month, an end date ticked), then chooses Monthly (Annually), Weekly and Regular from its kind box:
// after each the frame shows whole in area and the window stays on its screen.
template <class ScheduleFrame>
void ExpectEveryScheduleKindShownWhole(ScheduleFrame& schedule, const QScrollArea& area)
{
    schedule.EdBeginDate->SetDate(vemar::ADate::Encode(2028, 8, 27));
    Click(schedule.CBEndDate);
    schedule.EdEndDate->SetDate(vemar::ADate::Encode(2029, 8, 26));
    for (const int item : {2, 1, 3}) {
        ChooseItem(schedule.CBType, item);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ExpectShownWhole(schedule, area, schedule.CBType->currentText().toStdString());
        const QWidget* window = area.window();
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(window->screen()->availableGeometry().contains(frame)) << frame.width() << "x" << frame.height();
    }
}

// On an open editor with its side panels shown: opens the schedule panel by its header and chooses
// Monthly (Annually), Weekly and Regular by their first letters, each shown whole with nothing to scroll.
template <class Editor>
void ExpectTypedScheduleKindsShownWhole(Editor& editor)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QCoreApplication::sendPostedEvents();
    QTest::mouseClick(editor.SchedulePanel->Header, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    auto* schedule = editor.FScheduleFrame;
    ExpectEachTypedKindShownWhole(*schedule->CBType, *schedule, *editor.AdvancedSettingsPanel,
                                  {Qt::Key_M, Qt::Key_W, Qt::Key_R});
}

// On an open editor whose schedule panel is open: chooses Monthly (Annually), the tallest rows, which
// show unscrolled; then the window keeps a size the user gives it, shorter and shorter still.
template <class Editor>
void ExpectUsersSizeKeptBelowAMonthlySchedule(Editor& editor)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(editor.SchedulePanel->Expanded());
    ChooseItem(editor.FScheduleFrame->CBType, 2);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(editor.AdvancedSettingsPanel->verticalScrollBar()->maximum(), 0);
    ExpectUsersSizeKept(editor, *editor.AdvancedSettingsPanel,
                        {QSize(editor.width(), editor.minimumHeight() + 20), QSize(editor.width(), editor.minimumHeight())});
}

} // namespace uitest
