#pragma once
// TFormEditLoan: the modal editor of one loan - money borrowed or lent, its amount, currency,
// account, dates, name and comment; in its side panels the classification (category selector on
// the loans list) and the amount to pay ("Fixed amount", the interest rate, once or annual, the
// term and the annuity); the access bar along the bottom. A caller creates it for one use and calls
// Execute with 0 (a new loan) or a loan's id, which shows the form and, on OK, stores the loan with
// its payout in one undo step; it answers whether something was stored or OK changed nothing.
//
// The form is thin over TLoanEditorSession: a change of the amount or of the terms (rate, kind,
// term, annuity) asks the session for the amount to pay (no query); a currency or account chosen
// leaves a typed amount to pay alone. Every change asks for the reason OK is disabled, shown beside
// it. A refused store is told and the editor stays open. Its window keeps its size,
// the width of its side panels and whether they show under "EditLoan". User interface thread only.
#include <QDialog>
#include <cstdint>
#include <vector>

#include "ui/planning/LoanEditorSession.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QToolBar;

namespace vemar {
class TDataBase;
}

namespace ui {

class TDateField;
class TFrameAccessRestrictions;
class TFrameCategorySelector;
class TSidePanel;

class TFormEditLoan : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditLoan(QWidget* owner, vemar::TDataBase* db = nullptr);
    ~TFormEditLoan() override;

    // True when OK was pressed and the loan stands stored as the form showed it.
    bool Execute(uint64_t loanId);
    // What Execute does before it shows the form: the loan and the lists read, the controls filled.
    void Open(uint64_t loanId);
    TEditorResult Result() const { return result_; }
    TLoanEditorSession& Session() { return session_; }
    // The controls as the session reads them.
    TLoanForm ReadForm() const;

    QToolBar* TransactionType;
    QAction* BtBorrow;
    QAction* BtLend;
    QAction* BtExSettings;
    QWidget* LeftPanel;
    QLabel* LbAmount;
    QLineEdit* EdAmount;
    QLabel* LbCurrency;
    QComboBox* CBCurrency;
    QLabel* LbAccount;
    QComboBox* CBAccount;
    QLabel* LbDate;
    TDateField* EdDate;
    QLabel* LbRepaymentDate;
    TDateField* EdRepaymentDate;
    QLabel* LbName;
    QLineEdit* EdName;
    QLabel* LbComment;
    QPlainTextEdit* EdComment;
    QSplitter* RightSplitter;
    QScrollArea* SettingsPanel;
    TSidePanel* CategoriesPanel;
    TSidePanel* PercentPanel;
    TFrameCategorySelector* FrameCategorySelector1;
    QWidget* Panel3;
    QCheckBox* CBFixed;
    QLineEdit* EdTotalAmount;
    QLabel* LbInterestRate;
    QLineEdit* EdPercent;
    QComboBox* CBPercentType;
    QLabel* LbPeriod;
    QSpinBox* EdPeriod;
    QLabel* LbMonths;
    QCheckBox* CBFixedPayments;
    QLabel* LbOkReason;
    TFrameAccessRestrictions* FrameAccessRestrictions1;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildLeftPanel();
    void BuildPercentPanel();
    void InitForm();
    void LoanToForm();
    void BtBorrowClick();
    void CBAccountChange();
    void CBPercentTypeChange();
    void CBFixedClick();
    void ComputeAmountToPay();
    // Why OK waits: a date box that names no day, else the session's reason; empty when it need not.
    QString OkBlockReason() const;
    void UpdateOk();
    void PanelExpanding(TSidePanel* panel);

    vemar::TDataBase* db_;
    TLoanEditorSession session_;
    TEditorResult result_;
    bool initialized_ = false;
    bool loading_ = false;
    bool rightPanelShown_ = false;
    std::vector<TSidePanel*> panels_;
    vemar::TTaggedPart tagged_;
    std::vector<uint64_t> tags_;
    QString withdrawCaption_, targetCaption_;
};

} // namespace ui
