#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "QtApp.h"
#include "platform/CaptionText.h"
#include "platform/SuggestionMenu.h"

namespace {

using platformtest::App;

TEST(SuggestionMenu, TypingClosesItAndGoesOnInTheField)
{
    App();
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Gro"));

    platform::TSuggestionMenu menu;
    menu.SetEditField(field);
    menu.addAction(QStringLiteral("Groceries"));
    menu.addAction(QStringLiteral("Green Basket"));
    menu.popup(field->mapToGlobal(QPoint(0, field->height())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));

    QTest::keyClick(&menu, Qt::Key_C);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("Groc"));
    QTest::keyClicks(field, QStringLiteral("er"));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("Groce"));
}

// Every key that edits the field or moves in it closes the menu and acts in the field as without
// the menu: select all or to the start and type over, move and type, undo. Shift held alone for a
// capital letter leaves the menu open.
TEST(SuggestionMenu, EveryEditingKeyReachesTheField)
{
    App();
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
        const char* expected;
    } cases[] = {
        {"Ctrl+A selects all", Qt::Key_A, Qt::ControlModifier, "Bread", "Bread"},
        {"Shift+Home selects to the start", Qt::Key_Home, Qt::ShiftModifier, "Fuel", "Fuel"},
        {"Home", Qt::Key_Home, Qt::NoModifier, "X", "XRe"},
        {"Left", Qt::Key_Left, Qt::NoModifier, "x", "Rxe"},
        {"Shift+Left selects a letter", Qt::Key_Left, Qt::ShiftModifier, "x", "Rx"},
        {"Ctrl+Backspace deletes the word", Qt::Key_Backspace, Qt::ControlModifier, "Go", "Go"},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "d", "Rd"},
        {"Insert, which the window may take", Qt::Key_Insert, Qt::NoModifier, "d", "Red"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* field = new QLineEdit(&window);
        window.show();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Re"));

        platform::TSuggestionMenu menu(&window);
        menu.SetEditField(field);
        menu.addAction(QStringLiteral("Rent"));
        menu.addAction(QStringLiteral("Repairs"));
        menu.popup(field->mapToGlobal(QPoint(0, field->height())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
        QTest::keyClick(&menu, Qt::Key_Shift, Qt::ShiftModifier);
        EXPECT_TRUE(menu.isVisible()) << "closed by Shift alone";
        // With the text the system gives it: Ctrl and a letter types a control character.
        const QString text = (c.modifiers & Qt::ControlModifier) && c.key >= Qt::Key_A && c.key <= Qt::Key_Z
                                 ? QString(QChar(c.key - Qt::Key_A + 1))
                                 : QString();
        QTest::sendKeyEvent(QTest::Press, &menu, c.key, text, c.modifiers);
        QTest::sendKeyEvent(QTest::Release, &menu, c.key, text, c.modifiers);
        EXPECT_FALSE(menu.isVisible());
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        EXPECT_EQ(field->text(), QString::fromUtf8(c.expected));
    }
}

// Tab and Shift+Tab close the menu and take the focus on from the field, as without the menu; the
// field keeps its text.
TEST(SuggestionMenu, TabClosesItAndMovesTheFocusOn)
{
    App();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected; // 0 the field before, 2 the one after
    } cases[] = {{Qt::Key_Tab, Qt::NoModifier, 2}, {Qt::Key_Backtab, Qt::ShiftModifier, 0}};
    for (const auto& c : cases) {
        QWidget window;
        QLineEdit* fields[] = {new QLineEdit(&window), new QLineEdit(&window), new QLineEdit(&window)};
        for (int i = 0; i < 3; ++i) fields[i]->setGeometry(10, 10 + 40 * i, 200, 24);
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        fields[1]->setFocus();
        QTest::keyClicks(fields[1], QStringLiteral("Gro"));

        platform::TSuggestionMenu menu(&window);
        menu.SetEditField(fields[1]);
        menu.addAction(QStringLiteral("Groceries"));
        menu.popup(fields[1]->mapToGlobal(QPoint(0, fields[1]->height())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
        QTest::keyClick(&menu, c.key, c.modifiers);
        EXPECT_FALSE(menu.isVisible()) << c.key;
        EXPECT_EQ(window.focusWidget(), fields[c.expected]) << c.key;
        EXPECT_EQ(fields[1]->text(), QStringLiteral("Gro")) << c.key;
    }
}

// The list is for the field that has the focus: once the user went on to the next field, a list
// that is ready only then stays shut, and a list open all the same hands what is typed to the
// field that has the focus, which keeps it.
TEST(SuggestionMenu, OpensAndTypesOnlyForTheFocusedField)
{
    App();
    QWidget window;
    auto* description = new QLineEdit(&window);
    auto* date = new QLineEdit(&window);
    description->setGeometry(10, 10, 200, 24);
    date->setGeometry(10, 50, 200, 24);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClicks(description, QStringLiteral("Rent"));
    platform::TSuggestionMenu menu(&window);
    menu.SetEditField(description);
    menu.addAction(QStringLiteral("Rent"));

    date->setFocus();
    menu.PopupUnder(*description);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu.isVisible()) << "opened while the focus is in the next field";

    menu.popup(description->mapToGlobal(QPoint(0, description->height())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    QTest::keyClick(&menu, Qt::Key_5);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), date);
    EXPECT_EQ(date->text(), QStringLiteral("5"));
    EXPECT_EQ(description->text(), QStringLiteral("Rent"));

    description->setFocus();
    menu.PopupUnder(*description);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); })) << "the field has the focus";
    menu.close();
}

