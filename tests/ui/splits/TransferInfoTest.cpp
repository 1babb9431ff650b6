// The transfer details: the three linked amounts, and the dialog over the accounts it is given.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../editor/EditorFixture.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/Calculator.h"
#include "ui/splits/TransferInfoForm.h"

namespace {

using ui::TTransferLinker;

TTransferLinker::Services Services()
{
    return {[](double v, uint64_t) { return QString::number(v, 'f', 2); },
            [](double v) { return QString::number(v, 'g', 10); },
            [](uint64_t from, uint64_t to) { return from == 1 && to == 2 ? 1.25 : 1.0; },
            [](uint64_t) { return 2; }};
}

TEST(TransferLinker, TheFieldEditedLongestAgoFollows)
{
    TTransferLinker l(Services());
    l.Load(100, 110, 1, 2);
    EXPECT_EQ(l.Text(TTransferLinker::kRate), QStringLiteral("1.1"));
    EXPECT_EQ(l.RateHint(), QStringLiteral("0.9090909091"));

    struct Step {
        TTransferLinker::Field field;
        const char* text;
        TTransferLinker::Field follows;
        const char* expected;
    };
    const Step steps[] = {
        {TTransferLinker::kFrom, "200", TTransferLinker::kTo, "220.00"},
        {TTransferLinker::kTo, "230", TTransferLinker::kRate, "1.15"},
        {TTransferLinker::kRate, "1.2", TTransferLinker::kFrom, "191.67"},
    };
    for (const Step& s : steps) {
        l.Edit(s.field, QString::fromLatin1(s.text));
        EXPECT_EQ(l.Text(s.follows), QString::fromLatin1(s.expected)) << s.text;
    }

    // The to amount typed first gives the from amount; a rate of 0 gives 0.
    TTransferLinker first(Services());
    first.Load(0, 0, 1, 2);
    EXPECT_EQ(first.Text(TTransferLinker::kRate), QStringLiteral("1.25"));
    first.Edit(TTransferLinker::kTo, QStringLiteral("50"));
    EXPECT_EQ(first.Text(TTransferLinker::kFrom), QStringLiteral("40.00"));
    first.Edit(TTransferLinker::kRate, QStringLiteral("0"));
    first.Edit(TTransferLinker::kTo, QStringLiteral("60")); // front: the from amount
    EXPECT_EQ(first.Text(TTransferLinker::kFrom), QStringLiteral("0.00"));
}

TEST(TransferLinker, OneCurrencyDepositsWhatIsWithdrawn)
{
    TTransferLinker l(Services());
    l.Load(100, 90, 3, 3);
    EXPECT_TRUE(l.SameCurrency());
    EXPECT_EQ(l.Text(TTransferLinker::kRate), QStringLiteral("1"));
    double withdrawn = 0, deposited = 0;
    l.Result(withdrawn, deposited);
    EXPECT_DOUBLE_EQ(withdrawn, 100);
    EXPECT_DOUBLE_EQ(deposited, 100);
    // Another currency on one side takes the stored rate and the amount edited longest ago follows.
    l.SetCurrencies(1, 2);
    EXPECT_EQ(l.Text(TTransferLinker::kRate), QStringLiteral("1.25"));
    EXPECT_EQ(l.Text(TTransferLinker::kTo), QStringLiteral("125.00"));
}

class TransferInfoFormTest : public editortest::EditorFixture {};

TEST_F(TransferInfoFormTest, AnUnlistedAccountIsListedAndTheSplitsAccountTakesTheOtherSide)
{
    static_cast<vemar::TAccount*>(db->FindEntryForChange(bank, vemar::tblObjects))->visible = 0; // not in the lists
    const uint64_t card = AddAccount(u"Card");
    uint64_t from = bank, to = cash;
    double out = 30, in = 30;
    ui::TFormTransferInfo dialog(nullptr, db.get());
    uitest::WhenModalOf<ui::TFormTransferInfo>([card](ui::TFormTransferInfo* d) {
        EXPECT_EQ(d->CBFromAccount->currentText(), QStringLiteral("Bank")); // listed, not replaced
        EXPECT_FALSE(d->EdToAmount->isEnabled());
        const int cardIndex = d->CBToAccount->findText(QStringLiteral("Card"));
        ASSERT_GE(cardIndex, 0);
        d->CBToAccount->setCurrentIndex(cardIndex);
        Q_EMIT d->CBToAccount->activated(cardIndex);
        EXPECT_EQ(d->CBFromAccount->currentText(), QStringLiteral("Cash")); // the split's account
        d->EdFromAmount->setFocus();
        d->EdFromAmount->selectAll();
        QTest::keyClicks(d->EdFromAmount, QStringLiteral("45"));
        QTest::mouseClick(d->BtOk, Qt::LeftButton);
    });
    ASSERT_TRUE(dialog.Execute(from, to, cash, out, in));
    EXPECT_EQ(from, cash);
    EXPECT_EQ(to, card);
    EXPECT_DOUBLE_EQ(out, 45);
    EXPECT_DOUBLE_EQ(in, 45);
}

// An operator key typed in an amount opens the calculator on it; the result is taken as if typed and the
// deposited amount follows. A minus where the field starts stays a sign.
TEST_F(TransferInfoFormTest, AnAmountOpensTheCalculatorAndTheOtherSideFollows)
{
    std::vector<QChar> keys;
    ui::SetCalculatorRunner([&keys](QWidget*, double& value, QChar key) {
        keys.push_back(key);
        value *= 2;
        return true;
    });
    uint64_t from = cash, to = bank;
    double out = 30, in = 30;
    ui::TFormTransferInfo dialog(nullptr, db.get());
    uitest::WhenModalOf<ui::TFormTransferInfo>([](ui::TFormTransferInfo* d) {
        d->EdFromAmount->setFocus();
        d->EdFromAmount->setCursorPosition(0);
        QTest::keyClick(d->EdFromAmount, Qt::Key_Minus);
        EXPECT_EQ(d->EdFromAmount->text(), QStringLiteral("-30.00"));
        d->EdFromAmount->selectAll();
        QTest::keyClicks(d->EdFromAmount, QStringLiteral("30"));
        QTest::keyClick(d->EdFromAmount, Qt::Key_Asterisk);
        EXPECT_EQ(d->EdFromAmount->text(), QStringLiteral("60.00")) << "written as the amount fields write";
        QTest::mouseClick(d->BtOk, Qt::LeftButton);
    });
    const bool ok = dialog.Execute(from, to, cash, out, in);
    ui::SetCalculatorRunner(nullptr);
    ASSERT_TRUE(ok);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], QLatin1Char('*'));
    EXPECT_DOUBLE_EQ(out, 60);
    EXPECT_DOUBLE_EQ(in, 60);
}

