// The calculator dialog through its real buttons and keys: a calculation taken back, the error of a
// division by zero keeping OK off until cleared, Cancel leaving the value alone, the memory from one
// dialog to the next.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "support/ui/WidgetTestSupport.h"
#include "ui/common/Calculator.h"
#include "ui/common/CalculatorForm.h"

namespace {

using ui::TFormCalculator;

// The memory behind ui::CalculatorMemory() outlives a dialog, so it is zeroed both before and
// after each test; otherwise a number saved by one test would show up in the next, or in another
// suite of the same program.
class CalculatorFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::EnsureApplication();
        ui::CalculatorMemory() = 0;
    }
    void TearDown() override { ui::CalculatorMemory() = 0; }

    static void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    static QStringList Tape(TFormCalculator* f)
    {
        QStringList lines;
        for (int i = 0; i < f->History->count(); ++i) lines << f->History->item(i)->text();
        return lines;
    }
    // Runs the calculator on value as a field would, drive acting on the dialog.
    static bool Run(double& value, QChar firstKey, std::function<void(TFormCalculator*)> drive)
    {
        // The drive is registered before the dialog opens because RunCalculator returns only once
        // the dialog has closed. Each drive must therefore end by closing it, with OK, Cancel or
        // Escape, or the test would hang.
        uitest::WhenModalOf<TFormCalculator>(std::move(drive));
        return ui::RunCalculator(nullptr, value, firstKey);
    }
};

TEST_F(CalculatorFormTest, ButtonsAndKeysMakeTheResult)
{
    double value = 100;
    EXPECT_TRUE(Run(value, QChar(u'-'), [](TFormCalculator* f) {
        EXPECT_EQ(Tape(f), (QStringList{"100", "-"})) << "the key typed into the field comes first";
        EXPECT_EQ(f->focusWidget(), f->BtOK);
        // One digit comes from a button and the other from a key, and both must land in the same
        // number: 100 - 30 = 70.
        Click(f->BtDigits[3]);
        QTest::keyClick(f, Qt::Key_0);
        Click(f->BtOK);
        EXPECT_TRUE(f->isVisible()) << "the first OK shows the result";
        EXPECT_EQ(Tape(f), (QStringList{"100", "-", "30", "=", "70"}));
        // With nothing left to work out, this second confirmation closes the dialog and hands 70
        // back.
        QTest::keyClick(f->BtOK, Qt::Key_Return);
    }));
    EXPECT_DOUBLE_EQ(70, value);
}

TEST_F(CalculatorFormTest, DivisionByZeroKeepsOkOffUntilCleared)
{
    double value = 8;
    EXPECT_TRUE(Run(value, QChar(), [](TFormCalculator* f) {
        QTest::keyClicks(f->BtOK, "/0=");
        EXPECT_EQ(Tape(f).last(), "Cannot divide by zero");
        EXPECT_FALSE(f->BtOK->isEnabled());
        QTest::keyClick(f, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible()) << "Enter neither confirms nor cancels on an error";
        // An operator typed after the error must not revive the calculation; only the reset below
        // does.
        QTest::keyClick(f, Qt::Key_Plus);
        EXPECT_FALSE(f->BtOK->isEnabled());
        Click(f->BtReset);
        EXPECT_TRUE(f->BtOK->isEnabled());
        EXPECT_EQ(Tape(f), QStringList{"0"});
        QTest::keyClicks(f->BtOK, "12");
        // One click is enough here, unlike after 100 - 30, because 12 stands alone with no
        // operation pending.
        Click(f->BtOK);
    }));
    EXPECT_DOUBLE_EQ(12, value);
}

TEST_F(CalculatorFormTest, CancelAndEscapeLeaveTheValue)
{
    double value = 5;
    EXPECT_FALSE(Run(value, QChar(), [](TFormCalculator* f) {
        // The product is left pending, so a value of 45 afterwards would mean that Cancel had
        // stored it.
        QTest::keyClicks(f->BtOK, "*9");
        Click(f->BtCancel);
    }));
    EXPECT_DOUBLE_EQ(5, value);
    EXPECT_FALSE(Run(value, QChar(u'+'), [](TFormCalculator* f) {
        QTest::keyClicks(f->BtOK, "1");
        QTest::keyClick(f, Qt::Key_Escape);
    }));
    EXPECT_DOUBLE_EQ(5, value);
}

TEST_F(CalculatorFormTest, TheMemoryStaysForTheNextCalculator)
{
    double value = 42;
    // The result is ignored, since this run only fills the memory, which has to survive the
    // Cancel.
    Run(value, QChar(), [](TFormCalculator* f) {
        EXPECT_TRUE(f->LbMemory->text().isEmpty());
        Click(f->BtMSave);
        EXPECT_EQ(f->LbMemory->text(), "42");
        Click(f->BtCancel);
    });
    // Starting from 0 means the 42 seen next can come only from the memory: 2 * 42 = 84.
    value = 0;
    EXPECT_TRUE(Run(value, QChar(), [](TFormCalculator* f) {
        EXPECT_EQ(f->LbMemory->text(), "42");
        Click(f->BtDigits[2]);
        Click(f->BtMult);
        Click(f->BtMRestore);
        Click(f->BtResult);
        Click(f->BtOK);
    }));
    EXPECT_DOUBLE_EQ(84, value);
}

TEST_F(CalculatorFormTest, LaysOutEveryButtonInsideTheWindow)
{
    TFormCalculator form(nullptr);
    // A button's geometry() is relative to its parent, so comparing it with the form's own rect
    // suits buttons placed directly on the form.
    const QRect inside = form.rect();
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
        EXPECT_TRUE(inside.contains(b->geometry())) << b->objectName().toStdString();
        EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
    }
    // The picture is taken only when this variable names a folder; a normal run stops at the
    // layout checks.
    const QString shots = qEnvironmentVariable("HOLLOWMERE_SCREENSHOTS");
    if (!shots.isEmpty()) {
        double value = 1234.5;
        Run(value, QChar(u'*'), [shots](TFormCalculator* f) {
            QTest::keyClicks(f->BtOK, "2=");
            Click(f->BtMSave);
            // The division comes after 1234.5 * 2 and the memory save, so one picture shows the
            // tape, the memory and the error together.
            QTest::keyClicks(f->BtOK, "/0=");
            f->grab().save(QDir(shots).filePath("calculator.png"));
            Click(f->BtCancel);
        });
    }
}

} // namespace
