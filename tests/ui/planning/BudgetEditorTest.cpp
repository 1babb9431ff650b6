// The budget editor without its window: what a new and an existing budget show, what OK writes back
// (only what was changed), what it stores (nothing for an untouched budget) and what it answers; the
// currencies offered; the filter lists as rows, and the picks that add, move and remove filters.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <tuple>

#include "BudgetFixture.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "support/ui/DateFormat.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/DateField.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/Pickers.h"
#include "ui/editor/CategorySelectorFrame.h"
#include "ui/lists/CategoriesFrame.h"
#include "ui/lists/ListTreeView.h"
#include "ui/planning/BudgetEditorSession.h"
#include "ui/planning/BudgetFilterLists.h"
#include "ui/editor/TransactionForm.h"
#include "ui/planning/BudgetForm.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace budgettest {
namespace {

using ui::TBudgetEditorSession;
using ui::TBudgetFormFields;
using vemar::ADate;
using vemar::TBudget;
using vemar::TBudgetFilter;

class BudgetEditorTest : public BudgetFixture {
protected:
    // Months count from zero in Encode, so these are 1 and 31 March 2025, the limits a new budget
    // is expected to propose for the fixture's day.
    ADate monthStart = ADate::Encode(2025, 2, 1);
    ADate monthEnd = ADate::Encode(2025, 2, 31);
    // Finds the position of a currency in the session's list, which is what the form fields store
    // in place of an id. It answers -1 for a currency that is not offered, so a caller that
    // indexes with the result has to check it first.
    int IndexOf(const TBudgetEditorSession& s, uint64_t currency)
    {
        for (size_t i = 0; i < s.Currencies().size(); ++i)
            if (s.Currencies()[i].Id == currency) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(BudgetEditorTest, ANewBudgetIsStoredAsShown)
{
    TBudgetEditorSession s(*db);
    // Id 0 asks for a new budget. Nothing is in the store until Commit, whose result carries the
    // id the budget was given.
    s.Begin(0, today);
    ASSERT_TRUE(s.IsNew());
    const TBudgetFormFields& f = s.Loaded();
    EXPECT_EQ(f.Interval, TBudget::kMonth);
    // The proposed currency is the main currency of the database when one is set, otherwise US
    // dollars.
    EXPECT_EQ(f.CurrencyIndex, IndexOf(s, db->Header().viewState.mainCurrencyId != 0
                                              ? db->Header().viewState.mainCurrencyId
                                              : usd));
    EXPECT_EQ(f.Start, monthStart);
    EXPECT_EQ(f.End, monthEnd);
    EXPECT_FALSE(f.StartOn);
    EXPECT_EQ(f.DepthIndex, 0);
    EXPECT_TRUE(f.Transfers);
    EXPECT_TRUE(f.Loans);
    EXPECT_FALSE(f.IncludeUncleared);
    EXPECT_EQ(f.AmountText, QStringLiteral("0.00"));
    // The fields go back as loaded. A new budget is stored even so, whereas an existing one
    // without changes is not.
    ASSERT_TRUE(s.Collect(f));
    const ui::TEditorResult result = s.Commit();
    ASSERT_EQ(result.outcome, ui::TEditorOutcome::Added);
    EXPECT_EQ(db->GetUndoKind(), vemar::ukAdd);
    const TBudget b = StoredBudget(result.id);
    EXPECT_EQ(b.startLimit, monthStart);
    EXPECT_EQ(b.endLimit, monthEnd);
    // The limits are stored although they do not apply yet: the dates and the switches that make
    // them count are separate fields.
    EXPECT_EQ(b.startLimitOn, 0);
    EXPECT_EQ(b.transfers, 1);
    EXPECT_EQ(b.loans, 1);
    // The form and the budget state this the opposite way round: IncludeUncleared false in the
    // form is leaveOutUncleared 1 in the store.
    EXPECT_EQ(b.leaveOutUncleared, 1);
    EXPECT_EQ(b.incomes, 0);
    EXPECT_EQ(b.expenses, 1);
    // The form holds the position in a list that starts at 1, so DepthIndex 0 is stored as a depth
    // of 1.
    EXPECT_EQ(b.historyDepth, 1);
    EXPECT_EQ(b.accumulate, 0);
}

TEST_F(BudgetEditorTest, AnUntouchedBudgetIsNotStoredAgain)
{
    {
        TBudget b = StoredBudget(groceriesBudget);
        b.amount = 100.004; // more decimals than euros show
        b.interval = 9;     // out of range
        b.historyDepth = 45;
        db->UpdateBudget(b);
    }
    // Preparing the budget left an undo step of its own. It has to go, or the later check that
    // Commit opened none would fail.
    db->ClearUndoHistory();
    const uint64_t stamp = StoredBudget(groceriesBudget).GetStamp();
    TBudgetEditorSession s(*db);
    s.Begin(groceriesBudget, today);
    ASSERT_FALSE(s.IsNew());
    EXPECT_EQ(s.Loaded().AmountText, QStringLiteral("100.00"));
    // Values out of range are shown at the nearest one the form offers: interval 9 as 7, and depth
    // 45 as index 29, which is a depth of 30. The stored values stay as they are.
    EXPECT_EQ(s.Loaded().Interval, 7);
    EXPECT_EQ(s.Loaded().DepthIndex, 29);
    EXPECT_EQ(s.Loaded().Name, QStringLiteral("Groceries"));
    ASSERT_TRUE(s.Collect(s.Loaded()));
    // Whether something changed is judged against what was loaded into the form, not against the
    // stored numbers. The text 100.00 reads as 100, and writing that back would lose the .004.
    EXPECT_FALSE(s.Changed());
    EXPECT_EQ(s.Commit().outcome, ui::TEditorOutcome::None);
    EXPECT_EQ(db->GetUndoKind(), 0u);
    const TBudget b = StoredBudget(groceriesBudget);
    EXPECT_EQ(b.GetStamp(), stamp);
    EXPECT_EQ(b.amount, 100.004);
    EXPECT_EQ(b.interval, 9u);
}

TEST_F(BudgetEditorTest, OnlyTheChangedFieldsAreWrittenBack)
{
    struct Case {
        const char* name;
        std::function<void(TBudgetFormFields&)> edit;
        std::function<void(const TBudget&)> check;
    };
    // An edit has to differ from what Fuel holds, or Commit would answer None and the case would
    // stop there. Amounts may be typed with grouping commas, so 1,234.5 is stored as 1234.5; a
    // depth index of 11 becomes a depth of 12. Accumulating needs an interval, so with interval 0
    // the tick is dropped on the way to the store.
    const std::vector<Case> cases = {
        {"amount", [](TBudgetFormFields& f) { f.AmountText = QStringLiteral("1,234.5"); },
         [](const TBudget& b) { EXPECT_EQ(b.amount, 1234.5); }},
        {"a start date checked as shown", [](TBudgetFormFields& f) { f.StartOn = true; },
         [this](const TBudget& b) {
             EXPECT_EQ(b.startLimitOn, 1);
             EXPECT_EQ(b.startLimit, monthStart);
         }},
        {"savings", [](TBudgetFormFields& f) { f.Savings = true; },
         [](const TBudget& b) { EXPECT_EQ(b.incomes, 1); }},
        {"accumulate without interval stays off",
         [](TBudgetFormFields& f) {
             f.Interval = 0;
             f.Accumulate = true;
         },
         [](const TBudget& b) {
             EXPECT_EQ(b.interval, 0u);
             EXPECT_EQ(b.accumulate, 0);
         }},
        {"uncleared transactions left out", [](TBudgetFormFields& f) { f.IncludeUncleared = false; },
         [](const TBudget& b) { EXPECT_EQ(b.leaveOutUncleared, 1); }},
        {"depth", [](TBudgetFormFields& f) { f.DepthIndex = 11; },
         [](const TBudget& b) { EXPECT_EQ(b.historyDepth, 12); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBudgetEditorSession s(*db);
        s.Begin(fuelBudget, today);
        TBudgetFormFields f = s.Loaded();
        c.edit(f);
        ASSERT_TRUE(s.Collect(f));
        ASSERT_EQ(s.Commit().outcome, ui::TEditorOutcome::Stored);
        const TBudget b = StoredBudget(fuelBudget);
        c.check(b);
        // Cases that leave the amount text alone also check that the amount kept its stored value,
        // so writing one field does not disturb the others.
        if (f.AmountText == s.Loaded().AmountText) {
            EXPECT_EQ(b.amount, 50) << "an untouched amount";
        }
        EXPECT_EQ(b.name, u"Fuel");
        // Puts Fuel back as it was, so that the next case does not start from this one's edit.
        db->Undo();
    }
}

TEST_F(BudgetEditorTest, AnAmountThatDoesNotReadIsRefused)
{
    TBudgetEditorSession s(*db);
    s.Begin(fuelBudget, today);
    TBudgetFormFields f = s.Loaded();
    f.AmountText = QStringLiteral("12abc");
    // The name is valid and changed together with the bad amount. If fields were written before
    // the amount was read, the session's budget would already carry the new name.
    f.Name = QStringLiteral("Changed");
    EXPECT_FALSE(s.Collect(f));
    EXPECT_EQ(s.Budget().name, u"Fuel") << "a refused amount writes nothing back";
    EXPECT_EQ(s.Budget().amount, 50);
}

// What OK refuses, each with its reason: an amount that does not read, one of more than 15 digits
// with its cents (a budget of 1e15 used to pass, to be shown as "1E15" and refused ever after), an
// end date before the start date. An amount the editor writes reads back.
TEST_F(BudgetEditorTest, OkRefusesWithItsReason)
{
    struct Case {
        const char* name;
        std::function<void(TBudgetFormFields&)> edit;
        const char* reason; // a part of the reason; empty: accepted
    };
    // The limit of 15 digits includes the two for cents, which leaves 13 before the decimal point.
    // So 9999999999999.99 is accepted, while 999999999999999 would need 17 digits and is refused.
    // The dates are compared when both are ticked, and equal ones make a valid budget of one day.
    const std::vector<Case> cases = {
        {"letters", [](TBudgetFormFields& f) { f.AmountText = QStringLiteral("12abc"); }, "not a number"},
        {"an exponent", [](TBudgetFormFields& f) { f.AmountText = QStringLiteral("1e15"); }, "not a number"},
        {"16 digits", [](TBudgetFormFields& f) { f.AmountText = QStringLiteral("1234567890123456"); }, "15 digits"},
        {"1e15", [](TBudgetFormFields& f) { f.AmountText = QStringLiteral("1000000000000000"); }, "too large"},
        {"15 digits and the cents", [](TBudgetFormFields& f) { f.AmountText = QStringLiteral("999999999999999"); },
         "at most 13 digits before"},
        {"13 digits and the cents", [](TBudgetFormFields& f) { f.AmountText = QStringLiteral("9999999999999.99"); }, ""},
        {"the end before the start",
         [](TBudgetFormFields& f) {
             f.StartOn = f.EndOn = true;
             f.Start = ADate::Encode(2025, 2, 10);
             f.End = ADate::Encode(2025, 2, 9);
         },
         "before"},
        {"one day", [](TBudgetFormFields& f) {
             f.StartOn = f.EndOn = true;
             f.Start = f.End = ADate::Encode(2025, 2, 10);
         }, ""},
        {"an end before a start that is not checked",
         [](TBudgetFormFields& f) {
             f.EndOn = true;
             f.Start = ADate::Encode(2025, 2, 10);
             f.End = ADate::Encode(2025, 1, 9);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBudgetEditorSession s(*db);
        s.Begin(fuelBudget, today);
        TBudgetFormFields f = s.Loaded();
        f.Name = QStringLiteral("Changed");
        c.edit(f);
        const QString reason = s.BlockReason(f);
        // An empty reason in the table means accepted. This line has to check that by itself,
        // because the next one holds for an empty text whatever the editor answers.
        EXPECT_EQ(reason.isEmpty(), *c.reason == 0) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
        // BlockReason, which the form can ask while the user types, and Collect, which does the
        // writing, have to agree on what is acceptable.
        EXPECT_EQ(s.Collect(f), reason.isEmpty());
        if (!reason.isEmpty()) {
            EXPECT_EQ(s.Budget().name, u"Fuel") << "a refusal writes nothing back";
            continue;
        }
        ASSERT_EQ(s.Commit().outcome, ui::TEditorOutcome::Stored);
        // Opening the stored budget again closes the circle: the amount the editor writes into its
        // field must be one it accepts, with no exponent in it.
        s.Begin(fuelBudget, today);
        EXPECT_FALSE(s.Loaded().AmountText.contains(u'E', Qt::CaseInsensitive)) << s.Loaded().AmountText.toStdString();
        EXPECT_TRUE(s.BlockReason(s.Loaded()).isEmpty());
        db->Undo();
    }

    // A budget stored with such an amount opens in digits and can be edited again.
    {
        TBudget b = StoredBudget(fuelBudget);
        // This goes straight to the store, past the editor's limit, since the editor itself would
        // refuse such an amount.
        b.amount = 1e23;
        db->UpdateBudget(b);
    }
    TBudgetEditorSession s(*db);
    s.Begin(fuelBudget, today);
    EXPECT_FALSE(s.Loaded().AmountText.contains(u'E', Qt::CaseInsensitive)) << s.Loaded().AmountText.toStdString();
    TBudgetFormFields f = s.Loaded();
    f.Name = QStringLiteral("Renamed");
    // The limit applies to an amount that was edited. One left as loaded does not block OK, so a
    // change of name can still be stored, and the number goes back unrounded.
    EXPECT_TRUE(s.BlockReason(f).isEmpty()) << s.BlockReason(f).toStdString();
    ASSERT_TRUE(s.Collect(f));
    ASSERT_EQ(s.Commit().outcome, ui::TEditorOutcome::Stored);
    EXPECT_EQ(StoredBudget(fuelBudget).amount, 1e23) << "the untouched amount is kept";
    s.Begin(fuelBudget, today);
    f = s.Loaded();
    // Once the text differs from the loaded one it is read and checked as usual, and 75 replaces
    // the oversized amount.
    f.AmountText = QStringLiteral("75");
    ASSERT_TRUE(s.Collect(f));
    ASSERT_EQ(s.Commit().outcome, ui::TEditorOutcome::Stored);
    EXPECT_EQ(StoredBudget(fuelBudget).amount, 75);
}

// The form keeps OK disabled and says why while the end date lies before the start date.
TEST_F(BudgetEditorTest, FormRefusesAnEndBeforeTheStart)
{
    ui::TFormEditBudget form(nullptr, db.get());
    ASSERT_TRUE(form.Prepare(fuelBudget));
    form.show();
    QCoreApplication::processEvents();
    // The start is set to 20 March and the end to 10 March while both boxes are unticked. The
    // dates are already in the wrong order, but do not count until the clicks below.
    form.EdBeginDate->SetDate(vemar::ADate::Encode(2025, 2, 20));
    form.EdEndDate->SetDate(vemar::ADate::Encode(2025, 2, 10));
    EXPECT_TRUE(form.FrameAccessRestrictions1->BtOk->isEnabled()) << "neither date applies yet";
    uitest::Click(form.CBBeginDate);
    uitest::Click(form.CBEndDate);
    EXPECT_FALSE(form.FrameAccessRestrictions1->BtOk->isEnabled());
    EXPECT_TRUE(form.LbOkReason->text().contains(QStringLiteral("before"))) << form.LbOkReason->text().toStdString();
    // Moving the end to 31 March must enable OK and clear the reason at once, without another
    // click on the boxes.
    form.EdEndDate->SetDate(vemar::ADate::Encode(2025, 2, 31));
    EXPECT_TRUE(form.FrameAccessRestrictions1->BtOk->isEnabled());
    EXPECT_TRUE(form.LbOkReason->text().isEmpty());
    // A refused amount uses the same button and label as the dates, and its reason quotes the text
    // that was typed.
    form.EdValue->setText(QStringLiteral("1000000000000000"));
    EXPECT_FALSE(form.FrameAccessRestrictions1->BtOk->isEnabled());
    EXPECT_TRUE(form.LbOkReason->text().contains(QStringLiteral("1000000000000000"))) << form.LbOkReason->text().toStdString();
    form.reject();
}

// The Accounts menu of the filters lists the accounts the user may see: not one hidden from them
// through its account group, whose name shows nowhere.
TEST_F(BudgetEditorTest, TheAccountsMenuOffersOnlyTheAccountsTheUserSees)
{
    auto group = std::make_unique<vemar::TAccGroup>();
    group->name = u"Bob's";
    // The second flag hides the group from users other than its owner; the first, left at 0 here,
    // would make it read only.
    group->SetOwner(0, 1, bob);
    const uint64_t bobs = db->AddEntry(std::move(group), 0, vemar::CurrentTimestamp());
    // The account is changed on a copy, which then takes the place of the stored account under the
    // same id. The account itself gets no restriction: it is hidden through its group alone.
    auto account = std::make_unique<vemar::TAccount>(*db->FindAccount(savings));
    account->LoadStrings(*db);
    account->groupId = bobs;
    db->StoreEntry(std::move(account), vemar::CurrentTimestamp());
    Login();
    // Confirms the setup first: the account has to be hidden for this user before its absence from
    // the menu says anything.
    ASSERT_TRUE(db->IsAccountHiddenById(savings));

    ui::TFormEditBudget form(nullptr, db.get());
    ASSERT_TRUE(form.Prepare(holidayBudget));
    QStringList names;
    for (QAction* a : form.AccountsMenu->actions()) names << a->text();
    // An account the user may see has to be listed, otherwise an empty menu would pass the check
    // on Savings as well.
    EXPECT_TRUE(names.contains(QStringLiteral("Checking"))) << names.join(u',').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("Savings"))) << names.join(u',').toStdString();
    // Looks for the entry by object name too, so an action that is in the menu under a different
    // text would be found.
    EXPECT_EQ(form.AccountsMenu->findChild<QAction*>(QStringLiteral("Account_Item%1").arg(savings)), nullptr);
    for (const ui::TFilterRow& row : form.IncludeRows()) EXPECT_NE(row.Text, QStringLiteral("Savings"));
    form.reject();
}

TEST_F(BudgetEditorTest, ADisabledCurrencyOfTheBudgetIsOffered)
{
    std::vector<vemar::TCurrency> all;
    // The list has to include currencies that are switched off, as the yen is looked up in it and
    // then required to have visible 0.
    db->GetAllCurrencies(all, true);
    const auto yen = std::find_if(all.begin(), all.end(), [](const vemar::TCurrency& c) { return c.GetCode() == u"JPY"; });
    ASSERT_NE(yen, all.end());
    ASSERT_EQ(yen->visible, 0);
    {
        TBudget b = StoredBudget(fuelBudget);
        b.currencyId = yen->GetId();
        db->UpdateBudget(b);
    }
    TBudgetEditorSession s(*db);
    s.Begin(fuelBudget, today);
    const int index = IndexOf(s, yen->GetId());
    ASSERT_GE(index, 0);
    // The budget's own currency is offered although it is disabled. Without it the form would have
    // no entry to show as the current one, and storing could change the currency.
    EXPECT_EQ(s.Loaded().CurrencyIndex, index);
    EXPECT_TRUE(s.Currencies()[static_cast<size_t>(index)].Disabled);
    EXPECT_TRUE(s.Currencies()[static_cast<size_t>(index)].Name.endsWith(QStringLiteral("(disabled)")));
    TBudgetFormFields f = s.Loaded();
    // Another field is edited so that Commit really writes the budget, and the currency has to
    // come through that write unchanged.
    f.Name = QStringLiteral("Fuel in yen");
    ASSERT_TRUE(s.Collect(f));
    ASSERT_EQ(s.Commit().outcome, ui::TEditorOutcome::Stored);
    EXPECT_EQ(StoredBudget(fuelBudget).currencyId, yen->GetId());
}

TEST_F(BudgetEditorTest, AnIdOfAnotherEntryIsNoBudget)
{
    TBudgetEditorSession s(*db);
    // This is the id of an account. The session looks for a budget under it, finds none and starts
    // a new one, taking nothing over from the account.
    s.Begin(checking, today);
    EXPECT_TRUE(s.IsNew());
    EXPECT_TRUE(s.Budget().name.empty());
    EXPECT_TRUE(s.Budget().filters.empty());
}

TEST_F(BudgetEditorTest, RefusedAndGoneAreAnswered)
{
    Login();
    TBudgetEditorSession locked(*db);
    locked.Begin(flatBudget, today);
    EXPECT_TRUE(locked.ViewOnly());
    TBudgetFormFields f = locked.Loaded();
    f.Name = QStringLiteral("Mine");
    // A view-only session still collects the fields. The refusal comes from Commit, so a caller
    // has to look at the outcome and not rely on Collect.
    ASSERT_TRUE(locked.Collect(f));
    EXPECT_EQ(locked.Commit().outcome, ui::TEditorOutcome::Refused);
    EXPECT_EQ(StoredBudget(flatBudget).name, u"Flat");
    EXPECT_EQ(db->GetUndoKind(), 0u) << "a refused store leaves no undo step";

    TBudgetEditorSession gone(*db);
    gone.Begin(fuelBudget, today);
    EXPECT_FALSE(gone.ViewOnly());
    // The budget disappears while the session is open. Commit has to look at the store again,
    // because the session still holds a complete copy that it could write.
    db->DeleteEntry(vemar::tblObjects, fuelBudget);
    f = gone.Loaded();
    f.Name = QStringLiteral("Again");
    ASSERT_TRUE(gone.Collect(f));
    EXPECT_EQ(gone.Commit().outcome, ui::TEditorOutcome::Gone);
    EXPECT_EQ(db->FindEntry(fuelBudget, vemar::tblObjects), nullptr) << "a deleted budget is not made again";
}

// --- the filter lists -------------------------------------------------------------------------------

std::string FilterRowsText(const std::vector<ui::TFilterRow>& rows)
{
    std::string out;
    // Entries are indented by two spaces and headings are not, so the text shows which heading an
    // entry belongs to.
    for (const ui::TFilterRow& r : rows) out += (r.IsHeading() ? "" : "  ") + r.Text.toStdString() + "\n";
    return out;
}

// The budget's category picker, as the user meets it: the keys typed go to its search box (the tree
// has the focus when it opens), the first budget category that holds the text is highlighted and
// Return takes it; a text that no budget category holds highlights nothing, so Return picks nothing
// (the tree's first-letter search took "tz" for "Transport").
TEST_F(BudgetEditorTest, TypingInTheCategoryPickerSearchesAndReturnTakesOnlyAMatch)
{
    ui::FillEntryIcons();
    const struct {
        const char* typed;
        bool closed;       // Return chose
        uint64_t expected; // the budget's category afterwards
    } cases[] = {
        {"tz", false, household},
        {"ar", true, car}, // inside the name, not at its start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::TFormEditBudget form(nullptr, db.get());
        ASSERT_TRUE(form.Prepare(groceriesBudget));
        form.show();
        QCoreApplication::processEvents();
        // Starts as true and is set to false when the picker is still open after Return, so it
        // tells whether the key made a choice.
        bool closed = true;
        QString searched;
        // The handler has to be in place before the button is clicked: the click does not return
        // until the picker is closed.
        uitest::WhenModalOf<ui::TFormSelectType>([&](ui::TFormSelectType* picker) {
            ui::TFrameCategories* frame = picker->FrameCategories1;
            // The keys go to the window's focus (the offscreen platform may not make the picker the
            // active window).
            EXPECT_EQ(picker->focusWidget(), frame->CategoriesTree);
            // The focus is asked for again at each key, because the first key goes to the tree and
            // moves the focus on to the search box.
            for (const char key : std::string(c.typed)) QTest::keyClick(picker->focusWidget(), key);
            QTest::keyClick(picker->focusWidget(), Qt::Key_Return);
            searched = frame->EdSearch->text();
            if (picker->isVisible()) {
                closed = false;
                EXPECT_FALSE(frame->BtOK->isEnabled());
                // When nothing matched, the picker has to be closed here, or the click that opened
                // it would wait for ever.
                QTest::mouseClick(frame->BtCancel, Qt::LeftButton);
            }
        });
        QToolButton* button = form.FrameCategorySelector1->BtCategory;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        EXPECT_EQ(searched, QString::fromLatin1(c.typed));
        EXPECT_EQ(closed, c.closed);
        vemar::TTaggedPart ids{};
        std::vector<uint64_t> tags;
        // Reads the selection from the form, since nothing is stored in this test. For tz the
        // category is still Household, the one the budget came with.
        form.FrameCategorySelector1->ReadSelection(ids, tags);
        EXPECT_EQ(ids.categoryId, c.expected);
        form.reject();
    }
}

class BudgetFilterListsTest : public BudgetFixture {
protected:
    void SetUp() override
    {
        // The base class has to set up first; the texts are filled afterwards, before a test
        // builds rows with them.
        BudgetFixture::SetUp();
        texts.Localize();
    }
    ui::TFilterListTexts texts;
};

TEST_F(BudgetFilterListsTest, RowsOfBothLists)
{
    struct Case {
        const char* name;
        std::vector<TBudgetFilter> filters;
        bool exclude;
        std::string rows;
    };
    // Both lists come from the same filters, and the exclude flag picks the side. A heading
    // without entries reads all on the include side, where nothing is narrowed, and none on the
    // exclude side, where nothing is left out. Groceries is given before Food but listed after it,
    // since entries are sorted by id under their heading.
    const std::vector<Case> cases = {
        {"no filters, include", {}, false,
         "Accounts: all\nCategories: all\nFamily members: all\nPayee: all\nProjects: all\nTags: all\n"},
        {"no filters, exclude", {}, true,
         "Accounts: none\nCategories: none\nFamily members: none\nPayee: none\nProjects: none\nTags: none\n"},
        {"two categories and an account, in id order",
         {Filter(TBudgetFilter::kCategory, groceries), Filter(TBudgetFilter::kAccount, savings),
          Filter(TBudgetFilter::kCategory, food), Filter(TBudgetFilter::kTag, urgent, true)},
         false,
         "Accounts:\n  Savings\nCategories:\n  Food\n  Groceries\nFamily members: all\nPayee: all\nProjects: all\nTags: "
         "all\n"},
        {"the exclude side of the same", {Filter(TBudgetFilter::kCategory, food), Filter(TBudgetFilter::kTag, urgent, true)},
         true, "Accounts: none\nCategories: none\nFamily members: none\nPayee: none\nProjects: none\nTags:\n  Urgent\n"},
        {"a project before the tags",
         {Filter(TBudgetFilter::kTag, later), Filter(TBudgetFilter::kProject, house)}, false,
         "Accounts: all\nCategories: all\nFamily members: all\nPayee: all\nProjects:\n  House\nTags:\n  Later\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ui::TFilterRow> rows = ui::FilterListRows(*db, c.filters, c.exclude, texts);
        EXPECT_EQ(FilterRowsText(rows), c.rows);
    }
    const auto rows = ui::FilterListRows(*db, cases[2].filters, false, texts);
    // Savings, Food and Groceries make 3. The headings do not count, nor does the tag, which
    // belongs to the other list.
    EXPECT_EQ(ui::FilterCount(rows), 3);
}

TEST_F(BudgetFilterListsTest, PicksAddMoveAndRemoveInTheirList)
{
    std::vector<TBudgetFilter> filters;
    ui::AddFilter(filters, TBudgetFilter::kCategory, food, false);
    ui::AddFilter(filters, TBudgetFilter::kCategory, food, false);
    ASSERT_EQ(filters.size(), 1u) << "the same entry twice in one list is one filter";
    // An id is held by one list at a time. Picking Food for the exclude list changes the mode of
    // the filter already there, so the count stays at 1.
    ui::AddFilter(filters, TBudgetFilter::kCategory, food, true);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].mode, TBudgetFilter::kExclude) << "picked for the other list, it moves there";
    ui::AddFilter(filters, TBudgetFilter::kAccount, 0, false);
    EXPECT_EQ(filters.size(), 1u) << "no filter of id 0";

    ui::AddFilter(filters, TBudgetFilter::kAccount, savings, false);
    // Removal needs both the id and the list to match. Food is an exclude filter by now, so this
    // call finds nothing and both filters remain.
    ui::RemoveFilter(filters, food, false);
    EXPECT_EQ(filters.size(), 2u) << "removing from the include list leaves the exclude filter of the id";
    ui::RemoveFilter(filters, food, true);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].itemId, savings);
}

TEST_F(BudgetFilterListsTest, EntriesHiddenFromTheUserShowAPlaceholder)
{
    // Hides the category from others while its filter stays in the budget, so the row has to be
    // shown without giving the name away.
    SetCategoryOwner(fuel, 0, 1, bob);
    Login();
    const std::vector<ui::TFilterRow> rows =
        ui::FilterListRows(*db, {Filter(TBudgetFilter::kCategory, fuel), Filter(TBudgetFilter::kCategory, food)}, false,
                           texts);
    // The row is found by id, as its text no longer says which category it is. Keeping the id lets
    // such a filter still be selected and removed.
    const auto hidden = std::find_if(rows.begin(), rows.end(), [this](const ui::TFilterRow& r) { return r.Id == fuel; });
    ASSERT_NE(hidden, rows.end());
    EXPECT_EQ(hidden->Text, QStringLiteral("(hidden)"));
    EXPECT_EQ(hidden->ImageIndex, 0);
    const auto shown = std::find_if(rows.begin(), rows.end(), [this](const ui::TFilterRow& r) { return r.Id == food; });
    ASSERT_NE(shown, rows.end());
    EXPECT_EQ(shown->Text, QStringLiteral("Food"));
}

// The budget's start and end take a day typed over them at any pace, each reached by Tab from its
// box; the budget is stored on the days typed. A text that names no day keeps OK disabled with the
// reason, and nothing is stored.
TEST_F(BudgetEditorTest, FormStoresTheDaysTypedIntoStartAndEnd)
{
    const uitest::ScopedDateFormat format(u"dd.MM.yyyy");
    // The delay is the pause between keys in milliseconds. Typing at two speeds shows that the
    // date field does not depend on how quickly the keys follow each other.
    for (const int delay : {20, 60}) {
        ui::TFormEditBudget form(nullptr, db.get());
        uitest::WhenModalOf<ui::TFormEditBudget>([&](ui::TFormEditBudget* f) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            for (auto [box, date, typed] : {std::tuple{f->CBBeginDate, f->EdBeginDate, "1 Apr 2025"},
                                           std::tuple{f->CBEndDate, f->EdEndDate, "Monday, 30.06.2025"}}) {
                box->setFocus();
                // Space toggles the box, so it ticks it just when the box starts unticked; a round
                // that began with ticked boxes would switch the limits off.
                QTest::keyClick(box, Qt::Key_Space);
                // The Tab goes to the window instead of the box, so it takes the way of a real key
                // press and the focus moves as it would for a user.
                QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), date) << typed;
                QTest::keyClicks(date, QString::fromLatin1(typed), Qt::NoModifier, delay);
                QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
                EXPECT_NE(QApplication::focusWidget(), date) << typed;
            }
            EXPECT_TRUE(f->LbOkReason->text().isEmpty()) << f->LbOkReason->text().toStdString();
            QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
        });
        // Execute runs the form as a modal dialog and returns after the handler has clicked OK;
        // true says that the budget was stored.
        ASSERT_TRUE(form.Execute(fuelBudget));
        const TBudget b = StoredBudget(fuelBudget);
        EXPECT_EQ(b.startLimitOn, 1);
        // Months count from zero, so the typed 1 April is month 3, and 30 June below is month 5.
        EXPECT_EQ(b.startLimit, ADate::Encode(2025, 3, 1)) << delay;
        EXPECT_EQ(b.endLimitOn, 1);
        EXPECT_EQ(b.endLimit, ADate::Encode(2025, 5, 30)) << delay;
        // Both unticked again for the next round.
        TBudget plain = b;
        plain.startLimitOn = plain.endLimitOn = 0;
        db->UpdateBudget(plain);
    }

    ui::TFormEditBudget form(nullptr, db.get());
    uitest::WhenModalOf<ui::TFormEditBudget>([](ui::TFormEditBudget* f) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        uitest::Click(f->CBEndDate);
        QTest::mouseClick(f->EdEndDate, Qt::LeftButton);
        QTest::keyClicks(f->EdEndDate, QStringLiteral("9:30"));
        EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled());
        EXPECT_TRUE(f->LbOkReason->text().contains(QStringLiteral("\"9:30\""))) << f->LbOkReason->text().toStdString();
        // The button is disabled, so this click must have no effect; the form being visible
        // afterwards shows that OK did not go through.
        QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        // Cancel ends the dialog. Without it Execute, which started the dialog, would not return.
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(form.Execute(fuelBudget));
    EXPECT_EQ(StoredBudget(fuelBudget).endLimitOn, 0);
}

} // namespace
} // namespace budgettest

