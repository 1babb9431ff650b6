#pragma once
// TRowTreeView: the tree control every list of the program shows its rows in. A QTreeView over its
// own TRowTree (through TRowTreeModel) painted by TCellDelegate, with the header of the lists:
// - LoadColumns builds the header columns from a column list and the stored sort (the keys
//   "SortIndex" and "SortOrder" of the layout section); what comes from the settings file is held
//   to sane values (widths between the column's minimum and kMaxColumnWidth, a known sort type).
// - A left click on a header section sorts by it: on the sort column the direction flips, on
//   another column the direction stays; "SortOrder" (1 ascending, 0 descending) and "SortIndex"
//   (the column type) are stored. A right click asks the list to customise its columns.
// - A resize stores "ColumnWidth_" + type (never below the column's minimum); a dragged section
//   stores "ColumnsOrder_" + type for every column, hidden ones included, then tells the list,
//   which reloads its columns and refills.
// The list fills the rows through Tree() between BeginRefill and EndRefill (RowTree.h); EndRefill
// here sorts by the header's column and direction. User interface thread only.
#include <QTreeView>
#include <vector>

#include "platform/rowtree/RowCompare.h"
#include "platform/rowtree/RowTree.h"

namespace Settings {
struct TColumn;
}

namespace platform {

class TCellDelegate;
class TRowTreeModel;
class TTreePrinter;

constexpr int kMaxColumnWidth = 4000;

class TRowTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TRowTreeView(QWidget* parent = nullptr);
    ~TRowTreeView() override;

    TRowTree& Tree() { return tree_; }
    TRowTreeModel& Model() { return *model_; }
    TCellDelegate& Delegate() { return *delegate_; }

    // The settings section of the stored layout (the list's section, "_" and the database id). A
    // tree without one stores nothing and is not sorted by its header.
    void SetLayoutSection(const QString& section) { section_ = section; }
    const QString& LayoutSection() const { return section_; }
    // Rebuilds the header from the list (types, stored order, visibility and widths; captions and
    // alignment set by the list) and the stored sort; empties the tree.
    void LoadColumns(std::vector<Settings::TColumn> columns);
    // The column of the list's names (a column type; -1: none). Until the user sizes it, it keeps
    // at least its width from LoadColumns and widens as far as its widest row needs (RowWidth,
    // measured at each EndRefill over the first rows that hold their cells), within the room the
    // other shown columns leave in the view or, where they leave less, half the view. It follows
    // the view's width; what it takes is not stored.
    void SetNameColumn(int32_t type);
    // What the node's cell in column takes to show whole as the delegate paints it: in the first
    // column the indentation of the node's level and its check box, then pictures, text and margins.
    int RowWidth(const TRowNode& node, int column) const;
    // The order of day rows: oldest first, or newest first.
    void SetOldestDayFirst(bool oldestFirst) { oldestDayFirst_ = oldestFirst; }
    bool SortAscending() const { return ascending_; }

    // Ends a refill of Tree(): sweep, sort by the header, stripes, changes to the view.
    void EndRefill();
    // Sorts the whole tree by the header's column and direction.
    void SortTree();

    // The node of the focused row; null when none.
    TRowNode* FocusedNode() const;
    TRowNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TRowNode* node, int column = 0) const;
    // The selected rows below node (the root when null) in tree order, parents before children,
    // those in collapsed branches included.
    void CollectSelectedNodes(std::vector<TRowNode*>& nodes, const TRowNode* node = nullptr) const;
    // Without a focused row the whole tree opens; a focused row with children opens its subtree;
    // a focused row without children opens every top-level row fully.
    void ExpandAllRows();
    // A focused row without children: the whole tree closes; otherwise the focused row's subtree
    // (the whole tree without a focused row). An open focused row is opened again by itself.
    void CollapseAllRows();
    bool IsExpanded(const TRowNode& node) const;

    // The column types of the list's dates: on paper they are never cut, as its figures (the
    // right-aligned columns) are not.
    void SetDateColumns(std::vector<int32_t> types) { dateTypes_ = std::move(types); }
    // The visible header columns for a printout of printableWidth: each width := printableWidth x
    // its width / the sum of the visible widths, truncated; captions and alignment as shown. (PrintList
    // shares the page by what the columns hold instead: FitColumns replaces these widths.)
    std::vector<Settings::TColumn> PrintColumns(int printableWidth) const;
    // Prints the list at y as it shows: the header row, then every row below the root, the children
    // of open rows included, with new pages (footer, header row again) where a row would not fit.
    // The columns share the page by what they hold (TTreePrinter::FitColumns), not as on screen.
    void PrintList(TTreePrinter& printer, int pageWidth, int& y) const;

protected:
    // The expand arrows without the selection behind them (rows show their selection in their
    // cells), level with the band of tall group rows.
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    // Then the rows the last refill removed are freed (TRowTree::ReleaseRemoved), after the person
    // sees the list.
    void paintEvent(QPaintEvent* event) override;
    // Changed cells repaint their rows without measuring and placing each row of a run again as
    // QTreeView would (thousands of rows when a running balance moves): a row's height follows its
    // kind and place (TCellDelegate's rule) and the font, never its cells.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    // The names column follows the width of the view and its font.
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

Q_SIGNALS:
    // A right click on the header.
    void customizeColumnsRequested();
    // A section was dragged and the new order stored: the list reloads its columns and refills.
    void columnsMoved();
    // A header click sorted the rows.
    void sortChanged();

private:
    void HeaderClicked(int section);
    void SectionResized(int section, int oldSize, int newSize);
    void SectionMoved(int section, int oldVisual, int newVisual);
    void ApplyHeader();
    // Whether the user sized the names column (a width stored in the layout), and its width now.
    void ReadNameColumn();
    // Gives the names column its width (SetNameColumn) unless the user sized it.
    void FitNameColumn();
    int WidestRow() const;
    int RowWidth(const TRowNode& node, int column, const QFontMetricsF& metrics) const;
    void Expand(const QModelIndex& index, bool recursively);
    void Collapse(const QModelIndex& index);

    TRowTree tree_;
    TRowTreeModel* model_;
    TCellDelegate* delegate_;
    QString section_;
    bool ascending_ = false;
    bool oldestDayFirst_ = false;
    bool applyingHeader_ = false;
    bool releaseQueued_ = false;
    int32_t nameType_ = -1;
    std::vector<int32_t> dateTypes_;
    bool namesSized_ = false; // by the user, in this view or stored in the layout
    int nameWidth_ = 0;       // the names column's width from LoadColumns
    int widestName_ = 0;      // what the widest row measured at the last EndRefill needs
};

} // namespace platform
