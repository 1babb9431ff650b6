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
QLineEdit* PlacedEdit(QWidget* parent, const char* name, QRect place, int maxLength);
QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text, const QIcon& icon);
// A dialog of that size that cannot be resized, with a title, the system menu and a close box only,
// in the form font.
void MakeFixedDialog(QDialog& dialog, int width, int height);

} // namespace ui
