/*
 * Reads a delimited file into a table, shows it in a grid where the user gives each column a type,
 * and on OK turns the same table into import rows. A profile, the delimiter or the encoding leads
 * to LoadPreview, which reads the file again; the first row only moves the start of the grid, and
 * column types only change captions. The table, its column count and the model's column types are
 * the state these steps share. Execute must fill the boxes before it raises initialised_, because
 * until then LoadPreview does nothing.
 */
#include "ui/interchange/CsvImportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/SettingsStorage.h"
#include "interchange/CsvFormat.h"
#include "interchange/ImportStep.h"
#include "interchange/ListPaths.h"
#include "store/DataBase.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"
#include "ui/common/Hourglass.h"
#include "ui/common/MessageBoxes.h"
#include "ui/interchange/AccountChoice.h"
#include "ui/interchange/Choices.h"
#include "ui/interchange/ColumnTypes.h"
#include "ui/interchange/CsvGridModel.h"
#include "ui/interchange/FormRows.h"
#include "ui/interchange/InterchangeTexts.h"
#include "ui/interchange/TextWidths.h"

namespace ui {

namespace {

constexpr int kMinWidth = 906;
constexpr int kMinHeight = 431;
// Added to the measured text of cells and captions so that it does not touch the column's edges.
constexpr int kCellMargin = 12;
constexpr int kWidestCell = 200;

} // namespace

// Builds the controls, lays them out and connects them; the texts come later, in Localize. Without
// a db the application's own database is used. The class must declare db_ before attempt_, since
// attempt_ is built from *db_ and members are initialised in the order of their declaration.
TFormImportFromCSV::TFormImportFromCSV(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase()), model_(Settings::GetSettings()),
      fileRows_(std::make_unique<ExportUtils::CsvTable>()), attempt_(*db_)
{
    setObjectName(QStringLiteral("FormImportFromCSV"));
    ApplyFormFontName(*this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(kMinWidth, kMinHeight);

    LbProfile = RightLabel(this, "LbProfile");
    CBProfile = EditableBox(this, "CBProfile", {});
    BtSaveProfile = Named(new QToolButton(this), "BtSaveProfile");
    BtSaveProfile->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    LbEncoding = RightLabel(this, "LbEncoding");
    CBEncoding = Named(new QComboBox(this), "CBEncoding");
    CBEncoding->addItems(ImportEncodingNames());
    LbDateFormat = RightLabel(this, "LbDateFormat");
    CBDateFormat = EditableBox(this, "CBDateFormat", DateFormatItems());
    LbAccount = RightLabel(this, "LbAccount");
    CBAccounts = Named(new QComboBox(this), "CBAccounts");
    CBAccounts->setMinimumWidth(220);
    LbFirstRow = RightLabel(this, "LbFirstRow");
    EdSkipRows = Named(new QSpinBox(this), "EdSkipRows");
    // The lower bound of 1 matters: FitGridColumns subtracts 1 from the value as an unsigned
    // number, which would wrap at 0.
    EdSkipRows->setRange(1, 32767);
    LbDelimiter = RightLabel(this, "LbDelimiter");
    CBDelimiter = EditableBox(this, "CBDelimiter", {QStringLiteral("TAB"), QStringLiteral(";"), QStringLiteral(",")});
    CBDelimiter->setValidator(NewDelimiterValidator(CBDelimiter));
    LbDecimalSeparator = RightLabel(this, "LbDecimalSeparator");
    CBDecimalSeparator = EditableBox(this, "CBDecimalSeparator", {QStringLiteral("."), QStringLiteral(",")});
    LimitLength(CBDecimalSeparator->lineEdit(), 1);
    CBDuplicates = Named(new QCheckBox(this), "CBDuplicates");
    CBDuplicates->setChecked(true);
    LbPreview = Named(new QLabel(this), "LbPreview");

    grid_ = new TCsvGridModel(this);
    PreviewGrid = Named(new QTableView(this), "PreviewGrid");
    PreviewGrid->setModel(grid_);
    PreviewGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PreviewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PreviewGrid->setWordWrap(false);
    // Tab leaves the grid for OK; the arrow keys move between its cells.
    PreviewGrid->setTabKeyNavigation(false);
    // With this policy the view emits customContextMenuRequested, which is connected below to the
    // type menu.
    PreviewGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    PreviewGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    PreviewGrid->horizontalHeader()->setSectionsClickable(true);
    PreviewGrid->horizontalHeader()->setHighlightSections(false);
    // The widths set by FitGridColumns are only a start; the user can drag the sections
    // afterwards.
    PreviewGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    TypeMenu = Named(new QMenu(this), "TypeMenu");

    QHBoxLayout* buttons = OkCancelRow(*this, BtOK, BtCancel, "BtOK", "BtCancel");
    auto* profile = new QHBoxLayout;
    profile->addWidget(CBProfile, 1);
    profile->addWidget(BtSaveProfile);
    auto* options = new QGridLayout;
    options->setColumnStretch(1, 1);
    options->setColumnStretch(3, 1);
    options->setColumnMinimumWidth(2, 150);
    options->addWidget(LbProfile, 0, 0);
    options->addLayout(profile, 0, 1);
    options->addWidget(LbEncoding, 1, 0);
    options->addWidget(CBEncoding, 1, 1);
    options->addWidget(LbDateFormat, 2, 0);
    options->addWidget(CBDateFormat, 2, 1);
    options->addWidget(LbDecimalSeparator, 3, 0);
    options->addWidget(CBDecimalSeparator, 3, 1);
    options->addWidget(LbAccount, 0, 2);
    options->addWidget(CBAccounts, 0, 3);
    options->addWidget(LbFirstRow, 1, 2);
    options->addWidget(EdSkipRows, 1, 3);
    options->addWidget(LbDelimiter, 2, 2);
    options->addWidget(CBDelimiter, 2, 3);
    options->addWidget(CBDuplicates, 3, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(LbPreview);
    layout->addWidget(PreviewGrid, 1);
    layout->addLayout(buttons);
    OrderTabs(*options, {PreviewGrid, BtOK, BtCancel});

    // This signal comes for typed text, for a chosen item and for changes made in code alike, so
    // code that sets the box itself blocks its signals first.
    connect(CBProfile, &QComboBox::editTextChanged, this, &TFormImportFromCSV::CBProfileChange);
    connect(BtSaveProfile, &QToolButton::clicked, this, &TFormImportFromCSV::BtSaveProfileClick);
    // The delimiter and the encoding decide how the file is split and decoded, so either change
    // reads it again. The date format and the decimal separator have no such connection: they are
    // first used when OK converts the rows.
    connect(CBDelimiter, &QComboBox::editTextChanged, this, &TFormImportFromCSV::LoadPreview);
    connect(CBEncoding, &QComboBox::currentIndexChanged, this, &TFormImportFromCSV::LoadPreview);
    connect(EdSkipRows, &QSpinBox::valueChanged, this, &TFormImportFromCSV::EdSkipRowsChange);
    connect(PreviewGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFormImportFromCSV::PreviewGridHeaderClick);
    // The menu key (or a right click) offers the type menu of the current column.
    connect(PreviewGrid, &QTableView::customContextMenuRequested, this, [this] {
        if (PreviewGrid->currentIndex().isValid())
            PreviewGridHeaderClick(PreviewGrid->currentIndex().column());
    });
    connect(TypeMenu, &QMenu::triggered, this, &TFormImportFromCSV::BtTypeMenuClick);
    connect(BtOK, &QPushButton::clicked, this, &TFormImportFromCSV::BtOKClick);
}

// Defined here, where CsvFormat.h is included, because destroying the unique_ptr needs the full
// CsvTable type.
TFormImportFromCSV::~TFormImportFromCSV() = default;

size_t TFormImportFromCSV::FileRowCount() const
{
    return fileRows_->RowCount();
}

void TFormImportFromCSV::Localize()
{
    ApplyFormFont(*this);
    QFont gridFont = PreviewGrid->font();
    gridFont.setPointSize(ListFontSize());
    PreviewGrid->setFont(gridFont);
    BtOK->setText(Tr(1, "OK"));
    BtCancel->setText(Tr(2, "Cancel"));
    LbProfile->setText(Tr(19035, "Profile"));
    LbEncoding->setText(Tr(18029, "Encoding"));
    LbDateFormat->setText(Tr(18026, "Date format"));
    LbAccount->setText(Tr(43, "Default account"));
    LbFirstRow->setText(Tr(19018, "First row"));
    LbDelimiter->setText(Tr(18006, "Delimiter"));
    LbDecimalSeparator->setText(Tr(18030, "Decimal separator"));
    CBDuplicates->setText(Tr(19024, "Detect duplicates"));
    LbPreview->setText(Tr(19008, "Preview") + QStringLiteral(" (") +
                       Tr(19034, "click to column caption to set it type") + u')');
    // The constructor filled the list before this call, so its one translated entry is set again
    // here; the current index, and with it the preview, is not touched.
    CBEncoding->setItemText(0, Tr(19015, "Auto"));
    BtSaveProfile->setToolTip(Tr(19035, "Profile"));
    if (mode_ == kCsvFile)
        setWindowTitle(Tr(19028, "Import from csv file"));
    else if (mode_ == kTextFile)
        setWindowTitle(Tr(19029, "Import from text file"));
}

void TFormImportFromCSV::BuildTypeMenu()
{
    TypeMenu->clear();
    int k = 0;
    for (int code : CsvImportMenuOrder()) {
        QAction* item = TypeMenu->addAction(ColumnTypeMenuCaption(code, *db_, *TypeMenu));
        item->setObjectName(QStringLiteral("TypeMenuItem_%1").arg(k++));
        // The item carries its code, so BtTypeMenuClick does not depend on the item's position in
        // the menu.
        item->setData(code);
    }
}

// Prepares the boxes, shows the dialog and commits the import once it is accepted. It returns
// false when the database is closed, when there is no account to import into, and when the user
// cancels.
bool TFormImportFromCSV::Execute(const QString& fileName, int mode, uint64_t defaultAccountId)
{
    RestoreWindowSettings(*this, QLatin1String(TCsvImportModel::kSection), kMinWidth, kMinHeight);
    if (!db_->IsOpen())
        return false;
    model_.LoadProfileNames();
    {
        // Clearing and filling the box would otherwise run CBProfileChange and apply profiles
        // while the dialog is still being set up.
        const QSignalBlocker blocker(CBProfile);
        CBProfile->clear();
        for (const QString& name : model_.ProfileNames())
            CBProfile->addItem(name);
        CBProfile->setEditText(QLatin1String(TCsvImportModel::kDefaultProfile));
    }
    mode_ = mode;
    fileName_ = fileName;
    Localize();
    BuildTypeMenu();
    accounts_.clear();
    if (!FillImportAccountBox(parentWidget(), *CBAccounts, *db_, accounts_, named_, defaultAccountId))
        return false;
    // Set before CBProfileChange runs, so the ";" is part of the options handed to ApplyProfile.
    if (mode_ == kCsvFile) {
        const QSignalBlocker blocker(CBDelimiter);
        CBDelimiter->setEditText(QStringLiteral(";"));
    }
    // From here on LoadPreview works. The call below applies the default profile and, if that
    // succeeds, reads the file for the first time.
    initialised_ = true;
    CBProfileChange();
    if (exec() != QDialog::Accepted)
        return false;
    // The rows were prepared by Press in BtOKClick while the dialog was still open; this point is
    // reached only after accept.
    attempt_.Commit(this);
    return true;
}

TCsvReadOptions TFormImportFromCSV::Options() const
{
    // The separators are passed on as the boxes' text, "TAB" included; they become characters only
    // when the file is read or converted.
    TCsvReadOptions options;
    options.delimiter = CBDelimiter->currentText();
    options.encoding = CBEncoding->currentIndex();
    options.dateFormat = CBDateFormat->currentText();
    options.decimalSeparator = CBDecimalSeparator->currentText();
    options.firstRow = EdSkipRows->value();
    return options;
}

void TFormImportFromCSV::ShowOptions(const TCsvReadOptions& options)
{
    // Without the blockers each of these boxes could set off its own slot, and one profile could
    // read the file several times. CBProfileChange calls LoadPreview once afterwards instead. The
    // date format and decimal boxes need no blocker, as no slot is connected to them.
    const QSignalBlocker delimiter(CBDelimiter);
    const QSignalBlocker encoding(CBEncoding);
    const QSignalBlocker firstRow(EdSkipRows);
    CBDelimiter->setEditText(options.delimiter);
    CBDateFormat->setEditText(options.dateFormat);
    CBDecimalSeparator->setEditText(options.decimalSeparator);
    EdSkipRows->setValue(options.firstRow);
    // Taken from the box, not from the options, because the box keeps its value within 1 to 32767:
    // a first row of 0 becomes 1 in both places.
    lastFirstRow_ = EdSkipRows->value();
    CBEncoding->setCurrentIndex(options.encoding);
}

void TFormImportFromCSV::CBProfileChange()
{
    TCsvReadOptions options = Options();
    // This runs on every keystroke in the profile box. When ApplyProfile declines the name, the
    // boxes and the preview stay as they are.
    if (!model_.ApplyProfile(CBProfile->currentText(), options))
        return;
    ShowOptions(options);
    LoadPreview();
}

void TFormImportFromCSV::BtSaveProfileClick()
{
    const QString name = CBProfile->currentText();
    if (model_.SaveProfile(name, Options())) {
        // Adding the name can change the box's text, which would apply the profile and read the
        // file again although the options are already the ones shown.
        const QSignalBlocker blocker(CBProfile);
        CBProfile->addItem(name);
        CBProfile->setEditText(name);
    }
}

// Drops the old preview and reads the whole file with the present delimiter and encoding. Each
// early return after the clearing leaves an empty, disabled grid and a column count of 0, which
// EdSkipRowsChange takes as having no preview.
void TFormImportFromCSV::LoadPreview()
{
    if (!initialised_)
        return;
    // The model holds a bare pointer to the table, so it has to let go before the next line
    // destroys that table.
    grid_->Clear();
    fileRows_ = std::make_unique<ExportUtils::CsvTable>();
    columnCount_ = 0;
    PreviewGrid->setEnabled(false);
    // Declared outside the block so that the hourglass is gone before a message is shown.
    ExportUtils::CsvReadResult read;
    {
        THourglass hourglass;
        ExportUtils::RunWithinMemory(
            [&] {
                read = ExportUtils::ReadCsvFile(fileName_.toStdU16String(),
                                                DelimiterOfText(CBDelimiter->currentText()), CBEncoding->currentIndex());
            },
            read.message);
    }
    if (!read.ok) {
        ShowMessage(this, TMessageKind::Error, QString::fromStdU16String(read.message));
        return;
    }
    // A file without cells ends here with no message, only the empty grid.
    if (read.table.LargestCellCount() == 0 || read.table.RowCount() == 0)
        return;
    *fileRows_ = std::move(read.table);
    // The longest row sets the number of columns, so rows of 3, 5 and 4 cells give 5.
    columnCount_ = static_cast<int>(fileRows_->LargestCellCount());
    model_.FitColumnTypes(static_cast<size_t>(columnCount_));
    grid_->Show(fileRows_.get(), static_cast<size_t>(EdSkipRows->value()), columnCount_);
    // The order matters: this sets the widths from the cells alone, and UpdateColumnCaptions then
    // widens the columns whose caption needs more. The other way round, captions could be cut off.
    FitGridColumns();
    UpdateColumnCaptions();
    PreviewGrid->setEnabled(true);
}

// Sets each column to its widest cell, looking at the rows from the first data row to the end of
// the file. With a first row past the end nothing is measured and the columns get the minimum of
// 48.
void TFormImportFromCSV::FitGridColumns()
{
    TTextWidths widths(PreviewGrid->font());
    std::vector<int> width(static_cast<size_t>(columnCount_), 0);
    const size_t first = static_cast<size_t>(EdSkipRows->value()) - 1;
    for (size_t row = first; row < fileRows_->RowCount(); ++row) {
        // Rows may be shorter than the widest one; the cells they lack are not asked for.
        const size_t cells = std::min(fileRows_->CellCount(row), width.size());
        for (size_t column = 0; column < cells; ++column) {
            // A column that has reached the limit cannot grow, so its other cells need no
            // measuring; in a large file this saves much of the work.
            if (width[column] >= kWidestCell)
                continue;
            const std::u16string_view cell = fileRows_->Cell(row, column);
            const int w = widths.Width(cell.data(), static_cast<qsizetype>(cell.size())) + kCellMargin;
            // Text 70 wide gives 70 + 12 = 82, while text 195 wide gives 207 and is held to 200.
            width[column] = std::max(width[column], std::min(w, kWidestCell));
        }
    }
    for (int column = 0; column < columnCount_; ++column)
        PreviewGrid->setColumnWidth(column, std::max(width[static_cast<size_t>(column)], 48));
}

void TFormImportFromCSV::UpdateColumnCaptions()
{
    QStringList captions;
    const QFontMetrics metrics(PreviewGrid->horizontalHeader()->font());
    // The model's list of types and the grid's columns need not be equally long, so the shorter
    // one sets the limit.
    const int shown = std::min(static_cast<int>(model_.ColumnTypes().size()), columnCount_);
    for (int a = 0; a < shown; ++a) {
        captions << ColumnTypeCaption(model_.ColumnTypes()[static_cast<size_t>(a)], false, *db_);
        // With a header margin of 4, a caption 80 wide needs 80 + 12 + 8 = 100.
        const int wanted = metrics.horizontalAdvance(captions.back()) + kCellMargin +
                           style()->pixelMetric(QStyle::PM_HeaderMargin) * 2;
        // Columns are only ever widened here, so a wider one, fitted to its cells or dragged by
        // the user, keeps its width.
        if (PreviewGrid->columnWidth(a) < wanted)
            PreviewGrid->setColumnWidth(a, wanted);
    }
    grid_->SetCaptions(captions);
}

void TFormImportFromCSV::PreviewGridHeaderClick(int column)
{
    if (column < 0)
        return;
    // popup returns at once, so the column is kept for BtTypeMenuClick, which runs when an item is
    // chosen.
    clickedColumn_ = column;
    const QHeaderView* header = PreviewGrid->horizontalHeader();
    const QPoint under = header->mapToGlobal(QPoint(header->sectionViewportPosition(column), header->height()));
    // After a click on the header the menu opens at the pointer. From the menu key, or a right
    // click in the cells, the pointer is not over the header and the menu opens below the column's
    // caption.
    TypeMenu->popup(header->underMouse() ? QCursor::pos() : under);
}

void TFormImportFromCSV::BtTypeMenuClick(QAction* item)
{
    if (item == nullptr || !model_.SetColumnType(static_cast<size_t>(clickedColumn_), item->data().toInt()))
        return;
    // The grid shows raw cells whatever their type, so a new type needs new captions but no new
    // reading of the file.
    UpdateColumnCaptions();
}

void TFormImportFromCSV::EdSkipRowsChange(int value)
{
    if (value == lastFirstRow_)
        return;
    // Remembered even when there is no preview yet; a later LoadPreview takes the first row from
    // the box itself.
    lastFirstRow_ = value;
    if (!initialised_ || columnCount_ == 0)
        return;
    // The file's rows are the same: only where the grid starts changes.
    grid_->Show(fileRows_.get(), static_cast<size_t>(value), columnCount_);
    FitGridColumns();
    UpdateColumnCaptions();
}

// Converts the table already read for the preview, not the file again, with the options as they
// stand now. Press gets the conversion as a function and its answer decides whether the dialog
// closes; otherwise the dialog stays open with its choices intact.
void TFormImportFromCSV::BtOKClick()
{
    const vemar::TAccount* account = ChosenAccount(*CBAccounts, accounts_);
    // 0 stands for having no default account.
    const uint64_t defaultAccount = account != nullptr ? account->GetId() : 0;
    const bool confirmed = attempt_.Press(
        this, CBDuplicates->isChecked(),
        [&](ExportUtils::TListResolver& lists, ExportUtils::ImportRows& rows, QString& message) {
            // The first row goes in as the box shows it, counted from 1, unlike the 0-based index
            // in FitGridColumns.
            const ExportUtils::ImportFile file = ExportUtils::CsvRowsToImportInfos(
                *fileRows_, model_.ColumnTypes(), static_cast<uint32_t>(EdSkipRows->value()),
                CBDateFormat->currentText().toStdU16String(), DecimalOfText(CBDecimalSeparator->currentText()));
            // A failed conversion hands its text back through message and leaves rows untouched.
            if (!file.Ok) {
                message = QString::fromStdU16String(file.Message);
                return false;
            }
            // Names in the file are looked up in named_, not in accounts_, so that a read-only
            // account the box does not offer is still recognised.
            rows = ExportUtils::ConvertCsvRecords(*db_, file, ExportUtils::TAccountNames(named_), defaultAccount,
                                                  lists);
            return true;
        });
    if (confirmed)
        accept();
}

// Accepting, cancelling and closing the window all end here, so the window's settings and the
// profile names are stored after a cancelled import too.
void TFormImportFromCSV::done(int result)
{
    StoreWindowSettings(*this, QLatin1String(TCsvImportModel::kSection));
    model_.StoreProfileNames();
    QDialog::done(result);
}

} // namespace ui
