#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "QtApp.h"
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

} // namespace
