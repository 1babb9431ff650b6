/*
 * Answers Qt's questions about a tree of rows straight from the nodes, keeping no copy of a row,
 * and passes the tree's change reports on as model signals. NodeOf and IndexOf translate between
 * indexes and nodes, and the other methods that deal with rows build on them. Rows are counted by
 * ShownCount, not by the number of children, so a child beyond that count has no index yet. Each
 * Begin call of the listener must be followed by its End call, with the tree changing its nodes in
 * between.
 */
#include "platform/rowtree/RowTreeModel.h"

namespace platform {

TRowTreeModel::TRowTreeModel(TRowTree& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree)
{
    tree_.SetListener(this);
}

// Unhooks the model so that the tree does not report to a destroyed listener.
TRowTreeModel::~TRowTreeModel() { tree_.SetListener(nullptr); }

TRowNode* TRowTreeModel::NodeOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return &tree_.Root();
    return static_cast<TRowNode*>(index.internalPointer());
}

QModelIndex TRowTreeModel::IndexOf(const TRowNode* node, int column) const
{
    // With a ShownCount of 100, the child at 99 has an index and the child at 100 has none. A dead
    // node is still read here, so its memory must outlive its removal.
    if (node == nullptr || node->Parent() == nullptr || node->IsDead() || node->Index() >= node->Parent()->ShownCount())
        return QModelIndex();
    return createIndex(node->Index(), column, const_cast<TRowNode*>(node));
}

void TRowTreeModel::CaptionsChanged()
{
    const int count = columnCount();
    if (count > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, count - 1);
}

QModelIndex TRowTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 has children; rowCount makes the same test, so the two agree.
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    const TRowNode* node = NodeOf(parent);
    if (row < 0 || row >= node->ShownCount() || column < 0 || column >= columnCount())
        return QModelIndex();
    const std::vector<TRowNode*>& children = node->Children();
    // The view lays out an expanded group row by row and asks each whether it has children: the
    // nodes lie all over memory, so the one some rows ahead is asked for now.
    constexpr size_t kAhead = 16;
    // With 40 children, row 23 fetches child 39 and row 24 fetches nothing. It is only a hint to
    // the processor and changes no result.
    if (static_cast<size_t>(row) + kAhead < children.size())
        __builtin_prefetch(children[static_cast<size_t>(row) + kAhead]);
    return createIndex(row, column, children[static_cast<size_t>(row)]);
}

QModelIndex TRowTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    // The parent of a top-level row is the root, for which IndexOf gives the invalid index, as Qt
    // expects.
    return IndexOf(NodeOf(child)->Parent());
}

int TRowTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return NodeOf(parent)->ShownCount();
}

int TRowTreeModel::columnCount(const QModelIndex&) const
{
    const auto count = static_cast<int>(tree_.Columns().size());
    // A tree without columns still reports one; with none, index() would refuse every row.
    return count > 0 ? count : 1;
}

bool TRowTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TRowTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const TRowNode* node = ReadyNode(index);
    const auto column = static_cast<size_t>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A row may have fewer cells than the tree has columns.
        if (column < node->Row.Cells.size())
            return node->Row.Cells[column].Text;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (column < tree_.Columns().size() && tree_.Columns()[column].RightAligned)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::CheckStateRole:
        if (column == 0 && node->Check() != TCheck::None)
            return node->Check() == TCheck::Checked ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    default:
        return QVariant();
    }
}

bool TRowTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    TRowNode* node = NodeOf(index);
    if (node->Check() == TCheck::None)
        return false;
    // Only Qt::Checked ticks the row; a partial check clears it like Qt::Unchecked.
    const bool checked = value.toInt() == Qt::Checked;
    tree_.SetCheck(*node, checked ? TCheck::Checked : TCheck::Unchecked);
    Q_EMIT rowChecked(node);
    return true;
}

Qt::ItemFlags TRowTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The view asks for every row of an expanded group as it lays them out: a tree that never had
    // a check box need not read the rows (tens of thousands lying all over memory).
    if (index.column() == 0 && tree_.HadChecks() && NodeOf(index)->Check() != TCheck::None)
        flags |= Qt::ItemIsUserCheckable;
    if (!dragMimeType_.isEmpty())
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return flags;
}

QStringList TRowTreeModel::mimeTypes() const
{
    return dragMimeType_.isEmpty() ? QStringList() : QStringList{dragMimeType_};
}

Qt::DropActions TRowTreeModel::supportedDragActions() const
{
    return dragMimeType_.isEmpty() ? Qt::IgnoreAction : Qt::MoveAction;
}

Qt::DropActions TRowTreeModel::supportedDropActions() const
{
    return dragMimeType_.isEmpty() ? Qt::IgnoreAction : Qt::MoveAction;
}

QVariant TRowTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Also covers the single column that columnCount reports while the tree has none.
    if (orientation != Qt::Horizontal || section < 0 || static_cast<size_t>(section) >= tree_.Columns().size())
        return QVariant();
    const TTreeColumn& column = tree_.Columns()[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole)
        return column.Caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((column.RightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return QVariant();
}

void TRowTreeModel::BeginReset() { beginResetModel(); }

void TRowTreeModel::EndReset() { endResetModel(); }

void TRowTreeModel::BeginInsertRows(TRowNode& parent, int first, int last)
{
    // The range is inclusive: three rows put in at 5 are 5 to 7. The parent must be the root or a
    // shown node, since Qt would take the invalid index of any other node for the root.
    beginInsertRows(IndexOf(&parent), first, last);
}

void TRowTreeModel::EndInsertRows() { endInsertRows(); }

void TRowTreeModel::BeginRemoveRows(TRowNode& parent, int first, int last)
{
    beginRemoveRows(IndexOf(&parent), first, last);
}

void TRowTreeModel::EndRemoveRows() { endRemoveRows(); }

void TRowTreeModel::BeginReorder()
{
    // The signal goes out first: views and selection models may make persistent indexes in answer
    // to it, and a list taken earlier would miss them.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    reordered_ = persistentIndexList();
}

void TRowTreeModel::EndReorder()
{
    // Nodes keep their addresses: each persistent index goes to where its node now stands, or
    // nowhere when its row went in this reorder.
    QModelIndexList moved;
    moved.reserve(reordered_.size());
    // Both lists must have the same length and order, as Qt pairs them by position. If the node of
    // row 4 now stands at 1, its index (4, 2) becomes (1, 2).
    for (const QModelIndex& index : reordered_)
        moved.push_back(IndexOf(NodeOf(index), index.column()));
    changePersistentIndexList(reordered_, moved);
    reordered_.clear();
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TRowTreeModel::RowsChanged(TRowNode& parent, int first, int last)
{
    // Both ends are included and must be shown rows, or IndexOf would give an invalid corner.
    const TRowNode* firstNode = parent.Children()[static_cast<size_t>(first)];
    const TRowNode* lastNode = parent.Children()[static_cast<size_t>(last)];
    Q_EMIT dataChanged(IndexOf(firstNode, 0), IndexOf(lastNode, columnCount() - 1));
}

void TRowTreeModel::CheckChanged(TRowNode& node)
{
    const QModelIndex index = IndexOf(&node);
    // Equal corners let the view repaint this one cell instead of its whole viewport.
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
}

void TRowTreeModel::ChecksChanged(TRowNode&)
{
    Q_EMIT checksChanged();
}

} // namespace platform
