/*
 * Asks how a new database is to be made, empty or with parts of the open one, and writes it to a
 * file the user names. The constructor builds the widgets without their texts; Execute fills these
 * in, settles whether copying is allowed, shows the dialog and then the save dialog, and passes
 * the answers to WriteNewDatabase. Opening the new file is left to the caller. The two free
 * functions also serve the file commands of the main window.
 */
#include "app/NewBaseWizard.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/NewDatabase.h"
#include "app/ShellTexts.h"
#include "app/StatusMessages.h"
#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "store/DataBase.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FormGround.h"
#include "ui/common/Hourglass.h"
#include "ui/common/MessageBoxes.h"

namespace app {

// Makes a new dialog at each call. A caller that wants to keep one looks for the object name
// first; the owner deletes it.
QFileDialog* MakeDatabaseFileDialog(QWidget* owner, const char* objectName, bool save)
{
    auto* dialog = new QFileDialog(owner);
    dialog->setObjectName(QLatin1String(objectName));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(QStringLiteral("Hollowmere database (*.xqd)"));
    dialog->setDirectory(GetDataFolder());
    if (save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    return dialog;
}

// True means go on. The save dialog itself asks about replacing the name that was chosen, but
// knows nothing of an extension added later. With "books" chosen and "books.xqd" as the name, the
// question is put here if "books.xqd" exists; with equal names it is not asked twice.
bool ConfirmAppendedName(QWidget* owner, const QString& chosen, const QString& name)
{
    if (name == chosen || !QFileInfo::exists(name))
        return true;
    return ui::AskYesNo(owner, ui::Tr(kTextReplaceFile, kEnglishReplaceFile).arg(name));
}

// A null db stands for the program's shared database, so db_ is always set.
TFormNewBaseWizard::TFormNewBaseWizard(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase())
{
    setObjectName(QStringLiteral("FormNewBaseWizard"));
    ui::MakeFixedDialog(*this);
    using ui::Named;
    RBCreateEmpty = Named(new QRadioButton(this), "RBCreateEmpty");
    RBCopy = Named(new QRadioButton(this), "RBCopy");
    LbCopyRefused = Named(new QLabel(this), "LbCopyRefused");
    LbCopyRefused->setWordWrap(true);
    LbCopyRefused->hide();
    CBAccounts = Named(new QCheckBox(this), "CBAccounts");
    CBCurrencies = Named(new QCheckBox(this), "CBCurrencies");
    CBCategories = Named(new QCheckBox(this), "CBCategories");
    CBUsers = Named(new QCheckBox(this), "CBUsers");
    QHBoxLayout* buttons = ui::OkCancelRow(*this, BtOk, BtCancel);
    RBCreateEmpty->setChecked(true);
    for (QCheckBox* box : {CBAccounts, CBCurrencies, CBCategories, CBUsers})
        box->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RBCreateEmpty);
    layout->addWidget(RBCopy);
    layout->addWidget(LbCopyRefused);
    auto* kept = new QVBoxLayout;
    kept->setContentsMargins(24, 0, 0, 0);
    for (QCheckBox* box : {CBAccounts, CBCurrencies, CBCategories, CBUsers})
        kept->addWidget(box);
    layout->addLayout(kept);
    layout->addStretch();
    layout->addLayout(buttons);

    SaveDialog1 = MakeDatabaseFileDialog(this, "SaveDialog1", true);
    // The clicked signal comes only from the user's action, not from setChecked. Code that sets a
    // radio button itself therefore has to call RBCopyClick afterwards, as Execute does.
    connect(RBCreateEmpty, &QRadioButton::clicked, this, &TFormNewBaseWizard::RBCopyClick);
    connect(RBCopy, &QRadioButton::clicked, this, &TFormNewBaseWizard::RBCopyClick);
    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);
}

// The boxes count only for a copy. Disabling them leaves their checks as they are, so switching to
// the empty database and back loses no choice.
void TFormNewBaseWizard::RBCopyClick()
{
    const bool copy = RBCopy->isChecked();
    for (QCheckBox* box : {CBAccounts, CBCurrencies, CBCategories, CBUsers})
        box->setEnabled(copy);
}

