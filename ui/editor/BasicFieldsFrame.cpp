/*
 * Shows and edits the basic fields of one transaction: description, date, accounts, amounts,
 * status and comment. Init has to run with a database before LoadTransaction, which otherwise
 * returns at once; StoreTransaction later writes the fields back into a record. Typed amounts go
 * to linker_, and ShowAmounts copies its texts into the fields. Both account boxes list accounts_
 * in order, so a row number is also an index into it. An edited description starts a history
 * search, whose answer returns through the event loop and is dropped when a newer search or a
 * cancel has overtaken it. The host hears of changes through posted messages.
 */
#include "ui/editor/BasicFieldsFrame.h"
#include "ui/editor/EditorMessages.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <limits>

#include "foundation/SettingsStorage.h"
#include "foundation/core/DateText.h"
#include "foundation/core/FormatSettings.h"
#include "foundation/core/NumberText.h"
#include "model/Transaction.h"
#include "platform/PostedMessage.h"
#include "platform/SuggestionMenu.h"
#include "store/DataBase.h"
#include "store/history/BalanceLoader.h"
#include "store/history/HistorySnapshot.h"
#include "store/history/HistoryThread.h"
#include "ui/common/AccountItem.h"
#include "ui/common/AmountField.h"
#include "ui/common/CalculatorField.h"
#include "ui/common/DatePopup.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"

