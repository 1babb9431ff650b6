/*
 * Lays a tree of rows out on a print canvas and draws it, page by page, in multiples of one line
 * height, u_. FitColumns goes first: it measures the rows that will show and writes the widths
 * into the columns; the header row and the tree rows are then drawn with those widths. The
 * measuring repeats the margins, indentation and font sizes of the drawing, so a change to one has
 * to be made in the other. The drawing position y is passed by reference and moves down with each
 * row until a page change sets it back to the top. The canvas's font size is shared too: whatever
 * changes it puts it back, because later widths are measured at the current size.
 */
#include "platform/rowtree/TreePrinter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "foundation/TextCut.h"
#include "foundation/core/Clock.h"
#include "foundation/core/DateText.h"
#include "platform/CheckedInt.h"
#include "platform/rowtree/CellPainting.h"
#include "platform/rowtree/PrintCanvas.h"

namespace platform {
namespace {

const QColor kPrintedGrey(0x80, 0x80, 0x80);
// Text of cells that warn, unless the row is dimmed: grey wins then.
const QColor kPrintedMaroon(0x80, 0x00, 0x00);
const QColor kPrintedStripe(0xF7, 0xF7, 0xF7);
// The printed progress bar's colours.
const QColor kPrintedTrack(0xDA, 0xDA, 0xDA);
const QColor kPrintedGreen(0x5C, 0xB8, 0x4A);
// The part of a bar beyond 100 percent: red where the cell warns, otherwise blue.
const QColor kPrintedRed(0xD9, 0x4B, 0x4B);
const QColor kPrintedBlue(0x4A, 0x84, 0xD9);
// The smallest size a figure is printed in to fit its column.
constexpr int kSmallestFontSize = 5;

// The integer part of y + n x u / 2, for the heights of lines (n = 3: 1.5 u).
int Advance(int y, int u, int halves) { return CheckedTrunc(y + halves * u / 2.0, INT_MIN, INT_MAX); }

int Part(double value) { return CheckedTrunc(value, INT_MIN, INT_MAX); }

// Hours are not padded, minutes and seconds are: five past nine and three seconds gives "9:05:03"
// after the date.
QString NowText()
{
    const Clock::LocalDateTime now = Clock::Now();
    return QString::fromStdU16String(FormatDateValue(Clock::NowValue())) + QLatin1Char(' ') +
           QStringLiteral("%1:%2:%3")
               .arg(now.hour)
               .arg(now.minute, 2, 10, QLatin1Char('0'))
               .arg(now.second, 2, 10, QLatin1Char('0'));
}

// Widths between floors and wants: each column at least its floor and at most what it wants, those
// that cannot have that cut alike to one width beyond their offset (a pixel more for the first of
// them where the width is not shared out evenly). They add up to width where the floors fit and the
// wants do not.
std::vector<int> CutAlike(const std::vector<int>& floors, const std::vector<int>& wants, const std::vector<int>& offsets,
                          int width)
{
    // Example: wants 100, 50 and 20 with floors and offsets of 0 and a width of 101. Level 40
    // takes 40 + 40 + 20 = 100, level 41 would take 102, so the level is 40 and the pixel left
    // makes the first column 41.
    const size_t n = wants.size();
    const auto at = [&](size_t i, int level) {
        return std::clamp(offsets[i] + level, floors[i], std::max(floors[i], wants[i]));
    };
    // Grows or stays equal as the level rises, which the bisection below relies on. Summed as long
    // long so that many wide columns do not overflow.
    const auto taken = [&](int level) {
        long long sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += at(i, level);
        return sum;
    };
    // The widest level at which the columns take no more than the width.
    int low = 0;
    // Offsets are not negative, so at the largest want every column has reached its own and no
    // higher level needs trying.
    int high = wants.empty() ? 0 : *std::max_element(wants.begin(), wants.end());
    while (low < high) {
        // Rounded up: with low 4 and high 5 a middle rounded down would be 4 again, and the loop
        // would not end.
        const int middle = low + (high - low + 1) / 2;
        if (taken(middle) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    std::vector<int> widths(n);
    long long sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += widths[i] = at(i, low);
    // Passes over columns that have all they want and those still held up by their floor. The rest
    // are the ones the next level would widen, and that level takes more than the width, so the
    // pixels run out before the columns do. Where even the floors exceed the width, sum is already
    // too large and nothing is added.
    for (size_t i = 0; i < n && sum < width; ++i)
        if (wants[i] > widths[i] && floors[i] <= offsets[i] + low) {
            ++widths[i];
            ++sum;
        }
    return widths;
}

// Adds room to the widths in proportion to the weights (alike where none weighs anything), to the
// pixel.
void Spread(std::vector<int>& widths, const std::vector<int>& weights, int room)
{
    // Each column gets the difference between two running shares, so rounding errors do not add up
    // and the last share is the whole room. Room 10 over three equal weights: running shares 3, 6
    // and 10, so the columns get 3, 3 and 4.
    if (room <= 0 || widths.empty())
        return;
    const long long total = std::accumulate(weights.begin(), weights.end(), 0LL);
    long long before = 0;
    int given = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        before += total > 0 ? weights[i] : 1;
        const int upTo = static_cast<int>(room * before / (total > 0 ? total : static_cast<long long>(widths.size())));
        widths[i] += upTo - given;
        given = upTo;
    }
}

} // namespace

// Tries four ways from the mildest to the harshest and takes the first that fits; with at least
// one column the result adds up to width. Contents 100 and 40 with captions 30 and 60, nothing
// whole or fixed: 150 gives 100 and 50 (a caption is cut), 120 gives 60 and 60 (cells are cut,
// captions kept), 80 gives 40 and 40 (both are cut).
std::vector<int> ShareColumnWidths(const std::vector<TColumnNeed>& columns, int width)
{
    const size_t n = columns.size();
    width = std::max(0, width);
    std::vector<int> content(n), want(n), captionsKept(n), cellsKept(n), fixed(n);
    long long contents = 0, wanted = 0, withCaptions = 0, withCells = 0;
    for (size_t i = 0; i < n; ++i) {
        const TColumnNeed& c = columns[i];
        content[i] = std::max(0, c.Content);
        want[i] = std::max(content[i], c.Caption);
        // What a column keeps when the others are cut: a figure or date its cells, the names their
        // indentation, and first of all every column its caption.
        fixed[i] = std::clamp(c.Fixed, 0, content[i]);
        cellsKept[i] = c.Whole ? content[i] : fixed[i];
        // Whole columns keep their caption as well as their cells at this stage; one stage later
        // they keep just the cells.
        captionsKept[i] = c.Whole ? want[i] : std::max(cellsKept[i], std::min(c.Caption, want[i]));
        contents += content[i];
        wanted += want[i];
        withCaptions += captionsKept[i];
        withCells += cellsKept[i];
    }
    if (wanted <= width) {
        // The room left goes to what the columns hold, not to the captions of empty ones.
        std::vector<int> widths = want;
        Spread(widths, contents > 0 ? content : want, static_cast<int>(width - wanted));
        return widths;
    }
    // All cells fit: only captions wider than their cells give way.
    if (contents <= width)
        return CutAlike(content, want, fixed, width);
    // Cells that may be cut shrink, while captions and whole columns stay complete.
    if (withCaptions <= width)
        return CutAlike(captionsKept, want, fixed, width);
    // Captions give way too; whole cells and the indentation of the names still hold.
    if (withCells <= width)
        return CutAlike(cellsKept, want, fixed, width);
    // Not even those fit, so every column shrinks in proportion to its content. Figures may then
    // be wider than their column, which PrintCellContent handles.
    std::vector<int> widths(n, 0);
    Spread(widths, content, width);
    return widths;
}

// Returns the text itself where it fits, otherwise a start of it with an ellipsis. The ellipsis
// stands alone if no character fits beside it, and the result is empty if room, which may be
// negative in a narrow column, cannot hold even that.
QString TTreePrinter::Fitted(const QString& text, int room) const
{
    if (canvas_.TextWidth(text) <= room)
        return text;
    // The longest start that fits with the ellipsis; a cut text that just stopped would pass for
    // a shorter one ("Family memb").
    const QString ellipsis(QChar(0x2026));
    // Bisection between a length that fits (0 is taken for granted and checked afterwards) and one
    // that does not. With 9 characters of which 5 fit: 4 fits, 6 does not, 5 fits, and the two
    // bounds are then neighbours.
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = fits + (tooLong - fits) / 2;
        if (canvas_.TextWidth(vemar::LeftWhole(text, middle) + ellipsis) <= room)
            fits = middle;
        else
            tooLong = middle;
    }
    if (fits == 0 && canvas_.TextWidth(ellipsis) > room)
        return QString();
    // Never half of a character that would stand across the cut.
    return vemar::LeftWhole(text, fits) + ellipsis;
}

// A unit below 1 is raised to 1; with 0 the rows would have no height and y would stand still.
TTreePrinter::TTreePrinter(IPrintCanvas& canvas, int unit, QString footerText)
    : canvas_(canvas), u_(std::max(1, unit)), footerText_(std::move(footerText))
{
}

// The unit is the height of a line at size 8, whatever size the canvas has at the moment.
int TTreePrinter::UnitOf(IPrintCanvas& canvas)
{
    const int size = canvas.FontSize();
    canvas.SetFontSize(8);
    const int unit = canvas.TextHeight(QStringLiteral("T"));
    canvas.SetFontSize(size);
    return unit;
}

QString TTreePrinter::ProgramFooterText()
{
    return QStringLiteral("Hollowmere ") + GetVersionString(false) + QStringLiteral(" (") + GetWebSiteAddress() + u')';
}

void TTreePrinter::PrintTitleLine(int& y)
{
    canvas_.DrawText(u_, y, canvas_.Title(), Qt::black);
    y += 2 * u_;
}

void TTreePrinter::PrintHeading(const QString& text, int& y)
{
    canvas_.DrawText(u_, y, text, Qt::black);
    y = static_cast<int>(y + 1.2 * u_);
}

// Stands in the last unit of the page, which the row loops keep free. NextPage draws it on the
// pages it leaves, so the last page needs a call of its own.
void TTreePrinter::PrintPageFooter()
{
    const int size = canvas_.FontSize();
    // Set before any text is measured, since centring and right alignment below depend on the
    // width at this size.
    canvas_.SetFontSize(6);
    const int y = canvas_.PageHeight() - u_;
    const int width = canvas_.PageWidth();
    canvas_.DrawText(u_, y, footerText_, Qt::black);
    const QString page = QStringLiteral("- %1 -").arg(canvas_.PageNumber());
    canvas_.DrawText(width / 2 - canvas_.TextWidth(page) / 2, y, page, Qt::black);
    const QString now = NowText();
    canvas_.DrawText(width - canvas_.TextWidth(now) - u_, y, now, Qt::black);
    canvas_.SetFontSize(size);
}

// The footer comes before NewPage, as it belongs to the page being left and shows that page's
// number. The header row is not repeated here: PrintTreeRows does that for itself, and
// PrintRowDetails goes on without one.
void TTreePrinter::NextPage(int& y)
{
    PrintPageFooter();
    canvas_.NewPage();
    y = u_;
}

void TTreePrinter::PrintHeaderRow(int& y, const TPrintColumns& columns)
{
    const int top = y;
    const int bottom = Advance(y, u_, 3);
    const int inset = u_ / 4;
    int x = u_;
    for (const Settings::TColumn& column : columns) {
        const QRect cell(x, top, column.Width, bottom - top);
        canvas_.FillRect(cell, Qt::white);
        // The two insets are the same quarter units FitColumns adds to a caption, so a column
        // given its full want shows its caption uncut.
        const QString caption = Fitted(column.Caption, column.Width - 2 * inset);
        const int textX = column.RightAligned ? x + column.Width - inset - canvas_.TextWidth(caption) : x + inset;
        canvas_.DrawText(textX, top + inset, caption, Qt::black, &cell);
        canvas_.FrameRect(cell, kPrintedGrey);
        x += column.Width;
    }
    y = bottom;
}

// The width at which PrintCellContent neither cuts nor shrinks the cell. With a unit of 16 and one
// picture it is 24 - 4 + text + 6: the text starts 24 into the cell and ends 2 before its end,
// exactly at the clip.
int TTreePrinter::CellWidth(const VTColumn& cell) const
{
    if (cell.CellKind == TCellKind::Progress) {
        // The bar keeps a third of a unit on either side and its figure, written at 9 points, a
        // quarter of that beside the bar's green part: room for the figure in the bar.
        const int size = canvas_.FontSize();
        // PrintProgressBar writes its figure at this size, so it is measured at it, and NaN or
        // negative values count as 0 there as well.
        canvas_.SetFontSize(9);
        const double share = std::isnan(cell.Value) || cell.Value < 0 ? 0 : cell.Value;
        const int figure = canvas_.TextWidth(PercentText(share));
        canvas_.SetFontSize(size);
        return figure + u_;
    }
    // Each picture in a square as high as the row; the text starts a quarter unit before the last
    // one's end, two eighths into its place, and stops an eighth short of the cell's end.
    const int side = Advance(0, u_, 3);
    const int pictures = cell.Images != nullptr ? static_cast<int>(cell.ImageIndexes.size()) * side : 0;
    if (cell.Text.isEmpty())
        return pictures;
    return (pictures > 0 ? pictures - u_ / 4 : 0) + canvas_.TextWidth(cell.Text) + 3 * (u_ / 8);
}

// Follows the same open branches as PrintTreeRows, so rows in closed ones do not widen a column.
// The indentation counts for the first column alone, and deepest becomes the largest indentation
// of a row reached.
void TTreePrinter::MeasureRows(const TRowNode& node, int indent,
                               const std::function<bool(const TRowNode&)>& isExpanded, std::vector<int>& widest,
                               int& deepest) const
{
    if (!node.Children().empty())
        deepest = std::max(deepest, indent);
    for (const TRowNode* child : node.Children()) {
        size_t column = 0;
        for (const VTColumn& cell : child->Row.Cells) {
            // Cells beyond the columns are not printed either.
            if (column >= widest.size())
                break;
            widest[column] = std::max(widest[column], CellWidth(cell) + (column == 0 ? indent : 0));
            ++column;
        }
        if (child->HasChildren() && isExpanded(*child))
            MeasureRows(*child, indent + u_, isExpanded, widest, deepest);
    }
}

// Replaces the widths and leaves captions, order and alignment alone. isExpanded has to give the
// same answers here as when the rows are printed, or rows appear that were not measured.
void TTreePrinter::FitColumns(TPrintColumns& columns, int width, const std::vector<bool>& whole, const TRowNode& root,
                              const std::function<bool(const TRowNode&)>& isExpanded) const
{
    std::vector<int> widest(columns.size(), 0);
    int deepest = 0;
    MeasureRows(root, 0, isExpanded, widest, deepest);
    std::vector<TColumnNeed> needs(columns.size());
    if (!needs.empty())
        needs[0].Fixed = deepest; // the names keep their indentation, what is cut is their text
    for (size_t i = 0; i < columns.size(); ++i) {
        needs[i].Content = widest[i];
        // The header row keeps a quarter unit on either side of a caption.
        needs[i].Caption = canvas_.TextWidth(columns[i].Caption) + 2 * (u_ / 4);
        // whole may be shorter than the columns; those past its end count as not whole unless
        // right-aligned.
        needs[i].Whole = columns[i].RightAligned || (i < whole.size() && whole[i]);
    }
    const std::vector<int> widths = ShareColumnWidths(needs, width);
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i].Width = widths[i];
}

