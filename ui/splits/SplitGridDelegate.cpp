/*
 * Paints a grid cell in two layers: the base delegate draws what the model's data() answers, then
 * the pictures from Pictures() go on top.
 */
#include "ui/splits/SplitGridDelegate.h"

#include <QPainter>

#include "ui/splits/SplitGridModel.h"

namespace ui {

TSplitGridDelegate::TSplitGridDelegate(const TSplitGridModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model)
{
}

void TSplitGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QRect& cell = option.rect;
    painter->save();
    // Picture offsets ignore the column's width, so without the clip a narrow column would spill
    // into its neighbour.
    painter->setClipRect(cell);
    for (const TGridPicture& picture : model_.Pictures(index))
        picture.icon.paint(painter, QRect(cell.left() + picture.x, cell.top() + (cell.height() - picture.size) / 2,
                                          picture.size, picture.size));
    painter->restore();
}

} // namespace ui
