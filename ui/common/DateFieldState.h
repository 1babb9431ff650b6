#pragma once
// TDateFieldState: what a date field holds - the text it shows and the day it stands for - and what
// a text typed into it means. The field shows its day as DateFieldLongText writes it; a person may
// type over it as into the transaction editor's date box (ReadDateField: the user's date format,
// a month by its name or number, with or without the day's name) at any pace. While the text names
// a day that day is the field's; while it names none the field keeps the last day it named, and
// Reason says why it is refused, so that a dialog keeps OK disabled and shows it. Leaving the field
// writes the day it names in the field's own way, so that what is stored is what is shown. No
// widget inside; user interface thread only (it reads the current date format).
#include <QString>
#include <optional>

#include "model/ADate.h"

namespace ui {

class TDateFieldState {
public:
    explicit TDateFieldState(vemar::ADate date = vemar::ADate::Today());

    // Shows the day: the text becomes the day's.
    void Show(vemar::ADate date);
    // A text typed or pasted, taken as it stands; the day follows it when it names one.
    void Edit(const QString& text);
    // The field is left (or Return pressed): a text that names a day is written as the field writes
    // that day; one that names none stays as typed.
    void Finish();
    // The arrows: the day the text names moved by days, shown. False, changing nothing, when the text
    // names no day or the day would leave the calendar's years.
    bool Step(int days);
    // The field is disabled and no longer stored from: a text that names no day gives way to the
    // last day that one did.
    void Revert();

    const QString& Text() const { return text_; }
    // The day the text names; while it names none, the last one it did.
    vemar::ADate Date() const { return date_; }
    bool Reads() const { return reads_; }
    // Empty while the text names a day; else why it is refused, naming the field by its caption.
    QString Reason(const QString& caption) const;

private:
    QString text_;
    vemar::ADate date_;
    bool reads_ = true;
};

} // namespace ui
