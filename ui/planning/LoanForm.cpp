/*
 * Builds and runs the modal loan dialog, leaving what may be stored and what has to be paid back
 * to the session object. The constructor creates the controls and connects them, then Open fills
 * them from the session. An edit goes through ComputeAmountToPay when the amount or the terms
 * change, or straight to UpdateOk; both take the controls' values from ReadForm and ask the
 * session. Pressing OK ends in done, which commits the same kind of snapshot. The loading_ flag
 * silences the handlers while the controls are being filled, so a half-filled form is not computed
 * or checked.
 */
#include "ui/planning/LoanForm.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "model/Category.h"
#include "model/LoanAmount.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/AccountItem.h"
#include "ui/common/AmountField.h"
#include "ui/common/CalculatorField.h"
#include "ui/common/DateField.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/MessageBoxes.h"
#include "ui/editor/CategorySelectorFrame.h"
#include "ui/editor/TransactionForm.h"
#include "ui/planning/PlanEditorParts.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace ui {

namespace {

constexpr int kMinWidth = 600;
constexpr int kMinHeight = 415;
constexpr int kLoanFormSplitter = 280;
// The window's size, its splitter and the side panels' visibility are restored in InitForm and
// showEvent and stored in done. They share this section name, so a change here drops what users
// have saved.
const QString kLoanFormSection = QStringLiteral("EditLoan");

QLineEdit* AmountEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

// A calculator result in a number field: ten significant digits, never an exponent.
QString CalculatorText(double value) { return NumberFieldText(value); }

// The rows of the account list: "none" first, then each account with its picture and balance.
class TLoanAccountDelegate : public QStyledItemDelegate {
public:
    TLoanAccountDelegate(const std::vector<vemar::TAccount>& accounts, vemar::TDataBase* db, QObject* parent)
        : QStyledItemDelegate(parent), accounts_(accounts), db_(db)
    {
    }
    // Row 0 is "none" and has no account behind it, so row 3 of the list draws accounts_[2]. Rows
    // outside the vector fall back to the plain delegate painting instead of indexing past its
    // end.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row() - 1;
        if (row < 0 || row >= static_cast<int>(accounts_.size())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        TAccountRowState state;
        state.selected = option.state & QStyle::State_Selected;
        state.showBalance = true;
        // DrawAccountItem gets the palette and the rectangle but no font, so the item's font has
        // to be on the painter beforehand.
        painter->setFont(option.font);
        DrawAccountItem(*painter, option.palette, row, option.rect, state, accounts_[static_cast<size_t>(row)],
                        &TIconList::Shared(), TIconList::kIconSize, db_);
    }
    // Rows are at least 29 pixels high, "none" included, so the list keeps an even rhythm. An
    // account row also replaces the default width with one measured for its balance, because the
    // default hint knows just the name and the icon.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), 29));
        const int row = index.row() - 1;
        if (row >= 0 && row < static_cast<int>(accounts_.size()))
            size.setWidth(AccountItemWidth(option.fontMetrics, accounts_[static_cast<size_t>(row)], true, db_));
        return size;
    }

private:
    // Held by reference: the vector must outlive the delegate and keep the order in which the
    // combo box rows were added, or rows would show another account.
    const std::vector<vemar::TAccount>& accounts_;
    vemar::TDataBase* db_;
};

} // namespace

