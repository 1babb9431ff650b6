/*
 * Joins a section to its accounts panel: the host builds the widgets, while the visible flag, the
 * hidden-accounts option and their stored settings are kept here. A derived section places its
 * toolbar and content, calls UseDatabase, reads the settings and then fills the menu. Later
 * changes arrive through the host's two callbacks and through event.
 */
#include "ui/common/AccountsSectionFrame.h"

#include <QLayout>

#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/AccountsPanelHost.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameMessages.h"

namespace ui {

TAccountsSectionFrame::TAccountsSectionFrame(QWidget* owner, const char* objectName, const char* contentName)
    : TSectionFrame(owner)
{
    setObjectName(QString::fromLatin1(objectName));
    panels_ = new TAccountsPanelHost(this, [this] {
        accountsPanelVisible_ = !accountsPanelVisible_;
        platform::PostMessage(this, kMsgPeriodSet);
    });
    // Copies of the host's pointers, so that sections reach the widgets without knowing the host.
    BtAccounts = panels_->BtAccounts;
    AccountsMenu = panels_->AccountsMenu;
    LeftPanel = panels_->LeftPanel;
    LeftSplitter = panels_->LeftSplitter;
    Panel1 = panels_->Panel1;
    AccountsFrame = panels_->AccountsFrame;
    panels_->ContentPanel->setObjectName(QString::fromLatin1(contentName));
}

TAccountsSectionFrame::~TAccountsSectionFrame() = default;

QWidget* TAccountsSectionFrame::ToolbarPanel() const
{
    return panels_->FiltersPanel;
}

QWidget* TAccountsSectionFrame::ContentPanel() const
{
    return panels_->ContentPanel;
}

void TAccountsSectionFrame::PlaceToolbar(QWidget* toolbar)
{
    panels_->FiltersPanel->layout()->addWidget(toolbar);
}

void TAccountsSectionFrame::PlaceContent(QWidget* content)
{
    panels_->ContentPanel->layout()->addWidget(content);
}

void TAccountsSectionFrame::UseDatabase()
{
    // A database handed in earlier stays. db_ must be set before FillAccountsMenu, which
    // dereferences it unchecked.
    if (db_ == nullptr)
        db_ = &vemar::DataBase();
}

void TAccountsSectionFrame::RestoreAccountsPanelWidth()
{
    panels_->RestoreWidth();
}

void TAccountsSectionFrame::ReadAccountsPanel(bool shownByDefault)
{
    RestoreAccountsPanelWidth();
    // Just a stored 1 counts as shown; another number hides the panel.
    accountsPanelVisible_ =
        ReadSettingInt(SettingsSection(), QStringLiteral("AccountsPanelVisible"), shownByDefault ? 1 : 0) == 1;
}

void TAccountsSectionFrame::StoreAccountsPanel()
{
    WriteSettingInt(SettingsSection(), QStringLiteral("AccountsPanelVisible"), accountsPanelVisible_ ? 1 : 0);
}

void TAccountsSectionFrame::ReadShowHidden()
{
    showHidden_ = ReadSettingInt(QStringLiteral("Accounts"), QStringLiteral("ShowHiddenAccounts"), 0) == 1;
}

void TAccountsSectionFrame::ApplyAccountsPanel()
{
    panels_->Apply(accountsPanelVisible_);
}

void TAccountsSectionFrame::FillAccountsMenu()
{
    panels_->BuildAccountsMenu(*db_, showHidden_, [this] {
        // The option is turned over first because the new menu's check mark, the refresh and the
        // stored value all read it.
        showHidden_ = !showHidden_;
        FillAccountsMenu();
        AccountsFrame->Refresh(showHidden_, PeriodEnd());
        WriteSettingInt(QStringLiteral("Accounts"), QStringLiteral("ShowHiddenAccounts"), showHidden_ ? 1 : 0);
    });
}

bool TAccountsSectionFrame::event(QEvent* event)
{
    // A posted message ends here and does not reach the base class; other events get a null
    // pointer and go on below.
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgPeriodSet)
            ApplyAccountsPanel();
        else
            Dispatch(*message);
        return true;
    }
    // Resizes before initialized_ is set leave the spacer alone. A resize still goes on to the
    // base class afterwards.
    if (event->type() == QEvent::Resize && initialized_)
        panels_->LeftSplitterMoved();
    return TSectionFrame::event(event);
}

} // namespace ui
