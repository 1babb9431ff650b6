#pragma once
// TTransactionsFrame: the one list of transactions of the program, embedded by the Transactions
// section, the transactions window and later the Today, Scheduler and Loans sections and the
// reconciliation window. A tree of group and transaction rows (TTransactionsTree over the RowTree
// engine), a buttons panel (Add, Copy, Edit, Delete, Close and the batch-actions panel) and a filter
// bar above the tree, hidden at start.
//
// The frame never calls its host: it posts messages to the host given at Init (1029 a check box was
// toggled, 1030 the selection changed, 1034 query again; ListMessages.h). Its hosts call, in this
// order: Init, Localize, the option setters, then one of the queries (UpdateData,
// UpdateScheduledData, ShowTransactionList) whenever they receive 1034; Deinit when they close.
// The deciding code lives in plain classes: the rows (TTransactionTreeFill), the query
// (TransactionQuery.h), what Add, Copy and Edit open (TransactionCommands.h), and the changes
// (TransactionChanges.h). User interface thread only.
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "model/ADate.h"
#include "platform/rowtree/RowTreeView.h"
#include "ui/transactions/TransactionChanges.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionCommands.h"
#include "ui/transactions/TransactionQuery.h"
#include "ui/transactions/TransactionTreeFill.h"

class QAction;
class QDrag;
class QMenu;
class QLabel;
class QPushButton;
class QToolButton;

namespace platform {
class TTreePrinter;
}

namespace vemar {
class TDataBase;
class TTransaction;
} // namespace vemar

namespace ui {

class TFrameActions;
class TFrameFilters;
class THintWindow;

// The tree of the list: the RowTree view with the list's drag and drop (only within itself), its
// hint card, its type-ahead search over every row and its check boxes.
class TTransactionsTree : public platform::TRowTreeView {
    Q_OBJECT
public:
    explicit TTransactionsTree(QWidget* parent = nullptr);
    ~TTransactionsTree() override;

    // The mime type of a drag from a list tree; its data names the tree it started in.
    static const char* DragMimeType();
    QByteArray DragSourceId() const;
    // Selects the first row (in tree order, collapsed ones included) whose first cell starts with
    // text, letter case aside; false when none does.
    bool SelectByTypeAhead(const QString& text);
    // Whether a drag of the current selection may start: it holds a transaction row.
    bool DragAllowed() const;

    // Runs a drag that started in the tree until it is dropped or given up, answering the action
    // taken; unset, the platform's drag runs it (QDrag::exec). Tests deliver the drag's events.
    std::function<Qt::DropAction(QDrag& drag)> RunDrag;

    // Makes the hint card of a row (a window the tree shows and closes); false: the row has none.
    std::function<bool(const platform::TRowNode&, QWidget*& card)> HintCard;
    QWidget* ShownHint() const { return hint_; }

    void keyboardSearch(const QString& search) override;

Q_SIGNALS:
    void rowsDropped(platform::TRowNode* target);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A press on a row and a move drag the selection when it holds a transaction row (a press on
    // an unselected row selects it first); any other selection is swept on instead.
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool AcceptsDrag(const QMimeData* data) const;
    void CloseHint();

    QString typed_;
    qint64 lastKey_ = 0;
    QPointer<QWidget> hint_;
    QPersistentModelIndex hintRow_;
};

class TTransactionsFrame : public QWidget {
    Q_OBJECT
public:
    explicit TTransactionsFrame(QWidget* owner = nullptr);
    ~TTransactionsFrame() override;

    // Once; a second call does nothing. db: the database (the program's one when null).
    void Init(QObject* host, const QString& section, bool noButtons, bool showClose, bool schedulerMode,
              bool accountsFromFilterBar, vemar::TDataBase* db = nullptr);
    void SetViewOptions(bool dayGrouping, bool incomeExpense, bool transfers, bool loans, bool total, bool future);
    void SetListOptions(bool allDays, bool withProgress, bool progressOverrunStyle, bool checkBoxes,
                        bool withRemainder, bool daysAscending);
    void SetGroupOptions(bool byCategory, bool byFamily, bool byPayee, bool byProject, bool bySplit,
                         bool byDescription);
    void Localize();
    void Deinit();
    bool Initialized() const { return initialized_; }

    // --- queries (each fills the tree) --------------------------------------------------------
    void UpdateData(const std::set<uint64_t>& accountIds, bool statusFilterOn, vemar::ADate start, vemar::ADate end,
                    uint64_t currency, int status);
    void UpdateScheduledData(bool stateFilterOn, bool activeWanted);
    void ShowTransactionList(const std::vector<vemar::TTransaction>& transactions, uint64_t currency);

    // --- commands -------------------------------------------------------------------------------
    // 1 Add, 2 Copy, 3 Edit, 4 Delete (only while the tree has the focus); others do nothing.
    void ExecuteCommand(int tag);
    void BtAddClick();
    void BtMenuAddClick();
    void BtMenuAddSplitClick();
    void BtCopyClick();
    void BtEditClick();
    void BtDeleteClick();
    void BtApplyClick();
    // A batch action of the panel (message 1035) on the selected rows.
    void ApplyActionToSelection(int code, const TBatchValues& values);
    // A drop of the selected rows onto node.
    void DropOnto(const platform::TRowNode* node);
    void UpdateButtons();
    // The sum of the selected rows in the list's currency; empty for fewer than two rows.
    QString GetSelectionSummary() const;

