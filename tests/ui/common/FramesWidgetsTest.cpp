// The list frames through their real controls, offscreen.
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "FramesFixture.h"
#include "foundation/SettingsStorage.h"
#include "foundation/core/Clock.h"
#include "model/Transaction.h"
#include "platform/rowtree/RowTreeModel.h"
#include "platform/rowtree/RowTreeView.h"
#include "ui/common/AccountItem.h"
#include "ui/common/ActionsFrame.h"
#include "ui/common/CalendarDialog.h"
#include "ui/common/ColumnsDialog.h"
#include "ui/common/DateFrame.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/FrameIcons.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/Pickers.h"
#include "ui/lists/CategoriesFrame.h"
#include "ui/lists/ListTreeView.h"

namespace {

using namespace uitest;
using platform::TMessage;

// The message has no detail in it: the host learns that something changed and asks the frame for
// the present values.
const TMessage kRefresh{ui::kMsgRefresh, 0, 0};

// The code stands in both parameters, as the panel posts it.
TMessage Batch(int code) { return {ui::kMsgBatchAction, code, code}; }

// A click on the body of a split button, left of its arrow.
void ClickBody(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

// findChild looks through all levels, so an item of a sub-menu is found from the top menu when the
// sub-menu belongs to it. A missing name marks the test as failed but does not stop it, and null
// is returned.
QAction* Item(QWidget* menu, const QString& name)
{
    QAction* action = menu->findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name.toStdString();
    return action;
}

// Pictures are written only when the environment variable names a folder, which must exist, since
// saving does not create it. No check depends on the result, so the tests run the same without it.
void Shoot(QWidget* widget, const char* name)
{
    if (const char* folder = std::getenv("HOLLOWMERE_SCREENSHOTS"))
        widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// The row of an entry in a picker's tree; invalid when the tree lacks it.
QModelIndex IndexOf(platform::TRowTreeView* tree, uint64_t id)
{
    // Walks the tree with a stack of its own, so closed rows are searched as well. The root has no
    // parent and is not a row of the view; it is passed over even if its key should equal id.
    std::vector<const platform::TRowNode*> stack{&tree->Tree().Root()};
    while (!stack.empty()) {
        const platform::TRowNode* node = stack.back();
        stack.pop_back();
        if (node->Parent() != nullptr && node->Row.Key == id)
            return tree->IndexOf(node);
        for (const platform::TRowNode* child : node->Children())
            stack.push_back(child);
    }
    return QModelIndex();
}

// Adds the row of index to the selection, as a control-click does.
void SelectRow(platform::TRowTreeView* tree, const QModelIndex& index)
{
    // Without the Clear flag the rows selected earlier stay selected, and Rows extends the
    // selection over all columns.
    tree->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// A filter bar over a small database: two accounts, the transaction categories Food (with Fruit
// below it) and Rent, and the tag Holiday under root 5. The bar is a child of the host, which
// deletes it in TearDown, so the plain pointer needs no delete.
class FiltersBar : public FramesFixture {
protected:
    void SetUp() override
    {
        FramesFixture::SetUp();
        EmptyLists();
        cash = AddAccount(u"Cash", 3);
        bank = AddAccount(u"Bank", 4);
        food = AddCategory(u"Food", 3);
        fruit = AddCategory(u"Fruit", food);
        rent = AddCategory(u"Rent", 3);
        holiday = AddCategory(u"Holiday", 5);
        bar = new ui::TFrameFilters(host.get());
        bar->Init(host.get(), QStringLiteral("Transactions_Filters"), 4, true, true, false, true, false, false, true, true,
                  db.get());
        bar->Localize();
        bar->Refresh();
        host->resize(1100, 60);
        bar->resize(1100, 50);
        // A widget counts as visible only when its parents are shown, and the tests check
        // visibility and send real clicks, so SetUp waits until the window is on the screen.
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    ui::TFrameFilters* bar = nullptr;
    uint64_t cash = 0, bank = 0, food = 0, fruit = 0, rent = 0, holiday = 0;
};

// Two queues take part. The click posts to the bar, and the bar, once it handles that, posts to
// the host. Received() delivers only the host's queue, so the test has to deliver the bar's in
// between.
TEST_F(FiltersBar, AClickSwitchesAFilterAndPostsOneRefresh)
{
    EXPECT_FALSE(bar->BtCategory->isChecked());
    ClickBody(bar->BtCategory);
    EXPECT_FALSE(bar->IsFilterOn(1)); // deferred: the click is handled first
    EXPECT_EQ(host->Received(), std::vector<TMessage>{}); // the toggle waits in the bar's own queue
    QCoreApplication::sendPostedEvents(bar);
    EXPECT_TRUE(bar->IsFilterOn(1));
    EXPECT_TRUE(bar->BtCategory->isChecked());
    EXPECT_EQ(host->Received(), std::vector<TMessage>{kRefresh});
    // The id put in beforehand shows that the getter empties the vector even though the filter is
    // on.
    std::vector<uint64_t> ids{9};
    bar->GetCategoryIds(ids);
    EXPECT_TRUE(ids.empty()); // on with nothing chosen

    ClickBody(bar->BtCategory);
    QCoreApplication::sendPostedEvents(bar);
    EXPECT_FALSE(bar->IsFilterOn(1));
    EXPECT_FALSE(bar->BtCategory->isChecked());
    // Received() gives everything since the start, so 2 means one refresh for each of the two
    // clicks.
    EXPECT_EQ(host->Received().size(), 2u);
}

// Three letters must lead to one refresh: typing only starts the pause, and the timer posts when
// it runs out. Emptying the box skips the pause and stops the timer, so that no late refresh
// follows.
TEST_F(FiltersBar, TypingPostsOneRefreshAfterThePauseAndAnEmptiedBoxAtOnce)
{
    QTest::keyClicks(bar->EdSearch, QStringLiteral("bak"));
    EXPECT_TRUE(bar->EdSearchClear->isVisible());
    EXPECT_TRUE(host->Received().empty());
    EXPECT_TRUE(bar->SearchTimer->isActive());
    // Received() delivers the host's queue by itself, so asking it again and again is enough. The
    // ASSERT inside repeats the comparison to print the size that was reached when two seconds
    // were too short.
    if (!QTest::qWaitFor([&] { return host->Received().size() == size_t(1); }, 2000)) {
        ASSERT_EQ(host->Received().size(), size_t(1));
    }
    // Half a second more, to catch a second refresh that a key press might still have left behind.
    QTest::qWait(500);
    EXPECT_EQ(host->Received().size(), 1u);
    EXPECT_EQ(bar->GetSearchText(), QStringLiteral("bak"));

    bar->EdSearchClear->trigger(); // the clear button: the box empties and the host hears at once
    EXPECT_EQ(host->Received().size(), 2u); // two posts, coalesced into one refresh
    EXPECT_FALSE(bar->SearchTimer->isActive());
    EXPECT_FALSE(bar->EdSearchClear->isVisible());
    EXPECT_TRUE(bar->GetSearchText().isEmpty());
}

TEST_F(FiltersBar, ALeafOfTheCategoryMenuIsChosenAlone)
{
    // The menu is filled when it is about to show; sending the signal by hand fills it without a
    // popup on the screen.
    Q_EMIT bar->CategoriesMenu->aboutToShow();
    // The tree of the transaction categories: Food with Fruit below it as a sub-menu.
    QAction* foodRoot = Item(bar->CategoriesMenu, QStringLiteral("CatMenu_Root%1").arg(food));
    ASSERT_NE(foodRoot, nullptr);
    Item(bar->CategoriesMenu, QStringLiteral("CatMenu_Item%1").arg(fruit))->trigger();
    std::vector<uint64_t> ids;
    // A choice from the menu takes effect at once, unlike a click on the button's body, so the
    // bar's own queue need not be delivered first.
    bar->GetCategoryIds(ids);
    EXPECT_EQ(ids, std::vector<uint64_t>{fruit});
    EXPECT_EQ(bar->BtCategory->text(), QStringLiteral("Fruit"));
    EXPECT_TRUE(bar->BtCategory->isChecked());
    EXPECT_EQ(host->Received(), std::vector<TMessage>{kRefresh});

    foodRoot->trigger(); // the first item of a sub-menu chooses the parent alone
    bar->GetCategoryIds(ids);
    EXPECT_EQ(ids, std::vector<uint64_t>{food});

    // Opened again without a Refresh the menu is the same; after one it is built anew.
    QAction* before = Item(bar->CategoriesMenu, QStringLiteral("CatMenu_Item%1").arg(rent));
    Q_EMIT bar->CategoriesMenu->aboutToShow();
    // The same action object comes back, so the second opening did not build the menu again.
    EXPECT_EQ(Item(bar->CategoriesMenu, QStringLiteral("CatMenu_Item%1").arg(rent)), before);
    bar->Refresh();
    EXPECT_TRUE(bar->Model().ListMenuIds(1).empty()); // to be built at the next opening
}

TEST_F(FiltersBar, TheFirstItemOpensThePickerForSeveral)
{
    Q_EMIT bar->TagsMenu->aboutToShow();
    // The trigger below does not return until the picker has closed, so what happens inside the
    // dialog must be arranged before it. The same order holds wherever WhenModal is used in these
    // tests.
    WhenModal([this](QWidget* dialog) {
        auto* picker = qobject_cast<ui::TFormSelectType*>(dialog);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Tags"));
        platform::TRowTreeView* tree = picker->FrameCategories1->CategoriesTree;
        ASSERT_EQ(tree->model()->rowCount(), 2); // "none" and the one tag
        SelectRow(tree, IndexOf(tree, holiday));
        QTest::mouseClick(picker->FrameCategories1->BtOK, Qt::LeftButton);
    });
    Item(bar->TagsMenu, QStringLiteral("CatMenu_Root5"))->trigger();
    std::vector<uint64_t> ids;
    bar->GetTagIds(ids);
    EXPECT_EQ(ids, std::vector<uint64_t>{holiday});
    EXPECT_EQ(bar->BtTag->text(), QStringLiteral("Holiday"));
    EXPECT_EQ(host->Received(), std::vector<TMessage>{kRefresh});
}

// The accounts menu is ready after Refresh, with no need to open it first, unlike the category
// menus.
TEST_F(FiltersBar, AccountsComeFromTheMenuOrThePicker)
{
    EXPECT_EQ(bar->AccountsMenu->actions().size(), 4); // the first item, the separator, two accounts
    Item(bar->AccountsMenu, QStringLiteral("Account_Item%1").arg(bank))->trigger();
    std::set<uint64_t> ids;
    bar->GetAccountIds(ids);
    EXPECT_EQ(ids, std::set<uint64_t>{bank});
    EXPECT_EQ(bar->BtAccount->text(), QStringLiteral("Bank"));

    WhenModal([](QWidget* dialog) {
        auto* picker = qobject_cast<ui::TFormSelectAccount*>(dialog);
        ASSERT_NE(picker, nullptr);
        // The picker opens with the filter's present choice selected. Bank is therefore in
        // already, and adding one row gives two ids and the caption with the count.
        picker->LBAccounts->item(0)->setSelected(true); // Cash, besides Bank
        QTest::mouseClick(picker->BtOK, Qt::LeftButton);
    });
    Item(bar->AccountsMenu, QStringLiteral("BtSelectAccounts"))->trigger();
    bar->GetAccountIds(ids);
    EXPECT_EQ(ids, (std::set<uint64_t>{cash, bank}));
    EXPECT_EQ(bar->BtAccount->text(), QStringLiteral("Accounts (2)"));
}

TEST_F(FiltersBar, FixedMenusChooseAndSwitchOn)
{
    Item(bar->TransactionStatusMenu, QStringLiteral("BtReconciled"))->trigger();
    EXPECT_EQ(bar->GetTransactionStatus(), 2);
    EXPECT_TRUE(bar->IsFilterOn(8));
    EXPECT_TRUE(bar->BtTransactionStatus->isChecked());
    EXPECT_TRUE(Item(bar->TransactionStatusMenu, QStringLiteral("BtReconciled"))->isChecked());
    EXPECT_FALSE(Item(bar->TransactionStatusMenu, QStringLiteral("BtCleared"))->isChecked());
    // Equal cache keys mean that both icons share the same data: the button has taken over the
    // picture of the item chosen.
    EXPECT_EQ(bar->BtTransactionStatus->icon().cacheKey(),
              Item(bar->TransactionStatusMenu, QStringLiteral("BtReconciled"))->icon().cacheKey());
    EXPECT_EQ(host->Received(), std::vector<TMessage>{kRefresh});
    Shoot(bar, "filterbar");
}

// A batch panel as a child of the host, which deletes it, with one tag in the database. The panel
// starts closed, with its BtShow button visible, so a test that clicks the other buttons has to
// open it first.
class ActionsPanel : public FramesFixture {
protected:
    void SetUp() override
    {
        FramesFixture::SetUp();
        EmptyLists();
        holiday = AddCategory(u"Holiday", 5);
        panel = new ui::TFrameActions(host.get());
        panel->Init(host.get(), 4, {true, true, false, true, false, true, true, true}, db.get());
        panel->Localize();
        panel->Refresh();
        host->resize(300, 400);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    ui::TFrameActions* panel = nullptr;
    uint64_t holiday = 0;
};

TEST_F(ActionsPanel, OpensAndItsButtonsPostTheirCodes)
{
    EXPECT_TRUE(panel->BtShow->isVisible());
    EXPECT_FALSE(panel->BtFavorites->isVisible());
    QTest::mouseClick(panel->BtShow, Qt::LeftButton);
    EXPECT_TRUE(panel->BtFavorites->isVisible());
    EXPECT_FALSE(panel->BtPriority->isVisible()); // switched off at Init
    EXPECT_TRUE(panel->BtHide->isVisible());
    // The buttons take the width that the model works out from the captions.
    EXPECT_EQ(panel->BtFavorites->width(), panel->Model().PanelWidth());

    ClickBody(panel->BtFavorites);
    ClickBody(panel->BtTransactionStatus);
    panel->TransactionStatusItems[0]->trigger(); // Uncleared
    // The click on the button's body and the choice of "Uncleared" post the same code 6. The two
    // messages cannot be told apart; what differs is the value read from the panel, which is 0
    // after the second.
    EXPECT_EQ(host->Received(), (std::vector<TMessage>{Batch(5), Batch(6), Batch(6)}));
    EXPECT_TRUE(panel->GetFavorite());
    EXPECT_EQ(panel->GetTransactionStatus(), 0);
    panel->resize(panel->sizeHint());
    Shoot(panel, "batchpanel");

    QTest::mouseClick(panel->BtHide, Qt::LeftButton);
    EXPECT_FALSE(panel->BtFavorites->isVisible());
}

TEST_F(ActionsPanel, RenameAsksForTheTextAndAccessPopsItsChoice)
{
    QTest::mouseClick(panel->BtShow, Qt::LeftButton);
    WhenModal([](QWidget* dialog) {
        auto* prompt = qobject_cast<ui::TFormTextInput*>(dialog);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Comment"));
        QTest::keyClicks(prompt->EdText, QStringLiteral("checked by Ann"));
        QTest::mouseClick(prompt->BtOk, Qt::LeftButton);
    });
    // Choosing a field asks for its text straight away, and the message follows only after OK.
    panel->RenameItems[1]->trigger(); // Comment
    EXPECT_EQ(panel->BtRename->text(), QStringLiteral("Comment"));
    EXPECT_EQ(panel->GetText(), QStringLiteral("checked by Ann"));
    WhenModal([](QWidget* dialog) { QTest::mouseClick(static_cast<ui::TFormTextInput*>(dialog)->BtCancel, Qt::LeftButton); });
    ClickBody(panel->BtRename); // the field is chosen: the prompt again, cancelled
    // Still the one message from the first prompt: the cancelled one adds nothing.
    EXPECT_EQ(host->Received(), std::vector<TMessage>{Batch(8)});

    panel->AccessItems[0]->trigger(); // Read//write: its menu pops up
    // The menu of the access choice does not open within the trigger itself, so the test waits for
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->ROMenu->isVisible(); }));
    panel->ReadOnlyItems[0]->trigger();
    // An action triggered from code does not close its menu as a click would, so the test hides it
    // before going on.
    panel->ROMenu->hide();
    EXPECT_TRUE(panel->GetReadOnly());
    EXPECT_EQ(host->Received().back(), Batch(11));
    EXPECT_TRUE(panel->AccessItems[2]->isVisible()); // the administrator may set owners
    panel->OwnerMenu->actions().first()->trigger();
    EXPECT_EQ(host->Received().back(), Batch(13));
    // 0 is the administrator's id, the first item of the owner menu, and not a sign that no owner
    // was chosen; the message with code 13 has been posted for it.
    EXPECT_EQ(panel->GetOwnerId(), 0u);
}

TEST_F(ActionsPanel, ATagFromTheMenuReplacesTheList)
{
    panel->KindItems[4]->trigger(); // Tags: the entries menu pops up
    // Choosing the kind opens the entries menu a moment later, and that opening also fills it. The
    // test has to wait, or the items looked up below would not be there yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->CategoriesMenu->isVisible(); }));
    panel->CategoriesMenu->hide();
    EXPECT_EQ(panel->BtCategorize->text(), QStringLiteral("Tags"));
    Item(panel->CategoriesMenu, QStringLiteral("CatMenu_Item%1").arg(holiday))->trigger();
    EXPECT_EQ(panel->GetTagIds(), std::vector<uint64_t>{holiday});
    Item(panel->CategoriesMenu, QStringLiteral("BtClearCat"))->trigger();
    EXPECT_TRUE(panel->GetTagIds().empty());
    // Picking the kind posted nothing; one message comes from the chosen tag and one from
    // clearing. Both carry code 4, and the host sees the difference in the list, which is empty
    // the second time.
    EXPECT_EQ(host->Received(), (std::vector<TMessage>{Batch(4), Batch(4)}));
}

// Checks what the columns dialog writes to the settings. Columns() builds four visible columns,
// numbered 0 to 3, afresh for each dialog.
class ColumnsChooser : public FramesFixture {
protected:
    std::vector<Settings::TColumn> Columns()
    {
        std::vector<Settings::TColumn> columns;
        for (int type = 0; type < 4; ++type) {
            Settings::TColumn c;
            c.ColumnType = type;
            c.Visible = true;
            c.Caption = QStringLiteral("Column %1").arg(type);
            columns.push_back(c);
        }
        return columns;
    }
    // -1 stands for a key that was never written, as the stored values tested here are 0 or more.
    int Stored(const char* key) { return Settings::GetSettings().ReadInteger(QStringLiteral("List_1"), QString::fromLatin1(key), -1); }
};

// Runs the dialog twice against the same settings. The cancelled run comes first, so that any key
// it wrote would still read as missing only if Cancel really left the settings alone.
TEST_F(ColumnsChooser, WritesItsKeysOnlyOnOk)
{
    ui::TFormColumns cancelled(host.get());
    WhenModal([](QWidget* dialog) {
        auto* form = static_cast<ui::TFormColumns*>(dialog);
        form->ColumnsFrame1->ColumnsList->setCurrentRow(2);
        QTest::mouseClick(form->ColumnsFrame1->BtColumnTop, Qt::LeftButton);
        QTest::mouseClick(form->BtCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(cancelled.Execute(QStringLiteral("List_1"), Columns()));
    EXPECT_EQ(Stored("ColumnsOrder_2"), -1);
    // Cancel leaves out the window's size too, not just the columns.
    EXPECT_EQ(Settings::GetSettings().ReadInteger(QStringLiteral("ColumnsWindow"), QStringLiteral("WindowWidth"), -1), -1);

    ui::TFormColumns form(host.get());
    WhenModal([](QWidget* dialog) {
        auto* f = static_cast<ui::TFormColumns*>(dialog);
        ui::TColumnsFrame* frame = f->ColumnsFrame1;
        EXPECT_FALSE(frame->BtColumnTop->isEnabled());
        frame->ColumnsList->setCurrentRow(2);
        EXPECT_TRUE(frame->BtColumnTop->isEnabled());
        // With row 2 selected the order 0, 1, 2, 3 becomes 0, 1, 3, 2. The selection follows
        // column 2 to the last row, so the button for moving down has nothing left to do.
        QTest::mouseClick(frame->BtColumnBottom, Qt::LeftButton); // swaps with the last row
        EXPECT_FALSE(frame->BtColumnDown->isEnabled());
        frame->ColumnsList->item(0)->setCheckState(Qt::Unchecked);
        Shoot(f, "columns");
        QTest::mouseClick(f->BtOk, Qt::LeftButton);
    });
    EXPECT_TRUE(form.Execute(QStringLiteral("List_1"), Columns()));
    // The keys go by column type: column 2 now stands in row 3 and column 3 in row 2. The
    // unchecked row 0 is column 0, which stores 0 for ShowColumns.
    EXPECT_EQ(Stored("ColumnsOrder_2"), 3);
    EXPECT_EQ(Stored("ColumnsOrder_3"), 2);
    EXPECT_EQ(Stored("ShowColumns_0"), 0);
    EXPECT_EQ(Stored("ShowColumns_1"), 1);
    EXPECT_NE(Settings::GetSettings().ReadInteger(QStringLiteral("ColumnsWindow"), QStringLiteral("WindowWidth"), -1), -1);
}

TEST_F(ColumnsChooser, StoredSizesAreHeldBetweenTheMinimumAndTheScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // One width far above any usual screen and one below the minimum: 100000 is cut to the width
    // of the screen, 100 is raised to 240. Each pass writes its own value first, so neither
    // depends on what the dialog before it stored.
    for (int stored : {100000, 100}) {
        Settings::GetSettings().WriteInteger(QStringLiteral("ColumnsWindow"), QStringLiteral("WindowWidth"), stored);
        ui::TFormColumns form(host.get());
        int width = 0;
        // The width is read while the dialog is open, the moment at which the limits must already
        // hold.
        WhenModal([&width](QWidget* dialog) {
            width = dialog->width();
            static_cast<QDialog*>(dialog)->reject();
        });
        form.Execute(QStringLiteral("List_1"), Columns());
        EXPECT_EQ(width, stored > 1000 ? screen.width() : 240);
    }
}

// Family members under root 6: Ann, and Kids with Tom below. Tom is the entry that lies in a
// branch, so the tests use him to see rows being opened, searched and put in order.
class EntryPicker : public FramesFixture {
protected:
    void SetUp() override
    {
        FramesFixture::SetUp();
        EmptyLists();
        ann = AddCategory(u"Ann", 6);
        kids = AddCategory(u"Kids", 6);
        tom = AddCategory(u"Tom", kids);
    }
    // The cast is unchecked, so this is only for dialogs known to be a TFormSelectType.
    static platform::TRowTreeView* Tree(QWidget* dialog)
    {
        return static_cast<ui::TFormSelectType*>(dialog)->FrameCategories1->CategoriesTree;
    }
    uint64_t ann = 0, kids = 0, tom = 0;
};

// Three ways out of the picker, each with a new form: OK gives the highlighted entry, Cancel the
// id that was passed in, and a double click on an entry without children chooses it like OK.
TEST_F(EntryPicker, SelectOneAnswersOnOkCancelAndDoubleClick)
{
    {
        ui::TFormSelectType picker(host.get(), db.get());
        WhenModal([this](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Family members"));
            EXPECT_EQ(Tree(dialog)->FocusedNode()->Row.Key, ann); // the current id is focused
            Tree(dialog)->setCurrentIndex(IndexOf(Tree(dialog), tom));
            Shoot(dialog, "entrypicker");
            QTest::mouseClick(static_cast<ui::TFormSelectType*>(dialog)->FrameCategories1->BtOK, Qt::LeftButton);
        });
        EXPECT_EQ(picker.SelectOne(6, ann), tom);
    }
    {
        ui::TFormSelectType picker(host.get(), db.get());
        WhenModal([](QWidget* dialog) { QTest::mouseClick(static_cast<ui::TFormSelectType*>(dialog)->FrameCategories1->BtCancel, Qt::LeftButton); });
        EXPECT_EQ(picker.SelectOne(6, 0), 0u); // Cancel gives the id it was given, 0 too
    }
    {
        ui::TFormSelectType picker(host.get(), db.get());
        WhenModal([this](QWidget* dialog) {
            platform::TRowTreeView* tree = Tree(dialog);
            const QModelIndex parent = IndexOf(tree, kids);
            // A double click has two meanings, and on a closed entry with children it must open
            // the entry and not choose it. Kids is closed first so that this case arises; the
            // picker then has to be still open for the click on Tom.
            tree->collapse(parent);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(parent).center());
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(parent).center());
            EXPECT_TRUE(tree->isExpanded(parent)); // a closed entry with children opens
            // Tom's place is asked for only now, since a row below a closed parent has no
            // rectangle to click on.
            const QModelIndex leaf = IndexOf(tree, tom);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(leaf).center());
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(leaf).center());
        });
        EXPECT_EQ(picker.SelectOne(6, ann), tom);
    }
}

// Enter chooses the highlighted row, as OK does; it opens no other dialog (such as "Add category").
TEST_F(EntryPicker, EnterChoosesTheHighlightedRow)
{
    ui::TFormSelectType picker(host.get(), db.get());
    QString opened;
    WhenModal([this, &opened](QWidget* dialog) {
        platform::TRowTreeView* tree = Tree(dialog);
        tree->setFocus();
        tree->setCurrentIndex(IndexOf(tree, tom));
        // A second watcher for the time the picker is open: its condition accepts any dialog other
        // than the picker. Should Enter open one, its name is kept for the message and it is
        // closed, so that the test fails instead of waiting.
        WhenModal(
            [&opened](QWidget* other) {
                opened = other->objectName();
                static_cast<QDialog*>(other)->reject();
            },
            [dialog](QWidget* other) { return other != dialog; });
        QTest::keyClick(tree, Qt::Key_Return);
        // Rejected this way the picker answers ann, so the check for tom below reports the
        // failure.
        if (dialog->isVisible()) static_cast<QDialog*>(dialog)->reject(); // Enter did not choose
    });
    EXPECT_EQ(picker.SelectOne(6, ann), tom);
    EXPECT_TRUE(opened.isEmpty()) << "Enter opened " << opened.toStdString();
}

// Return in the search box takes the entry the search highlights, also when it comes before the
// pause that refills the tree; a search that finds nothing leaves nothing to take.
TEST_F(EntryPicker, ReturnInTheSearchTakesTheHighlightedMatch)
{
    const struct {
        const char* typed;
        bool waitForTheFill;
        uint64_t current; // the id the picker opens on
        uint64_t expected;
        bool closed;
    } cases[] = {
        {"tom", false, ann, tom, true}, // Return before the pause: the search is run first
        {"KI", true, 0, kids, true},    // from the "none" row to the first entry that holds the text
        {"zzz", true, ann, ann, false}, // nothing found: Return does nothing, Cancel keeps the id
    };
    for (const auto& c : cases) {
        ui::TFormSelectType picker(host.get(), db.get());
        // Stays true unless the dialog is still visible after Return. In that case Cancel ends it,
        // and SelectOne answers the id the picker was opened on.
        bool closed = true;
        WhenModal([&](QWidget* dialog) {
            ui::TFrameCategories* frame = static_cast<ui::TFormSelectType*>(dialog)->FrameCategories1;
            frame->EdSearch->setFocus();
            QTest::keyClicks(frame->EdSearch, QString::fromLatin1(c.typed));
            // Without the wait, Return arrives while the tree still shows the rows from before the
            // search; with it, the tree has been filled with the matches.
            if (c.waitForTheFill) {
                ASSERT_TRUE(QTest::qWaitFor([frame] { return !frame->SearchTimer->isActive(); }));
            }
            QTest::keyClick(frame->EdSearch, Qt::Key_Return);
            if (dialog->isVisible()) {
                closed = false;
                // With no match there is no highlighted row, so OK is disabled too and Return has
                // nothing to take.
                EXPECT_FALSE(frame->BtOK->isEnabled()) << c.typed;
                QTest::mouseClick(frame->BtCancel, Qt::LeftButton);
            }
        });
        EXPECT_EQ(picker.SelectOne(6, c.current), c.expected) << c.typed;
        EXPECT_EQ(closed, c.closed) << c.typed;
    }
}

// Every name shows whole in the picker's name column, however deep and long, in the tree's font.
TEST_F(EntryPicker, NamesShowWhole)
{
    // Put below Tom, this entry is three levels deep, so the indentation takes width from a name
    // that is long already.
    const uint64_t deep = AddCategory(u"Household supplies and cleaning things", tom);
    ui::TFormSelectType picker(host.get(), db.get());
    WhenModal([&](QWidget* dialog) {
        platform::TRowTreeView* tree = Tree(dialog);
        const QFontMetrics metrics(tree->font());
        for (const auto& [id, name] : {std::pair{ann, QStringLiteral("Ann")},
                                        {deep, QStringLiteral("Household supplies and cleaning things")}}) {
            const QModelIndex row = IndexOf(tree, id);
            ASSERT_TRUE(row.isValid());
            // The delegate writes a name 36 pixels after the cell's left edge less 4 (picture and gaps).
            const QRect cell = tree->visualRect(row);
            // The text begins 36 - 4 = 32 pixels after the cell's left edge. A name 200 pixels
            // wide therefore needs a cell whose right edge lies at least 232 pixels from its left.
            // A row below a closed parent has an empty rectangle and would fail here, so the check
            // also needs the branch to be open.
            EXPECT_LE(cell.left() - 4 + 36 + metrics.horizontalAdvance(name), cell.right()) << name.toStdString();
        }
        static_cast<QDialog*>(dialog)->reject();
    });
    picker.SelectOne(6, deep);
}

// The ids passed in are selected when the picker opens, and OK replaces them by the selection read
// from top to bottom.
TEST_F(EntryPicker, SelectManyAnswersTheSelectedInTreeOrder)
{
    ui::TFormSelectType picker(host.get(), db.get());
    WhenModal([this](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Family members"));
        platform::TRowTreeView* tree = Tree(dialog);
        EXPECT_TRUE(tree->selectionModel()->isSelected(IndexOf(tree, tom)));
        EXPECT_FALSE(tree->selectionModel()->isSelected(IndexOf(tree, ann)));
        SelectRow(tree, IndexOf(tree, ann));
        QTest::mouseClick(static_cast<ui::TFormSelectType*>(dialog)->FrameCategories1->BtOK, Qt::LeftButton);
    });
    std::vector<uint64_t> ids{tom};
    EXPECT_TRUE(picker.SelectMany(ids, 6));
    // Tom was selected first and Ann added later, but Ann stands higher in the tree and comes
    // first.
    EXPECT_EQ(ids, (std::vector<uint64_t>{ann, tom}));

    ui::TFormSelectType other(host.get(), db.get());
    WhenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Categories"));
        static_cast<QDialog*>(dialog)->reject();
    });
    // Cancel must not touch the list, so even an id that no entry of the database was given here
    // comes back unchanged.
    std::vector<uint64_t> kept{42};
    EXPECT_FALSE(other.SelectMany(kept, 9));
    EXPECT_EQ(kept, std::vector<uint64_t>{42});
}

