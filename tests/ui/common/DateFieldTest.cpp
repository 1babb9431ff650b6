// The date box of the editors through its real keys: a day typed at any pace is taken and shown in
// the field's way, Tab leaves it for the next field, a text that names no day is kept and refused,
// the arrows step the day, F4, Alt+Down and the calendar button drop the calendar down, and the
// widest day shows whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <utility>
#include <vector>

#include "model/Clock.h"
#include "support/ui/CalendarKeys.h"
#include "support/ui/DateFormat.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/DateField.h"
#include "ui/common/DatePopup.h"

namespace {

using vemar::ADate;

const ADate kShown = ADate::Encode(2026, 11, 17);   // Thursday, 17 December 2026
const ADate kTyped = ADate::Encode(2025, 10, 20);   // Thursday, 20 November 2025

// A field between two others, in a window of its own; the user's format "dd.MM.yyyy", the clock on
// 12 March 2025.
class DateFieldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { uitest::EnsureApplication(); }
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        date = new ui::TDateField(&window);
        after = new QLineEdit(&window);
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(date), static_cast<QWidget*>(after)})
            layout->addWidget(w);
        date->SetDate(kShown);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TabIntoTheDate()
    {
        before->setFocus();
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), date);
    }
    // Drops the calendar down with open and clicks day in it; the day the calendar showed first.
    static QDate PickInCalendar(const std::function<void()>& open, QDate day)
    {
        QDate shown;
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            auto* calendar = popup->findChild<QCalendarWidget*>();
            ASSERT_NE(calendar, nullptr);
            shown = calendar->selectedDate();
            Q_EMIT calendar->clicked(day);
        });
        open();
        return shown;
    }

    uitest::ScopedDateFormat format{u"dd.MM.yyyy"};
    vemar::FixedClock clock{vemar::CivilDay{2025, 3, 12}, 17417664000000ull};
    vemar::ScopedClock pinned{clock};
    QWidget window;
    QLineEdit* before = nullptr;
    ui::TDateField* date = nullptr;
    QLineEdit* after = nullptr;
};

TEST_F(DateFieldTest, ADayTypedAtAnyPaceIsTakenAndTabGoesOn)
{
    const std::pair<int, const char*> typings[] = {{0, "20 Nov 2025"}, {30, "20 Nov 2025"}, {60, "20 Nov 2025"},
                                                   {0, "20.11.2025"},  {30, "20.11.2025"},  {20, "Thursday, 20 November 2025"}};
    for (const auto& [delay, typed] : typings) {
        date->SetDate(kShown);
        ASSERT_NO_FATAL_FAILURE(TabIntoTheDate());
        EXPECT_EQ(date->selectedText(), date->text()) << "entered, the day is selected";
        QTest::keyClicks(date, QString::fromLatin1(typed), Qt::NoModifier, delay);
        EXPECT_EQ(date->text(), QString::fromLatin1(typed));
        EXPECT_EQ(date->Date(), kTyped) << typed << " at " << delay << " ms";
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after) << typed << ": Tab leaves the field";
        EXPECT_EQ(date->text(), QStringLiteral("Thursday, 20 November 2025"));
        EXPECT_EQ(date->Date(), kTyped);
        EXPECT_TRUE(date->Reason(QStringLiteral("Date")).isEmpty());
    }
}

