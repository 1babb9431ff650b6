/*
 * Builds and runs the part common to the export dialogs, from the choice of period and account to
 * writing the finished text. The calls have an order: the constructor lays out the first rows, a
 * derived dialog adds its own and ends with FinishRows, Localize sets captions and month names,
 * and Prepare then fills in the values and fixes the size. The finished text goes to WriteExport,
 * which settles the encoding with the user and reports the outcome. A change of the period goes
 * through SetPeriod, which keeps the two dates and the button's caption in step.
 */
#include "ui/interchange/ExportForm.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "foundation/Translate.h"
#include "foundation/core/DateText.h"
#include "interchange/InterchangeTexts.h"
#include "interchange/TextCodec.h"
#include "platform/ShellOpen.h"
#include "store/DataBase.h"
#include "ui/common/CalendarDialog.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FormGround.h"
#include "ui/common/Hourglass.h"
#include "ui/common/MessageBoxes.h"
#include "ui/interchange/AccountChoice.h"
#include "ui/interchange/Choices.h"
#include "ui/interchange/FormRows.h"
#include "ui/interchange/InterchangeTexts.h"

namespace ui {

TExportForm::TExportForm(QWidget* owner, vemar::TDataBase* db, const char* objectName)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase()), monthNames_(12)
{
    setObjectName(QLatin1String(objectName));
    MakeFixedDialog(*this);
    LbTimeRange = RightLabel(this, "LbTimeRange");
    BtTimeRange = Named(new QPushButton(this), "BtTimeRange");
    BtTimeRange->setIcon(QIcon::fromTheme(QStringLiteral("view-calendar")));
    LbAccount = RightLabel(this, "LbAccount");
    CBAccounts = Named(new QComboBox(this), "CBAccounts");
    CBAccounts->setMinimumWidth(260);
    LbDateFormat = RightLabel(this, "LbDateFormat");
    CBDateFormat = EditableBox(this, "CBDateFormat", DateFormatItems());
    LbDateFormatExample = Named(new QLabel(this), "LbDateFormatExample");
    // The encoding controls are created here but put in no row; a derived dialog places them with
    // AddRow.
    LbEncoding = RightLabel(this, "LbEncoding");
    CBEncoding = Named(new QComboBox(this), "CBEncoding");
    CBEncoding->addItems(ExportEncodingNames());

    grid_ = new QGridLayout;
    grid_->setColumnStretch(1, 1);
    AddRow(LbTimeRange, BtTimeRange);
    AddRow(LbAccount, CBAccounts);
    AddRow(LbDateFormat, CBDateFormat);
    AddRow(LbDateFormatExample);
    QHBoxLayout* buttons = OkCancelRow(*this, BtOK, BtCancel, "BtOK", "BtCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid_);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(BtOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtTimeRange, &QPushButton::clicked, this, &TExportForm::BtTimeRangeClick);
    connect(CBDateFormat, &QComboBox::editTextChanged, this, &TExportForm::CBDateFormatChange);
}

void TExportForm::AddRow(QLabel* label, QWidget* control)
{
    AddGridRow(*grid_, label, control);
}

void TExportForm::AddRow(QWidget* control)
{
    AddGridRow(*grid_, nullptr, control);
}

void TExportForm::FinishRows()
{
    OrderTabs(*grid_, {BtOK, BtCancel});
}

void TExportForm::Localize()
{
    ApplyFormFont(*this);
    const QLocale system = QLocale::system();
    // Text 100 goes with January and 111 with December: the loop counts from 0, QLocale's months
    // from 1.
    for (int i = 0; i < 12; ++i)
        monthNames_[static_cast<size_t>(i)] =
            Translate(static_cast<uint32_t>(100 + i), system.standaloneMonthName(i + 1, QLocale::LongFormat));
    BtOK->setText(Tr(1, "OK"));
    BtCancel->setText(Tr(2, "Cancel"));
    LbTimeRange->setText(Tr(26001, "Time interval"));
    LbAccount->setText(Tr(409, "Account"));
    LbDateFormat->setText(Tr(18026, "Date format"));
    LbEncoding->setText(Tr(18029, "Encoding"));
}

bool TExportForm::Prepare(uint64_t accountId, int encoding)
{
    if (!db_->IsOpen())
        return false;
    const vemar::ViewState& view = db_->GetViewState();
    // The caption is built from monthNames_, so Localize has to run first; until then the twelve
    // names are empty.
    SetPeriod(vemar::ADate::ToDateTime(view.periodStart), vemar::ADate::ToDateTime(view.periodEnd));
    if (!FillAccountBox(*CBAccounts, *db_, accounts_, accountId))
        return false;
    // Called directly because the signal comes only when the text changes; a format already in the
    // box would otherwise show no example, or one from an earlier day.
    CBDateFormatChange();
    CBEncoding->setCurrentIndex(Clamp(encoding, 0, kExportEncodingCount - 1));
    BtTimeRange->setFocus();
    adjustSize();
    // Fixed last, when the captions and list items that decide the size hint are in place.
    setFixedSize(sizeHint());
    return true;
}

const vemar::TAccount* TExportForm::ChosenAccount() const
{
    return ui::ChosenAccount(*CBAccounts, accounts_);
}

void TExportForm::SetPeriod(double start, double end)
{
    if (start > end)
        std::swap(start, end);
    std::vector<std::u16string> names;
    for (const QString& name : monthNames_)
        names.push_back(name.toStdU16String());
    BtTimeRange->setText(QString::fromStdU16String(PeriodCaption(start, end, names)));
    periodStart_ = start;
    periodEnd_ = end;
}

void TExportForm::BtTimeRangeClick()
{
    TFormCalendar calendar(this, db_);
    // The calendar works on copies, so leaving it without a confirmed interval keeps the present
    // period.
    double start = periodStart_;
    double end = periodEnd_;
    if (calendar.Execute(start, end))
        SetPeriod(start, end);
}

void TExportForm::CBDateFormatChange()
{
    LbDateFormatExample->setText(TodayInFormat(CBDateFormat->currentText()));
}

bool TExportForm::WriteExport(const QString& fileName, std::u16string_view text, bool utf8Mark)
{
    int encoding = CBEncoding->currentIndex();
    // A box with no selection gives -1, which is treated as the 8-bit code page.
    if (encoding < 0 || encoding >= kExportEncodingCount)
        encoding = ExportUtils::eeAnsi;
    // The count is made only for the code page. Answering No keeps that encoding and the export
    // still goes on; with 1 missing character the singular wording is shown, with 0 there is no
    // question.
    if (encoding == ExportUtils::eeAnsi) {
        const size_t missing = ExportUtils::CountMissingCharacters(text, encoding);
        const ExportUtils::TextId& words =
            missing == 1 ? ExportUtils::kTextMissingCharacter : ExportUtils::kTextMissingCharacters;
        if (missing > 0 && AskYesNo(this, QString::number(missing) + u' ' + UiText(words)))
            encoding = ExportUtils::eeUtf8;
    }
    std::u16string message;
    bool written = false;
    {
        // The block ends the hourglass before one of the message boxes below opens.
        THourglass hourglass;
        written = ExportUtils::WriteTextFile(fileName.toStdU16String(), text, encoding, message, utf8Mark);
    }
    if (!written) {
        QString box = Tr(18023, "Can't open file:") + u' ' + fileName;
        if (!message.empty())
            box += QStringLiteral("\n\n") + QString::fromStdU16String(message);
        ShowMessage(this, TMessageKind::Error, box);
        return false;
    }
    // For /home/a/out.csv the folder /home/a is opened. The answer does not alter the result, as
    // the file is already written.
    if (AskYesNo(this, Tr(18022, "Export successful. Show file location?")))
        platform::OpenUrl(QUrl::fromLocalFile(QFileInfo(fileName).absolutePath()));
    return true;
}

} // namespace ui
