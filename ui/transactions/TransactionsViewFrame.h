#pragma once
// The Transactions section of the main window (section 1, settings section "TransactionsFrame"): the
// accounts panel at the left, the view bar above the transactions list. The children tell the section
// only by posting messages: the section queries the list again on 1034 (from the accounts panel, the
// view bar or the list; a burst of them makes one query), shows the selection's sum on 1030, lays the
// accounts panel out on 1026 and shows or hides the list's filter bar (1036) and buttons (1037).
// User interface thread only.
#include <QString>
#include <vector>

#include "model/Account.h"
#include "ui/common/SectionFrame.h"

class QMenu;
class QSplitter;
class QToolButton;
class QWidget;

namespace vemar {
class TDataBase;
}

namespace ui {

class TAccountsFrame;
class TAccountsPanelHost;
class TFrameTransactionsFilters;
class TTransactionsFrame;

class TTransactionsViewFrame : public TSectionFrame {
public:
    explicit TTransactionsViewFrame(QWidget* owner);
    ~TTransactionsViewFrame() override;

    void Init() override;
    void Localize() override;
    void Activate() override;
    void Print() override;
    void ExecuteCommand(int tag) override;
    void Deinit() override;
    QString SettingsSection() const override { return QStringLiteral("TransactionsFrame"); }

    // Tests and the bench hand their own database before Init.
    void SetDatabase(vemar::TDataBase* db) { db_ = db; }
    // The query of message 1034.
    void RefreshData();

    TFrameTransactionsFilters* FrameTransactionsFilters = nullptr;
    TAccountsFrame* AccountsFrame = nullptr;
    TTransactionsFrame* TransactionsFrame = nullptr;
    QToolButton* BtAccounts = nullptr;
    QMenu* AccountsMenu = nullptr;
    QWidget* LeftPanel = nullptr;
    QSplitter* LeftSplitter = nullptr;
    QWidget* Panel1 = nullptr;
    bool AccountsPanelVisible() const { return accountsPanelVisible_; }
    // How many queries message 1034 has run (the bench and tests read it).
    int RefreshCount() const { return refreshCount_; }

protected:
    bool event(QEvent* event) override;

private:
    void UpdateAccountsMenu();
    bool ShowHidden() const;

    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    bool accountsPanelVisible_ = true;
    bool showHidden_ = false;
    TAccountsPanelHost* panels_ = nullptr;
    int refreshCount_ = 0;
};

} // namespace ui
