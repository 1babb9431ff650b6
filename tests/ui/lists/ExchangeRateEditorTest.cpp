#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "LocalHttpServer.h"
#include "CurrenciesFixture.h"
#include "foundation/SettingsStorage.h"
#include "model/Currency.h"
#include "ui/common/Calculator.h"
#include "ui/lists/DownloadRatesDialog.h"
#include "ui/lists/ExchangeRateDialog.h"

namespace {

using namespace uitest;

// The enabled currencies by name: British Pound Sterling, Euro, United States Dollar.
constexpr int kGbpRow = 0;
constexpr int kEurRow = 1;
constexpr int kUsdRow = 2;

class ExchangeRateEditor : public CurrenciesFixture {
protected:
    void SetUp() override
    {
        CurrenciesFixture::SetUp();
        form = std::make_unique<ui::TFormExchangeRate>(nullptr, db.get());
        form->Prepare();
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        ui::SetCalculatorRunner(nullptr);
        CurrenciesFixture::TearDown();
    }
    void Choose(int first, int second)
    {
        form->CurrenciesList1->setCurrentIndex(first);
        form->CurrenciesList2->setCurrentIndex(second);
    }
    // Replaces the field's text by typing.
    void Type(const QString& text)
    {
        form->EdRateValue->setFocus();
        form->EdRateValue->selectAll();
        QTest::keyClick(form->EdRateValue, Qt::Key_Backspace);
        QTest::keyClicks(form->EdRateValue, text);
    }

    std::unique_ptr<ui::TFormExchangeRate> form;
};

TEST_F(ExchangeRateEditor, ShowsThePairAndItsInverse)
{
    EXPECT_EQ(form->CurrenciesList1->count(), 3);
    EXPECT_EQ(form->CurrenciesList1->currentIndex(), 0);
    EXPECT_EQ(form->CurrenciesList2->currentIndex(), 0);
    EXPECT_FALSE(form->EdRateValue->isEnabled()); // one currency twice
    EXPECT_EQ(form->EdRateValue->text(), QStringLiteral("1"));
    EXPECT_EQ(form->LbCode->text(), QStringLiteral("1 GBP ="));

    ASSERT_TRUE(db->SetExRate(kUsd, kEur, 0.8));
    Choose(kUsdRow, kEurRow);
    EXPECT_TRUE(form->EdRateValue->isEnabled());
    EXPECT_EQ(form->EdRateValue->text(), QStringLiteral("0.8"));
    EXPECT_EQ(form->LbCode->text(), QStringLiteral("1 USD ="));
    Choose(kEurRow, kUsdRow);
    EXPECT_EQ(form->EdRateValue->text(), QStringLiteral("1.25"));

    // Typed in the opposite order: the store keeps the pair its own way, inverted.
    Type(QStringLiteral("1.6"));
    EXPECT_DOUBLE_EQ(db->GetExRate(kUsd, kEur), 0.625);
    EXPECT_EQ(StoredRates(), 1u);
}

TEST_F(ExchangeRateEditor, TextsOnTheWayToARateKeepTheOldRate)
{
    ASSERT_TRUE(db->SetExRate(kUsd, kEur, 0.9));
    Choose(kUsdRow, kEurRow);
    struct Step {
        const char* text;
        bool valid;
        double rate; // stored after the step
    };
    const Step steps[] = {
        {"", false, 0.9},    {"0", false, 0.9},     {"0.", false, 0.9},   {"0.8", true, 0.8},
        {"0.85", true, 0.85}, {"0.85x", false, 0.85}, {"-2", false, 0.85}, {"1e-12", false, 0.85},
        {"2e9", false, 0.85},  {"0.92", true, 0.92},
    };
    form->EdRateValue->setFocus();
    form->EdRateValue->selectAll();
    QTest::keyClick(form->EdRateValue, Qt::Key_Backspace);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        form->EdRateValue->setText(QString::fromLatin1(s.text));
        EXPECT_EQ(form->RateShownInvalid(), !s.valid);
        EXPECT_EQ(form->EdRateValue->palette().color(QPalette::Text) == QColor(Qt::red), !s.valid);
        EXPECT_DOUBLE_EQ(db->GetExRate(kUsd, kEur), s.rate);
    }
    // Typed key by key: "0" and "0." store nothing, the final value stays.
    Type(QStringLiteral("0.75"));
    EXPECT_DOUBLE_EQ(db->GetExRate(kUsd, kEur), 0.75);
    EXPECT_FALSE(form->RateShownInvalid());
    // A minus at the start is a sign: the text is no rate, nothing is stored.
    form->EdRateValue->setCursorPosition(0);
    QTest::keyClick(form->EdRateValue, Qt::Key_Minus);
    EXPECT_EQ(form->EdRateValue->text(), QStringLiteral("-0.75"));
    EXPECT_TRUE(form->RateShownInvalid());
    EXPECT_DOUBLE_EQ(db->GetExRate(kUsd, kEur), 0.75);
}

TEST_F(ExchangeRateEditor, TheRatesOfOneOpeningAreOneUndoStep)
{
    Choose(kUsdRow, kEurRow);
    Type(QStringLiteral("0.9"));
    Choose(kGbpRow, kUsdRow);
    Type(QStringLiteral("1.27"));
    EXPECT_EQ(StoredRates(), 2u);
    db->Undo();
    EXPECT_EQ(StoredRates(), 0u);
    EXPECT_DOUBLE_EQ(db->GetExRate(kUsd, kEur), 1.0);
}

