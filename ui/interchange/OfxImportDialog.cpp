#include "ui/interchange/OfxImportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "foundation/SettingsStorage.h"
#include "interchange/ImportConversion.h"
#include "interchange/OfxReader.h"
#include "store/DataBase.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FormGround.h"
#include "ui/interchange/Choices.h"
#include "ui/interchange/DialogOptions.h"
#include "ui/interchange/FormRows.h"

namespace ui {

TFormImportFromOFX::TFormImportFromOFX(QWidget* owner, vemar::TDataBase* db)
    : TFileImportForm(owner, db, "FormImportFromOFX")
{
    LbTransactionID = RightLabel(this, "LbTransactionID");
    CBTransactionID = Named(new QComboBox(this), "CBTransactionID");

    AddRow(LbDecimalSeparator, CBDecimalSeparator);
    LbDecimalSeparator->hide();
    CBDecimalSeparator->hide();
    AddRow(LbTransactionID, CBTransactionID);
    AddRow(LbCheckNum, CBCheckNum);
    AddRow(LbEncoding, CBEncoding);
    AddRow(CBDuplicates);
    FinishRows();
}

bool TFormImportFromOFX::Execute(const QString& fileName, uint64_t accountId)
{
    return Run(fileName, accountId);
}

void TFormImportFromOFX::Localize()
{
    TFileImportForm::Localize();
    setWindowTitle(Tr(19032, "Import from OFX"));
    LbTransactionID->setText(Tr(19033, "Transaction ID"));
    for (QComboBox* box : {CBTransactionID, CBCheckNum}) {
        box->clear();
        box->addItems(TextTargetItems(*db_, ExportUtils::ttNotes, "Notes"));
    }
}

void TFormImportFromOFX::ReadOptions()
{
    TOfxImportOptions options;
    options.Read(Settings::GetSettings());
    ShowOptions(options);
    CBTransactionID->setCurrentIndex(options.transactionIdTarget);
}

void TFormImportFromOFX::WriteOptions()
{
    TOfxImportOptions options;
    TakeOptions(options);
    options.transactionIdTarget = CBTransactionID->currentIndex();
    options.Write(Settings::GetSettings());
}

ExportUtils::ImportFile TFormImportFromOFX::ReadFile() const
{
    return ExportUtils::ReadOfxFile(fileName_.toStdU16String(), CBEncoding->currentIndex());
}

ExportUtils::ImportRows TFormImportFromOFX::Convert(const ExportUtils::ImportFile& file, uint64_t account,
                                                    uint32_t statement, ExportUtils::TListResolver& lists) const
{
    ExportUtils::OfxConversion options;
    options.Account = account;
    options.Statement = statement;
    options.TransactionIdTarget = CBTransactionID->currentIndex();
    options.CheckNumberTarget = CBCheckNum->currentIndex();
    return ExportUtils::ConvertOfxRecords(*db_, file, options, lists);
}

} // namespace ui
