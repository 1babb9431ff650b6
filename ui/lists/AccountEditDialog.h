#pragma once
// The account editor and the account-group editor: name, group (accounts), currency, initial balance
// and the hidden mark (accounts), comment, icon and the access bar. Thin windows over TAccountEditor
// and TAccGroupEditor. A balance that is no number keeps the editor open with a message; a store the
// database refuses, or an entry deleted meanwhile, is said and stores nothing. Modal, made for one
// use; user interface thread only.
#include <QDialog>
#include <cstdint>

#include "ui/common/AmountField.h"
#include "ui/lists/AccountEditor.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFrameAccessRestrictions;

class TFormEditAccount : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditAccount(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);

    // id 0 adds an account, any other id edits that account. Returns the id stored; 0 when
    // cancelled, refused or vanished (the user is told why).
    uint64_t Execute(uint64_t id);
    // Execute without the modal loop: false (and a message) when the account vanished.
    bool Prepare(uint64_t id);
    // What OK stores, after the dialog closed with OK.
    uint64_t Commit();

    void FillCurrencies();
    void FillGroups();
    const TAccountEditor& Editor() const { return editor_; }

    QToolButton* BtIcon;
    QLabel* LbName;
    QLineEdit* EdName;
    QLabel* LbGroup;
    QComboBox* CBGroup;
    QToolButton* CBAddGroup;
    QLabel* LbCurrency;
    QComboBox* CBCurrency;
    QToolButton* BtCurrency;
    QLabel* LbInitialBalance;
    QLineEdit* EdInitialBalance;
    QAction* BtCalc;
    QCheckBox* CBHideAccount;
    QLabel* LbComment;
    QPlainTextEdit* MComment;
    TFrameAccessRestrictions* FrameAccessRestrictions1;

    void BtCalcClick();
    void BtCurrencyClick();
    void CBAddGroupClick();
    void BtIconClick();
    void CBGroupChange();

public Q_SLOTS:
    // OK: refused, with a message, while the balance is no number.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowIcon();
    // A calculator result in the chosen currency's format.
    QString CalculatorText(double value) const;

    vemar::TDataBase* db_;
    TAccountEditor editor_;
    TNumberField balance_; // the initial balance as loaded, kept while its text is left alone
};

class TFormEditAccGroup : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditAccGroup(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);

    uint64_t Execute(uint64_t id);
    bool Prepare(uint64_t id);
    uint64_t Commit();

    void FillCurrencies();
    const TAccGroupEditor& Editor() const { return editor_; }

    QToolButton* BtIcon;
    QLabel* LbName;
    QLineEdit* EdName;
    QLabel* LbCurrency;
    QComboBox* CBCurrency;
    QToolButton* BtCurrency;
    QLabel* LbComment;
    QPlainTextEdit* MComment;
    TFrameAccessRestrictions* FrameAccessRestrictions1;

    void BtCurrencyClick();
    void BtIconClick();

private:
    void ShowIcon();

    vemar::TDataBase* db_;
    TAccGroupEditor editor_;
};

} // namespace ui
