#pragma once
// TCurrencyLinker: what the editor's transaction-currency panel holds and decides. The user records
// an expense or income in a currency other than the account's: the amount in that currency (A), the
// exchange rate (R, account currency to chosen currency) and the net amount in the account's
// currency (B, held by the editor's amount field) satisfy A = R x B; when one of the three is edited,
// the one edited least recently is computed anew.
//
// The list offers the enabled currencies; a transaction whose currency was disabled since shows that
// currency too, marked, and keeps it unless the user picks another. A foreign amount or a rate that
// does not read is refused, never stored as some other value (Read); a typed foreign amount is
// rounded to its currency's decimals, a stored one left alone is stored back as it was.
//
// It reports through two callbacks: baseChanged when it computed B anew (message 1026), changed after
// every change of what it shows (message 1034). User interface thread only.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/common/AmountField.h"

namespace vemar {
class TTransactionRecord;
}

namespace ui {

class TCurrencyLinker {
public:
    struct Currency {
        uint64_t id = 0;
        QString name;
        bool disabled = false; // listed only because the entry uses it
    };
    struct Services {
        // Amount in a currency's decimals, with or without its symbol.
        std::function<QString(double value, uint64_t currencyId, bool withSymbol)> formatAmount;
        std::function<QString(double value)> formatRate;
        // The stored rate from one currency to another (1 when none).
        std::function<double(uint64_t from, uint64_t to)> rate;
        // Name of any currency, disabled ones included; empty when unknown.
        std::function<QString(uint64_t id)> name;
        std::function<void()> baseChanged;
        std::function<void()> changed;
        // The decimals of a currency's amounts; unset, typed amounts are not rounded.
        std::function<int(uint64_t id)> decimals;
    };
    enum Field { kAmount = 0, kRate = 1 };

    explicit TCurrencyLinker(Services services);

    // The enabled currencies in list order.
    void SetCurrencies(std::vector<Currency> currencies);
    const std::vector<Currency>& Currencies() const { return list_; }

    // Shows a transaction: lock = a loan is linked; base = the editor's net amount; stored = the
    // transaction's amount in its currency; currencyId = its currency (0: the account's own);
    // baseCurrency = the account's currency (0 for a transfer).
    void LoadValues(bool lock, double base, double stored, uint64_t currencyId, uint64_t baseCurrency);
    // The editor's amount changed.
    void SetBaseAmount(double base);
    double GetBaseAmount() const { return base_; }
    // The user chose list entry index.
    void ChooseCurrency(int index);
    // A field's text changed (typed, or a calculator result).
    void Edit(Field field, const QString& text);

    int ChosenIndex() const { return chosen_; }
    uint64_t ChosenId() const;
    uint64_t BaseCurrency() const { return baseCurrency_; }
    bool Locked() const { return locked_; }
    // A currency other than the account's is chosen: amount and rate are shown.
    bool Foreign() const;
    const QString& Text(Field field) const { return fields_[field].Text(); }
    TFieldRead Read(Field field) const;
    // False when a foreign currency is chosen and its amount or its rate is refused.
    bool AmountValid() const;
    // Currency and amount into the record: the chosen currency and its amount, or 0 and 0 for the
    // account's own. Call only while AmountValid.
    void StoreValues(vemar::TTransactionRecord& t) const;
    // The panel caption's tail: "Euro (12.00 EUR)" for a foreign currency, else the account
    // currency's name.
    QString SummaryText() const;

private:
    void Write(Field field, const QString& text);
    void Recalculate(int tag);
    int IndexOf(uint64_t id) const;
    void Changed() const
    {
        if (services_.changed) services_.changed();
    }

    Services services_;
    std::vector<Currency> list_;
    int chosen_ = -1;
    bool locked_ = false;
    uint64_t baseCurrency_ = 0;
    double base_ = 0;
    TNumberField fields_[2]{TNumberField(QStringLiteral("0.00")), TNumberField(QStringLiteral("0.00"))};
    std::vector<int> editOrder_{0, 2, 1};
    bool updating_ = false;
};

} // namespace ui
