#pragma once
// TAccountsSectionFrame: what the sections with the accounts panel at their left (Transactions and
// Calendar) are alike in. It builds the frame (TAccountsPanelHost) and keeps the panel-visible flag,
// stored under the section's settings section as "AccountsPanelVisible", and the hidden-accounts
// option ("ShowHiddenAccounts" of "Accounts", which every section shares). A click on the Accounts
// button turns the flag over and posts 1026 to the section, which lays the panel out; choosing
// "Hidden accounts" in the Accounts menu turns the option over, builds the menu again, refreshes the
// panel's balances as of PeriodEnd() and stores the option.
//
// The section's own messages go to Dispatch; 1026 and the resize that lines the toolbar up with the
// content are handled here. User interface thread only.
#include <QString>

#include "model/ADate.h"
#include "ui/common/SectionFrame.h"

class QMenu;
class QSplitter;
class QToolButton;

namespace platform {
struct TMessage;
}

namespace vemar {
class TDataBase;
}

namespace ui {

class TAccountsFrame;
class TAccountsPanelHost;

class TAccountsSectionFrame : public TSectionFrame {
public:
    ~TAccountsSectionFrame() override;

    // Tests and the bench hand their own database before Init.
    void SetDatabase(vemar::TDataBase* db) { db_ = db; }
    bool AccountsPanelVisible() const { return accountsPanelVisible_; }
    // How many refills the section ran (tests and the bench read it).
    int RefreshCount() const { return refreshCount_; }

    TAccountsFrame* AccountsFrame = nullptr;
    QToolButton* BtAccounts = nullptr;
    QMenu* AccountsMenu = nullptr;
    QWidget* LeftPanel = nullptr;
    QSplitter* LeftSplitter = nullptr;
    QWidget* Panel1 = nullptr;

protected:
    // The frame named objectName; the panel beside the accounts is named contentName.
    TAccountsSectionFrame(QWidget* owner, const char* objectName, const char* contentName);

    // The panels the section's toolbar and its list or grid go into.
    QWidget* ToolbarPanel() const;
    QWidget* ContentPanel() const;
    // The section's toolbar and content, each into its panel's layout.
    void PlaceToolbar(QWidget* toolbar);
    void PlaceContent(QWidget* content);

    // The database the section was handed, or the program's.
    void UseDatabase();
    // The panel's width, which every such section shares.
    void RestoreAccountsPanelWidth();
    // The shared width, and whether the panel shows (shownByDefault when nothing is stored).
    void ReadAccountsPanel(bool shownByDefault);
    void StoreAccountsPanel();
    // The hidden-accounts option as stored.
    void ReadShowHidden();
    // The Accounts button pressed and the panel shown as the flag says (1026).
    void ApplyAccountsPanel();
    // The Accounts menu, with "Hidden accounts" checked as the option says.
    void FillAccountsMenu();
    // The end of the period shown: the accounts panel's balances are as of that day.
    virtual vemar::ADate PeriodEnd() const = 0;
    // A message posted to the section other than 1026.
    virtual void Dispatch(const platform::TMessage& message) = 0;
    bool event(QEvent* event) override;

    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    bool accountsPanelVisible_ = false;
    bool showHidden_ = false;
    int refreshCount_ = 0;

private:
    TAccountsPanelHost* panels_ = nullptr;
};

} // namespace ui
