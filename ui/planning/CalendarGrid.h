#pragma once
// TCalendarGrid: the draw grid of the month grid. Columns and rows of the sizes it is given, row 0 a
// fixed header; a cell painter draws each cell; one day cell is selected (by the mouse, or by its
// owner for the arrow and page keys, which it reports: what lies beyond its edges is the owner's) and
// a double click or Enter on it is reported. A vertical scroll bar shows only while the rows are
// higher than the room. The grid knows nothing of days: TCalendarFrame paints and answers for it.
//
// GridRowHeights and GridColumnWidths size rows and columns so that they fill the room exactly
// (each size the nearest whole number to its share, minus what the sizes before it took). User
// interface thread only.
#include <QAbstractScrollArea>
#include <functional>
#include <vector>

namespace ui {

inline constexpr int kHeaderRowHeight = 22;

// The heights of rowCount rows (the header included) in clientHeight pixels: the header 22, each
// week row its share of the rest but never less than minCellHeight. Empty for fewer than two rows.
std::vector<int> GridRowHeights(int clientHeight, int rowCount, int minCellHeight);
// The widths of columns that together fill clientWidth.
std::vector<int> GridColumnWidths(int clientWidth, int columnCount);

class TCalendarGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    using TCellPainter = std::function<void(QPainter& painter, int column, int row, const QRect& rect)>;

    explicit TCalendarGrid(QWidget* parent = nullptr);

    void SetCellPainter(TCellPainter painter) { painter_ = std::move(painter); }
    // Rows and columns; the selection is kept inside them.
    void SetGridSize(int columns, int rows);
    void SetRowHeights(std::vector<int> heights);
    void SetColumnWidths(std::vector<int> widths);
    int ColumnCount() const { return columns_; }
    int RowCount() const { return rows_; }
    int RowHeight(int row) const;
    int ColumnWidth(int column) const;

    // The selected cell (row 1 and below).
    int Col() const { return col_; }
    int Row() const { return row_; }
    void SelectCell(int column, int row);
    // The cell at a point of the viewport; false outside the cells.
    bool CellAt(const QPoint& point, int& column, int& row) const;
    // The rectangle of a cell in viewport coordinates.
    QRect CellRect(int column, int row) const;

Q_SIGNALS:
    void CellDoubleClicked();
    // An arrow key, Page Up or Page Down: the selection is to move by cells in reading order (Left
    // -1, Right 1, Up and Down a row of columns), or by pages (Page Up -1, Page Down 1).
    void MoveKey(int cells, int pages);
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpdateScrollBar();

    TCellPainter painter_;
    int columns_ = 7;
    int rows_ = 1;
    std::vector<int> heights_;
    std::vector<int> widths_;
    int col_ = 0;
    int row_ = 1;
};

} // namespace ui
