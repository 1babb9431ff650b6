#pragma once
// TFormEditBudget: the modal editor of one budget: amount, currency, interval, start and end dates,
// name and comment on the left; a toolbar that chooses a spending budget ("Budget") or a savings
// budget ("Save") and shows or hides the right-hand column; in that column four panels, one open at
// a time: the budget's own classification (category selector), the include filters, the exclude
// filters and the accumulation ("History"); the access bar at the bottom.
//
// A caller creates it for one use and calls Execute with the budget's id (0 for a new budget), which
// shows the form and, on OK, stores the budget in one undo step; it answers true when something was
// stored. A store the database refuses is said and the form stays open; a budget gone meanwhile is
// said and nothing is stored. OK stays disabled, with the reason beside it, while the amount does not
// read as a number or is too large for its currency, the end date lies before the start date, or the
// classification is read-only for the user; a budget the user may not change opens view-only. The
// Accounts menu of the filters offers the accounts the user may see.
//
// The form is thin over TBudgetEditorSession (fields, collecting, storing) and the filter lists of
// BudgetFilterLists.h. Its category selector posts message 1034 to it. User interface thread only.
#include <QDialog>
#include <cstdint>
#include <vector>

#include "ui/common/KindMenu.h"
#include "ui/planning/BudgetEditorSession.h"
#include "ui/planning/BudgetFilterLists.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QToolBar;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TDateField;
class TFrameAccessRestrictions;
class TFrameCategorySelector;
class TSidePanel;

class TFormEditBudget : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditBudget(QWidget* owner, vemar::TDataBase* db = nullptr);
    ~TFormEditBudget() override;

    bool Execute(uint64_t id);
    // What Execute does before it shows the form (tests drive the form after it).
    bool Prepare(uint64_t id);
    TEditorResult Result() const { return result_; }
    TBudgetEditorSession& Session() { return session_; }
    // The fields as the form shows them now.
    TBudgetFormFields ShownFields() const;

    // Filter picks, as the entry menus make them: kind and id into the list of the last add button
    // used (exclude or include); the root of a list kind opens the picker of several.
    void PickFilter(uint8_t kind, uint64_t id);
    void DeleteSelectedFilters(bool exclude);
    const std::vector<TFilterRow>& IncludeRows() const { return includeRows_; }
    const std::vector<TFilterRow>& ExcludeRows() const { return excludeRows_; }

    QToolBar* TransactionType;
    QAction* BtBudget;
    QAction* BtSave;
    QAction* BtExSettings;
    QWidget* LeftPanel;
    QLabel* LbAmount;
    QLineEdit* EdValue;
    QLabel* LbCurrency;
    QComboBox* CBCurrency;
    QLabel* LbInterval;
    QComboBox* CBInterval;
    QLabel* LbStart;
    QCheckBox* CBBeginDate;
    TDateField* EdBeginDate;
    QLabel* LbEnds;
    QCheckBox* CBEndDate;
    TDateField* EdEndDate;
    QLabel* LbName;
    QLineEdit* EdName;
    QLabel* LbComment;
    QPlainTextEdit* EdComment;
    QSplitter* RightSplitter;
    QScrollArea* FiltersPanel;
    TSidePanel* CategoriesPanel;
    TSidePanel* IncludeFiltersPanel;
    TSidePanel* ExcludeFiltersPanel;
    TSidePanel* SettingsPanel;
    TFrameCategorySelector* FrameCategorySelector1;
    QCheckBox* CBTransfers;
    QCheckBox* CBLoans;
    QCheckBox* CBIncludeUncleared;
    QCheckBox* CBIncludeCustom;
    QToolButton* BtAddIncludeFilter;
    QToolButton* BtDelIncludeFilter;
    QListWidget* IncludeFiltersList;
    QCheckBox* CBExcludeCustom;
    QToolButton* BtAddExcludeFilter;
    QToolButton* BtDelExcludeFilter;
    QListWidget* ExcludeFiltersList;
    QCheckBox* CBAccumulate;
    QComboBox* CBDepth;
    QMenu* AddIncludeFilterMenu;
    QMenu* AddExcludeFilterMenu;
    QMenu* AccountsMenu;
    QMenu* CategoryMenu;
    QMenu* FamilyMenu;
    QMenu* PayeeMenu;
    QMenu* ProjectMenu;
    QMenu* TagsMenu;
    QLabel* LbOkReason;
    TFrameAccessRestrictions* FrameAccessRestrictions1;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* BuildFilterPanel(bool exclude);
    void InitForm();
    void FieldsToForm(const TBudgetFormFields& f);
    void FillFilterLists();
    void FillAccountsMenu();
    void ShowKindMenu(bool exclude);
    void ChooseKind(bool exclude, uint8_t kind);
    void UpdateFilterButtons();
    void UpdateFilterCaptions();
    // Why OK waits: a date box that applies and names no day, else the session's reason.
    QString OkBlockReason() const;
    void UpdateOk();
    void IntervalChanged();
    void PanelExpanding(TSidePanel* panel);
    QMenu* KindMenu(uint8_t kind);
    TKindMenuIds& KindIds(uint8_t kind);
    void BuildKindMenuOf(uint8_t kind, bool force);

    vemar::TDataBase* db_;
    TBudgetEditorSession session_;
    TEditorResult result_;
    TFilterListTexts filterTexts_;
    std::vector<TFilterRow> includeRows_;
    std::vector<TFilterRow> excludeRows_;
    std::vector<TSidePanel*> panels_;
    TKindMenuIds menuIds_[6];
    bool addToExclude_ = false;
    int includeKind_ = -1;
    int excludeKind_ = -1;
    bool initialized_ = false;
    bool rightPanelShown_ = false;
    bool loading_ = false;
    QString includeCaption_, excludeCaption_, weekHint_;
};

} // namespace ui