// A null db selects the program's own database. session_ is built from *db_, so db_ must stay
// declared before session_ in the class. Captions are left empty here and set by InitForm on the
// first Open.
TFormEditLoan::TFormEditLoan(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase()), session_(*db_)
{
    setObjectName(QStringLiteral("TFormEditLoan"));
    ApplyFormFontName(*this);
    setMinimumSize(kMinWidth, kMinHeight);

    // The bar creates the three actions and writes them to the members whose addresses are passed,
    // so nothing may use BtBorrow, BtLend or BtExSettings before this call.
    TransactionType =
        EditorKindBar(this, {{&BtBorrow, "BtBorrow", "go-down"}, {&BtLend, "BtLend", "go-up"}}, BtExSettings);
    BtBorrow->setChecked(true);

    BuildLeftPanel();
    BuildPercentPanel();
    // Both panel bodies must exist before the TSidePanel objects are made around them: this frame
    // for the categories, and Panel3, which BuildPercentPanel has just created.
    FrameCategorySelector1 = new TFrameCategorySelector;
    CategoriesPanel = new TSidePanel(0, QStringLiteral("CategoriesPanel"), FrameCategorySelector1, nullptr);
    PercentPanel = new TSidePanel(1, QStringLiteral("PercentPanel"), Panel3, nullptr);
    panels_ = {CategoriesPanel, PercentPanel};
    for (TSidePanel* p : panels_) connect(p, &TSidePanel::Expanding, this, &TFormEditLoan::PanelExpanding);
    // This call also sets SettingsPanel, LbOkReason and FrameAccessRestrictions1, which the
    // following lines and the handlers rely on. LeftPanel and panels_ have to be complete by now.
    RightSplitter = LayOutEditor(this, TransactionType, LeftPanel, panels_, kLoanFormSplitter, SettingsPanel, LbOkReason,
                                 FrameAccessRestrictions1);
    SettingsPanel->setObjectName(QStringLiteral("SettingsPanel"));

    // triggered comes from user action and not from setChecked, so LoanToForm has to call
    // BtBorrowClick itself after choosing the kind. One slot serves both buttons because it reads
    // the state of BtBorrow.
    connect(BtBorrow, &QAction::triggered, this, &TFormEditLoan::BtBorrowClick);
    connect(BtLend, &QAction::triggered, this, &TFormEditLoan::BtBorrowClick);
    // The choice is remembered in rightPanelShown_ so that done can store it for the next time the
    // editor is shown.
    connect(BtExSettings, &QAction::triggered, this, [this](bool checked) {
        rightPanelShown_ = checked;
        ShowSidePanels(*SettingsPanel, *BtExSettings, checked);
    });
    connect(CBAccount, &QComboBox::currentIndexChanged, this, &TFormEditLoan::CBAccountChange);
    // A currency chosen leaves the amount to pay as it stands (typed or computed); its decimals decide
    // only how the field reads.
    connect(CBCurrency, &QComboBox::currentIndexChanged, this, &TFormEditLoan::UpdateOk);
    // textEdited reports typing but not setText, so filling the form does not start a computation
    // through these two fields. The spin box, check box and combo box signals below do fire on
    // program changes, which is why the handlers test loading_.
    connect(EdAmount, &QLineEdit::textEdited, this, &TFormEditLoan::ComputeAmountToPay);
    connect(EdPercent, &QLineEdit::textEdited, this, &TFormEditLoan::ComputeAmountToPay);
    connect(EdPeriod, &QSpinBox::valueChanged, this, &TFormEditLoan::ComputeAmountToPay);
    connect(CBFixedPayments, &QCheckBox::toggled, this, &TFormEditLoan::ComputeAmountToPay);
    connect(CBPercentType, &QComboBox::currentIndexChanged, this, &TFormEditLoan::CBPercentTypeChange);
    connect(CBFixed, &QCheckBox::toggled, this, &TFormEditLoan::CBFixedClick);
    // A typed amount to pay is checked but not recomputed. It stands until the loan amount or one
    // of the terms changes.
    connect(EdTotalAmount, &QLineEdit::textEdited, this, &TFormEditLoan::UpdateOk);
    connect(EdName, &QLineEdit::textEdited, this, &TFormEditLoan::UpdateOk);
    for (TDateField* date : {EdDate, EdRepaymentDate}) connect(date, &TDateField::DateEdited, this, &TFormEditLoan::UpdateOk);
}

TFormEditLoan::~TFormEditLoan() = default;