void TTreePrinter::PrintTreeRows(const TRowNode& node, int indent, int& y, const TPrintColumns& columns,
                                 const std::function<bool(const TRowNode&)>& isExpanded)
{
    for (const TRowNode* child : node.Children()) {
        const VTRow& row = child->Row;
        // An ordinary row is 1.5 units high, and the unit below it is left for the footer: 2.5. A
        // group with children takes up to 3 units with the gap above it, and an ordinary first
        // child needs 2.5 more, so 6 keeps the heading from standing alone at the foot of a page.
        const double room = row.RowKind == rkGroup && child->HasChildren() ? 6.0 * u_ : 2.5 * u_;
        if (Part(y + room) > canvas_.PageHeight()) {
            NextPage(y);
            PrintHeaderRow(y, columns);
        }
        const bool open = child->HasChildren() && isExpanded(*child);
        // A minus for an open row, with a second stroke making it a plus for a closed one. It
        // stands in the unit to the left of the row's box, at half the row's height. It is drawn
        // after a possible page change and before PrintRow, because both move y.
        if (row.RowKind != rkGroup && child->HasChildren()) {
            const int markY = Part(y + 0.75 * u_);
            canvas_.DrawLine(Part(indent + 0.33 * u_), markY, Part(indent + 0.66 * u_), markY, Qt::black);
            if (!open) {
                const int markX = Part(indent + 0.495 * u_);
                canvas_.DrawLine(markX, Part(y + 0.585 * u_), markX, Part(y + 0.915 * u_), Qt::black);
            }
        }
        PrintRow(row, indent, y, columns);
        // The step of one unit per level matches MeasureRows; with another step the first column
        // would be measured wrongly.
        if (open)
            PrintTreeRows(*child, indent + u_, y, columns, isExpanded);
    }
}

