#pragma once
// Small pieces the dialogs of the program share: naming a control, the look of a fixed-size dialog,
// the OK and Cancel row, a white header panel. User interface thread only.
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace ui {

// The widget with its object name set (the name tests and settings know it by).
template <class T>
T* Named(T* widget, const char* objectName)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

// A dialog of fixed size with a title bar and a close button, in the user interface font.
void MakeFixedDialog(QDialog& dialog);
// OK (the default button) and Cancel at the right, with their pictures; OK's click is the caller's to
// connect, Cancel rejects the dialog.
QHBoxLayout* OkCancelRow(QDialog& dialog, QPushButton*& ok, QPushButton*& cancel, const char* okName = "BtOk",
                         const char* cancelName = "BtCancel");
// A panel with a white background (the header of the agreement, the picture of the About box).
QWidget* WhitePanel(QWidget* parent, const char* objectName);

} // namespace ui