// Creates the left column without captions. LeftPanel has no parent yet; LayOutEditor receives it
// later in the constructor.
void TFormEditLoan::BuildLeftPanel()
{
    LeftPanel = new QWidget;
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    LbAmount = EditorRowLabel(LeftPanel);
    EdAmount = AmountEdit(LeftPanel, "EdAmount");
    LbCurrency = EditorRowLabel(LeftPanel);
    CBCurrency = new QComboBox(LeftPanel);
    CBCurrency->setObjectName(QStringLiteral("CBCurrency"));
    LbAccount = EditorRowLabel(LeftPanel);
    CBAccount = new TAccountComboBox(LeftPanel);
    CBAccount->setObjectName(QStringLiteral("CBAccount"));
    CBAccount->setIconSize(QSize(TIconList::kIconSize, TIconList::kIconSize));
    LbDate = EditorRowLabel(LeftPanel);
    EdDate = new TDateField(LeftPanel);
    EdDate->setObjectName(QStringLiteral("EdDate"));
    LbRepaymentDate = EditorRowLabel(LeftPanel);
    EdRepaymentDate = new TDateField(LeftPanel);
    EdRepaymentDate->setObjectName(QStringLiteral("EdRepaymentDate"));
    LbName = EditorRowLabel(LeftPanel);
    EdName = new QLineEdit(LeftPanel);
    EdName->setObjectName(QStringLiteral("EdName"));
    LbComment = EditorRowLabel(LeftPanel);
    // The comment field is several lines tall, so its label stays level with the first line
    // instead of the middle.
    LbComment->setAlignment(Qt::AlignRight | Qt::AlignTop);
    EdComment = new QPlainTextEdit(LeftPanel);
    EdComment->setObjectName(QStringLiteral("EdComment"));
    // Tab moves on to the next control as in the other fields; otherwise it would put a tab
    // character into the comment.
    EdComment->setTabChangesFocus(true);

    // Labels take 40 % of the width, fields 60 %.
    auto* grid = new QGridLayout(LeftPanel);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setContentsMargins(8, 8, 8, 8);
    const std::pair<QLabel*, QWidget*> rows[] = {{LbAmount, EdAmount},   {LbCurrency, CBCurrency},
                                                 {LbAccount, CBAccount}, {LbDate, EdDate},
                                                 {LbRepaymentDate, EdRepaymentDate}, {LbName, EdName},
                                                 {LbComment, EdComment}};
    int row = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        label->setBuddy(field);
        ++row;
    }
    // The loop leaves row at 7, so row 6, the comment, takes the spare height while the
    // single-line fields keep theirs.
    grid->setRowStretch(row - 1, 1);

    AttachCalculator(EdAmount, CalculatorText);
    // Routes the field's events through eventFilter, which selects the text on entry. The two
    // number fields of the percent panel do the same.
    EdAmount->installEventFilter(this);
}

