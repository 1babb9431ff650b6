#pragma once
// TDateField: the date box of the editors - a line that shows its day with the day's name
// ("Thursday, 17 December 2026") and takes a day typed over it as the transaction editor's date box
// does, at any pace; entered, its text is selected, so that what is typed replaces it. Up and Down
// step the day; F4, Alt+Down or Alt+Up, or the calendar button at its right (no Tab stop of its own),
// drop the month calendar down, which has the keys (AttachDateCalendar). Tab leaves it as it leaves
// any field. A text that names no day is kept
// as typed and refused: Reason says why, and the dialog keeps OK disabled while it is not empty.
// Leaving the field writes the day it names in the field's way. Thin over TDateFieldState. User
// interface thread only.
#include <QLineEdit>

#include "model/ADate.h"
#include "ui/common/DateFieldState.h"

class QToolButton;

namespace ui {

class TDateField : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateField(QWidget* parent = nullptr);

    void SetDate(vemar::ADate date);
    // The day the text names; while it names none, the last one it did (never stored: OK waits).
    vemar::ADate Date() const { return state_.Date(); }
    bool Reads() const { return state_.Reads(); }
    // Empty while the text names a day; else why OK waits, naming the field by its caption.
    QString Reason(const QString& caption) const { return state_.Reason(caption); }

    // The widest text the field shows for a day of this year, in its font.
    int WidestTextWidth() const;
    // The width its text has inside the frame, the margins and the calendar button.
    int TextRoom() const;
    // Keeps the field at least as wide as its widest text needs.
    void FitToDates();

    QToolButton* BtCalendar;

Q_SIGNALS:
    // The text was typed, stepped or a day picked: the day or the reason may have changed.
    void DateEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void TextChanged(const QString& text);
    void ShowState();

    TDateFieldState state_;
};

} // namespace ui
