/*
 * Lets the user set the accounts and amounts of a transfer and keeps the amounts consistent with
 * the exchange rate. Execute fills the account lists, loads the line's values into the linker and
 * runs the dialog. Each keystroke goes to the linker's Edit and each account choice to its
 * SetCurrencies; afterwards ShowTexts copies the linker's texts back into the fields and decides
 * whether OK is available. The linker thus holds the real state and the widgets only mirror it.
 * The combo boxes list accounts in the order of accounts_, so a row number serves as an index into
 * that vector.
 */
#include "ui/splits/TransferInfoForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/core/NumberText.h"
#include "store/DataBase.h"
#include "ui/common/AccountItem.h"
#include "ui/common/CalculatorField.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FormGround.h"
#include "ui/editor/AmountLinker.h"

namespace ui {

// --- the linked amounts ---------------------------------------------------------------------------

void TTransferLinker::Load(double withdrawn, double deposited, uint64_t fromCurrency, uint64_t toCurrency)
{
    // The currencies are stored first because SameCurrency compares them below.
    fromCurrency_ = fromCurrency;
    toCurrency_ = toCurrency;
    fields_[kFrom].Load(withdrawn, services_.formatAmount(withdrawn, fromCurrency));
    fields_[kTo].Load(deposited, services_.formatAmount(deposited, toCurrency));
    if (SameCurrency())
        SetRate(1);
    else if (withdrawn > 0 && deposited > 0)
        SetRate(deposited / withdrawn);
    else
        SetRate(services_.rate(fromCurrency, toCurrency));
}

void TTransferLinker::SetRate(double rate)
{
    fields_[kRate].SetText(services_.formatRate(rate));
    // The hint is the reverse rate, so 4 gives 0.25. It is empty for a rate of 1, where it would
    // say nothing new, and for zero or less, which cannot be inverted.
    hint_ = rate > 0 && rate != 1 ? services_.formatRate(1 / rate) : QString();
}

void TTransferLinker::SetCurrencies(uint64_t fromCurrency, uint64_t toCurrency)
{
    fromCurrency_ = fromCurrency;
    toCurrency_ = toCurrency;
    const QString before = fields_[kRate].Text();
    SetRate(SameCurrency() ? 1 : services_.rate(fromCurrency, toCurrency));
    // The amounts are recomputed only if the displayed rate really changed, so switching between
    // accounts of the same currency pair leaves them alone. Passing kRate marks the rate as the
    // latest edit, which makes one of the amounts give way to it.
    if (fields_[kRate].Text() != before) Recalculate(kRate);
}

void TTransferLinker::Edit(Field field, const QString& text)
{
    fields_[field].SetText(text);
    Recalculate(field);
}

TFieldRead TTransferLinker::Read(Field field) const
{
    int decimals = kNoRounding;
    // The rate is never rounded to a currency's decimals; each amount uses those of its own side.
    if (field != kRate && services_.decimals) decimals = services_.decimals(field == kFrom ? fromCurrency_ : toCurrency_);
    return fields_[field].Read(decimals);
}

bool TTransferLinker::FirstRefused(Field& field) const
{
    // Between accounts of one currency only the withdrawn amount is the user's.
    const Field shown[] = {kFrom, kRate, kTo};
    for (const Field f : shown) {
        // The rate and the deposited amount are skipped here because Result ignores them for one
        // currency, so nothing in them should hold up OK.
        if (SameCurrency() && f != kFrom) continue;
        if (!Read(f).Ok()) {
            field = f;
            return true;
        }
    }
    return false;
}

void TTransferLinker::Recalculate(Field edited)
{
    // editOrder_ always holds each field once, oldest edit first. The erase depends on that: find
    // must succeed, since erasing the end position is undefined.
    editOrder_.erase(std::find(editOrder_.begin(), editOrder_.end(), edited));
    editOrder_.push_back(edited);
    const double from = Read(kFrom).Or(0);
    const double rate = Read(kRate).Or(0);
    const double to = Read(kTo).Or(0);
    // The edited field has just moved to the back, so it is never the one overwritten. Starting
    // from the order to, from, rate with a rate of 4, typing 50 as from gives to = 200. Typing 300
    // as to then makes the rate oldest, so it becomes 6. Typing 5 as the rate then makes from 300
    // / 5 = 60.
    switch (editOrder_.front()) {
    case kFrom: Write(kFrom, rate > 0 ? to / rate : 0, fromCurrency_); break;
    case kRate:
        if (from > 0 && to > 0) {
            fields_[kRate].SetText(services_.formatRate(to / from));
            // The reverse is taken from the amounts themselves, not from the formatted rate, so it
            // carries no rounding from that text.
            hint_ = services_.formatRate(from / to);
        } else {
            // Without two positive amounts there is no quotient, so the rate returns to 1 and its
            // hint is cleared.
            SetRate(1);
        }
        break;
    case kTo: Write(kTo, rate * from, toCurrency_); break;
    default: break;
    }
}

void TTransferLinker::Result(double& withdrawn, double& deposited) const
{
    withdrawn = Read(kFrom).Or(0);
    // For one currency the deposited field is not read at all, so both amounts are equal whatever
    // it contains.
    deposited = SameCurrency() ? withdrawn : Read(kTo).Or(0);
}

// --- the dialog -----------------------------------------------------------------------------------

TFormTransferInfo::TFormTransferInfo(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase()),
      linker_({[this](double value, uint64_t currency) { return AmountFieldText(value, CurrencyDecimals(*db_, currency)); },
               [](double value) { return NumberFieldText(value); },
               [this](uint64_t from, uint64_t to) { return db_->GetExRate(from, to); },
               [this](uint64_t currency) { return CurrencyDecimals(*db_, currency); }})
{
    setObjectName(QStringLiteral("FormTransferInfo"));
    MakeFixedDialog(*this);
    setWindowTitle(Tr(15, "Transfer"));
    auto label = [this](int id, const char* english) {
        auto* l = new QLabel(Tr(id, english), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto amount = [this](const char* name) {
        auto* e = Named(new QLineEdit(this), name);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setMinimumWidth(220);
        return e;
    };
    LbFromAccount = label(2001, "Withdraw from:");
    CBFromAccount = Named(new TAccountComboBox(this), "CBFromAccount");
    LbFromAmount = label(2032, "Amount:");
    EdFromAmount = amount("EdFromAmount");
    LbExRate = label(2033, "Ex. rate:");
    EdExRate = amount("EdExRate");
    LbToAmount = label(2032, "Amount:");
    EdToAmount = amount("EdToAmount");
    LbToAccount = label(2006, "Target account:");
    CBToAccount = Named(new TAccountComboBox(this), "CBToAccount");
    for (QComboBox* box : {CBFromAccount, CBToAccount})
        box->setItemDelegate(new TAccountItemDelegate(accounts_, true, db_, box));
    auto* form = new QFormLayout;
    form->addRow(LbFromAccount, CBFromAccount);
    form->addRow(LbFromAmount, EdFromAmount);
    form->addRow(LbExRate, EdExRate);
    form->addRow(LbToAmount, EdToAmount);
    form->addRow(LbToAccount, CBToAccount);
    LbOkReason = Named(new QLabel(this), "LbOkReason");
    LbOkReason->setWordWrap(true);
    LbOkReason->setMaximumWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LbOkReason);
    layout->addLayout(OkCancelRow(*this, BtOk, BtCancel));
    BtOk->setText(Tr(1, "OK"));
    BtCancel->setText(Tr(2, "Cancel"));
    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);

    const std::pair<QLineEdit*, TTransferLinker::Field> fields[] = {
        {EdFromAmount, TTransferLinker::kFrom}, {EdExRate, TTransferLinker::kRate}, {EdToAmount, TTransferLinker::kTo}};
    for (const auto& [edit, field] : fields) {
        // A plain copy is captured because a structured binding cannot be captured by a lambda
        // before C++20.
        const TTransferLinker::Field f = field;
        // textEdited fires for typing but not for setText, so ShowTexts can rewrite every field
        // without starting another round.
        connect(edit, &QLineEdit::textEdited, this, [this, f](const QString& text) {
            linker_.Edit(f, text);
            ShowTexts();
        });
    }
    // Each field offers the calculator; its result is written as the field writes its own values and
    // taken as if typed, so the other fields follow.
    auto amountText = [this](const QComboBox* box) {
        // The currency is looked up when a result is written, not when the calculator is attached,
        // so a later change of account is respected.
        return [this, box](double v) { return AmountFieldText(v, CurrencyDecimals(*db_, CurrencyAt(box))); };
    };
    AttachCalculator(EdFromAmount, amountText(CBFromAccount));
    AttachCalculator(EdExRate, [](double v) { return NumberFieldText(v); });
    AttachCalculator(EdToAmount, amountText(CBToAccount));
    // activated reports only the user's choice, so the setCurrentIndex calls in AccountChange and
    // Execute do not come back here.
    connect(CBFromAccount, &QComboBox::activated, this, [this] { AccountChange(CBToAccount); });
    connect(CBToAccount, &QComboBox::activated, this, [this] { AccountChange(CBFromAccount); });
}

void TFormTransferInfo::ListAccount(uint64_t id)
{
    // The IndexOf test keeps an account from being listed twice when several of the three ids
    // agree. Hidden accounts are left out, so their side ends up with no choice.
    if (id == 0 || IndexOf(id) >= 0 || db_->IsAccountHiddenById(id)) return;
    const vemar::TAccount* stored = db_->FindAccount(id);
    if (stored == nullptr) return;
    vemar::TAccount account(*stored);
    // The strings have to be loaded into the copy because the combo boxes show the account's name.
    account.LoadStrings(*db_);
    accounts_.push_back(std::move(account));
}

int TFormTransferInfo::IndexOf(uint64_t id) const
{
    for (size_t i = 0; i < accounts_.size(); ++i)
        if (accounts_[i].GetId() == id) return static_cast<int>(i);
    return -1;
}

uint64_t TFormTransferInfo::IdAt(const QComboBox* box) const
{
    const int i = box->currentIndex();
    return i >= 0 && i < static_cast<int>(accounts_.size()) ? accounts_[static_cast<size_t>(i)].GetId() : 0;
}

uint64_t TFormTransferInfo::CurrencyAt(const QComboBox* box) const
{
    const int i = box->currentIndex();
    return i >= 0 && i < static_cast<int>(accounts_.size()) ? accounts_[static_cast<size_t>(i)].currencyId : 0;
}

void TFormTransferInfo::ShowTexts()
{
    EdFromAmount->setText(linker_.Text(TTransferLinker::kFrom));
    EdExRate->setText(linker_.Text(TTransferLinker::kRate));
    EdExRate->setToolTip(linker_.RateHint());
    EdToAmount->setText(linker_.Text(TTransferLinker::kTo));
    const bool foreign = !linker_.SameCurrency();
    EdExRate->setEnabled(foreign);
    EdToAmount->setEnabled(foreign);
    QString reason;
    TTransferLinker::Field refused;
    if (linker_.FirstRefused(refused)) {
        // The captions stand in the order of the Field enum, whose values index this array; change
        // both together.
        const QLabel* captions[] = {LbFromAmount, LbExRate, LbToAmount};
        reason = FieldReason(captions[refused]->text(), linker_.Text(refused), linker_.Read(refused));
    }
    LbOkReason->setText(reason);
    LbOkReason->setVisible(!reason.isEmpty());
    BtOk->setEnabled(reason.isEmpty() && CBFromAccount->currentIndex() >= 0 && CBToAccount->currentIndex() >= 0);
}

void TFormTransferInfo::AccountChange(QComboBox* other)
{
    const int split = IndexOf(splitAccountId_);
    // This comes before SetCurrencies, which needs the final choice on both sides. If the split's
    // account is not listed, the other side keeps its selection.
    if (split >= 0) other->setCurrentIndex(split);
    linker_.SetCurrencies(CurrencyAt(CBFromAccount), CurrencyAt(CBToAccount));
    ShowTexts();
}

bool TFormTransferInfo::Execute(uint64_t& fromAccountId, uint64_t& toAccountId, uint64_t splitAccountId,
                                double& withdrawn, double& deposited)
{
    ApplyFormFont(*this);
    splitAccountId_ = splitAccountId;
    accounts_.clear();
    db_->GetAccountsWithBalances(accounts_, false, true, vemar::ADate::Today());
    if (accounts_.empty()) return false;
    // The ids must be added before the boxes are filled, otherwise rows and accounts_ would no
    // longer match. When the database offers no account at all, the method has already returned.
    for (uint64_t id : {fromAccountId, toAccountId, splitAccountId}) ListAccount(id);
    for (QComboBox* box : {CBFromAccount, CBToAccount}) {
        box->clear();
        for (const vemar::TAccount& a : accounts_) box->addItem(QString::fromStdU16String(a.name));
    }
    // A side whose account is gone shows no choice rather than another account.
    CBFromAccount->setCurrentIndex(IndexOf(fromAccountId));
    CBToAccount->setCurrentIndex(IndexOf(toAccountId));
    auto currencyOf = [this](uint64_t id) {
        const int i = IndexOf(id);
        return i >= 0 ? accounts_[static_cast<size_t>(i)].currencyId : 0;
    };
    // An account that is not listed counts as currency 0. Two such sides therefore pass as one
    // currency, but OK stays disabled until both have a choice.
    linker_.Load(withdrawn, deposited, currencyOf(fromAccountId), currencyOf(toAccountId));
    ShowTexts();
    // The caller's variables are written only after this point, so Cancel leaves them as they
    // were.
    if (exec() != QDialog::Accepted) return false;
    fromAccountId = IdAt(CBFromAccount);
    toAccountId = IdAt(CBToAccount);
    linker_.Result(withdrawn, deposited);
    return true;
}

} // namespace ui
