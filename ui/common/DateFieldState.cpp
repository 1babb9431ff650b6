/*
 * Keeps a typed text, the last day it named and a flag for whether it names one now, so that
 * Finish and Step act only on a readable text and Revert only on an unreadable one.
 */
#include "ui/common/DateFieldState.h"

#include "ui/common/DatePopup.h"

namespace ui {

TDateFieldState::TDateFieldState(vemar::ADate date) { Show(date); }

void TDateFieldState::Show(vemar::ADate date)
{
    date_ = date;
    text_ = DateFieldLongText(date);
    reads_ = true;
}

void TDateFieldState::Edit(const QString& text)
{
    text_ = text;
    const std::optional<vemar::ADate> read = ReadDateField(text);
    reads_ = read.has_value();
    // A failed reading leaves the previous day in place, which Revert can then show.
    if (read) date_ = *read;
}

void TDateFieldState::Finish()
{
    if (reads_) Show(date_);
}

bool TDateFieldState::Step(int days)
{
    if (!reads_) return false;
    const std::optional<vemar::ADate> next = SteppedDate(date_, days);
    if (!next) return false;
    Show(*next);
    return true;
}

void TDateFieldState::Revert()
{
    if (!reads_) Show(date_);
}

QString TDateFieldState::Reason(const QString& caption) const
{
    if (reads_) return {};
    return DateFieldReason(caption, text_);
}

} // namespace ui
