// The editor through its real controls: entering an expense, an income and a transfer, editing one,
// OK disabled with its reason, the description suggestions, the attached files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCursor>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <optional>

#include "EditorFixture.h"
#include "app/demo/DemoDatabase.h"
#include "foundation/SettingsStorage.h"
#include "platform/CaptionText.h"
#include "platform/SuggestionMenu.h"
#include "store/history/HistorySnapshot.h"
#include "store/history/HistoryThread.h"
#include "store/users/PasswordHash.h"
#include "support/TestUsers.h"
#include "support/ui/CalendarKeys.h"
#include "support/ui/ScreenSize.h"
#include "support/ui/ScheduleKinds.h"
#include "support/ui/ShownWhole.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/AccountItem.h"
#include "ui/common/DatePopup.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"
#include "ui/editor/BasicFieldsFrame.h"
#include "ui/editor/CategorySelectorFrame.h"
#include "ui/editor/CurrencySelectorFrame.h"
#include "ui/editor/FileSelectorFrame.h"
#include "ui/editor/ScheduleFrame.h"
#include "ui/editor/TransactionForm.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace editortest {
namespace {

using ui::TFormTransaction;
using uitest::ChooseItem;
using vemar::ADate;

class TransactionFormTest : public EditorFixture {
protected:
    void TearDown() override
    {
        vemar::StopHistoryWork();
        EditorFixture::TearDown();
    }
    static ui::TTransactionBasicSettingsFrame* Basic(TFormTransaction* f) { return f->TransactionBasicSettingsFrame1; }
    static void Type(QWidget* w, const QString& text)
    {
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    static void ReplaceText(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Cash expenses of these descriptions, and the suggestions built over them.
    void AddSuggestions(std::initializer_list<const char16_t*> descriptions)
    {
        for (const char16_t* text : descriptions) {
            vemar::TTransaction t;
            t.fromAccountId = cash;
            t.amountOut = 1;
            t.description = text;
            t.date = kDay;
            AddTransaction(t);
        }
        vemar::StartHistoryLoad(*db)->Join();
    }
    static void ClickKind(TFormTransaction* f, QAction* kind)
    {
        QTest::mouseClick(f->TransactionType->widgetForAction(kind), Qt::LeftButton);
    }
    // Chooses the account by keyboard, as a user without a mouse would.
    static void ChooseAccount(QComboBox* box, const QString& name)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != name; ++i) QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), name);
    }
    static void ClickOk(TFormTransaction* f)
    {
        QCoreApplication::sendPostedEvents();
        QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    }
    // The newest transaction stored.
    vemar::TTransaction Newest()
    {
        uint64_t newest = 0;
        for (const auto& [id, entry] : db->GetTable(vemar::tblTransactions))
            if (entry && entry->GetType() == vemar::etTransaction) newest = std::max(newest, id);
        return StoredTransaction(newest);
    }
};

TEST_F(TransactionFormTest, EntersAnExpenseByTyping)
{
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        Type(Basic(f)->EdDescription, "Bread");
        ReplaceText(Basic(f)->EdAmount, "12.50");
        ClickOk(f);
    });
    const uint64_t id = form.ExecuteNew(false, true, 0, 0, kDay, cash);
    ASSERT_NE(id, 0u);
    const vemar::TTransaction t = StoredTransaction(id);
    EXPECT_EQ(t.description, u"Bread");
    EXPECT_EQ(t.fromAccountId, cash);
    EXPECT_EQ(t.toAccountId, 0u);
    EXPECT_DOUBLE_EQ(t.amountOut, 12.5);
    EXPECT_EQ(t.date, kDay);
    EXPECT_EQ(db->GetUndoKind(), vemar::ukAdd);
}

TEST_F(TransactionFormTest, EntersAnIncomeAndATransferByClicking)
{
    {
        TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
            ClickKind(f, f->BtIncome);
            EXPECT_EQ(Basic(f)->Kind(), 1);
            ChooseAccount(Basic(f)->CBAccount, "Bank");
            Type(Basic(f)->EdDescription, "Salary");
            ReplaceText(Basic(f)->EdAmount, "1000");
            ClickOk(f);
        });
        ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
        const vemar::TTransaction t = Newest();
        EXPECT_EQ(t.toAccountId, bank);
        EXPECT_EQ(t.fromAccountId, 0u);
        EXPECT_DOUBLE_EQ(t.amountIn, 1000);
    }
    {
        TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
            ClickKind(f, f->BtTransfer);
            EXPECT_FALSE(f->CurrencyPanel->isVisibleTo(f)) << "a transfer has no transaction currency";
            ChooseAccount(Basic(f)->CBAccount, "Cash");
            ChooseAccount(Basic(f)->CBTargetAccount, "Bank");
            EXPECT_FALSE(Basic(f)->EdQuantity->isEnabled()) << "one currency: the rate is 1";
            ReplaceText(Basic(f)->EdAmount, "250");
            EXPECT_EQ(Basic(f)->EdPrice->text(), "250.00");
            ClickOk(f);
        });
        ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
        const vemar::TTransaction t = Newest();
        EXPECT_EQ(t.fromAccountId, cash);
        EXPECT_EQ(t.toAccountId, bank);
        EXPECT_DOUBLE_EQ(t.amountOut, 250);
        EXPECT_DOUBLE_EQ(t.amountIn, 250);
    }
}

// Every kind and the side panels are reached by keys alone: Shift+Tab goes back from the description
// to the kind bar and Space chooses a kind, or shows the side panels, whose classification Tab then
// reaches as it reaches every field. An income and a transfer are entered so, each stored as chosen.
TEST_F(TransactionFormTest, TheKindsAndTheSidePanelsAreReachedByKeys)
{
    const struct {
        QAction* TFormTransaction::*kind;
        int shown;
    } cases[] = {{&TFormTransaction::BtIncome, 1}, {&TFormTransaction::BtTransfer, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // As a first editor opens: its side panels hidden (the last one left them shown).
        Settings::GetSettings().WriteInteger(QStringLiteral("Transaction"), QStringLiteral("RightPanelVisible"), 0);
        TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<TFormTransaction>([&c](TFormTransaction* f) {
            QWindow* window = f->windowHandle();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            ASSERT_FALSE(f->AdvancedSettingsPanel->isVisible());
            ASSERT_EQ(f->focusWidget(), Basic(f)->EdDescription);
            QTest::keyClicks(Basic(f)->EdDescription, QStringLiteral("Salary"));
            ASSERT_TRUE(uitest::TabTo(f->TransactionType->widgetForAction(f->*c.kind), true));
            QTest::keyClick(window, Qt::Key_Space);
            EXPECT_EQ(Basic(f)->Kind(), c.shown);
            ASSERT_TRUE(uitest::TabTo(f->TransactionType->widgetForAction(f->BtExSettings)));
            QTest::keyClick(window, Qt::Key_Space);
            EXPECT_TRUE(f->AdvancedSettingsPanel->isVisible());
            ChooseAccount(Basic(f)->CBAccount, c.shown == 1 ? "Bank" : "Cash");
            if (c.shown == 2) ChooseAccount(Basic(f)->CBTargetAccount, "Bank");
            ReplaceText(Basic(f)->EdAmount, "100");
            EXPECT_TRUE(uitest::TabTo(f->FCategorySelector->BtCategory)) << "the classification by Tab";
            ASSERT_TRUE(uitest::TabTo(f->FrameAccessRestrictions1->BtOk));
            QTest::keyClick(window, Qt::Key_Space);
            if (f->isVisible()) f->reject();
        });
        ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
        const vemar::TTransaction t = Newest();
        EXPECT_EQ(t.description, u"Salary");
        EXPECT_EQ(t.toAccountId, bank);
        EXPECT_EQ(t.fromAccountId, c.shown == 1 ? 0u : cash);
        EXPECT_DOUBLE_EQ(t.amountIn, 100);
    }
}

// A transfer from an account to itself cannot be stored: OK stays disabled and says why.
TEST_F(TransactionFormTest, OkIsDisabledWithItsReason)
{
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        QPushButton* ok = f->FrameAccessRestrictions1->BtOk;
        ClickKind(f, f->BtTransfer);
        ChooseAccount(Basic(f)->CBAccount, "Cash");
        ChooseAccount(Basic(f)->CBTargetAccount, "Cash");
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_FALSE(f->LbOkReason->text().isEmpty());
        ChooseAccount(Basic(f)->CBTargetAccount, "Bank");
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_TRUE(f->LbOkReason->text().isEmpty());
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    EXPECT_EQ(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    EXPECT_EQ(db->GetUndoKind(), 0u) << "Cancel opens no undo step";
}

TEST_F(TransactionFormTest, EditsATransaction)
{
    vemar::TTransaction t;
    t.fromAccountId = cash;
    t.amountOut = 20;
    t.description = u"Lunch";
    t.date = kDay;
    const uint64_t id = AddTransaction(t);
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        EXPECT_EQ(Basic(f)->EdDescription->text(), "Lunch");
        EXPECT_EQ(Basic(f)->EdAmount->text(), "20.00");
        EXPECT_TRUE(f->BtExpense->isChecked());
        ReplaceText(Basic(f)->EdAmount, "22");
        ClickOk(f);
    });
    EXPECT_EQ(form.ExecuteEdit(false, id), id);
    EXPECT_EQ(form.Result().outcome, ui::TEditorOutcome::Stored);
    EXPECT_DOUBLE_EQ(StoredTransaction(id).amountOut, 22);
    EXPECT_EQ(db->GetUndoKind(), vemar::ukEdit);
}

