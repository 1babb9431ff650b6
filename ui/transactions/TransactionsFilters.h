#pragma once
// TFrameTransactionsFilters: the view bar above the transactions list in the Transactions section and
// in the transactions window. Its View menu chooses the group rows (income and expenses, transfers,
// loans, Total) and whether rows after today show; its Group by menu the grouping; its period selector
// the list's period; its Filters button shows or hides the list's filter bar, and its menu chooses a
// status filter for while that bar is hidden; its Actions button shows or hides the list's buttons.
// The bar runs no query: it stores its choices (TViewBarModel) and posts to its host (1026 the period
// was set, 1027 customise columns, 1034 query again, 1036 filter bar, 1037 buttons panel), and the
// host reads its state when it queries. The period selector's caption names the period of the
// list, not the one just chosen: the host calls ShowListPeriod as it fills the list, so that a
// list that takes seconds to fill never shows the old period's rows and sums under the new
// period's name. User interface thread only.
#include <QPointer>
#include <QWidget>

#include "model/ADate.h"
#include "ui/transactions/ViewBarModel.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TDateFrame;

class TFrameTransactionsFilters : public QWidget {
    Q_OBJECT
public:
    explicit TFrameTransactionsFilters(QWidget* parent = nullptr);
    ~TFrameTransactionsFilters() override;

    // Once; a second call does nothing. futureItemShown: the "Future transactions" item.
    void Init(QObject* host, const QString& section, bool futureItemShown, vemar::TDataBase* db = nullptr);
    void Deinit();
    void Localize();
    // From now on the bar shows the period the sections share (kept by the database).
    void UseSharedPeriod();
    // From now on the bar shows a period of its own.
    void SetPrivatePeriod(vemar::ADate start, vemar::ADate end);
    // 5 previous period, 6 next period, 7 toggles the list's filter bar.
    void ExecuteCommand(int tag);
    void SetTotalText(const QString& text);

    bool IsStatusFilterOn() const { return model_.IsStatusFilterOn(); }
    int GetStatusFilter() const { return model_.GetStatusFilter(); }
    vemar::ADate PeriodStart() const { return start_; }
    vemar::ADate PeriodEnd() const { return end_; }
    // The period selector names PeriodStart .. PeriodEnd: call it with the query of the list.
    void ShowListPeriod();
    const TViewBarModel& Model() const { return model_; }
    bool Initialized() const { return initialized_; }

    QToolButton* BtView = nullptr;
    QToolButton* BtGroup = nullptr;
    QToolButton* BtFilters = nullptr;
    QToolButton* BtActions = nullptr;
    TDateFrame* DateFrame1 = nullptr; // the period selector
    QLabel* LbTotalAmount = nullptr;
    QToolBar* ActionsToolBar = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* GroupMenu = nullptr;
    QMenu* FiltersMenu = nullptr;
    QAction* BtIncomeExpense = nullptr;
    QAction* BtTransfers = nullptr;
    QAction* BtLoans = nullptr;
    QAction* BtTotal = nullptr;
    QAction* BtFutureTransactions = nullptr;
    QAction* BtCustomizeColumns = nullptr;
    QAction* BtFlat = nullptr;
    QAction* BtCategories = nullptr;
    QAction* BtFamily = nullptr;
    QAction* BtPayee = nullptr;
    QAction* BtProjects = nullptr;
    QAction* BtSplit = nullptr;
    QAction* BtGroupByName = nullptr;
    QAction* BtFilterNone = nullptr;
    QAction* BtUncleared = nullptr;
    QAction* BtCleared = nullptr;
    QAction* BtReconciled = nullptr;

    // Sets the period as the period selector does after a change the user made.
    void PeriodChanged(vemar::ADate start, vemar::ADate end);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void ShowChoices();
    void MenuChoice();
    void ToggleFilterBar();
    void Post(int id, intptr_t wParam = 0, intptr_t lParam = 0);
    // The actions toolbar shows its captions while the room right of the period selector allows.
    void FiltersPanelResize();

    QPointer<QObject> host_;
    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    bool shared_ = true;
    QString section_ = QStringLiteral("TransactionsFilterFrame");
    TViewBarModel model_;
    vemar::ADate start_;
    vemar::ADate end_;
};

} // namespace ui
