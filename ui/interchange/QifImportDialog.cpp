#include "ui/interchange/QifImportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "foundation/SettingsStorage.h"
#include "foundation/core/Clock.h"
#include "interchange/ImportConversion.h"
#include "interchange/QifFormat.h"
#include "store/DataBase.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FormGround.h"
#include "ui/interchange/Choices.h"
#include "ui/interchange/DialogOptions.h"
#include "ui/interchange/FormRows.h"
#include "ui/interchange/InterchangeTexts.h"

namespace ui {

TFormImportFromQIF::TFormImportFromQIF(QWidget* owner, vemar::TDataBase* db)
    : TFileImportForm(owner, db, "FormImportFromQIF")
{
    LbDateFormat = RightLabel(this, "LbDateFormat");
    CBDateFormat = EditableBox(this, "CBDateFormat", DateFormatItems());
    LbDateFormatExample = Named(new QLabel(this), "LbDateFormatExample");
    LbDateOrder = Named(new QLabel(this), "LbDateOrder");
    LbDateOrder->setWordWrap(true);
    LbDateOrder->setVisible(false);
    LbPayee = Named(new QLabel(QStringLiteral("Payee"), this), "LbPayee");
    LbPayee->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CBPayee = Named(new QComboBox(this), "CBPayee");
    CBSkipOpeningBalance = Named(new QCheckBox(this), "CBSkipOpeningBalance");
    CBSkipOpeningBalance->setChecked(true);

    AddRow(LbDateFormat, CBDateFormat);
    AddRow(LbDateFormatExample);
    AddRow(LbDateOrder);
    AddRow(LbDecimalSeparator, CBDecimalSeparator);
    AddRow(LbCheckNum, CBCheckNum);
    AddRow(LbPayee, CBPayee);
    AddRow(LbEncoding, CBEncoding);
    AddRow(CBDuplicates);
    AddRow(CBSkipOpeningBalance);
    FinishRows();

    connect(CBDateFormat, &QComboBox::editTextChanged, this, &TFormImportFromQIF::CBDateFormatChange);
}

int TFormImportFromQIF::Execute(const QString& fileName, uint64_t accountId)
{
    return Run(fileName, accountId) ? 1 : 0;
}

void TFormImportFromQIF::Localize()
{
    TFileImportForm::Localize();
    setWindowTitle(Tr(19023, "Import from QIF"));
    LbDateFormat->setText(Tr(18026, "Date format"));
    CBSkipOpeningBalance->setText(Tr(19030, "Skip opening balance"));
    CBCheckNum->clear();
    CBCheckNum->addItems(TextTargetItems(*db_, ExportUtils::ttNotes, "Comment"));
    CBPayee->clear();
    CBPayee->addItems(TextTargetItems(*db_, ExportUtils::ttPayee, "Comment"));
}

void TFormImportFromQIF::ReadOptions()
{
    TQifImportOptions options;
    options.Read(Settings::GetSettings());
    ShowOptions(options);
    CBDateFormat->setEditText(options.dateFormat);
    CBPayee->setCurrentIndex(options.payeeTarget);
    CBSkipOpeningBalance->setChecked(options.skipOpeningBalance);
    CBDateFormatChange();
    chosenFormat_ = options.dateFormat;
}

void TFormImportFromQIF::WriteOptions()
{
    TQifImportOptions options;
    TakeOptions(options);
    options.dateFormat = chosenFormat_;
    options.payeeTarget = CBPayee->currentIndex();
    options.skipOpeningBalance = CBSkipOpeningBalance->isChecked();
    options.Write(Settings::GetSettings());
}

ExportUtils::ImportFile TFormImportFromQIF::ReadFile() const
{
    return ExportUtils::ReadQifFile(fileName_.toStdU16String(), CBDateFormat->currentText().toStdU16String(),
                                    DecimalOfText(CBDecimalSeparator->currentText()), CBEncoding->currentIndex());
}

ExportUtils::ImportRows TFormImportFromQIF::Convert(const ExportUtils::ImportFile& file, uint64_t account,
                                                    uint32_t statement, ExportUtils::TListResolver& lists) const
{
    ExportUtils::QifConversion options;
    options.Account = account;
    options.Statement = statement;
    options.CheckNumberTarget = CBCheckNum->currentIndex();
    options.PayeeTarget = CBPayee->currentIndex();
    options.SkipOpeningBalance = CBSkipOpeningBalance->isChecked();
    return ExportUtils::ConvertQifRecords(*db_, file, ExportUtils::TAccountNames(named_), options, lists);
}

void TFormImportFromQIF::FileRead(const ExportUtils::ImportFile& file)
{
    dates_ = file.DateTexts;
    takenFormat_.clear();
    const ExportUtils::DateOrderChoice choice =
        ExportUtils::ChooseDateOrder(dates_, CBDateFormat->currentText().toStdU16String(), Clock::TodayValue());
    if (choice.Swapped) {
        givenFormat_ = CBDateFormat->currentText();
        takenFormat_ = QString::fromStdU16String(choice.Format);
        takingFormat_ = true;
        CBDateFormat->setEditText(takenFormat_);
        takingFormat_ = false;
    }
    ShowDateOrder();
}

void TFormImportFromQIF::CBDateFormatChange()
{
    if (!takingFormat_)
        chosenFormat_ = CBDateFormat->currentText();
    LbDateFormatExample->setText(TodayInFormat(CBDateFormat->currentText()));
    ShowDateOrder();
}

void TFormImportFromQIF::ShowDateOrder()
{
    const QString format = CBDateFormat->currentText();
    const ExportUtils::DateReadings readings =
        ExportUtils::ReadDates(dates_, format.toStdU16String(), Clock::TodayValue());
    QString text;
    if (readings.Unread != 0) {
        text = QString::number(readings.Unread) + u' ' + UiText(kTextDatesUnread) + u' ' +
               QString::number(readings.FirstUnreadLine) + QStringLiteral(": ") +
               QString::fromStdU16String(readings.FirstUnreadText);
    } else if (!takenFormat_.isEmpty() && format == takenFormat_) {
        text = UiText(kTextDateFormatChanged) + u' ' + takenFormat_ + QStringLiteral(": ") +
               UiText(kTextDatesDoNotRead) + u' ' + givenFormat_ + u'.';
    }
    if (text == LbDateOrder->text() && LbDateOrder->isVisibleTo(this) == !text.isEmpty())
        return;
    LbDateOrder->setText(text);
    LbDateOrder->setVisible(!text.isEmpty());
    // The dialog keeps a fixed size: it takes the note's lines in or gives them back.
    if (isVisible()) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        adjustSize();
        setFixedSize(sizeHint());
    }
}

} // namespace ui