    // --- layout ---------------------------------------------------------------------------------
    void CustomizeColumns();
    void ShowSearchPanel(bool show);
    void ShowButtonsPanel(bool show);
    void PrintList(platform::TTreePrinter& printer, int pageWidth, int& y) const;
    // Rebuilds the header from the stored layout of this list and database.
    void LoadColumns();
    // Widths of column types that this list takes until the user sizes them (before Init). A list
    // given none takes MeasuredColumnWidths.
    void SetDefaultColumnWidths(TColumnWidths widths) { defaultWidths_ = std::move(widths); }
    // Widths in the list's font for names, categories, family members and payees as a household
    // writes them beside their pictures (a name below `nameLevels` levels of indentation: two
    // levels of group rows and their own), a date of any month, and a transfer's two amounts of four
    // digits in the currencies of the accounts.
    TColumnWidths MeasuredColumnWidths(int nameLevels = 3) const;

    // --- reconciliation -----------------------------------------------------------------------
    double GetCheckedTotal() const;
    void SetAllChecked(bool checked);
    // The check marks as statuses and date as the accounts' last reconciliation (StoreReconciliation).
    TChangeOutcome StoreReconciliationMarks(const std::vector<uint64_t>& accountIds, vemar::ADate date);

    // --- what the hosts and tests read ---------------------------------------------------------
    TTransactionsTree* TransactionsTreeView = nullptr;
    QWidget* ButtonsPanel = nullptr;
    QWidget* FilterPanel = nullptr;
    TFrameFilters* FrameFilters1 = nullptr; // the filter bar, in FilterPanel
    TFrameActions* FrameActions1 = nullptr; // the batch-actions panel
    QToolButton* BtAdd = nullptr;
    QPushButton* BtCopy = nullptr;
    QPushButton* BtEdit = nullptr;
    QPushButton* BtDelete = nullptr;
    QPushButton* BtClose = nullptr;
    QMenu* TransactionMenu = nullptr;
    QMenu* AddMenu = nullptr;
    QAction* BtApply = nullptr;
    QAction* BtMenuAdd = nullptr;
    QAction* BtMenuAddSplit = nullptr;
    QAction* BtMenuCopy = nullptr;
    QAction* BtMenuEdit = nullptr;
    QAction* BtMenuDelete = nullptr;
    QAction* BtExpandAll = nullptr;
    QAction* BtCollapseAll = nullptr;
    QAction* BtCustomizeColumns = nullptr;
    QAction* BtAddTransaction = nullptr;
    QAction* BtAddSplit = nullptr;

    const TListOptions& Options() const { return options_; }
    const std::set<uint64_t>& AccountIds() const { return accountIds_; }
    uint64_t CurrencyId() const { return currencyId_; }
    uint64_t DefaultAccountId() const { return defaultAccountId_; }
    vemar::ADate PeriodStart() const { return periodStart_; }
    vemar::ADate PeriodEnd() const { return periodEnd_; }
    const QString& Section() const { return section_; }
    TTransactionTreeFill* Fill() const { return fill_.get(); }

protected:
    bool event(QEvent* event) override;

private:
    void BuildControls();
    // sameRows: the rows of the last fill, read again from rows_.
    void FillTree(const std::vector<vemar::TTransactionRow>& transactions, bool sameRows);
    // The filter bar's choices; false while the bar is hidden (its choices then count for nothing).
    bool ReadFilterBar(TFilterBarValues& values) const;
    void RefreshChildFrames();
    TBatchValues ReadBatchPanel() const;
    void RequestRefresh();
    void Post(int id, intptr_t wParam = 0, intptr_t lParam = 0);
    TCommandContext Context() const;
    // Before a command acts on rows: a search typed into the filter bar whose pause still runs is
    // run now (RunWaitingSearch), so that the command sees the rows it leaves.
    void CatchUpWithSearch();
    void Run(const TEditorRequest& request);
    std::vector<const platform::VTRow*> SelectedRows() const;
    void TellPassedOver(const TChangeOutcome& outcome);
    TCustomFieldNames CustomNames() const;
    void ChooseAddKind(bool split);
    QWidget* MakeHintCard(const platform::TRowNode& node);

    QPointer<QObject> host_;
    bool initialized_ = false;
    vemar::TDataBase* db_ = nullptr;
    std::unique_ptr<TTransactionTreeFill> fill_;
    TTransactionRowsCache rows_;
    // rows_ lets its rows go (Clear), the list's fill no longer writing rows from them.
    void LetRowsGo();
    QString section_ = QStringLiteral("TransactionsView");
    bool accountsFromFilterBar_ = false;
    std::set<uint64_t> accountIds_;
    uint64_t currencyId_ = 0;
    uint64_t defaultAccountId_ = 0;
    uint64_t databaseId_ = 0;
    QString searchText_;
    vemar::ADate periodStart_;
    vemar::ADate periodEnd_;
    TListOptions options_;
    TColumnWidths defaultWidths_;
    bool addSplitChosen_ = false;
};

} // namespace ui
