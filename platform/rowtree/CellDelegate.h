#pragma once
// TCellDelegate paints the cells of a TRowTreeModel: the band behind the row by its kind and group
// (gradients for groups, stripes for entries, the selection), its grid lines, then the cell's
// pictures, text or progress bar (CellPainting.h). Row heights come from a rule the list gives; the
// default is the transactions list's: 29 pixels for a group row first among its siblings and 49 for a
// later one (drawn with a 20-pixel gap above its band), 29 for a sub-group, 27 for the others, at
// least the font's height plus a margin. Check boxes of rows that have one are drawn and toggled in
// the first column. User interface thread only.
#include <QStyledItemDelegate>
#include <functional>

namespace platform {

class TRowNode;

class TCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using THeightRule = std::function<int(const TRowNode& node)>;

    explicit TCellDelegate(QObject* parent = nullptr);

    void SetHeightRule(THeightRule rule) { heightRule_ = std::move(rule); }
    static int DefaultRowHeight(const TRowNode& node);
    // Where the cell's content (CellPainting.h) starts, from the cell's left: past the margin and,
    // in the first column, the check box.
    static int ContentLeft(const TRowNode& node, int column);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    int GapAbove(const TRowNode* node) const; // the blank above a later group row's band
    static QRect CheckRect(const QStyleOptionViewItem& option, int gap);

    THeightRule heightRule_;
};

} // namespace platform