// A disabled "-" is a line, not an entry, and a line with nothing above it is not drawn.
TEST(SuggestionMenu, ADashIsALineDrawnOnlyBetweenEntries)
{
    App();
    platform::TSuggestionMenu menu;
    QAction* lead = menu.AddSuggestion(QIcon(), QStringLiteral("-"), true);
    QAction* title = menu.AddSuggestion(QIcon(), QStringLiteral("Categories"), true);
    QAction* entry = menu.AddSuggestion(QIcon(), QStringLiteral("Food"), false);
    QAction* between = menu.AddSuggestion(QIcon(), QStringLiteral("-"), true);
    menu.AddSuggestion(QIcon(), QStringLiteral("Payees"), true);
    EXPECT_TRUE(lead->isSeparator());
    EXPECT_TRUE(between->isSeparator());
    EXPECT_FALSE(title->isSeparator());
    EXPECT_FALSE(title->isEnabled());
    EXPECT_TRUE(entry->isEnabled());
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    EXPECT_TRUE(menu.actionGeometry(lead).isEmpty());
    EXPECT_FALSE(menu.actionGeometry(between).isEmpty());
    menu.close();
}

// A click beside the open menu closes it and reaches what was clicked, once, as if the menu had not
// been there: a field clicked takes the focus and what is typed next, a button clicked is pressed.
TEST(SuggestionMenu, AClickElsewhereClosesItAndLands)
{
    App();
    QWidget window;
    auto* description = new QLineEdit(&window);
    auto* date = new QLineEdit(&window);
    auto* button = new QToolButton(&window);
    description->setGeometry(10, 10, 200, 24);
    date->setGeometry(10, 200, 200, 24);
    button->setGeometry(220, 200, 24, 24);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("Loan"));

    struct PressCount : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress) ++presses;
            return false;
        }
    } count;
    date->installEventFilter(&count);
    int clicked = 0;
    QObject::connect(button, &QToolButton::clicked, [&clicked] { ++clicked; });

    platform::TSuggestionMenu menu(&window);
    menu.SetEditField(description);
    menu.addAction(QStringLiteral("Loan payment"));
    const auto open = [&] {
        menu.popup(description->mapToGlobal(QPoint(0, description->height())));
        return QTest::qWaitFor([&] { return menu.isVisible(); });
    };
    // Through the window, as the system delivers a click: while the menu is open it goes to the menu.
    const auto click = [&](QWidget* target) {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, target->mapTo(&window, QPoint(12, 12)));
        return QTest::qWaitFor([&] { return !menu.isVisible(); });
    };

    ASSERT_TRUE(open());
    EXPECT_TRUE(click(date));
    EXPECT_EQ(count.presses, 1);
    // The window's focus is in the field clicked (the offscreen platform may leave the closed menu's
    // window active for a while; the window's focus is what the keys reach once it is active again).
    EXPECT_EQ(window.focusWidget(), date);
    QTest::keyClicks(window.focusWidget(), QStringLiteral("16 Jan 2027"));
    EXPECT_EQ(date->text(), QStringLiteral("16 Jan 2027"));
    EXPECT_EQ(description->text(), QStringLiteral("Loan"));

    ASSERT_TRUE(open());
    EXPECT_TRUE(click(button));
    EXPECT_EQ(clicked, 1);
    EXPECT_FALSE(button->isDown());

    // The release may come to the closed menu's window, which held the mouse when the button went
    // down (as on X11): the button is pressed all the same.
    ASSERT_TRUE(open());
    QWindow* menuWindow = menu.windowHandle();
    ASSERT_NE(menuWindow, nullptr);
    const QPoint onButton = button->mapTo(&window, QPoint(12, 12));
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, onButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }));
    QTest::mouseRelease(menuWindow, Qt::LeftButton, {}, menuWindow->mapFromGlobal(window.mapToGlobal(onButton)));
    EXPECT_EQ(clicked, 2);
    EXPECT_FALSE(button->isDown());
}