// Creates the body of the repayment panel. The initial values set here run no handler, because the
// signals are connected afterwards in the constructor.
void TFormEditLoan::BuildPercentPanel()
{
    Panel3 = new QWidget;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    CBFixed = new QCheckBox(Panel3);
    CBFixed->setObjectName(QStringLiteral("CBFixed"));
    CBFixed->setChecked(true);
    EdTotalAmount = AmountEdit(Panel3, "EdTotalAmount");
    LbInterestRate = EditorRowLabel(Panel3);
    EdPercent = AmountEdit(Panel3, "EdPercent");
    EdPercent->setPlaceholderText(QStringLiteral("%"));
    CBPercentType = new QComboBox(Panel3);
    CBPercentType->setObjectName(QStringLiteral("CBPercentType"));
    // Two blank entries reserve the indexes the rest of the form relies on: 0 is interest charged
    // once, 1 is annual interest. InitForm puts the translated words on them, so their order must
    // not change.
    CBPercentType->addItems({QString(), QString()});
    LbPeriod = EditorRowLabel(Panel3);
    EdPeriod = new QSpinBox(Panel3);
    EdPeriod->setObjectName(QStringLiteral("EdPeriod"));
    // The spin box clamps to this range, so a loaded term outside it would show as the nearest
    // limit.
    EdPeriod->setRange(vemar::kLoanMinMonths, vemar::kLoanMaxMonths);
    EdPeriod->setValue(12);
    EdPeriod->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LbMonths = new QLabel(Panel3);
    CBFixedPayments = new QCheckBox(Panel3);
    CBFixedPayments->setObjectName(QStringLiteral("CBFixedPayments"));
    LbInterestRate->setBuddy(EdPercent);
    LbPeriod->setBuddy(EdPeriod);

    auto* grid = new QGridLayout(Panel3);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setColumnStretch(1, 1);
    grid->addWidget(CBFixed, 0, 0);
    grid->addWidget(EdTotalAmount, 0, 1, 1, 2);
    grid->addWidget(LbInterestRate, 1, 0);
    grid->addWidget(EdPercent, 1, 1);
    grid->addWidget(CBPercentType, 1, 2);
    grid->addWidget(LbPeriod, 2, 0);
    grid->addWidget(EdPeriod, 2, 1);
    grid->addWidget(LbMonths, 2, 2);
    grid->addWidget(CBFixedPayments, 3, 0, 1, 3);

    AttachCalculator(EdTotalAmount, CalculatorText);
    // A rate has no sign: "-" opens the calculator like the other operator keys.
    AttachCalculator(EdPercent, CalculatorText, false);
    EdTotalAmount->installEventFilter(this);
    EdPercent->installEventFilter(this);
}

// Runs its body once per dialog, so a second Open keeps the window as the user has arranged it. It
// must come before LoanToForm, which needs the account captions and the two initialised frames.
void TFormEditLoan::InitForm()
{
    if (initialized_) return;
    ApplyFormFont(*this);
    EdDate->FitToDates();
    EdRepaymentDate->FitToDates();
    setWindowTitle(Tr(415, "Loan"));
    BtExSettings->setText(Tr(50, "Advanced settings"));
    BtLend->setText(Tr(33003, "Lend"));
    BtBorrow->setText(Tr(33002, "Borrow"));
    CategoriesPanel->SetCaption(Tr(2069, "Categorization"));
    PercentPanel->SetCaption(Tr(33014, "Repayment amount"));
    LbName->setText(Tr(9, "Name"));
    LbComment->setText(Tr(6002, "Comment"));
    LbAmount->setText(Tr(6006, "Amount"));
    LbCurrency->setText(Tr(1084, "Currency"));
    LbDate->setText(Tr(2010, "Date"));
    LbRepaymentDate->setText(Tr(33101, "Repayment date"));
    // The account row has two possible captions. Both are kept, and BtBorrowClick shows the one
    // that suits the chosen kind.
    withdrawCaption_ = Tr(2001, "Withdraw from");
    targetCaption_ = Tr(2006, "Target account");
    LbInterestRate->setText(Tr(33008, "Interest rate"));
    CBPercentType->setItemText(0, Tr(33009, "Once"));
    CBPercentType->setItemText(1, Tr(33010, "Annual"));
    LbPeriod->setText(Tr(33011, "Crediting period"));
    LbMonths->setText(Tr(33012, "Months"));
    CBFixedPayments->setText(Tr(33013, "Fixed payments (annuity)"));
    CBFixed->setText(Tr(33017, "Fixed amount"));

    FrameAccessRestrictions1->Init(db_);
    FrameCategorySelector1->Init(this, vemar::rootLoans, db_);

    RestoreEditorWindow(*this, *RightSplitter, kLoanFormSection, kMinWidth, 480, kLoanFormSplitter);
    initialized_ = true;
}

// exec returns the code that done finally passed on. An OK whose commit neither added nor stored
// the loan is turned into Rejected there, so it gives false here.
bool TFormEditLoan::Execute(uint64_t loanId)
{
    Open(loanId);
    return exec() == QDialog::Accepted;
}

