#include "ui/interchange/QifExportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "foundation/SettingsStorage.h"
#include "interchange/QifFormat.h"
#include "store/DataBase.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FormGround.h"
#include "ui/common/Hourglass.h"
#include "ui/interchange/Choices.h"
#include "ui/interchange/DialogOptions.h"
#include "ui/interchange/FormRows.h"

namespace ui {

TFormExportToQIF::TFormExportToQIF(QWidget* owner, vemar::TDataBase* db) : TExportForm(owner, db, "FormExportToQIF")
{
    LbCheckNum = RightLabel(this, "LbCheckNum");
    CBCheckNum = Named(new QComboBox(this), "CBCheckNum");
    CBExportCategories = Named(new QCheckBox(this), "CBExportCategories");
    CBExportTransactions = Named(new QCheckBox(this), "CBExportTransactions");

    AddRow(LbCheckNum, CBCheckNum);
    AddRow(LbEncoding, CBEncoding);
    AddRow(CBExportCategories);
    AddRow(CBExportTransactions);
    FinishRows();

    connect(CBExportCategories, &QCheckBox::toggled, this, &TFormExportToQIF::UpdateOkButton);
    connect(CBExportTransactions, &QCheckBox::toggled, this, &TFormExportToQIF::UpdateOkButton);
}

void TFormExportToQIF::UpdateOkButton()
{
    BtOK->setEnabled(CBExportTransactions->isChecked() || CBExportCategories->isChecked());
}

bool TFormExportToQIF::Execute(const QString& fileName, int encoding, uint64_t accountId)
{
    if (!db_->IsOpen())
        return false;
    Localize();
    setWindowTitle(Tr(18025, "Export to QIF"));
    LbCheckNum->setText(Tr(18028, "Check number"));
    CBExportTransactions->setText(Tr(18034, "Export transactions"));
    CBExportCategories->setText(Tr(18035, "Export categories"));
    CBCheckNum->clear();
    CBCheckNum->addItems(TextTargetItems(*db_, 2, "Comment"));
    accounts_.clear();
    if (!Prepare(accountId, encoding))
        return false;
    TQifExportOptions options;
    options.Read(Settings::GetSettings());
    CBDateFormat->setEditText(options.dateFormat);
    CBCheckNum->setCurrentIndex(options.checkNumSource);
    CBExportTransactions->setChecked(options.exportTransactions);
    CBExportCategories->setChecked(options.exportCategories);
    UpdateOkButton();
    if (exec() != QDialog::Accepted)
        return false;

    options.dateFormat = CBDateFormat->currentText();
    options.checkNumSource = CBCheckNum->currentIndex();
    options.exportTransactions = CBExportTransactions->isChecked();
    options.exportCategories = CBExportCategories->isChecked();
    options.Write(Settings::GetSettings());
    const vemar::TAccount* account = ChosenAccount();
    if (account == nullptr)
        return false;
    ExportUtils::QifExportRequest request;
    request.AccountId = account->GetId();
    request.First = vemar::ADate::FromDouble(PeriodStart());
    request.Last = vemar::ADate::FromDouble(PeriodEnd());
    request.DateFormat = options.dateFormat.toStdU16String();
    request.CheckNumberSource = options.checkNumSource;
    request.Categories = options.exportCategories;
    request.Transactions = options.exportTransactions;
    std::u16string text;
    {
        THourglass hourglass;
        text = ExportUtils::BuildQifExport(*db_, request);
    }
    return WriteExport(fileName, text, ExportUtils::kQifByteOrderMark);
}

} // namespace ui