// A transaction linked to a loan hidden from the user shows the loan field locked on the
// placeholder, and a transfer, which would drop the loan, keeps OK disabled with the reason.
TEST_F(TransactionFormTest, ALoanHiddenFromTheUserShowsLocked)
{
    const uint64_t loan = AddLoan(u"Flat", 0, {});
    db->FindEntryForChange(loan, vemar::tblObjects)->SetOwner(0, 1, 56);
    vemar::TTransaction t;
    t.fromAccountId = cash;
    t.amountOut = 20;
    t.date = kDay;
    t.loanId = loan;
    const uint64_t id = AddTransaction(t);
    db->SetCurrentUser(55);
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        EXPECT_FALSE(f->BtSelectLoan->isEnabled());
        EXPECT_EQ(f->BtSelectLoan->text(), "(a loan hidden from you)");
        ClickKind(f, f->BtTransfer);
        ChooseAccount(Basic(f)->CBTargetAccount, "Bank");
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled());
        EXPECT_EQ(f->LbOkReason->text(),
                  "This entry belongs to a loan hidden from you and stays linked to it, so it cannot become a transfer.");
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    EXPECT_EQ(form.ExecuteEdit(false, id), 0u);
    EXPECT_EQ(StoredTransaction(id).loanId, loan);
}

// A transfer into an account hidden from the logged-in user: the editor lists that account as
// "(an account hidden from you)", without its picture and without a balance (the user may know
// neither), in the closed field and in the list alike; OK stays disabled.
TEST_F(TransactionFormTest, AnAccountHiddenFromTheUserShowsNeitherItsNameNorItsBalance)
{
    const uint64_t euros = AddAccount(u"Secret euros", CurrencyOf(u"EUR"));
    vemar::TTransaction t;
    t.fromAccountId = bank;
    t.toAccountId = euros;
    t.amountOut = 200;
    t.amountIn = 180;
    t.description = u"To euros";
    t.date = kDay;
    const uint64_t id = AddTransaction(t);
    const uint32_t savedIterations = vemar::password::DefaultIterations();
    vemar::password::SetDefaultIterations(50);
    const uint64_t annId = testsupport::AddUser(*db, u"Ann");
    const uint64_t meId = testsupport::AddUser(*db, u"Me");
    vemar::password::SetDefaultIterations(savedIterations);
    auto account = std::make_unique<vemar::TAccount>(*db->FindAccount(euros));
    account->LoadStrings(*db);
    account->icon = 5;
    account->SetOwner(0, 1, annId);
    db->StoreEntry(std::move(account), vemar::CurrentTimestamp());
    ASSERT_TRUE(db->LoginUser(meId));
    ASSERT_TRUE(db->IsAccountHiddenById(euros));
    // The form at its first size with the side panel open, as it opens once the user showed it.
    Settings::GetSettings().WriteInteger("Transaction", "RightPanelVisible", 1);

    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        QComboBox* target = Basic(f)->CBTargetAccount;
        EXPECT_EQ(target->currentText(), QStringLiteral("(an account hidden from you)"));
        // The closed field shows the words whole.
        QCoreApplication::processEvents();
        QStyleOptionComboBox field;
        field.initFrom(target);
        field.rect = target->rect();
        const QRect text = target->style()->subControlRect(QStyle::CC_ComboBox, &field, QStyle::SC_ComboBoxEditField, target);
        EXPECT_GE(text.width(), target->fontMetrics().horizontalAdvance(target->currentText()));
        for (int i = 0; i < target->count(); ++i)
            EXPECT_FALSE(target->itemText(i).contains(QStringLiteral("Secret"))) << i;
        const int row = target->currentIndex();
        ASSERT_GE(row, 0);
        const vemar::TAccount& listed = Basic(f)->Accounts()[static_cast<size_t>(row)];
        EXPECT_EQ(listed.icon, 0);
        // The row as its list paints it is as wide as the words alone: no balance beside them.
        const QStyleOptionViewItem option;
        const int width = target->itemDelegate()->sizeHint(option, target->model()->index(row, 0)).width();
        EXPECT_EQ(width, ui::AccountItemWidth(option.fontMetrics, listed, false, nullptr));
        EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled());
        f->reject();
    });
    EXPECT_EQ(form.ExecuteEdit(false, id), 0u);
    EXPECT_EQ(StoredTransaction(id).toAccountId, euros);
}

// The form widens, within the screen, for an account name longer than its first size holds beside
// the side panel: the fields keep the box's width, the splitter dragged towards them too, and the
// panel keeps its own inside the window.
TEST_F(TransactionFormTest, TheFormWidensForALongAccountName)
{
    const QString name = QStringLiteral("Household Checking Account of the family");
    const uint64_t account = AddAccount(name.toStdU16String());
    Settings::GetSettings().WriteInteger("Transaction", "RightPanelVisible", 1);
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([&](TFormTransaction* f) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(Basic(f)->CBAccount->currentText(), name);
        const QRect area = f->screen()->availableGeometry();
        const QRect outer = f->frameGeometry();
        EXPECT_TRUE(area.contains(outer)) << outer.x() << "+" << outer.width() << " on a screen of " << area.width();
        EXPECT_GT(f->width(), f->minimumWidth()); // wider than the first size the form asks for
        EXPECT_GE(Basic(f)->width(), Basic(f)->minimumSizeHint().width());
        const QRect panel(f->AdvancedSettingsPanel->mapTo(f, QPoint(0, 0)), f->AdvancedSettingsPanel->size());
        EXPECT_TRUE(f->rect().contains(panel)) << panel.right() << " beyond " << f->width();
        EXPECT_GE(f->AdvancedSettingsPanel->width(), 250);
        // The user drags the splitter as far left as it goes: the fields keep their width.
        f->RightSplitter->setSizes({0, f->RightSplitter->width()});
        QCoreApplication::processEvents();
        EXPECT_GE(Basic(f)->width(), Basic(f)->minimumSizeHint().width());
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    form.ExecuteNew(false, true, 0, 0, kDay, account);
}

// A long category with the side panel open and narrowed to its least: the name ends in "..." inside
// its button and the Categorize panel stays inside the window, every choice with its arrow and the
// tag buttons in view. A name with "&"s shows them as typed, cut between two of its characters.
TEST_F(TransactionFormTest, ALongCategoryIsCutInsideItsButton)
{
    Settings::GetSettings().WriteInteger("Transaction", "RightPanelVisible", 1);
    ui::FillEntryIcons();
    const uint64_t ann = AddCategory(u"Ann", 6);
    for (const QString& name : {QStringLiteral("Farmers market organic vegetables"),
                                QStringLiteral("Farmers & market && organic & vegetables&")}) {
        SCOPED_TRACE(name.toStdString());
        vemar::TTransaction t;
        t.fromAccountId = cash;
        t.amountOut = 12;
        t.description = u"Market";
        t.date = kDay;
        t.tagged.categoryId = AddCategory(name.toStdU16String(), 3);
        t.tagged.familyMemberId = ann;
        const uint64_t id = AddTransaction(t);
        TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<TFormTransaction>([&](TFormTransaction* f) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            ui::TFrameCategorySelector* choices = f->FCategorySelector;
            ASSERT_TRUE(choices->isVisible());
            // The user drags the splitter as far right as it goes.
            const int total = f->RightSplitter->width() - f->RightSplitter->handleWidth();
            f->RightSplitter->setSizes({total, 0});
            QCoreApplication::processEvents();
            ASSERT_LT(f->AdvancedSettingsPanel->width(), choices->BtCategory->sizeHint().width());
            EXPECT_EQ(platform::PaintedCaption(choices->BtCategory->text()), name);
            const QString caption = choices->BtCategory->ShownText();
            const QString shown = platform::PaintedCaption(caption);
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_EQ(caption, platform::AsTypedCaption(shown)) << "no doubled \"&\" cut in half";
            EXPECT_TRUE(QKeySequence::mnemonic(caption).isEmpty()) << caption.toStdString();
            EXPECT_EQ(choices->BtFamily->ShownText(), QStringLiteral("Ann"));
            // What the panel shows (its view, inside the window) holds each choice whole, its arrow
            // too, and the tag buttons.
            const QWidget* view = f->AdvancedSettingsPanel->viewport();
            const QRect window(view->mapFrom(f, QPoint(0, 0)), f->size());
            const QRect visible = view->rect().intersected(window);
            for (QToolButton* button : std::initializer_list<QToolButton*>{choices->BtCategory, choices->BtFamily,
                                                                            choices->BtPayee, choices->BtProject,
                                                                            choices->BtAddTag, choices->BtDelTag}) {
                const QRect r(button->mapTo(view, QPoint(0, 0)), button->size());
                EXPECT_TRUE(visible.contains(r)) << button->objectName().toStdString();
                EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->objectName().toStdString();
            }
            QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
        });
        form.ExecuteEdit(false, id);
    }
}

