// A field that selects its whole text whenever it gets the focus: by a click, by Tab, as the field a
// window opens on; not when the focus comes back with its window, so that the user's place stays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "support/ui/WidgetTestSupport.h"
#include "ui/common/FieldFocus.h"

namespace {

struct TwoFields {
    QWidget window;
    QLineEdit* other = new QLineEdit(QStringLiteral("Bread"), &window);
    QLineEdit* amount = new QLineEdit(QStringLiteral("0.00"), &window);

    TwoFields()
    {
        other->setGeometry(10, 10, 200, 24);
        amount->setGeometry(10, 50, 200, 24);
        ui::SelectAllOnFocus(amount);
        ui::SelectAllOnFocus(amount); // a second call adds nothing
        window.resize(300, 120);
    }
};

TEST(FieldFocus, EveryWayInSelectsTheWholeTextAndTypingReplacesIt)
{
    uitest::EnsureApplication();
    const struct {
        const char* way;
        void (*enter)(TwoFields&);
    } cases[] = {
        {"a click, through the window", [](TwoFields& w) {
             QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, w.amount->geometry().center());
         }},
        {"a click on the field",
         [](TwoFields& w) { QTest::mouseClick(w.amount, Qt::LeftButton, {}, QPoint(150, 12)); }},
        {"a press whose release goes elsewhere (a click that closed a menu)",
         [](TwoFields& w) {
             QTest::mousePress(w.amount, Qt::LeftButton, {}, QPoint(150, 12));
             QTest::mouseRelease(&w.window, Qt::LeftButton, {}, QPoint(280, 110));
         }},
        {"Tab", [](TwoFields& w) { QTest::keyClick(w.other, Qt::Key_Tab); }},
        {"the program", [](TwoFields& w) { w.amount->setFocus(); }},
    };
    for (const auto& c : cases) {
        TwoFields w;
        w.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
        w.other->setFocus();
        c.enter(w);
        ASSERT_EQ(QApplication::focusWidget(), w.amount) << c.way;
        EXPECT_EQ(w.amount->selectedText(), QStringLiteral("0.00")) << c.way;
        QTest::keyClick(w.window.windowHandle(), '5');
        EXPECT_EQ(w.amount->text(), QStringLiteral("5")) << c.way;
    }
}

TEST(FieldFocus, TheFieldAWindowOpensOnIsSelectedButNotWhenTheWindowComesBack)
{
    uitest::EnsureApplication();
    TwoFields w;
    w.amount->setFocus(); // before the window shows: the focus comes with its activation
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    EXPECT_EQ(w.amount->selectedText(), QStringLiteral("0.00"));
    w.amount->setCursorPosition(1);
    ASSERT_FALSE(w.amount->hasSelectedText());

    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.window.isActiveWindow(); }));
    QApplication::setActiveWindow(&w.window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window.isActiveWindow(); }));
    ASSERT_EQ(QApplication::focusWidget(), w.amount);
    EXPECT_FALSE(w.amount->hasSelectedText()) << "the place the user left stays";
    EXPECT_EQ(w.amount->cursorPosition(), 1);

    // A menu that opens over the field (a list of suggestions) and closes again changes nothing
    // either: what is typed next goes on at the cursor.
    QMenu menu(&w.window);
    menu.addAction(QStringLiteral("0.50"));
    menu.popup(w.amount->mapToGlobal(QPoint(0, w.amount->height())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    menu.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_FALSE(w.amount->hasSelectedText());
    EXPECT_EQ(w.amount->cursorPosition(), 1);
}

} // namespace
