#include "ui/lists/EditorControls.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "ui/common/FormGround.h"
#include "ui/lists/ImagePickerDialog.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace ui {

namespace {
constexpr int kBarHeight = 42;
}

void FixedDialog(QDialog& dialog, const char* name, int width, int height)
{
    dialog.setObjectName(QString::fromLatin1(name));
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
    edit->setMaxLength(65535);
    return edit;
}

QPlainTextEdit* Memo(QWidget* parent, const char* name, QRect place)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setGeometry(place);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QToolButton* IconButton(QWidget* parent, QRect place, int iconSize)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("BtIcon"));
    button->setGeometry(place);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setFocusPolicy(Qt::NoFocus);
    button->setText(Tr(6007, "Icon"));
    return button;
}

TFrameAccessRestrictions* AccessBar(QWidget* parent, int width, int height)
{
    auto* bar = new TFrameAccessRestrictions(parent);
    bar->setGeometry(0, height - kBarHeight, width, kBarHeight);
    return bar;
}

bool PickIcon(QWidget* owner, int iconSize, int32_t& icon)
{
    TFormImagePicker picker(owner);
    return picker.Execute(TIconList::Shared(), iconSize, icon);
}

} // namespace ui