void TTreePrinter::PrintRow(const VTRow& row, int indent, int& y, const TPrintColumns& columns)
{
    // Groups other than these two kinds get an empty line above them, taken before top is read so
    // that it stays outside the box.
    if (row.RowKind == rkGroup && row.GroupCode != gcCombined && row.GroupCode != gcIncome)
        y = Advance(y, u_, 3);
    const int top = y;
    const int bottom = Advance(y, u_, 3);
    // y already points below the row from here on; the drawing uses top and bottom.
    y = bottom;
    const QRect box(u_ + indent, top, canvas_.PageWidth() - u_ - (u_ + indent), bottom - top);
    const TRowColors colors = PrintRowColors(row);
    if (colors.Filled) {
        canvas_.FillRect(box, colors.Top);
        canvas_.FrameRect(box, colors.Line);
    }

    size_t column = 0;
    int left = box.left();
    for (const VTColumn& cell : row.Cells) {
        if (column >= columns.size())
            break;
        const Settings::TColumn& printed = columns[column];
        // The first column ends at the same place at every level, so the indentation is taken out
        // of its width. Unit 10, indent 20, width 100: the cell runs from 30 to 110, and the
        // second column starts at 110 as in the header row.
        const int right = column == 0 ? u_ + printed.Width : left + printed.Width;
        if (column > 0 && colors.Filled)
            canvas_.DrawLine(left, top, left, bottom, colors.Line, true);
        PrintCellContent(cell, QRect(left, top, right - left, bottom - top), row.Dimmed, printed.RightAligned);
        left = right;
        ++column;
    }
}

