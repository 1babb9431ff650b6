/*
 * Paints a list row for an account (its group's band, icon, name and balance), measures how wide
 * such a row is, and gives a combo box whose closed field shortens long names. The delegate finds
 * the account by the row's number, then passes it to DrawAccountItem to paint and to
 * AccountItemWidth to measure. The combo box asks its list for those size hints each time it
 * opens, so the drawing and the measuring must keep the same offsets.
 */
#include "ui/common/AccountItem.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <cmath>

#include "store/DataBase.h"
#include "ui/common/FormGround.h"

namespace ui {

namespace {
const QColor kOddRow(0xF7, 0xF7, 0xF7);
const QColor kBand(0xE0, 0xE0, 0xE0);
const QColor kBandLine(0x90, 0x90, 0x90);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kBalance(0x80, 0x80, 0x80);
// The line closing the band is drawn at this offset, just beyond the fill, so a grouped row's own
// content starts 31 pixels in; AccountItemWidth adds the same 31.
constexpr int kBandWidth = 30;
} // namespace

void DrawAccountItem(QPainter& painter, const QPalette& palette, int index, QRect rect, const TAccountRowState& state,
                     const vemar::TAccount& account, const TIconList* icons, int iconSize, vemar::TDataBase* db)
{
    // The pen and the clip change below; the matching restore gives them back to the caller, whose
    // next row would otherwise be cut to this one's name area.
    painter.save();
    const int iconTop = rect.top() + (rect.height() - iconSize) / 2 + 1;
    const int textHeight = painter.fontMetrics().height();
    QColor background;
    // Selection wins over the edit field's colour, and both win over the striping, where even
    // indexes are white.
    if (state.selected)
        background = palette.color(QPalette::Highlight);
    else if (state.editField)
        background = palette.color(QPalette::Base);
    else
        background = index % 2 == 0 ? QColor(Qt::white) : kOddRow;
    painter.fillRect(rect, background);

    int left = rect.left();
    if (account.inGroup) {
        painter.fillRect(QRect(left, rect.top(), kBandWidth, rect.height()), kBand);
        // Only the group's first row carries the group's icon; an edit field shows it for
        // whichever account it holds.
        if ((state.editField || account.firstInGroup) && icons)
            icons->Icon(static_cast<uint32_t>(account.groupIcon)).paint(&painter, left + 3, iconTop, iconSize, iconSize);
        painter.setPen(kBandLine);
        painter.drawLine(left + kBandWidth, rect.top(), left + kBandWidth, rect.bottom());
        if (!state.editField && account.firstInGroup)
            painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
        left += kBandWidth + 1;
    }
    // A group's first row already has the darker line across its top, which this one would paint
    // over. Within a group the line starts after the band, leaving the band unbroken.
    if (!state.editField && index != 0 && !account.firstInGroup) {
        painter.setPen(kSilver);
        painter.drawLine(left, rect.top(), rect.right(), rect.top());
    }
    if (icons)
        icons->Icon(static_cast<uint32_t>(account.icon)).paint(&painter, left + 3, iconTop, iconSize, iconSize);

    const QColor selectedText = palette.color(QPalette::HighlightedText);
    const int textTop = rect.top() + (rect.height() - textHeight) / 2 + 1;
    QString amount;
    // A balance that is NaN or infinite is left out like one not asked for: the text stays empty,
    // its width is 0 and the name gets the room.
    if (state.showBalance && db && std::isfinite(account.balances[1]))
        amount = QString::fromStdU16String(db->FormatCurrencyAmount(account.balances[1], account.currencyId, true));
    const int amountWidth = painter.fontMetrics().horizontalAdvance(amount);
    if (!amount.isEmpty()) {
        painter.setPen(state.selected ? selectedText : kBalance);
        // A balance too long for the row is cut at the band rather than written over it.
        painter.setClipRect(QRect(QPoint(left, rect.top()), rect.bottomRight()));
        painter.drawText(QRect(rect.right() - 4 - amountWidth, textTop, amountWidth + 1, textHeight),
                         Qt::AlignLeft | Qt::AlignTop, amount);
    }
    painter.setPen(state.selected ? selectedText : palette.color(QPalette::WindowText));
    const QRect nameRect(QPoint(left + 34, textTop), QPoint(rect.right() - amountWidth - 8, textTop + textHeight));
    // Replaces the balance's clip. The name ends 4 pixels before the balance starts, so a long
    // name is cut there and never runs into the figure.
    painter.setClipRect(QRect(QPoint(left, rect.top()), QPoint(rect.right() - amountWidth - 8, rect.bottom())));
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignTop, QString::fromStdU16String(account.name));
    painter.restore();
}

