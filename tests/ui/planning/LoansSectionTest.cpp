// The Loans section through its real controls: the toolbar's stored choices, kept across a restart,
// and what they ask of the tree; the filter bar and the buttons panel; the repayments of the focused
// loan in its own currency; the proposal of a new repayment; Delete that asks first and says what it
// passed over; a loan on an account hidden from the user, read as for the administrator; a batch
// action with one Undo; the editor from the buttons and the tree; type-ahead;
// printouts of the tree and of one loan with its repayments; and a picture of the section over the
// demo database.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "LoansFixture.h"
#include "app/demo/DemoDatabase.h"
#include "foundation/SettingsStorage.h"
#include "foundation/SharedKeys.h"
#include "model/Account.h"
#include "model/LoanAmount.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/CellDelegate.h"
#include "platform/rowtree/CellPainting.h"
#include "platform/rowtree/RowTreeView.h"
#include "platform/rowtree/TreePrinter.h"
#include "support/TestUsers.h"
#include "support/ui/RecordingCanvas.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/ActionsFrame.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/MessageBoxes.h"
#include "ui/editor/EditorSession.h"
#include "ui/editor/TransactionForm.h"
#include "ui/planning/LoanForm.h"
#include "ui/planning/LoanTreeFill.h"
#include "ui/planning/LoansFilterFrame.h"
#include "ui/planning/LoansViewFrame.h"
#include "ui/transactions/TransactionChanges.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionsFrame.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace loanstest {
namespace {

using platform::TRowNode;

void Settle()
{
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

int Setting(const char* section, const char* key)
{
    return Settings::GetSettings().ReadInteger(QString::fromLatin1(section), QString::fromLatin1(key), -99);
}

class LoansSectionTest : public LoansFixture {
protected:
    std::unique_ptr<ui::TFrameLoansView> Open(vemar::TDataBase* database = nullptr)
    {
        auto section = std::make_unique<ui::TFrameLoansView>(nullptr);
        section->resize(1280, 760);
        section->SetDatabase(database != nullptr ? database : db.get());
        section->Init();
        section->Localize();
        section->show();
        section->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(section.get()));
        section->Activate();
        Settle();
        return section;
    }
    static std::string Names(const ui::TFrameLoansView& section)
    {
        return Outline(section.LoansTree->Tree(), {});
    }
    // The row of the loan, or of the group row with that key when the loan id is 0.
    static const TRowNode* RowOf(const ui::TFrameLoansView& section, uint64_t key, int32_t kind = platform::rkEntry)
    {
        std::vector<const TRowNode*> stack{&section.LoansTree->Tree().Root()};
        while (!stack.empty()) {
            const TRowNode* node = stack.back();
            stack.pop_back();
            if (node->Parent() != nullptr && node->Row.Key == key && node->Row.RowKind == kind) return node;
            for (const TRowNode* child : node->Children()) stack.push_back(child);
        }
        return nullptr;
    }
    static void Select(ui::TFrameLoansView& section, const std::vector<const TRowNode*>& nodes)
    {
        platform::TRowTreeView* tree = section.LoansTree;
        QItemSelection selection;
        for (const TRowNode* node : nodes) selection.select(tree->IndexOf(node), tree->IndexOf(node));
        tree->selectionModel()->setCurrentIndex(tree->IndexOf(nodes.front()), QItemSelectionModel::NoUpdate);
        tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Settle();
    }
    // A click on the row, its parents opened first as a user would.
    static void Click(const ui::TFrameLoansView& section, const TRowNode* node)
    {
        platform::TRowTreeView* tree = section.LoansTree;
        for (const TRowNode* up = node->Parent(); up != nullptr && up->Parent() != nullptr; up = up->Parent())
            tree->expand(tree->IndexOf(up));
        const QRect rect = tree->visualRect(tree->IndexOf(node));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        Settle();
    }
    static QStringList RepaymentCells(const ui::TFrameLoansView& section, int32_t type)
    {
        QStringList cells;
        const platform::TRowTree& tree = section.TransactionsFrame1->TransactionsTreeView->Tree();
        std::vector<const TRowNode*> stack{&tree.Root()};
        while (!stack.empty()) {
            const TRowNode* node = stack.back();
            stack.pop_back();
            if (node->Parent() != nullptr && node->Row.RowKind == platform::rkEntry)
                if (const platform::VTColumn* cell = tree.CellOf(node->Row, type)) cells << cell->Text;
            for (auto it = node->Children().rbegin(); it != node->Children().rend(); ++it) stack.push_back(*it);
        }
        return cells;
    }
};

// An empty settings file: by category, debtors and creditors with a total, no status filter; the
// choices made are stored and come back at the next start.
TEST_F(LoansSectionTest, ToolbarChoicesAreKeptAcrossARestart)
{
    {
        auto section = Open();
        EXPECT_EQ(1, Setting("LoansView_Options", "ViewMode"));
        EXPECT_EQ(0, Setting("LoansView_Options", "FilterMode"));
        EXPECT_EQ(-99, Setting("LoansView_Options", "ShowTotal")) << "written at the close";
        EXPECT_EQ("Debtors\n  Family\n    Kate's tuition\n  Loan to Bob\nCredits taken\n  Banks\n    Flat in Lyon\n"
                  "    Car loan\nTotal\n",
                  Names(*section));
        ui::TFrameLoansFilters& bar = *section->FrameLoansFilters1;
        bar.BtFamily->trigger();
        bar.BtTotal->trigger();         // off
        bar.BtLoansCredits->trigger();  // off
        bar.BtInProgress->trigger();
        Settle();
        EXPECT_EQ(2, Setting("LoansView_Options", "ViewMode"));
        EXPECT_EQ(1, Setting("LoansView_Options", "FilterMode"));
        EXPECT_EQ("Kate\n  Kate's tuition\nLoan to Bob\nFlat in Lyon\n", Names(*section));
        const QList<int> sizes = section->TopSplitter->sizes();
        section->TopSplitter->setSizes({sizes[0] + sizes[1] - 260, 260});
        section->Deinit();
        EXPECT_EQ(260, Setting("LoansView", "BottomPanelHeight"));
        EXPECT_EQ(0, Setting("LoansView_Options", "ShowTotal"));
        EXPECT_EQ(0, Setting("LoansView_Options", "ShowLoansCredits"));
    }
    {
        auto section = Open();
        EXPECT_TRUE(section->FrameLoansFilters1->BtFamily->isChecked());
        EXPECT_FALSE(section->FrameLoansFilters1->BtTotal->isChecked());
        EXPECT_TRUE(section->FrameLoansFilters1->BtInProgress->isChecked());
        EXPECT_EQ("Kate\n  Kate's tuition\nLoan to Bob\nFlat in Lyon\n", Names(*section));
        EXPECT_EQ(260, section->BottomPanel->height());
        section->Deinit();
    }
    // Stored values out of range: a grouping held to projects, "2" unchecks the groups and checks Total.
    Settings::GetSettings().WriteInteger(QStringLiteral("LoansView_Options"), QStringLiteral("ViewMode"), 9);
    Settings::GetSettings().WriteInteger(QStringLiteral("LoansView_Options"), QStringLiteral("ShowLoansCredits"), 2);
    Settings::GetSettings().WriteInteger(QStringLiteral("LoansView_Options"), QStringLiteral("ShowTotal"), 2);
    auto section = Open();
    EXPECT_TRUE(section->FrameLoansFilters1->BtProjects->isChecked());
    EXPECT_FALSE(section->FrameLoansFilters1->BtLoansCredits->isChecked());
    EXPECT_TRUE(section->FrameLoansFilters1->BtTotal->isChecked());
    EXPECT_EQ(4, Setting("LoansView_Options", "ViewMode"));
    section->Deinit();
}

// The filter bar takes the status filter over while shown and puts the caret in its search box;
// hiding the buttons panel queries nothing.
// A section the session never shows (a hidden page of the main window's stack) keeps the stored
// height of its repayments panel at the close.
TEST_F(LoansSectionTest, TheRepaymentsPanelHeightOfASectionNeverShownIsKept)
{
    Settings::GetSettings().WriteInteger("LoansView", "BottomPanelHeight", 260);
    QStackedWidget window;
    window.addWidget(new QWidget);
    auto* section = new ui::TFrameLoansView(nullptr);
    window.addWidget(section);
    window.resize(1280, 760);
    window.show();
    Settle();
    section->SetDatabase(db.get());
    section->Init();
    section->Deinit();
    EXPECT_EQ(260, Setting("LoansView", "BottomPanelHeight"));
}

TEST_F(LoansSectionTest, FilterBarAndButtonsPanel)
{
    auto section = Open();
    ui::TFrameLoansFilters& bar = *section->FrameLoansFilters1;
    bar.BtCompleted->trigger();
    Settle();
    EXPECT_EQ("Debtors\nCredits taken\n  Banks\n    Car loan\nTotal\n", Names(*section));
    int refreshes = section->RefreshCount();
    section->ExecuteCommand(ui::scSearch);
    Settle();
    EXPECT_TRUE(section->FilterPanel->isVisible());
    EXPECT_EQ(refreshes + 1, section->RefreshCount());
    EXPECT_FALSE(bar.IsStatusFilterOn());
    EXPECT_NE(std::string::npos, Names(*section).find("Flat in Lyon")) << "the toolbar's filter no longer counts";
    EXPECT_EQ(section->FrameFilters1->findChild<QWidget*>(QStringLiteral("EdSearch")), QApplication::focusWidget());
    section->ExecuteCommand(ui::scSearch);
    Settle();
    EXPECT_FALSE(section->FilterPanel->isVisible());
    EXPECT_EQ(std::string::npos, Names(*section).find("Flat in Lyon"));
    refreshes = section->RefreshCount();
    QTest::mouseClick(bar.BtActions, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(section->ButtonsPanel->isVisible());
    EXPECT_EQ(refreshes, section->RefreshCount());
    section->ExecuteCommand(ui::scPreviousPeriod); // nothing in this section
    section->ExecuteCommand(ui::scCopy);
    Settle();
    EXPECT_EQ(refreshes, section->RefreshCount());
    section->Deinit();
}

// The repayments list follows the focus, in the focused loan's currency; the buttons follow the
// selection.
TEST_F(LoansSectionTest, RepaymentsFollowTheFocusedLoan)
{
    auto section = Open();
    Click(*section, RowOf(*section, flat));
    EXPECT_EQ(eur, section->TransactionsFrame1->CurrencyId());
    // What is left after each repayment, in euros (in dollars it would be 1,540 and 990).
    EXPECT_EQ((QStringList{QStringLiteral("-1,400.00"), QStringLiteral("-900.00")}),
              RepaymentCells(*section, ui::tcRemainder));
    EXPECT_TRUE(section->BtEdit->isEnabled());
    EXPECT_TRUE(section->BtAddRepayment->isEnabled());
    Click(*section, RowOf(*section, bobLoan));
    EXPECT_EQ(usd, section->TransactionsFrame1->CurrencyId());
    EXPECT_EQ(4, RepaymentCells(*section, ui::tcRemainder).size()) << "one paid, three scheduled";
    Click(*section, RowOf(*section, ui::lgTotal, platform::rkGroup));
    EXPECT_TRUE(RepaymentCells(*section, ui::tcRemainder).isEmpty());
    EXPECT_FALSE(section->BtEdit->isEnabled());
    EXPECT_FALSE(section->BtDelete->isEnabled());
    EXPECT_FALSE(section->BtAddRepayment->isEnabled());
    Select(*section, {RowOf(*section, flat), RowOf(*section, carLoan)});
    EXPECT_FALSE(section->BtEdit->isEnabled());
    EXPECT_TRUE(section->BtDelete->isEnabled());
    EXPECT_FALSE(section->BtAddRepayment->isEnabled());
    section->Deinit();
}

// A loan's name longer than the Name column's first width shows whole where the list has room for
// it: beside the other columns, or in half the list where they leave less.
TEST_F(LoansSectionTest, LoanNamesTakeTheRoomBesideTheOtherColumns)
{
    const QString name = QStringLiteral("Holiday flat in Lyon, mortgage of the building society (2026)");
    const uint64_t loan = AddLoan(name.toStdU16String(), true, 90000, usd, checking);
    auto section = Open();
    const TRowNode* row = RowOf(*section, loan);
    ASSERT_NE(row, nullptr);
    Click(*section, row);
    platform::TRowTreeView& list = *section->LoansTree;
    const int column = list.Tree().ColumnOfType(ui::lcName);
    ASSERT_EQ(row->Row.Cells[static_cast<size_t>(column)].Text, name);
    const platform::VTColumn& cell = row->Row.Cells[static_cast<size_t>(column)];
    const int needed = platform::TCellDelegate::ContentLeft(*row, column) + platform::PicturesWidth(cell) +
                       QFontMetrics(list.font()).horizontalAdvance(name) + 2;
    int others = 0;
    for (int i = 0; i < list.header()->count(); ++i)
        if (i != column && !list.header()->isSectionHidden(i)) others += list.columnWidth(i);
    const int room = std::max(list.viewport()->width() - others, list.viewport()->width() / 2);
    ASSERT_GT(needed, 210) << "longer than the list's own width of its names";
    ASSERT_LE(needed, room) << "the list has room for it";
    EXPECT_GE(list.visualRect(list.IndexOf(row, column)).width(), needed);
    section->Deinit();
}

// The repayments list's names, longer than its first width, show whole where the list has room
// beside its other columns, the row's picture counted.
TEST_F(LoansSectionTest, RepaymentNamesTakeTheRoomBesideTheOtherColumns)
{
    const QString name = QStringLiteral("Flat in Lyon, repayment schedule, instalment 3");
    const vemar::TLoan loan = StoredLoan(flat);
    vemar::TTransaction t;
    t.fromAccountId = loan.accountId;
    t.amountOut = t.currencyAmount = 400;
    t.currencyId = loan.currencyId;
    t.loanId = flat;
    t.date = today - 2;
    t.description = name.toStdU16String();
    db->AddTransaction(t);
    auto section = Open();
    Click(*section, RowOf(*section, flat));
    ASSERT_TRUE(RepaymentCells(*section, ui::tcName).contains(name));
    platform::TRowTreeView& list = *section->TransactionsFrame1->TransactionsTreeView;
    const int column = list.Tree().ColumnOfType(ui::tcName);
    std::vector<const TRowNode*> stack{&list.Tree().Root()};
    const TRowNode* row = nullptr;
    while (!stack.empty()) {
        const TRowNode* node = stack.back();
        stack.pop_back();
        if (node->Parent() != nullptr && static_cast<int>(node->Row.Cells.size()) > column &&
            node->Row.Cells[static_cast<size_t>(column)].Text == name)
            row = node;
        for (const TRowNode* child : node->Children()) stack.push_back(child);
    }
    ASSERT_NE(row, nullptr);
    const platform::VTColumn& cell = row->Row.Cells[static_cast<size_t>(column)];
    const int picture = cell.Images != nullptr ? cell.Images->ImageSize().width() : 0;
    const int needed = 4 + static_cast<int>(cell.ImageIndexes.size()) * (picture + picture / 4) +
                       QFontMetrics(list.font()).horizontalAdvance(name) + 2;
    EXPECT_GE(list.visualRect(list.IndexOf(row, column)).width(), needed);
    section->Deinit();
}

// A new repayment is proposed as the loan's next instalment, in the loan's currency: its amount to
// pay in monthly parts over its term (for these loans, with interest charged once, the months up to
// the repayment date), counted on from what was repaid, and the exact remainder as the last one. It
// is dated the last date used, but never before the loan's own date: then the day the instalment
// falls due.
TEST_F(LoansSectionTest, RepaymentProposalIsTheNextInstalment)
{
    auto section = Open();
    struct Call {
        bool moneyOut;
        double amount;
        uint64_t loan;
        vemar::ADate date;
        uint64_t account;
    };
    std::vector<Call> calls;
    uint64_t stored = 0;
    section->Editor.Repayment = [&](QWidget*, bool moneyOut, double amount, uint64_t loan, vemar::ADate date,
                                    uint64_t account) {
        calls.push_back({moneyOut, amount, loan, date, account});
        return stored;
    };
    const auto propose = [&](uint64_t loan) {
        Click(*section, RowOf(*section, loan));
        QTest::mouseClick(section->BtAddRepayment, Qt::LeftButton);
        Settle();
    };
    Settings::GetSettings().LastEntryDate = vemar::ADate::ToDateTime(today - 3);
    for (uint64_t loan : {flat, bobLoan, carLoan}) propose(loan);
    ASSERT_EQ(3u, calls.size());
    // The flat: 2,000 EUR in 36 parts of 55.56 (the last 55.40); 1,100 repaid, within the 20th part.
    EXPECT_TRUE(calls[0].moneyOut);
    EXPECT_DOUBLE_EQ(-55.56, calls[0].amount);
    EXPECT_EQ(flat, calls[0].loan);
    EXPECT_EQ(euroAccount, calls[0].account);
    EXPECT_EQ(today - 3, calls[0].date);
    // Bob's 500 USD in 28 parts of 17.86 up to the end of June; 200 repaid.
    EXPECT_FALSE(calls[1].moneyOut);
    EXPECT_DOUBLE_EQ(17.86, calls[1].amount);
    EXPECT_EQ(0.0, calls[2].amount) << "the car loan is paid off";

    // The last date used lies before the loan's date: the 20th part's own day.
    Settings::GetSettings().LastEntryDate = vemar::ADate::ToDateTime(StoredLoan(flat).date - 30);
    propose(flat);
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ(vemar::InstalmentDate(StoredLoan(flat).date, 20), calls[3].date);
    EXPECT_GE(calls[3].date, StoredLoan(flat).date);

    // 35 parts repaid: the last one is what is left, to the cent.
    AddRepayment(flat, 844.60, today - 1);
    section->Activate();
    Settle();
    propose(flat);
    ASSERT_EQ(5u, calls.size());
    EXPECT_DOUBLE_EQ(-55.40, calls[4].amount);

    // A stored repayment refreshes the section; a cancelled one does not.
    const int refreshes = section->RefreshCount();
    stored = 1;
    QTest::mouseClick(section->BtAddRepayment, Qt::LeftButton);
    Settle();
    EXPECT_EQ(refreshes + 1, section->RefreshCount());
    section->Deinit();
}

// Delete asks first (No the default); Yes deletes the chosen loans in one step, unlinking their
// transactions, and one Undo brings back loans and links. A group row chosen with them stands for
// nothing.
TEST_F(LoansSectionTest, DeleteAsksAndOneUndoRestores)
{
    auto section = Open();
    std::vector<QString> questions;
    bool answer = false;
    ui::TMessageResponder responder([&](ui::TMessageKind kind, const QString& text) {
        EXPECT_EQ(ui::TMessageKind::Question, kind);
        questions.push_back(text);
        return answer;
    });
    Select(*section, {RowOf(*section, flat), RowOf(*section, carLoan), RowOf(*section, ui::lgTotal, platform::rkGroup)});
    QTest::mouseClick(section->BtDelete, Qt::LeftButton);
    Settle();
    ASSERT_EQ(1u, questions.size());
    EXPECT_TRUE(questions.front().contains(QStringLiteral("2"))) << questions.front().toStdString();
    EXPECT_NE(nullptr, db->FindEntry(flat, vemar::tblObjects)) << "No keeps them";
    answer = true;
    QTest::mouseClick(section->BtDelete, Qt::LeftButton);
    Settle();
    EXPECT_EQ(nullptr, db->FindEntry(flat, vemar::tblObjects));
    EXPECT_EQ(nullptr, db->FindEntry(carLoan, vemar::tblObjects));
    EXPECT_EQ("Debtors\n  Family\n    Kate's tuition\n  Loan to Bob\nCredits taken\nTotal\n", Names(*section));
    EXPECT_EQ(vemar::ukDelete, db->GetUndoKind());
    db->Undo();
    section->Activate();
    Settle();
    EXPECT_NE(std::string::npos, Names(*section).find("Flat in Lyon"));
    Click(*section, RowOf(*section, flat));
    EXPECT_EQ(2, RepaymentCells(*section, ui::tcRemainder).size()) << "the repayments are linked again";
    // One loan chosen: the question speaks of one.
    answer = false;
    Select(*section, {RowOf(*section, flat)});
    QTest::mouseClick(section->BtDelete, Qt::LeftButton);
    Settle();
    ASSERT_EQ(3u, questions.size());
    EXPECT_EQ(questions.back(), QStringLiteral("Delete 1 loan? Its payout and repayments stay, no longer linked to a loan."));
    EXPECT_NE(nullptr, db->FindEntry(flat, vemar::tblObjects));
    section->Deinit();
}

// Logged in beside another user: a loan that user keeps read only is passed over, and the user is
// told how many.
TEST_F(LoansSectionTest, DeleteSaysHowManyItPassedOver)
{
    const uint64_t ann = AddUser(u"Ann");
    const uint64_t me = AddUser(u"Me");
    vemar::TLoan kates = StoredLoan(tuition);
    kates.SetOwner(1, 0, ann);
    db->UpdateLoan(kates);
    ASSERT_TRUE(db->LoginUser(me));
    auto section = Open();
    std::vector<std::pair<ui::TMessageKind, QString>> boxes;
    ui::TMessageResponder responder([&](ui::TMessageKind kind, const QString& text) {
        boxes.emplace_back(kind, text);
        return true;
    });
    Select(*section, {RowOf(*section, tuition), RowOf(*section, bobLoan)});
    section->LoansTree->setFocus();
    section->ExecuteCommand(ui::scDelete);
    Settle();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(boxes[0].second, QStringLiteral("Delete 2 loans? Their payouts and repayments stay, no longer linked to a loan."));
    EXPECT_EQ(ui::TMessageKind::Warning, boxes[1].first);
    EXPECT_EQ(boxes[1].second, QStringLiteral("1 of the chosen loans was not changed: it, or a transaction linked to it, "
                                              "is hidden from you or belongs to another user and may not be changed."));
    EXPECT_NE(nullptr, db->FindEntry(tuition, vemar::tblObjects));
    EXPECT_EQ(nullptr, db->FindEntry(bobLoan, vemar::tblObjects));
    section->Deinit();
}

// The euro account hidden from Me through an account group of Ann's: the flat in Lyon, repaid out of
// that account and Me's to see (the loan itself now lies on Euro cash, which Me sees), reads what the
// administrator reads (its paid, remainder and progress, its group's sums and the total), but its
// repayments, hidden from Me with the account, are not listed. The account itself stays out of Me's
// reach.
TEST_F(LoansSectionTest, RepaymentsThroughAnAccountHiddenFromTheUserCountButAreNotListed)
{
    const uint64_t euroCash = AddAccount(u"Euro cash", eur);
    for (uint64_t id : {flat, tuition}) {
        vemar::TLoan loan = StoredLoan(id);
        loan.accountId = euroCash;
        ASSERT_TRUE(db->UpdateLoan(loan));
    }
    const uint64_t ann = AddUser(u"Ann");
    const uint64_t me = AddUser(u"Me");
    auto group = std::make_unique<vemar::TAccGroup>();
    group->name = u"Ann's";
    group->SetOwner(0, 1, ann);
    const uint64_t anns = db->AddEntry(std::move(group), 0, vemar::CurrentTimestamp());
    auto account = std::make_unique<vemar::TAccount>(*db->FindAccount(euroAccount));
    account->LoadStrings(*db);
    account->groupId = anns;
    db->StoreEntry(std::move(account), vemar::CurrentTimestamp());

    // The repayments list with its account column, as the user can choose it.
    Settings::GetSettings().WriteInteger(
        ui::LayoutSectionOf(QStringLiteral("LoansView_Transactions"), db->Header().databaseId),
        Settings::PrefixedKey(SharedHeaderConstants::ShowColumns_, ui::tcAccount), 1);

    struct Seen {
        std::string tree;
        std::vector<double> progress; // of every row, in tree order
        QStringList repayments;       // amount and remainder of each repayment
        std::vector<double> repaymentProgress;
        QStringList accounts;
    };
    const auto read = [&] {
        auto section = Open();
        Seen seen;
        const platform::TRowTree& tree = section->LoansTree->Tree();
        seen.tree = Outline(tree, {ui::lcAmountToPay, ui::lcPaid, ui::lcRemainder});
        std::vector<const TRowNode*> stack{&tree.Root()};
        while (!stack.empty()) {
            const TRowNode* node = stack.back();
            stack.pop_back();
            if (const platform::VTColumn* cell = node->Parent() ? tree.CellOf(node->Row, ui::lcProgress) : nullptr)
                seen.progress.push_back(cell->Value);
            for (auto it = node->Children().rbegin(); it != node->Children().rend(); ++it) stack.push_back(*it);
        }
        Click(*section, RowOf(*section, flat));
        const QStringList amounts = RepaymentCells(*section, ui::tcAmount);
        const QStringList remainders = RepaymentCells(*section, ui::tcRemainder);
        for (qsizetype i = 0; i < amounts.size(); ++i) seen.repayments << amounts[i] + u'|' + remainders.value(i);
        const platform::TRowTree& list = section->TransactionsFrame1->TransactionsTreeView->Tree();
        stack = {&list.Root()};
        while (!stack.empty()) {
            const TRowNode* node = stack.back();
            stack.pop_back();
            if (node->Row.RowKind == platform::rkEntry)
                if (const platform::VTColumn* cell = list.CellOf(node->Row, ui::tcProgress))
                    seen.repaymentProgress.push_back(cell->Value);
            for (auto it = node->Children().rbegin(); it != node->Children().rend(); ++it) stack.push_back(*it);
        }
        seen.accounts = RepaymentCells(*section, ui::tcAccount);
        section->Deinit();
        return seen;
    };
    const Seen admin = read();
    ASSERT_NE(std::string::npos, admin.tree.find("Flat in Lyon | EUR-2,000.00 | EUR-1,100.00 | EUR-900.00"))
        << admin.tree;
    EXPECT_EQ(QStringList({QStringLiteral("-600.00|-1,400.00"), QStringLiteral("-500.00|-900.00")}), admin.repayments);
    EXPECT_EQ(2u, admin.repaymentProgress.size());
    EXPECT_EQ(QStringList({QStringLiteral("Euro account"), QStringLiteral("Euro account")}), admin.accounts);

    ASSERT_TRUE(db->LoginUser(me));
    ASSERT_TRUE(db->IsAccountHiddenById(euroAccount));
    const Seen mine = read();
    EXPECT_EQ(admin.tree, mine.tree);
    EXPECT_EQ(admin.progress, mine.progress);
    EXPECT_TRUE(mine.repayments.isEmpty()) << mine.repayments.join(u',').toStdString();
    EXPECT_TRUE(mine.repaymentProgress.empty());
    EXPECT_TRUE(mine.accounts.isEmpty());
    EXPECT_TRUE(db->IsAccountLocked(euroAccount));
}

// Over the demo database, Savings hidden from Teen (it is Parent's): "Extra via savings", a repayment
// of the car loan out of Savings alone, counts in the loans as Teen reads them as for the
// administrator, but Teen's repayments list, which the editor, Copy and the printout of the
// selection go by, leaves it out.
TEST_F(LoansSectionTest, ARepaymentHiddenThroughItsAccountCountsButIsNeitherListedNorPrinted)
{
    const std::u16string path = dir->filePath("demo.xqd").toStdU16String();
    ASSERT_EQ(demo::WriteDemoDatabase(path, demo::TLanguage::English, vemar::ADate::Today()), 0);
    vemar::TDataBase demoDb;
    ASSERT_EQ(demoDb.OpenDataBase(path), 0);
    uint64_t savings = 0;
    vemar::TLoan car;
    for (const auto& [id, e] : demoDb.GetTable(vemar::tblObjects)) {
        if (const auto* a = dynamic_cast<const vemar::TAccount*>(e.get())) {
            vemar::TAccount account(*a);
            account.LoadStrings(demoDb);
            if (account.name == u"Savings") savings = id;
        } else if (const auto* l = dynamic_cast<const vemar::TLoan*>(e.get())) {
            vemar::TLoan loan(*l);
            loan.LoadStrings(demoDb);
            if (loan.name == u"Car loan") car = loan;
        }
    }
    ASSERT_NE(0u, savings);
    ASSERT_NE(0u, car.GetId());
    const uint64_t parent = testsupport::AddUser(demoDb, u"Parent");
    const uint64_t teen = testsupport::AddUser(demoDb, u"Teen");
    auto account = std::make_unique<vemar::TAccount>(*demoDb.FindAccount(savings));
    account->LoadStrings(demoDb);
    account->SetOwner(0, 1, parent);
    ASSERT_NE(0u, demoDb.StoreEntry(std::move(account), vemar::CurrentTimestamp()));
    vemar::TTransaction extra;
    extra.fromAccountId = savings;
    extra.amountOut = 250;
    extra.currencyId = car.currencyId;
    extra.currencyAmount = 250;
    extra.loanId = car.GetId();
    extra.date = vemar::ADate::Today() - 3;
    extra.description = u"Extra via savings";
    ASSERT_NE(0u, demoDb.AddTransaction(extra));

    struct Seen {
        std::string tree;
        QStringList repayments;
        bool printed = false;
    };
    const QString name = QStringLiteral("Extra via savings");
    const auto read = [&] {
        auto section = Open(&demoDb);
        Seen seen;
        seen.tree = Outline(section->LoansTree->Tree(), {ui::lcAmountToPay, ui::lcPaid, ui::lcRemainder});
        Click(*section, RowOf(*section, car.GetId()));
        seen.repayments = RepaymentCells(*section, ui::tcName);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir->filePath("loan.pdf"));
        {
            uitest::PrinterRecordingCanvas canvas(printer, QStringLiteral("DejaVu Sans"));
            platform::TTreePrinter print(canvas, platform::TTreePrinter::UnitOf(canvas), QStringLiteral("Hollowmere"));
            int y = print.Unit();
            section->TransactionsFrame1->PrintList(print, canvas.PageWidth(), y);
            print.PrintPageFooter();
            seen.printed = canvas.Printed(name);
        }
        section->Deinit();
        return seen;
    };
    const Seen admin = read();
    ASSERT_TRUE(admin.repayments.contains(name)) << admin.repayments.join(u',').toStdString();
    EXPECT_TRUE(admin.printed);

    ASSERT_TRUE(demoDb.LoginUser(teen));
    ASSERT_TRUE(demoDb.IsAccountHiddenById(savings));
    const Seen teens = read();
    EXPECT_EQ(admin.tree, teens.tree) << "the loans' figures read the same";
    EXPECT_FALSE(teens.repayments.contains(name));
    EXPECT_EQ(admin.repayments.size() - 1, teens.repayments.size());
    EXPECT_FALSE(teens.printed);
}

// The euro account hidden from Me through an account group of Ann's: the flat in Lyon and Kate's
// tuition, on that account, are hidden from Me with it. The Loans section does not list them (nor
// count them in its sums), and the loan menu of the transaction editor does not offer them; the loans
// on Checking stay.
TEST_F(LoansSectionTest, ALoanOnAnAccountHiddenFromTheUserIsNotShownToThem)
{
    const uint64_t ann = AddUser(u"Ann");
    const uint64_t me = AddUser(u"Me");
    auto group = std::make_unique<vemar::TAccGroup>();
    group->name = u"Ann's";
    group->SetOwner(0, 1, ann);
    const uint64_t anns = db->AddEntry(std::move(group), 0, vemar::CurrentTimestamp());
    auto account = std::make_unique<vemar::TAccount>(*db->FindAccount(euroAccount));
    account->LoadStrings(*db);
    account->groupId = anns;
    db->StoreEntry(std::move(account), vemar::CurrentTimestamp());
    const auto offered = [this] {
        ui::TEditorSession session(*db);
        QStringList captions;
        for (const ui::TEditorMenuItem& item : session.LoanMenu()) captions << item.caption;
        return captions;
    };
    EXPECT_EQ(QStringList({QStringLiteral("<none>"), QStringLiteral("Flat in Lyon"), QStringLiteral("Loan to Bob"),
                           QStringLiteral("Kate's tuition")}),
              offered());

    ASSERT_TRUE(db->LoginUser(me));
    ASSERT_TRUE(db->IsAccountHiddenById(euroAccount));
    auto section = Open();
    const std::string names = Names(*section);
    EXPECT_EQ(std::string::npos, names.find("Flat in Lyon")) << names;
    EXPECT_EQ(std::string::npos, names.find("Kate's tuition")) << names;
    EXPECT_NE(std::string::npos, names.find("Car loan")) << names;
    EXPECT_NE(std::string::npos, names.find("Loan to Bob")) << names;
    EXPECT_EQ(nullptr, RowOf(*section, flat));
    section->Deinit();
    EXPECT_EQ(QStringList({QStringLiteral("<none>"), QStringLiteral("Loan to Bob")}), offered());
}

// "Read only" on the actions panel marks the chosen loans (a group row stands for none of its
// loans); one Undo takes it back.
TEST_F(LoansSectionTest, BatchActionFromThePanel)
{
    auto section = Open();
    Select(*section, {RowOf(*section, ui::lgDebtors, platform::rkGroup), RowOf(*section, flat), RowOf(*section, bobLoan)});
    QAction* readOnly = section->FrameActions1->ROMenu->findChild<QAction*>(QStringLiteral("BtReadOnly"));
    ASSERT_NE(nullptr, readOnly);
    readOnly->trigger();
    Settle();
    EXPECT_TRUE(StoredLoan(flat).IsReadOnly());
    EXPECT_TRUE(StoredLoan(bobLoan).IsReadOnly());
    EXPECT_FALSE(StoredLoan(tuition).IsReadOnly()) << "below Debtors, not chosen itself";
    EXPECT_EQ(vemar::ukEdit, db->GetUndoKind());
    db->Undo();
    EXPECT_FALSE(StoredLoan(flat).IsReadOnly());
    EXPECT_FALSE(StoredLoan(bobLoan).IsReadOnly());
    section->Deinit();
}

// Commands act on the rows the list shows: given while the search box's pause still runs (typed
// fast, then the command), Edit, Add repayment, Delete and a batch action first run the search and
// leave a loan it hides alone.
TEST_F(LoansSectionTest, CommandsGivenInTheSearchPauseLeaveHiddenLoansAlone)
{
    auto section = Open();
    section->ExecuteCommand(ui::scSearch);
    Settle();
    ASSERT_TRUE(section->FilterPanel->isVisible());
    std::vector<uint64_t> opened;
    section->Editor.Loan = [&](QWidget*, uint64_t id) {
        opened.push_back(id);
        return false;
    };
    section->Editor.Repayment = [&](QWidget*, bool, double, uint64_t loan, vemar::ADate, uint64_t) {
        opened.push_back(loan);
        return uint64_t{0};
    };
    std::vector<QString> told;
    ui::TMessageResponder responder([&](ui::TMessageKind, const QString& text) {
        told.push_back(text);
        return true;
    });
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"Edit", [&] { QTest::mouseClick(section->BtEdit, Qt::LeftButton); }},
        {"Add repayment", [&] { QTest::mouseClick(section->BtAddRepayment, Qt::LeftButton); }},
        {"Delete",
         [&] {
             section->LoansTree->setFocus();
             section->ExecuteCommand(ui::scDelete);
         }},
        {"batch", [&] { platform::PostMessage(section.get(), ui::kMsgBatchAction, ui::baCategory, ui::baCategory); }},
    };
    const uint64_t banks = StoredLoan(flat).tagged.categoryId;
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        section->FrameFilters1->EdSearchClear->trigger();
        Settle();
        Click(*section, RowOf(*section, flat));
        const uint32_t before = db->UndoPosition();
        QTest::keyClicks(section->FrameFilters1->EdSearch, QStringLiteral("Kate"));
        ASSERT_TRUE(section->FrameFilters1->SearchTimer->isActive()) << "the pause runs";
        command.run();
        Settle();
        EXPECT_EQ(RowOf(*section, flat), nullptr) << "the search ran first";
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(db->UndoPosition(), before);
        ASSERT_NE(db->FindEntry(flat, vemar::tblObjects), nullptr);
        EXPECT_EQ(StoredLoan(flat).tagged.categoryId, banks);
    }
    section->Deinit();
}