TEST_F(DateFieldTest, ATextThatNamesNoDayIsKeptAndRefused)
{
    for (const char* typed : {"0", "10", "12", "9:30", "31/02/2026", "garbage"}) {
        date->SetDate(kShown);
        ASSERT_NO_FATAL_FAILURE(TabIntoTheDate());
        QSignalSpy edited(date, &ui::TDateField::DateEdited);
        QTest::keyClicks(date, QString::fromLatin1(typed), Qt::NoModifier, 20);
        EXPECT_FALSE(edited.isEmpty()) << "the dialog hears of each key";
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after) << typed;
        EXPECT_EQ(date->text(), QString::fromLatin1(typed)) << "left as typed";
        EXPECT_FALSE(date->Reads());
        EXPECT_EQ(date->Date(), kShown);
        EXPECT_TRUE(date->Reason(QStringLiteral("Date")).contains(QString::fromLatin1(typed)));
    }
    // Blank: typed away.
    ASSERT_NO_FATAL_FAILURE(TabIntoTheDate());
    QTest::keyClick(date, Qt::Key_Delete);
    EXPECT_TRUE(date->text().isEmpty());
    EXPECT_FALSE(date->Reason(QStringLiteral("Date")).isEmpty());
    // Switched off, the field is no longer stored from and shows the day it holds.
    date->setEnabled(false);
    EXPECT_TRUE(date->Reads());
    EXPECT_EQ(date->text(), ui::DateFieldLongText(kShown));
}

TEST_F(DateFieldTest, TheArrowsStepTheDayAndTheCalendarDropsDown)
{
    ASSERT_NO_FATAL_FAILURE(TabIntoTheDate());
    QTest::keyClick(date, Qt::Key_Up);
    EXPECT_EQ(date->Date(), kShown + 1);
    EXPECT_EQ(date->text(), QStringLiteral("Friday, 18 December 2026"));
    QTest::keyClick(date, Qt::Key_Down);
    QTest::keyClick(date, Qt::Key_Down);
    EXPECT_EQ(date->Date(), kShown - 1);
    EXPECT_EQ(QApplication::focusWidget(), date);

    const struct {
        const char* way;
        std::function<void()> open;
    } ways[] = {
        {"F4", [this] { QTest::keyClick(date, Qt::Key_F4); }},
        {"Alt+Down", [this] { QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier); }},
        {"the calendar button", [this] { QTest::mouseClick(date->BtCalendar, Qt::LeftButton); }},
    };
    int day = 5;
    for (const auto& w : ways) {
        date->SetDate(kShown);
        EXPECT_EQ(PickInCalendar(w.open, QDate(2025, 11, day)), QDate(2026, 12, 17)) << w.way;
        EXPECT_EQ(date->Date(), ADate::Encode(2025, 10, static_cast<uint32_t>(day))) << w.way;
        ++day;
    }
    EXPECT_EQ(date->BtCalendar->focusPolicy(), Qt::NoFocus) << "the button is no Tab stop";
}

// Opened from the keyboard (or by its button), the calendar has the keys at once: the arrows move
// the day, Return and Enter take it and close the calendar, Escape closes it leaving the day as it
// was. The keys go through the window, as the system delivers them.
TEST_F(DateFieldTest, TheCalendarOpenedByKeysIsUsedByKeys)
{
    ASSERT_NO_FATAL_FAILURE(TabIntoTheDate());
    uitest::CheckCalendarWays(window.windowHandle(), date, kShown, ui::DateFieldLongText);
    EXPECT_EQ(date->Date(), kShown) << "a text that names no day keeps the last day read";

    date->SetDate(kShown);
    const uitest::TCalendarUse use = uitest::UseCalendar(
        window.windowHandle(), [this] { QTest::mouseClick(date->BtCalendar, Qt::LeftButton); },
        {{Qt::Key_Left, {}}, {Qt::Key_Return, {}}});
    ASSERT_TRUE(use.opened) << "the button";
    EXPECT_FALSE(use.leftOpen);
    EXPECT_EQ(date->Date(), kShown - 1);
    EXPECT_EQ(date->text(), ui::DateFieldLongText(kShown - 1));
}

// At its least width the field shows the widest day of the year whole, beside its button.
TEST_F(DateFieldTest, TheWidestDayShowsWhole)
{
    date->FitToDates();
    window.resize(date->minimumWidth(), window.height());
    date->resize(date->minimumWidth(), date->height());
    EXPECT_GE(date->TextRoom(), date->WidestTextWidth());
    EXPECT_GE(date->BtCalendar->x(), date->TextRoom()) << "the button stands beside the text, not over it";
    EXPECT_LE(date->BtCalendar->geometry().right(), date->width() - 1);
}

} // namespace