// The order matters: captions and frames first, then the session reads the loan, then the controls
// take its values. View-only mode is applied after the access values have been set.
void TFormEditLoan::Open(uint64_t loanId)
{
    InitForm();
    session_.Begin(loanId);
    LoanToForm();
    if (session_.ViewOnly()) FrameAccessRestrictions1->SetViewOnly();
    UpdateOk();
}

// Fills the controls with the handlers muted, then runs by hand those that set captions and
// enabled states. The lists are cleared first, so opening another loan does not append to the old
// entries.
void TFormEditLoan::LoanToForm()
{
    loading_ = true;
    const TLoanForm& f = session_.Initial();
    CBCurrency->clear();
    for (const TLoanCurrencyChoice& c : session_.Currencies()) CBCurrency->addItem(c.Name);
    FitListField(*CBCurrency);
    FitEditorToFields(*RightSplitter);
    CBAccount->clear();
    CBAccount->setItemDelegate(new TLoanAccountDelegate(session_.Accounts(), db_, CBAccount));
    // "none" has to be added first: AccountIndex counts it, so 0 means no account and the first
    // account is 1. A negative icon number becomes 0 in the loop below, since the cast to unsigned
    // would turn -1 into 4294967295.
    CBAccount->addItem(Tr(2030, "none"));
    for (const vemar::TAccount& a : session_.Accounts())
        CBAccount->addItem(TIconList::Shared().Icon(static_cast<uint32_t>(std::max(a.icon, 0))),
                           QString::fromStdU16String(a.name));
    (f.Borrowed ? BtBorrow : BtLend)->setChecked(true);
    EdName->setText(f.Name);
    EdComment->setPlainText(f.Comment);
    EdAmount->setText(f.AmountText);
    CBCurrency->setCurrentIndex(f.CurrencyIndex);
    CBAccount->setCurrentIndex(f.AccountIndex);
    EdDate->SetDate(f.Date);
    EdRepaymentDate->SetDate(f.RepaymentDate);
    CBFixed->setChecked(f.Fixed);
    EdPercent->setText(f.RateText);
    CBPercentType->setCurrentIndex(f.Once ? 0 : 1);
    EdPeriod->setValue(f.Months);
    CBFixedPayments->setChecked(f.Annuity);
    EdTotalAmount->setText(f.AmountToPayText);
    // The category selection lives in these members and not in a control. ReadForm takes it from
    // here, and the kMsgRefresh branch of event updates it.
    tagged_ = f.Tagged;
    tags_ = f.Tags;
    FrameAccessRestrictions1->SetAccess(f.ReadOnly, f.Hidden, f.Owner);
    FrameCategorySelector1->LoadSelection(tagged_, tags_);
    loading_ = false;
    // The inputs' states follow their choices; the currency and the amount to pay stay as loaded.
    BtBorrowClick();
    // The currency can be chosen freely just while no account is set. This is done directly
    // because CBAccountChange would also select the account's currency in place of the loaded one.
    CBCurrency->setEnabled(f.AccountIndex == 0);
    CBPercentTypeChange();
    CBFixedClick();
    // CBPercentTypeChange above has recomputed the amount to pay, and that would replace an amount
    // the user once typed by hand. The loaded text is therefore put back before the final check.
    EdTotalAmount->setText(f.AmountToPayText);
    UpdateOk();
}