namespace ui {

namespace {

// Enabled suggestions shown before the "..." item.
constexpr int kMenuLimit = 20;

QString RateText(double value) { return NumberFieldText(value); }

QLabel* RowLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* AmountField(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(QStringLiteral("0.00"), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

} // namespace

// The linker gets its formatting, its change notice and its decimals as callbacks into this frame.
// They test db_ when they run, so amounts use 2 decimals until Init has set a database.
TTransactionBasicSettingsFrame::TTransactionBasicSettingsFrame(QWidget* parent)
    : QWidget(parent),
      linker_([this](double v, uint64_t currency) { return AmountText(v, currency); }, RateText,
              [this] { Post(kAmountChanged); },
              [this](uint64_t currency) { return db_ != nullptr ? CurrencyDecimals(*db_, currency) : 2; })
{
    setObjectName(QStringLiteral("TransactionBasicSettingsFrame1"));
    LbDescription = RowLabel(this);
    EdDescription = new QLineEdit(this);
    EdDescription->setObjectName(QStringLiteral("EdDescription"));
    BtSuggestions = EdDescription->addAction(QIcon::fromTheme(QStringLiteral("go-down")), QLineEdit::TrailingPosition);
    LbDate = RowLabel(this);
    EdDate = new QLineEdit(this);
    EdDate->setObjectName(QStringLiteral("EdDate"));
    BtDate = new QToolButton(this);
    BtDate->setObjectName(QStringLiteral("BtDate"));
    BtDate->setIcon(QIcon::fromTheme(QStringLiteral("view-calendar")));
    BtDate->setAutoRaise(true);
    LbAccount = RowLabel(this);
    CBAccount = new TAccountComboBox(this);
    CBAccount->setObjectName(QStringLiteral("CBAccount"));
    LbPrice = RowLabel(this);
    EdPrice = AmountField(this, "EdPrice");
    LbQuantity = RowLabel(this);
    EdQuantity = AmountField(this, "EdQuantity");
    LbAmount = RowLabel(this);
    EdAmount = AmountField(this, "EdAmount");
    BtPriceRows = EdAmount->addAction(QIcon::fromTheme(QStringLiteral("view-more-symbolic")), QLineEdit::LeadingPosition);
    BtPriceRows->setObjectName(QStringLiteral("BtPriceRows"));
    LbTax = RowLabel(this);
    EdTax = AmountField(this, "EdTax");
    LbTargetAccount = RowLabel(this);
    CBTargetAccount = new TAccountComboBox(this);
    CBTargetAccount->setObjectName(QStringLiteral("CBTargetAccount"));
    LbStatus = RowLabel(this);
    CBStatus = new QComboBox(this);
    CBStatus->setObjectName(QStringLiteral("CBStatus"));
    LbComment = RowLabel(this);
    LbComment->setAlignment(Qt::AlignRight | Qt::AlignTop);
    EdComment = new QPlainTextEdit(this);
    EdComment->setObjectName(QStringLiteral("EdComment"));
    EdComment->setTabChangesFocus(true); // Tab goes on to the next control, as from any field
    QuickExpensesMenu = new platform::TSuggestionMenu(this);
    QuickExpensesMenu->setObjectName(QStringLiteral("QuickExpensesMenu"));
    QuickExpensesMenu->SetEditField(EdDescription);

    grid_ = new QGridLayout(this);
    grid_->setColumnStretch(0, 40);
    grid_->setColumnStretch(1, 60);
    grid_->setHorizontalSpacing(12);
    auto* dateRow = new QHBoxLayout;
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->addWidget(EdDate, 1);
    dateRow->addWidget(BtDate);
    // The description is placed by itself because the date row, which is a layout and not a
    // widget, follows it. The grid then runs: 0 description, 1 date, 2 gap, 3 to 9 the other seven
    // pairs, 10 gap, 11 comment, which takes the spare height.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {LbDescription, EdDescription}, {LbAccount, CBAccount}, {LbPrice, EdPrice},
        {LbQuantity, EdQuantity},       {LbAmount, EdAmount},   {LbTax, EdTax},
        {LbTargetAccount, CBTargetAccount}, {LbStatus, CBStatus},
    };
    int row = 0;
    grid_->addWidget(rows[0].first, row, 0);
    grid_->addWidget(rows[0].second, row++, 1);
    grid_->addWidget(LbDate, row, 0);
    grid_->addLayout(dateRow, row++, 1);
    grid_->setRowMinimumHeight(row++, 12);
    for (size_t i = 1; i < std::size(rows); ++i) {
        grid_->addWidget(rows[i].first, row, 0);
        grid_->addWidget(rows[i].second, row++, 1);
    }
    grid_->setRowMinimumHeight(row++, 12);
    grid_->addWidget(LbComment, row, 0);
    grid_->addWidget(EdComment, row, 1);
    grid_->setRowStretch(row, 1);

    // textEdited is raised by the user's typing and not by setText, so filling the field from a
    // record or a chosen suggestion starts no search.
    connect(EdDescription, &QLineEdit::textEdited, this, &TTransactionBasicSettingsFrame::EdDescriptionChange);
    connect(BtSuggestions, &QAction::triggered, this, [this] {
        // The list shows only while the description has the focus; its button hands it there.
        EdDescription->setFocus(Qt::OtherFocusReason);
        // The button searches with an empty text, whatever the description holds, so the list is
        // not narrowed by it.
        StartSearch(QString());
    });
    EdDescription->installEventFilter(this);
    connect(EdDate, &QLineEdit::textEdited, this, &TTransactionBasicSettingsFrame::EdDateEdited);
    connect(EdDate, &QLineEdit::editingFinished, this, &TTransactionBasicSettingsFrame::EdDateEditingFinished);
    AttachDateCalendar(EdDate, BtDate, [this] { return date_; }, [this](vemar::ADate date) { ShowDate(date); });
    connect(BtPriceRows, &QAction::triggered, this, &TTransactionBasicSettingsFrame::EdAmountLeftButtonClick);
    for (auto field : {TAmountLinker::kPrice, TAmountLinker::kQuantity, TAmountLinker::kAmount, TAmountLinker::kTax}) {
        connect(AmountEdit(field), &QLineEdit::textEdited, this,
                [this, field](const QString& text) { AmountEdited(field, text); });
        // A calculator result comes back through textEdited like a typed amount.
        AttachCalculator(AmountEdit(field), [this, field](double v) { return linker_.FormatFor(field, v); });
    }
    // activated comes from the user's choice alone. Code that calls setCurrentIndex has to see to
    // it that CBAccountChange runs as well, as LoadTransaction does through SetKind.
    for (QComboBox* box : {CBAccount, CBTargetAccount})
        connect(box, &QComboBox::activated, this, [this] { CBAccountChange(); });
    date_ = vemar::ADate::Today();
    ShowDate(date_);
}

// Cancels a running search while the members its answer would use still exist. An answer already
// queued goes with the frame, since Qt drops queued calls whose receiver is destroyed.
TTransactionBasicSettingsFrame::~TTransactionBasicSettingsFrame() { CancelSearch(); }

// The captions are read first because SetKind and UpdatePriceRows put them together again later.
// With a null database the captions and status items are still set, but initialized_ stays as it
// was and nothing can be loaded.
void TTransactionBasicSettingsFrame::Init(QObject* host, vemar::TDataBase* db)
{
    amountCaption_ = Tr(2032, "Amount");
    priceCaption_ = Tr(2031, "Price");
    exchangeRateCaption_ = Tr(2033, "Exchange rate");
    quantityCaption_ = Tr(2034, "Quantity");
    withdrawFromCaption_ = Tr(2001, "Withdraw from");
    targetAccountCaption_ = Tr(2006, "Target account");
    LbAccount->setText(withdrawFromCaption_);
    LbTargetAccount->setText(targetAccountCaption_);
    LbTax->setText(Tr(425, "Tax/Discount"));
    LbAmount->setText(amountCaption_);
    LbQuantity->setText(quantityCaption_);
    LbPrice->setText(priceCaption_);
    LbComment->setText(Tr(2008, "Comment"));
    LbDate->setText(Tr(2010, "Date"));
    LbDescription->setText(Tr(2014, "Description"));
    LbStatus->setText(Tr(2065, "Transaction status"));
    CBStatus->clear();
    CBStatus->addItem(FrameIcon(TFrameIcon::Uncleared), Tr(2066, "Uncleared"));
    CBStatus->addItem(FrameIcon(TFrameIcon::Cleared), Tr(2050, "Cleared"));
    CBStatus->addItem(FrameIcon(TFrameIcon::Reconciled), Tr(2067, "Reconciled"));
    host_ = host;
    db_ = db;
    if (db_ == nullptr) return;
    CBAccount->setItemDelegate(new TAccountItemDelegate(accounts_, true, db_, CBAccount));
    CBTargetAccount->setItemDelegate(new TAccountItemDelegate(accounts_, true, db_, CBTargetAccount));
    // The first callback carries work over to the frame's own thread through its event loop, so
    // accounts_ and the boxes are touched there. The second receives the accounts with their
    // balances.
    balances_ = std::make_unique<vemar::TBalanceLoader>(
        [this](std::function<void()> f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); },
        [this](std::vector<vemar::TAccount> accounts) { UpdateAccountsBalance(accounts); });
    linker_.SetPriceVisible(ReadSettingInt(QStringLiteral("Transaction"), QStringLiteral("PriceVisible"), 0) == 1);
    UpdatePriceRows();
    initialized_ = true;
}

// Without a host the message is dropped, so the fields can change before Init.
void TTransactionBasicSettingsFrame::Post(int id)
{
    if (host_ != nullptr) platform::PostMessage(host_, id);
}

QString TTransactionBasicSettingsFrame::AmountText(double value, uint64_t currencyId) const
{
    return AmountFieldText(value, db_ != nullptr ? CurrencyDecimals(*db_, currencyId) : 2);
}

// Gives the reason for the first shown amount field that cannot be read, in the order price,
// quantity, amount, tax, or an empty string when all of them can. Hidden fields are passed over,
// so a leftover text there cannot block the user, who would not see it.
QString TTransactionBasicSettingsFrame::AmountReason() const
{
    // Only the fields that are shown are stored: hidden price rows store a quantity of 1 and no tax.
    const bool priceRows = linker_.PriceVisible() || linker_.Kind() == 2;
    const std::pair<TAmountLinker::Field, bool> fields[] = {
        {TAmountLinker::kPrice, priceRows && !linker_.QuantityDisabled()},
        {TAmountLinker::kQuantity, priceRows && !linker_.QuantityDisabled()},
        {TAmountLinker::kAmount, true},
        {TAmountLinker::kTax, linker_.PriceVisible()},
    };
    // Indexed by the linker's Field value, so the order here has to match that of the enum: price,
    // quantity, amount, tax.
    const QLabel* captions[] = {LbPrice, LbQuantity, LbAmount, LbTax};
    for (const auto& [field, shown] : fields) {
        if (!shown) continue;
        const TFieldRead read = linker_.Read(field);
        if (!read.Ok()) return FieldReason(captions[field]->text(), linker_.Text(field), read);
    }
    return {};
}

QLineEdit* TTransactionBasicSettingsFrame::AmountEdit(TAmountLinker::Field field) const
{
    switch (field) {
    case TAmountLinker::kPrice: return EdPrice;
    case TAmountLinker::kQuantity: return EdQuantity;
    case TAmountLinker::kAmount: return EdAmount;
    case TAmountLinker::kTax: return EdTax;
    }
    return EdAmount;
}

// The linker's texts into the fields; setText raises no textEdited, so nothing is taken back.
void TTransactionBasicSettingsFrame::ShowAmounts()
{
    for (auto field : {TAmountLinker::kPrice, TAmountLinker::kQuantity, TAmountLinker::kAmount, TAmountLinker::kTax}) {
        QLineEdit* edit = AmountEdit(field);
        // The field being typed in usually holds the linker's text already. Setting it again would
        // move the cursor to the end and clear the undo history, so equal texts are left alone.
        if (edit->text() != linker_.Text(field)) edit->setText(linker_.Text(field));
    }
    EdQuantity->setToolTip(linker_.QuantityHint());
    const bool linked = !linker_.QuantityDisabled();
    EdQuantity->setEnabled(linked);
    EdPrice->setEnabled(linked);
}

// The linker works out the dependent amounts from the edited one, and ShowAmounts then brings the
// other fields up to date.
void TTransactionBasicSettingsFrame::AmountEdited(TAmountLinker::Field field, const QString& text)
{
    linker_.Edit(field, text);
    ShowAmounts();
}

void TTransactionBasicSettingsFrame::SetAmountFromCurrency(double net)
{
    linker_.SetAmountFromCurrency(net);
    ShowAmounts();
}

// A transfer (kind 2) shows the price and quantity rows even when the price rows are switched off,
// since they hold its other amount and the exchange rate there. The tax row follows the switch in
// all kinds.
void TTransactionBasicSettingsFrame::UpdatePriceRows()
{
    const bool visible = linker_.PriceVisible();
    const bool transfer = linker_.Kind() == 2;
    for (QWidget* w : {static_cast<QWidget*>(LbPrice), static_cast<QWidget*>(EdPrice),
                       static_cast<QWidget*>(LbQuantity), static_cast<QWidget*>(EdQuantity)})
        w->setVisible(visible || transfer);
    LbTax->setVisible(visible);
    EdTax->setVisible(visible);
    BtPriceRows->setIcon(QIcon::fromTheme(visible ? QStringLiteral("go-up") : QStringLiteral("go-down")));
    BtPriceRows->setToolTip(priceCaption_ + QStringLiteral(", ") + quantityCaption_ + QStringLiteral(", ") +
                            Tr(425, "Tax/Discount"));
}

// The new state is also written to the settings, where Init reads it for the next frame. The
// linker is told of the switch after the rows have changed, and its texts are shown last because
// the toggle may have altered them.
void TTransactionBasicSettingsFrame::EdAmountLeftButtonClick()
{
    linker_.SetPriceVisible(!linker_.PriceVisible());
    UpdatePriceRows();
    Relayout();
    WriteSettingInt(QStringLiteral("Transaction"), QStringLiteral("PriceVisible"), linker_.PriceVisible() ? 1 : 0);
    linker_.PriceRowsToggled();
    ShowAmounts();
}

void TTransactionBasicSettingsFrame::Relayout() { updateGeometry(); }

// Kind 0 is a withdrawal, 1 a deposit and 2 a transfer. A deposit uses the first account box for
// its target, so the label changes and the second box stays hidden. The linker has to know the
// kind first, because UpdatePriceRows and CBAccountChange ask it.
void TTransactionBasicSettingsFrame::SetKind(int kind)
{
    linker_.SetKind(kind);
    LbAccount->setText(kind == 1 ? targetAccountCaption_ : withdrawFromCaption_);
    LbTargetAccount->setVisible(kind == 2);
    CBTargetAccount->setVisible(kind == 2);
    LbQuantity->setText(kind == 2 ? exchangeRateCaption_ : quantityCaption_);
    LbPrice->setText(kind == 2 ? amountCaption_ : priceCaption_);
    UpdatePriceRows();
    CBAccountChange();
}

// Gives null when nothing is selected. The pointer leads into accounts_, so it must not be kept
// across a change of that vector.
const vemar::TAccount* TTransactionBasicSettingsFrame::AccountAt(const QComboBox* box) const
{
    const int i = box->currentIndex();
    return i >= 0 && i < static_cast<int>(accounts_.size()) ? &accounts_[i] : nullptr;
}

// Hands the currencies of both boxes to the linker, then the rates in both directions, and posts
// the change to the host. A box without a choice counts as currency 0. Outside a transfer both
// rates stay 1, since the hidden second box takes no part.
void TTransactionBasicSettingsFrame::CBAccountChange()
{
    const vemar::TAccount* a = AccountAt(CBAccount);
    const vemar::TAccount* b = AccountAt(CBTargetAccount);
    const uint64_t ca = a ? a->currencyId : 0;
    const uint64_t cb = b ? b->currencyId : 0;
    linker_.SetCurrencies(ca, cb);
    double rate = 1;
    double reverse = 1;
    if (db_ != nullptr && linker_.Kind() == 2) {
        rate = db_->GetExRate(ca, cb);
        reverse = db_->GetExRate(cb, ca);
    }
    linker_.AccountsChanged(rate, reverse);
    ShowAmounts();
    Post(kAccountsChanged);
}

// A deposit has no source, so 0 is given although the first box has a choice: that one is the
// target, which GetToAccountId reports.
uint64_t TTransactionBasicSettingsFrame::GetFromAccountId() const
{
    if (linker_.Kind() == 1) return 0;
    const vemar::TAccount* a = AccountAt(CBAccount);
    return a ? a->GetId() : 0;
}

uint64_t TTransactionBasicSettingsFrame::GetToAccountId() const
{
    const vemar::TAccount* a = nullptr;
    if (linker_.Kind() == 1)
        a = AccountAt(CBAccount);
    else if (linker_.Kind() == 2)
        a = AccountAt(CBTargetAccount);
    return a ? a->GetId() : 0;
}

// A transfer has two accounts whose currencies may differ, so no single one can be named and 0 is
// given.
uint64_t TTransactionBasicSettingsFrame::GetAccountCurrencyId() const
{
    if (linker_.Kind() == 2) return 0;
    const vemar::TAccount* a = AccountAt(CBAccount);
    return a ? a->currencyId : 0;
}

int TTransactionBasicSettingsFrame::IndexOfAccount(uint64_t id) const
{
    for (size_t i = 0; i < accounts_.size(); ++i)
        if (accounts_[i].GetId() == id) return static_cast<int>(i);
    return -1;
}

// The rows are added in the order of accounts_, which AccountAt relies on. Whoever changes that
// vector has to call this again before a box is read.
void TTransactionBasicSettingsFrame::FillAccountLists()
{
    for (QComboBox* box : {CBAccount, CBTargetAccount}) {
        box->clear();
        for (const vemar::TAccount& a : accounts_)
            box->addItem(QIcon(), QString::fromStdU16String(a.name));
        // The closed box keeps room for the longest name it lists, "(an account hidden from you)"
        // too: the fields' column, and the form with it, are never narrower.
        box->setMinimumWidth(static_cast<TAccountComboBox*>(box)->FieldWidthForItems());
    }
}

void TTransactionBasicSettingsFrame::LoadTransaction(const vemar::TTransaction& t)
{
    if (!initialized_) return;
    // Keeps EdDescriptionChange from starting a search while the fields are being filled.
    loading_ = true;
    accounts_.clear();
    const bool all = ReadSettingInt(QStringLiteral("Accounts"), QStringLiteral("ShowHiddenAccounts"), 0) != 0;
    db_->GetAccountsWithBalances(accounts_, all, false, vemar::ADate::Today());
    // The record's own accounts are listed even when hidden from the list; an account that is
    // gone is not replaced by a placeholder: the list then shows no choice, and OK says why. One
    // hidden from the user shows neither its name, its pictures nor a balance.
    for (uint64_t id : {t.fromAccountId, t.toAccountId}) {
        // An id of 0 means no account on that side. The look in the list also covers a record with
        // the same account on both sides, which is added once.
        if (id == 0 || IndexOfAccount(id) >= 0) continue;
        const vemar::TBaseEntry* e = db_->FindEntry(id, vemar::tblObjects);
        if (e == nullptr || e->GetType() != vemar::etAccount) continue;
        // Works on a copy, so the name, pictures and balance blanked below for a hidden account do
        // not change the database's own entry.
        vemar::TAccount account(static_cast<const vemar::TAccount&>(*e));
        account.LoadStrings(*db_);
        if (db_->IsAccountHiddenById(id)) {
            account.name = vemar::TDataBase::HiddenAccountName();
            account.icon = 0;
            account.inGroup = false;
            account.firstInGroup = false;
            account.balances[1] = std::numeric_limits<double>::quiet_NaN();
        }
        accounts_.push_back(std::move(account));
    }
    FillAccountLists();

    int kind;
    // Both accounts make a transfer, a target alone a deposit, anything else a withdrawal: from 0
    // and to 7 gives kind 1. Rows holding something unusual are switched on, so a tax of 5 is not
    // hidden from the user. The quantity does not count for a transfer, whose quantity row is
    // shown anyway. The setting itself is not written here.
    if (t.fromAccountId != 0 && t.toAccountId != 0) {
        if (t.tax != 0) linker_.SetPriceVisible(true);
        kind = 2;
    } else {
        if (t.quantity != 1.0 || t.tax != 0) linker_.SetPriceVisible(true);
        kind = t.toAccountId != 0 ? 1 : 0;
    }
    const uint64_t first = kind == 1 ? t.toAccountId : t.fromAccountId;
    auto select = [this](QComboBox* box, uint64_t id) {
        const int i = IndexOfAccount(id);
        // A missing id takes the first account as a default, while an id that is not in the list
        // gives -1 and leaves the box without a choice. A withdrawal from account 7 thus selects 7
        // in the first box and row 0 in the hidden second one.
        box->setCurrentIndex(id == 0 ? (accounts_.empty() ? -1 : 0) : i);
    };
    select(CBAccount, first);
    select(CBTargetAccount, t.toAccountId);
    // Runs after the boxes have their choice, because it passes their currencies and rates to the
    // linker. The record's amounts are loaded after that, so they are not taken through the rates
    // of the newly selected accounts.
    SetKind(kind);
    linker_.Load(t);
    ShowAmounts();

    EdDescription->setText(QString::fromStdU16String(t.description));
    EdComment->setPlainText(QString::fromStdU16String(t.comment));
    ShowDate(t.date);
    // The box has three rows, so a stored status beyond 2 is shown as 2.
    CBStatus->setCurrentIndex(Clamp(t.status, 0, 2));
    categoryFilter_ = t.tagged.categoryId;
    loading_ = false;
    // Started last, once accounts_ holds the accounts whose balances UpdateAccountsBalance will
    // fill in.
    balances_->Start(*db_);
}

// Takes the date from date_, not from the text, so a text that names no day leaves the last date
// that was read. Whether the texts can be read is told by DateReason and AmountReason, not here.
// The account getters already place the ids by kind.
void TTransactionBasicSettingsFrame::StoreTransaction(vemar::TTransaction& t) const
{
    t.description = EdDescription->text().toStdU16String();
    t.comment = EdComment->toPlainText().toStdU16String();
    t.date = date_;
    // currentIndex is -1 when nothing is selected, which would turn into 255 in a uint8_t; it is
    // stored as 0 instead.
    t.status = static_cast<uint8_t>(std::max(0, CBStatus->currentIndex()));
    t.fromAccountId = GetFromAccountId();
    t.toAccountId = GetToAccountId();
    t.amountOut = linker_.GetWithdrawAmount();
    t.amountIn = linker_.GetDepositAmount();
    t.quantity = linker_.GetQuantity();
    t.tax = linker_.GetTax();
}

bool TTransactionBasicSettingsFrame::BalancePending() const { return balances_ && balances_->Pending(); }

void TTransactionBasicSettingsFrame::UpdateAccountsBalance(const std::vector<vemar::TAccount>& balances)
{
    // Matched by id and not by position, because the list may hold accounts added for the record,
    // and it may have been loaded anew since the balances were asked for.
    for (vemar::TAccount& a : accounts_)
        for (const vemar::TAccount& b : balances)
            if (b.GetId() == a.GetId()) {
                a.balances = b.balances;
                break;
            }
    CBAccount->update();
    CBTargetAccount->update();
}

// --- the date ---------------------------------------------------------------------------------------

void TTransactionBasicSettingsFrame::ShowDate(vemar::ADate date)
{
    // Sets the date and its text together. setText raises no textEdited, so EdDateEdited does not
    // read the text back.
    date_ = date;
    EdDate->setText(DateFieldText(date));
}

void TTransactionBasicSettingsFrame::EdDateEdited(const QString& text)
{
    // A text that names no day is kept as typed and refused (DateReason); the date stays the last
    // one that was read.
    if (const std::optional<vemar::ADate> date = ReadDateField(text)) date_ = *date;
}

void TTransactionBasicSettingsFrame::EdDateEditingFinished()
{
    // Rewrites a readable date in the usual form when the user leaves the field. This is not done
    // while typing, where it would change the text under the cursor.
    if (const std::optional<vemar::ADate> date = ReadDateField(EdDate->text())) ShowDate(*date);
}

QString TTransactionBasicSettingsFrame::DateReason() const
{
    // isVisibleTo asks whether the field would show if this frame did, so a frame that is itself
    // hidden at the moment still has its date checked.
    if (!EdDate->isVisibleTo(this) || !EdDate->isEnabled()) return {};
    return DateFieldReason(LbDate->text(), EdDate->text());
}

void TTransactionBasicSettingsFrame::SetDateEnabled(bool enabled)
{
    // A disabled box is not stored from: it shows the date that is.
    if (!enabled && EdDate->text() != DateFieldText(date_)) ShowDate(date_);
    EdDate->setEnabled(enabled);
    BtDate->setEnabled(enabled);
}

// --- description suggestions ---------------------------------------------------------------------

bool TTransactionBasicSettingsFrame::SuggestionsComing() const
{
    return search_ != nullptr || QuickExpensesMenu->isVisible();
}

// Can be called with no search running. For example, a search started at generation 4 has its
// answer queued; the cancel makes it 5, and the answer finds 4 and 5 unequal and is dropped.
void TTransactionBasicSettingsFrame::CancelSearch()
{
    ++searchGeneration_; // an answer already on its way for the older text is dropped
    if (search_) search_->Cancel();
    search_.reset();
}

void TTransactionBasicSettingsFrame::EdDescriptionChange(const QString& text)
{
    if (loading_) return;
    CancelSearch();
    // An emptied description just ends the search; the full list is asked for with the button or
    // the Down key.
    if (!text.isEmpty()) StartSearch(text);
}

void TTransactionBasicSettingsFrame::StartSearch(const QString& text)
{
    if (db_ == nullptr) return;
    CancelSearch();
    // Has to be read after CancelSearch, which raises the number; taken earlier, it would make the
    // search drop its own answer.
    const uint64_t generation = searchGeneration_;
    search_ = vemar::StartHistorySearch(
        *db_, text.toStdU16String(), categoryFilter_, GetFromAccountId(), GetToAccountId(),
        [this, generation](vemar::SuggestionAnswer results) {
            // The queued call runs after StartSearch has returned, so search_ is already set when
            // ShowHistory clears it, even if the answer comes at once. It also brings the answer
            // to the frame's thread.
            QMetaObject::invokeMethod(
                this,
                [this, generation, results = std::move(results)] {
                    if (generation == searchGeneration_) ShowHistory(results);
                },
                Qt::QueuedConnection);
        });
}

void TTransactionBasicSettingsFrame::ShowHistory(const vemar::SuggestionAnswer& results)
{
    // The search is over, so SuggestionsComing now depends on the menu alone.
    search_.reset();
    QuickExpensesMenu->clear();
    quickMenuIds_.clear();
    int n = 0;
    int counted = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        const vemar::SuggestionItem item = results[i];
        // Disabled items do not count towards the limit, and "..." is added when at least one more
        // result is left to show. With showAllHistory_ set, the whole answer is listed.
        if (counted > kMenuLimit && !showAllHistory_) {
            QAction* more = QuickExpensesMenu->addAction(QStringLiteral("..."));
            more->setObjectName(QStringLiteral("QExpence_More"));
            connect(more, &QAction::triggered, this, &TTransactionBasicSettingsFrame::ShowAllQuickExpenseClick);
            break;
        }
        if (!item.disabled) ++counted;
        const QString text = QString::fromStdU16String(item.text);
        QAction* action = QuickExpensesMenu->AddSuggestion(
            TIconList::Shared().Icon(static_cast<uint32_t>(item.imageIndex)), text, item.disabled);
        action->setObjectName(QStringLiteral("QExpence_%1").arg(n));
        quickMenuIds_[n] = item.id;
        // The lambdas below run when the user picks an item, long after this loop, so they capture
        // the id and text by value. FChosenHistoryId is set before the message is posted, so the
        // host finds it there.
        const uint64_t id = item.id;
        if (item.action == vemar::actionFillFromHistory) {
            connect(action, &QAction::triggered, this, [this, id] {
                FChosenHistoryId = id;
                Post(kHistoryEntryChosen);
            });
        } else if (item.action == vemar::actionTakeListEntry) {
            connect(action, &QAction::triggered, this, [this, id] {
                loading_ = true; // emptying the description starts no search
                EdDescription->clear();
                loading_ = false;
                FChosenHistoryId = id;
                Post(kListEntryChosen);
            });
        } else if (!item.disabled) {
            // The text as typed, not the item's caption (which doubles an "&").
            connect(action, &QAction::triggered, this, [this, text] { EdDescription->setText(text); });
        }
        ++n;
    }
    // An empty answer opens no menu. Once a list is shown, the wish to see everything is used up,
    // and the next search is cut short again.
    if (!QuickExpensesMenu->isEmpty()) {
        showAllHistory_ = false;
        // Below the date row, not over it: the date is what is typed next, and a click on a field
        // the list covers would land on the list.
        const QRect dateRow = QRect(EdDate->mapToGlobal(QPoint(0, 0)), EdDate->size())
                                  .united(QRect(BtDate->mapToGlobal(QPoint(0, 0)), BtDate->size()));
        QuickExpensesMenu->PopupUnder(*EdDescription, EdDate->isVisible() ? dateRow : QRect());
    }
}

