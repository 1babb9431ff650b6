#pragma once
// TFormReconciliation: the reconciliation window. The user picks one account or all of them and the
// statement date, types the statement balance and checks off the transactions not yet reconciled
// up to that date; the window shows the calculated balance and the difference (ReconciliationSums).
// OK may first book the difference as an adjustment through the transaction editor, then stores
// the date and the check marks in one undo step (StoreReconciliation) and tells the user of entries
// left unchanged because they may not change them.
//
// The list is queried when the window is first shown and again when the account, the date or the
// list itself changes; returning to the window (from the calculator, another window or another
// program) keeps the user's check marks and balance. User interface thread only.
#include <QDialog>
#include <vector>

#include "ui/common/AmountField.h"

#include "model/Account.h"
#include "model/Transaction.h"
#include "ui/transactions/ReconciliationSums.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TTransactionsFrame;

class TFormReconciliation : public QDialog {
    Q_OBJECT
public:
    explicit TFormReconciliation(QWidget* owner, vemar::TDataBase* db = nullptr);
    ~TFormReconciliation() override;

    // Runs the window; returns at once, showing nothing, when no account is offered.
    void Execute();

    void RefreshData();
    void UpdateBalances();

    // What the window holds (tests read it).
    const TReconcileScope& Scope() const { return scope_; }
    const TReconcileBalances& Balances() const { return balances_; }
    int RefreshCount() const { return refreshes_; }

    QWidget* TopPanel;
    QLabel* LbAccount;
    QComboBox* CBAccounts;
    QLabel* LbDate;
    QLineEdit* EdDate;
    QToolButton* BtDate;
    QLabel* LbCurrentBalance;
    QLineEdit* EdCurrentBalance;
    QAction* BtCalc;
    QLabel* LbClearedBalance;
    QLineEdit* EdCalculatedBalance;
    QLabel* LbDifference;
    QLineEdit* EdDifference;
    QLabel* LbLastReconciliation;
    TTransactionsFrame* TransactionsFrame1;
    QWidget* BottomPanel;
    QPushButton* BtSelectAll;
    QPushButton* BtClearAll;
    QLabel* LbOkReason;
    QPushButton* BtOk;
    QPushButton* BtCancel;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void InitForm();
    void CBAccountsChange();
    void EdDateChange();
    void EdCurrentBalanceChange(const QString& text);
    void BtSelectAllClick();
    void BtClearAllClick();
    // The query again, keeping the check marks of the rows still listed and the typed balance.
    void RequeryKeepingMarks();
    void Settle();
    QString Amount(double value) const;
    // A balance field's amount, rounded to the decimals of the currency the balances are in.
    TFieldRead ReadBalance(const QLineEdit* field) const;
    // OK waits while the typed balance is refused, and says why.
    void UpdateOk();

    vemar::TDataBase* db_;
    std::vector<vemar::TAccount> accounts_;
    std::vector<vemar::TTransaction> transactions_;
    TReconcileScope scope_;
    TReconcileBalances balances_;
    vemar::ADate date_;
    bool shown_ = false;
    int refreshes_ = 0;
    QString previousDateCaption_;
    QString adjustmentDescription_;
    QString adjustQuestion_;
    QString allAccountsCaption_;
};

} // namespace ui
