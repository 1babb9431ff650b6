/*
 * Runs the Loans section: a tree of loans above the repayments of the focused loan, with a
 * toolbar, a filter bar and buttons around them. Requests from these parts arrive as posted
 * messages in event, and most of the work ends in RefreshData, which gathers the filters, queries
 * the loans and lets fill_ place them in the tree. A move of the focus runs ShowRepayments, which
 * takes the repayments from the listings that fill_ kept, without a new loan query. Commands and
 * refreshes do nothing until Init has run, nor after Deinit, which stores the panel height.
 */
#include "ui/planning/LoansViewFrame.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "model/Category.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/CellDelegate.h"
#include "platform/rowtree/TreePrinter.h"
#include "store/DataBase.h"
#include "ui/common/ActionsFrame.h"
#include "ui/common/ColumnsDialog.h"
#include "ui/common/EntryImages.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/Hourglass.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/ToolbarParts.h"
#include "ui/editor/TransactionForm.h"
#include "ui/planning/LoanChanges.h"
#include "ui/planning/LoanForm.h"
#include "ui/planning/LoanTexts.h"
#include "ui/planning/LoanTreeFill.h"
#include "ui/planning/LoansFilterFrame.h"
#include "ui/planning/PlanListParts.h"
#include "ui/planning/PlanningMessages.h"
#include "ui/planning/PlanningPrinting.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

using platform::TRowNode;

TFrameLoansView::TFrameLoansView(QWidget* owner) : TSectionFrame(owner)
{
    setObjectName(QStringLiteral("FrameLoansView"));
    BuildControls();
}

// Defined here because destroying what fill_ owns needs the complete type TLoanTreeFill, which
// this file includes.
TFrameLoansView::~TFrameLoansView() = default;