// Picking one entry, "+", "-" and "*" stay the tree's keys: they open the highlighted row, close it
// and open it with every row below, and nothing goes to the search box.
TEST_F(EntryPicker, PlusMinusAndStarOpenAndCloseTheHighlightedRowInsteadOfSearching)
{
    // Gives Tom a child, so that there is a second level whose opening can be told from that of
    // Kids.
    const uint64_t baby = AddCategory(u"Baby", tom);
    ui::TFormSelectType picker(host.get(), db.get());
    WhenModal([&](QWidget* dialog) {
        ui::TFrameCategories* frame = static_cast<ui::TFormSelectType*>(dialog)->FrameCategories1;
        platform::TRowTreeView* tree = Tree(dialog);
        // The two indexes are used through all the steps, which works only because none of the
        // keys refills the tree.
        const QModelIndex kidsRow = IndexOf(tree, kids);
        const QModelIndex tomRow = IndexOf(tree, tom);
        ASSERT_TRUE(kidsRow.isValid());
        ASSERT_NE(IndexOf(tree, baby), QModelIndex());
        EXPECT_EQ(tree->FocusedNode()->Row.Key, kids);
        // Tom is closed as well as Kids, because a row keeps its own state while its parent is
        // closed. Otherwise "+" on Kids would show Tom open from before.
        tree->collapse(tomRow);
        tree->collapse(kidsRow);
        // The keys go to the window's focus (the offscreen platform may not make the picker the
        // active window).
        QWidget* keys = dialog->focusWidget();
        EXPECT_EQ(keys, tree);
        const struct {
            char key;
            bool kidsOpen;
            bool tomOpen;
        } steps[] = {{'+', true, false}, {'-', false, false}, {'*', true, true}};
        // The steps build on each other: "+" opens Kids and leaves Tom closed, "-" closes Kids
        // again, and "*" opens both. The highlight stays on Kids, so each key works on the same
        // row.
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(1, step.key));
            QTest::keyClick(keys, step.key);
            EXPECT_EQ(tree->isExpanded(kidsRow), step.kidsOpen);
            EXPECT_EQ(tree->isExpanded(tomRow), step.tomOpen);
            EXPECT_EQ(frame->EdSearch->text(), QString());
            EXPECT_EQ(tree->FocusedNode()->Row.Key, kids);
        }
        static_cast<QDialog*>(dialog)->reject();
    });
    picker.SelectOne(6, kids);
}

