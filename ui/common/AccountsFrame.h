#pragma once
// TAccountsFrame: the tree of accounts at the left of the Transactions and Calendar sections. One
// "Overall balance" row in the main currency, the account groups with their accounts and the
// accounts of no group below it, each with its cleared balance; a hint adds the change expected up to
// the host's balance date and the uncleared part. The rows come from TAccountsPanelModel
// (FillAccountsPanel) through the RowTree engine, so a refill keeps selection, focus and scroll.
//
// The panel tells its host only by posting 1034 (1, 1) when the user changes the selection; the host
// then asks GetSelection, queries its list and calls Refresh. A fill restores the remembered
// selection (kept in the settings object for the program's run, shared by every accounts panel)
// without telling the host: the host is refreshing already. Hosts call Init once, Localize, Activate
// when shown, Refresh and GetSelection when they query, SelectAccount from their accounts menu,
// Deinit when they close. User interface thread only.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>

#include "model/ADate.h"
#include "ui/common/AccountsPanelModel.h"

namespace platform {
class TRowNode;
class TRowTreeView;
} // namespace platform

namespace vemar {
class TDataBase;
}

namespace ui {

class TAccountsFrame : public QWidget {
    Q_OBJECT
public:
    explicit TAccountsFrame(QWidget* owner = nullptr);
    ~TAccountsFrame() override;

    // Once. db: the database (the program's one when null).
    void Init(QObject* host, vemar::TDataBase* db = nullptr);
    void Localize();
    // The section was shown: fills the tree and tells the host.
    void Activate(bool showHidden);
    // The host re-queried: fills the tree with the balances up to balanceDate; tells the host only
    // when the hidden-accounts choice changed.
    void Refresh(bool showHidden, vemar::ADate balanceDate);
    // The selected accounts (every shown account when none is) and the one currency they share, else
    // the main currency.
    void GetSelection(uint64_t& currency, std::set<uint64_t>& accountIds);
    // Selects and focuses the row of that id (0: "Overall balance"); nothing when no row has it.
    void SelectAccount(uint64_t id);
    void Deinit();

    platform::TRowTreeView* AccountsTree = nullptr;
    const TAccountsPanelState& State() const { return state_; }

    // Opens the account editor on an account (installed by the program when the editor exists):
    // answers the id when the account was saved, 0 otherwise.
    static void SetAccountEditor(std::function<uint64_t(QWidget* owner, uint64_t accountId)> editor);

    // The hint of a row: the cleared balance in the main currency, the change expected up to the
    // balance date and the uncleared part, each with the balance it makes.
    QString HintText(const TAccRow& row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillTree(bool notify);
    QString AmountText(double amount, uint64_t currency) const;
    void NotifyHost();
    const TAccRow* RowOf(const platform::TRowNode* node) const;
    void StoreExpanded(const platform::TRowNode* node, bool expanded);
    // Lays the rows out again when the overall row's sum moves to a line of its own or back.
    void FitOverallRow();

    QPointer<QObject> host_;
    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    bool filling_ = false;
    bool showHidden_ = false;
    bool overallSumBelow_ = false; // the overall row's sum has a line of its own
    vemar::ADate balanceDate_;
    TAccountsPanelState state_;
    QString overallCaption_;
    QString hiddenCaption_;
    std::unordered_map<const platform::TRowNode*, size_t> rowIndex_; // into state_.Rows
};

} // namespace ui
