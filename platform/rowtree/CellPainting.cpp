/*
 * Chooses the colours of rows and texts and draws bars, pictures and text with plain painter
 * calls. The colour functions only return values, so screen and paper can share them; the drawing
 * functions save the painter and restore it on each way out. A cell is drawn from left to right:
 * the pictures move the start position on, and the bar or the text takes what remains. The width
 * calculation repeats the drawing's gaps and margins, so a change to one has to be made in the
 * other. Right and bottom edges passed as numbers are exclusive.
 */
#include "platform/rowtree/CellPainting.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/CheckedInt.h"
#include "platform/rowtree/ImageList.h"

namespace platform {
namespace {

// A QColor made from a QRgb ignores the alpha byte, so colours written as 0xRRGGBB come out
// opaque.
TRowColors Gradient(QRgb top, QRgb bottom, QRgb line) { return {true, QColor(top), QColor(bottom), QColor(line)}; }
TRowColors Plain(QRgb fill, QRgb line) { return {true, QColor(fill), QColor(fill), QColor(line)}; }

const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kDimmedText(0x80, 0x80, 0x80);
// The alpha of 110 out of 255 lets the picture show through the tint.
const QColor kDimmedTint(0x33, 0x99, 0xFF, 110);

// The progress bar's colours: light at the top, darker at the bottom.
struct TBarColors {
    QColor Top;
    QColor Bottom;
};
const TBarColors kTrack{QColor(0xF4, 0xF4, 0xF4), QColor(0xD6, 0xD6, 0xD6)};
const TBarColors kGreen{QColor(0x9B, 0xDB, 0x86), QColor(0x4C, 0xA0, 0x3C)};
const TBarColors kRed{QColor(0xF3, 0x9A, 0x9A), QColor(0xC8, 0x34, 0x34)};
const TBarColors kBlue{QColor(0x9C, 0xC2, 0xF2), QColor(0x35, 0x72, 0xC8)};
const QColor kTrackBorder(0xA6, 0xA6, 0xA6);

// What a text or a figure keeps free at the right of its cell, its grid line included.
constexpr int kTextEnd = 6;

// Height is in pixels and FontSize in points. TextOffset moves the percentage up but the infinity
// sign down.
struct TBarSize {
    int Height;
    int FontSize; // 0: the painter's own
    int TextOffset;
};

// An unknown size gives a bar 16 pixels high in the painter's own font.
TBarSize BarSize(int size)
{
    switch (size) {
    case 0:
        return {16, 8, 0};
    case 1:
        return {20, 10, 1};
    case 2:
        return {24, 0, 0};
    default:
        return {16, 0, 0};
    }
}

void FillBar(QPainter& painter, int x1, int y1, int x2, int y2, const TBarColors& colors)
{
    if (x2 > x1)
        GradientFill(painter, x1, y1, x2, y2, colors.Top, colors.Bottom);
}

} // namespace

TRowColors ScreenRowColors(const VTRow& row, bool selected)
{
    // The selection is tested first because it replaces the colours of entries and sub-groups
    // alike. Once the next two tests have returned, the switch deals with the remaining rows by
    // their group code.
    if (row.RowKind != rkGroup && selected)
        return row.Stripe ? Gradient(0x62A3E4, 0x5697D8, 0x6090E5) : Gradient(0x72B3F4, 0x66A7E8, 0x6090E5);
    if (row.IsEntryRow())
        return Plain(row.Stripe ? 0xF7F7F7 : 0xFFFFFF, 0xE0E0E0);
    if (row.RowKind == rkSubGroup)
        return row.Stripe ? Gradient(0xDCEBFC, 0xC1DBFC, 0x7DA2CE) : Gradient(0xEBF4FE, 0xCFE4FE, 0x7DA2CE);
    switch (row.GroupCode) {
    case gcIncome:
        return Gradient(0xE6FAE3, 0xD6EAD3, 0x67C55B);
    case gcExpenses:
        return Gradient(0xFEE4E4, 0xEED4D4, 0xDE6161);
    case gcTotal:
    case gcDay:
        // There is no band, but the line colour still counts: the screen draws the bottom line of
        // a day row with it.
        return {false, QColor(), QColor(), QColor(0xAEAEAE)};
    default:
        return Gradient(0xF0F0F0, 0xE0E0E0, 0xBEBEBE);
    }
}

TRowColors PrintRowColors(const VTRow& row)
{
    if (row.IsEntryRow())
        return Plain(row.Stripe ? 0xF7F7F7 : 0xFFFFFF, 0xC0C0C0);
    if (row.RowKind == rkSubGroup)
        return Plain(row.Stripe ? 0xDCEBFC : 0xEBF4FE, 0x7DA2CE);
    switch (row.GroupCode) {
    case gcIncome:
        return Plain(0xE6FAE3, 0x67C55B);
    case gcExpenses:
        return Plain(0xFEE4E4, 0xDE6161);
    case gcTotal:
    case gcDay:
        // The line colour is invalid here, so a caller has to look at Filled before using it.
        return {false, QColor(), QColor(), QColor()};
    default:
        return Plain(0xE7E7E7, 0xBEBEBE);
    }
}

QColor CellTextColor(const VTRow& row, const VTColumn& cell, bool selected)
{
    const bool showsSelection = selected && row.RowKind != rkGroup;
    // Dimming and the selection both win over the warning: maroon would be hard to read on the
    // blue band, and a dimmed row stays grey throughout.
    if (cell.Warn && !row.Dimmed && !showsSelection)
        return kMaroon;
    if (showsSelection)
        return Qt::white;
    return row.Dimmed ? kDimmedText : QColor(Qt::black);
}

void GradientFill(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& top, const QColor& bottom)
{
    if (y2 <= y1 || x2 <= x1)
        return;
    // The span is a double so that the steps between the colours are not lost to integer division.
    // From 240 to 224 over four lines, the channel takes 240, 236, 232 and 228.
    const double span = y2 - y1;
    const auto channel = [span](int from, int to, int i) {
        return CheckedTrunc(from + i * (to - from) / span, 0, 255);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; y1 + i < y2; ++i) {
        const QColor colour(channel(top.red(), bottom.red(), i), channel(top.green(), bottom.green(), i),
                            channel(top.blue(), bottom.blue(), i));
        painter.fillRect(x1, y1 + i, x2 - x1, 1, colour);
    }
    painter.restore();
}

QString PercentText(double fraction)
{
    // Adding 0.5 rounds a positive share to the nearest percent: 0.125 becomes 13%, 0.994 becomes
    // 99%.
    return QString::number(CheckedTrunc(fraction * 100 + 0.5, INT_MIN, INT_MAX)) + QLatin1Char('%');
}

void DrawProgressBar(QPainter& painter, int size, int left, int top, int right, int bottom, double fraction,
                     bool warn, bool infinity)
{
    const TBarSize bar = BarSize(size);
    const int h = bar.Height;
    // The return comes before the painter is saved, so nothing has to be restored.
    if (right - left < 6)
        return;
    painter.save();
    QFont font = painter.font();
    // The font arrives as the caller set it; bold or italic type would widen the percentage and
    // change whether it fits inside the fill.
    font.setBold(false);
    font.setItalic(false);
    if (bar.FontSize > 0)
        font.setPointSize(bar.FontSize);
    painter.setFont(font);

    // The track with its rounded caps.
    FillBar(painter, left + 1, top + 1, right - 1, top + h - 1, kTrack);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(kTrackBorder);
    painter.setBrush(Qt::NoBrush);
    // The half pixel puts the centre of the one-pixel pen on pixel centres, so that the straight
    // edges stay sharp with antialiasing on.
    painter.drawRoundedRect(QRectF(left + 0.5, top + 0.5, right - left - 1, h - 1), 2, 2);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const TBarColors& overflow = warn ? kRed : kBlue;
    // NaN fails every comparison and would slip past the test for negative values into the width
    // calculation, so it is shown as 0.
    if (std::isnan(fraction))
        fraction = 0;
    if (fraction < 0) {
        if (infinity) {
            FillBar(painter, left + 2, top + 1, right - 1, top + h - 1, overflow);
            const QString sign = QStringLiteral("\u221E");
            const int w = painter.fontMetrics().horizontalAdvance(sign);
            const int textTop = top + bar.TextOffset + 2;
            // The sign is drawn twice, black and then white one pixel further up and left, which
            // gives it a shadow on the coloured bar.
            painter.setPen(Qt::black);
            painter.drawText(QRect(right - w - 3, textTop, w + 2, h), Qt::AlignLeft | Qt::AlignTop, sign);
            painter.setPen(Qt::white);
            painter.drawText(QRect(right - w - 4, textTop - 1, w + 2, h), Qt::AlignLeft | Qt::AlignTop, sign);
            painter.restore();
            return;
        }
        fraction = 0;
    }

    // The filled width, with the share capped at 1. In a bar from 0 to 103 there are 100 pixels to
    // fill, so 0.5 gives 50 and the green covers 2 to 51.
    const int w = CheckedTrunc(std::min(fraction, 1.0) * (right - left - 3) + 0.5, 0, right - left - 3);
    if (w > 0) {
        FillBar(painter, left + 2, top + 1, left + w + 2, top + h - 1, kGreen);
        if (fraction > 1) {
            // Beyond 100 % the whole bar stands for the fraction, and the mark moves left as it
            // grows. In a bar from 0 to 104 a fraction of 2 gives m = 100 / 2 = 50: green up to
            // the white mark at 52, the overflow colour after it.
            const int m = CheckedTrunc((right - left - 4) / fraction, 0, right - left - 4);
            FillBar(painter, left + m + 2, top + 1, right - 1, top + h - 1, overflow);
            painter.setPen(Qt::white);
            painter.drawLine(left + m + 2, top + 1, left + m + 2, top + h - 2);
        }
    }

    // The text uses the uncapped fraction, so a full bar can read 200%. A negative one has become
    // 0 by now.
    const QString text = PercentText(fraction);
    const QFontMetrics metrics = painter.fontMetrics();
    const int textWidth = metrics.horizontalAdvance(text);
    const int dy = (bottom - top - metrics.height()) / 2;
    const int y = top + dy - bar.TextOffset;
    // The percentage stands in white at the end of the fill if it fits there with more than 8
    // pixels to spare, else in black just after it. With a fill of 50, a text 30 wide goes inside,
    // one 45 wide outside.
    if (textWidth + 8 < w) {
        painter.setPen(Qt::white);
        painter.drawText(QRect(left + w + 2 - textWidth - 1, y, textWidth + 1, metrics.height()), Qt::AlignLeft, text);
    } else {
        painter.setPen(Qt::black);
        painter.drawText(QRect(left + w + 5, y, textWidth + 1, metrics.height()), Qt::AlignLeft, text);
    }
    painter.restore();
}

int PicturesWidth(const VTColumn& cell)
{
    if (cell.Images == nullptr)
        return 0;
    const int width = cell.Images->ImageSize().width();
    // Each picture takes a quarter of its width as a gap, also after the last one: three pictures
    // of 16 pixels need 3 * 20 = 60. An index without an icon counts too, as DrawCellContent
    // leaves its place blank.
    return static_cast<int>(cell.ImageIndexes.size()) * (width + width / 4);
}

int CellContentWidth(const VTColumn& cell, const QFontMetricsF& metrics)
{
    const int pictures = PicturesWidth(cell);
    if (cell.CellKind == TCellKind::Progress || cell.Text.isEmpty())
        return pictures;
    // Rounded up: a text a fraction of a pixel wider than its room is elided.
    const double text = std::ceil(metrics.horizontalAdvance(cell.Text));
    // The limit of half the int range leaves room to add the pictures and the margin without
    // overflow.
    return pictures + CheckedTrunc(text, 0, INT_MAX / 2) + kTextEnd;
}

// Draws within rect, with x as the running left edge: each picture moves it on, and the bar or
// text starts where it ends. All clipping intersects with what the caller set, so it can only
// shrink the area.
void DrawCellContent(QPainter& painter, const VTRow& row, const VTColumn& cell, const QRect& rect, bool rightAligned,
                     bool selected)
{
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    painter.save();
    painter.setPen(CellTextColor(row, cell, selected));
    // Pictures that do not fit stay in their own cell, not over the next one's text.
    painter.setClipRect(rect, Qt::IntersectClip);

    int x = left;
    if (cell.Images != nullptr) {
        const QSize size = cell.Images->ImageSize();
        for (int32_t index : cell.ImageIndexes) {
            const QIcon icon = cell.Images->Image(index);
            if (!icon.isNull()) {
                QPixmap picture = icon.pixmap(size);
                if (row.Dimmed) {
                    // A dimmed row's pictures are blended with the selection colour.
                    QPainter blend(&picture);
                    // This mode paints only where the picture has pixels, so its transparent parts
                    // stay clear. The blending painter ends with this block, before the picture is
                    // drawn.
                    blend.setCompositionMode(QPainter::CompositionMode_SourceAtop);
                    blend.fillRect(picture.rect(), kDimmedTint);
                }
                // The one pixel taken off is the grid line at the bottom: in a row of 27 a picture
                // 16 high starts (27 - 1 - 16) / 2 = 5 below the top.
                painter.drawPixmap(x, top + (bottom - top - 1 - size.height()) / 2, size.width(), size.height(), picture);
            }
            // The step is taken for a missing icon as well, which keeps later pictures at their
            // places and the total equal to PicturesWidth.
            x += size.width() + size.width() / 4;
        }
    }

    if (cell.CellKind == TCellKind::Progress) {
        // Centres the 20 pixels of bar size 1: in a row of 27, h is 3. In a row lower than 20 it
        // turns negative, and the clipping cuts off what sticks out.
        const int h = (bottom - top - 20) / 2;
        DrawProgressBar(painter, 1, x, top + h, right - 4, bottom - h, cell.Value, cell.Warn, false);
    } else if (!cell.Text.isEmpty()) {
        const QFontMetrics metrics = painter.fontMetrics();
        const int y = top + (bottom - top - 1 - metrics.height()) / 2;
        // Narrows the clipping to the room after the pictures, so that the text cannot run over
        // them.
        painter.setClipRect(QRect(x, top, std::max(0, right - x), bottom - top), Qt::IntersectClip);
        if (rightAligned) {
            // A figure wider than its column (a transfer's two amounts) keeps its start and ends in
            // "...": cut at its left, "-1,234.56" would read as another number.
            const QString text = metrics.elidedText(cell.Text, Qt::ElideRight, std::max(0, right - kTextEnd - x));
            // Measured after shortening, because the start is counted back from the right edge.
            // With right at 100 and a width of 40 the text starts at 54 and leaves the last 6
            // pixels free.
            const int width = metrics.horizontalAdvance(text);
            painter.drawText(QRect(right - width - kTextEnd, y, width + 1, metrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                             text);
        } else {
            // A name cut at the column's edge could pass for a shorter name: it ends in "...".
            const QString text = metrics.elidedText(cell.Text, Qt::ElideRight, std::max(0, right - x - kTextEnd));
            painter.drawText(QRect(x, y, std::max(0, right - x), metrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                             text);
        }
    }
    painter.restore();
}

} // namespace platform
