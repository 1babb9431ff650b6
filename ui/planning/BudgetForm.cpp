/*
 * Runs the dialog that adds or edits one budget. Prepare starts the session, FieldsToForm copies
 * the session's loaded fields into the widgets, and ShownFields reads them back for the OK check
 * and for saving. Filters take another path: picks and deletions change the session's budget
 * directly, and FillFilterLists then rebuilds both lists from it. Both filter panels share one set
 * of entry menus, with addToExclude_ recording which list the next pick belongs to. Closing goes
 * through done, which commits the session and may keep the form open.
 */
#include "ui/planning/BudgetForm.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/Account.h"
#include "platform/CaptionText.h"
#include "platform/MenuCaption.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/CalculatorField.h"
#include "ui/common/DateField.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/Pickers.h"
#include "ui/editor/CategorySelectorFrame.h"
#include "ui/editor/EditorTexts.h"
#include "ui/editor/TransactionForm.h"
#include "ui/planning/BudgetTreeFill.h"
#include "ui/planning/PlanEditorParts.h"
#include "ui/planning/PlanningTexts.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace ui {

using vemar::ADate;
using vemar::TBudgetFilter;

namespace {

constexpr int kBudgetFormMinWidth = 646;
constexpr int kBudgetFormMinHeight = 447;
constexpr int kBudgetFormSplitter = 280;
// Used by the row delegate for the height of a row and by FillFilterLists for the height of the
// whole list; the two must agree or rows are cut off.
constexpr int kFilterRowHeight = 28;
const QString kBudgetFormSection = QStringLiteral("EditBudget");

// The list roots of the filter kinds (0 accounts have none), by kind code.
constexpr uint64_t kKindRoots[] = {0, 4, 6, 7, 5, 11};
// The kinds in the order the add menus list them.
constexpr uint8_t kKindsShown[] = {TBudgetFilter::kAccount, TBudgetFilter::kCategory, TBudgetFilter::kFamilyMember,
                                   TBudgetFilter::kPayee,   TBudgetFilter::kProject,  TBudgetFilter::kTag};

// The icons are ordered by kind code, with tags before projects, unlike kKindsShown. An unknown
// kind gets an empty icon.
QIcon KindIcon(uint8_t kind)
{
    static const TFrameIcon kIcons[] = {TFrameIcon::Account, TFrameIcon::Category, TFrameIcon::Family,
                                        TFrameIcon::Payee,   TFrameIcon::Tag,      TFrameIcon::Project};
    return kind < 6 ? FrameIcon(kIcons[kind]) : QIcon();
}

QLabel* BudgetRowLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setContentsMargins(0, 0, 8, 0);
    return label;
}

// Filter rows stand 20 pixels in from their kind's heading.
class TFilterRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The option is const, so a copy is shifted. A row's UserRole data is the entry id, and 0
    // marks a heading, which stays at the left edge.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        if (index.data(Qt::UserRole).toULongLong() != 0) o.rect.adjust(20, 0, 0, 0);
        QStyledItemDelegate::paint(painter, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kFilterRowHeight);
    }
};

} // namespace