// A choice's button cuts its caption on what it paints: at the width it asks for, a name shows whole
// also with "&"s (a doubled "&" counts once), and narrower it ends in "..." after whole characters
// as typed.
TEST(ChoiceButton, CutsANameOnWhatItPaints)
{
    uitest::EnsureApplication();
    QPixmap picture(ui::TIconList::kIconSize, ui::TIconList::kIconSize);
    picture.fill(Qt::transparent);
    QMenu menu;
    for (const QString& name : {QStringLiteral("Farmers market"), QStringLiteral("A&&B & C&D && E&F&G&H&")}) {
        SCOPED_TRACE(name.toStdString());
        ui::TChoiceButton button;
        button.setPopupMode(QToolButton::MenuButtonPopup);
        button.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button.setIconSize(picture.size());
        button.setIcon(QIcon(picture));
        button.setMenu(&menu);
        button.setText(platform::AsTypedCaption(name));
        button.resize(button.sizeHint());
        EXPECT_EQ(button.ShownText(), button.text());
        for (int width = button.width() - 1; width > 0; --width) {
            button.resize(width, button.height());
            const QString caption = button.ShownText();
            const QString shown = platform::PaintedCaption(caption);
            if (shown.isEmpty()) break;
            if (shown == name) continue;
            ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << width << ": " << caption.toStdString();
            EXPECT_TRUE(name.startsWith(shown.chopped(1))) << width << ": " << caption.toStdString();
            EXPECT_EQ(caption, platform::AsTypedCaption(shown)) << width << ": " << caption.toStdString();
        }
    }
}

// The tag button pressed from the keyboard opens its menu under the button, not where the mouse
// pointer happens to stand.
TEST_F(TransactionFormTest, TheTagMenuOpensUnderItsButtonFromTheKeyboard)
{
    Settings::GetSettings().WriteInteger("Transaction", "RightPanelVisible", 1);
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QToolButton* button = f->FCategorySelector->BtAddTag;
        ASSERT_TRUE(button->isVisible());
        QCursor::setPos(f->mapToGlobal(QPoint(f->width() - 5, f->height() - 5)));
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        QWidget* menu = QApplication::activePopupWidget();
        EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(0, button->height())));
        menu->close();
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    form.ExecuteNew(false, true, 0, 0, kDay, cash);
}

TEST_F(TransactionFormTest, AnEntryThatIsGoneIsReportedNotOpened)
{
    std::vector<QString> messages;
    ui::TMessageResponder responder([&messages](ui::TMessageKind, const QString& text) {
        messages.push_back(text);
        return false;
    });
    TFormTransaction form(nullptr, db.get());
    EXPECT_EQ(form.ExecuteEdit(false, 424242), 0u);
    EXPECT_EQ(form.Result().outcome, ui::TEditorOutcome::Gone);
    EXPECT_EQ(messages.size(), 1u);
}

// Typing a second letter before the first letter's search answered: only the suggestions for both
// letters are ever shown.
TEST_F(TransactionFormTest, ASupersededSuggestionSearchNeverShowsItsMenu)
{
    AddSuggestions({u"Bread", u"Bus ticket", u"Brie"});
    TFormTransaction form(nullptr, db.get());
    std::vector<QStringList> shown;
    uitest::WhenModalOf<TFormTransaction>([&shown](TFormTransaction* f) {
        QMenu* menu = Basic(f)->QuickExpensesMenu;
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &shown] {
            QStringList items;
            for (QAction* a : menu->actions()) items << a->text();
            shown.push_back(items);
        });
        Basic(f)->EdDescription->setFocus();
        QTest::keyClick(Basic(f)->EdDescription, Qt::Key_B);
        QTest::keyClick(Basic(f)->EdDescription, Qt::Key_R);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 10000));
        QTest::qWait(400); // time enough for a late answer to the first letter
        menu->close();
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    form.ExecuteNew(false, true, 0, 0, kDay, cash);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].contains("Bread"));
    EXPECT_TRUE(shown[0].contains("Brie"));
    EXPECT_FALSE(shown[0].contains("Bus ticket"));
}

// The suggestion list opens below the date row, not over it: a click on the date closes the list and
// reaches the field, so that the date typed next lands there (it used to land in the description).
TEST_F(TransactionFormTest, TheSuggestionListLeavesTheDateFreeToClick)
{
    AddSuggestions({u"Salary", u"Savings", u"Sandwich"});
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        QMenu* menu = Basic(f)->QuickExpensesMenu;
        QLineEdit* date = Basic(f)->EdDate;
        Type(Basic(f)->EdDescription, "Sa");
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000));
        const QRect dateField(date->mapToGlobal(QPoint(0, 0)), date->size());
        EXPECT_FALSE(menu->geometry().intersects(dateField));
        // Near the field's left end, where a list under the description would lie; through the
        // window, as the system delivers a click: while the list is open it goes to the list.
        QTest::mouseClick(f->windowHandle(), Qt::LeftButton, {}, date->mapTo(f, QPoint(10, date->height() / 2)));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
        EXPECT_EQ(f->focusWidget(), date);
        QTest::keyClick(f->focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f->focusWidget(), QStringLiteral("1 Nov 2026"));
        EXPECT_EQ(date->text(), QStringLiteral("1 Nov 2026"));
        EXPECT_EQ(Basic(f)->EdDescription->text(), QStringLiteral("Sa"));
        f->reject();
    });
    form.ExecuteNew(false, true, 0, 0, kDay, cash);
}

// Where only a list's entry matches, the list opens with its title, no line above it; Tab then closes
// the list and goes on to the date, the description kept as typed.
TEST_F(TransactionFormTest, TheSuggestionListOfAListEntryAloneAndTab)
{
    AddSuggestions({u"Salary"});
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        QMenu* menu = Basic(f)->QuickExpensesMenu;
        Type(Basic(f)->EdDescription, "Foo");
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000));
        QStringList texts;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) {
                EXPECT_TRUE(menu->actionGeometry(a).isEmpty()) << "a line above nothing";
            } else {
                texts << a->text();
            }
        }
        EXPECT_FALSE(texts.contains("-"));
        EXPECT_TRUE(texts.contains("Food"));
        EXPECT_FALSE(texts.contains("Salary"));
        QTest::keyClick(menu, Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
        EXPECT_EQ(f->focusWidget(), Basic(f)->EdDate);
        EXPECT_EQ(Basic(f)->EdDescription->text(), QStringLiteral("Foo"));
        f->reject();
    });
    form.ExecuteNew(false, true, 0, 0, kDay, cash);
}

