#include "ui/common/DateField.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <algorithm>

#include "ui/common/DatePopup.h"
#include "ui/common/FieldFocus.h"

namespace ui {

namespace {

// QLineEdit keeps this much room at either side of its text, inside its contents.
constexpr int kTextMargin = 2;

} // namespace

TDateField::TDateField(QWidget* parent) : QLineEdit(parent)
{
    BtCalendar = new QToolButton(this);
    BtCalendar->setObjectName(QStringLiteral("BtCalendar"));
    BtCalendar->setIcon(QIcon::fromTheme(QStringLiteral("view-calendar")));
    BtCalendar->setAutoRaise(true);
    BtCalendar->setCursor(Qt::ArrowCursor);
    const int side = BtCalendar->sizeHint().width();
    setTextMargins(0, 0, side, 0);
    setText(state_.Text());
    // Entered, the whole day is selected: a day typed replaces it.
    SelectAllOnFocus(this);
    connect(this, &QLineEdit::textChanged, this, &TDateField::TextChanged);
    AttachDateCalendar(
        this, BtCalendar, [this] { return state_.Date(); },
        [this](vemar::ADate date) {
            state_.Show(date);
            ShowState();
        });
}

void TDateField::SetDate(vemar::ADate date)
{
    state_.Show(date);
    ShowState();
}

void TDateField::TextChanged(const QString& text)
{
    if (text == state_.Text()) return; // shown from the state
    state_.Edit(text);
    Q_EMIT DateEdited();
}

void TDateField::ShowState()
{
    if (text() != state_.Text()) setText(state_.Text());
    Q_EMIT DateEdited();
}

void TDateField::keyPressEvent(QKeyEvent* event)
{
    // The arrows, F4, Alt+Down and Alt+Up are the calendar's (AttachDateCalendar).
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        state_.Finish();
        if (text() != state_.Text()) ShowState();
    }
    QLineEdit::keyPressEvent(event);
}

void TDateField::focusOutEvent(QFocusEvent* event)
{
    // The calendar dropped down or another window: the typing goes on when the user is back.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        state_.Finish();
        if (text() != state_.Text()) ShowState();
    }
    QLineEdit::focusOutEvent(event);
}

void TDateField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int side = textMargins().right();
    BtCalendar->setGeometry(inside.right() + 1 - side, inside.top(), side, inside.height());
}

void TDateField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // A field switched off is not stored from: it shows the day it holds.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && !state_.Reads()) {
        state_.Revert();
        ShowState();
    }
}

int TDateField::WidestTextWidth() const
{
    // A week of two-digit days in every month has every day and month name in it.
    const QFontMetrics metrics(font());
    const int year = vemar::ADate::Year(vemar::ADate::Today());
    int widest = 0;
    for (uint32_t month = 0; month < 12; ++month)
        for (uint32_t day = 22; day <= 28; ++day)
            widest = std::max(widest, metrics.horizontalAdvance(DateFieldLongText(
                                          vemar::ADate::Encode(static_cast<uint32_t>(year), month, day))));
    return widest;
}

int TDateField::TextRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return inside.marginsRemoved(textMargins()).width() - 2 * kTextMargin;
}

void TDateField::FitToDates()
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    const QSize text(WidestTextWidth() + 2 * kTextMargin + margins.left() + margins.right(), fontMetrics().height());
    setMinimumWidth(style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this).width());
}

} // namespace ui