// A grouped account with a name of 100 pixels and a balance of 50 takes 31 + 34 + 100 + 8 + 50 + 4
// + 4 = 231.
int AccountItemWidth(const QFontMetrics& metrics, const vemar::TAccount& account, bool showBalance,
                     vemar::TDataBase* db)
{
    // As DrawAccountItem lays a row out: the group's band, the picture, the name, and the balance
    // 8 pixels after it and 4 before the right edge.
    int width = (account.inGroup ? kBandWidth + 1 : 0) + 34 + metrics.horizontalAdvance(QString::fromStdU16String(account.name));
    if (showBalance && db && std::isfinite(account.balances[1]))
        width += 8 + metrics.horizontalAdvance(QString::fromStdU16String(
                         db->FormatCurrencyAmount(account.balances[1], account.currencyId, true))) + 4;
    return width + 4;
}

// Takes the widest size hint the list gives for its rows, then adds the frame on both sides and a
// scroll bar's width, whether or not one is showing.
int TAccountComboBox::ListWidthForRows() const
{
    const QAbstractItemView* list = view();
    int widest = 0;
    for (int row = 0; row < count(); ++row)
        widest = std::max(widest, list->sizeHintForIndex(model()->index(row, modelColumn())).width());
    return widest + 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) + 4;
}

int TAccountComboBox::FieldWidthForItems() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (int row = 0; row < count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(row)));
    // A name may be thousands of letters long: beyond what a household writes, the box shows it cut
    // rather than push its form off the screen.
    widest = std::min(widest, kLongestWholeName * metrics.averageCharWidth());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), this).width();
}

void TAccountComboBox::showPopup()
{
    // Set before the base class opens the list, and measured anew each time, so rows changed since
    // the last opening count.
    view()->setMinimumWidth(ListWidthForRows());
    QComboBox::showPopup();
}

// The current name as it fits the closed field, with an ellipsis at its end when cut. In a field
// 120 pixels wide with a 16 pixel icon, 120 - 16 - 4 - 2 = 98 are left for the text.
QString TAccountComboBox::ShownText() const
{
    if (isEditable()) return currentText(); // its line edit shows and scrolls the text
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style writes the name into the edit field, after the picture and the 4 pixels beside it,
    // one pixel in from either side.
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (!option.currentIcon.isNull()) field.setLeft(field.left() + option.iconSize.width() + 4);
    // A field narrower than its icon would give a negative width, hence the floor of 0.
    return fontMetrics().elidedText(option.currentText, Qt::ElideRight, std::max(0, field.width() - 2));
}

void TAccountComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        // The label is drawn in the ButtonText colour, so the placeholder's colour is put there,
        // in this option's copy of the palette only.
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    } else {
        option.currentText = ShownText();
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

TAccountItemDelegate::TAccountItemDelegate(const std::vector<vemar::TAccount>& accounts, bool showBalance,
                                           vemar::TDataBase* db, QObject* parent)
    : QStyledItemDelegate(parent), accounts_(accounts), showBalance_(showBalance), db_(db)
{
}

void TAccountItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    // Rows are matched to accounts by position alone, so the model must keep the order of
    // accounts_. A row beyond them is painted as an ordinary item.
    if (row < 0 || row >= static_cast<int>(accounts_.size())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    TAccountRowState state;
    state.selected = option.state & QStyle::State_Selected;
    state.showBalance = showBalance_;
    // DrawAccountItem measures and writes with the painter's font; it must be the one sizeHint
    // measured with.
    painter->setFont(option.font);
    DrawAccountItem(*painter, option.palette, row, option.rect, state, accounts_[static_cast<size_t>(row)],
                    &TIconList::Shared(), TIconList::kIconSize, db_);
}

QSize TAccountItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Leaves at least 6 pixels of height beyond the icon; a taller hint from the base class
    // stands.
    size.setHeight(std::max(size.height(), TIconList::kIconSize + 6));
    const int row = index.row();
    if (row >= 0 && row < static_cast<int>(accounts_.size()))
        size.setWidth(AccountItemWidth(option.fontMetrics, accounts_[static_cast<size_t>(row)], showBalance_, db_));
    return size;
}

} // namespace ui
