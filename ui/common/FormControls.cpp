/*
 * Makes labels, edits and buttons as children of the given parent, which then owns them, and sets
 * up fixed-size dialogs. An edit's length limit is paired with a validator that repairs the text
 * instead of refusing it.
 */
#include "ui/common/FormControls.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "foundation/TextCut.h"
#include "ui/common/FormGround.h"

namespace ui {

namespace {

// Takes every text, without the halves of surrogate pairs that QLineEdit's length limit cut off.
class TWholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override
    {
        // Both arguments are changed in place. With a limit of 5, four letters and an emoji of two
        // units are cut to four letters and half a pair; that half is dropped, leaving 4 units.
        vemar::DropLoneSurrogates(input, position);
        return Acceptable;
    }
};

} // namespace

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
    LimitLength(edit, maxLength);
    return edit;
}

void LimitLength(QLineEdit* edit, int maxLength)
{
    edit->setMaxLength(maxLength);
    // A second call changes only the limit, since the validator of the first is kept.
    if (edit->validator() == nullptr)
        edit->setValidator(new TWholeCharacters(edit));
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
