// The user's own texts in menus and on buttons, wherever the windows put them: the names of
// accounts, categories, family members, payees, projects, tags, loans, users and custom fields and
// the descriptions show as typed, an "&" in them taking no access letter (Qt would hide it and
// underline the next letter), and what is chosen there is what is stored. Each place of the table
// is shown over a household whose entries are all named with one of the texts.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

#include "foundation/SettingsStorage.h"
#include "foundation/core/FormatSettings.h"
#include "interchange/CsvFormat.h"
#include "model/Account.h"
#include "model/Budget.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "platform/CaptionText.h"
#include "platform/SuggestionMenu.h"
#include "store/entries/Ids.h"
#include "store/history/HistorySnapshot.h"
#include "store/history/HistoryThread.h"
#include "store/users/PasswordHash.h"
#include "support/TestUsers.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/AccountsPanelHost.h"
#include "ui/common/ActionsFrame.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/Pickers.h"
#include "ui/editor/BasicFieldsFrame.h"
#include "ui/editor/CategorySelectorFrame.h"
#include "ui/editor/TransactionForm.h"
#include "ui/interchange/CsvImportDialog.h"
#include "ui/planning/BudgetForm.h"
#include "ui/splits/BatchTransactionsForm.h"
#include "ui/splits/GridEditors.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace {

// An "&" between two words, two typed together, one at the end.
struct CaptionUserText {
    // Also names the test instance at the end of the file, so it has to be unique and made of
    // letters and digits only, as googletest asks of parameter names.
    const char* label;
    const char16_t* text;
};
// googletest finds this by argument-dependent lookup and uses it in its messages; without it a
// failing parameter would be printed as the raw bytes of the struct.
void PrintTo(const CaptionUserText& t, std::ostream* out) { *out << t.label; }

// The first character of a text is also what ChooseSuggestion types into a field to bring up the
// suggestions, so a new text should begin with a character that a key click can produce.
const CaptionUserText kCaptionUserTexts[] = {
    {"AnAmpersandBetweenWords", u"Marks & Spencer"},
    {"TwoAmpersands", u"R&&D"},
    {"ATrailingAmpersand", u"Tom&"},
};

// The menu items a user may choose: no lines, no titles.
QList<QAction*> ChoosableItems(const QMenu* menu)
{
    // An action that opens a submenu is left out and its contents are not looked into, so a caller
    // that wants the submenu's items has to ask for them with a second call.
    QList<QAction*> items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isEnabled() && a->menu() == nullptr) items << a;
    return items;
}

// Searches the whole tree below owner, not just its direct children. A missing child is only a
// non-fatal failure here and the result is null, so callers follow up with their own ASSERT_NE
// before they use the pointer.
template <class T>
T* NamedChild(const QObject* owner, const QString& name)
{
    T* child = owner->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name.toStdString();
    return child;
}

// SetUp builds a fresh household for each text, and the places then run one after another on that
// same database, so what one place stores is still there for the next. The place methods are
// public because the table below takes their addresses from outside the class.
class UserTextCaptions : public uitest::DatabaseFolderFixture, public ::testing::WithParamInterface<CaptionUserText> {
protected:
    // The day the editors open on. The other dates hang on it: the earlier transaction lies five
    // days before, on 26 February 2025, and the scheduled one starts on the day itself.
    static inline const vemar::ADate kCaptionDay = vemar::ADate::Encode(2025, 3, 3);

