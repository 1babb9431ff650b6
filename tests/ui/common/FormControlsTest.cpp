// The building blocks of the forms: edits that hold their length in whole characters.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "support/ui/WidgetTestSupport.h"
#include "ui/common/FormControls.h"

namespace {

const QString kSmile = QStringLiteral("\U0001F600"); // two UTF-16 units

// An edit of a limited length keeps whole characters, however the text comes in: where the limit
// falls inside a surrogate pair, the character goes whole rather than leaving its first half.
TEST(FormControls, AnEditOfALimitedLengthKeepsWholeCharacters)
{
    uitest::EnsureApplication();
    const struct {
        const char* what;
        int maxLength;
        QString before;   // the text set first
        int cursor;       // where the cursor stands before the input
        QString input;    // inserted at the cursor as a paste does; set whole when `before` is null
        QString expected;
        int cursorAfter;
    } cases[] = {
        {"set: the limit falls inside the emoji", 3, QString(), 0, QStringLiteral("ab") + kSmile,
         QStringLiteral("ab"), 2},
        {"set: the emoji ends at the limit", 3, QString(), 0, QStringLiteral("a") + kSmile + QStringLiteral("b"),
         QStringLiteral("a") + kSmile, 3},
        {"set: room for one unit only", 1, QString(), 0, kSmile, QString(), 0},
        {"set: what fits stays", 4, QString(), 0, kSmile + kSmile, kSmile + kSmile, 4},
        {"pasted at the end", 3, QStringLiteral("ab"), 2, kSmile, QStringLiteral("ab"), 2},
        {"pasted in the middle", 3, QStringLiteral("ab"), 1, kSmile + QStringLiteral("x"), QStringLiteral("ab"), 1},
        {"pasted where it fits", 4, QStringLiteral("ab"), 1, kSmile, QStringLiteral("a") + kSmile + QStringLiteral("b"),
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget parent;
        QLineEdit* edit = ui::PlacedEdit(&parent, "EdName", QRect(0, 0, 200, 24), c.maxLength);
        if (c.before.isNull()) {
            edit->setText(c.input);
        } else {
            edit->setText(c.before);
            edit->setCursorPosition(c.cursor);
            edit->insert(c.input);
        }
        EXPECT_EQ(edit->text(), c.expected);
        EXPECT_EQ(edit->cursorPosition(), c.cursorAfter);
        EXPECT_EQ(edit->maxLength(), c.maxLength);
    }

    // Typed at the keyboard into a full edit (an input method hands over both units at once).
    QWidget parent;
    QLineEdit edit(&parent);
    ui::LimitLength(&edit, 3);
    parent.show();
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    QTest::sendKeyEvent(QTest::Press, &edit, Qt::Key_unknown, kSmile, Qt::NoModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::sendKeyEvent(QTest::Press, &edit, Qt::Key_unknown, kSmile, Qt::NoModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("a") + kSmile);
}

} // namespace
