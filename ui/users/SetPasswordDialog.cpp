/*
 * Lets the current user change the password and its hint. Prepare empties the password fields,
 * loads the stored hint and shows the old password field if there is a password to replace. The
 * note object tracks passwords cut at the length limit and drives the OK button through its
 * Changed signal. On OK the four texts go to the database, which does the checking, and the
 * returned status decides whether the dialog closes or stays open with a message.
 */
#include "ui/users/SetPasswordDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "store/DataBase.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"
#include "ui/users/PasswordLimit.h"
#include "ui/users/UserTexts.h"

namespace ui {

namespace {

// The caption sits just above its field: for top 24 it covers 8 to 21, which leaves 3 pixels
// between them. The buddy link lets a mnemonic in the caption move the focus to the field.
QLineEdit* LabelledEdit(QWidget* parent, const char* name, const char* labelName, const QString& caption, int top,
                        QLabel*& label)
{
    label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setGeometry(8, top - 16, 305, 13);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(8, top, 305, 21);
    label->setBuddy(edit);
    return edit;
}

} // namespace

TSetPasswordForm::TSetPasswordForm(QWidget* owner, vemar::TDataBase* db) : QDialog(owner), db_(db)
{
    setObjectName(QStringLiteral("SetPasswordForm"));
    MakeFixedDialog(*this, 321, 297);

    EdOldPassword = LabelledEdit(this, "EdOldPassword", "LbOldPassword", Tr(kTextOldPassword, kEnglishOldPassword),
                                 24, LbOldPassword);
    EdPassword = LabelledEdit(this, "EdPassword", "LbPassword", Tr(16004, "Password"), 80, LbPassword);
    EdConfirm = LabelledEdit(this, "EdConfirm", "LbConfirm", Tr(16005, "Confirmation"), 136, LbConfirm);
    // The limit is said under the fields, and so is a password cut short there.
    LbPasswordLimit = new QLabel(this);
    // Fits between the confirmation field, which ends at 157, and the hint caption, which starts
    // at 208.
    LbPasswordLimit->setGeometry(8, 160, 305, 34);
    EdHint = LabelledEdit(this, "EdHint", "LbHint", Tr(15002, "Password hint"), 224, LbHint);
    for (QLineEdit* edit : {EdOldPassword, EdPassword, EdConfirm})
        edit->setEchoMode(QLineEdit::Password);
    LimitLength(EdHint, 65535);
    // The old password is merely checked, so a cut there changes the note but leaves OK enabled.
    // The note object is owned by the label.
    limit_ = new TPasswordLimitNote(LbPasswordLimit, {EdPassword, EdConfirm}, {EdOldPassword});

    BtOk = new QPushButton(Tr(1, "OK"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BtOk->setGeometry(107, 264, 100, 25);
    BtOk->setDefault(true);
    BtCancel = new QPushButton(Tr(2, "Cancel"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    BtCancel->setGeometry(213, 264, 100, 25);
    setWindowTitle(Tr(1094, "Set password"));
    mismatch_ = Tr(16006, "Password and Confirm not equal!");

    connect(BtOk, &QPushButton::clicked, this, &TSetPasswordForm::BtOkClick);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected once BtOk exists, since the handler uses it. The note's first text was set before
    // this, so Prepare sets the button directly.
    connect(limit_, &TPasswordLimitNote::Changed, this, [this] { BtOk->setEnabled(!limit_->Refused()); });
}

void TSetPasswordForm::Prepare()
{
    ApplyFormFont(*this);
    if (!db_)
        db_ = &vemar::DataBase();
    EdOldPassword->clear();
    EdPassword->clear();
    EdConfirm->clear();
    EdHint->setText(QString::fromStdU16String(db_->CurrentPasswordHint()));
    // Has to follow the clearing above, so that cuts from an earlier use are forgotten. Changed
    // stays silent when the note's text is the same as before, hence the explicit setEnabled.
    limit_->Reset();
    BtOk->setEnabled(!limit_->Refused());
    // The current password is asked for only when there is one.
    const bool hasPassword = !db_->CurrentPasswordStored().empty();
    LbOldPassword->setVisible(hasPassword);
    // While hidden the field stays empty, and BtOkClick passes that empty text as the old
    // password.
    EdOldPassword->setVisible(hasPassword);
}

bool TSetPasswordForm::Execute()
{
    Prepare();
    return exec() == QDialog::Accepted;
}

void TSetPasswordForm::BtOkClick()
{
    if (limit_->Refused())
        return; // OK is disabled: the note says why
    const vemar::TPasswordStatus status =
        db_->ChangePassword(EdOldPassword->text().toStdU16String(), EdPassword->text().toStdU16String(),
                            EdConfirm->text().toStdU16String(), EdHint->text().toStdU16String());
    // Done is the one status that closes the dialog; after the others the user can correct the
    // input and press OK again.
    if (status == vemar::TPasswordStatus::Done) {
        accept();
        return;
    }
    if (status == vemar::TPasswordStatus::ConfirmationDiffers) {
        ShowMessage(this, TMessageKind::Information, mismatch_);
        return;
    }
    if (status == vemar::TPasswordStatus::OldPasswordWrong) {
        // Just the wrong field is emptied; the new password, its confirmation and the hint need
        // not be typed again.
        EdOldPassword->clear();
        ShowMessage(this, TMessageKind::Warning, Tr(1058, "Invalid password!"));
        return;
    }
    ShowMessage(this, TMessageKind::Warning, PasswordRefusalText(status));
}

} // namespace ui
