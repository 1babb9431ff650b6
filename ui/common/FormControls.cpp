#include "ui/common/FormControls.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/common/FormGround.h"

namespace ui {

QLabel* PlacedLabel(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

QLineEdit* PlacedEdit(QWidget* parent, const char* name, QRect place, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(place);
    edit->setMaxLength(maxLength);
    return edit;
}

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text, const QIcon& icon)
{
    auto* button = new QPushButton(icon, text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void MakeFixedDialog(QDialog& dialog, int width, int height)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ApplyFormFontName(dialog);
    dialog.setFixedSize(width, height);
}

} // namespace ui