bool TFormNewBaseWizard::Execute(QString& path)
{
    ui::ApplyFormFont(*this);
    setWindowTitle(ui::Tr(31000, "New data base"));
    RBCreateEmpty->setText(ui::Tr(31001, "Create empty data base"));
    RBCopy->setText(ui::Tr(31002, "Copy structure"));
    CBAccounts->setText(ui::Tr(1005, "Accounts"));
    CBCurrencies->setText(ui::Tr(1003, "Currencies"));
    CBCategories->setText(ui::Tr(1007, "Categories"));
    CBUsers->setText(ui::Tr(1117, "Users"));
    BtOk->setText(ui::Tr(1, "OK"));
    BtCancel->setText(ui::Tr(2, "Cancel"));
    // A user other than the Administrator may not copy the structure: the dialog says why.
    const bool mayCopy = MayCopyStructure(*db_);
    RBCopy->setEnabled(mayCopy);
    // Disabling RBCopy would not uncheck it, so the choice is moved to the empty database as well.
    if (!mayCopy)
        RBCreateEmpty->setChecked(true);
    LbCopyRefused->setText(ui::Tr(kTextCopyNeedsAdministrator, kEnglishCopyNeedsAdministrator));
    // The note speaks of the user's rights, so it stays hidden when no database is open.
    LbCopyRefused->setVisible(db_->IsOpen() && !mayCopy);
    RBCopyClick();
    // Comes after the texts and the note's visibility, since both change the size hint. The width
    // is at least 300.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));

    if (exec() != QDialog::Accepted)
        return false;
    // Cancelling the save dialog ends the wizard; it does not lead back to the choices.
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return false;
    const QString chosen = SaveDialog1->selectedFiles().front();
    const QString name = WithDatabaseExtension(chosen);
    if (!ConfirmAppendedName(this, chosen, name))
        return false;

    TNewDatabaseChoice choice;
    choice.copyStructure = RBCopy->isChecked() && mayCopy;
    // The boxes are read even for an empty database, where they may still be checked, so
    // copyStructure has to be looked at before them.
    choice.keepCurrencies = CBCurrencies->isChecked();
    choice.keepAccounts = CBAccounts->isChecked();
    choice.keepCategories = CBCategories->isChecked();
    choice.keepUsers = CBUsers->isChecked();
    int status = 0;
    TNewDatabaseOutcome outcome;
    {
        ui::THourglass hourglass;
        outcome = WriteNewDatabase(*db_, name, choice, PrepareTemplateBase(), status);
    }
    // Only Written leads on to the end. SaveFailed names the path of the open database, the others
    // that show a path name the new file. TargetIsOpen reports dbFileError in place of status.
    switch (outcome) {
    case TNewDatabaseOutcome::Written:
        break;
    case TNewDatabaseOutcome::NotAdministrator:
        ui::ShowMessage(this, ui::TMessageKind::Warning, ui::Tr(kTextCopyNeedsAdministrator, kEnglishCopyNeedsAdministrator));
        return false;
    case TNewDatabaseOutcome::SaveFailed:
        ui::ShowMessage(this, ui::TMessageKind::Error,
                        SaveFailedMessage(status, QString::fromStdU16String(db_->Path())));
        return false;
    case TNewDatabaseOutcome::TargetIsOpen:
    case TNewDatabaseOutcome::WriteFailed:
        ui::ShowMessage(this, ui::TMessageKind::Error,
                        ui::Tr(kTextNewBaseFailed, kEnglishNewBaseFailed) + QStringLiteral("\n\n") +
                            DbResultMessage(outcome == TNewDatabaseOutcome::TargetIsOpen ? vemar::dbFileError : status) +
                            u'\n' + name);
        return false;
    }
    // The caller's string is written only here, so it is unchanged after a cancel or a failure.
    // The setting below is likewise stored only after success.
    path = name;
    Settings::GetSettings().WriteInteger(QStringLiteral("Main"), QStringLiteral("OpenBaseWizard"), 0);
    return true;
}

} // namespace app
