// The calculator from the transaction editor's amount fields: an operator key typed into the field
// opens it on the field's amount, OK writes the result back as an edit the editor takes; a minus at
// the start of the field stays a minus sign; the field's button opens it with no key.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "EditorFixture.h"
#include "store/history/HistoryThread.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/CalculatorForm.h"
#include "ui/editor/BasicFieldsFrame.h"
#include "ui/editor/TransactionForm.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace editortest {
namespace {

using ui::TFormCalculator;
using ui::TFormTransaction;

class CalculatorFieldTest : public EditorFixture {
protected:
    void TearDown() override
    {
        // History work is stopped first, before the base fixture takes down its own state.
        vemar::StopHistoryWork();
        EditorFixture::TearDown();
    }
    // Goes through key events and not setText, because a QLineEdit reports only typed changes as
    // textEdited.
    static void ReplaceText(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
};

TEST_F(CalculatorFieldTest, AnOperatorKeyInTheAmountOpensTheCalculatorAndItsResultIsStored)
{
    TFormTransaction form(nullptr, db.get());
    // ExecuteNew blocks until the form closes, so the steps inside the form are registered before
    // it is called.
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        QLineEdit* amount = f->TransactionBasicSettingsFrame1->EdAmount;
        ReplaceText(amount, "12");
        // Registered before the key is sent: the key click opens the calculator and returns only
        // once that is closed, which is why the field can be checked right after it.
        uitest::WhenModalOf<TFormCalculator>([](TFormCalculator* c) {
            EXPECT_EQ(c->History->count(), 2) << "the amount and the typed key";
            // The keys go to the OK button and still reach the calculation: 12 * 3 gives 36. The
            // equals sign has finished the sum, so a single click on OK closes the calculator.
            QTest::keyClicks(c->BtOK, "3=");
            QTest::mouseClick(c->BtOK, Qt::LeftButton);
        });
        QTest::keyClick(amount, Qt::Key_Asterisk);
        EXPECT_EQ(amount->text(), "36.00") << "the key never reaches the field";
        // Handles what is still waiting in the event queue after the write-back, before the form
        // is confirmed.
        QCoreApplication::sendPostedEvents();
        QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    });
    const uint64_t id = form.ExecuteNew(false, true, 0, 0, kDay, cash);
    ASSERT_NE(id, 0u);
    EXPECT_DOUBLE_EQ(StoredTransaction(id).amountOut, 36);
}

TEST_F(CalculatorFieldTest, AMinusAtTheStartIsASignAndCancelKeepsTheField)
{
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        QLineEdit* tax = f->TransactionBasicSettingsFrame1->EdTax;
        tax->setFocus();
        // With everything selected, the typed key replaces the text from its start, so the minus
        // can only be a sign.
        tax->selectAll();
        QTest::keyClick(tax, Qt::Key_Minus);
        EXPECT_EQ(tax->text(), "-") << "a minus over a selection from the start is typed";
        // The cursor now stands behind the 5, so the same key is an operator and opens the
        // calculator.
        ReplaceText(tax, "5");
        uitest::WhenModalOf<TFormCalculator>([](TFormCalculator* c) {
            QTest::keyClicks(c->BtOK, "2");
            QTest::mouseClick(c->BtCancel, Qt::LeftButton);
        });
        QTest::keyClick(tax, Qt::Key_Minus);
        EXPECT_EQ(tax->text(), "5") << "Cancel leaves the field and swallows the key";

        QLineEdit* amount = f->TransactionBasicSettingsFrame1->EdAmount;
        ReplaceText(amount, "10");
        // The button is an action inside the line edit and is found by its object name, so
        // renaming it breaks this lookup.
        auto* button = amount->findChild<QAction*>(QStringLiteral("EdAmountCalc"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        uitest::WhenModalOf<TFormCalculator>([](TFormCalculator* c) {
            EXPECT_EQ(c->History->count(), 1) << "the button opens it with no key";
            QTest::keyClicks(c->BtOK, "+2.5");
            // No equals sign was typed, so the first click on OK works out 10 + 2.5 and the second
            // one closes the calculator with the result.
            QTest::mouseClick(c->BtOK, Qt::LeftButton);
            QTest::mouseClick(c->BtOK, Qt::LeftButton);
        });
        button->trigger();
        EXPECT_EQ(amount->text(), "12.50");
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    // A cancelled form returns 0 where a stored entry would return its id.
    EXPECT_EQ(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
}

} // namespace
} // namespace editortest