    void SetUp() override
    {
        uitest::UseProgramIcons();
        // The iteration count is a setting of the whole process, so the old value is read before
        // it is lowered and TearDown puts it back. With 50 iterations a password hash costs next
        // to nothing.
        savedIterations_ = vemar::password::DefaultIterations();
        vemar::password::SetDefaultIterations(50);
        // A fatal failure inside a helper leaves only that helper; the wrapper makes SetUp stop as
        // well, instead of going on without a folder or an open file.
        ASSERT_NO_FATAL_FAILURE(MakeFolder());
        // Fixed here so that amounts typed by the tests don't depend on the regional settings of
        // the machine.
        Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
        Settings::GetSettings().WriteInteger("Transaction", "RightPanelVisible", 1);
        db = std::make_unique<vemar::TDataBase>();
        ASSERT_NO_FATAL_FAILURE(OpenNewFile(*db, QStringLiteral("captions.xqd")));
        // The same text is kept in two types: the QString is what captions and edit fields are
        // compared with, the u16string goes into the model's entries.
        text = QString::fromStdU16String(GetParam().text);
        const std::u16string name = GetParam().text;
        // Only the household's own entries, so that every item of a list is one of them.
        DeleteDefaultAccounts(*db);
        // The categories are gathered into a list of their own first and deleted from the table
        // afterwards, so the deletions don't disturb the walk.
        std::vector<vemar::TCategory> categories;
        db->GetAllCategories(categories, false);
        for (const vemar::TCategory& c : categories) db->DeleteEntry(vemar::tblObjects, c.GetId());
        // The order matters from here on: AddAccount and AddLoan read usd, and AddLoan also reads
        // account, so both fields must be set before they are used.
        usd = CurrencyOf(u"USD");
        account = AddAccount(name);
        // One entry type serves for all five kinds; only the parent id tells them apart: 3 for a
        // category, 6 for a family member, 7 for a payee, 11 for a project and 5 for a tag. The
        // names are all equal, so tests can tell these entries apart by id alone.
        category = AddCategory(name, 3);
        family = AddCategory(name, 6);
        payee = AddCategory(name, 7);
        project = AddCategory(name, 11);
        tag = AddCategory(name, 5);
        loan = AddLoan(name);
        user = testsupport::AddUser(*db, name);
        // The three fixed strings are the names of the custom fields, which the editors, the
        // budget form, the batch actions and the CSV import show as captions.
        for (int field = 0; field < 3; ++field) db->SetFixedString(field, name);
        // The source for the description suggestions and for the entry that the History menus
        // offer outside their templates.
        vemar::TTransaction earlier;
        earlier.fromAccountId = account;
        earlier.amountOut = 1;
        earlier.description = name;
        earlier.date = kCaptionDay - 5;
        db->AddTransaction(earlier);
        // The only scheduled transaction, hence the single template that the History menus are
        // expected to list.
        vemar::TScheduledTransaction scheduled;
        scheduled.fromAccountId = account;
        scheduled.amountOut = 2;
        scheduled.description = name;
        scheduled.schedule.kind = vemar::ScheduleRecord::kEveryNDays;
        scheduled.schedule.stepOrDay = 30;
        scheduled.schedule.start = kCaptionDay;
        db->AddScheduledTransaction(scheduled);
        // The budget starts without filters, so that BudgetEditor can expect exactly one after
        // adding its own. Its name is not among the texts under test and stays plain.
        vemar::TBudget budget;
        budget.name = u"Household";
        budget.interval = vemar::TBudget::kMonth;
        budget.amount = 100;
        budget.currencyId = usd;
        // The local variable hides the field of the same name, so the field has to be reached
        // through this.
        this->budget = db->AddBudget(budget);
        // Started after the last entry has been added and waited for, so that no place runs beside
        // a load that is still under way.
        vemar::StartHistoryLoad(*db)->Join();
        db->ClearUndoHistory();
    }

    void TearDown() override
    {
        // The history work was given the database, so it has to stop before the database goes; the
        // folder is removed last, when the file in it is no longer in use by db.
        vemar::StopHistoryWork();
        db.reset();
        RemoveFolder();
        vemar::password::SetDefaultIterations(savedIterations_);
    }

    // Returns 0 when the code isn't in the list, without a failure of its own.
    uint64_t CurrencyOf(const char16_t* code)
    {
        std::vector<vemar::TCurrency> list;
        db->GetAllCurrencies(list, true);
        for (const vemar::TCurrency& c : list)
            if (c.GetCode() == code) return c.GetId();
        return 0;
    }
    // The database takes over the new entry and gives back the id it is stored under. usd must
    // have been looked up before.
    uint64_t AddAccount(const std::u16string& name)
    {
        auto a = std::make_unique<vemar::TAccount>();
        a->name = name;
        a->currencyId = usd;
        return db->AddEntry(std::move(a), 0, vemar::CurrentTimestamp());
    }
    uint64_t AddCategory(const std::u16string& name, uint64_t parent)
    {
        auto c = std::make_unique<vemar::TCategory>();
        c->name = name;
        c->parentId = parent;
        return db->AddEntry(std::move(c), 0, vemar::CurrentTimestamp());
    }
    // The full 1000 is still to be paid, and the loan belongs to the account and currency made
    // earlier in SetUp.
    uint64_t AddLoan(const std::u16string& name)
    {
        auto l = std::make_unique<vemar::TLoan>();
        l->name = name;
        l->currencyId = usd;
        l->accountId = account;
        l->amount = 1000;
        l->amountToPay = 1000;
        l->fixed = 1;
        return db->AddEntry(std::move(l), 0, vemar::CurrentTimestamp());
    }
    // The table holds the entry as a record; the transaction is built as a copy of it, and
    // LoadStrings then brings in texts such as the description. A missing entry gives a failure
    // and an empty transaction: ASSERT can't be used in a function that returns a value.
    vemar::TTransaction StoredTransaction(uint64_t id)
    {
        const vemar::TBaseEntry* e = db->FindEntry(id, vemar::tblTransactions);
        EXPECT_NE(e, nullptr);
        if (e == nullptr) return {};
        vemar::TTransaction t(static_cast<const vemar::TTransactionRecord&>(*e));
        t.LoadStrings(*db);
        return t;
    }
    // The lines of the split stored last.
    std::vector<vemar::TTransaction> NewestSplitLines()
    {
        // The split with the greatest id counts as the newest, since several places store splits
        // in the same database. Without any split, newest stays 0 and the list comes back empty.
        uint64_t newest = 0;
        for (const auto& [id, e] : db->GetTable(vemar::tblObjects))
            if (e->GetType() == vemar::etSplit) newest = std::max(newest, id);
        std::vector<vemar::TTransaction> lines;
        if (newest != 0) db->GetSplitParts(newest, lines, true);
        return lines;
    }

