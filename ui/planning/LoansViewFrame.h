#pragma once
// The Loans section of the main window (section 4, settings section "LoansView"): the money lent
// ("Debtors") and borrowed ("Credits taken") in the loans tree, each loan with its amount to pay,
// paid amount, remainder and progress, and the repayments of the focused loan below it; the toolbar
// chooses the grouping, the group rows, the Total row and a status filter; the filter bar, the
// buttons (Add, Edit, Delete) and the batch-actions panel beside the tree.
//
// The children tell the section only by posting messages: it queries again on 1034 (from the
// toolbar, the filter bar or the repayments list; a burst makes one query), runs a batch action on
// 1035, opens the column chooser on 1027 and shows or hides the filter bar (1036, then queries) and
// the buttons (1037, without a query). The rows are TLoanTreeFill's; what the commands change in the
// store is LoanChanges.h's and the loan editor's. Delete asks first (No is the default) and tells
// how many loans it passed over. The tree's layout is kept per database in "LoansView_<id>", the
// height of the repayments under "LoansView". User interface thread only.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "model/ADate.h"
#include "ui/common/SectionFrame.h"

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QPushButton;
class QSplitter;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFrameActions;
class TFrameFilters;
class TFrameLoansFilters;
class TLoanTreeFill;
class TTransactionsFrame;
class TTransactionsTree;
struct TChangeOutcome;

class TFrameLoansView : public TSectionFrame {
public:
    explicit TFrameLoansView(QWidget* owner);
    ~TFrameLoansView() override;

    void Init() override;
    void Localize() override;
    void Activate() override;
    void Print() override;
    void ExecuteCommand(int tag) override;
    void Deinit() override;
    QString SettingsSection() const override { return QStringLiteral("LoansView"); }

    // Tests and the bench hand their own database before Init.
    void SetDatabase(vemar::TDataBase* db) { db_ = db; }
    // The query of message 1034: the loans again, the tree refilled, the repayments shown.
    void RefreshData();
    int RefreshCount() const { return refreshCount_; }
    void LoadColumns();
    void CustomizeColumns();
    void ShowRepayments();
    void UpdateButtons();
    void ApplyActionToSelection(int code);
    // The whole tree, or (selection) the focused loan's details and repayments; false when the
    // printer could not be started.
    bool PrintTo(QPrinter& printer, bool selection);

    void BtAddClick();
    void BtEditClick();
    void BtDeleteClick();
    void BtAddRepaymentClick();

    // What the commands open instead of the editors on the section's database (unset: the editors).
    struct TEditorCalls {
        // The loan editor on that id (0: a new loan); true when it stored.
        std::function<bool(QWidget* owner, uint64_t loanId)> Loan;
        // The transaction editor on a new repayment; the stored transaction's id, 0 for none.
        std::function<uint64_t(QWidget* owner, bool moneyOut, double amount, uint64_t loanId, vemar::ADate date,
                               uint64_t accountId)>
            Repayment;
    };
    TEditorCalls Editor;

    TFrameLoansFilters* FrameLoansFilters1 = nullptr;
    QWidget* ButtonsPanel = nullptr;
    QPushButton* BtAdd = nullptr;
    QPushButton* BtEdit = nullptr;
    QPushButton* BtDelete = nullptr;
    TFrameActions* FrameActions1 = nullptr;
    QWidget* FilterPanel = nullptr;
    TFrameFilters* FrameFilters1 = nullptr;
    TTransactionsTree* LoansTree = nullptr;
    QSplitter* TopSplitter = nullptr;
    QWidget* BottomPanel = nullptr;
    QToolButton* BtAddRepayment = nullptr;
    QLabel* LbRepayments = nullptr;
    QToolButton* BtCustomizeColumns = nullptr;
    TTransactionsFrame* TransactionsFrame1 = nullptr;
    QMenu* LoanMenu = nullptr;
    QAction* BtMenuAdd = nullptr;
    QAction* BtMenuEdit = nullptr;
    QAction* BtMenuDelete = nullptr;
    QAction* BtExpandAll = nullptr;
    QAction* BtCollapseAll = nullptr;

    TLoanTreeFill* Fill() const { return fill_.get(); }

protected:
    bool event(QEvent* event) override;

private:
    // The default width of the repayments' Date column.
    int RepaymentDateWidth() const;
    void BuildControls();
    void RequestRefresh();
    // The loan rows of the selection, in tree order.
    std::vector<uint64_t> SelectedLoans() const;
    uint64_t FocusedLoan() const;
    bool RunLoanEditor(uint64_t loanId);
    void TellPassed(const TChangeOutcome& outcome);

    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    bool laidOut_ = false; // shown since Init: BottomPanel has the height the user sees
    int refreshCount_ = 0;
    uint64_t databaseId_ = 0;
    std::unique_ptr<TLoanTreeFill> fill_;
};

} // namespace ui
