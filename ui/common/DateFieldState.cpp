#include "ui/common/DateFieldState.h"

#include <cstdint>
#include <limits>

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
    if (read) date_ = *read;
}

void TDateFieldState::Finish()
{
    if (reads_) Show(date_);
}

bool TDateFieldState::Step(int days)
{
    if (!reads_) return false;
    // A day from a file may stand at either end of the day count: counted wide, the step passes none.
    const int64_t wide = static_cast<int64_t>(date_.value) + days;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) return false;
    const vemar::ADate next(static_cast<int32_t>(wide));
    const int year = vemar::ADate::Year(next);
    if (year < kFirstDateYear || year > kLastDateYear) return false;
    Show(next);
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