// Searches again, as the answer behind the short list is not kept; the flag has to be set before
// ShowHistory gets the new one.
void TTransactionBasicSettingsFrame::ShowAllQuickExpenseClick()
{
    showAllHistory_ = true;
    StartSearch(EdDescription->text());
}

bool TTransactionBasicSettingsFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Each key typed hides the suggestion list and a search for the new text shows it again a
    // moment later: Escape meanwhile is the list's, which it closes before it shows; it does not
    // reach the editor, which would close with the entry.
    if (watched == EdDescription && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is ignored, so Escape counts with it as well, but not together with
        // Shift, Ctrl or Alt.
        if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            SuggestionsComing()) {
            event->accept();
            // Qt sends ShortcutOverride first, and accepting it makes the key arrive as a KeyPress
            // instead of setting off a shortcut. Cancelling at that first event would leave
            // SuggestionsComing false for the KeyPress, and Escape would go on to the editor.
            if (event->type() == QEvent::KeyPress) CancelSearch();
            return true;
        }
    }
    // Down opens the unfiltered list, like the button, when the key is released. The event is not
    // consumed and goes on to the field.
    if (watched == EdDescription && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down)
        StartSearch(QString());
    // Once the user went on from the description, its suggestions are of no use: an answer still to
    // come is dropped (the list's own opening takes the focus only for a while).
    if (watched == EdDescription && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        CancelSearch();
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
