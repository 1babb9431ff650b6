/*
 * Draws a scrollable grid of cells whose sizes are set from outside and whose contents come from a
 * painter callback. Row 0 is the header and cannot be selected. The mouse selects a cell directly,
 * but arrow and page keys only emit MoveKey, and the owner answers with SelectCell. Painting and
 * hit testing take their sizes from RowHeight and ColumnWidth, less the scroll position, so a
 * click lands on the cell seen there.
 */
#include "ui/planning/CalendarGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <numeric>

namespace ui {

// Rounds the running total rather than each height, so the rows fill the room exactly when the
// minimum does not bind. Room of 500 under the header for six weeks gives 83, 84, 83, 83, 84, 83.
// With a minimum of 100 each week takes 100, and the total of 600 needs scrolling.
std::vector<int> GridRowHeights(int clientHeight, int rowCount, int minCellHeight)
{
    std::vector<int> heights;
    if (rowCount < 2)
        return heights;
    heights.push_back(kHeaderRowHeight);
    const double step = static_cast<double>(clientHeight - kHeaderRowHeight) / (rowCount - 1);
    int given = 0;
    for (int k = 1; k < rowCount; ++k) {
        const int height = std::max(minCellHeight, static_cast<int>(k * step + 0.5) - given);
        heights.push_back(height);
        given += height;
    }
    return heights;
}

// Rounds the running total as the row heights do, but with no minimum: 100 over seven columns
// gives 14, 15, 14, 14, 14, 15, 14.
std::vector<int> GridColumnWidths(int clientWidth, int columnCount)
{
    std::vector<int> widths;
    if (columnCount < 1)
        return widths;
    const double step = static_cast<double>(clientWidth) / columnCount;
    int given = 0;
    for (int c = 0; c < columnCount; ++c) {
        const int width = static_cast<int>((c + 1) * step + 0.5) - given;
        widths.push_back(width);
        given += width;
    }
    return widths;
}

TCalendarGrid::TCalendarGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Button);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
}

void TCalendarGrid::SetGridSize(int columns, int rows)
{
    columns_ = std::max(0, columns);
    rows_ = std::max(1, rows);
    col_ = std::clamp(col_, 0, std::max(0, columns_ - 1));
    // The selection stays below the header even when the header is the only row. row_ is then 1
    // with rows_ also 1, which is why paintEvent checks the range before drawing the frame.
    row_ = std::clamp(row_, 1, std::max(1, rows_ - 1));
    viewport()->update();
}

void TCalendarGrid::SetRowHeights(std::vector<int> heights)
{
    heights_ = std::move(heights);
    UpdateScrollBar();
    viewport()->update();
}

void TCalendarGrid::SetColumnWidths(std::vector<int> widths)
{
    widths_ = std::move(widths);
    viewport()->update();
}

int TCalendarGrid::RowHeight(int row) const
{
    // A row without a set height counts as 24, so the geometry works before the first
    // SetRowHeights.
    return row >= 0 && row < static_cast<int>(heights_.size()) ? heights_[static_cast<size_t>(row)] : 24;
}

int TCalendarGrid::ColumnWidth(int column) const
{
    return column >= 0 && column < static_cast<int>(widths_.size()) ? widths_[static_cast<size_t>(column)] : 64;
}

void TCalendarGrid::UpdateScrollBar()
{
    int total = 0;
    for (int r = 0; r < rows_; ++r)
        total += RowHeight(r);
    // Measured on the whole widget, whose height does not change when the bar appears. The
    // viewport resize caused by the bar therefore comes to the same decision and does not switch
    // it back.
    const bool scroll = total > height();
    setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
    verticalScrollBar()->setSingleStep(24);
}

QRect TCalendarGrid::CellRect(int column, int row) const
{
    int x = 0;
    for (int c = 0; c < column; ++c)
        x += ColumnWidth(c);
    // Viewport coordinates: rows scrolled out above get a negative top.
    int y = -verticalScrollBar()->value();
    for (int r = 0; r < row; ++r)
        y += RowHeight(r);
    return QRect(x, y, ColumnWidth(column), RowHeight(row));
}

