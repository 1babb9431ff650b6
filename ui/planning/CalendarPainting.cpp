/*
 * Draws the month on screen and on paper from the same finished TCalendarMonth, which it only
 * reads. PaintCalendarCell serves one cell per call: background, day strip and borders first, then
 * the day number, the summary lines from the foot upwards, and the items from the top down until
 * they would meet the summary. PrintCalendar lays out whole pages, repeats the weekday row on each
 * and hands the days to PrintCell, which follows a similar order with its distances scaled by a.
 * Both ways share the colours, the icon list and the small rules for weekends, approval and icons.
 */
#include "ui/planning/CalendarPainting.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QVector>
#include <algorithm>

#include "platform/rowtree/ImageList.h"
#include "platform/rowtree/PrintCanvas.h"
#include "ui/common/EntryIcons.h"
#include "ui/planning/CalendarMonth.h"

namespace ui {

using vemar::ADate;

// The low byte is red: 0xD4D4F9 gives red F9, green D4 and blue D4, a light pink.
QColor VclColour(uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

namespace {

// Item pictures by index (4 is not used).
const char* const kGlyphs[] = {
    "\U0001F4E4",   // 0 expense
    "\U0001F4E5",   // 1 income
    "\U0001F501",   // 2 transfer
    "\u2795",       // 3 more than fits
    "",             // 4
    "\U0001F4B2",   // 5 compact: the day has entries
    "\u2611\uFE0F", // 6 compact: the day has a task
    "\U0001F4CC",   // 7 an event
    "\u274C",       // 8 failed task
    "\u23F3",       // 9 task in progress
    "\u2705",       // 10 completed task
};

// The icons are built on the first request and kept. Each entry of kGlyphs has its place in the
// list, so the indexes agree; an index outside gives a null icon.
class TCalendarIconList : public platform::IImageList {
public:
    QSize ImageSize() const override { return QSize(16, 16); }
    QIcon Image(int index) const override
    {
        static const QVector<QIcon> icons = [] {
            QVector<QIcon> list;
            for (const char* glyph : kGlyphs)
                list.push_back(*glyph ? EmojiIcon(QString::fromUtf8(glyph)) : QIcon());
            return list;
        }();
        return index >= 0 && index < icons.size() ? icons[index] : QIcon();
    }
};

const QColor kGray(0x80, 0x80, 0x80);
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kBlack(0, 0, 0);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kWeekend = VclColour(0xD4D4F9);
const QColor kLight = VclColour(0xF0F0F0);
const QColor kStripLine = VclColour(0xD8D8D8);
const QColor kItemLine = VclColour(0xE0E0E0);
const QColor kGroupLine = VclColour(0xCEA27D);
const QColor kPositive = VclColour(0x003300);

// Saturday is 5 and Sunday 6, whatever day the grid's weeks start on.
bool IsWeekend(ADate day) { return ADate::DayOfWeek(day) >= 5; }

// An item awaits approval while uncleared on or before today.
bool AwaitsApproval(const vemar::TTransaction& t, ADate today) { return t.status == 0 && t.date <= today; }

// The small margin keeps rounding remains such as -0.00001 from showing as a loss; zero counts as
// positive.
QColor AmountColour(double amount) { return amount < -0.0001 ? kMaroon : kPositive; }

int TransactionIcon(const vemar::TTransaction& t)
{
    if (t.IsTransfer())
        return 2;
    return t.fromAccountId != 0 ? 0 : 1;
}

// A task's status picks 8, 9 or 10; the clamp holds other numbers inside the table, so status 5
// gives 10. A plain event gets 7 whatever its status.
int EventIcon(const vemar::TEvent& e) { return e.task != 0 ? 8 + std::clamp<int>(e.status, 0, 2) : 7; }

// Text with its top left corner at (x, y) in the painter's font.
void Text(QPainter& painter, int x, int y, const QString& text, const QColor& colour)
{
    painter.setPen(colour);
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

// Text vertically centred in [top, bottom).
void CentredText(QPainter& painter, int x, int top, int bottom, const QString& text, const QColor& colour)
{
    // A 16 pixel font in a 24 pixel band starts 4 below the top; a font taller than the band gives
    // a negative offset and sticks out on both sides.
    Text(painter, x, top + (bottom - top - painter.fontMetrics().height()) / 2, text, colour);
}

void Picture(QPainter& painter, const platform::IImageList& images, int index, int x, int y)
{
    const QSize size = images.ImageSize();
    images.Image(index).paint(&painter, QRect(QPoint(x, y), size));
}

void PaintHeader(QPainter& painter, const TCalendarPaintContext& context, int column, const QRect& rect)
{
    // r and b are one past the last pixel; QRect::right() and bottom() would return the last pixel
    // itself.
    const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
    QLinearGradient gradient(0, t, 0, b);
    gradient.setColorAt(0, kWhite);
    gradient.setColorAt(1, kLight);
    painter.fillRect(rect, gradient);
    painter.setPen(kGray);
    painter.drawLine(r - 1, t, l, t);
    painter.drawLine(l, t, l, b - 1);
    painter.drawLine(l, b - 1, r - 1, b - 1);
    if (column == 6)
        painter.drawLine(r - 1, t, r - 1, b - 1);
    // A large font in a narrow grid: the captions are set smaller, all alike, until the widest fits.
    QFont font = context.font;
    const auto widest = [&] {
        const QFontMetrics metrics(font, painter.device());
        int w = 0;
        for (int day = 0; day < 7; ++day)
            w = std::max(w, metrics.horizontalAdvance(context.month.Text(TCalendarMonth::kWeekdayTexts + day)));
        return w;
    };
    // Stops at 6 points even if the widest caption is still too wide. A font sized in pixels
    // reports a point size of -1 and so keeps its size.
    while (font.pointSize() > 6 && widest() > rect.width() - 6)
        font.setPointSize(font.pointSize() - 1);
    const QString caption = context.month.Text(TCalendarMonth::kWeekdayTexts + column);
    painter.setFont(font);
    painter.setPen(kBlack);
    painter.drawText(rect, Qt::AlignCenter, caption);
}

} // namespace

const platform::IImageList& CalendarIcons()
{
    static const TCalendarIconList icons;
    return icons;
}

// The painter's pen and font are not restored, so a caller that draws further must set its own.
void PaintCalendarCell(QPainter& painter, const TCalendarPaintContext& context, int column, int row,
                       const QRect& rect)
{
    if (row == 0) {
        PaintHeader(painter, context, column, rect);
        return;
    }
    const TCalendarMonth& month = context.month;
    const TCalendarCell* cell = month.CellAt(row, column);
    if (cell == nullptr)
        return;
    const QPalette palette = QApplication::palette();
    const bool compact = month.Compact();
    const bool today = cell->day == month.Today();
    const bool weekend = IsWeekend(cell->day);
    const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();

    QColor background = cell->inPeriod ? palette.color(QPalette::Base) : palette.color(QPalette::Button);
    if (compact && cell->inPeriod) {
        if (weekend)
            background = kWeekend;
        // Tested after the weekend, so today wins on a Saturday or Sunday.
        if (today)
            background = palette.color(QPalette::Highlight);
    }
    painter.fillRect(rect, background);
    if (!compact && cell->inPeriod) {
        const QColor strip = today ? palette.color(QPalette::Highlight) : weekend ? kWeekend : palette.color(QPalette::Button);
        // The strip takes 24 pixels and its line the next one, so the items start at t + 25.
        painter.fillRect(QRect(l, t, r - l, 24), strip);
        painter.setPen(kStripLine);
        painter.drawLine(l, t + 24, r, t + 24);
    }
    painter.setPen(kGray);
    painter.drawLine(l, t, l, b - 1);
    painter.drawLine(l, b - 1, r, b - 1);
    if (column == 6)
        painter.drawLine(r - 1, b - 1, r - 1, t);

    // The highlighted text colour is used only where the highlight was painted beneath it; today
    // outside the period stays grey like its neighbours.
    const QColor textColour = today ? (cell->inPeriod ? palette.color(QPalette::HighlightedText) : kGray)
                                    : (cell->inPeriod ? kBlack : kGray);
    QFont font = context.font;
    if (compact) {
        painter.setFont(font);
        Text(painter, r - painter.fontMetrics().horizontalAdvance(cell->dayNumberText) - 5, t + 2,
             cell->dayNumberText, textColour);
    } else {
        font.setPointSize(12);
        font.setBold(true);
        painter.setFont(font);
        const int y = t + (24 - painter.fontMetrics().height()) / 2;
        Text(painter, r - painter.fontMetrics().horizontalAdvance(cell->dayNumberText) - 6, y, cell->dayNumberText,
             textColour);
        font.setBold(false);
        painter.setFont(font);
        // The strip holds one text on the left: on today the word for it replaces a month label.
        Text(painter, l + 6, y, today ? month.Text(TCalendarMonth::kTodayText) : cell->label, textColour);
    }
    painter.setFont(context.font);
    // Days that merely fill up the first and last week show their number and label; their balance
    // is built but not drawn.
    if (!cell->inPeriod)
        return;

    // Summary lines from the foot up.
    int limit = b;
    // limit is captured by reference, so this and the test for room below follow each reduction.
    // In a cell 100 high whose day shows both summary lines, limit ends at 52: a first item from
    // 25 to 49 fits, a second from 49 to 73 does not.
    const auto slotText = [&](const QString& text, const QColor& colour) {
        CentredText(painter, r - painter.fontMetrics().horizontalAdvance(text) - 4, limit - 24, limit, text, colour);
    };
    if (month.ShowBalance()) {
        const QColor colour = !cell->hasEntries ? kGray : cell->closingBalance < 0 ? kMaroon : kBlack;
        slotText(cell->balanceText, colour);
        painter.setPen(kStripLine);
        painter.drawLine(r - 1, b - 24, l, b - 24);
        limit -= 24;
    }
    if (month.ShowCashFlow() && cell->hasEntries) {
        slotText(cell->cashFlowText, cell->dayNet < 0 ? kMaroon : VclColour(0x004400));
        limit -= 24;
    }

    const platform::IImageList& icons = CalendarIcons();
    if (compact) {
        bool task = false;
        bool plain = false;
        for (const vemar::TEvent& e : cell->events)
            (e.task != 0 ? task : plain) = true;
        if (cell->hasEntries)
            Picture(painter, icons, 5, l + 5, t + 5);
        if (task)
            Picture(painter, icons, 6, l + 5, b - 20);
        if (plain)
            Picture(painter, icons, 7, r - 20, b - 20);
        return;
    }

    const int rowLeft = l + 1;
    // The last column keeps its own border line at r - 1 free; elsewhere the line on the right
    // belongs to the next cell.
    const int rowRight = column == 6 ? r - 1 : r;
    int top = t + 25;
    int stripe = 0;
    // Asked before each item, so the picture for more than fits appears only while an item is left
    // over. The strict test leaves at least one pixel free above limit.
    const auto more = [&](int height, int lift) {
        if (top + height < limit)
            return false;
        Picture(painter, icons, 3, rowLeft + 2, top - lift);
        return true;
    };
    const auto itemRow = [&](int height) {
        painter.fillRect(QRect(rowLeft, top, rowRight - rowLeft, height), stripe++ % 2 == 0 ? kWhite : kLight);
        painter.setPen(kItemLine);
        painter.drawLine(rowLeft, top + height - 1, rowRight, top + height - 1);
    };
    const int iconTop = (24 - icons.ImageSize().height()) / 2;
    if (month.Grouped()) {
        const QColor gradients[2][2] = {{VclColour(0xFEF4EB), VclColour(0xFEE4CF)},
                                        {VclColour(0xFCEBDC), VclColour(0xFCDBC1)}};
        for (const TCategoryEntry& group : cell->groups) {
            if (more(29, 2))
                break;
            const QColor* pair = gradients[stripe++ % 2];
            QLinearGradient gradient(0, top, 0, top + 29);
            gradient.setColorAt(0, pair[0]);
            gradient.setColorAt(1, pair[1]);
            painter.fillRect(QRect(rowLeft, top, rowRight - rowLeft, 29), gradient);
            painter.setPen(kGroupLine);
            painter.drawLine(rowLeft, top + 28, rowRight, top + 28);
            painter.drawLine(rowLeft, top - 1, rowRight, top - 1);
            // With transactions shown a group carries its sum, otherwise its number of events;
            // both are kept in the same entry.
            const bool amounts = month.ShowTransactions();
            const QString value = amounts ? context.format(group.amount) : QString::number(group.count);
            const int valueWidth = painter.fontMetrics().horizontalAdvance(value);
            CentredText(painter, rowRight - valueWidth - 4, top, top + 29, value,
                        amounts ? AmountColour(group.amount) : kBlack);
            painter.save();
            // The name is cut before the value begins. With 120 pixels from rowLeft to r and a
            // value 50 wide, the clip is 120 - 50 - 12 = 58 wide, of which the name, starting 32
            // in, gets 26. save and restore keep the clip from reaching the following rows.
            painter.setClipRect(QRect(rowLeft, top, std::max(0, r - valueWidth - 12 - rowLeft), 29), Qt::IntersectClip);
            CentredText(painter, rowLeft + 32, top, top + 29, group.name, kBlack);
            painter.restore();
            if (context.categoryImages != nullptr && group.imageIndex != 0) {
                const QSize size = context.categoryImages->ImageSize();
                Picture(painter, *context.categoryImages, group.imageIndex, rowLeft + 3, top + (29 - size.height()) / 2);
            }
            top += 29;
        }
        return;
    }
    // Transactions win when both kinds are switched on; the event list below is then not reached.
    if (month.ShowTransactions()) {
        for (const vemar::TTransaction& item : cell->transactions) {
            if (more(24, 0))
                break;
            itemRow(24);
            const bool awaiting = AwaitsApproval(item, month.Today());
            // Grey covers two cases: entries awaiting approval, which are struck out as well, and
            // projected occurrences, which are struck out only if they also await it.
            const bool grey = awaiting || item.occurrence != 0;
            QFont itemFont = context.font;
            itemFont.setStrikeOut(awaiting);
            painter.setFont(itemFont);
            const QString amount = context.format(item.signedAmount);
            const int amountWidth = painter.fontMetrics().horizontalAdvance(amount);
            CentredText(painter, rowRight - amountWidth - 4, top, top + 24, amount,
                        grey ? kGray : AmountColour(item.signedAmount));
            painter.save();
            painter.setClipRect(QRect(rowLeft, top, std::max(0, r - amountWidth - 12 - rowLeft), 24), Qt::IntersectClip);
            CentredText(painter, rowLeft + 20, top, top + 24, QString::fromStdU16String(item.description),
                        grey ? kGray : kBlack);
            painter.restore();
            Picture(painter, icons, TransactionIcon(item), rowLeft + 2, top + iconTop);
            top += 24;
        }
        painter.setFont(context.font);
        return;
    }
    for (const vemar::TEvent& item : cell->events) {
        if (more(24, 2))
            break;
        itemRow(24);
        // An event not in progress is struck out and grey; a projected one in progress is grey
        // without the strike.
        const bool running = item.status == vemar::TEvent::kInProgress;
        QFont itemFont = context.font;
        itemFont.setStrikeOut(!running);
        painter.setFont(itemFont);
        CentredText(painter, rowLeft + 22, top, top + 24, QString::fromStdU16String(item.name),
                    running && item.occurrence == 0 ? kBlack : kGray);
        Picture(painter, icons, EventIcon(item), rowLeft + 2, top + iconTop);
        top += 24;
    }
    painter.setFont(context.font);
}

namespace {

int Trunc(double value) { return static_cast<int>(value); }

// Distances are parts of a: with a = 40 the row is 60 high and the captions have 5 of padding at
// each side. y moves to the row's bottom, where the next week begins.
void PrintWeekdayRow(platform::IPrintCanvas& canvas, const TCalendarMonth& month, int& y, int a, int c)
{
    const int bottom = Trunc(y + 1.5 * a);
    for (int i = 0; i < 7; ++i) {
        const QRect box(a + i * c, y, c, bottom - y);
        canvas.FillRect(box, kLight);
        canvas.FrameRect(box, kGray);
        const QString caption = month.Text(TCalendarMonth::kWeekdayTexts + i);
        const int inner = c - 2 * (a / 8);
        canvas.DrawText(box.left() + a / 8 + (inner - canvas.TextWidth(caption)) / 2, y + 2 * (a / 8), caption, kBlack,
                        &box);
    }
    y = bottom;
}

// Paper counterpart of PaintCalendarCell: fixed colours instead of the palette, no mark on today,
// and the full form even if the month is compact.
void PrintCell(platform::IPrintCanvas& canvas, const TCalendarPaintContext& context, const TCalendarCell& cell,
               const QRect& rect, int a)
{
    const TCalendarMonth& month = context.month;
    const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
    canvas.FillRect(rect, cell.inPeriod ? kWhite : kLight);
    if (cell.inPeriod) {
        canvas.FillRect(QRect(l, t, r - l, 2 * a), IsWeekend(cell.day) ? kWeekend : kLight);
        canvas.DrawLine(l, t + 2 * a, r, t + 2 * a, kStripLine);
    }
    canvas.SetFontSize(10);
    canvas.SetFontStyle(true, false);
    canvas.DrawText(r - canvas.TextWidth(cell.dayNumberText) - a / 3, t + a / 3, cell.dayNumberText,
                    cell.inPeriod ? kBlack : kGray);
    canvas.SetFontStyle(false, false);
    canvas.DrawText(l + a / 3, t + a / 3, cell.label, cell.inPeriod ? kBlack : kGray);
    canvas.SetFontSize(8);
    canvas.FrameRect(rect, kGray);
    if (!cell.inPeriod)
        return;

    // Summary slots from the foot up.
    int slotBottom = b - a / 8;
    // With a = 40 and b = 400 the balance gets 335 to 395 and the cash flow 275 to 335. A line
    // that is switched off, or a cash flow without entries, leaves its space to the items.
    int slotTop = Trunc(slotBottom - 1.5 * a);
    const int textRight = r - a / 8 - a / 8;
    if (month.ShowBalance()) {
        const QColor colour = !cell.hasEntries ? kGray : cell.closingBalance < 0 ? kMaroon : kBlack;
        canvas.DrawText(textRight - canvas.TextWidth(cell.balanceText), slotTop + a / 4, cell.balanceText, colour);
        canvas.DrawLine(l + 2, slotTop, r - 2, slotTop, kStripLine);
        slotBottom = slotTop;
        slotTop = Trunc(slotBottom - 1.5 * a);
    }
    if (month.ShowCashFlow() && cell.hasEntries) {
        canvas.DrawText(textRight - canvas.TextWidth(cell.cashFlowText), slotTop + a / 4, cell.cashFlowText,
                        cell.dayNet < 0 ? kMaroon : VclColour(0x006600));
        slotBottom = slotTop;
    }
    const int limit = slotBottom;

    const int rowLeft = l + a / 8;
    const int rowRight = r - a / 8;
    int k = 0;
    // The k-th item row; false once it would reach the summary slots.
    const auto rowAt = [&](QRect& row) {
        // With a = 40 and t = 0 the rows run from 85 to 135, 145 to 195 and 205 to 255; under a
        // limit of 275 a fourth would end at 315 and is refused. Each top is worked out from k
        // instead of being added up, so cut fractions do not pile up. Items left out get no sign
        // on paper.
        const int top = Trunc(t + 2 * a + a / 8 + k * 1.5 * a);
        const int bottom = Trunc(t + 3.5 * a - a / 8 + k * 1.5 * a);
        if (bottom + a / 8 > limit)
            return false;
        row = QRect(rowLeft, top, rowRight - rowLeft, bottom - top);
        ++k;
        return true;
    };
    // icon: -1 for none.
    const auto printItem = [&](const QRect& row, const QString& name, const QString& amount, int icon, bool grey,
                               bool strike, const QColor& amountColour, const platform::IImageList* images) {
        const QColor colour = grey ? kGray : kBlack;
        canvas.SetFontStyle(false, strike);
        int amountWidth = 0;
        if (!amount.isEmpty()) {
            amountWidth = canvas.TextWidth(amount);
            canvas.DrawText(row.right() + 1 - a / 8 - amountWidth, row.top() + a / 8, amount, amountColour);
        }
        // Keeps the name clear of the amount; the floor of 0 is for a long amount in a narrow
        // cell, which would make the width negative.
        const QRect clip(row.left(), row.top(), std::max(0, row.width() - amountWidth - a / 4), row.height());
        // The name starts one row height in, beside the square kept for the picture.
        canvas.DrawText(row.left() + row.height(), row.top() + a / 8, name, colour, &clip);
        // The strikeout is taken back here so that it does not carry over into the next item or
        // cell.
        canvas.SetFontStyle(false, false);
        if (images != nullptr && icon >= 0) {
            const int inset = a / 8;
            canvas.DrawImage(QRect(row.left() + inset, row.top() + inset, row.height() - 2 * inset,
                                   row.height() - 2 * inset),
                             *images, icon, grey, kWhite);
        }
    };
    QRect row;
    if (month.Grouped()) {
        const QColor brushes[2] = {VclColour(0xFEE4CF), VclColour(0xFCDBC1)};
        int stripe = 0;
        for (const TCategoryEntry& group : cell.groups) {
            if (!rowAt(row))
                break;
            // Grown by a / 8 above and below, the boxes meet: with a = 40 a row from 85 to 135
            // gives a box from 80 to 140, where the next one begins.
            const QRect box(QPoint(row.left() - a / 10, row.top() - a / 8),
                            QPoint(row.right() + a / 10, row.bottom() + a / 8));
            canvas.FillRect(box, brushes[stripe++ % 2]);
            canvas.FrameRect(box, kGroupLine);
            const bool amounts = month.ShowTransactions();
            printItem(row, group.name, amounts ? context.format(group.amount) : QString::number(group.count),
                      group.imageIndex != 0 ? group.imageIndex : -1, false, false, amounts ? AmountColour(group.amount) : kBlack,
                      context.categoryImages);
        }
        return;
    }
    const platform::IImageList& icons = CalendarIcons();
    if (month.ShowTransactions()) {
        for (const vemar::TTransaction& item : cell.transactions) {
            if (!rowAt(row))
                break;
            const bool awaiting = AwaitsApproval(item, month.Today());
            const bool grey = awaiting || item.occurrence != 0;
            printItem(row, QString::fromStdU16String(item.description), context.format(item.signedAmount),
                      TransactionIcon(item), grey, awaiting, grey ? kGray : AmountColour(item.signedAmount), &icons);
            // Runs through the middle of the gap between two rows: with a = 40, at 140 between 135
            // and 145.
            canvas.DrawLine(l + 2, row.bottom() + 1 + a / 8, r - 2, row.bottom() + 1 + a / 8, kStripLine);
        }
        return;
    }
    for (const vemar::TEvent& item : cell.events) {
        if (!rowAt(row))
            break;
        const bool running = item.status == vemar::TEvent::kInProgress;
        printItem(row, QString::fromStdU16String(item.name), QString(), EventIcon(item),
                  !(running && item.occurrence == 0), !running, kBlack, &icons);
        canvas.DrawLine(l + 2, row.bottom() + 1 + a / 8, r - 2, row.bottom() + 1 + a / 8, kStripLine);
    }
}

} // namespace

// y comes in as the top of the weekday row and goes out below the last week. printFooter runs
// before each page turn made here; the footer of the last page is left to the caller.
void PrintCalendar(platform::IPrintCanvas& canvas, const TCalendarPaintContext& context, int& y, int a,
                   const std::function<void()>& printFooter)
{
    const TCalendarMonth& month = context.month;
    const int rows = month.RowCount();
    // Without a week there is nothing to share the page among.
    if (rows < 2 || a <= 0)
        return;
    const int c = (canvas.PageWidth() - 2 * a) / 7;
    PrintWeekdayRow(canvas, month, y, a, c);
    // The weeks share the rest of the page, less 1.5 a kept free at the foot, but get at least 5 a
    // each, so a long period runs on to further pages. With a page height of 2000, y = 200, a = 40
    // and 5 weeks this is 1740 / 5 = 348, above the minimum of 200. The test for two rows above
    // keeps the divisor from being 0.
    const int h = std::max((canvas.PageHeight() - y - Trunc(1.5 * a)) / (rows - 1), 5 * a);
    const auto& cells = month.Cells();
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i % 7 == 0 && i != 0)
            y += h;
        // y moves only at the start of a week or a page, so a page turn falls between weeks as
        // long as one week fits under a fresh weekday row.
        if (canvas.PageHeight() < y + h) {
            printFooter();
            canvas.NewPage();
            y = a;
            PrintWeekdayRow(canvas, month, y, a, c);
        }
        const int column = static_cast<int>(i % 7);
        PrintCell(canvas, context, cells[i], QRect(a + column * c, y, c, h), a);
    }
    // Until here y still stands at the top of the last week.
    y += h;
}

} // namespace ui