namespace budgettest {
namespace {

// The editor's filter panels through their controls: a kind chosen on an add button opens that
// kind's entries, a pick goes to the list whose button opened the menu, the delete button removes
// the selected filters of its own list, the two custom boxes exclude each other, and OK stores the
// filters with the budget.
TEST_F(BudgetFilterListsTest, FilterPanelsThroughTheirControls)
{
    ui::FillEntryIcons();
    ui::TFormEditBudget form(nullptr, db.get());
    ASSERT_TRUE(form.Prepare(groceriesBudget));
    form.show();
    QCoreApplication::processEvents();
    // The caption counts the transfers and loans boxes along with the filters in the list.
    // FilterCount, used further down, counts the listed entries alone, so the two numbers differ.
    EXPECT_EQ(form.IncludeFiltersPanel->Caption(), QStringLiteral("Include filters (3)")) << "Food, transfers, loans";
    EXPECT_FALSE(form.BtDelIncludeFilter->isEnabled());

    // Exclude the savings account: the Account kind on the exclude button opens the accounts.
    QAction* accountKind = form.AddExcludeFilterMenu->actions().front();
    accountKind->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.AccountsMenu->isVisible());
    // Entries are found by an object name that ends in the entry's id, so the test does not depend
    // on their order or text.
    QAction* savingsItem = form.AccountsMenu->findChild<QAction*>(QStringLiteral("Account_Item%1").arg(savings));
    ASSERT_NE(savingsItem, nullptr);
    savingsItem->trigger();
    // Triggering an action from code does not close its menu as a click would, so the menu is
    // hidden here before the next one is opened.
    form.AccountsMenu->hide();
    QCoreApplication::processEvents();
    ASSERT_EQ(ui::FilterCount(form.ExcludeRows()), 1);
    EXPECT_EQ(form.ExcludeFiltersPanel->Caption(), QStringLiteral("Exclude filters (1)"));