bool TCalendarGrid::CellAt(const QPoint& point, int& column, int& row) const
{
    int x = 0;
    column = -1;
    for (int c = 0; c < columns_; ++c) {
        // The right edge belongs to the next cell: with columns 100 wide, x = 100 is column 1.
        if (point.x() >= x && point.x() < x + ColumnWidth(c)) {
            column = c;
            break;
        }
        x += ColumnWidth(c);
    }
    int y = -verticalScrollBar()->value();
    row = -1;
    for (int r = 0; r < rows_; ++r) {
        if (point.y() >= y && point.y() < y + RowHeight(r)) {
            row = r;
            break;
        }
        y += RowHeight(r);
    }
    return column >= 0 && row >= 0;
}

void TCalendarGrid::SelectCell(int column, int row)
{
    // The header and cells outside the grid are ignored, and the earlier selection stays.
    if (column < 0 || column >= columns_ || row < 1 || row >= rows_)
        return;
    col_ = column;
    row_ = row;
    // Keep the selected row in sight.
    const QRect rect = CellRect(column, row);
    QScrollBar* bar = verticalScrollBar();
    // A row cut off above is scrolled back by the hidden part: a top of -30 with the bar at 100
    // moves the bar to 70.
    if (rect.top() < 0)
        bar->setValue(bar->value() + rect.top());
    else if (rect.bottom() > viewport()->height())
        bar->setValue(bar->value() + rect.bottom() - viewport()->height());
    viewport()->update();
}

void TCalendarGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (!painter_)
        return;
    const QRect room = viewport()->rect();
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column) {
            const QRect rect = CellRect(column, row);
            if (!rect.intersects(room))
                continue;
            // Pen, font and clip set for one cell must not carry over to the next, and the clip
            // keeps long contents inside their own cell.
            painter.save();
            painter.setClipRect(rect);
            painter_(painter, column, row, rect);
            painter.restore();
        }
    // The selected day: a frame inside its cell, in the highlight colour while the grid has the focus.
    if (row_ >= 1 && row_ < rows_ && col_ >= 0 && col_ < columns_) {
        // Drawn after all the cells so that none paints over it, and inset to keep the two-pixel
        // pen inside the cell.
        const QRect selected = CellRect(col_, row_).adjusted(1, 1, -2, -2);
        QPen pen(hasFocus() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
        pen.setWidth(2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(selected);
    }
}

void TCalendarGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The selection frame changes colour with the focus.
    viewport()->update();
}

void TCalendarGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TCalendarGrid::mousePressEvent(QMouseEvent* event)
{
    int column = 0;
    int row = 0;
    if (CellAt(event->position().toPoint(), column, row) && row >= 1)
        SelectCell(column, row);
    QAbstractScrollArea::mousePressEvent(event);
}

void TCalendarGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    int column = 0;
    int row = 0;
    if (CellAt(event->position().toPoint(), column, row) && row >= 1) {
        // Selected before the signal, since the receiver reads the day from the selection.
        SelectCell(column, row);
        Q_EMIT CellDoubleClicked();
    }
}

// Up and Down count a whole row of cells. Nothing is selected here, because the target may lie
// outside the grid and only the owner can bring it in.
void TCalendarGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left: Q_EMIT MoveKey(-1, 0); break;
    case Qt::Key_Right: Q_EMIT MoveKey(1, 0); break;
    case Qt::Key_Up: Q_EMIT MoveKey(-columns_, 0); break;
    case Qt::Key_Down: Q_EMIT MoveKey(columns_, 0); break;
    case Qt::Key_PageUp: Q_EMIT MoveKey(0, -1); break;
    case Qt::Key_PageDown: Q_EMIT MoveKey(0, 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Q_EMIT CellDoubleClicked(); break;
    // Returns before accept(), leaving the base class to decide what happens to other keys.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void TCalendarGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Q_EMIT Resized();
}

} // namespace ui
