/*
 * Ties the row tree, its model and its delegate into a tree view with a header that sorts, resizes
 * and moves columns. LoadColumns hands the columns to the tree and lays out the header from them;
 * later the user's clicks and drags go from the header to the settings, and sorting and widths
 * also to the tree. The column chosen by SetNameColumn widens to fit its texts until the user
 * sizes it. While the code itself changes sections, applyingHeader_ keeps the header's signals
 * from being taken for the user's. The remaining methods walk nodes or indexes for selection,
 * expansion and printing.
 */
#include "platform/rowtree/RowTreeView.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>
#include <unordered_set>

#include "foundation/SettingsStorage.h"
#include "foundation/SharedKeys.h"
#include "platform/CheckedInt.h"
#include "platform/rowtree/CellDelegate.h"
#include "platform/rowtree/CellPainting.h"
#include "platform/rowtree/RowTreeModel.h"
#include "platform/rowtree/TreePrinter.h"

namespace platform {

namespace Keys = SharedHeaderConstants;

TRowTreeView::TRowTreeView(QWidget* parent) : QTreeView(parent)
{
    model_ = new TRowTreeModel(tree_, this);
    delegate_ = new TCellDelegate(this);
    setModel(model_);
    connect(model_, &TRowTreeModel::checksChanged, viewport(), qOverload<>(&QWidget::update));
    setItemDelegate(delegate_);
    // Each row is measured for its own height, so tall rows can stand among plain ones.
    setUniformRowHeights(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own sorting would call the model's sort(); HeaderClicked sorts the tree instead.
    setSortingEnabled(false);

    QHeaderView* head = header();
    head->setSectionsMovable(true);
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(true);
    head->setStretchLastSection(false);
    head->setContextMenuPolicy(Qt::CustomContextMenu);
    head->setMinimumSectionSize(24);
    connect(head, &QHeaderView::sectionClicked, this, &TRowTreeView::HeaderClicked);
    connect(head, &QHeaderView::sectionResized, this, &TRowTreeView::SectionResized);
    connect(head, &QHeaderView::sectionMoved, this, &TRowTreeView::SectionMoved);
    connect(head, &QHeaderView::customContextMenuRequested, this, [this] { Q_EMIT customizeColumnsRequested(); });
}

TRowTreeView::~TRowTreeView()
{
    // The model goes first: it unhooks itself from the tree.
    setModel(nullptr);
    // Left to Qt, the model would be deleted as a child in the base class's destructor, after this
    // class's own members are gone, while its destructor still calls the tree.
    delete model_;
}

void TRowTreeView::LoadColumns(std::vector<Settings::TColumn> columns)
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    // A visible first column gets at least 150, any other at least 24, the header's own minimum. A
    // stored width of 0 thus becomes 150 or 24.
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i].Width = std::clamp(columns[i].Width, i == 0 && columns[i].Visible ? 150 : 24, kMaxColumnWidth);
    // Without a layout section nothing is read or stored: the list keeps its rows in their order.
    const int sortType = section_.isEmpty() ? -1 : settings.ReadInteger(section_, Settings::Key(Keys::SortIndex), 0);
    // Only a stored 1 means ascending; a missing value or any other means descending.
    ascending_ = !section_.isEmpty() && settings.ReadInteger(section_, Settings::Key(Keys::SortOrder), 0) == 1;
    tree_.SetColumns(columns, sortType);
    ApplyHeader();
    // Rows measured under the old columns no longer count. With 0, FitNameColumn works from the
    // loaded width until the rows are measured again.
    widestName_ = 0;
    ReadNameColumn();
    FitNameColumn();
}

void TRowTreeView::ReadNameColumn()
{
    // A width stored under the column's type counts as the user's choice and stops the fitting;
    // the default of -1 tells a missing width from a stored 0. The loaded width is kept apart in
    // nameWidth_, as the least that FitNameColumn asks for.
    const int name = tree_.ColumnOfType(nameType_);
    namesSized_ = name >= 0 && !section_.isEmpty() &&
                  Settings::GetSettings().ReadInteger(section_, Settings::PrefixedKey(Keys::ColumnWidth_, nameType_), -1) >= 0;
    nameWidth_ = name >= 0 ? tree_.Columns()[static_cast<size_t>(name)].Width : 0;
}

