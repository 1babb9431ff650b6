#include "ui/planning/CalendarViewFrame.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/PrintCanvas.h"
#include "platform/rowtree/TreePrinter.h"
#include "store/DataBase.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"
#include "ui/planning/CalendarFiltersFrame.h"
#include "ui/planning/CalendarFrame.h"
#include "ui/planning/CalendarGrid.h"
#include "ui/transactions/ListMessages.h"

namespace ui {

namespace {

constexpr int kMaxPanelWidth = 400;
constexpr int kMinPanelWidth = 180;
// The section to itself: run the one refill of a burst of 1034 messages.
constexpr int kMsgRefill = 1101;

} // namespace

TCalendarViewFrame::TCalendarViewFrame(QWidget* owner) : TSectionFrame(owner)
{
    setObjectName(QStringLiteral("CalendarViewFrame"));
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
    CalendarFiltersFrame = new TCalendarFiltersFrame(filtersPanel);
    filters->addWidget(CalendarFiltersFrame);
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
    left->setContentsMargins(8, 0, 0, 8);
    AccountsFrame = new TAccountsFrame(LeftPanel);
    left->addWidget(AccountsFrame);
    CalendarPanel = new QWidget(LeftSplitter);
    CalendarPanel->setObjectName(QStringLiteral("CalendarPanel"));
    auto* right = new QVBoxLayout(CalendarPanel);
    right->setContentsMargins(8, 0, 8, 8);
    CalendarFrame = new TCalendarFrame(CalendarPanel);
    right->addWidget(CalendarFrame);
    LeftSplitter->addWidget(LeftPanel);
    LeftSplitter->addWidget(CalendarPanel);
    LeftSplitter->setStretchFactor(0, 0);
    LeftSplitter->setStretchFactor(1, 1);
    layout->addWidget(LeftSplitter, 1);

    connect(BtAccounts, &QToolButton::clicked, this, [this] {
        accountsPanelVisible_ = !accountsPanelVisible_;
        platform::PostMessage(this, kMsgPeriodSet);
    });
    connect(LeftSplitter, &QSplitter::splitterMoved, this, [this] {
        // The panel never grows past kMaxPanelWidth (its maximum width), and the width is shared with
        // the Transactions section at once.
        Settings::GetSettings().AccountsPanelWidth = std::min(LeftPanel->width(), kMaxPanelWidth);
        LeftSplitterMoved();
    });
}

TCalendarViewFrame::~TCalendarViewFrame() = default;

void TCalendarViewFrame::Init()
{
    if (initialized_)
        return;
    if (db_ == nullptr)
        db_ = &vemar::DataBase();
    const QString section = SettingsSection();
    CalendarFiltersFrame->Init(this, section + QStringLiteral("_Filters"), db_);
    CalendarFrame->Init(this, section + QStringLiteral("_Calendar"), false, db_);
    AccountsFrame->Init(this, db_);
    LeftSplitter->setSizes({std::clamp(Settings::GetSettings().AccountsPanelWidth, kMinPanelWidth, kMaxPanelWidth),
                            std::max(1, width())});
    accountsPanelVisible_ = ReadSettingInt(section, QStringLiteral("AccountsPanelVisible"), 0) == 1;
    initialized_ = true;
    ApplyAccountsPanel();
}

void TCalendarViewFrame::Localize()
{
    BtAccounts->setText(Translate(1005, QStringLiteral("Accounts")));
    CalendarFiltersFrame->Localize();
    CalendarFrame->Localize();
    AccountsFrame->Localize();
}

void TCalendarViewFrame::Activate()
{
    if (!initialized_ || !db_->IsOpen())
        return;
    showHidden_ = ReadSettingInt(QStringLiteral("Accounts"), QStringLiteral("ShowHiddenAccounts"), 0) == 1;
    LeftSplitter->setSizes({std::clamp(Settings::GetSettings().AccountsPanelWidth, kMinPanelWidth, kMaxPanelWidth),
                            std::max(1, LeftSplitter->width() - Settings::GetSettings().AccountsPanelWidth)});
    CalendarFiltersFrame->Activate();
    // The panel refills and asks for the refresh that fills the grid.
    AccountsFrame->Activate(showHidden_);
    BuildAccountsMenu();
    platform::PostMessage(this, kMsgPeriodSet);
    CalendarFrame->CalendarGrid->setFocus();
}

void TCalendarViewFrame::Deinit()
{
    if (!initialized_)
        return;
    WriteSettingInt(SettingsSection(), QStringLiteral("AccountsPanelVisible"), accountsPanelVisible_ ? 1 : 0);
    AccountsFrame->Deinit();
    CalendarFiltersFrame->Deinit();
    CalendarFrame->Deinit();
    initialized_ = false;
}

bool TCalendarViewFrame::PrintTo(QPrinter& printer)
{
    printer.setDocName(Translate(1048, QStringLiteral("Hollowmere report")));
    platform::TPainterPrintCanvas canvas(printer, font().family());
    if (!canvas.IsActive())
        return false;
    const int unit = platform::TTreePrinter::UnitOf(canvas);
    platform::TTreePrinter footer(canvas, unit, platform::TTreePrinter::ProgramFooterText());
    int y = unit;
    CalendarFrame->Print(canvas, y, unit, [&footer] { footer.PrintPageFooter(); });
    footer.PrintPageFooter();
    return true;
}

void TCalendarViewFrame::Print()
{
    if (!initialized_)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTo(printer);
}

void TCalendarViewFrame::ExecuteCommand(int tag)
{
    if (!initialized_)
        return;
    CalendarFrame->ExecuteCommand(tag);
    CalendarFiltersFrame->ExecuteCommand(tag);
}

void TCalendarViewFrame::RefreshData()
{
    if (!initialized_ || !db_->IsOpen())
        return;
    ++refreshCount_;
    uint64_t currency = 0;
    std::set<uint64_t> accounts;
    AccountsFrame->GetSelection(currency, accounts);
    const TCalendarFiltersModel& view = CalendarFiltersFrame->Model();
    CalendarFrame->SetViewOptions(view.ShowTransactions(), view.ShowEvents(), view.ShowBalance(), view.ShowCashFlow(),
                                  view.CellHeight());
    CalendarFrame->SetGroupOptions(view.GroupMode() == cgCategories, view.GroupMode() == cgFamily,
                                   view.GroupMode() == cgPayee, view.GroupMode() == cgProjects);
    CalendarFrame->UpdateData(accounts, view.IsStatusFilterOn(), CalendarFiltersFrame->PeriodStart(),
                              CalendarFiltersFrame->PeriodEnd(), currency, view.GetTransactionStatus(),
                              view.IsEventFilterOn(), view.GetEventStatus());
    AccountsFrame->Refresh(showHidden_, CalendarFiltersFrame->PeriodEnd());
}

void TCalendarViewFrame::BuildAccountsMenu()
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
        BuildAccountsMenu();
        AccountsFrame->Refresh(showHidden_, CalendarFiltersFrame->PeriodEnd());
        WriteSettingInt(QStringLiteral("Accounts"), QStringLiteral("ShowHiddenAccounts"), showHidden_ ? 1 : 0);
    });
}