// A fast typist: "Rent", Tab and a date follow each other before the suggestions for "Rent" are
// ready. Their answer arrives while the date has the focus: no list opens, and the date typed then
// lands in the date, not in the description.
TEST_F(TransactionFormTest, SuggestionsReadyAfterTheFocusWentOnAreDropped)
{
    AddSuggestions({u"Rent", u"Rental car"});
    const ADate typedDay = kDay + 9;
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([typedDay](TFormTransaction* f) {
        QWindow* window = f->windowHandle();
        QMenu* menu = Basic(f)->QuickExpensesMenu;
        // Through the window, as the system delivers keys: while a list is open it takes them.
        const auto typeKeys = [window](const QString& text) {
            for (QChar c : text) QTest::keyClick(window, c.toLatin1());
        };
        Basic(f)->EdDescription->setFocus();
        typeKeys(QStringLiteral("Rent"));
        QTest::keyClick(window, Qt::Key_Tab);
        ASSERT_EQ(f->focusWidget(), Basic(f)->EdDate);
        // The search for "Rent" answers (or was given up), and its answer is handed to the form.
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                vemar::HistoryWorkers().Reap();
                return vemar::HistoryWorkers().Count() == 0;
            },
            10000));
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(menu->isVisible());
        typeKeys(ui::DateFieldText(typedDay));
        EXPECT_EQ(f->focusWidget(), Basic(f)->EdDate);
        EXPECT_EQ(Basic(f)->EdDescription->text(), QStringLiteral("Rent"));
        EXPECT_EQ(Basic(f)->EdDate->text(), ui::DateFieldText(typedDay));
        if (menu->isVisible()) menu->close();
        ReplaceText(Basic(f)->EdAmount, "700");
        ClickOk(f);
    });
    ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    const vemar::TTransaction t = Newest();
    EXPECT_EQ(t.description, u"Rent");
    EXPECT_EQ(t.date, typedDay);
}

// Each key hides the suggestion list and the search for the new text shows it again a moment later:
// Escape meanwhile closes the list that is to come, never the editor, and Escape on the open list
// closes it alone. The entry typed is stored whole.
TEST_F(TransactionFormTest, EscapeWhileTheSuggestionsComeAgainClosesOnlyTheList)
{
    AddSuggestions({u"Rent", u"Repairs"});
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        QWindow* window = f->windowHandle();
        QMenu* menu = Basic(f)->QuickExpensesMenu;
        Basic(f)->EdDescription->setFocus();
        QTest::keyClick(window, 'R');
        QTest::keyClick(window, 'e');
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000));
        // "n" hides the list, and Escape follows before the search for "Ren" answered.
        QTest::keyClick(window, 'n');
        ASSERT_FALSE(menu->isVisible());
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(f->isVisible()) << "Escape closed the editor";
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                vemar::HistoryWorkers().Reap();
                return vemar::HistoryWorkers().Count() == 0;
            },
            10000));
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(menu->isVisible()) << "the list Escape closed showed after all";
        EXPECT_EQ(f->focusWidget(), Basic(f)->EdDescription);
        // Typed on, the list shows again; Escape on it closes it alone.
        QTest::keyClick(window, 't');
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000));
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
        ASSERT_TRUE(f->isVisible());
        EXPECT_EQ(Basic(f)->EdDescription->text(), QStringLiteral("Rent"));
        ReplaceText(Basic(f)->EdAmount, "700");
        ClickOk(f);
    });
    ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    EXPECT_EQ(Newest().description, u"Rent");
    EXPECT_DOUBLE_EQ(Newest().amountOut, 700);
}

// While the description's suggestions are open, the keys that select or move in the text reach the
// description as they do without the list: "Re", Ctrl+A, "Bread" stores "Bread", not "ReBread".
TEST_F(TransactionFormTest, SelectingKeysReachTheDescriptionWhileItsListIsOpen)
{
    AddSuggestions({u"Rent", u"Repairs"});
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
        const char16_t* stored;
    } cases[] = {
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "Bread", u"Bread"},
        {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier, "Fuel", u"Fuel"},
        {"Home", Qt::Key_Home, Qt::NoModifier, "X", u"XRe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<TFormTransaction>([&c](TFormTransaction* f) {
            QWindow* window = f->windowHandle();
            QMenu* menu = Basic(f)->QuickExpensesMenu;
            // Through the window, as the system delivers keys: while a list is open it takes them.
            const auto typeKeys = [window](const char* text) {
                for (const char* p = text; *p != 0; ++p) QTest::keyClick(window, *p);
            };
            Basic(f)->EdDescription->setFocus();
            typeKeys("Re");
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000));
            // With the text the system gives it: Ctrl and a letter types a control character.
            const QString text = (c.modifiers & Qt::ControlModifier) && c.key >= Qt::Key_A && c.key <= Qt::Key_Z
                                     ? QString(QChar(c.key - Qt::Key_A + 1))
                                     : QString();
            QTest::sendKeyEvent(QTest::Press, window, c.key, text, c.modifiers);
            QTest::sendKeyEvent(QTest::Release, window, c.key, text, c.modifiers);
            EXPECT_FALSE(menu->isVisible());
            typeKeys(c.typed);
            EXPECT_EQ(Basic(f)->EdDescription->text(), QString::fromUtf16(c.stored));
            // Whatever list the new text opened is left by Tab, as a typist does.
            if (menu->isVisible()) QTest::keyClick(window, Qt::Key_Tab);
            ReplaceText(Basic(f)->EdAmount, "4");
            ClickOk(f);
        });
        ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
        EXPECT_EQ(Newest().description, std::u16string(c.stored));
    }
}

// Categories of 255 letters keep the category menu within a third of the screen: their names end in
// "…" (an "&" in them still as typed), the short ones show whole, and the menu and the arrow of a
// long parent's submenu stand on the screen.
TEST_F(TransactionFormTest, TheCategoryMenuEndsLongNamesInAnEllipsis)
{
    QString longName = QStringLiteral("Tom & Jerry's ");
    while (longName.size() < 255) longName += QStringLiteral("household ");
    longName.truncate(255);
    const QString longParent = QStringLiteral("P") + longName.mid(1);
    AddCategory(longName.toStdU16String(), 3);
    const uint64_t parent = AddCategory(longParent.toStdU16String(), 3);
    AddCategory(u"Spare parts", parent);
    uitest::ScopedScreenSize screenSize(QSize(1400, 900));
    TFormTransaction form(nullptr, db.get());
    const auto Rect = [](const QRect& r) {
        return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
    };
    uitest::WhenModalOf<TFormTransaction>([&](TFormTransaction* f) {
        QToolButton* button = f->FCategorySelector->BtCategory;
        QMenu* menu = f->FCategorySelector->CategoryMenu;
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        const QRect screen = menu->screen()->availableGeometry();
        EXPECT_LE(menu->width(), screen.width() / 2);
        EXPECT_TRUE(screen.contains(menu->geometry())) << Rect(menu->geometry());
        const QString ellipsis(QChar(0x2026));
        int cut = 0;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator()) continue;
            EXPECT_TRUE(menu->rect().contains(menu->actionGeometry(item))) << item->text().toStdString();
            const QString shown = platform::PaintedCaption(item->text());
            const QString whole = item->menu() != nullptr ? longParent : longName;
            if (!shown.endsWith(ellipsis)) {
                EXPECT_LT(shown.size(), 20) << "a long name shown whole: " << shown.size() << " letters";
                continue;
            }
            ++cut;
            EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty()) << item->text().toStdString();
        }
        EXPECT_EQ(cut, 2) << "both long names end in an ellipsis";
        // The long parent's submenu: its arrow (the right end of its item) on the screen, and the
        // submenu itself opened beside it.
        QAction* sub = menu->findChild<QAction*>(QStringLiteral("CatMenu_Item%1").arg(parent));
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(sub->menu(), nullptr);
        const QRect item = menu->actionGeometry(sub).translated(menu->pos());
        EXPECT_TRUE(screen.contains(item)) << Rect(item);
        menu->setActiveAction(sub);
        ASSERT_TRUE(QTest::qWaitFor([sub] { return sub->menu()->isVisible(); }));
        EXPECT_TRUE(screen.contains(sub->menu()->geometry())) << Rect(sub->menu()->geometry());
        menu->close();
        f->reject();
    });
    form.ExecuteNew(false, true, 0, 0, kDay, cash);
}