void TTreePrinter::PrintCellContent(const VTColumn& cell, const QRect& rect, bool dimmed, bool rightAligned)
{
    const int left = rect.left();
    const int top = rect.top();
    // Not rect.right(), which in Qt is one less than left plus width.
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    const QColor colour = cell.Warn && !dimmed ? kPrintedMaroon : (dimmed ? kPrintedGrey : QColor(Qt::black));

    int x = left;
    if (cell.Images != nullptr && !cell.ImageIndexes.empty()) {
        const int side = bottom - top;
        const int margin = u_ / 4;
        int boxLeft = left;
        int lastRight = left;
        for (size_t i = 0; i < cell.ImageIndexes.size(); ++i) {
            // The first picture is drawn even in a cell too narrow for it; later ones need room
            // for their whole square.
            if (i > 0 && boxLeft + side > right)
                break;
            const QRect square(boxLeft + margin, top + margin, side - 2 * margin, side - 2 * margin);
            canvas_.DrawImage(square, *cell.Images, cell.ImageIndexes[i], dimmed, Qt::white);
            lastRight = boxLeft + side;
            boxLeft += side;
        }
        x = lastRight - u_ / 4;
    }

    // The bar uses the whole cell, whatever x is by now, and the cell's text is not printed.
    if (cell.CellKind == TCellKind::Progress) {
        PrintProgressBar(rect, u_ / 3, cell.Value, cell.Warn);
        return;
    }
    if (cell.Text.isEmpty())
        return;
    const int m = u_ / 8;
    const QRect clip(x + m, top + m, right - m - (x + m), bottom - m - (top + m));
    if (!rightAligned) {
        // The 1 turns the clip's last pixel back into its end, so that a text measured to fit
        // exactly is not cut.
        canvas_.DrawText(x + 2 * m, top + m, Fitted(cell.Text, clip.right() + 1 - (x + 2 * m)), colour, &clip);
        return;
    }
    // A figure wider than its column (a transfer's two amounts) is printed smaller rather than cut at
    // its left, where a cut "-1,234.56" would read as another number; what does not fit even so keeps
    // its start and is cut at its right.
    const int room = right - 2 * m - clip.left();
    const int size = canvas_.FontSize();
    // Taken at the full size, before the loop, so that a smaller figure can be centred on the
    // height of its neighbours: heights of 12 and 8 move it down by 2.
    const int height = canvas_.TextHeight(cell.Text);
    int width = canvas_.TextWidth(cell.Text);
    // Starting at size 8 this tries 7, 6 and 5 and stops at the first that fits; a font already at
    // the smallest size is left as it is.
    for (int smaller = size - 1; width > room && smaller >= kSmallestFontSize; --smaller) {
        canvas_.SetFontSize(smaller);
        width = canvas_.TextWidth(cell.Text);
    }
    const int y = top + 2 * m + (height - canvas_.TextHeight(cell.Text)) / 2;
    if (width > room)
        canvas_.DrawText(clip.left(), y, Fitted(cell.Text, room), colour, &clip);
    else
        canvas_.DrawText(right - 2 * m - width, y, cell.Text, colour, &clip);
    // Without this the following cells would be measured and printed at the reduced size.
    canvas_.SetFontSize(size);
}