    // What Qt paints of the caption is the text as typed, and no letter of it is an access letter.
    void ExpectAsTyped(const QString& caption, const char* what) const
    {
        // Both checks are needed. Were "R&&D" used as a caption unchanged, Qt would find no access
        // letter in it, since a doubled "&" stands for a plain one, and the second check would
        // pass; only the first would fail, because "R&D" would be painted.
        EXPECT_EQ(platform::PaintedCaption(caption), text) << what << ": " << caption.toStdString();
        EXPECT_TRUE(QKeySequence::mnemonic(caption).isEmpty()) << what << ": " << caption.toStdString();
    }
    // The same for a caption that may show the text cut, ending in "...".
    void ExpectCutAsTyped(const QString& caption, const char* what) const
    {
        // "Marks & Sp..." loses its three dots and passes as a beginning of "Marks & Spencer". A
        // bare "Marks" fails: without the dots cut equals painted, and then only the whole text
        // will do.
        const QString painted = platform::PaintedCaption(caption);
        const QString cut = painted.endsWith(QStringLiteral("...")) ? painted.chopped(3) : painted;
        EXPECT_TRUE(painted == text || (cut != painted && text.startsWith(cut)))
            << what << ": " << caption.toStdString();
        EXPECT_TRUE(QKeySequence::mnemonic(caption).isEmpty()) << what << ": " << caption.toStdString();
    }
    // The same for a caption that ends in the text after a caption of ours and ": ".
    void ExpectEndsAsTyped(const QString& caption, const char* what) const
    {
        // The words before the colon are not compared, so the caption of ours may change without
        // touching the test; the access letter check still covers the whole caption.
        EXPECT_TRUE(platform::PaintedCaption(caption).endsWith(QStringLiteral(": ") + text))
            << what << ": " << caption.toStdString();
        EXPECT_TRUE(QKeySequence::mnemonic(caption).isEmpty()) << what << ": " << caption.toStdString();
    }

    static void ClickOk(ui::TFrameAccessRestrictions* bar)
    {
        // Work that the last choice has posted to the event queue is delivered first, so the click
        // meets an editor that has caught up.
        QCoreApplication::sendPostedEvents();
        QTest::mouseClick(bar->BtOk, Qt::LeftButton);
    }
    static void ReplaceText(QLineEdit* edit, const QString& typed)
    {
        // Goes through key presses rather than setText, because QLineEdit emits textEdited only
        // for changes made by the user.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
    }
    // A new transaction in the transaction editor; drive runs on the open editor and closes it.
    // The id stored, 0 for none.
    uint64_t InTransactionEditor(const std::function<void(ui::TFormTransaction*)>& drive)
    {
        // ExecuteNew doesn't return while the editor is open, so the code that drives it is
        // registered beforehand and runs inside that call.
        ui::TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<ui::TFormTransaction>([&drive](ui::TFormTransaction* f) {
            QCoreApplication::sendPostedEvents();
            drive(f);
            // An ASSERT that fails in drive leaves only drive, with the editor still open. Closing
            // it here lets ExecuteNew return, and the callers see the id 0.
            if (f->isVisible()) f->reject();
        });
        return form.ExecuteNew(false, true, 0, 0, kCaptionDay, account);
    }
    // A new split in the split editor, alike; its lines as stored.
    std::vector<vemar::TTransaction> InSplitEditor(const std::function<void(ui::TFormBatchTransactions*)>& drive)
    {
        ui::TFormBatchTransactions form(nullptr, db.get());
        uitest::WhenModalOf<ui::TFormBatchTransactions>([&drive](ui::TFormBatchTransactions* f) {
            // Typing and focus changes need an active window, so the editor is brought forward and
            // waited for before drive gets it.
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
            for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
            drive(f);
            if (f->isVisible()) f->reject();
        });
        // A cancelled editor must give an empty list at once: NewestSplitLines would otherwise
        // find the split that an earlier place had stored and pass it off as this one's.
        if (!form.Execute(false, kCaptionDay, 0, 0, account)) return {};
        return NewestSplitLines();
    }
    // The suggestions for the first letter of the text typed into field: each shows as typed; the
    // first (the earlier transaction) is chosen.
    void ChooseSuggestion(platform::TSuggestionMenu* menu, QLineEdit* field)
    {
        // The menu may come up some time after the key click, so it is waited for, up to ten
        // seconds, and looked at only when visible. An ASSERT here ends just this method, which is
        // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        field->setFocus();
        QTest::keyClicks(field, text.left(1));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000));
        const QList<QAction*> items = ChoosableItems(menu);
        ASSERT_FALSE(items.isEmpty());
        for (QAction* item : items) ExpectAsTyped(item->text(), "a suggestion");
        items.front()->trigger();
        // Triggering an action from code doesn't close the menu it is in, as a click would, so the
        // menu is hidden by hand.
        menu->hide();
        QCoreApplication::sendPostedEvents();
    }