TEST_F(TransactionFormTest, AttachedFilesAndTheirChecks)
{
    QDir(dir->path()).mkdir("Scans");
    const QString scan = dir->filePath("Scans/r.pdf");
    QFile(scan).open(QIODevice::WriteOnly);
    const QString script = dir->filePath("run.sh");
    QFile(script).open(QIODevice::WriteOnly);
    std::vector<QString> messages;
    ui::TMessageResponder responder([&messages](ui::TMessageKind, const QString& text) {
        messages.push_back(text);
        return false; // never run a program
    });
    TFormTransaction form(nullptr, db.get());
    std::vector<QString> opened;
    uitest::WhenModalOf<TFormTransaction>([&](TFormTransaction* f) {
        ui::TFrameFileSelector* files = f->FFileSelector;
        files->openUrl = [&opened](const QString& path) { opened.push_back(path); };
        files->chooseFile = [scan] { return scan; };
        QTest::mouseClick(files->BtAdd, Qt::LeftButton);
        files->AddFile(dir->filePath("a;b.pdf"));
        EXPECT_EQ(messages.size(), 1u) << "a path with the list separator is refused";
        files->AddFile(script);
        EXPECT_EQ(files->FileCount(), 2);
        files->OpenFile(0);
        files->OpenFile(1);
        EXPECT_EQ(messages.size(), 2u) << "a script is opened only after a yes";
        Type(Basic(f)->EdDescription, "Receipt");
        ReplaceText(Basic(f)->EdAmount, "3");
        ClickOk(f);
    });
    ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    EXPECT_EQ(opened, std::vector<QString>{QFileInfo(scan).canonicalFilePath()});
    EXPECT_EQ(Newest().files, u".Scans/r.pdf;" + (u"." + QFileInfo(script).fileName().toStdU16String()) + u";");
}

// Sizes from the settings file are held within the screen and the form's minimum.
TEST_F(TransactionFormTest, StoredSizesAreClamped)
{
    Settings::GetSettings().WriteInteger("Transaction", "WindowWidth", 99999);
    Settings::GetSettings().WriteInteger("Transaction", "WindowHeight", -40);
    Settings::GetSettings().WriteInteger("Transaction", "RightPanelWidth", -5);
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        const QSize screen = f->screen()->availableSize();
        EXPECT_LE(f->width(), screen.width());
        EXPECT_GE(f->height(), 592);
        EXPECT_GE(f->AdvancedSettingsPanel->width(), 250);
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    form.ExecuteNew(false, true, 0, 0, kDay, cash);
}

// A foreign amount that is not a number keeps OK disabled; the entry's own currency stays listed.
TEST_F(TransactionFormTest, TheCurrencyPanelRefusesAnAmountThatIsNoNumber)
{
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([this](TFormTransaction* f) {
        ui::TFrameCurrencySelector* currency = f->FCurrencySelector;
        ReplaceText(Basic(f)->EdAmount, "40");
        QCoreApplication::sendPostedEvents();
        const int euro = currency->CBCurrency->findText("Euro");
        ASSERT_GE(euro, 0);
        currency->CBCurrency->setFocus();
        currency->CBCurrency->setCurrentIndex(euro);
        Q_EMIT currency->CBCurrency->activated(euro);
        QCoreApplication::sendPostedEvents();
        ASSERT_FALSE(currency->EdAmount->isHidden()) << "a foreign currency shows its amount";
        ReplaceText(currency->EdAmount, "12x");
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled());
        EXPECT_FALSE(f->LbOkReason->text().isEmpty());
        ReplaceText(currency->EdAmount, "36");
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(f->FrameAccessRestrictions1->BtOk->isEnabled());
        ClickOk(f);
    });
    ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    const vemar::TTransaction t = Newest();
    EXPECT_EQ(t.currencyId, CurrencyOf(u"EUR"));
    EXPECT_DOUBLE_EQ(t.currencyAmount, 36);
    EXPECT_DOUBLE_EQ(t.amountOut, 40);
}

// A date that names no day ("0" read as 30 Dec 1899, "10" and "12" as times of that day) is kept as
// typed and refused: OK stays disabled with the reason, Enter stores nothing, and leaving the box
// keeps the text. A day typed over it is stored.
TEST_F(TransactionFormTest, ADateThatNamesNoDayKeepsOkDisabled)
{
    const char* refused[] = {"0", "10", "12", "9:30", "x"};
    const ADate typedDay = kDay - 20;
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([&refused, typedDay](TFormTransaction* f) {
        QPushButton* ok = f->FrameAccessRestrictions1->BtOk;
        Type(Basic(f)->EdDescription, "Bread");
        ReplaceText(Basic(f)->EdAmount, "3");
        for (const char* text : refused) {
            ReplaceText(Basic(f)->EdDate, QString::fromLatin1(text));
            QTest::keyClick(Basic(f)->EdDate, Qt::Key_Tab);
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(Basic(f)->EdDate->text(), QString::fromLatin1(text)) << "kept as typed";
            EXPECT_FALSE(ok->isEnabled()) << text;
            EXPECT_TRUE(f->LbOkReason->text().contains(QStringLiteral("\"%1\"").arg(QLatin1String(text))))
                << f->LbOkReason->text().toStdString();
            EXPECT_TRUE(f->LbOkReason->text().startsWith(Basic(f)->LbDate->text()))
                << f->LbOkReason->text().toStdString();
            QTest::keyClick(Basic(f)->EdDate, Qt::Key_Return); // Enter stores nothing either
            EXPECT_TRUE(f->isVisible()) << text;
        }
        ReplaceText(Basic(f)->EdDate, ui::DateFieldText(typedDay));
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_TRUE(f->LbOkReason->text().isEmpty());
        ClickOk(f);
        if (f->isVisible()) f->reject();
    });
    ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    EXPECT_EQ(Newest().date, typedDay);
    EXPECT_EQ(db->GetTable(vemar::tblTransactions).size(), 1u) << "nothing stored before";
}

// The date's calendar is used by keys alone, as in every date box: F4, Alt+Down or Alt+Up drop it
// down on the day typed, the arrows move the day, Return or Enter writes it into the field (the
// dialog stays open), Escape leaves the text as typed. The day taken, by its button too, is stored.
TEST_F(TransactionFormTest, TheDatesCalendarIsUsedByKeys)
{
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        Type(Basic(f)->EdDescription, "Bread");
        ReplaceText(Basic(f)->EdAmount, "3");
        uitest::CheckCalendarWays(f->windowHandle(), Basic(f)->EdDate, kDay, ui::DateFieldText);
        const uitest::TCalendarUse use = uitest::UseCalendar(
            f->windowHandle(), [f] { QTest::mouseClick(Basic(f)->BtDate, Qt::LeftButton); },
            {{Qt::Key_Left, {}}, {Qt::Key_Return, {}}});
        EXPECT_TRUE(use.opened) << "the button";
        EXPECT_EQ(Basic(f)->EdDate->text(), ui::DateFieldText(kDay - 1));
        ClickOk(f);
        if (f->isVisible()) f->reject();
    });
    ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    EXPECT_EQ(Newest().date, kDay - 1);
}

// Typed through the window at a typist's pace, as the keys come: the description, Tab, a day, Up
// twice and Down once (the arrows step the day, as in every date box), Tab, Tab and an amount. The
// calendar button is a part of the date box, no Tab stop of its own: the first Tab after the day
// reaches the account, the second the amount, and the account's choice is left alone. Return stores.
TEST_F(TransactionFormTest, TabGoesFromTheDateOnToTheAccountAndTheArrowsStepTheDay)
{
    const ADate typedDay = kDay - 20;
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([typedDay](TFormTransaction* f) {
        QWindow* window = f->windowHandle();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const auto typeKeys = [window](const QString& text) {
            for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
        };
        ASSERT_EQ(f->focusWidget(), Basic(f)->EdDescription);
        typeKeys(QStringLiteral("Bread"));
        QTest::keyClick(window, Qt::Key_Tab);
        ASSERT_EQ(f->focusWidget(), Basic(f)->EdDate);
        typeKeys(ui::DateFieldText(typedDay));
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}) QTest::keyClick(window, key);
        EXPECT_EQ(Basic(f)->EdDate->text(), ui::DateFieldText(typedDay + 1));
        const QString account = Basic(f)->CBAccount->currentText();
        QTest::keyClick(window, Qt::Key_Tab);
        EXPECT_EQ(f->focusWidget(), Basic(f)->CBAccount) << qPrintable(f->focusWidget()->objectName());
        QTest::keyClick(window, Qt::Key_Tab);
        EXPECT_EQ(f->focusWidget(), Basic(f)->EdAmount) << qPrintable(f->focusWidget()->objectName());
        typeKeys(QStringLiteral("12.34"));
        EXPECT_EQ(Basic(f)->CBAccount->currentText(), account);
        QTest::keyClick(window, Qt::Key_Return);
        if (f->isVisible()) f->reject();
    });
    ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    const vemar::TTransaction t = Newest();
    EXPECT_EQ(t.amountOut, 12.34);
    EXPECT_EQ(t.date, typedDay + 1);
    EXPECT_EQ(t.fromAccountId, cash);
}

