/*
 * Makes the named and placed controls of the entry editors, and holds the text box that keeps to a
 * length limit. TCappedMemo guards three ways in, namely key presses, pasted or dropped data and
 * input-method commits, and each asks Room() before the base class inserts. The other functions
 * mostly create a widget, set it up and return it; its parent owns and deletes it.
 */
#include "ui/lists/EditorControls.h"

#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <QToolButton>

#include "foundation/TextCut.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"
#include "ui/lists/ImagePickerDialog.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace ui {

namespace {
constexpr int kBarHeight = 42;
} // namespace

TCappedMemo::TCappedMemo(QWidget* parent, int maxLength) : QPlainTextEdit(parent), maxLength_(maxLength) {}

// The selection counts as free, because new text replaces it. With a limit of 10, a text of 8 and
// 3 characters selected, the room is 10 - (8 - 3) = 5. The result is negative when a loaded text
// is already over the limit.
int TCappedMemo::Room() const
{
    const int length = document()->characterCount() - 1; // without the closing paragraph mark
    const QTextCursor cursor = textCursor();
    return maxLength_ - (length - (cursor.selectionEnd() - cursor.selectionStart()));
}

void TCappedMemo::insertFromMimeData(const QMimeData* source)
{
    if (source == nullptr || !source->hasText())
        return;
    // A line break counts one character, as in the box.
    QString text = source->text();
    // The pairs go first: replacing the lone returns first would turn each "\r\n" into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QString fitting = vemar::LeftWhole(text, Room());
    // When not a single character fits, the box stays untouched, selection included.
    if (fitting.isEmpty() && !text.isEmpty())
        return;
    // The base class gets a new object with the plain text alone, so other formats of the source
    // do not come along.
    QMimeData cut;
    cut.setText(fitting);
    QPlainTextEdit::insertFromMimeData(&cut);
}

void TCappedMemo::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Return carries a control character that is not printable, so it is tested by key. Arrows,
    // Backspace and Ctrl shortcuts do not count as inserting and still work in a full box.
    const bool inserts = !isReadOnly() && !text.isEmpty() && (lineBreak || text.at(0).isPrint()) &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    // A key goes in whole or not at all. In a full box, selecting one character makes room for
    // one, so typing over it works.
    if (inserts && Room() < (lineBreak ? 1 : static_cast<int>(text.size()))) {
        // Accepted, so that the dropped key does not travel on to the parent widget.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TCappedMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    const int room = Room();
    if (commit.size() > room) {
        // The event cannot be shortened in place, so a new one carries the same composition,
        // attributes and replacement range with a shorter commit. With room for 3, a commit of 5
        // characters is cut to 3 at most.
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(vemar::LeftWhole(commit, room), event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void FixedDialog(QDialog& dialog, const char* name, int width, int height)
{
    dialog.setObjectName(QString::fromLatin1(name));
    // This replaces the whole set of flags and hides a window that is already visible, so the
    // function belongs before the dialog is shown.
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ApplyFormFontName(dialog);
    dialog.setFixedSize(width, height);
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, width, 16);
    return label;
}

QLineEdit* Edit(QWidget* parent, const char* name, QRect place)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(place);
    LimitLength(edit, kMaxTextLength);
    return edit;
}

QPlainTextEdit* Memo(QWidget* parent, const char* name, QRect place)
{
    auto* memo = new TCappedMemo(parent, kMaxTextLength);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setGeometry(place);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control and is not typed into the text.
    memo->setTabChangesFocus(true);
    return memo;
}

QComboBox* DropDown(QWidget* parent, const char* name, QRect place)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    box->setEditable(false);
    return box;
}

QToolButton* SpeedButton(QWidget* parent, const char* name, QRect place, const QIcon& icon, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setIcon(icon);
    button->setToolTip(hint);
    return button;
}

QPushButton* ThemeButton(QWidget* parent, const char* name, const char* icon)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // The icon is empty when the theme has none of that name; the place of the button is left to
    // the caller.
    button->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    return button;
}

QToolButton* IconButton(QWidget* parent, QRect place, int iconSize)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("BtIcon"));
    button->setGeometry(place);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setText(Tr(6007, "Icon"));
    return button;
}

TFrameAccessRestrictions* AccessBar(QWidget* parent, int width, int height)
{
    auto* bar = new TFrameAccessRestrictions(parent);
    // In a dialog 300 high the bar starts at 300 - 42 = 258 and ends at the bottom edge.
    bar->setGeometry(0, height - kBarHeight, width, kBarHeight);
    return bar;
}

bool PickIcon(QWidget* owner, int iconSize, int32_t& icon)
{
    TFormImagePicker picker(owner);
    return picker.Execute(TIconList::Shared(), iconSize, icon);
}

} // namespace ui