// Add, Edit (button, double click, command) open the loan editor; a group row opens nothing.
TEST_F(LoansSectionTest, EditorFromTheButtonsAndTheTree)
{
    auto section = Open();
    std::vector<uint64_t> opened;
    section->Editor.Loan = [&](QWidget*, uint64_t id) {
        opened.push_back(id);
        return false;
    };
    QTest::mouseClick(section->BtAdd, Qt::LeftButton);
    Click(*section, RowOf(*section, flat));
    QTest::mouseClick(section->BtEdit, Qt::LeftButton);
    const TRowNode* bob = RowOf(*section, bobLoan);
    Click(*section, bob); // the first click of the double click
    QTest::mouseDClick(section->LoansTree->viewport(), Qt::LeftButton, {},
                       section->LoansTree->visualRect(section->LoansTree->IndexOf(bob)).center());
    Settle();
    section->ExecuteCommand(ui::scEdit);
    Click(*section, RowOf(*section, ui::lgDebtors, platform::rkGroup));
    section->ExecuteCommand(ui::scEdit);
    section->ExecuteCommand(ui::scAdd);
    Settle();
    EXPECT_EQ((std::vector<uint64_t>{0, flat, bobLoan, bobLoan, 0}), opened);
    section->Deinit();
}

// Typing selects the first row whose name begins with what was typed; a text longer than a name
// that begins it matches nothing.
TEST_F(LoansSectionTest, TypeAheadNeedsTheNameToBeginWithTheText)
{
    auto section = Open();
    EXPECT_TRUE(section->LoansTree->SelectByTypeAhead(QStringLiteral("fla")));
    EXPECT_EQ(flat, section->LoansTree->FocusedNode()->Row.Key);
    EXPECT_FALSE(section->LoansTree->SelectByTypeAhead(QStringLiteral("Car loans")));
    EXPECT_FALSE(section->LoansTree->SelectByTypeAhead(QStringLiteral("lyon"))) << "within the name, not its start";
    EXPECT_EQ(flat, section->LoansTree->FocusedNode()->Row.Key);
    section->Deinit();
}