// An amount the field cannot read, or one with more digits than it holds exactly, keeps OK disabled
// with its reason and is never stored as 0; what reads is rounded to the currency's decimals.
TEST_F(TransactionFormTest, AnAmountThatDoesNotReadKeepsOkDisabledAndWhatReadsIsRounded)
{
    const char* refused[] = {"12abc", "1e300", "1.234,56", "12,50", "1234567890123456"};
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([&refused](TFormTransaction* f) {
        QPushButton* ok = f->FrameAccessRestrictions1->BtOk;
        Type(Basic(f)->EdDescription, "Bread");
        for (const char* text : refused) {
            ReplaceText(Basic(f)->EdAmount, QString::fromLatin1(text));
            QCoreApplication::sendPostedEvents();
            EXPECT_FALSE(ok->isEnabled()) << text;
            EXPECT_TRUE(f->LbOkReason->text().contains(QString::fromLatin1(text))) << f->LbOkReason->text().toStdString();
            QTest::keyClick(Basic(f)->EdAmount, Qt::Key_Return); // Enter stores nothing either
            EXPECT_TRUE(f->isVisible()) << text;
        }
        ReplaceText(Basic(f)->EdAmount, "12.345");
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_TRUE(f->LbOkReason->text().isEmpty());
        ClickOk(f);
        if (f->isVisible()) f->reject();
    });
    ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    EXPECT_EQ(Newest().amountOut, 12.35) << "stored as the list shows it";
}

// The price rows: a refused price or quantity keeps OK disabled too; a tax is rounded, and the gross
// amount is the sum of what the fields show.
TEST_F(TransactionFormTest, PriceQuantityAndTaxAreCheckedAndRounded)
{
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        QPushButton* ok = f->FrameAccessRestrictions1->BtOk;
        QTest::mouseClick(Basic(f)->EdAmount, Qt::LeftButton);
        Basic(f)->BtPriceRows->trigger();
        ASSERT_TRUE(Basic(f)->EdTax->isVisibleTo(f));
        ReplaceText(Basic(f)->EdQuantity, "3x");
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_TRUE(f->LbOkReason->text().startsWith(Basic(f)->LbQuantity->text())) << f->LbOkReason->text().toStdString();
        ReplaceText(Basic(f)->EdQuantity, "3");
        EXPECT_TRUE(ok->isEnabled());
        ReplaceText(Basic(f)->EdAmount, "1.10");
        ReplaceText(Basic(f)->EdTax, "2.204");
        EXPECT_TRUE(ok->isEnabled());
        ClickOk(f);
        if (f->isVisible()) f->reject();
    });
    ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    const vemar::TTransaction t = Newest();
    EXPECT_EQ(t.tax, 2.2);
    EXPECT_EQ(t.amountOut, 3.3) << "1.10 + 2.20, without the binary noise of the sum";
    EXPECT_EQ(t.quantity, 3);
}

// Tab moves on from the comment (each Tab used to put a tab into it), on through the category
// buttons of the side panel to OK, and Shift+Tab comes back into the comment.
TEST_F(TransactionFormTest, TabMovesOnFromTheCommentToTheCategoryAndOk)
{
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        QWindow* window = f->windowHandle();
        QPushButton* ok = f->FrameAccessRestrictions1->BtOk;
        QTest::mouseClick(f->TransactionType->widgetForAction(f->BtExSettings), Qt::LeftButton);
        ASSERT_TRUE(f->FCategorySelector->BtCategory->isVisible()) << "the side panel shows the classification";
        Type(Basic(f)->EdDescription, "Bread");
        ReplaceText(Basic(f)->EdAmount, "3");
        Type(Basic(f)->EdComment, "Paid in cash");
        QTest::keyClick(window, Qt::Key_Tab);
        // Straight to the first panel's header: the area that scrolls the panels takes no Tab of its own.
        ASSERT_NE(f->focusWidget(), nullptr);
        EXPECT_NE(qobject_cast<ui::TSidePanel*>(f->focusWidget()->parentWidget()), nullptr)
            << f->focusWidget()->metaObject()->className() << " " << qPrintable(f->focusWidget()->objectName());
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(f->focusWidget(), Basic(f)->EdComment);
        std::vector<QWidget*> reached;
        for (int i = 0; i < 60 && f->focusWidget() != ok; ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            reached.push_back(f->focusWidget());
        }
        EXPECT_EQ(Basic(f)->EdComment->toPlainText(), QStringLiteral("Paid in cash"));
        EXPECT_NE(std::find(reached.begin(), reached.end(), f->FCategorySelector->BtCategory), reached.end());
        ASSERT_EQ(f->focusWidget(), ok);
        QTest::keyClick(window, Qt::Key_Space);
        if (f->isVisible()) f->reject();
    });
    ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    EXPECT_EQ(Newest().comment, u"Paid in cash");
}

// Each amount box selects its whole text whenever it gets the focus, by a click too: a click into the
// amount showing 0.00 and "5" typed store 5.00, not 50.00. So do the price, the quantity and the tax,
// and the amount the editor of an entry opens on.
TEST_F(TransactionFormTest, AnAmountBoxSelectsItsTextWhenEntered)
{
    // Through the window, as the system delivers a click and a key.
    const auto clickInto = [](TFormTransaction* f, QLineEdit* edit) {
        QTest::mouseClick(f->windowHandle(), Qt::LeftButton, {},
                          edit->mapTo(f, QPoint(edit->width() / 3, edit->height() / 2)));
        QCoreApplication::processEvents();
    };
    AddSuggestions({u"Bread"});
    {
        TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<TFormTransaction>([&clickInto](TFormTransaction* f) {
            Type(Basic(f)->EdDescription, "Milk");
            clickInto(f, Basic(f)->EdAmount);
            EXPECT_EQ(f->focusWidget(), Basic(f)->EdAmount);
            EXPECT_EQ(Basic(f)->EdAmount->selectedText(), QStringLiteral("0.00"));
            QTest::keyClick(f->windowHandle(), '5');
            EXPECT_EQ(Basic(f)->EdAmount->text(), QStringLiteral("5"));
            ClickOk(f);
            if (f->isVisible()) f->reject();
        });
        ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
        EXPECT_DOUBLE_EQ(Newest().amountOut, 5);
    }
    // The click into the amount that closes the description's suggestions: its press goes to the
    // list, which hands it on; its release the system may give to the list (here, to nobody).
    {
        TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
            QMenu* menu = Basic(f)->QuickExpensesMenu;
            Type(Basic(f)->EdDescription, "Bre");
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000));
            QLineEdit* amount = Basic(f)->EdAmount;
            const QPoint at = amount->mapTo(f, QPoint(amount->width() / 3, amount->height() / 2));
            QTest::mousePress(f->windowHandle(), Qt::LeftButton, {}, at);
            ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
            EXPECT_EQ(f->focusWidget(), amount);
            EXPECT_EQ(amount->selectedText(), QStringLiteral("0.00"));
            QTest::keyClick(f->windowHandle(), '5');
            EXPECT_EQ(amount->text(), QStringLiteral("5"));
            QTest::mouseRelease(f->windowHandle(), Qt::LeftButton, {}, at);
            f->reject();
        });
        form.ExecuteNew(false, true, 0, 0, kDay, cash);
    }
    vemar::TTransaction t;
    t.fromAccountId = cash;
    t.amountOut = 20;
    t.quantity = 2;
    t.tax = 1.5;
    t.description = u"Lunch";
    t.date = kDay;
    const uint64_t id = AddTransaction(t);
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([&clickInto](TFormTransaction* f) {
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->isActiveWindow(); }));
        QCoreApplication::processEvents();
        ASSERT_EQ(f->focusWidget(), Basic(f)->EdAmount) << "an entry opens on its amount";
        EXPECT_EQ(Basic(f)->EdAmount->selectedText(), Basic(f)->EdAmount->text());
        ASSERT_TRUE(Basic(f)->EdTax->isVisibleTo(f)) << "a tax shows the price rows";
        for (QLineEdit* edit : {Basic(f)->EdPrice, Basic(f)->EdQuantity, Basic(f)->EdTax, Basic(f)->EdAmount}) {
            Basic(f)->EdDescription->setFocus();
            const QString shown = edit->text();
            clickInto(f, edit);
            EXPECT_EQ(f->focusWidget(), edit) << edit->objectName().toStdString();
            EXPECT_EQ(edit->selectedText(), shown) << edit->objectName().toStdString();
        }
        f->reject();
    });
    form.ExecuteEdit(false, id);
}