// Picking several entries, a typed letter moves to the first entry that begins with it, opening
// its parent, as the tree's own search does; the search box is left empty.
TEST_F(EntryPicker, ALetterTypedWhilePickingSeveralMovesToTheEntry)
{
    ui::TFormSelectType picker(host.get(), db.get());
    // The starting text is not empty, so the comparison at the end also fails if the steps in the
    // dialog were never run.
    QString searched = QStringLiteral("not looked at");
    WhenModal([&](QWidget* dialog) {
        ui::TFrameCategories* frame = static_cast<ui::TFormSelectType*>(dialog)->FrameCategories1;
        platform::TRowTreeView* tree = Tree(dialog);
        // Kids starts closed here, so finding Tom shows that the search by letter looks into
        // closed rows.
        EXPECT_FALSE(tree->isExpanded(IndexOf(tree, kids)));
        QWidget* keys = dialog->focusWidget();
        EXPECT_EQ(keys, tree);
        QTest::keyClick(keys, 't');
        searched = frame->EdSearch->text();
        EXPECT_EQ(tree->FocusedNode()->Row.Key, tom);
        EXPECT_TRUE(tree->isExpanded(IndexOf(tree, kids)));
        QTest::mouseClick(frame->BtOK, Qt::LeftButton);
    });
    std::vector<uint64_t> ids{ann};
    EXPECT_TRUE(picker.SelectMany(ids, 6));
    EXPECT_EQ(searched, QString());
    // Moving to the entry replaces the selection: Ann was passed in, and only Tom comes back.
    EXPECT_EQ(ids, std::vector<uint64_t>{tom});
}

