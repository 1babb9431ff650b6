#pragma once
// TSplitGridDelegate paints a cell of the split editor's grid as the item delegate does (background,
// text, a single picture) and then the pictures the grid model places in it (TSplitGridModel::
// Pictures): the accounts of a transfer line, the pictures of several tags. User interface thread
// only.
#include <QStyledItemDelegate>

namespace ui {

class TSplitGridModel;

class TSplitGridDelegate : public QStyledItemDelegate {
public:
    TSplitGridDelegate(const TSplitGridModel& model, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TSplitGridModel& model_;
};

} // namespace ui