// A null db falls back to the shared database. The session is built from *db_, so db_ has to be
// initialised before session_. The constructor creates and connects the widgets without captions;
// InitForm supplies those later, and Prepare loads the data.
TFormEditBudget::TFormEditBudget(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase()), session_(*db_)
{
    setObjectName(QStringLiteral("TFormEditBudget"));
    ApplyFormFontName(*this);
    setMinimumSize(kBudgetFormMinWidth, kBudgetFormMinHeight);

    TransactionType = new QToolBar(this);
    TransactionType->setObjectName(QStringLiteral("TransactionType"));
    TransactionType->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TransactionType->setIconSize(QSize(24, 24));
    // A QActionGroup is exclusive by default, so checking one of the two actions unchecks the
    // other; FieldsToForm relies on this and checks just one.
    auto* kinds = new QActionGroup(this);
    BtBudget = TransactionType->addAction(QIcon::fromTheme(QStringLiteral("wallet-open")), QString());
    BtBudget->setObjectName(QStringLiteral("BtBudget"));
    BtSave = TransactionType->addAction(QIcon::fromTheme(QStringLiteral("wallet-closed")), QString());
    BtSave->setObjectName(QStringLiteral("BtSave"));
    for (QAction* a : {BtBudget, BtSave}) {
        a->setCheckable(true);
        kinds->addAction(a);
    }
    BtBudget->setChecked(true);
    // The expanding spacer takes up the free width and pushes the settings button to the far end
    // of the bar.
    auto* spacer = new QWidget(TransactionType);
    spacer->setObjectName(QStringLiteral("BtSeparator"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    TransactionType->addWidget(spacer);
    BtExSettings = TransactionType->addAction(QIcon::fromTheme(QStringLiteral("configure")), QString());
    BtExSettings->setObjectName(QStringLiteral("BtExSettings"));
    BtExSettings->setCheckable(true);
    TabToKindBar(*TransactionType);

    LeftPanel = new QWidget;
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    LbAmount = BudgetRowLabel(LeftPanel);
    EdValue = new QLineEdit(LeftPanel);
    EdValue->setObjectName(QStringLiteral("EdValue"));
    EdValue->setAlignment(Qt::AlignRight);
    LbCurrency = BudgetRowLabel(LeftPanel);
    CBCurrency = new QComboBox(LeftPanel);
    CBCurrency->setObjectName(QStringLiteral("CBCurrency"));
    LbInterval = BudgetRowLabel(LeftPanel);
    CBInterval = new QComboBox(LeftPanel);
    CBInterval->setObjectName(QStringLiteral("CBInterval"));
    // Eight empty entries that InitForm captions by index; both loops must keep the same count.
    for (int i = 0; i < 8; ++i) CBInterval->addItem(QString());
    // Builds a check box with a date field that can be edited while the box is checked. The box
    // and field are passed as references to member pointers, so one helper fills both the start
    // and the end pair.
    auto dateRow = [this](QCheckBox*& box, TDateField*& edit, const char* boxName, const char* editName) {
        auto* row = new QWidget(LeftPanel);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        box = new QCheckBox(row);
        box->setObjectName(QString::fromLatin1(boxName));
        edit = new TDateField(row);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setEnabled(false);
        layout->addWidget(box);
        layout->addWidget(edit, 1);
        connect(box, &QCheckBox::toggled, edit, &QWidget::setEnabled);
        return row;
    };
    LbStart = BudgetRowLabel(LeftPanel);
    QWidget* startRow = dateRow(CBBeginDate, EdBeginDate, "CBBeginDate", "EdBeginDate");
    LbEnds = BudgetRowLabel(LeftPanel);
    QWidget* endRow = dateRow(CBEndDate, EdEndDate, "CBEndDate", "EdEndDate");
    LbName = BudgetRowLabel(LeftPanel);
    EdName = new QLineEdit(LeftPanel);
    EdName->setObjectName(QStringLiteral("EdName"));
    LbComment = BudgetRowLabel(LeftPanel);
    LbComment->setAlignment(Qt::AlignRight | Qt::AlignTop);
    EdComment = new QPlainTextEdit(LeftPanel);
    EdComment->setObjectName(QStringLiteral("EdComment"));
    EdComment->setTabChangesFocus(true); // Tab goes on to the next control, as from any field

    // Labels take 40 % of the width, fields 60 %.
    auto* grid = new QGridLayout(LeftPanel);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setContentsMargins(8, 8, 8, 8);
    const std::pair<QLabel*, QWidget*> rows[] = {{LbAmount, EdValue}, {LbCurrency, CBCurrency}, {LbInterval, CBInterval},
                                                 {LbStart, startRow},  {LbEnds, endRow},         {LbName, EdName},
                                                 {LbComment, EdComment}};
    int r = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
        ++r;
    }
    // After the loop r is 7, so row 6, the comment, takes all the spare height.
    grid->setRowStretch(r - 1, 1);

    FrameCategorySelector1 = new TFrameCategorySelector;
    FrameCategorySelector1->setObjectName(QStringLiteral("FrameCategorySelector1"));
    auto* settings = new QWidget;
    auto* settingsLayout = new QVBoxLayout(settings);
    CBAccumulate = new QCheckBox(settings);
    CBAccumulate->setObjectName(QStringLiteral("CBAccumulate"));
    CBDepth = new QComboBox(settings);
    CBDepth->setObjectName(QStringLiteral("CBDepth"));
    // The entry at index 0 reads "1" and the one at index 29 reads "30", so a depth index is one
    // less than the number shown.
    for (int i = 1; i <= 30; ++i) CBDepth->addItem(QString::number(i));
    settingsLayout->addWidget(CBAccumulate);
    settingsLayout->addWidget(CBDepth);
    settingsLayout->addStretch(1);

    CategoriesPanel = new TSidePanel(0, QStringLiteral("CategoriesPanel"), FrameCategorySelector1, nullptr);
    // BuildFilterPanel also assigns the member pointers of its check boxes, buttons, list and
    // menu. The connections to the custom boxes further down therefore have to come after these
    // two calls.
    IncludeFiltersPanel = new TSidePanel(1, QStringLiteral("IncludeFiltersPanel"), BuildFilterPanel(false), nullptr);
    ExcludeFiltersPanel = new TSidePanel(2, QStringLiteral("ExcludeFiltersPanel"), BuildFilterPanel(true), nullptr);
    SettingsPanel = new TSidePanel(3, QStringLiteral("SettingsPanel"), settings, nullptr);
    panels_ = {CategoriesPanel, IncludeFiltersPanel, ExcludeFiltersPanel, SettingsPanel};
    for (TSidePanel* p : panels_) connect(p, &TSidePanel::Expanding, this, &TFormEditBudget::PanelExpanding);
    RightSplitter = LayOutEditor(this, TransactionType, LeftPanel, panels_, kBudgetFormSplitter, FiltersPanel, LbOkReason,
                                 FrameAccessRestrictions1);
    FiltersPanel->setObjectName(QStringLiteral("FiltersPanel"));

    // The entry menus both filter panels share.
    auto entryMenu = [this](QMenu*& menu, const char* name) {
        menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(name));
    };
    entryMenu(AccountsMenu, "AccountsMenu");
    entryMenu(CategoryMenu, "CategoryMenu");
    entryMenu(FamilyMenu, "FamilyMenu");
    entryMenu(PayeeMenu, "PayeeMenu");
    entryMenu(ProjectMenu, "ProjectMenu");
    entryMenu(TagsMenu, "TagsMenu");

    // Reacts to triggered, which is emitted for the user's click but not for setChecked.
    // rightPanelShown_ thus follows the user's choice, and done stores it.
    connect(BtExSettings, &QAction::triggered, this, [this](bool checked) {
        rightPanelShown_ = checked;
        ShowSidePanels(*FiltersPanel, *BtExSettings, checked);
    });
    // currentIndexChanged isn't emitted when the index stays the same, which is why FieldsToForm
    // also calls IntervalChanged itself.
    connect(CBInterval, &QComboBox::currentIndexChanged, this, &TFormEditBudget::IntervalChanged);
    connect(CBAccumulate, &QCheckBox::toggled, CBDepth, &QWidget::setEnabled);
    connect(EdValue, &QLineEdit::textChanged, this, &TFormEditBudget::UpdateOk);
    connect(CBCurrency, &QComboBox::currentIndexChanged, this, &TFormEditBudget::UpdateOk);
    // Connected after the date rows were built. Qt calls slots in the order of connection, so the
    // date field is already enabled or disabled when UpdateOk looks at it.
    for (QCheckBox* box : {CBBeginDate, CBEndDate}) connect(box, &QCheckBox::toggled, this, &TFormEditBudget::UpdateOk);
    for (TDateField* date : {EdBeginDate, EdEndDate}) connect(date, &TDateField::DateEdited, this, &TFormEditBudget::UpdateOk);
    // The calculator's result is written in the format of the currency selected at that moment.
    AttachCalculator(EdValue, [this](double value) { return session_.AmountText(value, CBCurrency->currentIndex()); });
    // The whole amount is selected when the field is entered, so that typing replaces it.
    EdValue->installEventFilter(this);
    // The two custom boxes exclude each other. Unchecking the other one runs its handler with on
    // false, which changes no box, so the calls don't go round in a circle.
    connect(CBIncludeCustom, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CBExcludeCustom->setChecked(false);
        UpdateFilterCaptions();
    });
    connect(CBExcludeCustom, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CBIncludeCustom->setChecked(false);
        UpdateFilterCaptions();
    });
    for (QCheckBox* box : {CBTransfers, CBLoans, CBIncludeUncleared})
        connect(box, &QCheckBox::toggled, this, &TFormEditBudget::UpdateFilterCaptions);
}

