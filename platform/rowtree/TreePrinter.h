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
// User interface thread only.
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

    IPrintCanvas& canvas_;
    int u_;
    QString footerText_;
};

} // namespace platform
