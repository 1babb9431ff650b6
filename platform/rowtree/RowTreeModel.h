#pragma once
// TRowTreeModel: a TRowTree as a QAbstractItemModel for a QTreeView. The internal pointer of an
// index is its node. The model turns the tree's reports into Qt's signals: inserted and removed rows,
// one layout change per reorder (persistent indexes follow their nodes) and data changes of the rows
// whose painted content changed. A refill never resets the model, so the view keeps expansion,
// selection and focus; only Clear and SetColumns of the tree reset it. Sorting is the tree's: no
// proxy model sorts or filters here.
//
// The model owns nothing but its link to the tree, which must outlive it. It shows the cell texts as
// DisplayRole (what keyboard search and accessibility read), right alignment, check boxes, and the
// header captions; the painting is TCellDelegate's. User interface thread only.
#include <QAbstractItemModel>

#include "platform/rowtree/RowTree.h"

namespace platform {

class TRowTreeModel : public QAbstractItemModel, private IRowTreeListener {
    Q_OBJECT
public:
    explicit TRowTreeModel(TRowTree& tree, QObject* parent = nullptr);
    ~TRowTreeModel() override;

    TRowTree& Tree() { return tree_; }
    // The node of an index with its cells written (a row left for later is written now).
    const TRowNode* ReadyNode(const QModelIndex& index) const
    {
        const TRowNode* node = NodeOf(index);
        tree_.EnsureCells(*node);
        return node;
    }
    // The node of an index; the tree's root for an invalid index.
    TRowNode* NodeOf(const QModelIndex& index) const;
    // The index of a shown node in column; invalid for the root and for rows not yet shown.
    QModelIndex IndexOf(const TRowNode* node, int column = 0) const;
    // The header captions changed (a new language, a renamed custom field).
    void CaptionsChanged();
    // Rows may be dragged and dropped within the view whose drags carry mimeType: every row takes
    // the drag and drop flags (the view starts a drag only from rows that have them, and draws the
    // drop mark only over such rows for such data). Empty: no row is dragged (the default).
    void SetDragRows(const QString& mimeType) { dragMimeType_ = mimeType; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The user ticked or cleared a row's check box.
    void rowChecked(platform::TRowNode* node);
    // The program changed the check boxes of many rows at once; only painting is behind. One
    // dataChanged over many rows would make the tree view measure every one of them again.
    void checksChanged();

private:
    void BeginReset() override;
    void EndReset() override;
    void BeginInsertRows(TRowNode& parent, int first, int last) override;
    void EndInsertRows() override;
    void BeginRemoveRows(TRowNode& parent, int first, int last) override;
    void EndRemoveRows() override;
    void BeginReorder() override;
    void EndReorder() override;
    void RowsChanged(TRowNode& parent, int first, int last) override;
    void CheckChanged(TRowNode& node) override;
    void ChecksChanged(TRowNode& parent) override;

    TRowTree& tree_;
    QModelIndexList reordered_;
    QString dragMimeType_;
};

} // namespace platform