TEST_F(ExchangeRateEditor, WithOneEnabledCurrencyTheFieldIsDisabled)
{
    for (uint64_t id : {kEur, kGbp}) {
        auto c = std::make_unique<vemar::TCurrency>(
            *dynamic_cast<const vemar::TCurrency*>(db->FindEntry(id, vemar::tblObjects)));
        c->visible = 0;
        db->StoreEntry(std::move(c), vemar::CurrentTimestamp());
    }
    form->Prepare();
    EXPECT_EQ(form->CurrenciesList1->count(), 1);
    EXPECT_FALSE(form->EdRateValue->isEnabled());
    EXPECT_EQ(form->EdRateValue->text(), QStringLiteral("1"));
}

TEST_F(ExchangeRateEditor, OperatorKeysOpenTheCalculator)
{
    Choose(kUsdRow, kEurRow);
    Type(QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(db->GetExRate(kUsd, kEur), 0.5);

    // The calculator's stand-in records how it was opened.
    std::vector<std::pair<double, QChar>> calls;
    bool confirm = true;
    ui::SetCalculatorRunner([&calls, &confirm](QWidget*, double& value, QChar key) {
        calls.push_back({value, key});
        value = value * 2;
        return confirm;
    });
    form->Prepare();
    Choose(kUsdRow, kEurRow);
    EXPECT_TRUE(form->BtCalc->isVisible());
    form->EdRateValue->setFocus();
    form->EdRateValue->setCursorPosition(3);
    QTest::keyClick(form->EdRateValue, Qt::Key_Asterisk);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_DOUBLE_EQ(calls[0].first, 0.5);
    EXPECT_EQ(calls[0].second, QLatin1Char('*'));
    EXPECT_EQ(form->EdRateValue->text(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(db->GetExRate(kUsd, kEur), 1.0); // stored through the field

    // A cancelled calculator swallows the key all the same; a minus at the start is a sign.
    confirm = false;
    form->EdRateValue->setCursorPosition(1);
    QTest::keyClick(form->EdRateValue, Qt::Key_Minus);
    EXPECT_EQ(form->EdRateValue->text(), QStringLiteral("1"));
    form->EdRateValue->setCursorPosition(0);
    QTest::keyClick(form->EdRateValue, Qt::Key_Minus);
    EXPECT_EQ(form->EdRateValue->text(), QStringLiteral("-1"));
    EXPECT_EQ(calls.size(), 2u);

    confirm = true;
    form->BtCalc->trigger();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].second, QChar());
}

// A download started from the editor is a step of its own; rates typed after it form a new one. The
// pair chosen stays, showing its downloaded rate.
TEST_F(ExchangeRateEditor, ADownloadFromTheEditorIsAStepOfItsOwn)
{
    testsupport::LocalHttpServer server;
    server.SetAnswer(testsupport::LocalHttpServer::Answer::Reply("EURGBP,0.86\nUSDGBP,0.79\nUSDEUR,0.92\n"));
    Settings::GetSettings().WriteString(QStringLiteral("Main"), QStringLiteral("QuoteServiceAddress"),
                                        server.BaseUrl().toString());
    Choose(kGbpRow, kEurRow);
    Type(QStringLiteral("1.1")); // typed before: in the editor's first step
    WhenModalOf<ui::TFormDownloadRates>([](ui::TFormDownloadRates* dialog) {
        QTest::mouseClick(dialog->BtDownload, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Running(); }, 30000));
        if (dialog->isVisible()) { // a good reply closes it; anything else must not hang the test
            ADD_FAILURE() << "the download did not end well";
            dialog->close();
        }
    });
    QTest::mouseClick(form->BtDownload, Qt::LeftButton);
    EXPECT_EQ(form->CurrenciesList1->currentIndex(), kGbpRow);
    EXPECT_EQ(form->CurrenciesList2->currentIndex(), kEurRow);
    EXPECT_EQ(form->EdRateValue->text(), ui::TExchangeRateEdit::FormatRate(db->GetExRate(kGbp, kEur)));
    EXPECT_DOUBLE_EQ(db->GetExRate(kUsd, kEur), 0.92);
    Choose(kUsdRow, kEurRow);
    EXPECT_EQ(form->EdRateValue->text(), QStringLiteral("0.92"));
    Type(QStringLiteral("0.95"));

    db->Undo(); // the rate typed after the download
    EXPECT_DOUBLE_EQ(db->GetExRate(kUsd, kEur), 0.92);
    EXPECT_DOUBLE_EQ(db->GetExRate(kUsd, kGbp), 0.79);
    db->Undo(); // the download
    EXPECT_DOUBLE_EQ(db->GetExRate(kUsd, kEur), 1.0);
    EXPECT_DOUBLE_EQ(db->GetExRate(kUsd, kGbp), 1.0);
    EXPECT_DOUBLE_EQ(db->GetExRate(kEur, kGbp), 1 / 1.1);
    db->Undo(); // the rate typed before it
    EXPECT_EQ(StoredRates(), 0u);
}

} // namespace
