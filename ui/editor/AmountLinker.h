#pragma once
// TAmountLinker: the four linked amount fields of the editor's basic fields - price, quantity, amount
// and tax/discount (for a transfer: the amount taken from the source account, the exchange rate, the
// amount put into the target account and the tax) - held as the texts the fields show.
//
// When one of price, quantity and amount changes, the one of the three edited least recently is
// computed anew from the other two (source x rate = target for a transfer). A write that leaves a
// text as it was changes nothing; every other write, typed or computed, runs the change rule, which
// reports an amount change (message 1025) when the amount or the tax changed and the amount did not
// come from the currency frame.
//
// One definition of the amounts, used in both directions: the net amount is the amount without the
// tax, the gross amount (what leaves or enters the account) is net + tax. The currency frame trades
// the net amount both ways (GetNetAmount out, SetAmountFromCurrency in), so the tax is never counted
// twice. While the price rows are hidden the amount field shows the gross amount and the stored tax
// is 0; while they are shown it shows the net amount and the tax is stored apart.
//
// Amounts are written in their account's currency (the source currency for price and amount of an
// expense or income; for a transfer the source currency for the price field and the target currency
// for the amount and tax fields); quantities and rates as general numbers. A typed amount reads rounded
// to its currency's decimals; a price per unit, a quantity and a rate as typed. A field refused as
// typed (Read) counts as 0 (a quantity as 1) until it is mended; the form keeps OK disabled meanwhile.
// The amounts a record was loaded with are handed back as they are while their fields are left alone.
// User interface thread only.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/common/AmountField.h"

namespace vemar {
class TTransactionRecord;
}

namespace ui {

class TAmountLinker {
public:
    enum Field { kPrice = 0, kQuantity = 1, kAmount = 2, kTax = 3 };
    // An amount in a currency's decimals, without its symbol.
    using FormatAmount = std::function<QString(double value, uint64_t currencyId)>;
    // A quantity or rate: general format, ten significant digits.
    using FormatRate = std::function<QString(double value)>;
    // The decimals of a currency's amounts; without it typed amounts are not rounded.
    using Decimals = std::function<int(uint64_t currencyId)>;

    TAmountLinker(FormatAmount formatAmount, FormatRate formatRate, std::function<void()> amountChanged,
                  Decimals decimals = nullptr);

    // 0 expense, 1 income, 2 transfer.
    void SetKind(int kind) { kind_ = kind; }
    int Kind() const { return kind_; }
    void SetPriceVisible(bool visible) { priceVisible_ = visible; }
    bool PriceVisible() const { return priceVisible_; }
    // The currencies of the chosen accounts (the target's matters for a transfer only).
    void SetCurrencies(uint64_t source, uint64_t target);

    // The accounts changed: for a transfer within one currency the rate becomes 1 and is disabled
    // (with the source amount); for a transfer between two currencies the rate becomes the given
    // one and its hint the reverse; for an expense or income the hint is emptied.
    void AccountsChanged(double rate, double reverseRate);
    // Price and quantity fields are disabled (a transfer within one currency).
    bool QuantityDisabled() const { return quantityDisabled_; }

    const QString& Text(Field field) const { return fields_[field].Text(); }
    // What a field's text stands for (refused: not a number, or more digits than a field holds).
    TFieldRead Read(Field field) const;
    const QString& QuantityHint() const { return quantityHint_; }
    // A field's text changed (typed by the user, or written by the calculator).
    void Edit(Field field, const QString& text) { Write(field, text); }

    // Shows the amounts of a record (after kind, price rows and currencies were set), then resets the
    // edit order: [0, 2, 1] for a transfer, [2, 0, 1] when the quantity is 1, else [2, 1, 0].
    void Load(const vemar::TTransactionRecord& t);
    // The price rows were just shown or hidden (PriceVisible already inverted): except for a
    // transfer the amount field folds the tax in (hidden) or splits it off (shown).
    void PriceRowsToggled();
    // The currency frame computed a net amount in the account's currency.
    void SetAmountFromCurrency(double net);

    double GetWithdrawAmount() const;
    double GetDepositAmount() const;
    double GetTax() const;
    double GetQuantity() const;
    // The amount without the tax; 0 for a transfer.
    double GetNetAmount() const;
    const std::vector<int>& EditOrder() const { return editOrder_; }

    // A number the frame formats itself for a field (a calculator result): amounts in the field's
    // currency, the quantity or rate as a general number.
    QString FormatFor(Field field, double value) const;

private:
    void Write(Field field, const QString& text);
    void AmountChange(Field field);
    void Recalculate(int tag);
    double Value(Field field, double defaultValue = 0) const;
    uint64_t CurrencyOf(Field field) const;
    QString Amount(double value, uint64_t currency) const { return formatAmount_(value, currency); }

    FormatAmount formatAmount_;
    FormatRate formatRate_;
    std::function<void()> amountChanged_;

    int DecimalsOf(Field field) const;
    void KeepLoaded(Field field, double value) { fields_[field].Load(value, fields_[field].Text()); }

    Decimals decimals_;
    TNumberField fields_[4];
    QString quantityHint_;
    int kind_ = 0;
    bool priceVisible_ = false;
    bool quantityDisabled_ = false;
    uint64_t sourceCurrency_ = 0;
    uint64_t targetCurrency_ = 0;
    std::vector<int> editOrder_{0, 1, 2};
    double netAmount_ = 0;
    double tax_ = 0;
    bool recalculating_ = false;
    bool amountFromCurrency_ = false;
};

// The number in a field's text: an empty text gives 0, a refused one the default (ReadNumberField).
double FieldNumber(const QString& text, double defaultValue);

} // namespace ui