// The printouts as PDF files: the tree, and the focused loan with its repayments. With
// HOLLOWMERE_KEEP_PDF set to a folder, the files are copied there to be looked at.
void PrintToPdf(ui::TFrameLoansView& section, const QDir& dir, bool selection)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString name = selection ? QStringLiteral("loan.pdf") : QStringLiteral("loans.pdf");
    const QString path = dir.filePath(name);
    printer.setOutputFileName(path);
    ASSERT_TRUE(section.PrintTo(printer, selection));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");
    EXPECT_GT(pdf.size(), 5000);
    if (const QString keep = qEnvironmentVariable("HOLLOWMERE_KEEP_PDF"); !keep.isEmpty()) {
        QFile::remove(QDir(keep).filePath(name));
        QFile::copy(path, QDir(keep).filePath(name));
    }
}

TEST_F(LoansSectionTest, PrintsTheTree)
{
    auto section = Open();
    Click(*section, RowOf(*section, flat));
    PrintToPdf(*section, QDir(dir->path()), false);
    section->Deinit();
}

TEST_F(LoansSectionTest, PrintsOneLoanWithItsRepayments)
{
    auto section = Open();
    Click(*section, RowOf(*section, flat));
    PrintToPdf(*section, QDir(dir->path()), true);
    section->Deinit();
}