// A text that does not read keeps OK disabled with its reason; a calculator result is written with the
// account currency's decimals, not ten significant digits, and what reads is rounded to them.
TEST_F(TransferInfoFormTest, ARefusedAmountKeepsOkDisabledAndAmountsAreRounded)
{
    ui::SetCalculatorRunner([](QWidget*, double& value, QChar) {
        value = 10.0 / 3;
        return true;
    });
    const uint64_t euros = AddAccount(u"Euros", CurrencyOf(u"EUR"));
    uint64_t from = cash, to = euros;
    double out = 30, in = 27;
    ui::TFormTransferInfo dialog(nullptr, db.get());
    uitest::WhenModalOf<ui::TFormTransferInfo>([](ui::TFormTransferInfo* d) {
        d->EdFromAmount->setFocus();
        d->EdFromAmount->selectAll();
        QTest::keyClicks(d->EdFromAmount, QStringLiteral("12,50"));
        EXPECT_FALSE(d->BtOk->isEnabled());
        EXPECT_TRUE(d->LbOkReason->text().contains(QStringLiteral("12,50")));
        d->EdFromAmount->selectAll();
        QTest::keyClick(d->EdFromAmount, Qt::Key_Equal); // the calculator
        EXPECT_EQ(d->EdFromAmount->text(), QStringLiteral("3.33"));
        EXPECT_TRUE(d->BtOk->isEnabled());
        d->EdToAmount->setFocus();
        d->EdToAmount->selectAll();
        QTest::keyClicks(d->EdToAmount, QStringLiteral("3.005"));
        QTest::mouseClick(d->BtOk, Qt::LeftButton);
        if (d->isVisible()) d->reject();
    });
    const bool ok = dialog.Execute(from, to, cash, out, in);
    ui::SetCalculatorRunner(nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(out, 3.33);
    EXPECT_EQ(in, 3.01);
}

} // namespace
