#pragma once
// TFrameFilters, the one filter bar of the program: eleven drop-down buttons that switch a filter on
// or off (a click) and choose what it keeps (the arrow's menu), and a search box. It sits above the
// transactions list, the calendar, the events list, the budget, loans and reports sections. The
// deciding is TFilterBarModel's; the bar posts message 1034 to its host when its choices change, and
// the host reads them through the getters (only while the bar is shown). User interface thread only.
#include <QWidget>
#include <array>
#include <initializer_list>
#include <set>
#include <vector>

#include "ui/common/FilterBarModel.h"

class QAction;
class QBoxLayout;
class QLineEdit;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace vemar {
class TDataBase;
}

namespace ui {

// Before a list's command acts on its rows: a search waiting in the list's filter bar (FlushSearch)
// is told now, and the refill it asks for is made at once by handing each receiver in turn (the
// bar's host first, then whoever refills the list on that host's request) the messages posted to
// it. A command given in the pause after typing thus acts on the rows the search leaves, never on a
// row it hides.
class TFrameFilters;
void RunWaitingSearch(TFrameFilters& bar, std::initializer_list<QObject*> receivers);

class TFrameFilters : public QWidget {
    Q_OBJECT
public:
    explicit TFrameFilters(QWidget* parent = nullptr);

    // Once: the host, the settings section, the category root, which buttons show. The database
    // is the program's one when none is given.
    void Init(QObject* host, const QString& section, uint64_t categoryRoot, bool showAccount, bool showFavorites,
              bool showPriority, bool showTransactionStatus, bool showEventStatus, bool showLoanStatus,
              bool showSearch, bool showListButtons, vemar::TDataBase* db = nullptr);
    void Deinit();
    void Localize();
    // Before every query of the host: the favourites caption, the accounts menu, the other menus
    // emptied, the captions and the layout.
    void Refresh();
    void SwitchCategoryRoot(bool showFavorites, bool showPriority, uint64_t categoryRoot, bool showTransactionStatus,
                            bool showEventStatus);

    bool IsFilterOn(int tag) const { return model_.IsFilterOn(tag); }
    void GetAccountIds(std::set<uint64_t>& ids) const { model_.GetAccountIds(ids); }
    void GetCategoryIds(std::vector<uint64_t>& ids) const { model_.GetCategoryIds(ids); }
    void GetFamilyIds(std::vector<uint64_t>& ids) const { model_.GetFamilyIds(ids); }
    void GetPayeeIds(std::vector<uint64_t>& ids) const { model_.GetPayeeIds(ids); }
    void GetProjectIds(std::vector<uint64_t>& ids) const { model_.GetProjectIds(ids); }
    void GetTagIds(std::vector<uint64_t>& ids) const { model_.GetTagIds(ids); }
    bool GetFavoritesChecked() const { return model_.GetFavoritesChecked(); }
    int GetPriority() const { return model_.GetPriority(); }
    int GetTransactionStatus() const { return model_.GetTransactionStatus(); }
    int GetEventStatus() const { return model_.GetEventStatus(); }
    int GetLoanStatus() const { return model_.GetLoanStatus(); }
    QString GetSearchText() const;
    void NotifyHost() const { model_.NotifyHost(); }
    // A search typed while its pause still runs: the host is told now, as at the end of the pause.
    // False when no search waits.
    bool FlushSearch();
    void UpdateCaptions();
    const TFilterBarModel& Model() const { return model_; }

    QWidget* Panel2;
    QWidget* Panel1;
    QWidget* RightPanel;
    QToolBar* FiltersToolBar;
    QToolButton* BtAccount;
    QToolButton* BtCategory;
    QToolButton* BtFamily;
    QToolButton* BtPayee;
    QToolButton* BtProject;
    QToolButton* BtTag;
    QToolButton* BtFavorites;
    QToolButton* BtPriority;
    QToolButton* BtTransactionStatus;
    QToolButton* BtEventStatus;
    QToolButton* BtLoanStatus;
    QLineEdit* EdSearch;
    QAction* EdSearchClear;
    QTimer* SearchTimer;
    QMenu* AccountsMenu;
    QMenu* CategoriesMenu;
    QMenu* FamilyMenu;
    QMenu* PayeeMenu;
    QMenu* ProjectsMenu;
    QMenu* TagsMenu;
    QMenu* FavoritesMenu;
    QMenu* PriorityMenu;
    QMenu* TransactionStatusMenu;
    QMenu* EventStatusMenu;
    QMenu* LoanStatusMenu;
    // The items of the fixed menus, in tag order within each menu.
    std::array<std::vector<QAction*>, 5> FixedItems;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* Button(int tag) const { return buttons_[static_cast<size_t>(tag)]; }
    void ShowButton(int tag, bool visible);
    void ShowStatusButtons(bool favorites, bool priority, bool transactionStatus, bool eventStatus);
    void BtFilterClick(int tag);
    void ToggleFilter(int tag);
    void ListMenuPopup(int filter);
    void AccountMenuItemClick(int tag);
    void ListMenuItemClick(int filter, int tag);
    void FixedItemClick(int filter, int item);
    void EdSearchChange(const QString& text);
    void EdSearchRightButtonClick();
    void SyncButtons();
    void Panel1Resize();

    TFilterBarModel model_;
    vemar::TDataBase* db_ = nullptr;
    std::array<QToolButton*, TFilterBarModel::kFilterCount> buttons_{};
    std::array<QMenu*, 6> entryMenus_{};
};

// The left side of a list frame, added to layout with a stretch: a filter bar in filterPanel,
// hidden until the list's toolbar asks for it, over the list, which the caller makes as a child of
// the column's widget and adds to the column returned with a stretch.
QVBoxLayout* AddFilteredListColumn(QBoxLayout* layout, QWidget*& filterPanel, TFrameFilters*& filters);

} // namespace ui