// The demo's loans printed on A4 in the printer's fonts: every caption ("Repayment amount" too),
// figure and date of the tree whole.
TEST_F(LoansSectionTest, ThePrintedTreeKeepsItsCaptionsFiguresAndDatesWhole)
{
    const std::u16string path = dir->filePath("demo.xqd").toStdU16String();
    ASSERT_EQ(demo::WriteDemoDatabase(path, demo::TLanguage::English, vemar::ADate::Today()), 0);
    vemar::TDataBase demoDb;
    ASSERT_EQ(demoDb.OpenDataBase(path), 0);
    auto section = Open(&demoDb);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(dir->filePath("loans.pdf"));
    {
        uitest::PrinterRecordingCanvas canvas(printer, QStringLiteral("DejaVu Sans"));
        ASSERT_TRUE(canvas.IsActive());
        platform::TTreePrinter print(canvas, platform::TTreePrinter::UnitOf(canvas), QStringLiteral("Hollowmere"));
        int y = print.Unit();
        section->LoansTree->PrintList(print, canvas.PageWidth(), y);
        print.PrintPageFooter();
        const platform::TRowTree& tree = section->LoansTree->Tree();
        ASSERT_GE(tree.ColumnOfType(ui::lcAmountToPay), 0);
        std::vector<int> whole; // the figures and dates
        for (int i = 0; i < tree.VisibleColumnCount(); ++i) {
            const platform::TTreeColumn& column = tree.Columns()[static_cast<size_t>(i)];
            EXPECT_TRUE(canvas.Printed(column.Caption)) << column.Caption.toStdString();
            if (column.RightAligned || column.Type == ui::lcDate || column.Type == ui::lcDueDate) whole.push_back(i);
        }
        int loans = 0;
        std::vector<const TRowNode*> stack{&tree.Root()};
        while (!stack.empty()) {
            const TRowNode* node = stack.back();
            stack.pop_back();
            for (const TRowNode* child : node->Children()) {
                stack.push_back(child);
                loans += child->Row.RowKind == platform::rkEntry ? 1 : 0;
                for (const int column : whole) {
                    const QString& text = child->Row.Cells[static_cast<size_t>(column)].Text;
                    if (!text.isEmpty()) {
                        EXPECT_TRUE(canvas.Printed(text)) << text.toStdString();
                    }
                }
            }
        }
        EXPECT_EQ(loans, 4);
    }
    section->Deinit();
}

