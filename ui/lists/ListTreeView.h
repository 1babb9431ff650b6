#pragma once
// The row tree of the accounts dialog and of the category lists: a TRowTreeView whose rows can be
// dragged onto other rows of the same tree (or onto its empty space). What may be dragged, where it
// may drop and what a drop does are the list's: the view asks through the three functions. A drag
// carries a mark of the view it started in, so that nothing from another tree or program drops here.
// The row under a drag that would be accepted is framed. Rows the program opens or closes for its
// own reasons (a fill restoring the stored state, a search, focusing an entry) go through
// SetExpandedQuietly; only the others are reported as the user's. User interface thread only.
#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <functional>

#include "platform/rowtree/RowTreeView.h"

class QMimeData;

namespace ui {

class TListTreeView : public platform::TRowTreeView {
    Q_OBJECT
public:
    explicit TListTreeView(QWidget* parent = nullptr);

    // Whether a drag may start on the row.
    std::function<bool(const platform::TRowNode* node)> canDrag;
    // Whether the dragged rows may drop on target (null: empty space).
    std::function<bool(const platform::TRowNode* target)> canDrop;
    std::function<void(const platform::TRowNode* target)> drop;
    // When set, typing in the tree focuses the first row, depth first from the top, for which it
    // answers true with the text typed so far.
    std::function<bool(const platform::TRowNode* node, const QString& typed)> matches;

    void SetExpandedQuietly(const platform::TRowNode* node, bool expanded);
    // The focused row when it is also selected (a row that only holds the keyboard focus, as the
    // first row does when the tree is entered, shows nothing and counts for nothing); else null.
    platform::TRowNode* ChosenNode() const;
    void keyboardSearch(const QString& search) override;

    // The data a drag from this view carries (tests drop it with synthetic events).
    QMimeData* DragData() const;
    // The row the last accepted drag is over (null over empty space or when none).
    const platform::TRowNode* DropTarget() const { return dropTarget_; }

Q_SIGNALS:
    // The user opened or closed a row.
    void userExpanded(const platform::TRowNode* node, bool expanded);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool FromHere(const QMimeData* data) const;
    // The row at a point of the viewport; null over empty space.
    const platform::TRowNode* RowAt(QPoint point) const;
    bool Judge(QDropEvent* event);
    void StartDrag();
    void SetDropTarget(const platform::TRowNode* target, bool shown);

    QPoint pressPos_;
    bool dragCandidate_ = false;
    // Pressed on a row of a selection of several: the selection stays for a drag, and becomes that
    // row alone when the button is released without one.
    bool keepSelection_ = false;
    const platform::TRowNode* dropTarget_ = nullptr;
    bool dropShown_ = false;
    bool quiet_ = false;
    QString typed_;
    QElapsedTimer typing_;
};

} // namespace ui