void TTreePrinter::PrintProgressBar(const QRect& rect, int e, double fraction, bool warn)
{
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    const int size = canvas_.FontSize();
    // Reaches 0.3 e further out than the bar on each side, which leaves a white rim around it on a
    // filled row. Both edges are truncated before they are subtracted, so the rectangle ends where
    // its right edge was computed.
    const QRect clear(Part(left + 0.7 * e), Part(top + 0.7 * e), Part(right - 0.7 * e) - Part(left + 0.7 * e),
                      Part(bottom - 0.7 * e) - Part(top + 0.7 * e));
    canvas_.FillRect(clear, Qt::white);
    const QRect bar(left + e, top + e, right - e - (left + e), bottom - e - (top + e));
    // Too small a cell gets no bar and no figure; the font has not been changed yet.
    if (bar.width() <= 0 || bar.height() <= 0)
        return;
    canvas_.FillRect(bar, kPrintedTrack);

    const double share = std::isnan(fraction) || fraction < 0 ? 0 : fraction;
    const int w = CheckedTrunc(std::min(share, 1.0) * bar.width() + 0.5, 0, bar.width());
    if (w > 0) {
        canvas_.FillRect(QRect(bar.left(), bar.top(), w, bar.height()), kPrintedGreen);
        if (share > 1) {
            // Beyond 100 percent the full bar stands for the whole share, and m is where 100
            // percent lies. Width 120 and share 1.5: m is 80, so 80 stay green and the last 40 are
            // painted over. The white mark then goes across the border between them.
            const int m = CheckedTrunc(bar.width() / share + 0.5, 0, bar.width());
            canvas_.FillRect(QRect(bar.left() + m, bar.top(), bar.width() - m, bar.height()),
                             warn ? kPrintedRed : kPrintedBlue);
            const int mark = std::max(1, e / 8);
            canvas_.FillRect(QRect(bar.left() + m - mark, bar.top(), 2 * mark, bar.height()), Qt::white);
        }
    }
    canvas_.SetFontSize(9);
    const QString text = PercentText(share);
    const int textWidth = canvas_.TextWidth(text);
    // The figure goes inside the filled part, at its end, if it fits there, otherwise just after
    // it. Bar width 100, e 4, text 20: a share of 0.25 fills 25, and 24 < 25 puts it inside in
    // white; 0.2 fills 20, so it follows in black.
    if (e + textWidth < w)
        canvas_.DrawText(bar.left() + w - textWidth - e / 4, top + e / 3, text, Qt::white);
    else
        canvas_.DrawText(bar.left() + w + e / 4, top + e / 3, text, Qt::black);
    canvas_.SetFontSize(size);
}

