#pragma once
// The controls the fixed-size entry editors of the lists are built from, named and placed as each
// editor's design puts them, and the icon button with its picker. User interface thread only.
#include <QIcon>
#include <QPlainTextEdit>
#include <QRect>
#include <QString>
#include <cstdint>

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace ui {

class TFrameAccessRestrictions;

constexpr int kFieldHeight = 23;
// The most characters a name or a comment of an entry takes.
constexpr int kMaxTextLength = 65535;

// A plain text box that takes at most a given number of characters, however they come: typed,
// pasted, dropped or composed by an input method. What comes beyond the room left is cut off at the
// end (a text loaded longer than that stays whole; nothing more goes in until it is shortened).
class TCappedMemo : public QPlainTextEdit {
public:
    TCappedMemo(QWidget* parent, int maxLength);
    int MaxLength() const { return maxLength_; }

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // How many characters may still come in place of the selection.
    int Room() const;
    int maxLength_;
};

// A dialog of that size that cannot be resized, with a title, the system menu and a close box.
void FixedDialog(QDialog& dialog, const char* name, int width, int height);
QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int width);
// An edit and a memo taking at most kMaxTextLength characters each.
QLineEdit* Edit(QWidget* parent, const char* name, QRect place);
QPlainTextEdit* Memo(QWidget* parent, const char* name, QRect place);
QComboBox* DropDown(QWidget* parent, const char* name, QRect place);
// A small button beside a field; Tab reaches it after the field, as every control of an editor.
QToolButton* SpeedButton(QWidget* parent, const char* name, QRect place, const QIcon& icon, const QString& hint);
// A push button with a picture of the icon theme.
QPushButton* ThemeButton(QWidget* parent, const char* name, const char* icon);
// "BtIcon": the entry's picture above the caption "Icon".
QToolButton* IconButton(QWidget* parent, QRect place, int iconSize);
// The access bar along the bottom of a dialog of that size.
TFrameAccessRestrictions* AccessBar(QWidget* parent, int width, int height);
// Runs the icon picker on the shared pictures at iconSize; true when the user chose (icon then
// holds the choice, 0 for none).
bool PickIcon(QWidget* owner, int iconSize, int32_t& icon);

} // namespace ui