// While a window is maximised its real width is not the one to come back to, so the stored 400
// must survive the closing, along with the mark that it was maximised.
TEST_F(EntryPicker, AMaximisedPickerClosedWithCancelKeepsTheStoredSize)
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    settings.WriteInteger(QStringLiteral("SelectCategoryWindow"), QStringLiteral("WindowWidth"), 400);
    settings.WriteInteger(QStringLiteral("SelectCategoryWindow"), QStringLiteral("WindowMaximized"), 1);
    ui::TFormSelectType picker(host.get(), db.get());
    WhenModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    picker.SelectOne(6, 0);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("SelectCategoryWindow"), QStringLiteral("WindowMaximized"), 0), 1);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("SelectCategoryWindow"), QStringLiteral("WindowWidth"), 0), 400);
    // The test stores no width for this column, and the fallback is 0, so 150 shows that the
    // tree's layout is written even when the picker is cancelled.
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("CategoriesFrame"), QStringLiteral("FirstColumnWidth"), 0), 150);
}

// The list of an account field opens as wide as its widest row (picture, group band, name and
// balance) needs in the list's font, however narrow the field.
TEST_F(FramesFixture, AnAccountFieldsListShowsEveryRowWhole)
{
    AddAccount(u"Main household checking account");
    std::vector<vemar::TAccount> accounts;
    db->GetAccountsWithBalances(accounts, true, false, vemar::ADate::Today());
    ASSERT_FALSE(accounts.empty());
    // The band of a group takes extra room, so the last account needs more than its picture, name
    // and balance.
    accounts.back().inGroup = true;
    QWidget window;
    auto* box = new ui::TAccountComboBox(&window);
    box->setItemDelegate(new ui::TAccountItemDelegate(accounts, true, db.get(), box));
    for (const vemar::TAccount& a : accounts)
        box->addItem(QString::fromStdU16String(a.name));
    // The field is 60 pixels wide, far less than the long name needs, so the list cannot get its
    // width from the field.
    box->setGeometry(0, 0, 60, 24);
    window.show();
    box->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->view()->isVisible(); }));
    const QFontMetrics rows(box->view()->font());
    // The needed width is worked out with the list's own font, which need not be the font of the
    // closed box, and compared with the viewport, where the rows are drawn.
    for (const vemar::TAccount& a : accounts)
        EXPECT_GE(box->view()->viewport()->width(), ui::AccountItemWidth(rows, a, true, db.get()))
            << QString::fromStdU16String(a.name).toStdString();
    box->hidePopup();
}

