/*
 * Builds the settings dialog, fills it from the stored settings and writes them back on OK. The
 * constructor creates, lays out and connects the controls; Prepare gives them their texts and
 * values, so it has to run before the dialog is shown or read. values_ keeps what was loaded,
 * Gather lays the state of the controls over a copy of it, and BtOkClick checks and stores that
 * copy. List positions double as stored numbers, so the order in which the lists are filled must
 * not change on its own.
 */
#include "app/ApplicationSettingsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/RunMode.h"
#include "store/DataBase.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FolderBrowser.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"

namespace app {

namespace {

using ui::Named;

// The list only suggests: other text may be typed, and NoInsert keeps Enter from adding it to the
// list. A maxLength of 0 leaves the length open, as the date format needs; the separators take 1.
QComboBox* EditableBox(QWidget* parent, const char* name, const QStringList& items, int maxLength)
{
    auto* box = Named(new QComboBox(parent), name);
    box->setEditable(true);
    box->addItems(items);
    box->setInsertPolicy(QComboBox::NoInsert);
    if (maxLength > 0)
        ui::LimitLength(box->lineEdit(), maxLength);
    return box;
}

} // namespace

// Without a db the dialog works on the one that vemar::DataBase() returns, so db_ is never null.
// It may still be closed, which loading and storing test themselves.
TFormApplicationSettings::TFormApplicationSettings(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase())
{
    setObjectName(QStringLiteral("FormApplicationSettings"));
    ui::MakeFixedDialog(*this);

    // The controls have Qt parents, so they are deleted with the dialog; the raw pointers own
    // nothing.
    GBView = Named(new QGroupBox(this), "GBView");
    LbLanguage = Named(new QLabel(GBView), "LbLanguage");
    CBLanguage = Named(new QComboBox(GBView), "CBLanguage");
    CBLanguage->setMaxVisibleItems(20);
    LbDateFormat = Named(new QLabel(GBView), "LbDateFormat");
    CBDateFormat = EditableBox(GBView, "CBDateFormat",
                               {QStringLiteral("dd/MM/yy"), QStringLiteral("MM/dd/yy"), QStringLiteral("dd.MM.yyyy"),
                                QStringLiteral("d/M/yy"), QStringLiteral("d-MMM-yyyy")},
                               0);
    LbDateFormatExample = Named(new QLabel(GBView), "LbDateFormatExample");
    LbDecimalSeparator = Named(new QLabel(GBView), "LbDecimalSeparator");
    CBDecimalSeparator = EditableBox(GBView, "CBDecimalSeparator", {QStringLiteral("."), QStringLiteral(",")}, 1);
    LbThousandSeparator = Named(new QLabel(GBView), "LbThousandSeparator");
    CBThousandSeparator = EditableBox(GBView, "CBThousandSeparator",
                                      {QStringLiteral(","), QStringLiteral("'"), QStringLiteral(" ")}, 1);
    LbFirstDayOfWeek = Named(new QLabel(GBView), "LbFirstDayOfWeek");
    CBFirstDayOfWeek = Named(new QComboBox(GBView), "CBFirstDayOfWeek");
    LbFontSize = Named(new QLabel(GBView), "LbFontSize");
    CBFontSize = Named(new QComboBox(GBView), "CBFontSize");
    // Index 0 is size 7 and index 6 is size 13. Prepare takes 7 off and Gather adds it back, so
    // another range has to be set in all these places and in the clamps on loading and storing.
    for (int size = 7; size <= 13; ++size)
        CBFontSize->addItem(QString::number(size));
    CBToolbarMenuCaptions = Named(new QCheckBox(GBView), "CBToolbarMenuCaptions");
    CBSummaryStartPage = Named(new QCheckBox(GBView), "CBSummaryStartPage");

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(CBDateFormat, 1);
    dateRow->addWidget(LbDateFormatExample, 1);
    auto* view = new QFormLayout(GBView);
    view->addRow(LbLanguage, CBLanguage);
    view->addRow(LbDateFormat, dateRow);
    view->addRow(LbDecimalSeparator, CBDecimalSeparator);
    view->addRow(LbThousandSeparator, CBThousandSeparator);
    view->addRow(LbFirstDayOfWeek, CBFirstDayOfWeek);
    view->addRow(LbFontSize, CBFontSize);
    view->addRow(CBToolbarMenuCaptions);
    view->addRow(CBSummaryStartPage);

    GBDataBase = Named(new QGroupBox(this), "GBDataBase");
    CBUserIcons = Named(new QCheckBox(GBDataBase), "CBUserIcons");
    CBBackup = Named(new QCheckBox(GBDataBase), "CBBackup");
    CBBackupTime = Named(new QComboBox(GBDataBase), "CBBackupTime");
    EdBackupFolder = Named(new QLineEdit(GBDataBase), "EdBackupFolder");
    // The browse button is an action inside the edit; the style's icon stands in where the theme
    // has no folder icon.
    QAction* browse = EdBackupFolder->addAction(QIcon::fromTheme(QStringLiteral("document-open-folder"),
                                                                 style()->standardIcon(QStyle::SP_DirOpenIcon)),
                                                QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("BtBrowseBackupFolder"));
    auto* backupRow = new QHBoxLayout;
    backupRow->addWidget(CBBackup);
    backupRow->addWidget(CBBackupTime, 1);
    auto* data = new QVBoxLayout(GBDataBase);
    data->addWidget(CBUserIcons);
    data->addLayout(backupRow);
    data->addWidget(EdBackupFolder);

    // Has to come before the connections below, because it fills in BtOk and BtCancel.
    QHBoxLayout* buttons = ui::OkCancelRow(*this, BtOk, BtCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GBView);
    layout->addWidget(GBDataBase);
    layout->addLayout(buttons);

    // editTextChanged reports typed text as well as a picked item, so the example follows each
    // keystroke.
    connect(CBDateFormat, &QComboBox::editTextChanged, this, &TFormApplicationSettings::CBDateFormatChange);
    connect(browse, &QAction::triggered, this, &TFormApplicationSettings::EdBackupFolderRightButtonClick);
    // OK goes to BtOkClick and not straight to accept, so that values can be refused with the
    // dialog still open.
    connect(BtOk, &QPushButton::clicked, this, &TFormApplicationSettings::BtOkClick);
}

// Texts are fetched anew on each call. The lists filled here are cleared first, since a second
// call would double them; the date format list instead gains a format only when it lacks it.
void TFormApplicationSettings::Prepare()
{
    ui::ApplyFormFont(*this);
    setWindowTitle(ui::Tr(12000, "Application settings"));
    GBView->setTitle(ui::Tr(12010, "View settings"));
    LbLanguage->setText(ui::Tr(12001, "Language"));
    LbDateFormat->setText(ui::Tr(12012, "Date format"));
    LbDecimalSeparator->setText(ui::Tr(12013, "Decimal separator"));
    LbThousandSeparator->setText(ui::Tr(12014, "Thousand separator"));
    LbFirstDayOfWeek->setText(ui::Tr(12019, "First day of week"));
    LbFontSize->setText(ui::Tr(60, "Font size"));
    CBToolbarMenuCaptions->setText(ui::Tr(12011, "Show toolbar captions"));
    CBSummaryStartPage->setText(ui::Tr(12017, "Show 'Summary' tab at startup"));
    GBDataBase->setTitle(ui::Tr(1057, "Data base settings"));
    CBUserIcons->setText(ui::Tr(12016, "Load extra icons from ExtraIcons folder"));
    CBBackup->setText(ui::Tr(12018, "Automatic backup every"));
    CBBackupTime->clear();
    // The order has to match the backupTime numbers, which BackupPeriodDays turns into 1, 7 and 30
    // days.
    CBBackupTime->addItems({ui::Tr(21012, "Day"), ui::Tr(21011, "Week"), ui::Tr(21013, "Month")});
    // An empty box shows the folder that BackupFolderOf uses when none is stored.
    EdBackupFolder->setPlaceholderText(GetDataFolder() + QStringLiteral("Backup"));
    EdBackupFolder->setToolTip(EdBackupFolder->placeholderText());
    BtOk->setText(ui::Tr(1, "OK"));
    BtCancel->setText(ui::Tr(2, "Cancel"));
    CBFirstDayOfWeek->clear();
    const QLocale locale;
    // Qt counts the days from 1 for Monday, hence i + 1. The UTF-8 bytes of the name live only
    // until the statement ends, so Tr must not keep the pointer.
    for (int i = 0; i < 7; ++i) // Monday first
        CBFirstDayOfWeek->addItem(ui::Tr(200 + i, locale.dayName(i + 1, QLocale::LongFormat).toUtf8().constData()));

    values_ = LoadApplicationSettings(db_);
    CBLanguage->clear();
    CBLanguage->addItems(values_.languages);
    // An index of -1 leaves the box blank, and Gather hands the -1 on, so the stored language is
    // kept.
    CBLanguage->setCurrentIndex(values_.language);
    // Works only because the days were added above; an index set on an empty list selects nothing.
    CBFirstDayOfWeek->setCurrentIndex(values_.firstDayOfWeek);
    CBToolbarMenuCaptions->setChecked(values_.toolbarCaptions);
    CBSummaryStartPage->setChecked(values_.summaryStartPage);
    CBUserIcons->setChecked(values_.extraIcons);
    CBBackup->setChecked(values_.backup);
    // The list offers the format in use too, so that it can be chosen back after trying another.
    if (!values_.dateFormat.isEmpty() && CBDateFormat->findText(values_.dateFormat) < 0)
        CBDateFormat->insertItem(0, values_.dateFormat);
    // An empty format is not in the list, so findText may give -1, which selects nothing. Setting
    // the text afterwards makes the box show the loaded format in either case.
    CBDateFormat->setCurrentIndex(CBDateFormat->findText(values_.dateFormat));
    CBDateFormat->setEditText(values_.dateFormat);
    // Set as text and not by index, so a separator that the list does not offer still shows.
    CBDecimalSeparator->setEditText(values_.decimalSeparator);
    CBThousandSeparator->setEditText(values_.thousandSeparator);
    CBBackupTime->setCurrentIndex(values_.backupTime);
    EdBackupFolder->setText(values_.backupFolder);
    CBFontSize->setCurrentIndex(values_.fontSize - 7);
    // The connected signal comes only when the text changes; this call refreshes the example when
    // the box already held the same text.
    CBDateFormatChange();
    // Measured last, as the hint depends on the font and texts set above. The width is at least
    // 460, the height what the contents need.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

bool TFormApplicationSettings::Execute()
{
    Prepare();
    return exec() == QDialog::Accepted;
}

void TFormApplicationSettings::CBDateFormatChange()
{
    LbDateFormatExample->setText(DateFormatExample(CBDateFormat->currentText()));
}

void TFormApplicationSettings::EdBackupFolderRightButtonClick()
{
    // The folder goes in as the place to start and comes out as the one chosen. An empty box
    // starts from the default in the placeholder; if the call returns false, the box is left
    // alone.
    QString folder = EdBackupFolder->text().isEmpty() ? EdBackupFolder->placeholderText() : EdBackupFolder->text();
    if (ui::BrowseForFolder(this, ui::Tr(21008, "Select folder"), folder))
        EdBackupFolder->setText(StoredBackupFolder(folder, GetDataFolder()));
}

TApplicationSettings TFormApplicationSettings::Gather() const
{
    // The copy brings the languages list along, which StoreApplicationSettings needs to turn the
    // index into a file name. values_ itself stays as loaded, even after a refused OK.
    TApplicationSettings v = values_;
    v.language = CBLanguage->currentIndex();
    v.dateFormat = CBDateFormat->currentText();
    v.decimalSeparator = CBDecimalSeparator->currentText();
    v.thousandSeparator = CBThousandSeparator->currentText();
    v.firstDayOfWeek = CBFirstDayOfWeek->currentIndex();
    v.fontSize = CBFontSize->currentIndex() + 7;
    v.toolbarCaptions = CBToolbarMenuCaptions->isChecked();
    v.summaryStartPage = CBSummaryStartPage->isChecked();
    v.extraIcons = CBUserIcons->isChecked();
    v.backup = CBBackup->isChecked();
    v.backupTime = CBBackupTime->currentIndex();
    v.backupFolder = EdBackupFolder->text();
    return v;
}

void TFormApplicationSettings::BtOkClick()
{
    const TApplicationSettings values = Gather();
    const QString refusal = CheckApplicationSettings(values);
    // A refusal returns before anything is stored and leaves the typed values in the boxes.
    if (!refusal.isEmpty()) {
        ui::ShowMessage(this, ui::TMessageKind::Warning, refusal);
        return;
    }
    // Stored before accept, so the settings are written by the time Execute returns true.
    StoreApplicationSettings(values, db_);
    accept();
}

} // namespace app