// The menu opens below the field and the field kept free where the screen has room, else above the
// field, else on the side with more room.
TEST(SuggestionMenu, PlacedClearOfTheFieldKeptFree)
{
    const QRect screen(0, 0, 1400, 900);
    const QRect field(100, 100, 300, 24);     // rows 100..123
    const QRect date(100, 130, 200, 24);      // rows 130..153
    const struct {
        const char* what;
        QRect field;
        QRect keepFree;
        int height;
        QPoint expected;
    } cases[] = {
        {"below the field kept free", field, date, 300, {100, 154}},
        {"nothing kept free: right below the field", field, QRect(), 300, {100, 124}},
        {"no room below: above the field", field.translated(0, 600), date.translated(0, 600), 300, {100, 400}},
        {"room on neither side, more below", field, date, 850, {100, 154}},
        {"room on neither side, more above", field.translated(0, 600), date.translated(0, 600), 850, {100, 0}},
    };
    for (const auto& c : cases) {
        const QPoint at = platform::SuggestionMenuPlace(c.field, c.keepFree, QSize(250, c.height), screen);
        EXPECT_EQ(at, c.expected) << c.what;
    }
}

TEST(SuggestionMenu, MenuKeysStillChoose)
{
    App();
    QLineEdit field;
    platform::TSuggestionMenu menu;
    menu.SetEditField(&field);
    QAction* first = menu.addAction(QStringLiteral("Groceries"));
    QString chosen;
    QObject::connect(first, &QAction::triggered, [&] { chosen = first->text(); });
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_EQ(chosen, QStringLiteral("Groceries"));
    EXPECT_TRUE(field.text().isEmpty());
}

TEST(SuggestionMenu, AnOrdinaryMenuKeepsTheKeys)
{
    App();
    QLineEdit field;
    platform::TSuggestionMenu menu; // no field: behaves as any menu
    menu.addAction(QStringLiteral("Groceries"));
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    QTest::keyClick(&menu, Qt::Key_X);
    EXPECT_TRUE(field.text().isEmpty());
}

// A suggestion is the user's own text: an "&" in it shows as typed and marks no access letter.
TEST(SuggestionMenu, ASuggestionShowsAsTyped)
{
    App();
    platform::TSuggestionMenu menu;
    for (const QString& typed : {QStringLiteral("Marks & Spencer"), QStringLiteral("R&&D"), QStringLiteral("Tom&")}) {
        const QAction* item = menu.AddSuggestion(QIcon(), typed, false);
        EXPECT_EQ(platform::PaintedCaption(item->text()), typed);
        EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty()) << typed.toStdString();
    }
}

} // namespace
