/*
 * Runs the part shared by the dialogs that import a statement file. Run fills the controls, reads
 * the file for its list of statements and shows the dialog. OK reads the file again and passes the
 * converted rows to attempt_; after a confirmed preview the dialog closes, and Run stores the
 * options and commits. In between, a change of encoding rereads the file, while a change of
 * account only selects that account's default statement.
 */
#include "ui/interchange/FileImportForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "interchange/ImportConversion.h"
#include "interchange/ImportStep.h"
#include "store/DataBase.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"
#include "ui/common/Hourglass.h"
#include "ui/interchange/AccountChoice.h"
#include "ui/interchange/Choices.h"
#include "ui/interchange/DialogOptions.h"
#include "ui/interchange/FormRows.h"
#include "ui/interchange/InterchangeTexts.h"

namespace ui {

// attempt_ is built from *db_, so db_ has to be declared before it in the class: members are
// initialised in the order of their declaration.
TFileImportForm::TFileImportForm(QWidget* owner, vemar::TDataBase* db, const char* objectName)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase()), attempt_(*db_)
{
    setObjectName(QLatin1String(objectName));
    MakeFixedDialog(*this);
    LbAccount = RightLabel(this, "LbAccount");
    CBAccounts = Named(new QComboBox(this), "CBAccounts");
    CBAccounts->setMinimumWidth(260);
    LbStatement = RightLabel(this, "LbStatement");
    CBStatement = Named(new QComboBox(this), "CBStatement");
    LbDecimalSeparator = RightLabel(this, "LbDecimalSeparator");
    LbDecimalSeparator->setWordWrap(true);
    CBDecimalSeparator = EditableBox(this, "CBDecimalSeparator", {QStringLiteral("."), QStringLiteral(",")});
    LimitLength(CBDecimalSeparator->lineEdit(), 1);
    LbCheckNum = RightLabel(this, "LbCheckNum");
    CBCheckNum = Named(new QComboBox(this), "CBCheckNum");
    LbEncoding = RightLabel(this, "LbEncoding");
    CBEncoding = Named(new QComboBox(this), "CBEncoding");
    CBEncoding->addItems(ImportEncodingNames());
    CBDuplicates = Named(new QCheckBox(this), "CBDuplicates");
    CBDuplicates->setChecked(true);

    grid_ = new QGridLayout;
    grid_->setColumnStretch(1, 1);
    // Only these two rows are placed here; the other controls wait for later AddRow calls, and
    // FinishRows comes after those so that the tab order covers them.
    AddRow(LbAccount, CBAccounts);
    AddRow(LbStatement, CBStatement);
    QHBoxLayout* buttons = OkCancelRow(*this, BtOK, BtCancel, "BtOK", "BtCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid_);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(BtOK, &QPushButton::clicked, this, &TFileImportForm::BtOKClick);
    connect(CBAccounts, &QComboBox::currentIndexChanged, this, &TFileImportForm::SelectStatementOfAccount);
    connect(CBEncoding, &QComboBox::currentIndexChanged, this, &TFileImportForm::LoadStatements);
}

void TFileImportForm::AddRow(QLabel* label, QWidget* control)
{
    AddGridRow(*grid_, label, control);
}

void TFileImportForm::AddRow(QWidget* control)
{
    AddGridRow(*grid_, nullptr, control);
}

void TFileImportForm::FinishRows()
{
    OrderTabs(*grid_, {BtOK, BtCancel});
}

void TFileImportForm::Localize()
{
    ApplyFormFont(*this);
    BtOK->setText(Tr(1, "OK"));
    BtCancel->setText(Tr(2, "Cancel"));
    LbAccount->setText(Tr(409, "Account"));
    LbStatement->setText(UiText(kTextStatement));
    LbDecimalSeparator->setText(Tr(18030, "Decimal separator"));
    LbCheckNum->setText(Tr(18028, "Check number"));
    LbEncoding->setText(Tr(18029, "Encoding"));
    CBEncoding->setItemText(0, Tr(19015, "Auto"));
    CBDuplicates->setText(Tr(19024, "Detect duplicates"));
}

void TFileImportForm::ShowOptions(const TFileImportOptions& options)
{
    CBDecimalSeparator->setEditText(options.decimalSeparator);
    CBDuplicates->setChecked(options.detectDuplicates);
    // While CBEncoding's signals are on, a changed index reads the file through LoadStatements; a
    // caller that wants no reading has to block them, as Run does around ReadOptions.
    CBEncoding->setCurrentIndex(options.encoding);
    CBCheckNum->setCurrentIndex(options.checkNumTarget);
}

void TFileImportForm::TakeOptions(TFileImportOptions& options) const
{
    options.decimalSeparator = CBDecimalSeparator->currentText();
    options.detectDuplicates = CBDuplicates->isChecked();
    options.encoding = CBEncoding->currentIndex();
    options.checkNumTarget = CBCheckNum->currentIndex();
}

bool TFileImportForm::Run(const QString& fileName, uint64_t accountId)
{
    if (!db_->IsOpen())
        return false;
    fileName_ = fileName;
    Localize();
    accounts_.clear();
    {
        // Filling the box changes its index, which would call SelectStatementOfAccount while the
        // statements of an earlier file may still be listed.
        const QSignalBlocker blocker(CBAccounts);
        if (!FillImportAccountBox(parentWidget(), *CBAccounts, *db_, accounts_, named_, accountId))
            return false;
    }
    {
        // Showing a stored encoding could otherwise read the file by signal, and the call below
        // would then read it a second time.
        const QSignalBlocker blocker(CBEncoding);
        ReadOptions();
    }
    LoadStatements();
    CBAccounts->setFocus();
    adjustSize();
    setFixedSize(sizeHint());
    if (exec() != QDialog::Accepted)
        return false;
    // Reached only after a confirmed preview, since BtOKClick is what accepts the dialog; a
    // cancelled dialog has returned above with the stored options unchanged.
    WriteOptions();
    attempt_.Commit(this);
    return true;
}

void TFileImportForm::LoadStatements()
{
    if (fileName_.isEmpty())
        return;
    {
        THourglass hourglass;
        // A file too large to hold is told when OK reads it again.
        std::u16string refused;
        if (!ExportUtils::RunWithinMemory([&] { statements_ = ReadFile(); }, refused)) {
            // An empty result replaces that of the previous reading, so statements found with an
            // earlier encoding are no longer offered.
            statements_ = {};
            statements_.Message = refused;
        }
    }
    // FileRead still sees the records. They are dropped right after it, since the list below is
    // built from Statements alone and BtOKClick reads the file again; shrink_to_fit asks for the
    // memory back, which clear alone would keep.
    FileRead(statements_);
    statements_.Records.clear();
    statements_.Records.shrink_to_fit();
    const QSignalBlocker blocker(CBStatement);
    CBStatement->clear();
    for (const ExportUtils::ImportStatement& s : statements_.Statements)
        CBStatement->addItem(QString::fromStdU16String(ExportUtils::StatementCaption(s)));
    // A single statement leaves nothing to choose, so the row is hidden; StatementFor later uses
    // this visibility to tell whether the box counts.
    const bool several = statements_.Ok && statements_.Statements.size() > 1;
    LbStatement->setVisible(several);
    CBStatement->setVisible(several);
    SelectStatementOfAccount();
}

void TFileImportForm::SelectStatementOfAccount()
{
    const vemar::TAccount* account = ChosenAccount(*CBAccounts, accounts_);
    if (account == nullptr || CBStatement->count() == 0)
        return;
    // This replaces a statement the user picked before: choosing another account brings that
    // account's default.
    CBStatement->setCurrentIndex(static_cast<int>(ExportUtils::DefaultStatement(statements_, account->name)));
}

uint32_t TFileImportForm::StatementFor(const ExportUtils::ImportFile& file) const
{
    const int chosen = CBStatement->currentIndex();
    // The chosen index counts only while the box is visible and the file read now has as many
    // statements as the one listed. With index 2 of 3 chosen and only 2 statements in the new
    // reading, the account's default is taken. isVisibleTo(this) asks about the box within the
    // dialog, whether or not the dialog itself is on screen.
    if (CBStatement->isVisibleTo(this) && chosen >= 0 && static_cast<size_t>(chosen) < file.Statements.size() &&
        file.Statements.size() == statements_.Statements.size())
        return static_cast<uint32_t>(chosen);
    const vemar::TAccount* account = ChosenAccount(*CBAccounts, accounts_);
    return ExportUtils::DefaultStatement(file, account != nullptr ? account->name : std::u16string());
}

void TFileImportForm::BtOKClick()
{
    const vemar::TAccount* account = ChosenAccount(*CBAccounts, accounts_);
    if (account == nullptr)
        return;
    const uint64_t accountId = account->GetId();
    // The callback gives Press the rows, or false and a message when the file could not be read.
    // It works from a new reading because statements_ no longer has its records.
    const bool confirmed = attempt_.Press(
        this, CBDuplicates->isChecked(),
        [&](ExportUtils::TListResolver& lists, ExportUtils::ImportRows& rows, QString& message) {
            const ExportUtils::ImportFile file = ReadFile();
            if (!file.Ok) {
                message = QString::fromStdU16String(file.Message);
                return false;
            }
            rows = Convert(file, accountId, StatementFor(file), lists);
            return true;
        });
    // Accepting ends exec() in Run, which then commits; otherwise the dialog stays open and OK can
    // be pressed again.
    if (confirmed)
        accept();
}

} // namespace ui