void TRowTreeView::SetNameColumn(int32_t type)
{
    nameType_ = type;
    // Must come before the fitting, which depends on namesSized_ and nameWidth_ of the new column.
    ReadNameColumn();
    widestName_ = WidestRow();
    FitNameColumn();
}

int TRowTreeView::RowWidth(const TRowNode& node, int column) const
{
    // Makes the metrics for a single row; WidestRow makes them once and passes them for all its
    // rows.
    return RowWidth(node, column, QFontMetricsF(font(), viewport()));
}

int TRowTreeView::RowWidth(const TRowNode& node, int column, const QFontMetricsF& metrics) const
{
    if (column < 0 || static_cast<size_t>(column) >= node.Row.Cells.size())
        return 0;
    int width = TCellDelegate::ContentLeft(node, column);
    if (column == 0) { // the tree's column
        // Counts the indentation steps left of the text. With a decorated root a top-level row has
        // one and its grandchild three, so at an indentation of 20 the grandchild starts 60 pixels
        // in.
        int level = rootIsDecorated() ? 1 : 0;
        for (const TRowNode* up = node.Parent(); up != nullptr && up->Parent() != nullptr; up = up->Parent())
            ++level;
        width += level * indentation();
    }
    return width + CellContentWidth(node.Row.Cells[static_cast<size_t>(column)], metrics);
}

int TRowTreeView::WidestRow() const
{
    const int column = tree_.ColumnOfType(nameType_);
    if (column < 0)
        return 0;
    // As a header sizes a section to its contents: the first rows in the tree's order tell, a long
    // list is not measured to its end on every fill. Rows whose cells wait are not written for it.
    constexpr int kMeasuredRows = 1000;
    // In the viewport's resolution, as the delegate paints.
    const QFontMetricsF metrics(font(), viewport());
    int widest = 0;
    int measured = 0;
    std::vector<const TRowNode*> stack;
    const auto push = [&stack](const TRowNode& parent) {
        // Pushed last to first, so that the stack gives the rows back from the top down.
        for (int i = parent.ShownCount() - 1; i >= 0; --i)
            stack.push_back(parent.Children()[static_cast<size_t>(i)]);
    };
    push(tree_.Root());
    // Only measured rows count toward the limit; rows whose cells wait are passed over, but their
    // children are still visited. A dead row is dropped with everything below it. Whether a group
    // is open is not asked.
    while (!stack.empty() && measured < kMeasuredRows) {
        const TRowNode* node = stack.back();
        stack.pop_back();
        if (node->IsDead())
            continue;
        if (!TRowTree::CellsWait(node->Row)) {
            widest = std::max(widest, RowWidth(*node, column, metrics));
            ++measured;
        }
        push(*node);
    }
    return widest;
}

void TRowTreeView::FitNameColumn()
{
    const int column = tree_.ColumnOfType(nameType_);
    if (column < 0 || namesSized_ || header()->isSectionHidden(column))
        return;
    int others = 0;
    for (int i = 0; i < header()->count(); ++i)
        if (i != column && !header()->isSectionHidden(i))
            others += header()->sectionSize(i);
    // As wide as the names need, in the room the other columns leave, or where they leave little,
    // in half the view: a name of a thousand letters would push the other columns out.
    const int room = std::max(viewport()->width() - others, viewport()->width() / 2);
    // In a view 600 wide whose other columns take 400, the room is max(200, 300) = 300. Names that
    // need 350 then want 300, and with a loaded width of 250 the column gets 300. A loaded width
    // of 320 would win, because the room limits only the growth.
    const int wanted = std::min(widestName_, room);
    const int width = std::clamp(std::max(nameWidth_, wanted), tree_.Columns()[static_cast<size_t>(column)].MinWidth,
                                 kMaxColumnWidth);
    // A resize can lead back here through resizeEvent when a scroll bar comes or goes; an
    // unchanged width ends that.
    if (width == header()->sectionSize(column))
        return;
    tree_.SetColumnWidth(column, width);
    // Without the flag SectionResized would store this width and mark the column as sized by the
    // user. As it returns early, the tree was told the width above.
    applyingHeader_ = true;
    header()->resizeSection(column, width);
    applyingHeader_ = false;
}

