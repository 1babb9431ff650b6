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
#include "ui/common/FormGround.h"
#include "ui/transactions/ListMessages.h"
#include "ui/transactions/ListPrinting.h"
#include "ui/transactions/TransactionsFilters.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

namespace {

constexpr int kMaxPanelWidth = 400;
constexpr int kMinPanelWidth = 180;

} // namespace

TTransactionsViewFrame::TTransactionsViewFrame(QWidget* owner) : TSectionFrame(owner)
{
    setObjectName(QStringLiteral("TransactionsViewFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* topPanel = new QWidget(this);
    topPanel->setObjectName(QStringLiteral("TopPanel"));
    topPanel->setFixedHeight(48);
    auto* top = new QHBoxLayout(topPanel);
    top->setContentsMargins(8, 0, 0, 0);
    top->setSpacing(0);
    auto* accountToolBar = new QToolBar(topPanel);
    accountToolBar->setObjectName(QStringLiteral("AccountToolBar"));
    BtAccounts = new QToolButton(accountToolBar);
    BtAccounts->setObjectName(QStringLiteral("BtAccounts"));
    BtAccounts->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtAccounts->setIcon(QIcon::fromTheme(QStringLiteral("view-bank"), QIcon::fromTheme(QStringLiteral("wallet-open"))));
    BtAccounts->setIconSize(QSize(20, 20));
    BtAccounts->setCheckable(true);
    BtAccounts->setAutoRaise(true);
    AccountsMenu = new QMenu(BtAccounts);
    AccountsMenu->setObjectName(QStringLiteral("AccountsMenu"));
    BtAccounts->setMenu(AccountsMenu);
    BtAccounts->setPopupMode(QToolButton::MenuButtonPopup);
    accountToolBar->addWidget(BtAccounts);
    top->addWidget(accountToolBar);
    Panel1 = new QWidget(topPanel);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(16);
    top->addWidget(Panel1);
    auto* filtersPanel = new QWidget(topPanel);
    filtersPanel->setObjectName(QStringLiteral("FiltersPanel"));
    auto* filters = new QHBoxLayout(filtersPanel);
    filters->setContentsMargins(0, 8, 8, 8);
    FrameTransactionsFilters = new TFrameTransactionsFilters(filtersPanel);
    filters->addWidget(FrameTransactionsFilters);
    top->addWidget(filtersPanel, 1);
    layout->addWidget(topPanel);

    LeftSplitter = new QSplitter(Qt::Horizontal, this);
    LeftSplitter->setObjectName(QStringLiteral("LeftSplitter"));
    LeftSplitter->setHandleWidth(8);
    LeftSplitter->setChildrenCollapsible(false);
    LeftPanel = new QWidget(LeftSplitter);
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    LeftPanel->setMinimumWidth(kMinPanelWidth);
    LeftPanel->setMaximumWidth(kMaxPanelWidth);
    auto* left = new QVBoxLayout(LeftPanel);
    left->setContentsMargins(8, 0, 0, 0);
    AccountsFrame = new TAccountsFrame(LeftPanel);
    left->addWidget(AccountsFrame);
    auto* transactionsPanel = new QWidget(LeftSplitter);
    transactionsPanel->setObjectName(QStringLiteral("TransactionsPanel"));
    auto* right = new QVBoxLayout(transactionsPanel);
    right->setContentsMargins(0, 0, 8, 8);
    TransactionsFrame = new TTransactionsFrame(transactionsPanel);
    right->addWidget(TransactionsFrame);
    LeftSplitter->addWidget(LeftPanel);
    LeftSplitter->addWidget(transactionsPanel);
    LeftSplitter->setStretchFactor(0, 0);
    LeftSplitter->setStretchFactor(1, 1);
    layout->addWidget(LeftSplitter, 1);

    connect(BtAccounts, &QToolButton::clicked, this, [this] {
        accountsPanelVisible_ = !accountsPanelVisible_;
        platform::PostMessage(this, kMsgPeriodSet);
    });
    connect(LeftSplitter, &QSplitter::splitterMoved, this, [this] {
        Settings::GetSettings().AccountsPanelWidth = std::min(LeftPanel->width(), kMaxPanelWidth);
        LeftSplitterMoved();
    });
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
    LeftSplitter->setSizes({std::clamp(Settings::GetSettings().AccountsPanelWidth, kMinPanelWidth, kMaxPanelWidth),
                            std::max(1, width())});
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
    AccountsMenu->clear();
    QAction* all = AccountsMenu->addAction(Translate(18021, QStringLiteral("<all>")));
    all->setObjectName(QStringLiteral("BtAllAccounts"));
    connect(all, &QAction::triggered, this, [this] { AccountsFrame->SelectAccount(0); });
    // Names only: the menu shows no balances.
    db_->GetAccountsWithBalances(menuAccounts_, showHidden_, false, vemar::ADate::Today());
    for (const vemar::TAccount& account : menuAccounts_) {
        QAction* item = AccountsMenu->addAction(TIconList::Shared().Icon(static_cast<uint32_t>(account.icon)),
                                                QString::fromStdU16String(account.name));
        item->setObjectName(QStringLiteral("Account_Item") + QString::number(account.GetId()));
        const uint64_t id = account.GetId();
        connect(item, &QAction::triggered, this, [this, id] { AccountsFrame->SelectAccount(id); });
    }
    AccountsMenu->addSeparator()->setObjectName(QStringLiteral("AccMenu_Separator"));
    QAction* hidden = AccountsMenu->addAction(Translate(23019, QStringLiteral("Hidden accounts")));
    hidden->setObjectName(QStringLiteral("BtShowHiddenAccounts"));
    hidden->setCheckable(true);
    hidden->setChecked(showHidden_);
    connect(hidden, &QAction::triggered, this, [this] {
        showHidden_ = !showHidden_;
        WriteSettingInt(QStringLiteral("Accounts"), QStringLiteral("ShowHiddenAccounts"), showHidden_ ? 1 : 0);
        UpdateAccountsMenu();
        AccountsFrame->Refresh(showHidden_, FrameTransactionsFilters->PeriodEnd());
    });
}

void TTransactionsViewFrame::ApplyAccountsPanel()
{
    BtAccounts->setChecked(accountsPanelVisible_);
    LeftPanel->setVisible(accountsPanelVisible_);
    if (QWidget* panel = TransactionsFrame->parentWidget())
        panel->layout()->setContentsMargins(accountsPanelVisible_ ? 0 : 8, 0, 8, 8);
    LeftSplitterMoved();
}

void TTransactionsViewFrame::LeftSplitterMoved()
{
    const int width = LeftPanel->isVisibleTo(this)
                          ? std::max(16, LeftPanel->width() + LeftSplitter->handleWidth() - BtAccounts->width() - 8)
                          : 16;
    Panel1->setFixedWidth(width);
}

bool TTransactionsViewFrame::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        switch (message->id) {
        case kMsgPeriodSet: ApplyAccountsPanel(); break;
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
        LeftSplitterMoved();
    return TSectionFrame::event(event);
}

} // namespace ui