void TCalendarViewFrame::ApplyAccountsPanel()
{
    BtAccounts->setChecked(accountsPanelVisible_);
    LeftPanel->setVisible(accountsPanelVisible_);
    CalendarPanel->layout()->setContentsMargins(accountsPanelVisible_ ? 0 : 8, 0, 8, 8);
    LeftSplitterMoved();
}

void TCalendarViewFrame::LeftSplitterMoved()
{
    const int width = LeftPanel->isVisibleTo(this)
                          ? std::max(16, LeftPanel->width() + LeftSplitter->handleWidth() - BtAccounts->width() - 8)
                          : 16;
    Panel1->setFixedWidth(width);
}

bool TCalendarViewFrame::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        switch (message->id) {
        case kMsgPeriodSet: ApplyAccountsPanel(); break;
        // However many children ask, one refill runs once the queue has passed them all.
        case kMsgListRefresh: platform::PostMessage(this, kMsgRefill, 0, 0, platform::TPostMode::Coalesce); break;
        case kMsgRefill: RefreshData(); break;
        case kMsgShowFilterBar:
            CalendarFrame->ShowSearchPanel(message->lParam == 1);
            platform::PostMessage(this, kMsgListRefresh, 0, 0, platform::TPostMode::Coalesce);
            break;
        default: break;
        }
        return true;
    }
    if (event->type() == QEvent::Resize && initialized_)
        LeftSplitterMoved();
    return TSectionFrame::event(event);
}

} // namespace ui