void TRowTreeView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // The room has changed but the texts have not, so the last measured width is used and no row
    // is read.
    FitNameColumn();
}

void TRowTreeView::changeEvent(QEvent* event)
{
    QTreeView::changeEvent(event);
    // A list's font is set after it was first filled (the settings' size): its names take another
    // width.
    if (event->type() == QEvent::FontChange && nameType_ >= 0 && !namesSized_) {
        widestName_ = WidestRow();
        FitNameColumn();
    }
}

void TRowTreeView::ApplyHeader()
{
    applyingHeader_ = true;
    QHeaderView* head = header();
    const auto& columns = tree_.Columns();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const TTreeColumn& column = columns[static_cast<size_t>(i)];
        // Before step i, columns 0 to i - 1 already stand in their places, and moving column i
        // leftwards to i leaves them there. From the order 2, 0, 1 the first step gives 0, 2, 1
        // and the second 0, 1, 2.
        head->moveSection(head->visualIndex(i), i);
        head->setSectionHidden(i, !column.Visible);
        head->resizeSection(i, column.Width);
    }
    head->setSortIndicator(tree_.SortColumn(), ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    applyingHeader_ = false;
}

void TRowTreeView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Both ways pass over QTreeView's own version, which would measure the changed rows again.
    if (topLeft == bottomRight) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // A run of rows: what shows of it is painted again with the rest of the view. Finding the run's
    // own rectangle would place every row of it, each from the top of the view.
    viewport()->update();
}

void TRowTreeView::EndRefill()
{
    TStandardRowComparator comparator(tree_.SortColumn(), ascending_, oldestDayFirst_);
    tree_.EndRefill(&comparator);
    // Measured only once the tree has its new rows in order, since WidestRow reads the first rows
    // of that order.
    if (nameType_ >= 0 && !namesSized_) {
        widestName_ = WidestRow();
        FitNameColumn();
    }
}

void TRowTreeView::SortTree()
{
    TStandardRowComparator comparator(tree_.SortColumn(), ascending_, oldestDayFirst_);
    tree_.Sort(comparator);
}

void TRowTreeView::HeaderClicked(int section)
{
    const auto& columns = tree_.Columns();
    if (section < 0 || static_cast<size_t>(section) >= columns.size())
        return;
    if (section_.isEmpty())
        return;
    // A second click on the same column turns the direction; a click on another column keeps the
    // direction in use.
    if (section == tree_.SortColumn())
        ascending_ = !ascending_;
    else
        tree_.SetSortColumn(section);
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    settings.WriteInteger(section_, Settings::Key(Keys::SortOrder), ascending_ ? 1 : 0);
    // The column's type is stored, not its section number, so the choice still holds when the
    // columns come in another order.
    settings.WriteInteger(section_, Settings::Key(Keys::SortIndex), columns[static_cast<size_t>(section)].Type);
    header()->setSortIndicator(section, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    SortTree();
    Q_EMIT sortChanged();
}

void TRowTreeView::SectionResized(int section, int, int newSize)
{
    const auto& columns = tree_.Columns();
    // Widths set by ApplyHeader or FitNameColumn, and those of hidden sections, are not the user's
    // and must not reach the settings.
    if (applyingHeader_ || section < 0 || static_cast<size_t>(section) >= columns.size() || header()->isSectionHidden(section))
        return;
    const TTreeColumn& column = columns[static_cast<size_t>(section)];
    const int width = std::clamp(newSize, column.MinWidth, kMaxColumnWidth);
    // With a MinWidth of 40, a drag to 10 is put back to 40, and 40 is what the tree and the
    // settings get. The flag makes the nested signal return at once.
    if (width != newSize) {
        applyingHeader_ = true;
        header()->resizeSection(section, width);
        applyingHeader_ = false;
    }
    tree_.SetColumnWidth(section, width);
    if (!section_.isEmpty())
        Settings::GetSettings().SaveColumnWidth(section_, column.Type, width);
    // From now on the column keeps the user's width. Without a section nothing is stored, so this
    // lasts only until ReadNameColumn runs again.
    if (column.Type == nameType_)
        namesSized_ = true;
    else
        FitNameColumn(); // another column takes or gives back room
}

void TRowTreeView::SectionMoved(int, int, int)
{
    if (applyingHeader_ || section_.isEmpty())
        return;
    const auto& columns = tree_.Columns();
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    // Moving one section shifts others: the last of four moved to the front changes all four
    // places, so each column's place is written. The tree's own column order stays as it was.
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        settings.WriteInteger(section_, Settings::PrefixedKey(Keys::ColumnsOrder_, columns[static_cast<size_t>(i)].Type),
                              header()->visualIndex(i));
    Q_EMIT columnsMoved();
}

void TRowTreeView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // Removed nodes are released from the event loop, after the painting is done and not in the
    // middle of it. The flag keeps a single release queued however many paints come first, and the
    // timer is bound to this view, so it does not fire once the view is gone.
    if (tree_.HasRemoved() && !releaseQueued_) {
        releaseQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            releaseQueued_ = false;
            tree_.ReleaseRemoved();
        });
    }
}

void TRowTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    painter->fillRect(rect, palette().base());
    if (!model_->hasChildren(index))
        return;
    QStyleOption branch;
    branch.initFrom(this);
    const int band = rect.height() > 30 ? 20 : 0; // the gap above a tall row's band
    // The mark takes the last indentation step of the strip. QRect's right() is the last pixel
    // inside, hence the + 1: a strip from 0 to 59 with an indentation of 20 gives 40 to 59. In a
    // row 50 high the mark lies in the lower 30 pixels.
    branch.rect = QRect(rect.right() - indentation() + 1, rect.top() + band, indentation(), rect.height() - band);
    branch.state = QStyle::State_Item | QStyle::State_Children | QStyle::State_Enabled;
    if (isExpanded(index))
        branch.state |= QStyle::State_Open;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, this);
}

TRowNode* TRowTreeView::NodeOf(const QModelIndex& index) const
{
    // Unlike the model's NodeOf, an invalid index gives null and not the root, so callers of
    // FocusedNode can tell that no row has the focus.
    return index.isValid() ? model_->NodeOf(index) : nullptr;
}

QModelIndex TRowTreeView::IndexOf(const TRowNode* node, int column) const { return model_->IndexOf(node, column); }

TRowNode* TRowTreeView::FocusedNode() const { return NodeOf(currentIndex()); }

void TRowTreeView::CollectSelectedNodes(std::vector<TRowNode*>& nodes, const TRowNode* node) const
{
    // The selected rows are read from the selection's ranges once: asking the selection model row
    // by row searches every range for every row (1,000 selected among 50,000 shown took a second).
    std::unordered_set<const TRowNode*> selected;
    const QItemSelection ranges = selectionModel()->selection();
    for (const QItemSelectionRange& range : ranges) {
        if (range.left() > 0 || range.right() < 0)
            continue; // a row counts by its first column
        const QModelIndex parent = range.parent();
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QModelIndex index = model_->index(row, 0, parent);
            if (index.isValid() && (model_->flags(index) & Qt::ItemIsSelectable))
                selected.insert(NodeOf(index));
        }
    }
    // Saves walking the whole tree when nothing is selected.
    if (selected.empty())
        return;
    std::vector<const TRowNode*> stack{node != nullptr ? node : &tree_.Root()};
    // Walks the tree so that the nodes come out in its order, parents before children, whatever
    // order they were selected in. The starting node itself is included if selected, the root
    // never. Results are appended; what the vector already holds stays.
    while (!stack.empty()) {
        const TRowNode* current = stack.back();
        stack.pop_back();
        if (current->Parent() != nullptr && selected.count(current) != 0)
            nodes.push_back(const_cast<TRowNode*>(current));
        const auto& children = current->Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back(*child);
    }
}

bool TRowTreeView::IsExpanded(const TRowNode& node) const
{
    // The root has no index but counts as open. A node that is not shown gives an invalid index
    // and counts as closed.
    return node.Parent() == nullptr || isExpanded(IndexOf(&node));
}