// What the editor writes into a field reads back: a large amount is never shown in exponent form, so
// OK stores it again; a stored amount with more decimals than its currency shows is kept as it is.
TEST_F(TransactionFormTest, StoredAmountsComeBackAsTheyAreThroughTheFields)
{
    const double amounts[] = {1e15, 2.5e17, 12.345};
    for (const double amount : amounts) {
        vemar::TTransaction t;
        t.fromAccountId = cash;
        t.amountOut = amount;
        t.date = kDay;
        t.description = u"Big";
        const uint64_t id = AddTransaction(t);
        TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<TFormTransaction>([amount](TFormTransaction* f) {
            EXPECT_FALSE(Basic(f)->EdAmount->text().contains(u'E')) << Basic(f)->EdAmount->text().toStdString();
            EXPECT_TRUE(f->FrameAccessRestrictions1->BtOk->isEnabled()) << amount;
            ClickOk(f);
            if (f->isVisible()) f->reject(); // OK refused what the field shows
        });
        ASSERT_EQ(form.ExecuteEdit(false, id), id);
        EXPECT_EQ(StoredTransaction(id).amountOut, amount);
    }
}

// The foreign amount and the rate of the currency panel are read as the amount fields are: a rate that
// does not read keeps OK disabled, a typed foreign amount is rounded to its currency's decimals.
TEST_F(TransactionFormTest, TheCurrencyPanelRoundsItsAmountAndRefusesARateThatDoesNotRead)
{
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        ui::TFrameCurrencySelector* currency = f->FCurrencySelector;
        ReplaceText(Basic(f)->EdAmount, "40");
        QCoreApplication::sendPostedEvents();
        const int euro = currency->CBCurrency->findText("Euro");
        ASSERT_GE(euro, 0);
        currency->CBCurrency->setCurrentIndex(euro);
        Q_EMIT currency->CBCurrency->activated(euro);
        QCoreApplication::sendPostedEvents();
        ReplaceText(currency->EdExRate, "0,9.1");
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled());
        EXPECT_TRUE(f->LbOkReason->text().contains("0,9.1"));
        ReplaceText(currency->EdExRate, "0.9");
        ReplaceText(currency->EdAmount, "36.126");
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(f->FrameAccessRestrictions1->BtOk->isEnabled());
        ClickOk(f);
        if (f->isVisible()) f->reject();
    });
    ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    EXPECT_EQ(Newest().currencyAmount, 36.13);
}

// The history menu fills the whole form from an earlier transaction of the form's kind.
TEST_F(TransactionFormTest, TheHistoryMenuFillsTheForm)
{
    vemar::TTransaction earlier;
    earlier.fromAccountId = bank;
    earlier.amountOut = 7.25;
    earlier.description = u"Coffee beans";
    earlier.tagged.categoryId = food;
    earlier.date = kDay - 5;
    AddTransaction(earlier);
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        Q_EMIT f->AutoFillMenu->aboutToShow();
        QAction* item = nullptr;
        for (QAction* a : f->AutoFillMenu->actions())
            if (a->text() == "Coffee beans") item = a;
        ASSERT_NE(item, nullptr);
        item->trigger();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(Basic(f)->EdDescription->text(), "Coffee beans");
        EXPECT_EQ(Basic(f)->EdAmount->text(), "7.25");
        EXPECT_EQ(Basic(f)->CBAccount->currentText(), "Bank");
        EXPECT_EQ(f->FCategorySelector->BtCategory->text(), "Food");
        ClickOk(f);
    });
    ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    const vemar::TTransaction t = Newest();
    EXPECT_EQ(t.fromAccountId, bank);
    EXPECT_EQ(t.tagged.categoryId, food);
    EXPECT_EQ(t.date, kDay) << "a fill never changes the date";
}

// Linking a loan through the loan menu locks the currency to the loan's; "<none>" unlinks it.
TEST_F(TransactionFormTest, TheLoanMenuLinksALoan)
{
    const uint64_t loan = AddLoan(u"Car", CurrencyOf(u"USD"), {});
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        Q_EMIT f->LoansMenu->aboutToShow();
        QList<QAction*> items = f->LoansMenu->actions();
        ASSERT_GE(items.size(), 3);
        items.last()->trigger();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(f->BtSelectLoan->text(), "Car");
        EXPECT_TRUE(f->LoanPanel->Caption().endsWith(": Car"));
        EXPECT_FALSE(f->FCurrencySelector->CBCurrency->isEnabled());
        Type(Basic(f)->EdDescription, "Car rate");
        ReplaceText(Basic(f)->EdAmount, "100");
        ClickOk(f);
    });
    ASSERT_NE(form.ExecuteNew(false, true, 0, 0, kDay, cash), 0u);
    EXPECT_EQ(Newest().loanId, loan);
}


// A new plain entry given a schedule in the schedule panel is stored as a scheduled transaction with
// that schedule; the date edit is off while a kind is chosen, and the panel's caption names it.
TEST_F(TransactionFormTest, APlainEntryGivenAScheduleIsStoredScheduled)
{
    const size_t before = db->GetTable(vemar::tblObjects).size();
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        QCoreApplication::sendPostedEvents();
        QTest::mouseClick(f->TransactionType->widgetForAction(f->BtExSettings), Qt::LeftButton);
        EXPECT_TRUE(f->SchedulePanel->isVisible());
        EXPECT_EQ(f->SchedulePanel->Caption(), "Schedule: Not set");
        EXPECT_TRUE(Basic(f)->EdDate->isEnabled());
        Type(Basic(f)->EdDescription, "Rent");
        ReplaceText(Basic(f)->EdAmount, "700");
        ReplaceText(Basic(f)->EdDate, "0"); // refused, then given up for the schedule's
        QTest::mouseClick(f->SchedulePanel->Header, Qt::LeftButton);
        ChooseItem(f->FScheduleFrame->CBType, 2); // monthly
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(f->SchedulePanel->Caption(), "Schedule: Monthly");
        EXPECT_FALSE(Basic(f)->EdDate->isEnabled());
        EXPECT_EQ(Basic(f)->EdDate->text(), ui::DateFieldText(kDay)) << "a disabled date shows the day it stores";
        EXPECT_GE(f->FScheduleFrame->height(), f->FScheduleFrame->GetPreferredHeight());
        ChooseItem(f->FScheduleFrame->CBDayOfMonth, 31); // the last day
        ClickOk(f);
    });
    const uint64_t id = form.ExecuteNew(false, true, 0, 0, kDay, cash);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(db->GetTable(vemar::tblObjects).size(), before + 1);
    const vemar::TScheduledTransaction s = StoredScheduled(id);
    EXPECT_EQ(s.description, u"Rent");
    EXPECT_EQ(s.schedule.kind, vemar::ScheduleRecord::kMonthly);
    EXPECT_EQ(s.schedule.stepOrDay, vemar::ScheduleRecord::kLastDay);
}

// A scheduled transaction opens on its schedule, which can be changed; a plain one that is edited
// shows no schedule panel and stays plain.
TEST_F(TransactionFormTest, AScheduleIsEditedInItsPanel)
{
    vemar::TScheduledTransaction rent;
    rent.fromAccountId = cash;
    rent.amountOut = 700;
    rent.description = u"Rent";
    rent.schedule.kind = vemar::ScheduleRecord::kEveryNDays;
    rent.schedule.stepOrDay = 30;
    rent.schedule.start = kDay;
    const uint64_t id = AddScheduled(rent);
    {
        TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(f->SchedulePanel->Expanded()) << "a scheduled entry opens on its schedule";
            EXPECT_EQ(f->SchedulePanel->Caption(), "Schedule: Regular");
            EXPECT_EQ(f->FScheduleFrame->EdEveryDay->value(), 30);
            f->FScheduleFrame->EdEveryDay->setFocus();
            f->FScheduleFrame->EdEveryDay->selectAll();
            QTest::keyClicks(f->FScheduleFrame->EdEveryDay, "14");
            ClickOk(f);
        });
        EXPECT_EQ(form.ExecuteEdit(true, id), id);
        EXPECT_EQ(StoredScheduled(id).schedule.stepOrDay, 14);
        EXPECT_EQ(db->GetUndoKind(), vemar::ukEdit);
    }
    vemar::TTransaction bread;
    bread.fromAccountId = cash;
    bread.amountOut = 3;
    bread.date = kDay;
    const uint64_t plain = AddTransaction(bread);
    const size_t scheduled = db->GetTable(vemar::tblObjects).size();
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(f->SchedulePanel->isHidden());
        EXPECT_TRUE(Basic(f)->EdDate->isEnabled());
        ClickOk(f);
    });
    EXPECT_EQ(form.ExecuteEdit(false, plain), plain);
    EXPECT_EQ(db->GetTable(vemar::tblObjects).size(), scheduled);
}