    // Groceries into the include list from the category menu, opened by the button's own kind.
    form.AddIncludeFilterMenu->actions().at(1)->trigger(); // Category
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.CategoryMenu->isVisible());
    QAction* groceriesItem = form.CategoryMenu->findChild<QAction*>(QStringLiteral("CatMenu_Item%1").arg(groceries));
    ASSERT_NE(groceriesItem, nullptr);
    groceriesItem->trigger();
    form.CategoryMenu->hide();
    QCoreApplication::processEvents();
    // Food was there and Groceries has just been added. Savings went to the exclude list, because
    // the menu was opened from that button.
    EXPECT_EQ(ui::FilterCount(form.IncludeRows()), 2);

    // Select Food in the include list and delete it.
    for (int i = 0; i < form.IncludeFiltersList->count(); ++i)
        if (form.IncludeFiltersList->item(i)->text() == QStringLiteral("Food")) form.IncludeFiltersList->item(i)->setSelected(true);
    // The delete button follows the selection: it was disabled at the start, when nothing was
    // selected.
    EXPECT_TRUE(form.BtDelIncludeFilter->isEnabled());
    QTest::mouseClick(form.BtDelIncludeFilter, Qt::LeftButton);
    EXPECT_EQ(ui::FilterCount(form.IncludeRows()), 1);
    EXPECT_EQ(ui::FilterCount(form.ExcludeRows()), 1) << "the other list keeps its filters";

    uitest::Click(form.CBIncludeCustom);
    // The second click ticks the exclude box and thereby clears the include box, which is also how
    // the two are stored further down.
    uitest::Click(form.CBExcludeCustom);
    EXPECT_FALSE(form.CBIncludeCustom->isChecked()) << "the custom boxes exclude each other";

    QTest::mouseClick(form.FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    ASSERT_EQ(form.Result().outcome, ui::TEditorOutcome::Stored);
    const TBudget stored = StoredBudget(groceriesBudget);
    // What is left is Groceries to include and Savings to exclude. Food is gone, and the transfers
    // and loans boxes are not stored as filters.
    ASSERT_EQ(stored.filters.size(), 2u);
    EXPECT_EQ(stored.customExclude, 1);
    EXPECT_EQ(stored.customInclude, 0);
    for (const TBudgetFilter& f : stored.filters) {
        // The mode is checked by id, so the order in which the filters were stored does not
        // matter.
        EXPECT_EQ(f.mode, f.itemId == savings ? TBudgetFilter::kExclude : TBudgetFilter::kInclude);
    }
    EXPECT_EQ(db->GetUndoKind(), vemar::ukEdit);
}

} // namespace
} // namespace budgettest