TFormEditBudget::~TFormEditBudget() = default;

// Builds either panel from the same code. The references below are bound to the include or the
// exclude members, so the assignments further down set the form's own pointers. Every connection
// captures exclude, which tells the shared handlers which list they serve.
QWidget* TFormEditBudget::BuildFilterPanel(bool exclude)
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    auto box = [panel, layout](QCheckBox*& b, const char* name, bool checked) {
        b = new QCheckBox(panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(checked);
        layout->addWidget(b);
    };
    QToolButton*& add = exclude ? BtAddExcludeFilter : BtAddIncludeFilter;
    QToolButton*& del = exclude ? BtDelExcludeFilter : BtDelIncludeFilter;
    QListWidget*& list = exclude ? ExcludeFiltersList : IncludeFiltersList;
    QMenu*& kinds = exclude ? AddExcludeFilterMenu : AddIncludeFilterMenu;
    if (exclude) {
        box(CBExcludeCustom, "CBExcludeCustom", false);
    } else {
        box(CBTransfers, "CBTransfers", true);
        box(CBLoans, "CBLoans", true);
        box(CBIncludeUncleared, "CBIncludeUncleared", false);
        box(CBIncludeCustom, "CBIncludeCustom", false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    add = new QToolButton(panel);
    add->setObjectName(exclude ? QStringLiteral("BtAddExcludeFilter") : QStringLiteral("BtAddIncludeFilter"));
    add->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    // With this mode the arrow opens the menu of kinds, while a click on the button itself runs
    // ShowKindMenu, which goes straight to the kind chosen last.
    add->setPopupMode(QToolButton::MenuButtonPopup);
    del = new QToolButton(panel);
    del->setObjectName(exclude ? QStringLiteral("BtDelExcludeFilter") : QStringLiteral("BtDelIncludeFilter"));
    del->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    del->setEnabled(false);
    buttons->addWidget(add);
    buttons->addWidget(del);
    layout->addLayout(buttons);
    list = new QListWidget(panel);
    list->setObjectName(exclude ? QStringLiteral("ExcludeFiltersList") : QStringLiteral("IncludeFiltersList"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setItemDelegate(new TFilterRowDelegate(list));
    list->setIconSize(QSize(20, 20));
    // No scroll bar is needed because FillFilterLists makes the list as tall as all its rows.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(list, 1);

    kinds = new QMenu(this);
    kinds->setObjectName(exclude ? QStringLiteral("AddExcludeFilterMenu") : QStringLiteral("AddIncludeFilterMenu"));
    auto* group = new QActionGroup(kinds);
    for (uint8_t kind : kKindsShown) {
        QAction* a = kinds->addAction(KindIcon(kind), QString());
        a->setObjectName(QStringLiteral("%1%2").arg(exclude ? QStringLiteral("BtExc") : QStringLiteral("BtInc")).arg(kind));
        // The action carries its kind code, so InitForm can find its caption whatever its position
        // in the menu.
        a->setData(kind);
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, exclude, kind] { ChooseKind(exclude, kind); });
    }
    add->setMenu(kinds);
    connect(add, &QToolButton::clicked, this, [this, exclude] { ShowKindMenu(exclude); });
    connect(del, &QToolButton::clicked, this, [this, exclude] { DeleteSelectedFilters(exclude); });
    connect(list, &QListWidget::itemSelectionChanged, this, &TFormEditBudget::UpdateFilterButtons);
    return panel;
}

// Sets captions, the access and category frames and the stored window layout once; later calls
// return at the flag. Everything that depends on the budget being edited is left to Prepare, which
// may run again for another id.
void TFormEditBudget::InitForm()
{
    if (initialized_) return;
    ApplyFormFont(*this);
    EdBeginDate->FitToDates();
    EdEndDate->FitToDates();
    setWindowTitle(Tr(26000, "Target"));
    BtBudget->setText(Tr(1081, "Budget"));
    BtSave->setText(Tr(26005, "Save"));
    BtExSettings->setText(Tr(50, "Advanced settings"));
    LbName->setText(Tr(9, "Name"));
    LbComment->setText(Tr(6002, "Comment"));
    LbAmount->setText(Tr(6006, "Amount"));
    LbCurrency->setText(Tr(1084, "Currency"));
    LbInterval->setText(Tr(26001, "Time interval"));
    LbStart->setText(Tr(17017, "Starting on"));
    LbEnds->setText(Tr(17016, "Ends"));
    CategoriesPanel->SetCaption(Tr(2069, "Categorization"));
    includeCaption_ = Tr(26002, "Include filters");
    excludeCaption_ = Tr(26003, "Exclude filters");
    SettingsPanel->SetCaption(Tr(26502, "History"));
    CBAccumulate->setText(Tr(26004, "Accumulate previous values"));
    CBTransfers->setText(Tr(1090, "Transfers"));
    CBLoans->setText(Tr(1102, "Loans"));
    CBIncludeUncleared->setText(Tr(23006, "Uncleared transactions"));
    const QString custom = platform::AsTypedCaption(QString::fromStdU16String(db_->GetFixedString(1)));
    CBIncludeCustom->setText(custom);
    CBExcludeCustom->setText(custom);
    for (int i = 0; i < 8; ++i) CBInterval->setItemText(i, IntervalCaption(static_cast<uint32_t>(i)));
    weekHint_ = ADate::WeekOfYear(ADate::Today()) % 2 == 0 ? Tr(17021, "Current week is odd")
                                                             : Tr(17022, "Current week is even");
    // Indexed by the kind code in the action's data, not by menu position: code 4 is Tags and code
    // 5 Project, although the menu lists projects first.
    static const std::pair<int, const char*> kKindTexts[] = {{409, "Account"}, {406, "Category"}, {407, "Family member"},
                                                             {33107, "Payee"}, {408, "Tags"},     {427, "Project"}};
    for (QMenu* menu : {AddIncludeFilterMenu, AddExcludeFilterMenu})
        for (QAction* a : menu->actions()) {
            const auto& [id, english] = kKindTexts[a->data().toInt()];
            a->setText(Tr(id, english));
        }
    // Has to happen before FillFilterLists, which puts these texts into the rows.
    filterTexts_.Localize();

    FrameAccessRestrictions1->Init(db_);
    FrameCategorySelector1->Init(this, vemar::rootBudget, db_);

    RestoreEditorWindow(*this, *RightSplitter, kBudgetFormSection, kBudgetFormMinWidth, kBudgetFormMinHeight,
                        kBudgetFormSplitter);
    initialized_ = true;
}

// --- running --------------------------------------------------------------------------------------

bool TFormEditBudget::Prepare(uint64_t id)
{
    // The order matters. Captions and the frames come first, then the session, whose currencies
    // fill the combo box before FieldsToForm selects one by index. The filter lists need the
    // session's budget. UpdateOk comes last because it does nothing while the fields are being
    // loaded.
    InitForm();
    session_.Begin(id, ADate::Today());
    // Without a currency the form can't be used: Prepare reports false and Execute returns without
    // showing the dialog.
    if (session_.Currencies().empty()) return false;
    CBCurrency->clear();
    for (const TCurrencyChoice& c : session_.Currencies()) CBCurrency->addItem(c.Name);
    FitListField(*CBCurrency);
    FitEditorToFields(*RightSplitter);
    FieldsToForm(session_.Loaded());
    if (session_.ViewOnly()) FrameAccessRestrictions1->SetViewOnly();
    FillFilterLists();
    FillAccountsMenu();
    UpdateOk();
    return true;
}

// True when the budget was added or stored. A cancelled dialog gives false, and so does an
// accepted one whose commit ended in another outcome.
bool TFormEditBudget::Execute(uint64_t id)
{
    if (!Prepare(id)) return false;
    if (exec() != QDialog::Accepted) return false;
    return result_.outcome == TEditorOutcome::Added || result_.outcome == TEditorOutcome::Stored;
}

// Copies the fields into the widgets, with ShownFields as its counterpart: a new field has to be
// added to both. loading_ holds back UpdateOk, which would otherwise judge a half-filled form at
// every change. The filter captions aren't held back, but Prepare calls FillFilterLists afterwards
// and that sets them again.
void TFormEditBudget::FieldsToForm(const TBudgetFormFields& f)
{
    loading_ = true;
    EdValue->setText(f.AmountText);
    CBCurrency->setCurrentIndex(f.CurrencyIndex);
    CBInterval->setCurrentIndex(f.Interval);
    CBBeginDate->setChecked(f.StartOn);
    EdBeginDate->SetDate(f.Start);
    CBEndDate->setChecked(f.EndOn);
    EdEndDate->SetDate(f.End);
    CBAccumulate->setChecked(f.Accumulate);
    CBDepth->setCurrentIndex(f.DepthIndex);
    // Set directly because toggled isn't emitted when the check box already had this state.
    CBDepth->setEnabled(f.Accumulate);
    EdName->setText(f.Name);
    EdComment->setPlainText(f.Comment);
    (f.Savings ? BtSave : BtBudget)->setChecked(true);
    CBTransfers->setChecked(f.Transfers);
    CBLoans->setChecked(f.Loans);
    CBIncludeUncleared->setChecked(f.IncludeUncleared);
    CBIncludeCustom->setChecked(f.IncludeCustom);
    // If both custom flags are set, this later call wins: its handler unchecks the include box.
    CBExcludeCustom->setChecked(f.ExcludeCustom);
    FrameAccessRestrictions1->SetAccess(f.ReadOnly, f.Hidden, f.Owner);
    FrameCategorySelector1->LoadSelection(f.Ids, f.Tags);
    IntervalChanged();
    loading_ = false;
}

// Takes a snapshot of the widgets without changing the session, so OkBlockReason can call it after
// each edit. The filters aren't among these fields, as they are already in the session's budget.
TBudgetFormFields TFormEditBudget::ShownFields() const
{
    TBudgetFormFields f;
    f.AmountText = EdValue->text();
    f.CurrencyIndex = CBCurrency->currentIndex();
    f.Interval = CBInterval->currentIndex();
    f.StartOn = CBBeginDate->isChecked();
    f.Start = EdBeginDate->Date();
    f.EndOn = CBEndDate->isChecked();
    f.End = EdEndDate->Date();
    f.Accumulate = CBAccumulate->isChecked();
    f.DepthIndex = CBDepth->currentIndex();
    f.Name = EdName->text();
    f.Comment = EdComment->toPlainText();
    f.Savings = BtSave->isChecked();
    f.Transfers = CBTransfers->isChecked();
    f.Loans = CBLoans->isChecked();
    f.IncludeUncleared = CBIncludeUncleared->isChecked();
    f.IncludeCustom = CBIncludeCustom->isChecked();
    f.ExcludeCustom = CBExcludeCustom->isChecked();
    f.ReadOnly = FrameAccessRestrictions1->IsReadOnly();
    f.Hidden = FrameAccessRestrictions1->IsHidden();
    f.Owner = FrameAccessRestrictions1->Owner();
    FrameCategorySelector1->ReadSelection(f.Ids, f.Tags);
    return f;
}

// Both OK and Cancel end here, and returning without QDialog::done keeps the dialog open. An
// accept passes through the button state, the block reason, Collect and Commit in turn, and each
// can stop it. The window layout is stored for a cancelled dialog as well.
void TFormEditBudget::done(int result)
{
    if (result == QDialog::Accepted) {
        // The reason is worked out again here instead of relying on the button alone, since accept
        // can be reached without a click on it.
        if (!FrameAccessRestrictions1->BtOk->isEnabled() || !OkBlockReason().isEmpty()) return;
        // Collect can still refuse the fields; UpdateOk then shows the current reason and the form
        // stays open.
        if (!session_.Collect(ShownFields())) {
            UpdateOk();
            return;
        }
        result_ = session_.Commit();
        if (result_.outcome == TEditorOutcome::Refused) {
            // Said, and the form stays open: the user may still cancel.
            ShowMessage(this, TMessageKind::Warning, Tr(kTextStoreRefused, kEnglishStoreRefused));
            return;
        }
        if (result_.outcome == TEditorOutcome::Gone) {
            ShowMessage(this, TMessageKind::Warning, Tr(kTextEntryGone, kEnglishEntryGone));
            // The entry no longer exists, so the dialog closes as rejected and Execute returns
            // false.
            result = QDialog::Rejected;
        }
    }
    StoreEditorWindow(*this, *RightSplitter, kBudgetFormSection, rightPanelShown_);
    QDialog::done(result);
}

// Returns the first reason found, or an empty string when OK is allowed. The start date is checked
// before the end date, and both before the session's own rules. A disabled date field is skipped,
// so a bad date behind an unchecked box doesn't block.
QString TFormEditBudget::OkBlockReason() const
{
    const std::pair<const QLabel*, const TDateField*> dates[] = {{LbStart, EdBeginDate}, {LbEnds, EdEndDate}};
    for (const auto& [label, date] : dates)
        if (date->isEnabled())
            if (QString reason = date->Reason(label->text()); !reason.isEmpty()) return reason;
    return session_.BlockReason(ShownFields());
}

// Keeps the button and the text beside it in step, as both come from the same reason. An empty
// reason enables OK and clears the label.
void TFormEditBudget::UpdateOk()
{
    if (loading_) return;
    const QString reason = OkBlockReason();
    FrameAccessRestrictions1->EnableOk(reason.isEmpty());
    LbOkReason->setText(reason);
}

// Interval 0 disables the accumulate box but leaves its check mark as it was. Intervals 6 and 7
// show the week hint as a tooltip, and the others clear it.
void TFormEditBudget::IntervalChanged()
{
    const int interval = CBInterval->currentIndex();
    CBAccumulate->setEnabled(interval != 0);
    CBInterval->setToolTip(interval == 6 || interval == 7 ? weekHint_ : QString());
}

// --- filters --------------------------------------------------------------------------------------

void TFormEditBudget::FillFilterLists()
{
    // Both row vectors are made anew from the session's budget, so this has to follow every change
    // to its filters. They are kept as members because UpdateFilterCaptions counts from them.
    const std::vector<TBudgetFilter>& filters = session_.Budget().filters;
    includeRows_ = FilterListRows(*db_, filters, false, filterTexts_);
    excludeRows_ = FilterListRows(*db_, filters, true, filterTexts_);
    const std::pair<QListWidget*, const std::vector<TFilterRow>*> lists[] = {{IncludeFiltersList, &includeRows_},
                                                                            {ExcludeFiltersList, &excludeRows_}};
    for (const auto& [list, rows] : lists) {
        list->clear();
        for (const TFilterRow& row : *rows) {
            auto* item = new QListWidgetItem(list);
            item->setText(row.Text);
            // The entry id travels with the item; the delegate, the delete button and the deletion
            // all read it from here.
            item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(row.Id));
            if (row.IsHeading()) {
                item->setIcon(KindIcon(row.Kind));
                // Leaving out the selectable flag keeps headings out of the selection, so they
                // can't be chosen for deletion.
                item->setFlags(Qt::ItemIsEnabled);
                if (!row.Present) item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            } else {
                // A negative picture index is raised to 0 before the cast, which would otherwise
                // turn it into a huge unsigned number.
                item->setIcon(TIconList::Shared().Icon(static_cast<uint32_t>(std::max(row.ImageIndex, 0))));
            }
        }
        // The six headings alone need 6 * 28 = 168 pixels plus the frame; with two filters it is 8
        // * 28 = 224.
        list->setFixedHeight(static_cast<int>(rows->size()) * kFilterRowHeight + 2 * list->frameWidth());
    }
    // Measured after the lists got their new fixed heights, because the size hint of the panel
    // body depends on them.
    for (TSidePanel* panel : {IncludeFiltersPanel, ExcludeFiltersPanel}) panel->SetBodyHeight(panel->Body->sizeHint().height());
    UpdateFilterButtons();
    UpdateFilterCaptions();
}

// Sets both delete buttons whichever list changed. It also runs after a refill, when the old
// selection is gone and the buttons have to be disabled again.
void TFormEditBudget::UpdateFilterButtons()
{
    auto anySelected = [](QListWidget* list) {
        for (QListWidgetItem* item : list->selectedItems())
            if (item->data(Qt::UserRole).toULongLong() != 0) return true;
        return false;
    };
    BtDelIncludeFilter->setEnabled(anySelected(IncludeFiltersList));
    BtDelExcludeFilter->setEnabled(anySelected(ExcludeFiltersList));
}

// The number in brackets counts the filter rows and the checked boxes of the panel. With Transfers
// and Loans checked and two include filters the caption ends in "(4)". The exclude panel has one
// box to add.
void TFormEditBudget::UpdateFilterCaptions()
{
    int include = FilterCount(includeRows_);
    for (QCheckBox* box : {CBTransfers, CBLoans, CBIncludeUncleared, CBIncludeCustom}) include += box->isChecked() ? 1 : 0;
    const int exclude = FilterCount(excludeRows_) + (CBExcludeCustom->isChecked() ? 1 : 0);
    IncludeFiltersPanel->SetCaption(QStringLiteral("%1 (%2)").arg(includeCaption_).arg(include));
    ExcludeFiltersPanel->SetCaption(QStringLiteral("%1 (%2)").arg(excludeCaption_).arg(exclude));
}

void TFormEditBudget::DeleteSelectedFilters(bool exclude)
{
    QListWidget* list = exclude ? ExcludeFiltersList : IncludeFiltersList;
    // The ids are collected before anything changes, since FillFilterLists deletes the items they
    // are read from. RemoveFilter gets the list's side as well, so it takes out a filter of this
    // list alone.
    std::vector<uint64_t> ids;
    for (QListWidgetItem* item : list->selectedItems())
        if (const uint64_t id = item->data(Qt::UserRole).toULongLong(); id != 0) ids.push_back(id);
    for (uint64_t id : ids) RemoveFilter(session_.Budget().filters, id, exclude);
    FillFilterLists();
}

// Takes an id chosen in an entry menu and adds it to the list named by addToExclude_. An unknown
// account id adds nothing. For the other kinds an id that isn't a category opens the picker for
// several entries. The lists are rebuilt in every case, also after a cancelled picker.
void TFormEditBudget::PickFilter(uint8_t kind, uint64_t id)
{
    if (kind == TBudgetFilter::kAccount) {
        if (db_->FindAccount(id) != nullptr) AddFilter(session_.Budget().filters, kind, id, addToExclude_);
    } else if (db_->FindCategory(id) != nullptr) {
        AddFilter(session_.Budget().filters, kind, id, addToExclude_);
    } else if (kind < 6) {
        // The root item: several entries of the list at once.
        std::vector<uint64_t> chosen;
        bool confirmed = false;
        {
            // The inner block destroys the picker before its choices are applied and the menu is
            // rebuilt.
            TFormSelectType picker(this, db_);
            confirmed = picker.SelectMany(chosen, kKindRoots[kind]);
        }
        if (confirmed)
            for (uint64_t c : chosen) AddFilter(session_.Budget().filters, kind, c, addToExclude_);
        BuildKindMenuOf(kind, true); // the picker may have changed the list
    }
    FillFilterLists();
}

void TFormEditBudget::FillAccountsMenu()
{
    AccountsMenu->clear();
    // Cleared together with the menu, so no tag of an earlier run is left pointing to an account.
    menuIds_[TBudgetFilter::kAccount].clear();
    // No balances: the menu names the accounts only, those the user may see (not one hidden through
    // its account group either).
    std::vector<vemar::TAccount> accounts;
    db_->GetAccounts(accounts, true);
    int tag = 0;
    for (const vemar::TAccount& a : accounts) {
        if (db_->IsAccountHidden(a)) continue;
        QAction* item = AccountsMenu->addAction(TIconList::Shared().Icon(static_cast<uint32_t>(std::max(a.icon, 0))),
                                                platform::MenuCaption(*AccountsMenu, QString::fromStdU16String(a.name)));
        item->setObjectName(QStringLiteral("Account_Item%1").arg(a.GetId()));
        item->setData(++tag);
        menuIds_[TBudgetFilter::kAccount][tag] = a.GetId();
        // The id is copied for the handler because the account variable ends with the loop. The
        // pick runs directly here, unlike in the other kind menus, since PickFilter doesn't
        // rebuild the accounts menu.
        const uint64_t id = a.GetId();
        connect(item, &QAction::triggered, this, [this, id] { PickFilter(TBudgetFilter::kAccount, id); });
    }
}

// Ordered by kind code, so tags come before projects. An unknown kind gives null, and callers that
// use the result at once must pass a code below 6.
QMenu* TFormEditBudget::KindMenu(uint8_t kind)
{
    QMenu* const menus[] = {AccountsMenu, CategoryMenu, FamilyMenu, PayeeMenu, TagsMenu, ProjectMenu};
    return kind < 6 ? menus[kind] : nullptr;
}

// Clamped to stay inside the array, so any code above 5 gets the project map; BuildKindMenuOf
// turns such codes away before it asks.
TKindMenuIds& TFormEditBudget::KindIds(uint8_t kind) { return menuIds_[std::min<uint8_t>(kind, 5)]; }

// Fills the menu of one category-like kind and the map from item tag to entry id. Accounts are
// left out because Prepare fills their menu. With force true the caller asks for a rebuild even if
// the menu was built before, as PickFilter does after the picker.
void TFormEditBudget::BuildKindMenuOf(uint8_t kind, bool force)
{
    if (kind == TBudgetFilter::kAccount || kind >= 6) return;
    static const std::pair<int, const char*> kRootTexts[] = {{0, ""},
                                                             {2020, "Select category..."},
                                                             {2021, "Select family member..."},
                                                             {2068, "Select payee..."},
                                                             {2022, "Select tags..."},
                                                             {2073, "Select project..."}};
    const auto& [textId, english] = kRootTexts[kind];
    TKindMenuIds& ids = KindIds(kind);
    BuildKindMenu(force, *db_, kKindRoots[kind], *KindMenu(kind),
                  [this, kind, &ids](QAction* item) {
                      if (item == nullptr || item->menu() != nullptr) return; // a submenu opening
                      const auto found = ids.find(item->data().toInt());
                      if (found == ids.end()) return;
                      // After the menu has closed: a pick may build the menu anew, item and all.
                      const uint64_t id = found->second;
                      // With the form as context, Qt drops the pending call if the form is
                      // destroyed first.
                      QTimer::singleShot(0, this, [this, kind, id] { PickFilter(kind, id); });
                  },
                  Tr(textId, english), ids);
}

// Remembers the kind for this panel, shows its icon on the add button and opens its entry menu at
// once. After Payee (3) was chosen, the next click on that button opens the payee menu without
// asking for the kind again.
void TFormEditBudget::ChooseKind(bool exclude, uint8_t kind)
{
    (exclude ? excludeKind_ : includeKind_) = kind;
    (exclude ? BtAddExcludeFilter : BtAddIncludeFilter)->setIcon(KindIcon(kind));
    ShowKindMenu(exclude);
}

void TFormEditBudget::ShowKindMenu(bool exclude)
{
    // Set before any menu opens. The entry menus serve both panels, so this flag alone tells
    // PickFilter where the entry goes.
    addToExclude_ = exclude;
    QToolButton* button = exclude ? BtAddExcludeFilter : BtAddIncludeFilter;
    // The lower left corner of the button in screen coordinates, so that the menu drops down from
    // it.
    const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
    const int kind = exclude ? excludeKind_ : includeKind_;
    // A negative value means no kind has been chosen for this panel yet, so the menu of kinds
    // comes first.
    if (kind < 0) {
        (exclude ? AddExcludeFilterMenu : AddIncludeFilterMenu)->popup(at);
        return;
    }
    BuildKindMenuOf(static_cast<uint8_t>(kind), false);
    KindMenu(static_cast<uint8_t>(kind))->popup(at);
}

// --- messages and layout --------------------------------------------------------------------------

bool TFormEditBudget::event(QEvent* event)
{
    // A null result means an ordinary Qt event, which goes to the base class. A posted message
    // counts as handled even when its id isn't one the form reacts to.
    const platform::TMessage* m = platform::TakeMessage(event);
    if (m == nullptr) return QDialog::event(event);
    if (m->id == kMsgRefresh) {
        // The category selector: its choice or its height changed.
        CategoriesPanel->SetBodyHeight(FrameCategorySelector1->GetPreferredHeight());
        // Follows the new panel height, and UpdateOk then runs because the category choice may
        // have changed what blocks OK.
        FitEditorToFields(*RightSplitter);
        UpdateOk();
    }
    return true;
}

bool TFormEditBudget::eventFilter(QObject* watched, QEvent* event)
{
    // Delayed until the event loop runs again: when a click gives the focus, the mouse press that
    // follows would place the cursor and drop a selection made right away. The event itself is
    // passed on unchanged.
    if (watched == EdValue && event->type() == QEvent::FocusIn) QTimer::singleShot(0, EdValue, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

// Brings back the stored state of the side panels at every show and keeps it in rightPanelShown_,
// so that done stores the same state if the user doesn't change it. The include panel is opened,
// and the amount gets the focus, which also selects its text through the event filter.
void TFormEditBudget::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    rightPanelShown_ = SidePanelsWereShown(kBudgetFormSection);
    ShowSidePanels(*FiltersPanel, *BtExSettings, rightPanelShown_);
    IncludeFiltersPanel->Open();
    EdValue->setFocus();
}


// Keeps one side panel open at a time. The category panel's height is read again just before it
// opens, because the selector's preferred height can change with its choice. The splitter is
// fitted last, once the other panels have been collapsed.
void TFormEditBudget::PanelExpanding(TSidePanel* panel)
{
    if (panel == CategoriesPanel) CategoriesPanel->SetBodyHeight(FrameCategorySelector1->GetPreferredHeight());
    CollapseOtherPanels(panels_, panel);
    FitEditorToFields(*RightSplitter);
}

} // namespace ui
