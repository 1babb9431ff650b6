/*
 * Shows a tree of rows and runs its drags itself instead of leaving them to Qt. The mouse handlers
 * decide whether a press becomes a click or a drag, and StartDrag then blocks until the drag ends.
 * Meanwhile the drag events of the same view ask Judge about the row under the cursor. Judge
 * records its answer through SetDropTarget, and paintEvent draws the frame from that record. The
 * expansion signals pass through quiet_, which keeps the program's own changes from being reported
 * as the user's.
 */
#include "ui/lists/ListTreeView.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

#include "platform/rowtree/RowTreeModel.h"

namespace ui {

namespace {
const QString kRowsMimeType = QStringLiteral("application/x-hollowmere-tree-rows");
}

TListTreeView::TListTreeView(QWidget* parent) : platform::TRowTreeView(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(false); // the drags are ours: the model offers none
    // paintEvent frames the accepted row instead of Qt's indicator.
    setDropIndicatorShown(false);
    setAutoExpandDelay(700);
    // A double click is the list's: it opens a closed row with children itself, else edits or picks.
    setExpandsOnDoubleClick(false);
    // Qt emits this for changes by the user and by the program alike, so quiet_ is the only thing
    // that tells them apart. A row that opens because a drag is held over it counts as the user's.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (!quiet_)
            Q_EMIT userExpanded(NodeOf(index), true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (!quiet_)
            Q_EMIT userExpanded(NodeOf(index), false);
    });
}

void TListTreeView::SetExpandedQuietly(const platform::TRowNode* node, bool expanded)
{
    const QModelIndex index = IndexOf(node);
    if (!index.isValid() || isExpanded(index) == expanded)
        return;
    // The handlers connected in the constructor run inside setExpanded, so the flag has to be up
    // before the call and can come down right after it.
    quiet_ = true;
    setExpanded(index, expanded);
    quiet_ = false;
}

platform::TRowNode* TListTreeView::ChosenNode() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? NodeOf(current) : nullptr;
}

void TListTreeView::keyboardSearch(const QString& search)
{
    // Without a matches function the base class searches in its own way, and typed_ and typing_
    // stay unused.
    if (!matches) {
        platform::TRowTreeView::keyboardSearch(search);
        return;
    }
    if (search.isEmpty())
        return;
    // Keys that follow each other quickly make one text.
    if (typing_.isValid() && typing_.elapsed() < QApplication::keyboardInputInterval())
        typed_ += search;
    else
        typed_ = search;
    // Restarted at each key, so the limit applies to the gap between two keys, not to the whole
    // text. With an interval of 400 ms, keys at 0, 300 and 600 ms still make one text.
    typing_.start();
    // Children are pushed last to first, so the topmost is popped first and its own children come
    // before its next sibling. The search starts from the top at each key. If nothing matches, the
    // current row stays, but typed_ keeps the text for the next quick key.
    std::vector<const platform::TRowNode*> stack(Tree().Root().Children().rbegin(), Tree().Root().Children().rend());
    while (!stack.empty()) {
        const platform::TRowNode* node = stack.back();
        stack.pop_back();
        if (matches(node, typed_)) {
            // Opens the ancestors only, not the found row itself. The loop stops before the root,
            // the node without a parent.
            for (const platform::TRowNode* up = node->Parent(); up != nullptr && up->Parent() != nullptr; up = up->Parent())
                SetExpandedQuietly(up, true);
            const QModelIndex index = IndexOf(node);
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(index);
            return;
        }
        stack.insert(stack.end(), node->Children().rbegin(), node->Children().rend());
    }
}

QMimeData* TListTreeView::DragData() const
{
    auto* data = new QMimeData;
    // The mark is this view's address written as decimal text. FromHere compares it as text and
    // never turns it back into a pointer.
    data->setData(kRowsMimeType, QByteArray::number(reinterpret_cast<quintptr>(this)));
    return data;
}

bool TListTreeView::FromHere(const QMimeData* data) const
{
    return data != nullptr && data->hasFormat(kRowsMimeType) &&
           data->data(kRowsMimeType) == QByteArray::number(reinterpret_cast<quintptr>(this));
}

const platform::TRowNode* TListTreeView::RowAt(QPoint point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? NodeOf(index) : nullptr;
}