// The closed box keeps room for a name a household writes, whole, but a name of thousands of
// letters does not make it (and the editor it stands in) wider than a screen.
TEST(AccountComboBox, FieldWidthFitsLongNamesButNotEndlessOnes)
{
    uitest::EnsureApplication();
    ui::TAccountComboBox box;
    const QString hidden = QStringLiteral("(an account hidden from you)");
    box.addItem(QStringLiteral("Cash"));
    box.addItem(hidden);
    const QFontMetrics metrics(box.fontMetrics());
    // Strictly greater, since the box needs room for more than the bare text, such as its frame
    // and arrow.
    EXPECT_GT(box.FieldWidthForItems(), metrics.horizontalAdvance(hidden));
    // 5000 wide letters would need many thousands of pixels, so the limit has to take hold. The
    // last check makes sure that it still lies above the width of the long but ordinary name.
    box.addItem(QString(5000, u'W'));
    EXPECT_LE(box.FieldWidthForItems(), 2000);
    EXPECT_GT(box.FieldWidthForItems(), metrics.horizontalAdvance(hidden));
}

// The first half runs the picker with no accounts in the database, where it must answer false
// without showing itself; the second half adds three accounts and checks that the chosen ones come
// preselected.
TEST_F(FramesFixture, AccountsPickerKeepsTheChosenAndAnswersFalseWithoutAccounts)
{
    EmptyLists();
    bool shown = false;
    // Should a dialog show after all, this closes it, so that the test fails instead of waiting.
    QTimer guard;
    // The timer repeats, but it can fire only while an event loop runs, which here would be the
    // loop of an unexpected dialog.
    guard.setInterval(50);
    QObject::connect(&guard, &QTimer::timeout, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            static_cast<QDialog*>(modal)->reject();
        }
    });
    guard.start();
    ui::TFormSelectAccount empty(host.get(), db.get());
    std::set<uint64_t> none{7};
    EXPECT_FALSE(empty.Execute(none));
    guard.stop();
    EXPECT_FALSE(shown);
    // An answer of false leaves the caller's set as it was, even though no account has id 7.
    EXPECT_EQ(none, std::set<uint64_t>{7});

    const uint64_t a = AddAccount(u"A");
    const uint64_t b = AddAccount(u"B");
    const uint64_t c = AddAccount(u"C");
    ui::TFormSelectAccount picker(host.get(), db.get());
    WhenModal([&shown](QWidget* dialog) {
        shown = true;
        auto* p = static_cast<ui::TFormSelectAccount*>(dialog);
        // Rows 0 and 2 are A and C, the accounts passed in; selecting row 1 adds B to them, so all
        // three come back.
        EXPECT_TRUE(p->LBAccounts->item(0)->isSelected());
        EXPECT_FALSE(p->LBAccounts->item(1)->isSelected());
        EXPECT_TRUE(p->LBAccounts->item(2)->isSelected());
        p->LBAccounts->item(1)->setSelected(true);
        Shoot(p, "accountspicker");
        QTest::mouseClick(p->BtOK, Qt::LeftButton);
    });
    std::set<uint64_t> ids{a, c};
    EXPECT_TRUE(picker.Execute(ids));
    EXPECT_TRUE(shown);
    EXPECT_EQ(ids, (std::set<uint64_t>{a, b, c}));
}

