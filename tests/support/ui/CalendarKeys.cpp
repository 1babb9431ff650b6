#include "support/ui/CalendarKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace uitest {

namespace {

constexpr int kKeyDelay = 20; // ms, a fast typist

} // namespace

const std::vector<TCalendarWay>& CalendarWays()
{
    static const std::vector<TCalendarWay> ways = {
        {"F4, Right Right Return", {Qt::Key_F4, {}}, {{Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Return, {}}}, 2},
        {"Alt+Down, Down Left Enter",
         {Qt::Key_Down, Qt::AltModifier},
         {{Qt::Key_Down, {}}, {Qt::Key_Left, {}}, {Qt::Key_Enter, Qt::KeypadModifier}},
         6},
        {"Alt+Up, Up Return", {Qt::Key_Up, Qt::AltModifier}, {{Qt::Key_Up, {}}, {Qt::Key_Return, {}}}, -7},
        {"F4, Right Right Escape", {Qt::Key_F4, {}}, {{Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Escape, {}}},
         std::nullopt},
    };
    return ways;
}

TCalendarUse UseCalendar(QWindow* window, const std::function<void()>& open, const TKeyPresses& keys)
{
    TCalendarUse use;
    // Looks until the calendar shows (the keys that open it may run events first); gone with this
    // call when it never showed.
    QTimer drive;
    QObject::connect(&drive, &QTimer::timeout, [&] {
        if (QApplication::activePopupWidget() == nullptr) return;
        drive.stop();
        use.opened = true;
        // The keys come at a person's pace, the first after the system told that the calendar
        // showed (sent at once, it would reach the calendar before its window is active). A
        // window's keyClick only sends: the pause is ours.
        for (const auto& [key, modifiers] : keys) {
            QTest::qWait(kKeyDelay);
            QTest::keyClick(window, key, modifiers);
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            use.leftOpen = true;
            popup->close();
        }
    });
    drive.start(0);
    open();
    return use;
}

void CheckCalendarWays(QWindow* window, QLineEdit* field, vemar::ADate day,
                       const std::function<QString(vemar::ADate)>& text)
{
    const auto typeOver = [field](const QString& typed) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed, Qt::NoModifier, kKeyDelay);
        ASSERT_EQ(field->text(), typed);
    };
    for (const TCalendarWay& way : CalendarWays()) {
        SCOPED_TRACE(way.way);
        ASSERT_NO_FATAL_FAILURE(typeOver(text(day)));
        const TCalendarUse use = UseCalendar(
            window, [&] { QTest::keyClick(window, way.open.first, way.open.second); }, way.keys);
        ASSERT_TRUE(use.opened) << "the calendar did not drop down";
        EXPECT_FALSE(use.leftOpen) << "the keys left the calendar open";
        EXPECT_EQ(field->text(), text(vemar::ADate(day + way.moved.value_or(0))));
        EXPECT_EQ(QApplication::focusWidget(), field) << "the field has the keys again";
        ASSERT_TRUE(field->isVisible()) << "the keys closed the field's window";
    }
    SCOPED_TRACE("a text that names no day, F4, Escape");
    ASSERT_NO_FATAL_FAILURE(typeOver(QStringLiteral("12 Nox")));
    const TCalendarUse use = UseCalendar(
        window, [&] { QTest::keyClick(window, Qt::Key_F4); }, {{Qt::Key_Escape, {}}});
    EXPECT_TRUE(use.opened) << "the calendar did not drop down";
    EXPECT_EQ(field->text(), QStringLiteral("12 Nox")) << "left as typed";
    EXPECT_EQ(QApplication::focusWidget(), field);

    // F4 with another modifier is not the box's: Alt+F4 stays the window's, and neither Ctrl+F4 nor
    // Shift+F4 drops the calendar down.
    ASSERT_NO_FATAL_FAILURE(typeOver(text(day)));
    for (const Qt::KeyboardModifier modifier : {Qt::AltModifier, Qt::ControlModifier, Qt::ShiftModifier}) {
        SCOPED_TRACE(modifier);
        const TCalendarUse other = UseCalendar(
            window, [&] { QTest::keyClick(window, Qt::Key_F4, modifier); }, {{Qt::Key_Escape, {}}});
        EXPECT_FALSE(other.opened) << "the calendar dropped down";
        EXPECT_EQ(field->text(), text(day));
        ASSERT_TRUE(field->isVisible());
    }
}

} // namespace uitest
