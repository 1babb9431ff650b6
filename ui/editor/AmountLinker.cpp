/*
 * Keeps three linked numbers and a tax consistent while any of them is edited. Every change of a
 * text after construction goes through Write, which passes a real change to AmountChange, and that
 * starts Recalculate unless one is running. editOrder_ holds the tags of price, quantity and
 * amount, oldest edit first, and so decides which is computed. The kind, the price rows and the
 * currencies steer both the formatting and the formulas, so they must be set before Load.
 */
#include "ui/editor/AmountLinker.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "foundation/core/NumberText.h"
#include "model/Transaction.h"

namespace ui {

double FieldNumber(const QString& text, double defaultValue) { return ReadNumberField(text).Or(defaultValue); }

TAmountLinker::TAmountLinker(FormatAmount formatAmount, FormatRate formatRate, std::function<void()> amountChanged,
                             Decimals decimals)
    : formatAmount_(std::move(formatAmount)), formatRate_(std::move(formatRate)),
      amountChanged_(std::move(amountChanged)), decimals_(std::move(decimals))
{
    // Set on the fields directly and not through Write, so construction reports no change and
    // leaves the edit order alone.
    for (TNumberField& field : fields_) field.SetText(QStringLiteral("0.00"));
}

void TAmountLinker::SetCurrencies(uint64_t source, uint64_t target)
{
    sourceCurrency_ = source;
    targetCurrency_ = target;
}

uint64_t TAmountLinker::CurrencyOf(Field field) const
{
    if (kind_ == 2 && (field == kAmount || field == kTax)) return targetCurrency_;
    return sourceCurrency_;
}

QString TAmountLinker::FormatFor(Field field, double value) const
{
    if (field == kQuantity) return formatRate_(value);
    return Amount(value, CurrencyOf(field));
}

int TAmountLinker::DecimalsOf(Field field) const
{
    // A price per unit may have more decimals than its currency (fuel at 1.659 a litre).
    if (field == kQuantity || (field == kPrice && kind_ != 2) || !decimals_) return kNoRounding;
    // In a transfer the price field holds the source amount, so it is rounded like any other
    // amount.
    return decimals_(CurrencyOf(field));
}

TFieldRead TAmountLinker::Read(Field field) const { return fields_[field].Read(DecimalsOf(field)); }

double TAmountLinker::Value(Field field, double defaultValue) const { return Read(field).Or(defaultValue); }

void TAmountLinker::Write(Field field, const QString& text)
{
    if (fields_[field].Text() == text) return;
    fields_[field].SetText(text);
    AmountChange(field);
}

void TAmountLinker::AmountChange(Field field)
{
    // Reported during a recalculation too: a computed amount concerns the listener as much as a
    // typed one.
    if ((field == kAmount || field == kTax) && !amountFromCurrency_ && amountChanged_) amountChanged_();
    // The tax has no place in the edit order; changing it counts as an edit of the amount.
    if (!recalculating_) Recalculate(field == kTax ? 2 : field);
}

void TAmountLinker::Recalculate(int tag)
{
    // The computed Write below comes back through AmountChange; the flag keeps it from starting
    // another round and from entering the edit order as if typed.
    recalculating_ = true;
    auto it = std::find(editOrder_.begin(), editOrder_.end(), tag);
    if (it != editOrder_.end()) editOrder_.erase(it);
    // The newest edit goes to the end: editing the price turns [0, 1, 2] into [1, 2, 0], and the
    // quantity at the front is computed.
    editOrder_.push_back(tag);

    tax_ = Value(kTax);
    netAmount_ = Value(kAmount) - (priceVisible_ ? 0 : tax_);
    int w = editOrder_.front();
    // Within one currency the rate is fixed, so the source amount is computed in its place.
    if (kind_ == 2 && w == 1 && quantityDisabled_) w = 0;

    if (w == 0) {
        const double q = Value(kQuantity);
        // A quantity of zero or less gives the price 0 and avoids the division.
        Write(kPrice, Amount(q > 0 ? netAmount_ / q : 0, CurrencyOf(kPrice)));
    } else if (w == 1) {
        const double p = Value(kPrice);
        if (p > 0 && netAmount_ > 0) {
            Write(kQuantity, formatRate_(netAmount_ / p));
            // For a transfer of 100 that arrives as 90 the rate is 0.9 and the hint shows the
            // reverse, 100 / 90.
            quantityHint_ = kind_ == 2 ? formatRate_(p / netAmount_) : QString();
        } else {
            Write(kQuantity, formatRate_(1.0));
            quantityHint_ = kind_ == 2 ? formatRate_(1.0) : QString();
        }
    } else {
        const double q = Value(kQuantity);
        const double p = Value(kPrice);
        if (kind_ == 2)
            Write(kAmount, Amount(p * q, targetCurrency_));
        else
            Write(kAmount, Amount(p * q + (priceVisible_ ? 0 : tax_), sourceCurrency_));
    }
    recalculating_ = false;
}

void TAmountLinker::AccountsChanged(double rate, double reverseRate)
{
    if (kind_ == 2 && sourceCurrency_ == targetCurrency_) {
        quantityDisabled_ = true;
        Write(kQuantity, formatRate_(1.0));
        quantityHint_.clear();
        return;
    }
    quantityDisabled_ = false;
    if (kind_ == 2) {
        // If the text changes, this counts as an edit of the quantity, so the rate stands and
        // another field follows: after Load's order [0, 2, 1] that is the price.
        Write(kQuantity, formatRate_(rate));
        quantityHint_ = formatRate_(reverseRate);
    } else {
        quantityHint_.clear();
    }
}

void TAmountLinker::Load(const vemar::TTransactionRecord& t)
{
    tax_ = t.tax;
    // Gross 110 with tax 10 shows as 100 while the price rows are visible and as 110 while they
    // are hidden.
    const double shownTax = priceVisible_ ? t.tax : 0;
    if (kind_ == 2) {
        netAmount_ = t.amountIn;
        Write(kPrice, Amount(t.amountOut, sourceCurrency_));
        Write(kTax, Amount(t.tax, targetCurrency_));
        Write(kAmount, Amount(t.amountIn - shownTax, targetCurrency_));
        // Set after the writes, since each of them may have moved its tag to the end.
        editOrder_ = {0, 2, 1};
        // Pairs the exact number with the text the field holds now, so it must follow the last
        // Write.
        KeepLoaded(kPrice, t.amountOut);
        KeepLoaded(kTax, t.tax);
        KeepLoaded(kAmount, t.amountIn - shownTax);
        return;
    }
    const double amount = kind_ == 0 ? t.amountOut : t.amountIn;
    Write(kAmount, Amount(amount - shownTax, sourceCurrency_));
    Write(kTax, Amount(t.tax, sourceCurrency_));
    netAmount_ = amount - t.tax;
    Write(kQuantity, formatRate_(t.quantity));
    KeepLoaded(kAmount, amount - shownTax);
    KeepLoaded(kTax, t.tax);
    KeepLoaded(kQuantity, t.quantity);
    quantityHint_.clear();
    // The order decides what gives way when the amount is edited next: with a quantity of 1 the
    // price ([0, 1, 2]), otherwise the quantity ([1, 0, 2]).
    if (t.quantity == 1.0)
        editOrder_ = {2, 0, 1};
    else
        editOrder_ = {2, 1, 0};
}

void TAmountLinker::PriceRowsToggled()
{
    if (kind_ == 2) return;
    // Borrowed to stop a mere change of display from recomputing price or quantity; the amount
    // change is still reported.
    recalculating_ = true;
    Write(kAmount, Amount(netAmount_ + (priceVisible_ ? 0 : tax_), sourceCurrency_));
    recalculating_ = false;
}

void TAmountLinker::SetAmountFromCurrency(double net)
{
    // Silences only the report to amountChanged_; Recalculate still runs, so price or quantity
    // follows the new amount.
    amountFromCurrency_ = true;
    netAmount_ = net;
    Write(kAmount, Amount(net + (priceVisible_ ? 0 : tax_), sourceCurrency_));
    amountFromCurrency_ = false;
}

namespace {

// Net and tax are each what their fields show; their sum is cut to the digits a field holds, so that
// no binary noise of the addition is stored (1.1 + 2.2 is 3.3, not 3.3000000000000003).
double WithTax(double net, double tax) { return tax == 0 ? net : RoundToSignificant15(net + tax); }

} // namespace

double TAmountLinker::GetWithdrawAmount() const
{
    if (kind_ == 2) return std::fabs(Value(kPrice));
    // The tax is added only while it is shown apart; with the rows hidden the field already
    // includes it.
    if (kind_ == 0) return WithTax(Value(kAmount), priceVisible_ ? tax_ : 0);
    return 0;
}

double TAmountLinker::GetDepositAmount() const
{
    if (kind_ == 1) return WithTax(Value(kAmount), priceVisible_ ? tax_ : 0);
    if (kind_ == 2) return WithTax(std::fabs(Value(kAmount)), priceVisible_ ? tax_ : 0);
    return 0;
}

double TAmountLinker::GetTax() const { return priceVisible_ ? tax_ : 0; }

double TAmountLinker::GetQuantity() const
{
    // With the price rows hidden the quantity counts as 1, whatever its field holds.
    if (kind_ != 2 && priceVisible_) return std::fabs(Value(kQuantity, 1.0));
    return 1.0;
}

double TAmountLinker::GetNetAmount() const { return kind_ == 2 ? 0 : netAmount_; }

} // namespace ui
