#include "ui/transactions/TransactionsViewFrame.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/AccountsPanelHost.h"
#include "ui/common/FormGround.h"
#include "ui/transactions/ListMessages.h"
#include "ui/transactions/ListPrinting.h"
#include "ui/transactions/TransactionsFilters.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

TTransactionsViewFrame::TTransactionsViewFrame(QWidget* owner) : TSectionFrame(owner)
{
    setObjectName(QStringLiteral("TransactionsViewFrame"));
    panels_ = new TAccountsPanelHost(this, [this] {
        accountsPanelVisible_ = !accountsPanelVisible_;
        platform::PostMessage(this, kMsgPeriodSet);
    });
    BtAccounts = panels_->BtAccounts;
    AccountsMenu = panels_->AccountsMenu;
    LeftPanel = panels_->LeftPanel;
    LeftSplitter = panels_->LeftSplitter;
    Panel1 = panels_->Panel1;
    AccountsFrame = panels_->AccountsFrame;
    panels_->ContentPanel->setObjectName(QStringLiteral("TransactionsPanel"));
    FrameTransactionsFilters = new TFrameTransactionsFilters(panels_->FiltersPanel);
    panels_->FiltersPanel->layout()->addWidget(FrameTransactionsFilters);
    TransactionsFrame = new TTransactionsFrame(panels_->ContentPanel);
    panels_->ContentPanel->layout()->addWidget(TransactionsFrame);
}

TTransactionsViewFrame::~TTransactionsViewFrame() = default;

bool TTransactionsViewFrame::ShowHidden() const
{
    return showHidden_;
}

void TTransactionsViewFrame::Init()
{
    if (initialized_)
        return;
    if (db_ == nullptr)
        db_ = &vemar::DataBase();
    const QString section = SettingsSection();
    FrameTransactionsFilters->Init(this, section, true, db_);
    AccountsFrame->Init(this, db_);
    TransactionsFrame->Init(this, section, false, false, false, false, db_);
    panels_->RestoreWidth();
    accountsPanelVisible_ = ReadSettingInt(section, QStringLiteral("AccountsPanelVisible"), 1) == 1;
    initialized_ = true;
}

void TTransactionsViewFrame::Localize()
{
    BtAccounts->setText(Translate(1005, QStringLiteral("Accounts")));
    FrameTransactionsFilters->Localize();
    AccountsFrame->Localize();
    TransactionsFrame->Localize();
    if (initialized_)
        UpdateAccountsMenu();
}

void TTransactionsViewFrame::Activate()
{
    if (!initialized_ || !db_->IsOpen())
        return;
    showHidden_ = ReadSettingInt(QStringLiteral("Accounts"), QStringLiteral("ShowHiddenAccounts"), 0) == 1;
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
    WriteSettingInt(SettingsSection(), QStringLiteral("AccountsPanelVisible"), accountsPanelVisible_ ? 1 : 0);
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
    uint64_t currency = 0;
    std::set<uint64_t> accounts;
    AccountsFrame->GetSelection(currency, accounts);
    const TViewBarModel& view = FrameTransactionsFilters->Model();
    TransactionsFrame->SetViewOptions(false, view.Check(vcIncomeExpense), view.Check(vcTransfers),
                                      view.Check(vcLoans), view.Check(vcTotal), view.Check(vcFuture));
    TransactionsFrame->SetGroupOptions(view.GroupBy(vmCategories), view.GroupBy(vmFamily), view.GroupBy(vmPayee),
                                       view.GroupBy(vmProjects), view.GroupBy(vmSplit), view.Check(vcGroupNames));
    TransactionsFrame->UpdateData(accounts, FrameTransactionsFilters->IsStatusFilterOn(),
                                  FrameTransactionsFilters->PeriodStart(), FrameTransactionsFilters->PeriodEnd(),
                                  currency, FrameTransactionsFilters->GetStatusFilter());
    AccountsFrame->Refresh(showHidden_, FrameTransactionsFilters->PeriodEnd());
}

void TTransactionsViewFrame::UpdateAccountsMenu()
{
    panels_->BuildAccountsMenu(*db_, showHidden_, [this] {
        showHidden_ = !showHidden_;
        WriteSettingInt(QStringLiteral("Accounts"), QStringLiteral("ShowHiddenAccounts"), showHidden_ ? 1 : 0);
        UpdateAccountsMenu();
        AccountsFrame->Refresh(showHidden_, FrameTransactionsFilters->PeriodEnd());
    });
}

bool TTransactionsViewFrame::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        switch (message->id) {
        case kMsgPeriodSet: panels_->Apply(accountsPanelVisible_); break;
        case kMsgCustomizeColumns: TransactionsFrame->CustomizeColumns(); break;
        case kMsgSelectionChanged:
            FrameTransactionsFilters->SetTotalText(TransactionsFrame->GetSelectionSummary());
            break;
        case kMsgListRefresh: RefreshData(); break;
        case kMsgShowFilterBar:
            TransactionsFrame->ShowSearchPanel(message->lParam == 1);
            platform::PostMessage(this, kMsgListRefresh, 0, 0, platform::TPostMode::Coalesce);
            break;
        case kMsgShowButtons: TransactionsFrame->ShowButtonsPanel(message->lParam == 1); break;
        default: break;
        }
        return true;
    }
    if (event->type() == QEvent::Resize && initialized_)
        panels_->LeftSplitterMoved();
    return TSectionFrame::event(event);
}

} // namespace ui