// The result tells OK from Cancel and the text does not: an empty text confirmed with OK answers
// true, so a caller can tell a cleared text from a prompt given up.
TEST_F(FramesFixture, TextPromptTakesTheTextAsTyped)
{
    ui::TFormTextInput prompt(host.get());
    WhenModal([](QWidget* dialog) {
        auto* p = static_cast<ui::TFormTextInput*>(dialog);
        EXPECT_EQ(p->EdText->text(), QStringLiteral("old"));
        p->EdText->clear();
        QTest::mouseClick(p->BtOk, Qt::LeftButton);
    });
    QString text = QStringLiteral("old");
    EXPECT_TRUE(prompt.Execute(QStringLiteral("Description"), text));
    EXPECT_TRUE(text.isEmpty());

    WhenModal([](QWidget* dialog) {
        QTest::keyClicks(static_cast<ui::TFormTextInput*>(dialog)->EdText, QStringLiteral(" x "));
        static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_FALSE(prompt.Execute(QStringLiteral("Description"), text));
    // The typed " x " was dropped with Cancel, and the variable still holds the empty text from
    // the first prompt.
    EXPECT_TRUE(text.isEmpty());
}

// Takes the period through each way of changing it: the arrow, the menu, a command number and the
// custom dialog. The clock is pinned to 10 February 2024, so that periods counted from today come
// out the same on any day.
TEST_F(FramesFixture, PeriodSelectorPostsTheUsersChanges)
{
    Clock::FixedClock clock;
    clock.SetLocal({2024, 2, 10, 9, 0, 0, 0});
    // Puts the fixed clock in place for as long as this object lives; clock is declared before it
    // and so outlives it.
    const Clock::ScopedClock pinned(clock);
    auto* frame = new ui::TDateFrame(host.get());
    frame->Init(host.get(), true, db.get());
    frame->Localize();
    frame->SetPeriod(vemar::ADate::FromDouble(Clock::EncodeDate(2024, 1, 1)), vemar::ADate::FromDouble(Clock::EncodeDate(2024, 1, 31)));
    EXPECT_EQ(frame->BtRange->text(), QStringLiteral("January 2024"));
    host->resize(500, 40);
    frame->resize(500, 30);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    // The frame has 500 pixels, but the panel stops growing at 300.
    EXPECT_EQ(frame->DatePanel->width(), 300); // the limit
    QTest::mouseClick(frame->BtNext, Qt::LeftButton);
    EXPECT_EQ(frame->BtRange->text(), QStringLiteral("February 2024"));
    // A whole month moves on by the calendar and not by its 31 days: 1 to 31 January becomes 1 to
    // 29 February, as 2024 is a leap year.
    EXPECT_EQ(frame->GetEnd(), Clock::EncodeDate(2024, 2, 29));
    // One message, for the click on the arrow. The SetPeriod above came from the program and
    // posted nothing.
    EXPECT_EQ(host->Received(), std::vector<TMessage>{kRefresh});
    frame->BtQuarter->trigger();
    EXPECT_EQ(frame->BtRange->text(), QStringLiteral("Q1 2024"));
    frame->ExecuteCommand(5);
    EXPECT_EQ(frame->BtRange->text(), QStringLiteral("Q4 2023"));
    // One message each for the arrow, the quarter and the command, which went to the quarter
    // before Q1 2024.
    EXPECT_EQ(host->Received().size(), 3u);
    Shoot(frame, "periodselector");
    // The box pressed from the keyboard opens its choices under it, wherever the mouse pointer is.
    QCursor::setPos(host->mapToGlobal(QPoint(host->width() - 2, host->height() - 2)));
    // The pointer now stands in the far corner of the host, so a menu opened at the pointer would
    // miss the place checked below.
    frame->BtRange->setFocus();
    QTest::keyClick(frame->BtRange, Qt::Key_Space);
    // The choices open without holding up the test, so they can be looked at directly, with no
    // WhenModal.
    QWidget* choices = QApplication::activePopupWidget();
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->pos(), frame->BtRange->mapToGlobal(QPoint(0, frame->BtRange->height())));
    choices->close();

    WhenModal([](QWidget* dialog) {
        auto* calendar = static_cast<ui::TFormCalendar*>(dialog);
        EXPECT_EQ(calendar->windowTitle(), QStringLiteral("Custom Interval"));
        calendar->CalendarBegin->setSelectedDate(QDate(2023, 3, 5));
        calendar->CalendarEnd->setSelectedDate(QDate(2023, 3, 9));
        Shoot(calendar, "custominterval");
        QTest::mouseClick(calendar->BtOk, Qt::LeftButton);
    });
    frame->BtCustom->trigger();
    // These days make up no whole month or quarter, so the box shows both dates, in the English
    // format that SetUp chose.
    EXPECT_EQ(frame->BtRange->text(), QStringLiteral("3/5/2023 - 3/9/2023"));
}

// The custom interval dialog says which interval OK applies, as the calendars change, and what
// "till today" would take instead.
TEST_F(FramesFixture, TheCustomIntervalSaysWhatItApplies)
{
    // Today is pinned to 16 December 2026, since the dialog names the present day in the text of a
    // button.
    Clock::FixedClock clock;
    clock.SetLocal({2026, 12, 16, 9, 0, 0, 0});
    const Clock::ScopedClock pinned(clock);
    vemar::TTransaction t;
    t.fromAccountId = AddAccount(u"Cash");
    t.amountOut = 5;
    t.date = vemar::ADate::Encode(2026, 10, 1);
    db->AddTransaction(t);
    // The form is captured by reference and worked on directly, so the function for WhenModal
    // ignores the widget it is given.
    ui::TFormCalendar calendar(nullptr, db.get());
    struct Step {
        QDate begin, end;
        QString summary;
    };
    std::vector<QString> seen;
    WhenModal([&](QWidget*) {
        // The end is the pinned day. The begin, 11/1, is the dialog's own and differs from the
        // 12/1 passed to Execute, so the button offers another interval than the calendars show.
        EXPECT_EQ(calendar.BtTillToday->text(), QStringLiteral("Till today: 11/1/2026 - 12/16/2026"));
        // The third step puts the end one day before the begin and must show the message in place
        // of an interval; the fourth goes back to a valid pair, to see the message go away again
        // and leave OK with something to apply.
        const Step steps[] = {
            {QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("12/1/2026 - 12/31/2026")},
            {QDate(2026, 11, 30), QDate(2026, 12, 31), QStringLiteral("11/30/2026 - 12/31/2026")},
            {QDate(2026, 11, 30), QDate(2026, 11, 29), QStringLiteral("The end lies before the begin.")},
            {QDate(2026, 11, 30), QDate(2026, 12, 31), QStringLiteral("11/30/2026 - 12/31/2026")},
        };
        for (const Step& step : steps) {
            // The calendars change one after the other, so the label passes through a mixed
            // interval; only the text after both changes is compared.
            calendar.CalendarBegin->setSelectedDate(step.begin);
            calendar.CalendarEnd->setSelectedDate(step.end);
            EXPECT_EQ(calendar.LbInterval->text(), step.summary) << step.begin.toString().toStdString();
            EXPECT_TRUE(calendar.LbInterval->isVisible());
            // The layout follows the new text only when its events are handled, so the width is
            // compared after that. A label narrower than its hint would show its text cut off.
            QCoreApplication::processEvents();
            EXPECT_GE(calendar.LbInterval->width(), calendar.LbInterval->sizeHint().width());
        }
        Shoot(&calendar, "custominterval-chosen");
        QTest::mouseClick(calendar.BtOk, Qt::LeftButton);
    });
    // Both values go in as the interval the calendars start on and come out as the one confirmed,
    // here that of the last step.
    double begin = Clock::EncodeDate(2026, 12, 1), end = Clock::EncodeDate(2026, 12, 31);
    ASSERT_TRUE(calendar.Execute(begin, end));
    EXPECT_EQ(begin, Clock::EncodeDate(2026, 11, 30));
    EXPECT_EQ(end, Clock::EncodeDate(2026, 12, 31));
}

TEST(FrameIcons, EveryIconIsInTheTheme)
{
    EnsureApplication();
    // The icons are looked up in the system's own theme folder, so the test needs the Breeze theme
    // installed on the machine that runs it.
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("breeze"));
    // Runs over the whole enumeration up to Count, so an icon added before Count is checked
    // without a change here. The name in the failure message tells which one the theme lacks.
    for (int i = 0; i < static_cast<int>(ui::TFrameIcon::Count); ++i) {
        const char* name = ui::FrameIconName(static_cast<ui::TFrameIcon>(i));
        EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromLatin1(name))) << name;
    }
}

} // namespace