void TRowTreeView::Expand(const QModelIndex& index, bool recursively)
{
    if (recursively)
        expandRecursively(index);
    else
        expand(index);
}

void TRowTreeView::Collapse(const QModelIndex& index)
{
    // Closes the index and every row below it.
    std::vector<QModelIndex> stack{index};
    while (!stack.empty()) {
        const QModelIndex current = stack.back();
        stack.pop_back();
        const int rows = model_->rowCount(current);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = model_->index(row, 0, current);
            // Only rows with children are followed. An invalid starting index stands for the root,
            // so it closes every group but is itself not collapsed.
            if (model_->hasChildren(child))
                stack.push_back(child);
        }
        if (current.isValid())
            collapse(current);
    }
}

void TRowTreeView::ExpandAllRows()
{
    // Without a focused row everything opens; on a group, that group and all below it; on a row
    // without children, every top-level row with all below it.
    const TRowNode* focused = FocusedNode();
    if (focused == nullptr) {
        expandAll();
    } else if (focused->HasChildren()) {
        Expand(IndexOf(focused), true);
    } else {
        const int rows = model_->rowCount();
        for (int row = 0; row < rows; ++row)
            Expand(model_->index(row, 0), true);
    }
}

void TRowTreeView::CollapseAllRows()
{
    const TRowNode* focused = FocusedNode();
    // Must be read before Collapse, which closes the focused row too. Opening it again at the end
    // leaves its direct children in sight with the groups below them closed.
    const bool wasOpen = focused != nullptr && isExpanded(IndexOf(focused));
    if (focused == nullptr || !focused->HasChildren())
        Collapse(QModelIndex());
    else
        Collapse(IndexOf(focused));
    if (wasOpen)
        expand(IndexOf(focused));
}

std::vector<Settings::TColumn> TRowTreeView::PrintColumns(int printableWidth) const
{
    std::vector<Settings::TColumn> printed;
    const auto& columns = tree_.Columns();
    const int visible = tree_.VisibleColumnCount();
    // The names column counts with its own width, not with what it took of the room on screen: on
    // paper the other columns would give up their share.
    const int names = namesSized_ ? -1 : tree_.ColumnOfType(nameType_);
    const auto size = [&](int i) {
        return i == names ? std::min(nameWidth_, header()->sectionSize(i)) : header()->sectionSize(i);
    };
    double total = 0;
    // Takes the first columns of the tree's list, which relies on the visible ones standing before
    // the hidden ones.
    for (int i = 0; i < visible; ++i)
        total += size(i);
    for (int i = 0; i < visible; ++i) {
        const TTreeColumn& column = columns[static_cast<size_t>(i)];
        Settings::TColumn c;
        c.ColumnType = column.Type;
        c.Order = i;
        c.Visible = true;
        // Each column gets its share of the paper: sizes of 100 and 300 on a width of 1000 give
        // 250 and 750. If all sizes are 0 the widths are 0, which avoids dividing by zero.
        c.Width = total > 0 ? CheckedTrunc(static_cast<double>(printableWidth) * size(i) / total, 0, printableWidth) : 0;
        c.RightAligned = column.RightAligned;
        c.Caption = column.Caption;
        printed.push_back(std::move(c));
    }
    return printed;
}

void TRowTreeView::PrintList(TTreePrinter& printer, int pageWidth, int& y) const
{
    tree_.WriteLaterCells(); // every row printed
    const int printable = pageWidth - 2 * printer.Unit();
    TPrintColumns columns = PrintColumns(printable);
    std::vector<bool> dates(columns.size());
    // Entry i of dates belongs to columns[i], so the two must keep the same length and order.
    for (size_t i = 0; i < columns.size(); ++i)
        dates[i] = std::find(dateTypes_.begin(), dateTypes_.end(), columns[i].ColumnType) != dateTypes_.end();
    // Fitting and printing get the same test, so the widths are worked out for the same open
    // groups that are printed.
    const auto open = [this](const TRowNode& node) { return IsExpanded(node); };
    printer.FitColumns(columns, printable, dates, tree_.Root(), open);
    printer.PrintHeaderRow(y, columns);
    printer.PrintTreeRows(tree_.Root(), 0, y, columns, open);
}

} // namespace platform
