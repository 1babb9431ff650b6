/*
 * Turns posted messages into calls on three child frames: the accounts panel, the view bar and the
 * list. A query passes through RefreshData, which reads the selected accounts and the view bar's
 * choices, hands them to the list as options, and only then has it fill its rows. Init must run
 * before Activate, RefreshData or Print have any effect, since each checks initialized_. Deinit
 * clears that flag, so a refresh still queued at closing does nothing.
 */
#include "ui/transactions/TransactionsViewFrame.h"

#include <QToolButton>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/FormGround.h"
#include "ui/transactions/ListMessages.h"
#include "ui/transactions/ListPrinting.h"
#include "ui/transactions/TransactionsFilters.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

TTransactionsViewFrame::TTransactionsViewFrame(QWidget* owner)
    : TAccountsSectionFrame(owner, "TransactionsViewFrame", "TransactionsPanel")
{
    accountsPanelVisible_ = true;
    FrameTransactionsFilters = new TFrameTransactionsFilters(ToolbarPanel());
    PlaceToolbar(FrameTransactionsFilters);
    TransactionsFrame = new TTransactionsFrame(ContentPanel());
    PlaceContent(TransactionsFrame);
}

TTransactionsViewFrame::~TTransactionsViewFrame() = default;

void TTransactionsViewFrame::Init()
{
    if (initialized_)
        return;
    UseDatabase();
    const QString section = SettingsSection();
    FrameTransactionsFilters->Init(this, section, true, db_);
    AccountsFrame->Init(this, db_);
    TransactionsFrame->Init(this, section, false, false, false, false, db_);
    ReadAccountsPanel(true);
    // Set last, so a RefreshData reached earlier returns before it uses children that are only
    // partly set up.
    initialized_ = true;
}

void TTransactionsViewFrame::Localize()
{
    BtAccounts->setText(Translate(1005, QStringLiteral("Accounts")));
    FrameTransactionsFilters->Localize();
    AccountsFrame->Localize();
    TransactionsFrame->Localize();
    // Localize may run before Init; the accounts menu is then left alone.
    if (initialized_)
        UpdateAccountsMenu();
}

void TTransactionsViewFrame::Activate()
{
    if (!initialized_ || !db_->IsOpen())
        return;
    ReadShowHidden();
    FrameTransactionsFilters->UseSharedPeriod();
    AccountsFrame->Activate(showHidden_);
    UpdateAccountsMenu();
    platform::PostMessage(this, kMsgPeriodSet);
    TransactionsFrame->TransactionsTreeView->setFocus();
}

void TTransactionsViewFrame::Deinit()
{
    if (!initialized_)
        return;
    StoreAccountsPanel();
    FrameTransactionsFilters->Deinit();
    AccountsFrame->Deinit();
    TransactionsFrame->Deinit();
    initialized_ = false;
}

void TTransactionsViewFrame::Print()
{
    if (initialized_)
        PrintTransactionsListWithDialog(this, *TransactionsFrame);
}

// Both children get every tag without a check here, because the list ignores tags outside 1 to 4.
void TTransactionsViewFrame::ExecuteCommand(int tag)
{
    TransactionsFrame->ExecuteCommand(tag);
    FrameTransactionsFilters->ExecuteCommand(tag);
}

void TTransactionsViewFrame::RefreshData()
{
    if (!initialized_ || !db_->IsOpen())
        return;
    ++refreshCount_;
    // Currency 0 and an empty set are the starting values that GetSelection fills in.
    uint64_t currency = 0;
    std::set<uint64_t> accounts;
    AccountsFrame->GetSelection(currency, accounts);
    const TViewBarModel& view = FrameTransactionsFilters->Model();
    // The options go in before UpdateData, which fills the tree under them; set afterwards, they
    // would miss this query. Day grouping is always off in this section.
    TransactionsFrame->SetViewOptions(false, view.Check(vcIncomeExpense), view.Check(vcTransfers),
                                      view.Check(vcLoans), view.Check(vcTotal), view.Check(vcFuture));
    // The last grouping, by description, comes from a check box, so it can be on together with
    // whichever view mode is chosen.
    TransactionsFrame->SetGroupOptions(view.GroupBy(vmCategories), view.GroupBy(vmFamily), view.GroupBy(vmPayee),
                                       view.GroupBy(vmProjects), view.GroupBy(vmSplit), view.Check(vcGroupNames));
    TransactionsFrame->UpdateData(accounts, FrameTransactionsFilters->IsStatusFilterOn(),
                                  FrameTransactionsFilters->PeriodStart(), FrameTransactionsFilters->PeriodEnd(),
                                  currency, FrameTransactionsFilters->GetStatusFilter());
    // Named only here, in the same paint as the rows and sums: the window paints at least once
    // between the user's choice and this query, and a year of a large household takes seconds.
    FrameTransactionsFilters->ShowListPeriod();
    // The panel gets the same end date as the list, so both cover time up to the same day.
    AccountsFrame->Refresh(showHidden_, FrameTransactionsFilters->PeriodEnd());
}

void TTransactionsViewFrame::UpdateAccountsMenu()
{
    FillAccountsMenu();
}

vemar::ADate TTransactionsViewFrame::PeriodEnd() const
{
    return FrameTransactionsFilters->PeriodEnd();
}

void TTransactionsViewFrame::Dispatch(const platform::TMessage& message)
{
    switch (message.id) {
    case kMsgCustomizeColumns: TransactionsFrame->CustomizeColumns(); break;
    // With fewer than two rows selected the summary is empty, which clears the total text.
    case kMsgSelectionChanged: FrameTransactionsFilters->SetTotalText(TransactionsFrame->GetSelectionSummary()); break;
    case kMsgListRefresh: RefreshData(); break;
    case kMsgShowFilterBar:
        // Only lParam 1 shows the bar; any other value hides it. Hiding makes its choices count
        // for nothing, so the rows can change either way and a new query is posted, coalesced with
        // others waiting.
        TransactionsFrame->ShowSearchPanel(message.lParam == 1);
        platform::PostMessage(this, kMsgListRefresh, 0, 0, platform::TPostMode::Coalesce);
        break;
    case kMsgShowButtons: TransactionsFrame->ShowButtonsPanel(message.lParam == 1); break;
    default: break;
    }
}

} // namespace ui
