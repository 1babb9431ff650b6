/*
 * Builds two fixed-size modal dialogs: the constructors create and connect the widgets, while
 * texts, font and stored state are filled in just before exec(). The first returns the choice
 * between the demo and a new file, and stores its check box however it was closed. The second
 * fills its widgets from the TSyncSet of one database. With synchronisation ticked, its OK merges
 * the chosen file into that database, and the dialog closes as accepted only if that worked;
 * Execute then stores the settings.
 */
#include "app/StartDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/HelpPages.h"
#include "app/NewBaseWizard.h"
#include "app/StatusMessages.h"
#include "app/SyncSet.h"
#include "foundation/SettingsStorage.h"
#include "store/DataBase.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FormGround.h"
#include "ui/common/Hourglass.h"
#include "ui/common/MessageBoxes.h"

namespace app {

namespace {

using ui::Named;

} // namespace

// ---- start dialog ----------------------------------------------------------------------------------

TFormOpenDemoWizard::TFormOpenDemoWizard(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormOpenDemoWizard"));
    ui::MakeFixedDialog(*this);
    BtOpenDemo = Named(new QCommandLinkButton(this), "BtOpenDemo");
    BtCreate = Named(new QCommandLinkButton(this), "BtCreate");
    BtOpenDemo->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    BtCreate->setIcon(QIcon::fromTheme(QStringLiteral("document-new")));
    BtOpenDemo->setIconSize(QSize(48, 48));
    BtCreate->setIconSize(QSize(48, 48));
    // Enter takes the demo as well, the same outcome as Esc.
    BtOpenDemo->setDefault(true);
    CBOpenThisDialog = Named(new QCheckBox(this), "CBOpenThisDialog");
    // The demo is the cancel choice: Esc and the close button open it too.
    connect(BtOpenDemo, &QPushButton::clicked, this, &QDialog::reject);
    // The one road to Accepted, and so to a true result of Execute.
    connect(BtCreate, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BtOpenDemo);
    layout->addWidget(BtCreate);
    layout->addSpacing(8);
    layout->addWidget(CBOpenThisDialog);
}

bool TFormOpenDemoWizard::Execute()
{
    ui::ApplyFormFont(*this);
    setWindowTitle(ui::Tr(30000, "Open database"));
    BtOpenDemo->setText(ui::Tr(30001, "Open demo database"));
    BtOpenDemo->setDescription(ui::Tr(30004, "recommended for beginners"));
    BtCreate->setText(ui::Tr(30002, "Create new file"));
    BtCreate->setDescription(ui::Tr(30005, "empty data base"));
    CBOpenThisDialog->setText(ui::Tr(30003, "Open this dialog on next startup"));
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    // A missing setting reads as 1, so the box starts ticked; a stored value other than 1 shows it
    // unticked.
    CBOpenThisDialog->setChecked(settings.ReadInteger(QStringLiteral("Main"), QStringLiteral("OpenBaseWizard"), 1) == 1);
    // Fixed only now, because the size hint depends on the translated texts: at least 380 wide,
    // while the 0 leaves the height to the hint.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    OpenHelp(this, true);
    const bool create = exec() == QDialog::Accepted;
    // Written for either result, so that unticking the box counts even when the dialog is closed
    // with Esc.
    settings.WriteInteger(QStringLiteral("Main"), QStringLiteral("OpenBaseWizard"), CBOpenThisDialog->isChecked() ? 1 : 0);
    return create;
}

// ---- synchronisation settings -------------------------------------------------------------------------

TFormAutoSynchronize::TFormAutoSynchronize(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase())
{
    setObjectName(QStringLiteral("FormAutoSynchronize"));
    ui::MakeFixedDialog(*this);
    CBEnabled = Named(new QCheckBox(this), "CBEnabled");
    EdFileName = Named(new QLineEdit(this), "EdFileName");
    EdFileName->setMinimumWidth(380);
    browse_ = EdFileName->addAction(QIcon::fromTheme(QStringLiteral("document-open"),
                                                     style()->standardIcon(QStyle::SP_DialogOpenButton)),
                                    QLineEdit::TrailingPosition);
    browse_->setObjectName(QStringLiteral("BtBrowseFile"));
    CBAutomaticSync = Named(new QCheckBox(this), "CBAutomaticSync");
    // Comes before the connect of BtOk below, which needs the button to exist.
    QHBoxLayout* buttons = ui::OkCancelRow(*this, BtOk, BtCancel);
    OpenDialog1 = MakeDatabaseFileDialog(this, "OpenDialog1", false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CBEnabled);
    layout->addWidget(EdFileName);
    layout->addWidget(CBAutomaticSync);
    layout->addLayout(buttons);
    // toggled, unlike clicked, also fires when setChecked changes the state from code.
    connect(CBEnabled, &QCheckBox::toggled, this, &TFormAutoSynchronize::CBEnabledClick);
    connect(browse_, &QAction::triggered, this, &TFormAutoSynchronize::EdFileNameRightButtonClick);
    connect(BtOk, &QPushButton::clicked, this, &TFormAutoSynchronize::BtOkClick);
}

void TFormAutoSynchronize::Prepare()
{
    ui::ApplyFormFont(*this);
    setWindowTitle(ui::Tr(55, "Synchronization"));
    CBEnabled->setText(ui::Tr(53, "Synchronize data base with selected file"));
    EdFileName->setPlaceholderText(ui::Tr(49, "Select file..."));
    EdFileName->setToolTip(EdFileName->placeholderText());
    CBAutomaticSync->setText(ui::Tr(48, "Automatic synchronization"));
    BtOk->setText(ui::Tr(1, "OK"));
    BtCancel->setText(ui::Tr(2, "Cancel"));
    // Checked only where this file is kept in step: a copy of a synchronised file (same id) that
    // stays apart shows it off, and ticking it there lets the copy take part.
    const TSyncSet set = TSyncSet::Of(*db_);
    CBEnabled->setChecked(set.InStep());
    CBAutomaticSync->setChecked(set.Automatic());
    EdFileName->setText(set.SharedFile());
    // Called directly because setChecked(false) on a box that is already unticked emits no
    // toggled, which would leave the path field and its button enabled.
    CBEnabledClick();
    setFixedSize(sizeHint());
}

bool TFormAutoSynchronize::Execute()
{
    Prepare();
    if (exec() != QDialog::Accepted)
        return false;
    // Reached after OK alone. The path and the automatic choice are handed over even when
    // synchronisation is unticked.
    TSyncSet::Of(*db_).Store(CBEnabled->isChecked(), EdFileName->text(), CBAutomaticSync->isChecked());
    return true;
}

// Greys out the dependent fields without clearing them, so ticking the box again brings back the
// same path and choice.
void TFormAutoSynchronize::CBEnabledClick()
{
    const bool on = CBEnabled->isChecked();
    CBAutomaticSync->setEnabled(on);
    EdFileName->setEnabled(on);
    browse_->setEnabled(on);
}

void TFormAutoSynchronize::EdFileNameRightButtonClick()
{
    // Cancelling keeps the path typed so far. A chosen file is not read here but on OK.
    if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty())
        EdFileName->setText(OpenDialog1->selectedFiles().front());
}

void TFormAutoSynchronize::BtOkClick()
{
    // With the box unticked no file is read, so synchronisation can be switched off even when the
    // shared file is gone.
    if (CBEnabled->isChecked()) {
        int status = 0;
        {
            ui::THourglass hourglass;
            // A real merge into the open database, not a trial: it happens before Execute stores
            // the settings.
            status = db_->MergeDataBaseFile(EdFileName->text().toStdU16String());
        }
        if (status != 0) {
            ui::ShowMessage(this, ui::TMessageKind::Error, SharedFileRefusedMessage(status, EdFileName->text()));
            // Leaves the dialog open with its entries, so that another file can be chosen or the
            // box unticked.
            return;
        }
    }
    accept();
}

} // namespace app