public:
    // --- the places ---------------------------------------------------------------------------

    void TransactionSuggestions()
    {
        // Just the first letter is typed, so a full description in the field, and later in the
        // stored transaction, can only have come from the chosen suggestion.
        const uint64_t id = InTransactionEditor([this](ui::TFormTransaction* f) {
            ui::TTransactionBasicSettingsFrame* basic = f->TransactionBasicSettingsFrame1;
            ASSERT_NO_FATAL_FAILURE(ChooseSuggestion(basic->QuickExpensesMenu, basic->EdDescription));
            EXPECT_EQ(basic->EdDescription->text(), text);
            ClickOk(f->FrameAccessRestrictions1);
        });
        ASSERT_NE(id, 0u);
        EXPECT_EQ(QString::fromStdU16String(StoredTransaction(id).description), text);
    }

    void TransactionHistoryMenu()
    {
        const uint64_t id = InTransactionEditor([this](ui::TFormTransaction* f) {
            // Emitting the signal by hand lets the menu be filled as it is before it opens,
            // without popping it up on the screen.
            Q_EMIT f->AutoFillMenu->aboutToShow();
            // The templates sit in a submenu. ChoosableItems skips the entry that opens it, so
            // templates and earlier transactions are counted apart, one of each.
            const QMenu* templates = f->AutoFillMenu->findChild<QMenu*>();
            ASSERT_NE(templates, nullptr);
            const QList<QAction*> scheduled = ChoosableItems(templates);
            ASSERT_EQ(scheduled.size(), 1);
            ExpectAsTyped(scheduled.front()->text(), "a template");
            const QList<QAction*> recent = ChoosableItems(f->AutoFillMenu);
            // By the order of the table, TransactionSuggestions has already stored another
            // transaction with this description, and still a single entry is expected.
            ASSERT_EQ(recent.size(), 1);
            ExpectAsTyped(recent.front()->text(), "an earlier transaction");
            recent.front()->trigger();
            QCoreApplication::sendPostedEvents();
            ClickOk(f->FrameAccessRestrictions1);
        });
        ASSERT_NE(id, 0u);
        EXPECT_EQ(QString::fromStdU16String(StoredTransaction(id).description), text);
    }

    void TransactionLoan()
    {
        const uint64_t id = InTransactionEditor([this](ui::TFormTransaction* f) {
            Q_EMIT f->LoansMenu->aboutToShow();
            // The item is looked up by the loan's id in its object name, not by its caption, so
            // that a wrong caption shows up as a failed comparison and not as a missing item.
            QAction* item = NamedChild<QAction>(f->LoansMenu, QStringLiteral("Loan_%1").arg(loan));
            ASSERT_NE(item, nullptr);
            ExpectAsTyped(item->text(), "the loan's item");
            item->trigger();
            QCoreApplication::sendPostedEvents();
            // One choice has to reach two more captions: the button shows the bare name, the
            // panel's header has words of ours in front of it.
            ExpectAsTyped(f->BtSelectLoan->text(), "the loan's button");
            ExpectEndsAsTyped(f->LoanPanel->Caption(), "the loan panel's header");
            ReplaceText(f->TransactionBasicSettingsFrame1->EdAmount, QStringLiteral("100"));
            ClickOk(f->FrameAccessRestrictions1);
        });
        ASSERT_NE(id, 0u);
        EXPECT_EQ(StoredTransaction(id).loanId, loan);
    }

    void TransactionChoices()
    {
        const uint64_t id = InTransactionEditor([this](ui::TFormTransaction* f) {
            ui::TFrameCategorySelector* choices = f->FCategorySelector;
            // The choice buttons are in a panel that has to be open before they can be used;
            // handling the events lets the layout settle before visibility is checked.
            f->CategoryPanel->SetExpanded(true);
            QCoreApplication::processEvents();
            ASSERT_TRUE(choices->BtCategory->isVisible());
            // All four entries carry the same text, so the captions can't show whether a choice
            // went to the right field. The ids compared after the editor has closed do that.
            const std::tuple<const char*, QMenu*, ui::TChoiceButton*, uint64_t> kinds[] = {
                {"category", choices->CategoryMenu, choices->BtCategory, category},
                {"family member", choices->FamilyMenu, choices->BtFamily, family},
                {"payee", choices->PayeeMenu, choices->BtPayee, payee},
                {"project", choices->ProjectMenu, choices->BtProject, project},
            };
            // The id in this loop is the entry's own; it hides the outer one, which gets its value
            // only when the editor has closed.
            for (const auto& [kind, menu, button, id] : kinds) {
                Q_EMIT menu->aboutToShow();
                QAction* item = NamedChild<QAction>(menu, QStringLiteral("CatMenu_Item%1").arg(id));
                ASSERT_NE(item, nullptr) << kind;
                ExpectAsTyped(item->text(), kind);
                item->trigger();
                ExpectAsTyped(button->text(), kind);
                ExpectAsTyped(button->ShownText(), kind);
            }
            QToolButton* addTag = choices->BtAddTag;
            // The tag menu is opened by a real click on the button, unlike the four menus above,
            // and so has to be hidden again after the choice.
            QTest::mouseClick(addTag, Qt::LeftButton);
            QAction* item = NamedChild<QAction>(choices->TagsMenu, QStringLiteral("CatMenu_Item%1").arg(tag));
            ASSERT_NE(item, nullptr);
            ExpectAsTyped(item->text(), "tag");
            item->trigger();
            choices->TagsMenu->hide();
            ExpectAsTyped(f->CBCustom1->text(), "the custom field's box");
            ReplaceText(f->TransactionBasicSettingsFrame1->EdAmount, QStringLiteral("5"));
            ClickOk(f->FrameAccessRestrictions1);
        });
        ASSERT_NE(id, 0u);
        const vemar::TTransaction t = StoredTransaction(id);
        EXPECT_EQ(t.tagged.categoryId, category);
        EXPECT_EQ(t.tagged.familyMemberId, family);
        EXPECT_EQ(t.tagged.payeeId, payee);
        EXPECT_EQ(t.tagged.projectId, project);
        EXPECT_EQ(t.tags, std::vector<uint64_t>{tag});
    }

    void TransactionOwner()
    {
        const uint64_t id = InTransactionEditor([this](ui::TFormTransaction* f) {
            QAction* chosen = nullptr;
            // The owner items are told apart by caption: whatever isn't the Administrator is taken
            // to be the user added in SetUp.
            for (QAction* item : f->FrameAccessRestrictions1->BtOwner->actions())
                if (item->text() != QStringLiteral("Administrator")) chosen = item;
            ASSERT_NE(chosen, nullptr);
            ExpectAsTyped(chosen->text(), "the owner's item");
            chosen->trigger();
            ReplaceText(f->TransactionBasicSettingsFrame1->EdAmount, QStringLiteral("5"));
            ClickOk(f->FrameAccessRestrictions1);
        });
        ASSERT_NE(id, 0u);
        EXPECT_EQ(StoredTransaction(id).GetOwner(), user);
    }

    void SplitSuggestions()
    {
        // Nothing but the description is filled in by hand; OK is then expected to store a split
        // of exactly one line.
        const std::vector<vemar::TTransaction> lines = InSplitEditor([this](ui::TFormBatchTransactions* f) {
            ASSERT_NO_FATAL_FAILURE(ChooseSuggestion(f->QuickExpensesMenu, f->EdTransactionName));
            EXPECT_EQ(f->EdTransactionName->text(), text);
            ClickOk(f->FrameAccessRestrictions1);
        });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(QString::fromStdU16String(lines[0].description), text);
    }

    void SplitHistoryMenu()
    {
        const std::vector<vemar::TTransaction> lines = InSplitEditor([this](ui::TFormBatchTransactions* f) {
            // The menu is built by a direct call here, where the transaction editor's test emits
            // aboutToShow.
            f->BuildAutoFillMenu();
            QList<QAction*> items = ChoosableItems(f->AutoFillMenu);
            // ChoosableItems doesn't go into submenus, so their items are added here; together
            // there must be two.
            for (const QMenu* sub : f->AutoFillMenu->findChildren<QMenu*>()) items << ChoosableItems(sub);
            ASSERT_EQ(items.size(), 2) << "the template and the earlier transaction";
            for (QAction* item : items) ExpectAsTyped(item->text(), "a history item");
            // The front item of the menu itself, not of a submenu, is the earlier transaction and
            // not the template.
            ChoosableItems(f->AutoFillMenu).front()->trigger();
            QCoreApplication::sendPostedEvents();
            ClickOk(f->FrameAccessRestrictions1);
        });
        // One matching line is enough, whatever else the split holds. An empty list, as after a
        // cancelled editor, gives false and so fails.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [this](const vemar::TTransaction& line) {
            return QString::fromStdU16String(line.description) == text;
        }));
    }

    void SplitLineChoices()
    {
        const std::vector<vemar::TTransaction> lines = InSplitEditor([this](ui::TFormBatchTransactions* f) {
            ReplaceText(f->EdValueEdit, QStringLiteral("2"));
            const std::tuple<const char*, ui::TClassKind, QToolButton*, uint64_t> kinds[] = {
                {"category", ui::TClassKind::Category, f->BtCategoryButton, category},
                {"family member", ui::TClassKind::Family, f->BtFamilyButton, family},
                {"payee", ui::TClassKind::Payee, f->BtPayeeButton, payee},
                {"project", ui::TClassKind::Project, f->BtProjectButton, project},
            };
            // The ids checked after OK tell the kinds apart, because the captions are the same for
            // all four.
            for (const auto& [kind, classKind, button, id] : kinds) {
                QMenu* menu = f->KindMenu(classKind, true);
                QAction* item = NamedChild<QAction>(menu, QStringLiteral("CatMenu_Item%1").arg(id));
                ASSERT_NE(item, nullptr) << kind;
                ExpectAsTyped(item->text(), kind);
                item->trigger();
                QCoreApplication::sendPostedEvents();
                ExpectAsTyped(button->text(), kind);
            }
            ExpectAsTyped(f->CBCustom1->text(), "the custom field's box");
            ClickOk(f->FrameAccessRestrictions1);
        });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].tagged.categoryId, category);
        EXPECT_EQ(lines[0].tagged.familyMemberId, family);
        EXPECT_EQ(lines[0].tagged.payeeId, payee);
        EXPECT_EQ(lines[0].tagged.projectId, project);
    }

    void FilterBar()
    {
        QWidget host;
        // The host owns the bar as its Qt parent and deletes it at the end of the method, so there
        // is no delete here.
        auto* bar = new ui::TFrameFilters(&host);
        bar->Init(&host, QStringLiteral("Transactions_Filters"), 4, true, true, false, true, false, false, true, true,
                  db.get());
        bar->Localize();
        bar->Refresh();
        host.resize(1100, 60);
        bar->resize(1100, 50);
        host.show();
        ExpectAsTyped(bar->BtFavorites->text(), "the favourites' button");
        QAction* item = NamedChild<QAction>(bar->AccountsMenu, QStringLiteral("Account_Item%1").arg(account));
        ASSERT_NE(item, nullptr);
        ExpectAsTyped(item->text(), "the account's item");
        item->trigger();
        ExpectAsTyped(bar->BtAccount->text(), "the accounts' button");
        std::set<uint64_t> accounts;
        bar->GetAccountIds(accounts);
        EXPECT_EQ(accounts, std::set<uint64_t>{account});
        using Getter = void (ui::TFrameFilters::*)(std::vector<uint64_t>&) const;
        // The getters have one signature, so a pointer to each can stand in the table beside the
        // menu and button it belongs to.
        const std::tuple<const char*, QMenu*, QToolButton*, uint64_t, Getter> lists[] = {
            {"category", bar->CategoriesMenu, bar->BtCategory, category, &ui::TFrameFilters::GetCategoryIds},
            {"family member", bar->FamilyMenu, bar->BtFamily, family, &ui::TFrameFilters::GetFamilyIds},
            {"payee", bar->PayeeMenu, bar->BtPayee, payee, &ui::TFrameFilters::GetPayeeIds},
            {"project", bar->ProjectsMenu, bar->BtProject, project, &ui::TFrameFilters::GetProjectIds},
            {"tag", bar->TagsMenu, bar->BtTag, tag, &ui::TFrameFilters::GetTagIds},
        };
        for (const auto& [kind, menu, button, id, chosen] : lists) {
            Q_EMIT menu->aboutToShow();
            QAction* entry = NamedChild<QAction>(menu, QStringLiteral("CatMenu_Item%1").arg(id));
            ASSERT_NE(entry, nullptr) << kind;
            ExpectAsTyped(entry->text(), kind);
            entry->trigger();
            ExpectAsTyped(button->text(), kind);
            // A new list for each kind, compared as a whole: the getter must give the entry just
            // chosen and nothing picked earlier in another menu.
            std::vector<uint64_t> ids;
            (bar->*chosen)(ids);
            EXPECT_EQ(ids, std::vector<uint64_t>{id}) << kind;
        }
    }

    void BatchActions()
    {
        QWidget host;
        auto* panel = new ui::TFrameActions(&host);
        panel->Init(&host, 4, {true, true, false, true, false, true, true, true}, db.get());
        panel->Localize();
        panel->Refresh();
        host.resize(300, 400);
        host.show();
        ExpectAsTyped(panel->RenameItems[2]->text(), "the first custom field's item");
        ExpectAsTyped(panel->RenameItems[3]->text(), "the third custom field's item");
        // Triggering the item opens a modal text prompt that blocks until it is closed, so the
        // code that cancels it is registered first. The second function lets through only that
        // kind of window, which makes the static_cast in the first one valid.
        uitest::WhenModal([](QWidget* prompt) { static_cast<ui::TFormTextInput*>(prompt)->reject(); },
                          [](QWidget* w) { return qobject_cast<ui::TFormTextInput*>(w) != nullptr; });
        panel->RenameItems[2]->trigger();
        // The button is expected to name the chosen field although the prompt was cancelled. It
        // may shorten a long name, hence the check that allows for a cut.
        ExpectCutAsTyped(panel->BtRename->text(), "the rename button");
        QAction* owner = NamedChild<QAction>(panel->OwnerMenu, QStringLiteral("UsersMenuItem_%1").arg(user));
        ASSERT_NE(owner, nullptr);
        ExpectAsTyped(owner->text(), "the owner's item");
        owner->trigger();
        EXPECT_EQ(panel->GetOwnerId(), user);
        panel->KindItems[2]->trigger(); // Payee: the entries menu pops up
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->CategoriesMenu->isVisible(); }));
        // The menu is on the screen now; it is hidden before the item is triggered from code,
        // which wouldn't close it.
        panel->CategoriesMenu->hide();
        QAction* entry = NamedChild<QAction>(panel->CategoriesMenu, QStringLiteral("CatMenu_Item%1").arg(payee));
        ASSERT_NE(entry, nullptr);
        ExpectAsTyped(entry->text(), "payee");
        entry->trigger();
        EXPECT_EQ(panel->GetPayeeId(), payee);
    }

    void AccountsPanel()
    {
        // Declared before the panel, so that it is destroyed after it.
        QWidget section;
        ui::TAccountsPanelHost panel(&section, {});
        panel.AccountsFrame->Init(&section, db.get());
        panel.AccountsFrame->Localize();
        panel.AccountsFrame->Activate(false);
        panel.BuildAccountsMenu(*db, false, {});
        QAction* item = NamedChild<QAction>(panel.AccountsMenu, QStringLiteral("Account_Item%1").arg(account));
        ASSERT_NE(item, nullptr);
        ExpectAsTyped(item->text(), "the account's item");
        item->trigger();
        // GetSelection fills in both values; only the accounts matter here.
        uint64_t currency = 0;
        std::set<uint64_t> chosen;
        panel.AccountsFrame->GetSelection(currency, chosen);
        EXPECT_EQ(chosen, std::set<uint64_t>{account});
        panel.AccountsFrame->Deinit();
    }

    void BudgetEditor()
    {
        ui::TFormEditBudget form(nullptr, db.get());
        ASSERT_TRUE(form.Prepare(budget));
        // Shown without a modal loop, so the test can drive the form directly and read its result
        // afterwards, with no callback as in the other editors.
        form.show();
        QCoreApplication::processEvents();
        ExpectAsTyped(form.CBIncludeCustom->text(), "the custom field's include box");
        ExpectAsTyped(form.CBExcludeCustom->text(), "the custom field's exclude box");
        form.AddIncludeFilterMenu->actions().front()->trigger(); // Account
        QCoreApplication::processEvents();
        QAction* item = NamedChild<QAction>(form.AccountsMenu, QStringLiteral("Account_Item%1").arg(account));
        ASSERT_NE(item, nullptr);
        ExpectAsTyped(item->text(), "the account's item");
        item->trigger();
        form.AccountsMenu->hide();
        QCoreApplication::processEvents();
        QTest::mouseClick(form.FrameAccessRestrictions1->BtOk, Qt::LeftButton);
        ASSERT_EQ(form.Result().outcome, ui::TEditorOutcome::Stored);
        const vemar::TBaseEntry* e = db->FindEntry(budget, vemar::tblObjects);
        ASSERT_NE(e, nullptr);
        vemar::TBudget stored(static_cast<const vemar::TBudget&>(*e));
        stored.LoadStrings(*db);
        // The budget had no filter before, so the single one must be the account chosen here.
        ASSERT_EQ(stored.filters.size(), 1u);
        EXPECT_EQ(stored.filters[0].itemId, account);
    }

    void CsvColumnMenu()
    {
        // The inner block closes the file at its end, so that the content is written out before
        // the import reads it.
        const QString path = dir->filePath(QStringLiteral("bank.csv"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("Note;Amount\nmilk;2.50\n");
        }
        // Set near the end of the callback. An ASSERT that fails there leaves only the callback,
        // and a callback that never runs would report nothing; the check after Execute catches
        // both.
        bool driven = false;
        uitest::WhenModalOf<ui::TFormImportFromCSV>([&](ui::TFormImportFromCSV* d) {
            // Counts on the three codes following one another. The items are found by the code in
            // their data, since all three custom fields have the same name.
            for (int code = ExportUtils::ctCustomField1; code <= ExportUtils::ctCustomField3; ++code) {
                QAction* item = nullptr;
                for (QAction* a : d->TypeMenu->actions())
                    if (a->data().toInt() == code) item = a;
                ASSERT_NE(item, nullptr) << code;
                ExpectAsTyped(item->text(), "a custom field's column type");
            }
            QHeaderView* header = d->PreviewGrid->horizontalHeader();
            // A header receives mouse events through its viewport, so the click goes there, five
            // pixels into the first column and halfway down.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
            ASSERT_TRUE(d->TypeMenu->isVisible());
            // The item is clicked at its place in the open menu, so the choice takes the same way
            // as a user's and the menu closes by itself.
            for (QAction* a : d->TypeMenu->actions())
                if (a->data().toInt() == ExportUtils::ctCustomField1)
                    QTest::mouseClick(d->TypeMenu, Qt::LeftButton, {}, d->TypeMenu->actionGeometry(a).center());
            EXPECT_EQ(d->Model().ColumnTypes().front(), ExportUtils::ctCustomField1);
            // Compared with the text itself and not through PaintedCaption: the model's header
            // data has to hold the name plainly, without a doubled "&".
            EXPECT_EQ(d->PreviewGrid->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), text);
            driven = true;
            QTest::mouseClick(d->BtCancel, Qt::LeftButton);
        });
        ui::TFormImportFromCSV form(nullptr, db.get());
        form.Execute(path, ui::TFormImportFromCSV::kCsvFile, 0);
        EXPECT_TRUE(driven);
    }

