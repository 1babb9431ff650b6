/*
 * Watches password fields for input that ran past the length limit and words a note accordingly.
 * Each field carries a cut flag, set when Qt rejects input and dropped when the text next differs
 * from what the cut left. Update turns these flags into one of three texts and a colour, and emits
 * Changed when the text is a new one, upon which the host asks Refused.
 */
#include "ui/users/PasswordLimit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "store/users/PasswordHash.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"
#include "ui/users/UserTexts.h"

namespace ui {

namespace {
constexpr int kLimit = static_cast<int>(vemar::password::kMaxPasswordLength);
}

// The object is a child of the label and is deleted with it. Nobody can be connected to Changed
// yet, so the host has to set its initial button state itself.
TPasswordLimitNote::TPasswordLimitNote(QLabel* note, std::vector<QLineEdit*> made, std::vector<QLineEdit*> checked)
    : QObject(note), note_(note)
{
    note_->setObjectName(QStringLiteral("LbPasswordLimit"));
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLineEdit* edit : made)
        fields_.push_back({edit, true, false, {}});
    for (QLineEdit* edit : checked)
        fields_.push_back({edit, false, false, {}});
    // Every field is in place first: Watch keeps a reference to its element.
    for (TField& field : fields_)
        Watch(field);
    Update();
}

void TPasswordLimitNote::Watch(TField& field)
{
    LimitLength(field.edit, kLimit);
    // A cut is reported before the text it leaves is: that text is remembered, and any other text
    // the field takes later (an edit, a new paste that fits, clearing) ends the cut.
    connect(field.edit, &QLineEdit::inputRejected, this, [this, &field] {
        field.cut = true;
        field.cutText = field.edit->text();
        Update();
    });
    connect(field.edit, &QLineEdit::textChanged, this, [this, &field](const QString& text) {
        // The change signal that belongs to the cut itself brings exactly cutText and must not end
        // the cut.
        if (field.cut && text != field.cutText) {
            field.cut = false;
            Update();
        }
    });
}

bool TPasswordLimitNote::Refused() const
{
    for (const TField& field : fields_)
        if (field.made && field.cut)
            return true;
    return false;
}

void TPasswordLimitNote::Reset()
{
    for (TField& field : fields_)
        field.cut = false;
    Update();
}

void TPasswordLimitNote::Update()
{
    bool checkedCut = false;
    for (const TField& field : fields_)
        checkedCut = checkedCut || (!field.made && field.cut);
    QString text;
    // A cut in a field where a password is made outranks one in a checked field, because it is the
    // one that blocks OK.
    if (Refused())
        text = Tr(kTextPasswordTooLong, kEnglishPasswordTooLong).arg(kLimit);
    else if (checkedCut)
        text = Tr(kTextPasswordCut, kEnglishPasswordCut).arg(kLimit);
    else
        text = Tr(kTextPasswordLimit, kEnglishPasswordLimit).arg(kLimit);
    const bool warning = Refused() || checkedCut;
    const QWidget* owner = note_->parentWidget();
    QPalette palette = note_->palette();
    palette.setColor(QPalette::WindowText, warning ? QColor(192, 0, 0)
                                                   : (owner ? owner->palette() : palette).color(QPalette::Disabled,
                                                                                               QPalette::Text));
    note_->setPalette(palette);
    // The colour is already set at this point; the return just avoids announcing a note that reads
    // the same.
    if (note_->text() == text)
        return;
    note_->setText(text);
    Q_EMIT Changed();
}

} // namespace ui