// Every kind of schedule shows whole in its panel beside the fields of a long account name: each
// control inside what the panel shows, the kind box with its arrow, the longest dates whole. The
// window widens for the panel and grows as tall as its open panel, as far as the screen lets it.
TEST_F(TransactionFormTest, TheSchedulePanelShowsWholeForEveryKind)
{
    const uint64_t account = AddAccount(u"Household Checking Account of the family");
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ASSERT_TRUE(f->SchedulePanel->Expanded()) << "a scheduled entry opens on its schedule";
        uitest::ExpectEveryScheduleKindShownWhole(*f->FScheduleFrame, *f->AdvancedSettingsPanel);
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    form.ExecuteNew(true, true, 0, 0, kDay, account);
}

// A kind of schedule chosen in one step (its first letter typed) shows its rows whole at once, also
// where the panel is wide enough already and only its height changes: the window grows down until
// the panels need no scrolling.
TEST_F(TransactionFormTest, AScheduleKindChosenInOneStepShowsWhole)
{
    Settings::GetSettings().WriteInteger("Transaction", "WindowWidth", 900);
    Settings::GetSettings().WriteInteger("Transaction", "RightPanelWidth", 400);
    Settings::GetSettings().WriteInteger("Transaction", "RightPanelVisible", 1);
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        uitest::ExpectTypedScheduleKindsShownWhole(*f);
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    form.ExecuteNew(false, true, 0, 0, kDay, cash);
}

// The window grows for an open panel when it opens or changes, never back over a size the user gave
// it: dragged shorter (and again shorter still), the editor keeps that size and its panels scroll.
TEST_F(TransactionFormTest, TheUsersSizeStaysBelowAnOpenPanel)
{
    const uitest::ScopedScreenSize screen(QSize(1400, 900));
    Settings::GetSettings().WriteInteger("Transaction", "WindowWidth", 1000);
    Settings::GetSettings().WriteInteger("Transaction", "WindowHeight", 860);
    Settings::GetSettings().WriteInteger("Transaction", "RightPanelVisible", 1);
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        uitest::ExpectUsersSizeKeptBelowAMonthlySchedule(*f);
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    form.ExecuteNew(true, true, 0, 0, kDay, cash);
}

// A panel that widens beside the fields (the schedule's, chosen Monthly) leaves the fields as wide as
// they were: the editor widens into the screen's room, moving back onto the screen where it would
// pass its right edge; on a screen without the room the fields give way, never under their least.
// Either way the next editor's fields are as wide as the first one's were: the width the panel was
// given is not one the user chose.
struct ScreenRoom {
    const char* label;
    bool room; // else the screen is as wide as the editor opens
};
void PrintTo(const ScreenRoom& room, std::ostream* out) { *out << room.label; }

class APanelThatWidens : public TransactionFormTest, public ::testing::WithParamInterface<ScreenRoom> {};

TEST_P(APanelThatWidens, KeepsTheFieldsWidth)
{
    const bool room = GetParam().room;
    const uitest::ScopedScreenSize screen(QSize(1400, 900));
    Settings::GetSettings().WriteInteger("Transaction", "WindowWidth", 700);
    Settings::GetSettings().WriteInteger("Transaction", "WindowHeight", 650);
    Settings::GetSettings().WriteInteger("Transaction", "RightPanelWidth", 260);
    int fields = 0, description = 0;
    {
        TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<TFormTransaction>([&](TFormTransaction* f) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            std::optional<uitest::ScopedScreenSize> narrow;
            if (!room) narrow.emplace(QSize(f->frameGeometry().width(), 900));
            const QRect area = f->screen()->availableGeometry();
            // At the screen's right edge, where a wider window has to move left.
            f->move(area.right() + 1 - f->frameGeometry().width(), area.top());
            fields = Basic(f)->width();
            description = Basic(f)->EdDescription->width();
            const int before = f->frameGeometry().width();
            ui::TFrameSchedule* schedule = f->FScheduleFrame;
            ChooseItem(schedule->CBType, 2); // Monthly (Annually)
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            ASSERT_GT(f->AdvancedSettingsPanel->minimumWidth(), 260) << "the panel widens for its kind";
            uitest::ExpectShownWhole(*schedule, *f->AdvancedSettingsPanel, "Monthly");
            const QRect window = f->frameGeometry();
            EXPECT_TRUE(area.contains(window)) << window.x() << "+" << window.width() << " on " << area.width();
            if (room) {
                EXPECT_GT(window.width(), before);
                EXPECT_EQ(Basic(f)->width(), fields);
                EXPECT_EQ(Basic(f)->EdDescription->width(), description);
            } else {
                EXPECT_EQ(window.width(), area.width());
                EXPECT_LT(Basic(f)->width(), fields);
                EXPECT_GE(Basic(f)->width(), Basic(f)->minimumSizeHint().width());
            }
            QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
        });
        form.ExecuteNew(true, true, 0, 0, kDay, cash);
    }
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([&](TFormTransaction* f) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ASSERT_TRUE(f->AdvancedSettingsPanel->isVisible());
        EXPECT_EQ(Basic(f)->width(), fields);
        EXPECT_EQ(Basic(f)->EdDescription->width(), description);
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    form.ExecuteNew(false, true, 0, 0, kDay, cash);
}

INSTANTIATE_TEST_SUITE_P(Screens, APanelThatWidens,
                         ::testing::Values(ScreenRoom{"Room", true}, ScreenRoom{"NoRoom", false}),
                         [](const ::testing::TestParamInfo<ScreenRoom>& info) {
                             return std::string(info.param.label);
                         });

// The editor over the demo database, as a person sees it; with HOLLOWMERE_SCREENSHOTS set, the picture
// is written there.
TEST_F(TransactionFormTest, OverTheDemoDatabase)
{
    const std::u16string path = dir->filePath("demo.xqd").toStdU16String();
    ASSERT_EQ(demo::WriteDemoDatabase(path, demo::TLanguage::English, ADate::Today()), 0);
    vemar::TDataBase demoDb;
    ASSERT_EQ(demoDb.OpenDataBase(path), 0);
    uint64_t id = 0;
    for (const auto& [entryId, entry] : demoDb.GetTable(vemar::tblTransactions))
        if (entry && entry->GetType() == vemar::etTransaction &&
            static_cast<const vemar::TTransactionRecord&>(*entry).tagged.categoryId != 0 &&
            static_cast<const vemar::TTransactionRecord&>(*entry).fromAccountId != 0 &&
            static_cast<const vemar::TTransactionRecord&>(*entry).toAccountId == 0)
            id = entryId;
    ASSERT_NE(id, 0u);
    Settings::GetSettings().WriteInteger("Transaction", "RightPanelVisible", 1);
    Settings::GetSettings().WriteInteger("Transaction", "WindowWidth", 960);
    Settings::GetSettings().WriteInteger("Transaction", "WindowHeight", 700);
    Settings::GetSettings().WriteInteger("Transaction", "RightPanelWidth", 260);
    ui::FillEntryIcons();
    TFormTransaction form(nullptr, &demoDb);
    uitest::WhenModalOf<TFormTransaction>([](TFormTransaction* f) {
        QCoreApplication::sendPostedEvents();
        QTest::qWait(300);
        for (QLabel* label : f->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        }
        // The currency's caption is longer than the narrow panel: it ends in "..." and shows whole as
        // the header's hint.
        EXPECT_EQ(f->CurrencyPanel->Caption(), QStringLiteral("Transaction currency: United States Dollar"));
        EXPECT_EQ(f->CurrencyPanel->Header->toolTip(), f->CurrencyPanel->Caption());
        EXPECT_TRUE(f->ExtraFieldsPanel->Header->toolTip().isEmpty());
        const QString shots = qEnvironmentVariable("HOLLOWMERE_SCREENSHOTS");
        if (!shots.isEmpty()) f->grab().save(QDir(shots).filePath("transaction-editor.png"));
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    EXPECT_EQ(form.ExecuteEdit(false, id), 0u);
    vemar::StopHistoryWork();
}

} // namespace
} // namespace editortest