// Takes a snapshot of the controls without judging it. Amounts and the rate stay as typed text, so
// the session also sees input that is no number.
TLoanForm TFormEditLoan::ReadForm() const
{
    TLoanForm f;
    f.Borrowed = BtBorrow->isChecked();
    f.Name = EdName->text();
    f.Comment = EdComment->toPlainText();
    f.AmountText = EdAmount->text();
    f.CurrencyIndex = CBCurrency->currentIndex();
    // A combo box without a selection reports -1, which counts as "none" here. The currency index
    // above is passed on unchanged.
    f.AccountIndex = std::max(CBAccount->currentIndex(), 0);
    f.Date = EdDate->Date();
    f.RepaymentDate = EdRepaymentDate->Date();
    f.Fixed = CBFixed->isChecked();
    f.AmountToPayText = EdTotalAmount->text();
    f.RateText = EdPercent->text();
    f.Once = CBPercentType->currentIndex() == 0;
    f.Months = EdPeriod->value();
    f.Annuity = CBFixedPayments->isChecked();
    f.Tagged = tagged_;
    f.Tags = tags_;
    f.ReadOnly = FrameAccessRestrictions1->IsReadOnly();
    f.Hidden = FrameAccessRestrictions1->IsHidden();
    f.Owner = FrameAccessRestrictions1->Owner();
    return f;
}

// --- handlers -------------------------------------------------------------------------------------

void TFormEditLoan::BtBorrowClick()
{
    // Borrowed money arrives in an account and lent money leaves one, so the same field is the
    // target in one case and the source in the other.
    LbAccount->setText(BtBorrow->isChecked() ? targetCaption_ : withdrawCaption_);
}

void TFormEditLoan::CBAccountChange()
{
    if (loading_) return;
    const int account = CBAccount->currentIndex();
    // Index 0 is "none" and -1 is no selection; both leave the currency free. With an account
    // chosen, its own currency applies and the box is locked.
    CBCurrency->setEnabled(account <= 0);
    // The money moves in the account's own currency, listed by the session when it is disabled.
    const int currency = session_.CurrencyIndexOfAccount(account);
    const std::vector<TLoanCurrencyChoice>& listed = session_.Currencies();
    // Asking for the account's currency may have lengthened the session's list, so the missing
    // names are appended before selecting: with 3 entries in the box and 4 listed, just index 3 is
    // added. Selecting first would point past the end of the box.
    for (int i = CBCurrency->count(); i < static_cast<int>(listed.size()); ++i)
        CBCurrency->addItem(listed[static_cast<size_t>(i)].Name);
    // A negative index means there is no currency to select, and the current choice stays.
    // UpdateOk is called below in any case, because selecting the same index again emits no
    // signal.
    if (currency >= 0) CBCurrency->setCurrentIndex(currency);
    UpdateOk();
}

void TFormEditLoan::CBPercentTypeChange()
{
    if (loading_) return;
    // The term and the annuity count just for annual interest. For interest charged once they are
    // greyed out but keep their values, so switching back brings them up again.
    const bool annual = CBPercentType->currentIndex() == 1;
    for (QWidget* w : {static_cast<QWidget*>(LbPeriod), static_cast<QWidget*>(EdPeriod), static_cast<QWidget*>(LbMonths),
                       static_cast<QWidget*>(CBFixedPayments)})
        w->setEnabled(annual);
    ComputeAmountToPay();
}

void TFormEditLoan::CBFixedClick()
{
    if (loading_) return;
    const bool fixed = CBFixed->isChecked();
    // Without a fixed amount there is no interest: the rate is emptied and the kind goes back to
    // once.
    if (!fixed) {
        EdPercent->clear();
        CBPercentType->setCurrentIndex(0);
        // Called explicitly because setCurrentIndex(0) emits nothing when the index is already 0,
        // and clear does not emit textEdited. Without it the amount to pay would still include the
        // rate just removed. It also disables the term and annuity controls, which the loop below
        // does not touch.
        CBPercentTypeChange();
    }
    for (QWidget* w : {static_cast<QWidget*>(EdTotalAmount), static_cast<QWidget*>(LbInterestRate),
                       static_cast<QWidget*>(EdPercent), static_cast<QWidget*>(CBPercentType)})
        w->setEnabled(fixed);
    UpdateOk();
}

// Hands the whole form to the session and shows its answer. setText does not emit textEdited, so
// there is no loop back through EdTotalAmount, and OK has to be checked here explicitly.
void TFormEditLoan::ComputeAmountToPay()
{
    if (loading_) return;
    EdTotalAmount->setText(session_.AmountToPayText(ReadForm()));
    UpdateOk();
}

