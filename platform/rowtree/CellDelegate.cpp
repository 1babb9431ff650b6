/*
 * Measures, paints and toggles the cells of the row tree, with the row node taken from the model
 * index. The height rule decides both how tall a row is and whether a gap stands above its band;
 * measuring, painting and the mouse test all ask for the same gap, so they must keep agreeing on
 * it. Painting goes from back to front: band, grid lines, check box, then the cell's content. A
 * toggle is not stored here but handed to the model as a new check state.
 */
#include "platform/rowtree/CellDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "platform/rowtree/CellPainting.h"
#include "platform/rowtree/RowTree.h"
#include "platform/rowtree/RowTreeModel.h"

namespace platform {
namespace {

constexpr int kTallRow = 30;  // a row whose rule is taller than this keeps a gap above its band
constexpr int kTallGap = 20;
constexpr int kCheckSize = 16;

// The cast is valid only for indexes whose internal pointer is a TRowNode; an invalid index gives
// null, which the callers test.
const TRowNode* NodeAt(const QModelIndex& index) { return static_cast<const TRowNode*>(index.internalPointer()); }

void DrawLine(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& colour, Qt::PenStyle style)
{
    painter.setPen(QPen(colour, 1, style));
    painter.drawLine(x1, y1, x2, y2);
}

} // namespace

// The default rule is set at once because measuring and painting call the rule without testing
// whether there is one.
TCellDelegate::TCellDelegate(QObject* parent) : QStyledItemDelegate(parent), heightRule_(&DefaultRowHeight) {}

int TCellDelegate::DefaultRowHeight(const TRowNode& node)
{
    switch (node.Row.RowKind) {
    case rkGroup:
        return node.Index() == 0 ? 29 : 49;
    case rkSubGroup:
        return 29;
    default:
        return 27;
    }
}

QSize TCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TRowNode* node = NodeAt(index);
    const int rule = node != nullptr ? heightRule_(*node) : 27;
    // The gap is added to the font's need, so that the band itself stays high enough. With a font
    // 30 pixels high, a later group row needs 30 + 8 + 20 = 58 pixels and gets them instead of the
    // rule's 49.
    const int least = option.fontMetrics.height() + 8 + GapAbove(node);
    return QSize(option.rect.width(), std::max(rule, least));
}

int TCellDelegate::GapAbove(const TRowNode* node) const
{
    // Decided by the row's kind, not by its drawn height: a large list font makes every row taller.
    return node != nullptr && heightRule_(*node) > kTallRow ? kTallGap : 0;
}

int TCellDelegate::ContentLeft(const TRowNode& node, int column)
{
    if (column != 0)
        return 2;
    // The check box stands 4 pixels in, 5 before the content.
    return node.Check() != TCheck::None ? 4 + kCheckSize + 4 : 4;
}

QRect TCellDelegate::CheckRect(const QStyleOptionViewItem& option, int gap)
{
    // The cell's centre is moved down by half the gap, which is the centre of the band. In a
    // 49-pixel row starting at 0 the centre is 24, so the box starts at 24 - 8 + 10 = 26 and its
    // middle lies at 34, halfway down the band from 20 to 49.
    return QRect(option.rect.left() + 4, option.rect.center().y() - kCheckSize / 2 + gap / 2, kCheckSize, kCheckSize);
}

void TCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TRowNode* node = NodeAt(index);
    if (node == nullptr)
        return;
    // This comes before the row's colours, check state and cells are read, so that a change it
    // makes to the node shows in the same painting.
    if (const auto* model = qobject_cast<const TRowTreeModel*>(index.model()))
        model->ReadyNode(index);
    const VTRow& row = node->Row;
    const bool selected = option.state & QStyle::State_Selected;
    const int column = index.column();
    const int lastColumn = static_cast<int>(row.Cells.size()) - 1;

    // The band covers the cell; tall rows keep a gap above it.
    QRect band = option.rect;
    const int gap = GapAbove(node);
    band.setTop(band.top() + gap);
    const int left = band.left();
    const int right = band.left() + band.width(); // exclusive
    const int top = band.top();
    const int bottom = band.top() + band.height(); // exclusive

    // The view uses one painter for many cells, so the pen, font and clipping set here must not
    // reach the next one.
    painter->save();
    const TRowColors colors = ScreenRowColors(row, selected);
    if (colors.Filled) {
        if (colors.Top == colors.Bottom)
            painter->fillRect(band, colors.Top);
        else
            GradientFill(*painter, left, top, right, bottom, colors.Top, colors.Bottom);
    }
    // A group row of the total has no line below it; a day's group row has this line but none of
    // the box lines that follow.
    if (row.GroupCode != gcTotal || row.RowKind != rkGroup)
        DrawLine(*painter, left, bottom - 1, right - 1, bottom - 1, colors.Line, Qt::SolidLine);
    const bool boxed = !(row.RowKind == rkGroup && (row.GroupCode == gcTotal || row.GroupCode == gcDay));
    if (boxed) {
        // Only group rows draw their own top line; other rows rely on the bottom line of the row
        // above.
        if (row.RowKind == rkGroup)
            DrawLine(*painter, left, top, right - 1, top, colors.Line, Qt::SolidLine);
        // Each cell draws its right edge, so the left edge is needed in the first column only. It
        // stops at bottom - 2 because the bottom line already covers the last pixel row.
        if (column == 0)
            DrawLine(*painter, left, top, left, bottom - 2, colors.Line, Qt::SolidLine);
        DrawLine(*painter, right - 1, top, right - 1, bottom - 1, colors.Line,
                 column >= lastColumn ? Qt::SolidLine : Qt::DotLine);
    }

    QRect content(left + ContentLeft(*node, column), top, right - left - ContentLeft(*node, column), bottom - top);
    if (column == 0 && node->Check() != TCheck::None) {
        QStyleOptionButton box;
        // The same rectangle is tested in editorEvent; box and click area have to move together.
        box.rect = CheckRect(option, gap);
        box.state = QStyle::State_Enabled | (node->Check() == TCheck::Checked ? QStyle::State_On : QStyle::State_Off);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    }
    const auto cellIndex = static_cast<size_t>(column);
    // A row may hold fewer cells than the model has columns; the missing ones still get their band
    // and lines.
    if (cellIndex < row.Cells.size()) {
        painter->setFont(option.font);
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        const bool rightAligned = alignment.isValid() && (alignment.value<Qt::Alignment>() & Qt::AlignRight);
        DrawCellContent(*painter, row, row.Cells[cellIndex], content, rightAligned, selected);
    }
    painter->restore();
}

bool TCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    const TRowNode* node = NodeAt(index);
    // False means the event was not used here, so the view goes on with its own handling.
    if (node == nullptr || index.column() != 0 || node->Check() == TCheck::None)
        return false;
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The button's release toggles, and only inside the box; a press is left to the view,
        // which can select the row with it.
        toggle = mouse->button() == Qt::LeftButton && CheckRect(option, GapAbove(node)).contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A double click on the box is used up without a toggle, since the release that follows
        // does it. Two quick clicks thus toggle twice, once per release.
        return CheckRect(option, GapAbove(node)).contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
    }
    if (!toggle)
        return false;
    // Every state other than Checked turns into Checked. The model has the last word: if it
    // refuses the value, the event counts as unused.
    const int next = node->Check() == TCheck::Checked ? Qt::Unchecked : Qt::Checked;
    return model->setData(index, next, Qt::CheckStateRole);
}

} // namespace platform