protected:
    // Made anew in SetUp for each text and released in TearDown before the folder is removed.
    std::unique_ptr<vemar::TDataBase> db;
    QString text;
    // Ids given by the database in SetUp; the places compare what was chosen and stored with them.
    uint64_t usd = 0, account = 0, category = 0, family = 0, payee = 0, project = 0, tag = 0, loan = 0, user = 0,
             budget = 0;

private:
    uint32_t savedIterations_ = 0;
};

// A place to check: the name goes into the trace of a failure, the method shows the place and
// checks it.
struct CaptionPlace {
    const char* name;
    void (UserTextCaptions::*show)();
};

// The order counts, because the places share one database and leave their transactions and splits
// in it. A new place needs a public method in the fixture and a row here.
const CaptionPlace kCaptionPlaces[] = {
    {"the transaction editor's description suggestions", &UserTextCaptions::TransactionSuggestions},
    {"the transaction editor's History menu and its templates", &UserTextCaptions::TransactionHistoryMenu},
    {"the transaction editor's Loans menu, button and panel", &UserTextCaptions::TransactionLoan},
    {"the transaction editor's choice buttons, their menus, the tag menu and the custom box",
     &UserTextCaptions::TransactionChoices},
    {"the transaction editor's owner menu", &UserTextCaptions::TransactionOwner},
    {"the split editor's description suggestions", &UserTextCaptions::SplitSuggestions},
    {"the split editor's History menu", &UserTextCaptions::SplitHistoryMenu},
    {"the split editor's line buttons, their menus and the custom box", &UserTextCaptions::SplitLineChoices},
    {"the filter bar's menus and buttons", &UserTextCaptions::FilterBar},
    {"the batch actions' menus and buttons", &UserTextCaptions::BatchActions},
    {"the accounts panel's menu", &UserTextCaptions::AccountsPanel},
    {"the budget editor's accounts menu and custom boxes", &UserTextCaptions::BudgetEditor},
    {"the CSV import's column type menu", &UserTextCaptions::CsvColumnMenu},
};

TEST_P(UserTextCaptions, ShowAsTypedWhereverTheyAreChosen)
{
    for (const CaptionPlace& place : kCaptionPlaces) {
        // All places run within one test, so the trace is what tells in which of them a check
        // failed. A failed ASSERT ends only its own place, and the loop goes on to the next.
        SCOPED_TRACE(place.name);
        (this->*place.show)();
    }
}

// The label becomes the last part of the test's name, as in
// Texts/UserTextCaptions.ShowAsTypedWhereverTheyAreChosen/TwoAmpersands, so one text can be run
// alone with a filter.
INSTANTIATE_TEST_SUITE_P(Texts, UserTextCaptions, ::testing::ValuesIn(kCaptionUserTexts),
                         [](const ::testing::TestParamInfo<CaptionUserText>& info) { return info.param.label; });

} // namespace