QString TFormEditLoan::OkBlockReason() const
{
    // The first date box with a complaint wins, before the session is asked. The row's caption is
    // passed along for the wording.
    for (const auto& [label, date] : {std::pair{LbDate, EdDate}, std::pair{LbRepaymentDate, EdRepaymentDate}})
        if (QString reason = date->Reason(label->text()); !reason.isEmpty()) return reason;
    return session_.OkBlockReason(ReadForm());
}

// One string drives both effects: an empty reason enables OK and blanks the label, any other text
// disables OK and is shown.
void TFormEditLoan::UpdateOk()
{
    if (loading_) return;
    const QString reason = OkBlockReason();
    FrameAccessRestrictions1->EnableOk(reason.isEmpty());
    LbOkReason->setText(reason);
}

// accept, reject and closing the window end up here, so the window layout is stored on Cancel as
// well. The early returns leave the dialog open and store nothing.
void TFormEditLoan::done(int result)
{
    if (result == QDialog::Accepted) {
        if (!OkBlockReason().isEmpty()) return; // OK is disabled for a reason the user sees
        result_ = session_.Commit(ReadForm());
        // Anything but Added or Stored is told to the user. Refused keeps the editor open with the
        // input intact; any other outcome closes it as Rejected, so Execute does not report
        // success.
        if (result_.outcome != TEditorOutcome::Added && result_.outcome != TEditorOutcome::Stored) {
            ShowMessage(this, TMessageKind::Warning, session_.RefusalText());
            if (result_.outcome == TEditorOutcome::Refused) return; // the editor stays open
            result = QDialog::Rejected;
        }
    }
    StoreEditorWindow(*this, *RightSplitter, kLoanFormSection, rightPanelShown_);
    QDialog::done(result);
}

// --- messages and layout --------------------------------------------------------------------------

bool TFormEditLoan::event(QEvent* event)
{
    // Null means an ordinary Qt event, which goes to QDialog. A posted message ends here and
    // counts as handled even when its id is not kMsgRefresh.
    const platform::TMessage* m = platform::TakeMessage(event);
    if (m == nullptr) return QDialog::event(event);
    if (m->id == kMsgRefresh) { // the category selector changed
        FrameCategorySelector1->ReadSelection(tagged_, tags_);
        // The selector's preferred height can change with its selection, so the panel body is
        // resized before the splitter is fitted.
        CategoriesPanel->SetBodyHeight(FrameCategorySelector1->GetPreferredHeight());
        FitEditorToFields(*RightSplitter);
        UpdateOk();
    }
    return true;
}

// The selection waits for the next turn of the event loop, because the mouse press that gave the
// focus would place the cursor and undo it. Passing edit as context drops the call if the field is
// destroyed first. The event itself still reaches the field.
bool TFormEditLoan::eventFilter(QObject* watched, QEvent* event)
{
    // The number fields select their whole text when entered.
    if (event->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void TFormEditLoan::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The stored choice is read on each show and replaces the member's initial false, which done
    // would otherwise write back.
    rightPanelShown_ = SidePanelsWereShown(kLoanFormSection);
    ShowSidePanels(*SettingsPanel, *BtExSettings, rightPanelShown_);
    CategoriesPanel->Open();
    // Giving the amount the focus also selects its text through eventFilter, so typing replaces
    // the old value.
    EdAmount->setFocus();
}


// Runs when a side panel announces that it is about to open. Heights are set first, the other
// panels are then collapsed so that one is open at a time, and the splitter is fitted last to the
// result.
void TFormEditLoan::PanelExpanding(TSidePanel* panel)
{
    CategoriesPanel->SetBodyHeight(FrameCategorySelector1->GetPreferredHeight());
    if (panel == PercentPanel) PercentPanel->SetBodyHeight(Panel3->sizeHint().height());
    CollapseOtherPanels(panels_, panel);
    FitEditorToFields(*RightSplitter);
}

} // namespace ui
