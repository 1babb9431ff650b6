/*
 * Lets the user check off unreconciled transactions against a typed statement balance and stores
 * the result. Execute loads the accounts, runs the dialog and settles only after OK; the first
 * showing calls RefreshData, which fixes the scope, queries the rows and sets the balances. After
 * that, a new account, a new date or a refresh message from the list queries again, while a check
 * box or a typed balance only recomputes the sums. UpdateOk keeps OK disabled until both the date
 * and the balance can be read.
 */
#include "ui/transactions/ReconciliationForm.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/core/NumberText.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/CalculatorField.h"
#include "ui/common/DatePopup.h"
#include "ui/common/DialogGeometry.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"
#include "ui/transactions/ListMessages.h"
#include "ui/transactions/ListTexts.h"
#include "ui/transactions/TransactionCommands.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

namespace {

const QString kSection = QStringLiteral("Reconciliation");

QLineEdit* BalanceField(QWidget* parent, const char* name, bool readOnly)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setReadOnly(readOnly);
    // A read-only field takes the focus by a click but not by Tab, so the keyboard passes over it
    // while its text can still be selected and copied.
    if (readOnly) edit->setFocusPolicy(Qt::ClickFocus);
    edit->setMinimumWidth(130);
    return edit;
}

QLabel* FieldLabel(QWidget* parent, const char* name)
{
    return Named(new QLabel(parent), name);
}

// A field entered selects all of its text once the focus has settled.
class TSelectOnEnter : public QObject {
public:
    // The filter is a child of the field it watches, so it is deleted with the field and the
    // caller need not keep the pointer.
    explicit TSelectOnEnter(QLineEdit* field) : QObject(field), field_(field) { field->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // When a click brings the focus, the mouse press is handled after FocusIn and would undo a
        // selection made here. The zero timer puts selectAll behind the press, and with field_ as
        // its context the call is dropped if the field is gone.
        if (watched == field_ && event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, field_, &QLineEdit::selectAll);
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* field_;
};

} // namespace