void TFrameLoansView::BuildControls()
{
    FrameLoansFilters1 = new TFrameLoansFilters(this);
    QVBoxLayout* layout = SectionLayout(this, FrameLoansFilters1);
    auto* body = new QHBoxLayout;
    body->setSpacing(8);
    layout->addLayout(body, 1);

    // The tree with the filter bar above it and the repayments below, beside the buttons.
    auto* column = new QWidget(this);
    auto* columnLayout = new QHBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* left = AddFilteredListColumn(columnLayout, FilterPanel, FrameFilters1);
    TopSplitter = AddTreeOverPanel(left, LoansTree, "LoansTree", 120, BottomPanel, 100);
    // The height is asked for per node, as the group rows stand taller than the loans.
    LoansTree->Delegate().SetHeightRule(&LoanRowHeight);
    auto* bottom = new QVBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(4);
    auto* top = new QWidget(BottomPanel);
    top->setObjectName(QStringLiteral("TransactionsTopPanel"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    BtAddRepayment = new QToolButton(top);
    BtAddRepayment->setObjectName(QStringLiteral("BtAddRepayment"));
    BtAddRepayment->setIcon(ThemeIcon("list-add"));
    BtAddRepayment->setFixedSize(26, 26);
    BtAddRepayment->setAutoRaise(true);
    LbRepayments = new QLabel(top);
    LbRepayments->setObjectName(QStringLiteral("LbRepayments"));
    BtCustomizeColumns = new QToolButton(top);
    BtCustomizeColumns->setObjectName(QStringLiteral("BtCustomizeColumns"));
    BtCustomizeColumns->setIcon(ThemeIcon("configure"));
    BtCustomizeColumns->setFixedSize(26, 26);
    BtCustomizeColumns->setAutoRaise(true);
    topLayout->addWidget(BtAddRepayment);
    topLayout->addWidget(LbRepayments, 1);
    topLayout->addWidget(BtCustomizeColumns);
    bottom->addWidget(top);
    TransactionsFrame1 = new TTransactionsFrame(BottomPanel);
    TransactionsFrame1->setObjectName(QStringLiteral("TransactionsFrame1"));
    bottom->addWidget(TransactionsFrame1, 1);
    body->addWidget(column, 1);

    LoanMenu = AddListCommands(this, this, "LoanMenu");
    body->addWidget(ButtonsPanel);

    connect(BtAddRepayment, &QToolButton::clicked, this, &TFrameLoansView::BtAddRepaymentClick);
    connect(BtCustomizeColumns, &QToolButton::clicked, TransactionsFrame1, &TTransactionsFrame::CustomizeColumns);
    // selectionMoved stays empty: the repayments hang on the current row, connected below, and not
    // on the selected rows. After a column move the layout is loaded again at once, while the
    // refill is posted and so runs after this handler has returned.
    ConnectListTree(LoansTree, LoanMenu, BtExpandAll, BtCollapseAll, this,
                    {.updateButtons = [this] { UpdateButtons(); },
                     .selectionMoved = {},
                     .edit = [this] { BtEditClick(); },
                     .customizeColumns = [this] { CustomizeColumns(); },
                     .columnsMoved =
                         [this] {
                             LoadColumns();
                             RequestRefresh();
                         }});
    // The repayments follow the focused loan.
    connect(LoansTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFrameLoansView::ShowRepayments);
    // No selection signal has come yet, so the buttons get their first state here.
    UpdateButtons();
}

// Formats the 28th, a day every month has, for all twelve months of this year and takes the widest
// text. TransactionsFrame1 must be built before this is called, since its tree gives the font.
int TFrameLoansView::RepaymentDateWidth() const
{
    // A date of any month whole, in the list's font and the user's date format, beside the margins.
    QFont font = TransactionsFrame1->TransactionsTreeView->font();
    font.setPointSize(ListFontSize());
    const QFontMetrics metrics(font);
    const int year = vemar::ADate::Year(vemar::ADate::Today());
    int date = 0;
    for (int month = 0; month < 12; ++month)  // Encode counts months from 0
        date = std::max(date, metrics.horizontalAdvance(Settings::GetSettings().FormatDateValue(
                                  vemar::ADate::ToDateTime(vemar::ADate::Encode(year, month, 28)))));
    // Never narrower than 95: a widest date of 70 with an average character of 7 gives 70 + 14 + 8
    // = 92, so 95 is used, while a date of 80 gives 102.
    return std::max(95, date + 2 * metrics.averageCharWidth() + 8);
}

void TFrameLoansView::Init()
{
    if (initialized_) return;
    // A database set earlier is kept; the shared one only fills the gap.
    if (db_ == nullptr) db_ = &vemar::DataBase();
    // The filler holds references to the tree and the database, so both must outlive it. An Init
    // after a Deinit replaces it, and the old listings go with it.
    fill_ = std::make_unique<TLoanTreeFill>(LoansTree->Tree(), *db_);
    fill_->SetEntryImages(&TEntryImages::Shared());
    // Until the user sizes it, the Name column widens to the longest name it shows where it has room.
    LoansTree->SetNameColumn(lcName);
    LoansTree->SetDateColumns({lcDueDate, lcDate});
    FrameLoansFilters1->Init(this, SettingsSection() + QStringLiteral("_Options"));
    // Categorize, rename and access; no favourites, priority, statuses or custom fields.
    FrameActions1->Init(this, vemar::rootLoans, {true, false, false, false, false, true, true, false}, db_);
    FrameFilters1->Init(this, SettingsSection() + QStringLiteral("_Filters"), vemar::rootLoans, false, false, false, false,
                        false, true, true, true, db_);
    // The repayments fill the width of the section with readable names and categories; the empty
    // classification columns give way.
    TransactionsFrame1->SetDefaultColumnWidths({{tcName, 210}, {tcDate, RepaymentDateWidth()}, {tcAmount, 95}, {tcCategory, 145},
                                                {tcFamily, 110}, {tcPayee, 80}, {tcProject, 80}, {tcTags, 65},
                                                {tcProgress, 100}, {tcRemainder, 105}});
    TransactionsFrame1->Init(this, SettingsSection() + QStringLiteral("_Transactions"), true, false, false, false, db_);
    TransactionsFrame1->SetListOptions(false, true, false, false, true, false);
    const int height = ReadSettingInt(SettingsSection(), QStringLiteral("BottomPanelHeight"), 200);
    // The tree gets what the panel leaves: 600 with a stored 200 gives 400 and 200. A splitter not
    // yet laid out can be lower than the stored height, say 100, and the -100 is then raised to 1,
    // since a size must not be negative.
    TopSplitter->setSizes({std::max(1, TopSplitter->height() - height), height});
    // Forgetting the database id makes the next RefreshData take the database for a new one and
    // load its columns.
    databaseId_ = 0;
    FilterPanel->hide();
    initialized_ = true;
    // A section already visible gets no further Show event for this, so its state is taken here;
    // otherwise event sets the flag when the section is shown.
    laidOut_ = isVisible();
    // Has to follow initialized_, because Localize returns at once without it.
    Localize();
}

void TFrameLoansView::Localize()
{
    if (!initialized_) return;
    UseListFont(LoansTree);
    fill_->Texts.Localize();
    BtCustomizeColumns->setToolTip(Tr(23005, "Customize columns"));
    BtAddRepayment->setToolTip(Tr(33104, "Repayments") + QStringLiteral(": ") + Tr(4, "Add"));
    LbRepayments->setText(Tr(33104, "Repayments"));
    LocalizeListCommands(BtAdd, BtEdit, BtDelete, BtMenuAdd, BtMenuEdit, BtMenuDelete, BtExpandAll, BtCollapseAll);
    FrameLoansFilters1->Localize();
    FrameActions1->Localize();
    TransactionsFrame1->Localize();
    FrameFilters1->Localize();
    FitButtonsPanel(ButtonsPanel, {BtAdd, BtEdit, BtDelete}, FrameActions1->BtCategorize->minimumWidth(), 36 + 16);
    // The captions depend on the language, so columns already loaded are loaded again. With none
    // loaded, as in a first Init, this is left to RefreshData, which runs only with an open
    // database.
    if (!LoansTree->Tree().Columns().empty()) LoadColumns();
}

void TFrameLoansView::Activate()
{
    if (!initialized_ || !db_->IsOpen()) return;
    TransactionsFrame1->SetViewOptions(false, false, false, false, false, true);
    TransactionsFrame1->SetGroupOptions(false, false, false, false, false, false);
    FrameLoansFilters1->Refresh();
    FrameActions1->Refresh();
    FrameFilters1->Refresh();
    RequestRefresh();
    LoansTree->setFocus();
}

void TFrameLoansView::Deinit()
{
    if (!initialized_) return;
    // A section not shown since its set-up was never laid out: its panel's height means nothing,
    // and the stored one stays.
    if (laidOut_) WriteSettingInt(SettingsSection(), QStringLiteral("BottomPanelHeight"), BottomPanel->height());
    FrameLoansFilters1->Deinit();
    FrameActions1->Deinit();
    TransactionsFrame1->Deinit();
    FrameFilters1->Deinit();
    // A refresh still waiting in the queue is dropped from here on by the test at the top of
    // RefreshData.
    initialized_ = false;
    laidOut_ = false;
}

void TFrameLoansView::ExecuteCommand(int tag)
{
    if (!initialized_) return;
    // The list commands come first; a tag that RunListCommand does not take goes on to the
    // toolbar, which acts on 7 alone.
    if (!RunListCommand(tag, LoansTree, [this] { BtAddClick(); }, [this] { BtEditClick(); }, [this] { BtDeleteClick(); }))
        FrameLoansFilters1->ExecuteCommand(tag);
}

// --- the tree ----------------------------------------------------------------------------------------

void TFrameLoansView::LoadColumns()
{
    if (!initialized_) return;
    // The database id is part of what selects the layout, which is why RefreshData loads the
    // columns again when the id changes.
    const QString layout = LayoutSectionOf(SettingsSection(), db_->Header().databaseId);
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    std::vector<Settings::TColumn> columns = ListColumns(layout, kLoanColumnCount, LoanColumnCaption);
    // The alignment follows from the column type and is set on every load, whatever the layout
    // holds.
    for (Settings::TColumn& column : columns) column.RightAligned = LoanColumnRightAligned(column.ColumnType);
    // Until the user sizes them: names below a group and a category, and "Repayment amount", need
    // more room than the other columns.
    ApplyDefaultWidths(settings, layout, {{lcName, 210}, {lcAmountToPay, 135}}, columns);
    LoansTree->SetLayoutSection(layout);
    LoansTree->LoadColumns(std::move(columns));
}

void TFrameLoansView::RefreshData()
{
    if (!initialized_ || !db_->IsOpen()) return;
    THourglass hourglass;
    ++refreshCount_;
    TLoanTreeFill& fill = *fill_;
    // Read on each refresh, so a change of the main currency reaches the sums with the next fill.
    fill.ViewCurrency = db_->GetViewState().mainCurrencyId;
    vemar::TLoanQuery query;
    query.StatusOn = FrameLoansFilters1->IsStatusFilterOn();
    query.Completed = FrameLoansFilters1->IsCompletedFilter();
    // The filler outlives this call, so without clearing it an old search would go on narrowing
    // the list after the bar is hidden.
    fill.SearchText.clear();
    // isHidden asks about the panel itself. isVisible would also be false while the whole section
    // is hidden, and a refresh at that time would then ignore an open filter bar.
    if (!FilterPanel->isHidden()) {
        // The filter bar takes over: its lists, its loan status and its search.
        const TFrameFilters& bar = *FrameFilters1;
        ReadFilterBarIds(bar, query.CategoryIds, query.FamilyMemberIds, query.PayeeIds, query.ProjectIds, query.TagIds);
        query.StatusOn = bar.IsFilterOn(TFilterBarModel::fLoanStatus);
        query.Completed = bar.GetLoanStatus() == 1;
        fill.SearchText = bar.GetSearchText().toUpper();
    }
    const uint64_t databaseId = db_->Header().databaseId;
    // The second test covers a tree without columns whose id matches all the same, such as a
    // database id of 0 against the starting value.
    if (databaseId != databaseId_ || LoansTree->Tree().Columns().empty()) {
        databaseId_ = databaseId;
        LoadColumns();
    }
    fill.Options.DebtorsAndCreditors = FrameLoansFilters1->DebtorsAndCreditors();
    fill.Options.Total = FrameLoansFilters1->ShowTotal();
    fill.Options.Grouping = FrameLoansFilters1->Grouping();
    LoansTree->setRootIsDecorated(true);
    // Must be read before Fill adds rows. A tree that an earlier result left without rows counts
    // as a first fill again.
    const bool firstFill = LoansTree->Tree().RowCount() == 0;
    // The vector can be local because Fill moves the repayment lists out of it into its own
    // listings.
    std::vector<vemar::TLoan> loans;
    db_->QueryLoans(loans, query);
    fill.Fill(loans);
    // Closes the refill that Fill leaves open, so that the calls below work on finished, sorted
    // rows.
    LoansTree->EndRefill();
    // Every loan shows at first; later the rows keep what the user opened and closed.
    if (firstFill) LoansTree->expandAll();
    // These two rows are the exception: every refresh opens them again, even if the user had
    // closed them. Either pointer may be null, as when the loans are not divided into these
    // groups.
    for (TRowNode* group : {fill.DebtorsRow(), fill.CreditsRow()})
        if (group != nullptr) LoansTree->expand(LoansTree->IndexOf(group));
    // Called directly because a surviving row keeps its focus: currentChanged need not come, yet
    // the listing behind the row is new.
    ShowRepayments();
    UpdateButtons();
}

void TFrameLoansView::ShowRepayments()
{
    if (!initialized_) return;
    const uint64_t loanId = FocusedLoan();
    const TLoanListing* listing = loanId != 0 ? fill_->Listing(loanId) : nullptr;
    // The listing dates from the last fill, and the loan may have left the store since. Only an
    // entry that is still a loan is shown; otherwise the repayments are emptied, as they are for a
    // group row.
    const vemar::TBaseEntry* stored = listing != nullptr ? db_->FindEntry(loanId, vemar::tblObjects) : nullptr;
    if (stored == nullptr || stored->GetType() != vemar::etLoan) {
        TransactionsFrame1->ShowTransactionList({}, 0);
        return;
    }
    std::vector<vemar::TTransaction>& repayments = fill_->Listing(loanId)->Repayments;
    // The texts are loaded when a loan is first shown, for its whole list at once, so the first
    // repayment answers for the rest. The reference leads into the listing, so the loaded texts
    // stay there until the next fill.
    if (!repayments.empty() && !repayments.front().tagsLoaded) db_->LoadTransactionTexts(repayments);
    TransactionsFrame1->SetListOptions(false, true, listing->Borrowed, false, true, false);
    TransactionsFrame1->ShowTransactionList(repayments, listing->CurrencyId);
}

// Gives 0 when nothing is focused or the row is not a loan. The test of the kind is needed because
// group rows have keys too: "Debtors" has key 1, which would otherwise pass for a loan id.
uint64_t TFrameLoansView::FocusedLoan() const
{
    const TRowNode* node = LoansTree->FocusedNode();
    return node != nullptr && node->Row.RowKind == platform::rkEntry ? node->Row.Key : 0;
}

// Rows other than loans are skipped, so the result can be empty although rows are selected.
std::vector<uint64_t> TFrameLoansView::SelectedLoans() const
{
    std::vector<TRowNode*> nodes;
    LoansTree->CollectSelectedNodes(nodes);
    std::vector<uint64_t> ids;
    for (const TRowNode* node : nodes)
        if (node->Row.RowKind == platform::rkEntry) ids.push_back(node->Row.Key);
    return ids;
}

void TFrameLoansView::UpdateButtons()
{
    // The repayment button follows the helper's result; BtAddRepaymentClick still checks for
    // itself that one loan is meant.
    BtAddRepayment->setEnabled(EnableListCommands(*LoansTree, BtEdit, BtDelete, BtMenuEdit, BtMenuDelete));
}

void TFrameLoansView::CustomizeColumns()
{
    if (!initialized_) return;
    if (!ChooseListColumns(window(), LayoutSectionOf(SettingsSection(), db_->Header().databaseId), kLoanColumnCount,
                           LoanColumnCaption))
        return;
    // The new layout has to be in the tree before the refill, which writes the cells for it. A
    // cancelled dialog leaves both columns and rows as they are.
    LoadColumns();
    RefreshData();
}

// --- commands ------------------------------------------------------------------------------------------

void TFrameLoansView::RequestRefresh()
{
    // RefreshData reads the whole filter state when it runs, so a single run answers all requests
    // waiting at that time and the posts may be merged.
    platform::PostMessage(this, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

// An id of 0 opens the editor for a new loan. Editor.Loan, when set, takes the place of the form;
// either way the callers refresh only on true.
bool TFrameLoansView::RunLoanEditor(uint64_t loanId)
{
    if (Editor.Loan) return Editor.Loan(window(), loanId);
    TFormEditLoan form(window(), db_);
    return form.Execute(loanId);
}

void TFrameLoansView::BtAddClick()
{
    if (initialized_ && RunLoanEditor(0)) RefreshData();
}

void TFrameLoansView::BtEditClick()
{
    if (!initialized_) return;
    // Comes before the selection is read: a search can refill the tree, and nodes collected
    // earlier might no longer be there.
    RunWaitingSearch(*FrameFilters1, {this});
    std::vector<TRowNode*> selected;
    LoansTree->CollectSelectedNodes(selected);
    const uint64_t loanId = FocusedLoan();
    // Both tests are needed: several selected rows name no single loan, and a single row may be a
    // group, for which FocusedLoan gives 0.
    if (selected.size() != 1 || loanId == 0) return;
    if (RunLoanEditor(loanId)) RefreshData();
}

void TFrameLoansView::BtDeleteClick()
{
    if (!initialized_) return;
    RunWaitingSearch(*FrameFilters1, {this});
    // Ids are kept across the question and not nodes, because the dialog's event loop can run a
    // waiting refresh that removes rows.
    const std::vector<uint64_t> loans = SelectedLoans();
    if (loans.empty()) {
        RefreshData();
        return;
    }
    if (!AskYesNo(this, Counted(kTextDeleteLoans, static_cast<long long>(loans.size())))) return;
    TellPassed(DeleteLoans(*db_, loans));
    RefreshData();
}

void TFrameLoansView::BtAddRepaymentClick()
{
    if (!initialized_) return;
    RunWaitingSearch(*FrameFilters1, {this});
    std::vector<TRowNode*> selected;
    LoansTree->CollectSelectedNodes(selected);
    const uint64_t loanId = FocusedLoan();
    // Points into the listings of fill_, which a refresh replaces. All that is needed from it is
    // therefore taken before an editor opens and lets messages run.
    const TLoanListing* listing = loanId != 0 ? fill_->Listing(loanId) : nullptr;
    if (selected.size() != 1 || listing == nullptr) return;
    // The listing keeps only figures, so the account and the terms are read from the database; a
    // loan no longer found there ends the command.
    const std::optional<vemar::TLoan> loan = ReadLoan(*db_, loanId);
    if (!loan) return;
    // Paying back borrowed money takes it out of the account, while a repayment of money lent
    // brings it in.
    const bool moneyOut = loan->borrowed != 0;
    // The next instalment, recorded in the loan's currency at its decimals.
    const double last = Settings::GetSettings().LastEntryDate;
    const TRepaymentProposal proposal =
        ProposeRepayment(*loan, *listing, db_->CurrencyDecimals(listing->CurrencyId),
                         last > 0 ? vemar::ADate::FromDouble(last) : vemar::ADate::Today());
    const double amount = proposal.Amount;
    const vemar::ADate date = proposal.Date;
    uint64_t id = 0;
    if (Editor.Repayment) {
        id = Editor.Repayment(window(), moneyOut, amount, loanId, date, loan->accountId);
    } else {
        TFormTransaction form(window(), db_);
        id = form.ExecuteNew(false, moneyOut, amount, loanId, date, loan->accountId);
    }
    // An id of 0 means that no repayment was recorded, so the list is still right.
    if (id != 0) RefreshData();
}

void TFrameLoansView::ApplyActionToSelection(int code)
{
    if (!initialized_) return;
    RunWaitingSearch(*FrameFilters1, {this});
    // The selected ids are collected here, after the waiting search, so the action meets the loans
    // now listed. The refresh follows even if some of them were passed over.
    TellPassed(BatchLoans(*db_, code, BatchValuesOf(*FrameActions1), SelectedLoans()));
    RefreshData();
    LoansTree->setFocus();
}

void TFrameLoansView::TellPassed(const TChangeOutcome& outcome)
{
    if (outcome.Passed > 0)
        ShowMessage(this, TMessageKind::Warning, Counted(kTextLoansPassed, outcome.Passed));
}

// --- printing ----------------------------------------------------------------------------------------

void TFrameLoansView::Print()
{
    if (!initialized_) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    // Printing a selection means the focused loan, so the choice is offered only while the focus
    // is on a loan and not for selected rows in general.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, FocusedLoan() != 0);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintTo(printer, dialog.printRange() == QAbstractPrintDialog::Selection);
}

bool TFrameLoansView::PrintTo(QPrinter& printer, bool selection)
{
    const TRowNode* focused = LoansTree->FocusedNode();
    // A request for the selection without a focused loan falls back to the whole list.
    const bool loan = selection && focused != nullptr && focused->Row.RowKind == platform::rkEntry;
    return PrintSectionList(printer, font().family(), false, [&](platform::TTreePrinter& print, int width, int& y) {
        if (!loan) {
            LoansTree->PrintList(print, width, y);
            return;
        }
        print.PrintHeading(Tr(2055, "Loan"), y);
        print.PrintRowDetails(focused->Row, y, LoansTree->PrintColumns(width - 2 * print.Unit()));
        // Each print call moves y down by reference; this adds a gap of one and a half units, cut
        // to a whole number: from 100 with a unit of 15 it goes to 122.
        y = static_cast<int>(y + 1.5 * print.Unit());
        print.PrintHeading(Tr(1011, "Transactions"), y);
        // Matches the heading's loan because the repayments frame follows the same focused row.
        TransactionsFrame1->PrintList(print, width, y);
    });
}

// --- messages ----------------------------------------------------------------------------------------

bool TFrameLoansView::event(QEvent* event)
{
    if (event->type() == QEvent::Show && initialized_) laidOut_ = true;
    // Ordinary Qt events give null here and go on to the base class, the Show event above among
    // them.
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        switch (message->id) {
        case kMsgRefresh: RefreshData(); break;
        case kMsgBatchAction: ApplyActionToSelection(static_cast<int>(message->lParam)); break;
        case kMsgCustomizeColumnsOf: CustomizeColumns(); break;
        case kMsgShowFilterBarOf:
            // The panel must change before RefreshData runs, since its hidden state decides
            // whether the filter bar or the toolbar supplies the filters.
            FilterPanel->setVisible(message->lParam == 1);
            if (message->lParam == 1)
                if (QWidget* search = FrameFilters1->findChild<QWidget*>(QStringLiteral("EdSearch"))) search->setFocus();
            RefreshData();
            break;
        case kMsgShowButtonsOf: ButtonsPanel->setVisible(message->lParam == 1); break;
        default: break;
        }
        // A posted message ends here even if its id is not handled above.
        return true;
    }
    return TSectionFrame::event(event);
}

} // namespace ui