void TListTreeView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const platform::TRowNode* node = index.isValid() ? NodeOf(index) : nullptr;
    // An unset canDrag means that no row can be dragged; calling an empty std::function would
    // throw.
    const bool draggable = event->button() == Qt::LeftButton && node != nullptr && canDrag && canDrag(node);
    pressPos_ = event->position().toPoint();
    dragCandidate_ = draggable;
    keepSelection_ = draggable && event->modifiers() == Qt::NoModifier &&
                     selectionModel()->isSelected(index) && selectionModel()->selectedRows().size() > 1;
    if (keepSelection_) {
        // Moves the focus without touching the selection. The base class does not get this press,
        // because it would reduce the selection to the pressed row before a drag of all the
        // selected rows could begin.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        return;
    }
    platform::TRowTreeView::mousePressEvent(event);
}

void TListTreeView::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: from (10, 10) to (14, 16) is 4 + 6 = 10, which is
    // enough for a start distance of 10.
    if (dragCandidate_ && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        // Both flags are cleared first, because the drag uses up this press and no later move or
        // release should still act on it.
        dragCandidate_ = false;
        keepSelection_ = false;
        StartDrag();
        return;
    }
    if (keepSelection_)
        return;
    platform::TRowTreeView::mouseMoveEvent(event);
}

void TListTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    dragCandidate_ = false;
    if (keepSelection_) {
        keepSelection_ = false;
        // The row under the release point is taken. A release over empty space leaves the whole
        // selection as it was.
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    platform::TRowTreeView::mouseReleaseEvent(event);
}

void TListTreeView::StartDrag()
{
    // Qt opens a row held under the cursor only while the view is in the dragging state, which its
    // own drag start would have set.
    setState(DraggingState);
    auto* drag = new QDrag(this);
    drag->setMimeData(DragData());
    // exec returns only after the drop or the cancel, so dropEvent, and with it the drop function,
    // runs inside this call. QDrag owns the data from DragData.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    setState(NoState);
    SetDropTarget(nullptr, false);
}

bool TListTreeView::Judge(QDropEvent* event)
{
    const platform::TRowNode* target = RowAt(event->position().toPoint());
    // The origin is checked first, so canDrop is not asked about foreign data. A null target goes
    // to canDrop as well and stands for empty space.
    const bool accepted = FromHere(event->mimeData()) && canDrop && canDrop(target);
    SetDropTarget(target, accepted);
    if (accepted) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    return accepted;
}

void TListTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!FromHere(event->mimeData())) {
        event->ignore();
        return;
    }
    // Accepted on entering, so that moves follow; each move judges its row.
    event->acceptProposedAction();
}

void TListTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    // The tree's own handling opens a collapsed row held under the cursor and scrolls; the answer
    // is ours.
    platform::TRowTreeView::dragMoveEvent(event);
    // Has to follow the base call, which sets its own answer on the event; the last answer counts.
    Judge(event);
}

void TListTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    platform::TRowTreeView::dragLeaveEvent(event);
    SetDropTarget(nullptr, false);
}

void TListTreeView::dropEvent(QDropEvent* event)
{
    const platform::TRowNode* target = RowAt(event->position().toPoint());
    // Judged again at the drop point instead of relying on the last move. The frame is then
    // removed before drop runs, so dropTarget_ no longer points to a row that drop may move or
    // delete.
    const bool accepted = Judge(event);
    SetDropTarget(nullptr, false);
    setState(NoState);
    if (accepted && drop)
        drop(target);
}

void TListTreeView::SetDropTarget(const platform::TRowNode* target, bool shown)
{
    if (target == dropTarget_ && shown == dropShown_)
        return;
    // A refused row is stored as null, so DropTarget names accepted rows only.
    dropTarget_ = shown ? target : nullptr;
    dropShown_ = shown;
    viewport()->update();
}

void TListTreeView::paintEvent(QPaintEvent* event)
{
    platform::TRowTreeView::paintEvent(event);
    if (!dropShown_)
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().highlight().color(), 2));
    if (dropTarget_ != nullptr) {
        const QRect row = visualRect(IndexOf(dropTarget_)).united(visualRect(IndexOf(dropTarget_, model()->columnCount() - 1)));
        // The frame is inset by one pixel because the pen is 2 wide and centred on the line. For a
        // row at top 40 with height 20 the lines lie at 41 and 59, so the strokes cover 40 to 42
        // and 58 to 60 and stay inside the row.
        painter.drawRect(QRect(0, row.top() + 1, viewport()->width() - 1, row.height() - 2));
    } else {
        painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
    }
}

} // namespace ui
