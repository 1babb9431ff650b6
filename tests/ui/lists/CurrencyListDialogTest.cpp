/*
 * Drives the currency list window with simulated clicks and keys, then checks its widgets, the
 * database behind it and the message boxes recorded on the way. The fixture opens a form on the
 * test database, and its helpers turn a currency id into a row and a row into a mouse click.
 * Enabled currencies come before disabled ones, so a change can move a row; the tests therefore
 * look rows up by id again after one. After changing the database directly, a test calls Prepare
 * before it uses the form again. Handlers for modal dialogs are registered before the action that
 * opens them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "CurrenciesFixture.h"
#include "model/Account.h"
#include "model/Currency.h"
#include "model/Transaction.h"
#include "store/users/PasswordHash.h"
#include "ui/common/FormGround.h"
#include "ui/lists/CurrencyEditDialog.h"
#include "ui/lists/CurrencyListDialog.h"
#include "ui/lists/ExchangeRateDialog.h"

namespace {

using namespace uitest;

class CurrencyListDialog : public CurrenciesFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the form is given its database. TearDown goes the
        // other way round, so the form is gone before the base cleans up.
        CurrenciesFixture::SetUp();
        form = std::make_unique<ui::TFormCurrences>(nullptr, db.get());
        form->Prepare();
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        CurrenciesFixture::TearDown();
    }
    void ClickRow(int row)
    {
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list widget itself. On a missing row the assertion fails the test but leaves just
        // this helper; the caller runs on.
        QListWidgetItem* item = form->LBCurrences->item(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(form->LBCurrences->viewport(), Qt::LeftButton, {},
                          form->LBCurrences->visualItemRect(item).center());
    }
    // The row showing the currency of that id, -1 when not shown.
    int RowOf(uint64_t id)
    {
        // The index in Shown() serves as the row number of the list widget, so a search that
        // filters the list changes the result too.
        const auto& shown = form->List().Shown();
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i].GetId() == id)
                return static_cast<int>(i);
        return -1;
    }
    // At(row) is dereferenced unchecked, so the row has to exist; callers check the count first
    // where a search could leave the list empty.
    QString NameAt(int row) { return QString::fromStdU16String(form->List().At(row)->name); }
    void Search(const QString& text)
    {
        // Typing the text key by key makes the form react as it does to a user, after the previous
        // search has been cleared.
        form->EdSearch->clear();
        QTest::keyClicks(form->EdSearch, text);
    }

    std::unique_ptr<ui::TFormCurrences> form;
};

TEST_F(CurrencyListDialog, ListsEnabledCurrenciesFirstAndSearchesNameAndCode)
{
    ASSERT_EQ(form->LBCurrences->count(), 186);
    EXPECT_EQ(NameAt(0), QStringLiteral("British Pound Sterling"));
    EXPECT_EQ(NameAt(1), QStringLiteral("Euro"));
    EXPECT_EQ(NameAt(2), QStringLiteral("United States Dollar"));
    EXPECT_EQ(NameAt(3), QStringLiteral("Afghan Afghani")); // the disabled ones by name
    EXPECT_EQ(form->LBCurrences->currentRow(), 0);
    // The button names what a click would do, not the present state: the selected row 0 is an
    // enabled currency, hence "Disable".
    EXPECT_EQ(form->BtEnable->text(), QStringLiteral("Disable"));
    EXPECT_FALSE(form->BtDel->isEnabled()); // built-in currencies are protected

    Search(QStringLiteral("eur")); // the code EUR, and names holding "eur" in any case
    ASSERT_GE(form->LBCurrences->count(), 1);
    for (const auto& c : form->List().Shown())
        EXPECT_TRUE(QString::fromStdU16String(c.name).contains(QStringLiteral("eur"), Qt::CaseInsensitive) ||
                    c.GetCode() == u"EUR");
    EXPECT_EQ(NameAt(0), QStringLiteral("Euro"));
    Search(QStringLiteral("jpy"));
    ASSERT_EQ(form->LBCurrences->count(), 1);
    EXPECT_EQ(NameAt(0), QStringLiteral("Japanese Yen"));
    EXPECT_EQ(form->BtEnable->text(), QStringLiteral("Enable"));

    Search(QStringLiteral("no such currency"));
    EXPECT_EQ(form->LBCurrences->count(), 0);
    EXPECT_FALSE(form->BtEdit->isEnabled());
    EXPECT_FALSE(form->BtSetDefault->isEnabled());
    EXPECT_FALSE(form->BtDel->isEnabled());
    QTest::mouseClick(form->BtEnable, Qt::LeftButton); // nothing to enable: nothing happens
    QTest::mouseClick(form->BtSetDefault, Qt::LeftButton);
    EXPECT_EQ(db->GetViewState().mainCurrencyId, kUsd);

    // The clear button empties the search and shows everything again.
    QAction* clear = form->EdSearch->findChild<QAction*>(QStringLiteral("EdSearchRightButton"));
    // The action is found by its object name, so renaming it in the form ends the test here,
    // before the pointer is used.
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isVisible());
    clear->trigger();
    EXPECT_TRUE(form->EdSearch->text().isEmpty());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(form->LBCurrences->count(), 186);
}

TEST_F(CurrencyListDialog, EnableDisableAndSetDefault)
{
    const int yen = RowOf(kUsd + 100); // any disabled currency will do
    // Rows 0 to 2 hold the three enabled currencies, so 3 or more proves that the currency is
    // disabled; it also rules out the -1 of a currency not shown.
    ASSERT_GE(yen, 3);
    const uint64_t id = form->List().At(yen)->GetId();
    ClickRow(yen);
    EXPECT_EQ(form->BtEnable->text(), QStringLiteral("Enable"));
    QTest::mouseClick(form->BtEnable, Qt::LeftButton);
    EXPECT_LT(RowOf(id), 4); // now among the enabled ones
    EXPECT_EQ(form->LBCurrences->currentRow(), 0); // the first row is selected after the change
    EXPECT_EQ(db->GetUndoKind(), vemar::ukEdit);

    // Enabling has moved the currency and selected row 0, so its row is looked up again by id.
    ClickRow(RowOf(id));
    QTest::mouseClick(form->BtSetDefault, Qt::LeftButton);
    EXPECT_EQ(db->GetViewState().mainCurrencyId, id);
    EXPECT_TRUE(form->List().IsDefault(RowOf(id)));
    EXPECT_FALSE(form->List().IsDefault(RowOf(kUsd)));

    // The main currency can be disabled; it stays the main currency.
    ClickRow(RowOf(id));
    EXPECT_EQ(form->BtEnable->text(), QStringLiteral("Disable"));
    QTest::mouseClick(form->BtEnable, Qt::LeftButton);
    // With this one disabled again, three enabled currencies fill rows 0 to 2 and it falls back to
    // row 3 or later.
    EXPECT_GE(RowOf(id), 3);
    EXPECT_EQ(db->GetViewState().mainCurrencyId, id);
    // Undo takes back the last change, the disabling, so the enabled ones are the first three plus
    // this one: 4.
    db->Undo();
    std::vector<vemar::TCurrency> enabled;
    db->GetCurrencies(enabled, false);
    EXPECT_EQ(enabled.size(), 4u);
}

TEST_F(CurrencyListDialog, DeleteIsRefusedWhileAnythingUsesTheCurrencyAndNamesWhat)
{
    vemar::TUser ann;
    ann.name = u"Ann";
    vemar::TPasswordStatus status;
    const std::u16string password = u"ann-pw";
    ASSERT_EQ(db->SetDataBasePassword(u"admin-pw", u""), vemar::TPasswordStatus::Done);
    const uint64_t annId = db->SaveUser(ann, true, &password, status);
    ASSERT_NE(annId, 0u);

    const uint64_t gold = AddCurrency(u"Gold", u"XAU");
    const uint64_t safe = AddAccount(u"Safe", gold);
    // Safe gets an owner other than Ann, which later makes it the account she cannot see.
    static_cast<vemar::TAccount*>(db->FindEntryForChange(safe, vemar::tblObjects))->SetOwner(false, true, 4242);
    const uint64_t coins = AddAccount(u"Coins", gold);
    // The rate is no obstacle to deleting: the refusal below lists the accounts and says nothing
    // of it.
    ASSERT_TRUE(db->SetExRate(gold, kUsd, 2300));
    form->Prepare();
    ClickRow(RowOf(gold));
    // The button is enabled although the currency is in use; the check comes with the click, which
    // answers with a warning instead of a question.
    EXPECT_TRUE(form->BtDel->isEnabled());

    answerYes = true;
    QTest::mouseClick(form->BtDel, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Can't delete the currency \"Gold\" while it is in use:\n"
                                            "Accounts: Safe, Coins"));
    EXPECT_NE(db->FindEntry(gold, vemar::tblObjects), nullptr);

    // Ann does not see the account another user hid; it keeps the currency all the same, unnamed.
    ASSERT_TRUE(db->LoginUser(annId));
    // With USD as the main currency, the message holds the accounts line alone; were it gold, a
    // line about the main currency would follow.
    db->GetViewState().mainCurrencyId = kUsd;
    form->Prepare();
    ClickRow(RowOf(gold));
    // The recorded boxes add up, so they are cleared to make boxes[0] the one from the next click.
    boxes.clear();
    QTest::mouseClick(form->BtDel, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Can't delete the currency \"Gold\" while it is in use:\n"
                                            "Accounts: Coins, 1 that you cannot see"));
    ASSERT_TRUE(db->LoginUser(0));
    db->GetViewState().mainCurrencyId = kUsd;

    // Both accounts must go, the one hidden from Ann included, before the currency can be deleted.
    // Each deletion gets its own undo step, which keeps them out of the step undone at the end.
    for (uint64_t account : {safe, coins}) {
        db->BeginUndoStep(vemar::ukDelete);
        ASSERT_TRUE(db->DeleteAccount(account));
    }
    form->Prepare();
    ClickRow(RowOf(gold));
    boxes.clear();
    answerYes = false;
    QTest::keyClick(form->LBCurrences, Qt::Key_Delete); // the key does what the button does
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Question);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Delete currency \"Gold\"?"));
    EXPECT_NE(db->FindEntry(gold, vemar::tblObjects), nullptr); // answered No

    answerYes = true;
    QTest::mouseClick(form->BtDel, Qt::LeftButton);
    EXPECT_EQ(db->FindEntry(gold, vemar::tblObjects), nullptr);
    EXPECT_EQ(RowOf(gold), -1);
    EXPECT_EQ(StoredRates(), 0u); // its rate went with it
    // One Undo brings back the currency together with its rate, so both were removed in the same
    // step.
    db->Undo();
    EXPECT_NE(db->FindEntry(gold, vemar::tblObjects), nullptr);
    EXPECT_DOUBLE_EQ(db->GetExRate(gold, kUsd), 2300);
}

TEST_F(CurrencyListDialog, DeleteNamesEveryKindOfUse)
{
    const uint64_t gold = AddCurrency(u"Gold", u"XAU");
    auto group = std::make_unique<vemar::TAccGroup>();
    group->name = u"Vault";
    group->currencyId = gold;
    db->AddEntry(std::move(group), 0, vemar::CurrentTimestamp());
    auto tx = std::make_unique<vemar::TTransaction>();
    // The transaction has no name to show, so the message gives a count, where the group is listed
    // by name.
    tx->currencyId = gold;
    db->AddEntry(std::move(tx), 0, vemar::CurrentTimestamp());
    db->GetViewState().mainCurrencyId = gold;
    form->Prepare();
    ClickRow(RowOf(gold));
    QTest::mouseClick(form->BtDel, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Can't delete the currency \"Gold\" while it is in use:\n"
                                            "Account groups: Vault\nTransactions: 1\nIt is the main currency."));
}

TEST_F(CurrencyListDialog, AddAndEditThroughTheEditor)
{
    // Insert in the list opens the editor for a new currency; Cancel stores nothing.
    WhenModalOf<ui::TFormEditCurrency>([](ui::TFormEditCurrency* editor) {
        QTest::keyClicks(editor->EdFullName, QStringLiteral("Gold"));
        QTest::mouseClick(editor->BtCancel, Qt::LeftButton);
    });
    // Row 2 is chosen because a successful change selects row 0; from row 0, a kept selection
    // could not be told from a reset one.
    ClickRow(2);
    // The editor is modal, so this call returns after the handler above has closed it; without a
    // handler in place beforehand it would wait.
    QTest::keyClick(form->LBCurrences, Qt::Key_Insert);
    EXPECT_EQ(form->LBCurrences->count(), 186);
    EXPECT_EQ(form->LBCurrences->currentRow(), 2); // a cancelled Add keeps the selection

    WhenModalOf<ui::TFormEditCurrency>([](ui::TFormEditCurrency* editor) {
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Currency"));
        QTest::keyClicks(editor->EdFullName, QStringLiteral("Gold"));
        QTest::keyClicks(editor->EdCode, QStringLiteral("XAU"));
        QTest::mouseClick(editor->BtOk, Qt::LeftButton);
    });
    QTest::mouseClick(form->BtAdd, Qt::LeftButton);
    ASSERT_EQ(form->LBCurrences->count(), 187);
    // The new currency is enabled from the start: by name it falls between Euro and United States
    // Dollar, which is row 2.
    EXPECT_EQ(NameAt(2), QStringLiteral("Gold"));
    EXPECT_EQ(form->LBCurrences->currentRow(), 0);

    // Enter edits the selected currency.
    ClickRow(2);
    WhenModalOf<ui::TFormEditCurrency>([](ui::TFormEditCurrency* editor) {
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Currency"));
        EXPECT_EQ(editor->EdFullName->text(), QStringLiteral("Gold"));
        // Selecting the old name first makes the typed text replace it instead of being added to
        // "Gold".
        editor->EdFullName->selectAll();
        QTest::keyClicks(editor->EdFullName, QStringLiteral("Fine gold"));
        QTest::mouseClick(editor->BtOk, Qt::LeftButton);
    });
    QTest::keyClick(form->LBCurrences, Qt::Key_Return);
    // "Fine gold" still sorts after Euro and before United States Dollar, so the row stays 2.
    EXPECT_EQ(NameAt(2), QStringLiteral("Fine gold"));
}

// Exchange rates opens on the selected currency, against the main one (USD; for USD itself, the first
// other enabled currency by name, GBP); a disabled currency, which the rate boxes do not offer, opens
// the main currency.
TEST_F(CurrencyListDialog, ExchangeRatesOpenOnTheSelectedCurrency)
{
    struct Case {
        uint64_t selected;
        QString first, second;
    };
    const Case cases[] = {{kEur, "Euro", "United States Dollar"},
                          {kGbp, "British Pound Sterling", "United States Dollar"},
                          {kUsd, "United States Dollar", "British Pound Sterling"},
                          {kUsd + 100, "United States Dollar", "British Pound Sterling"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        ClickRow(RowOf(c.selected));
        QString first, second;
        // The handler copies what it sees into these locals, since the checks run after the editor
        // has closed. Starting from false and empty texts, they fail if the handler never ran.
        bool editable = false;
        WhenModalOf<ui::TFormExchangeRate>([&](ui::TFormExchangeRate* editor) {
            first = editor->CurrenciesList1->currentText();
            second = editor->CurrenciesList2->currentText();
            editable = editor->EdRateValue->isEnabled();
            QTest::mouseClick(editor->BtExit, Qt::LeftButton);
        });
        QTest::mouseClick(form->BtExRate, Qt::LeftButton);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_TRUE(editable);
    }
}

TEST_F(CurrencyListDialog, WindowSizeIsKeptInTheSettings)
{
    form->resize(600, 640);
    form->StoreGeometry();
    const QString section = QStringLiteral("CurrenciesWindow");
    // The defaults differ from the expected values (0 against 600 and 640, 1 against 0), so a
    // setting that was never written cannot pass.
    EXPECT_EQ(ui::ReadSettingInt(section, QStringLiteral("WindowWidth"), 0), 600);
    EXPECT_EQ(ui::ReadSettingInt(section, QStringLiteral("WindowHeight"), 0), 640);
    EXPECT_EQ(ui::ReadSettingInt(section, QStringLiteral("WindowMaximized"), 1), 0);

    // A stored size below the minimum is raised to it.
    ui::WriteSettingInt(section, QStringLiteral("WindowWidth"), 100);
    // A second form reads the settings afresh: the width of 100 is raised to 350, while the stored
    // height of 640 is above the minimum and stays.
    ui::TFormCurrences again(nullptr, db.get());
    again.Prepare();
    EXPECT_EQ(again.width(), 350);
    EXPECT_EQ(again.height(), 640);
}

} // namespace