// Prints one row down the page, a line for each cell with its column's caption on the left and its
// value on the right, as far as there are both cells and columns.
void TTreePrinter::PrintRowDetails(const VTRow& row, int& y, const TPrintColumns& columns)
{
    int captionWidth = 12 * u_;
    int valueWidth = 12 * u_;
    const QString digits = QString::number(u_);
    for (size_t i = 0; i < row.Cells.size() && i < columns.size(); ++i) {
        captionWidth = std::max(captionWidth, canvas_.TextWidth(columns[i].Caption + digits));
        const VTColumn& cell = row.Cells[i];
        const double images = 1.5 * u_ * static_cast<double>(cell.ImageIndexes.size());
        valueWidth = std::max(valueWidth, canvas_.TextWidth(cell.Text + QString::number(images) + digits));
    }
    // Half the page each, less half a unit, because the box starts one unit in from the left edge.
    const int limit = canvas_.PageWidth() / 2 - u_ / 2;
    captionWidth = std::min(captionWidth, limit);
    valueWidth = std::min(valueWidth, limit);

    size_t column = 0;
    for (size_t k = 0; k < row.Cells.size() && column < columns.size(); ++k, ++column) {
        // The line has to end above the footer's unit.
        if (Advance(y, u_, 3) > canvas_.PageHeight() - u_)
            NextPage(y);
        const int top = y;
        const int bottom = Advance(y, u_, 3);
        const QRect box(u_, top, captionWidth + valueWidth, bottom - top);
        canvas_.FillRect(box, k % 2 == 1 ? kPrintedStripe : QColor(Qt::white));
        canvas_.FrameRect(box, kPrintedGrey);
        const int eighth = u_ / 8;
        const QRect clip(u_ + eighth, top + eighth, captionWidth - 2 * eighth, bottom - top - 2 * eighth);
        canvas_.DrawText(u_ + 2 * u_ / 8, top + 2 * u_ / 8,
                         Fitted(columns[column].Caption + QLatin1Char(':'), clip.right() + 1 - (u_ + 2 * u_ / 8)), Qt::black,
                         &clip);
        // Not dimmed, whatever the row says: the details are printed in full colours, with
        // warnings still maroon.
        PrintCellContent(row.Cells[k], QRect(u_ + captionWidth, top, valueWidth, bottom - top), false,
                         columns[column].RightAligned);
        canvas_.DrawLine(u_ + captionWidth, top, u_ + captionWidth, bottom, kPrintedGrey);
        y = bottom;
    }
}

} // namespace platform
