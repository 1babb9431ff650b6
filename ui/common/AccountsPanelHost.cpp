/*
 * Builds the frame of a section with an accounts panel: a top bar with the accounts button, its
 * menu and room for filters, and below it a splitter between the accounts tree and the section's
 * content. The section fills the menu with BuildAccountsMenu, sets the width with RestoreWidth and
 * shows or hides the panel with Apply. Menu picks go to the tree's SelectAccount, and the tree
 * then tells its host. The panel's width lives in the shared settings, and a spacer in the top bar
 * follows the splitter.
 */
#include "ui/common/AccountsPanelHost.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "platform/MenuCaption.h"
#include "store/DataBase.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/FormGround.h"

namespace ui {

// The section becomes the parent and owns everything made here. It must not have a layout yet, as
// it gets one now.
TAccountsPanelHost::TAccountsPanelHost(QWidget* section, std::function<void()> toggled)
    : QObject(section), section_(section)
{
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* topPanel = new QWidget(section);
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
    FiltersPanel = new QWidget(topPanel);
    FiltersPanel->setObjectName(QStringLiteral("FiltersPanel"));
    auto* filters = new QHBoxLayout(FiltersPanel);
    filters->setContentsMargins(0, 8, 8, 8);
    top->addWidget(FiltersPanel, 1);
    layout->addWidget(topPanel);

    LeftSplitter = new QSplitter(Qt::Horizontal, section);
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
    ContentPanel = new QWidget(LeftSplitter);
    auto* right = new QVBoxLayout(ContentPanel);
    right->setContentsMargins(8, 0, 8, 8);
    LeftSplitter->addWidget(LeftPanel);
    LeftSplitter->addWidget(ContentPanel);
    // Extra width goes to the content when the window grows; the accounts panel keeps its own.
    LeftSplitter->setStretchFactor(0, 0);
    LeftSplitter->setStretchFactor(1, 1);
    layout->addWidget(LeftSplitter, 1);

    // clicked comes from the user and not from setChecked, so Apply can set the button without
    // running toggled again.
    QObject::connect(BtAccounts, &QToolButton::clicked, this, std::move(toggled));
    QObject::connect(LeftSplitter, &QSplitter::splitterMoved, this, [this] {
        // The width is shared with the other sections at once.
        Settings::GetSettings().AccountsPanelWidth = std::min(LeftPanel->width(), kMaxPanelWidth);
        LeftSplitterMoved();
    });
}

void TAccountsPanelHost::RestoreWidth()
{
    // A stored width outside the limits is brought back within them before use.
    const int width = std::clamp(Settings::GetSettings().AccountsPanelWidth, kMinPanelWidth, kMaxPanelWidth);
    // With a splitter 800 wide, a width of 250 leaves 550 for the content. The lower bound of 1
    // covers a splitter not laid out yet and narrower than the panel.
    LeftSplitter->setSizes({width, std::max(1, LeftSplitter->width() - width)});
}

void TAccountsPanelHost::BuildAccountsMenu(vemar::TDataBase& db, bool showHidden, std::function<void()> hiddenToggled)
{
    // Deletes the actions of the last build together with their connections, so the menu can be
    // rebuilt any number of times.
    AccountsMenu->clear();
    QAction* all = AccountsMenu->addAction(Translate(18021, QStringLiteral("<all>")));
    all->setObjectName(QStringLiteral("BtAllAccounts"));
    // Id 0 stands for the overall row.
    QObject::connect(all, &QAction::triggered, this, [this] { AccountsFrame->SelectAccount(0); });
    // Names only: the menu shows no balances.
    db.GetAccountsWithBalances(menuAccounts_, showHidden, false, vemar::ADate::Today());
    for (const vemar::TAccount& account : menuAccounts_) {
        QAction* item = AccountsMenu->addAction(TIconList::Shared().Icon(static_cast<uint32_t>(account.icon)),
                                                platform::MenuCaption(*AccountsMenu, QString::fromStdU16String(account.name)));
        item->setObjectName(QStringLiteral("Account_Item") + QString::number(account.GetId()));
        // The id is copied into the handler because the next build refills menuAccounts_ while the
        // menu may outlive any one entry.
        const uint64_t id = account.GetId();
        QObject::connect(item, &QAction::triggered, this, [this, id] { AccountsFrame->SelectAccount(id); });
    }
    AccountsMenu->addSeparator()->setObjectName(QStringLiteral("AccMenu_Separator"));
    QAction* hidden = AccountsMenu->addAction(Translate(23019, QStringLiteral("Hidden accounts")));
    hidden->setObjectName(QStringLiteral("BtShowHiddenAccounts"));
    hidden->setCheckable(true);
    // setChecked does not emit triggered, so hiddenToggled runs on the user's pick alone.
    hidden->setChecked(showHidden);
    QObject::connect(hidden, &QAction::triggered, this, std::move(hiddenToggled));
}

void TAccountsPanelHost::Apply(bool visible)
{
    BtAccounts->setChecked(visible);
    LeftPanel->setVisible(visible);
    // With the panel shown, the splitter's handle already makes the gap of 8 pixels at the left;
    // without it the margin has to.
    ContentPanel->layout()->setContentsMargins(visible ? 0 : 8, 0, 8, 8);
    // Showing or hiding the panel does not emit splitterMoved, so the spacer is adjusted by hand.
    LeftSplitterMoved();
}

void TAccountsPanelHost::LeftSplitterMoved()
{
    // Puts the filters above the content's left edge: a panel of 250, a handle of 8 and a button
    // of 110 give 250 + 8 - 110 - 8 = 140, the last 8 being the top bar's left margin. isVisibleTo
    // also answers rightly while the section itself is not shown yet.
    const int width = LeftPanel->isVisibleTo(section_)
                          ? std::max(16, LeftPanel->width() + LeftSplitter->handleWidth() - BtAccounts->width() - 8)
                          : 16;
    Panel1->setFixedWidth(width);
}

} // namespace ui