// Builds the widgets and their connections only; captions, accounts and rows come later, from
// Execute. A null db stands for the program-wide database.
TFormReconciliation::TFormReconciliation(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase())
{
    setObjectName(QStringLiteral("FormReconciliation"));
    ApplyFormFontName(*this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setMinimumSize(945, 400);

    TopPanel = Named(new QWidget(this), "TopPanel");
    LbAccount = FieldLabel(TopPanel, "LbAccount");
    CBAccounts = Named(new QComboBox(TopPanel), "CBAccounts");
    CBAccounts->setIconSize(QSize(24, 24));
    CBAccounts->setMinimumWidth(220);
    LbDate = FieldLabel(TopPanel, "LbDate");
    EdDate = Named(new QLineEdit(TopPanel), "EdDate");
    EdDate->setMinimumWidth(110);
    BtDate = Named(new QToolButton(TopPanel), "BtDate");
    BtDate->setIcon(QIcon::fromTheme(QStringLiteral("view-calendar")));
    BtDate->setAutoRaise(true);
    LbCurrentBalance = FieldLabel(TopPanel, "LbCurrentBalance");
    EdCurrentBalance = BalanceField(TopPanel, "EdCurrentBalance", false);
    // The callback formats with the currency held in scope_ when it is called, not with the one
    // known while the window is built.
    BtCalc = AttachCalculator(EdCurrentBalance, [this](double v) { return Amount(v); });
    BtCalc->setObjectName(QStringLiteral("BtCalc"));
    LbClearedBalance = FieldLabel(TopPanel, "LbClearedBalance");
    EdCalculatedBalance = BalanceField(TopPanel, "EdCalculatedBalance", true);
    LbDifference = FieldLabel(TopPanel, "LbDifference");
    EdDifference = BalanceField(TopPanel, "EdDifference", true);
    LbLastReconciliation = FieldLabel(TopPanel, "LbLastReconciliation");
    for (QLineEdit* field : {EdCurrentBalance, EdCalculatedBalance, EdDifference}) new TSelectOnEnter(field);

    auto* top = new QGridLayout(TopPanel);
    top->setContentsMargins(0, 0, 0, 0);
    top->setHorizontalSpacing(8);
    top->addWidget(LbAccount, 0, 0);
    top->addWidget(CBAccounts, 1, 0);
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(0);
    dateRow->addWidget(EdDate, 1);
    dateRow->addWidget(BtDate);
    top->addWidget(LbDate, 0, 1);
    top->addLayout(dateRow, 1, 1);
    top->addWidget(LbLastReconciliation, 2, 1, 1, 2);
    top->setColumnStretch(2, 1);
    top->addWidget(LbCurrentBalance, 0, 3);
    top->addWidget(EdCurrentBalance, 1, 3);
    top->addWidget(LbClearedBalance, 0, 4);
    top->addWidget(EdCalculatedBalance, 1, 4);
    top->addWidget(LbDifference, 0, 5);
    top->addWidget(EdDifference, 1, 5);

    TransactionsFrame1 = Named(new TTransactionsFrame(this), "TransactionsFrame1");

    BottomPanel = Named(new QWidget(this), "BottomPanel");
    BottomPanel->setFixedHeight(40);
    BtSelectAll = Named(new QPushButton(BottomPanel), "BtSelectAll");
    BtClearAll = Named(new QPushButton(BottomPanel), "BtClearAll");
    for (QPushButton* b : {BtSelectAll, BtClearAll}) {
        b->setFocusPolicy(Qt::ClickFocus);
        // In a QDialog an auto-default button takes over Enter when it has the focus. With this
        // off, Enter still means OK after a click on one of these two.
        b->setAutoDefault(false);
    }
    LbOkReason = Named(new QLabel(BottomPanel), "LbOkReason");
    BtOk = Named(new QPushButton(BottomPanel), "BtOk");
    BtOk->setDefault(true);
    BtOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BtCancel = Named(new QPushButton(BottomPanel), "BtCancel");
    BtCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    auto* bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(BtSelectAll);
    bottom->addWidget(BtClearAll);
    bottom->addSpacing(12);
    bottom->addWidget(LbOkReason, 1);
    bottom->addWidget(BtOk);
    bottom->addWidget(BtCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addWidget(TopPanel);
    layout->addWidget(TransactionsFrame1, 1);
    layout->addWidget(BottomPanel);

    // activated comes only from a choice by the user, so filling the box and setting its index in
    // Execute starts no query.
    connect(CBAccounts, &QComboBox::activated, this, &TFormReconciliation::CBAccountsChange);
    // The query waits until the edit is finished; each keystroke only has OK checked again by the
    // connection below.
    connect(EdDate, &QLineEdit::editingFinished, this, &TFormReconciliation::EdDateChange);
    connect(EdDate, &QLineEdit::textEdited, this, &TFormReconciliation::UpdateOk);
    // The calendar opens on the day typed, though the list may still be that of the last date.
    AttachDateCalendar(
        EdDate, BtDate, [this] { return ReadDateField(EdDate->text()).value_or(date_); },
        [this](vemar::ADate date) {
            // setText does not emit editingFinished, so the handler is called directly afterwards.
            EdDate->setText(DateFieldText(date));
            EdDateChange();
        });
    // textEdited is not emitted by setText, so RefreshData and RequeryKeepingMarks can write this
    // field without coming back into the handler.
    connect(EdCurrentBalance, &QLineEdit::textEdited, this, &TFormReconciliation::EdCurrentBalanceChange);
    connect(BtSelectAll, &QPushButton::clicked, this, &TFormReconciliation::BtSelectAllClick);
    connect(BtClearAll, &QPushButton::clicked, this, &TFormReconciliation::BtClearAllClick);
    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormReconciliation::~TFormReconciliation() = default;

// Must run before the window is shown: the first showing calls RefreshData, which uses
// previousDateCaption_ and fills the list frame initialised here. Execute pairs the frame's Init
// with Deinit.
void TFormReconciliation::InitForm()
{
    ApplyFormFont(*this);
    previousDateCaption_ = Tr(25001, "Previous reconciliation date:");
    adjustmentDescription_ = Tr(25002, "Balance adjustment");
    adjustQuestion_ = Tr(25003, "Adjust balance?");
    allAccountsCaption_ = Tr(18021, "all");
    setWindowTitle(Tr(25000, "Reconciliation"));
    BtOk->setText(Tr(1, "OK"));
    BtCancel->setText(Tr(2, "Cancel"));
    LbAccount->setText(Tr(409, "Account"));
    LbDate->setText(Tr(2010, "Date"));
    LbCurrentBalance->setText(Tr(25004, "Current balance:"));
    LbClearedBalance->setText(Tr(25005, "Calculated balance:"));
    LbDifference->setText(Tr(25006, "Difference:"));
    BtSelectAll->setText(Tr(25008, "Select all"));
    BtClearAll->setText(Tr(25009, "Clear all"));
    TransactionsFrame1->Init(this, QStringLiteral("Reconciliation_transactions"), true, false, false, false, db_);
    TransactionsFrame1->Localize();
    TransactionsFrame1->SetViewOptions(false, false, false, false, false, true);
    TransactionsFrame1->SetListOptions(false, false, false, true, false, false);
    TransactionsFrame1->SetGroupOptions(false, false, false, false, true, false);
}

void TFormReconciliation::Execute()
{
    accounts_.clear();
    db_->GetAccountsWithBalances(accounts_, false, false, vemar::ADate::Today());
    // Leaves before InitForm, so there is no Deinit to make up for.
    if (accounts_.empty()) return;
    InitForm();
    RestoreDialogGeometry(*this, kSection, QSize(950, 500));
    CBAccounts->clear();
    // Item 0 is all accounts and item i is accounts_[i - 1]. ScopeOf and AdjustmentOf count the
    // same way, so accounts_ must keep its order while the window is open.
    CBAccounts->addItem(allAccountsCaption_);
    for (const vemar::TAccount& a : accounts_)
        CBAccounts->addItem(TIconList::Shared().Icon(static_cast<uint32_t>(a.icon)), QString::fromStdU16String(a.name));
    CBAccounts->setCurrentIndex(0);
    // Set before exec, because the query made on the first showing ends at date_.
    date_ = vemar::ADate::Today();
    EdDate->setText(DateFieldText(date_));
    // Settle reads the check marks from the list and the difference from its field, so it has to
    // come before Deinit.
    if (exec() == QDialog::Accepted) Settle();
    StoreDialogGeometry(*this, kSection);
    TransactionsFrame1->Deinit();
}

void TFormReconciliation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first showing queries; showing the window again (after it was minimised, say) keeps what
    // the user did.
    if (!shown_) {
        shown_ = true;
        RefreshData();
    }
}

QString TFormReconciliation::Amount(double value) const
{
    return AmountFieldText(value, CurrencyDecimals(*db_, scope_.CurrencyId));
}

// Hands back the whole read result rather than a number, so that each caller decides what a
// refused text means: a fallback through Or, or a test with Ok.
TFieldRead TFormReconciliation::ReadBalance(const QLineEdit* field) const
{
    return ReadAmountField(field->text(), CurrencyDecimals(*db_, scope_.CurrencyId));
}

// The date is tested first, so its reason is the one shown when both texts are refused. An empty
// reason means that both can be read, and only then is OK enabled.
void TFormReconciliation::UpdateOk()
{
    QString reason = DateFieldReason(LbDate->text(), EdDate->text());
    if (reason.isEmpty())
        reason = FieldReason(LbCurrentBalance->text(), EdCurrentBalance->text(), ReadBalance(EdCurrentBalance));
    LbOkReason->setText(reason);
    BtOk->setEnabled(reason.isEmpty());
}

// Starts over: the check marks and the typed balance are replaced by what the query gives.
// RequeryKeepingMarks saves and restores them around this call.
void TFormReconciliation::RefreshData()
{
    ++refreshes_;
    // The scope comes first, because the query, Amount and ReadBalance all take their currency
    // from it.
    scope_ = ScopeOf(accounts_, CBAccounts->currentIndex(), db_->GetViewState().mainCurrencyId,
                     [this](uint64_t from, uint64_t to) { return db_->GetExRate(from, to); }, vemar::ADate::Today());
    LbLastReconciliation->setText(scope_.PreviousDate == 0
                                      ? previousDateCaption_ + QStringLiteral(" --")
                                      : previousDateCaption_ + QLatin1Char(' ') + DateFieldText(scope_.PreviousDate));
    vemar::TTransactionQuery query;
    query.AccountIds = scope_.AccountIds;
    query.PeriodStart = vemar::ADate::kFirstDay; // the statement covers every day up to its date
    query.PeriodEnd = date_;
    db_->QueryTransactions(transactions_, scope_.CurrencyId, query);
    // Has to run before the list is filled, since it removes the reconciled rows from
    // transactions_. With an initial balance of 100 and reconciled amounts of 50 and -20, the base
    // is 130 and those two rows are not listed.
    balances_.Base = scope_.InitialBalance + TakeReconciled(transactions_);
    TransactionsFrame1->ShowTransactionList(transactions_, scope_.CurrencyId);
    // Read back from the filled list, so rows that come in already checked count from the start.
    balances_.CheckedTotal = TransactionsFrame1->GetCheckedTotal();
    // The statement balance is prefilled with the calculated one, so the window starts without a
    // difference until the user types or checks something.
    EdCurrentBalance->setText(Amount(balances_.Calculated()));
    // The statement balance is the one shown, rounded to the currency's decimals.
    balances_.Current = ReadBalance(EdCurrentBalance).Or(balances_.Calculated());
    UpdateBalances();
    UpdateOk();
}

// Answers a refresh message from the list. Marks are stored by row kind and key rather than by
// node, because nodes from before RefreshData cannot be relied on after it. The kind is part of
// the key because splits and single transactions are looked up in different tables, where ids
// could coincide.
void TFormReconciliation::RequeryKeepingMarks()
{
    QMap<QPair<int32_t, uint64_t>, platform::TCheck> marks;
    platform::TRowTree& tree = TransactionsFrame1->TransactionsTreeView->Tree();
    for (const platform::TRowNode* node : tree.Root().Children())
        marks.insert({node->Row.RowKind, node->Row.Key}, node->Check());
    // Taken before RefreshData, which overwrites the field.
    const QString typed = EdCurrentBalance->text();
    RefreshData();
    for (platform::TRowNode* node : tree.Root().Children()) {
        const auto it = marks.constFind({node->Row.RowKind, node->Row.Key});
        // Rows without a check box are left alone, and a row that was not listed before keeps the
        // mark it came with.
        if (it != marks.constEnd() && node->Check() != platform::TCheck::None && *it != node->Check())
            tree.SetCheck(*node, *it);
    }
    // The text goes back exactly as typed, even if it cannot be read. In that case Current stays
    // at the calculated balance RefreshData has just set, and UpdateOk holds OK back.
    EdCurrentBalance->setText(typed);
    balances_.Current = ReadBalance(EdCurrentBalance).Or(balances_.Current);
    UpdateBalances();
    UpdateOk();
}

// Sums the checked rows afresh instead of adding or taking off the one that changed, so it can be
// called after any change of marks. The fields show rounded texts while balances_ keeps the
// unrounded values. With a base of 130, checked rows of 25.5 and a statement of 160, the
// calculated balance is 155.5 and the difference 4.5.
void TFormReconciliation::UpdateBalances()
{
    balances_.CheckedTotal = TransactionsFrame1->GetCheckedTotal();
    EdCalculatedBalance->setText(Amount(balances_.Calculated()));
    EdDifference->setText(Amount(balances_.Difference()));
}

void TFormReconciliation::EdCurrentBalanceChange(const QString&)
{
    // A refused text leaves the balances as they were; OK waits until it reads.
    const TFieldRead read = ReadBalance(EdCurrentBalance);
    if (read.Ok()) {
        balances_.Current = read.value;
        UpdateBalances();
    }
    // Needed in both cases: it shows the reason for a refused text and clears it once the text can
    // be read.
    UpdateOk();
}

// A full restart, since the marks and the typed balance belong to the account chosen before.
void TFormReconciliation::CBAccountsChange() { RefreshData(); }

void TFormReconciliation::EdDateChange()
{
    // A text that names no day is kept as typed and refused: the list stays that of the last date
    // and OK waits.
    const std::optional<vemar::ADate> read = ReadDateField(EdDate->text());
    if (!read) {
        UpdateOk();
        return;
    }
    const vemar::ADate date = *read;
    // Rewrites what was typed in the standard form of the date field.
    EdDate->setText(DateFieldText(date));
    // editingFinished also comes when the field merely loses the focus. Without this test, leaving
    // the field with an unchanged date would query again and drop the user's check marks.
    if (date == date_) {
        UpdateOk();
        return;
    }
    date_ = date;
    RefreshData();
}

void TFormReconciliation::BtSelectAllClick()
{
    // The sums are brought up to date directly after the call, without relying on a message for
    // each row.
    TransactionsFrame1->SetAllChecked(true);
    UpdateBalances();
}

void TFormReconciliation::BtClearAllClick()
{
    TransactionsFrame1->SetAllChecked(false);
    UpdateBalances();
}

// Takes the messages the list frame posts to its host. A toggled check box needs only new sums; a
// refresh needs a new query that keeps the marks. Other message ids are consumed without effect,
// and events that carry no message go on to QDialog.
bool TFormReconciliation::event(QEvent* event)
{
    if (const platform::TMessage* m = platform::TakeMessage(event)) {
        if (m->id == kMsgRowChecked)
            UpdateBalances();
        else if (m->id == kMsgListRefresh)
            RequeryKeepingMarks();
        return true;
    }
    return QDialog::event(event);
}

// Runs once after OK. The adjustment is optional: the marks and the date are stored whether the
// user answers yes or no, and whatever becomes of the editor.
void TFormReconciliation::Settle()
{
    // The difference as shown, that is rounded to the currency's decimals.
    const double difference = ReadBalance(EdDifference).Or(0);
    const auto adjustment =
        AdjustmentOf(difference, accounts_, CBAccounts->currentIndex(), scope_.CurrencyId,
                     [this](uint64_t from, uint64_t to) { return db_->GetExRate(from, to); });
    if (adjustment && AskYesNo(this, adjustQuestion_)) {
        TEditorRequest request;
        request.Call = TEditorCall::WithValues;
        request.Description = adjustmentDescription_;
        request.Date = date_;
        // The sign decides the side, and the other account stays 0. With a statement of 90 and a
        // calculated balance of 100 the difference is -10, so the account becomes the source; with
        // +10 it would be the destination. The amount is passed on with its sign.
        request.FromAccountId = adjustment->Amount < 0 ? adjustment->AccountId : 0;
        request.ToAccountId = adjustment->Amount > 0 ? adjustment->AccountId : 0;
        request.Amount = adjustment->Amount;
        RunEditor(this, request);
    }
    // The adjustment is its own undo step, before the reconciliation's.
    std::vector<uint64_t> accountIds(scope_.AccountIds.begin(), scope_.AccountIds.end());
    // These are the accounts the query covered, so with all accounts chosen each of them is given
    // the statement date.
    const TChangeOutcome outcome = TransactionsFrame1->StoreReconciliationMarks(accountIds, date_);
    if (outcome.Passed > 0)
        ShowMessage(this, TMessageKind::Information, Counted(kTextReconcilePassedOver, outcome.Passed));
}

} // namespace ui
