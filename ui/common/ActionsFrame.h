#pragma once
// TFrameActions, the batch-actions panel: a narrow column of split buttons beside a list (the
// transactions, budget, loans and events lists). A button's main part applies its current choice
// (or opens its menu when it has none); its arrow opens the menu of choices. The deciding is
// TBatchActionsModel's; the panel posts message 1035 with the batch-action code to its host, which
// reads the value through the getters. Collapsed, only the expand arrow shows. User interface thread
// only.
#include <QWidget>
#include <array>
#include <vector>

#include "ui/common/BatchActionsModel.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFrameActions : public QWidget {
    Q_OBJECT
public:
    explicit TFrameActions(QWidget* parent = nullptr);

    // Once: the host, the root of the list's categories (4 transactions, 8 loans, 9 budget, 10
    // events) and the eight switches (categorize, favourites, priority, transaction status, event
    // status, rename, access, custom-field items). The database is the program's one when none is
    // given.
    void Init(QObject* host, uint64_t listRoot, const std::array<bool, 8>& switches, vemar::TDataBase* db = nullptr);
    void Localize();
    // Each time the host refills its list or becomes active.
    void Refresh();
    void Deinit();

    uint64_t GetCategoryId() const { return model_.GetCategoryId(); }
    uint64_t GetFamilyMemberId() const { return model_.GetFamilyMemberId(); }
    uint64_t GetPayeeId() const { return model_.GetPayeeId(); }
    uint64_t GetProjectId() const { return model_.GetProjectId(); }
    const std::vector<uint64_t>& GetTagIds() const { return model_.GetTagIds(); }
    bool GetFavorite() const { return model_.GetFavorite(); }
    int GetTransactionStatus() const { return model_.GetTransactionStatus(); }
    const QString& GetText() const { return model_.GetText(); }
    bool GetReadOnly() const { return model_.GetReadOnly(); }
    bool GetHidden() const { return model_.GetHidden(); }
    uint64_t GetOwnerId() const { return model_.GetOwnerId(); }
    int GetPriority() const { return model_.GetPriority(); }
    int GetEventStatus() const { return model_.GetEventStatus(); }
    const TBatchActionsModel& Model() const { return model_; }

    QToolButton* BtShow;
    QToolButton* BtCategorize;
    QToolButton* BtFavorites;
    QToolButton* BtPriority;
    QToolButton* BtTransactionStatus;
    QToolButton* BtEventStatus;
    QToolButton* BtRename;
    QToolButton* BtAccess;
    QToolButton* BtHide;
    QLabel* Label1; // measures captions only
    QMenu* CategorizeMenu;
    QMenu* CategoriesMenu;
    QMenu* FavoritesMenu;
    QMenu* PriorityMenu;
    QMenu* TransactionStatusMenu;
    QMenu* EventStatusMenu;
    QMenu* RenameMenu;
    QMenu* AccessMenu;
    QMenu* ROMenu;
    QMenu* VisibilityMenu;
    QMenu* OwnerMenu;
    std::array<QAction*, 5> KindItems{};     // BtCategory, BtFamily, BtPayee, BtProject, BtTags
    std::array<QAction*, 2> FavoriteItems{}; // BtFavoritesChecked, BtFavoritesUnchecked
    std::array<QAction*, 5> PriorityItems{}; // BtVeryLow .. BtVeryHi
    std::array<QAction*, 3> TransactionStatusItems{};
    std::array<QAction*, 3> EventStatusItems{};
    std::array<QAction*, 4> RenameItems{};   // BtName, BtComment, BtCustom1, BtCustom2
    std::array<QAction*, 3> AccessItems{};   // BtROStatus, BtVisibility, BtOwner
    std::array<QAction*, 2> ReadOnlyItems{}; // BtReadOnly, BtReadWrite
    std::array<QAction*, 2> HiddenItems{};   // BtHidden, BtVisible

private:
    void Follow(TBatchActionsModel::TNext next);
    void AskText();
    void CatMenuItemClick(int tag);
    void RebuildCategoriesMenu();
    void RebuildOwnerMenu();
    void ShowFaces();
    void ApplyCollapsed();

    TBatchActionsModel model_;
    vemar::TDataBase* db_ = nullptr;
    std::array<QToolButton*, 7> buttons_{};
};

} // namespace ui