// The section over the demo database, as a person sees it; with HOLLOWMERE_SCREENSHOTS set, the
// picture is written there.
TEST_F(LoansSectionTest, OverTheDemoDatabase)
{
    const std::u16string path = dir->filePath("demo.xqd").toStdU16String();
    ASSERT_EQ(demo::WriteDemoDatabase(path, demo::TLanguage::English, vemar::ADate::Today()), 0);
    vemar::TDataBase demoDb;
    ASSERT_EQ(demoDb.OpenDataBase(path), 0);
    ui::FillEntryIcons();
    auto section = Open(&demoDb);
    QTest::qWait(200);
    const std::string names = Names(*section);
    for (const char* loan : {"Car loan", "Tools for Sam", "Laptop on instalments", "Holiday flat in Spain"})
        EXPECT_NE(std::string::npos, names.find(loan)) << loan << "\n" << names;
    for (QLabel* label : section->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    const QString shots = qEnvironmentVariable("HOLLOWMERE_SCREENSHOTS");
    if (!shots.isEmpty()) section->grab().save(QDir(shots).filePath("loans-section.png"));
    // The car loan focused, its repayments below; then the editor on it with the amount to pay open.
    uint64_t car = 0;
    for (const auto& [id, listing] : section->Fill()->Listings())
        if (listing.Borrowed && listing.Repayments.size() > 5 && listing.CurrencyId == demoDb.GetViewState().mainCurrencyId)
            car = id;
    ASSERT_NE(0u, car);
    // Its repayments to come end the loan to the cent: the last one is what the others leave.
    const std::vector<vemar::TTransaction>& carRepayments = section->Fill()->Listing(car)->Repayments;
    ASSERT_FALSE(carRepayments.empty());
    EXPECT_NEAR(carRepayments.back().loanRemainder, 0, 0.001) << carRepayments.back().loanRemainder;
    EXPECT_NEAR(carRepayments.back().loanProgress, 1, 1e-9);
    for (size_t i = 0; i + 1 < carRepayments.size(); ++i)
        EXPECT_LT(carRepayments[i].loanRemainder, -0.001) << "paid off only by the last one, " << i;
    Click(*section, RowOf(*section, car));
    if (!shots.isEmpty()) section->grab().save(QDir(shots).filePath("loans-section-focused.png"));
    Settings::GetSettings().WriteInteger("EditLoan", "RightPanelVisible", 1);
    Settings::GetSettings().WriteInteger("EditLoan", "WindowWidth", 900);
    Settings::GetSettings().WriteInteger("EditLoan", "WindowHeight", 520);
    uitest::WhenModalOf<ui::TFormEditLoan>([&](ui::TFormEditLoan* f) {
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(QStringLiteral("9,930.28"), f->EdTotalAmount->text()) << "the stored amount agrees with the terms";
        QTest::mouseClick(f->PercentPanel->Header, Qt::LeftButton);
        QTest::qWait(100);
        for (QLabel* label : f->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        if (!shots.isEmpty()) f->grab().save(QDir(shots).filePath("loan-editor.png"));
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    section->BtEditClick();
    section->Deinit();
}

} // namespace
} // namespace loanstest
