/*
 * Lets the user set up an export and then writes it in one pass. Execute prepares the texts,
 * columns and account list, runs the dialog, gathers the boxes into one request, has the whole
 * text built in memory and hands it to WriteExport. The column choice travels through the stored
 * settings section rather than directly: the chooser saves it there, and the request is built from
 * what is read back.
 */
#include "ui/interchange/CsvExportDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/SettingsStorage.h"
#include "interchange/CsvExport.h"
#include "interchange/InterchangeTexts.h"
#include "store/DataBase.h"
#include "ui/common/ColumnsDialog.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"
#include "ui/common/Hourglass.h"
#include "ui/interchange/Choices.h"
#include "ui/interchange/ColumnTypes.h"
#include "ui/interchange/FormRows.h"
#include "ui/interchange/InterchangeTexts.h"

namespace ui {

namespace {

const char* const kSection = "CSV_Export";
constexpr int kColumnTypes = 23;

// The columns of the section, sorted by their order, each with its caption.
std::vector<Settings::TColumn> LoadExportColumns(vemar::TDataBase& db)
{
    std::vector<Settings::TColumn> columns;
    Settings::GetSettings().LoadColumnSettings(QLatin1String(kSection), columns, kColumnTypes);
    // Captions are worked out on each load, so the present name of a custom field appears in the
    // chooser and goes into the request.
    for (Settings::TColumn& column : columns)
        column.Caption = ColumnTypeCaption(column.ColumnType, true, db);
    return columns;
}

} // namespace

TFormExportToCSV::TFormExportToCSV(QWidget* owner, vemar::TDataBase* db) : TExportForm(owner, db, "FormExportToCSV")
{
    LbDecimalSeparator = RightLabel(this, "LbDecimalSeparator");
    CBDecimalSeparator = EditableBox(this, "CBDecimalSeparator", {QStringLiteral("."), QStringLiteral(",")});
    // DecimalOfText reads one character, so the box takes no more.
    LimitLength(CBDecimalSeparator->lineEdit(), 1);
    LbDelimiter = RightLabel(this, "LbDelimiter");
    CBDelimiter = EditableBox(this, "CBDelimiter", {QStringLiteral("TAB"), QStringLiteral(";"), QStringLiteral(",")});
    CBDelimiter->setValidator(NewDelimiterValidator(CBDelimiter));
    GBColumns = Named(new QGroupBox(this), "GBColumns");
    ColumnsFrame1 = Named(new TColumnsFrame(GBColumns), "ColumnsFrame1");
    auto* columns = new QVBoxLayout(GBColumns);
    columns->addWidget(ColumnsFrame1);

    AddRow(LbDecimalSeparator, CBDecimalSeparator);
    AddRow(LbDelimiter, CBDelimiter);
    AddRow(LbEncoding, CBEncoding);
    // The column chooser stands at the right of the options.
    Grid()->addWidget(GBColumns, 0, 2, Grid()->rowCount() + 1, 1);
    GBColumns->setMinimumSize(300, 260);
    FinishRows();
}

void TFormExportToCSV::Localize(int mode)
{
    TExportForm::Localize();
    LbDecimalSeparator->setText(Tr(18030, "Decimal separator"));
    LbDelimiter->setText(Tr(18006, "Delimiter"));
    GBColumns->setTitle(Tr(18020, "Columns"));
    setWindowTitle(mode == kCsvFile ? Tr(18031, "Export to csv file") : Tr(18032, "Export to text file"));
}

bool TFormExportToCSV::Execute(const QString& fileName, int mode, uint64_t accountId, int encoding)
{
    if (!db_->IsOpen())
        return false;
    Localize(mode);
    ColumnsFrame1->LoadColumns(QLatin1String(kSection), LoadExportColumns(*db_));
    // The first entry stands for every account, in the main currency.
    accounts_.clear();
    vemar::TAccount all;
    all.name = ExportUtils::Text(ExportUtils::kTextAll);
    all.currencyId = db_->GetViewState().mainCurrencyId;
    accounts_.push_back(std::move(all));
    if (mode == kCsvFile) {
        // The hidden box still carries the delimiter: the request is filled from it in both modes.
        CBDelimiter->setEditText(QStringLiteral(";"));
        LbDelimiter->hide();
        CBDelimiter->hide();
    }
    if (!Prepare(accountId, encoding))
        return false;
    // Cancelling leaves before SaveColumns, so this method does not store the column choice.
    if (exec() != QDialog::Accepted)
        return false;

    // Saving has to come first: LoadExportColumns below reads the section again and would
    // otherwise miss what was just chosen.
    ColumnsFrame1->SaveColumns();
    ExportUtils::CsvExportRequest request;
    // Hidden columns are dropped and the others keep their order: with Date, a hidden Payee and
    // Amount, the request gets Date and Amount.
    for (const Settings::TColumn& column : LoadExportColumns(*db_))
        if (column.Visible)
            request.Columns.push_back({column.ColumnType, column.Caption.toStdU16String()});
    const vemar::TAccount* account = ChosenAccount();
    request.AccountId = account != nullptr ? account->GetId() : 0;
    request.First = vemar::ADate::FromDouble(PeriodStart());
    request.Last = vemar::ADate::FromDouble(PeriodEnd());
    request.DateFormat = CBDateFormat->currentText().toStdU16String();
    request.DecimalSeparator = DecimalOfText(CBDecimalSeparator->currentText());
    request.Delimiter = DelimiterOfText(CBDelimiter->currentText());
    // Declared outside the block so that the text outlives the hourglass, which ends before
    // WriteExport starts.
    std::u16string text;
    {
        THourglass hourglass;
        text = ExportUtils::BuildCsvExport(*db_, request);
    }
    return WriteExport(fileName, text);
}

} // namespace ui
