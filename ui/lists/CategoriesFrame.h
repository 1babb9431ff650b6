#pragma once
// The category frame: one category-like list as a two-column tree (name, comment) with a search box,
// the editing buttons and a context menu. It serves the lists dialog (editor mode: several rows may
// be selected, Close) and the entry picker (picker mode: a "none" row, OK and Cancel, one row or,
// with ShowListChecked, several). A thin window over TCategoryTree.
//
// The host calls Init once, ShowList or ShowListChecked for each list, reads GetFocusedId or
// GetCheckedIds, and Deinit at the end (which stores the width of the name column). In picker mode a
// double click on a row without children, or an open one, posts message 1028 to the host. The search
// refills the tree 400 ms after the last keystroke. Picking one entry, what is typed in the tree goes
// to the search box, so that a text no entry holds highlights nothing (the tree's own first-letter
// search would land on an entry that merely begins like it). User interface thread only.
#include <QStyledItemDelegate>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "ui/lists/CategoryTree.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace vemar {
class TDataBase;
}

namespace ui {

class TListTreeView;

class TFrameCategories : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kSection = "CategoriesFrame";
    static constexpr int kSearchDelayMs = 400;

    explicit TFrameCategories(QWidget* parent = nullptr);

    // Once (until Deinit): the host that hears 1028, the database, captions and column width.
    void Init(QObject* host, vemar::TDataBase* db = nullptr);
    void ShowList(bool picker, uint64_t focusId, uint64_t root);
    void ShowListChecked(const std::vector<uint64_t>& ids, uint64_t root);
    // The focused entry; 0 for none or the "none" row.
    uint64_t GetFocusedId() const;
    // The selected entries, parents before their children.
    void GetCheckedIds(std::vector<uint64_t>& ids) const;
    void Deinit();
    bool Initialized() const { return db_ != nullptr; }

    void FillTree();
    // The width the name column needs to show every row's name whole, in the tree's font.
    int NameColumnWidthNeeded() const;
    void FocusEntry(uint64_t id);
    void UpdateButtons();
    const TCategoryTree& Tree() const { return *state_; }

    TListTreeView* CategoriesTree;
    QLineEdit* EdSearch;
    QAction* EdSearchRightButton;
    QWidget* ButtonsPanel;
    QPushButton* BtAdd;
    QPushButton* BtAddSub;
    QPushButton* BtEdit;
    QPushButton* BtDelete;
    QPushButton* BtUp;
    QPushButton* BtDown;
    QPushButton* BtSort;
    QPushButton* BtOK;
    QPushButton* BtCancel;
    QMenu* TypesMenu;
    QAction* Add1;
    QAction* AddSub1;
    QAction* Edit1;
    QAction* Delete1;
    QAction* BtExpandAll;
    QAction* BtCollapseAll;
    QAction* BtMoveToRoot;
    QTimer* SearchTimer;

    void BtAddClick();
    void BtAddSubClick();
    void BtEditClick();
    void BtDeleteClick();
    void BtUpClick();
    void BtDownClick();
    void BtSortClick();
    void BtMoveToRootClick();
    void BtExpandAllClick();
    void BtCollapseAllClick();
    void CategoriesTreeDblClick();
    void EdSearchChange();
    void EdSearchRightButtonClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Before a command acts on rows: a search typed whose pause still runs is run now, so that the
    // command sees the rows it leaves.
    void CatchUpWithSearch();
    void AddUnderParent(uint64_t parent);
    std::vector<platform::TRowNode*> Selected() const;
    // The stored open or closed state of every row, or every row open while a search is set.
    void RestoreExpanded(platform::TRowNode& node);
    void LayoutButtons();
    // Tells the user why a move was refused; true when it may go ahead.
    bool TellRefusedMove(const TCategoryTree::TMovePlan& plan);
    // Picking one entry: typing searches through the search box.
    bool TypingSearches() const;

    QObject* host_ = nullptr;
    vemar::TDataBase* db_ = nullptr;
    std::unique_ptr<TCategoryTree> state_;
};

// Draws a row of the category tree: the band (gradient by its shading band and the selection),
// in the name column the kind mark of top-level transaction categories, the icon and the name, in
// the comment column the comment.
class TCategoriesDelegate : public QStyledItemDelegate {
public:
    TCategoriesDelegate(const TCategoryTree& tree, QObject* parent) : QStyledItemDelegate(parent), tree_(tree) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TCategoryTree& tree_;
};

} // namespace ui
