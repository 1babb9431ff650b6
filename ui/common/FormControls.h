#pragma once
// Building blocks of the forms: controls named as the form names them and placed where its design
// puts them, and the frame of a fixed-size dialog. User interface thread only.
#include <QIcon>
#include <QRect>
#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

QLabel* PlacedLabel(QWidget* parent, const char* name, const QString& text, QRect place);
// The edit (LimitLength) at that place.
QLineEdit* PlacedEdit(QWidget* parent, const char* name, QRect place, int maxLength);
// At most maxLength UTF-16 units in the edit, as QLineEdit::setMaxLength holds it, but never half of a
// character: where the limit cuts what is typed, pasted or set inside a surrogate pair, that half goes
// too, so that no field hands on a text that is not valid UTF-16. Sets a validator of its own: for an
// edit without one.
void LimitLength(QLineEdit* edit, int maxLength);
QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text, const QIcon& icon);
// A dialog of that size that cannot be resized, with a title, the system menu and a close box only,
// in the form font.
void MakeFixedDialog(QDialog& dialog, int width, int height);

} // namespace ui
