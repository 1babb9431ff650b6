#pragma once
// Printing of the list trees on an IPrintCanvas, page by page: a title line, a header row of column
// captions, the rows of a tree with their indentation and expand marks, the page footer, and the
// two-column sheet of the captions and values of one row.
//
// Every size derives from one unit u, the printed height of a line of the list's font at 8 points.
// A printed line is 1.5 u high, the left margin is u, and the caller's current y (one integer that
// these operations advance) starts at u. The caller owns the print job: it begins the document,
// prints the rows, prints the footer of the last page and ends the document. A row that would end
// below the page starts a new page (footer first, then the header row again); a group row with
// children needs room for 6 u, so it never stands alone at the bottom of a page.
//
// A text wider than its cell is printed as far as it fits, ending in an ellipsis.
//
// The columns of a printout are Settings::TColumn records of which the caption, the width in printer
// pixels and the right alignment are read; the i-th belongs to the i-th visible cell of each row.
// FitColumns shares a page's width out by what the columns hold (ShareColumnWidths). User interface
// thread only.
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "platform/rowtree/RowTree.h"

namespace Settings {
struct TColumn;
}

namespace platform {

class IPrintCanvas;

using TPrintColumns = std::vector<Settings::TColumn>;

// What a column of a printout holds, in printer pixels: its widest cell and its caption as printed
// whole, and whether its cells are never to be cut (figures and dates).
struct TColumnNeed {
    int Content = 0;
    int Caption = 0;
    bool Whole = false;
    int Fixed = 0; // of the content, what is never given up: the names column's deepest indentation
};

// The widths of columns sharing a page's width (their sum is width, never a negative one):
// - where the page holds every column's cells and caption whole, each has that and the room left
//   goes to them in proportion to their widest cells;
// - else each column has at least its cells, or else its caption (and the whole columns their cells
//   and caption), or else the whole columns their cells and the names their indentation, whichever
//   the page holds first; beyond that the columns that cannot have their cells and caption whole
//   are cut alike, to one width beyond their fixed part;
// - where the page holds none of that, every column has a share in proportion to its cells.
std::vector<int> ShareColumnWidths(const std::vector<TColumnNeed>& columns, int width);

class TTreePrinter {
public:
    // footerText: the left text of every footer (the program's name, version and web address).
    TTreePrinter(IPrintCanvas& canvas, int unit, QString footerText);

    // The unit of a canvas: the height of "T" in the canvas's font at 8 points.
    static int UnitOf(IPrintCanvas& canvas);
    // The footer's left text: the program's name and version, and its web address in parentheses.
    static QString ProgramFooterText();

    int Unit() const { return u_; }
    void PrintTitleLine(int& y);
    // A heading at the left margin, followed by 1.2 u.
    void PrintHeading(const QString& text, int& y);
    void PrintPageFooter();
    void PrintHeaderRow(int& y, const TPrintColumns& columns);
    // Gives the columns the widths of ShareColumnWidths over width (the page's, margins aside), as the
    // rows below root print (PrintTreeRows: the children of rows isExpanded answers true for)
    // and their captions need them. whole: the columns whose cells are never to be cut besides the
    // right-aligned ones (dates), by position.
    void FitColumns(TPrintColumns& columns, int width, const std::vector<bool>& whole, const TRowNode& root,
                    const std::function<bool(const TRowNode&)>& isExpanded) const;
    // What the cell takes to print whole: its pictures, its text and the margins PrintCellContent keeps.
    int CellWidth(const VTColumn& cell) const;
    // The rows below node in the tree's order; the children of rows that isExpanded answers true
    // for follow their row, indented by one more u.
    void PrintTreeRows(const TRowNode& node, int indent, int& y, const TPrintColumns& columns,
                       const std::function<bool(const TRowNode&)>& isExpanded);
    void PrintRow(const VTRow& row, int indent, int& y, const TPrintColumns& columns);
    void PrintCellContent(const VTColumn& cell, const QRect& rect, bool dimmed, bool rightAligned);
    // A progress bar in rect with the scale e: track, green share, overflow red (warn) or blue.
    void PrintProgressBar(const QRect& rect, int e, double fraction, bool warn);
    // The caption and value of each visible cell of row, one pair a line, on as many pages as needed.
    void PrintRowDetails(const VTRow& row, int& y, const TPrintColumns& columns);
    // Ends the page with its footer and begins the next one at y = u.
    void NextPage(int& y);

private:
    // The text, or as much of its start as fits in room with an ellipsis after it.
    QString Fitted(const QString& text, int room) const;
    // The widest cell of each column (the first one with its row's indentation) over the rows below
    // node that print, and the deepest indentation of them.
    void MeasureRows(const TRowNode& node, int indent, const std::function<bool(const TRowNode&)>& isExpanded,
                     std::vector<int>& widest, int& deepest) const;

    IPrintCanvas& canvas_;
    int u_;
    QString footerText_;
};

} // namespace platform
