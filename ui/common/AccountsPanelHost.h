#pragma once
// TAccountsPanelHost: the frame of a section that shows the accounts panel at its left (the
// Transactions and Calendar sections). Above: the Accounts button with its menu, a spacer that lines
// the section's toolbar up with its content, and FiltersPanel for that toolbar; below: the accounts
// panel in a splitter beside ContentPanel, which takes the section's list or grid. The panel's width
// is shared by every such section (CSettingsStorage::AccountsPanelWidth) and never passes 400 pixels.
//
// The section owns the host, creates its toolbar and content inside the two panels, keeps the
// panel-visible flag and posts 1026 to itself on the button's click (ToggleRequested) so that the
// layout (Apply) runs after the click's handler. User interface thread only.
#include <QObject>
#include <functional>
#include <vector>

#include "model/Account.h"

class QMenu;
class QSplitter;
class QToolButton;
class QWidget;

namespace vemar {
class TDataBase;
}

namespace ui {

class TAccountsFrame;

class TAccountsPanelHost : public QObject {
public:
    static constexpr int kMaxPanelWidth = 400;
    static constexpr int kMinPanelWidth = 180;

    // Builds the widgets into section (which gets a vertical layout). toggled runs on a click of the
    // Accounts button's main part.
    TAccountsPanelHost(QWidget* section, std::function<void()> toggled);

    // The shared width, held to 180..400.
    void RestoreWidth();
    // Fills the menu: "<all>", one item per account (names only), "Hidden accounts" checked as
    // showHidden says; hiddenToggled runs when that item is chosen.
    void BuildAccountsMenu(vemar::TDataBase& db, bool showHidden, std::function<void()> hiddenToggled);
    // Shows or hides the panel and the splitter, with the content's left margin and the spacer.
    void Apply(bool visible);
    // The spacer's width: 16, or what lines the toolbar up with the content beside the panel.
    void LeftSplitterMoved();

    QToolButton* BtAccounts = nullptr;
    QMenu* AccountsMenu = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* FiltersPanel = nullptr;
    QSplitter* LeftSplitter = nullptr;
    QWidget* LeftPanel = nullptr;
    TAccountsFrame* AccountsFrame = nullptr;
    QWidget* ContentPanel = nullptr;

private:
    QWidget* section_;
    std::vector<vemar::TAccount> menuAccounts_;
};

} // namespace ui
