/*
 * Keeps foreign amount, rate and base amount consistent while the user edits one of them. An edit
 * ends in Recalculate, which moves the edited value to the end of editOrder_ and computes the one
 * at its front; there 0 is the foreign amount, 1 the rate and 2 the base. While updating_ is set,
 * writing a field or the base starts no further round. SetCurrencies must come before LoadValues,
 * which does nothing on an empty list.
 */
#include "ui/editor/CurrencyLinker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/Transaction.h"
#include "ui/editor/AmountLinker.h"

namespace ui {

TCurrencyLinker::TCurrencyLinker(Services services) : services_(std::move(services)) {}

void TCurrencyLinker::SetCurrencies(std::vector<Currency> currencies)
{
    list_ = std::move(currencies);
    chosen_ = list_.empty() ? -1 : 0;
}

int TCurrencyLinker::IndexOf(uint64_t id) const
{
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].id == id) return static_cast<int>(i);
    return -1;
}

uint64_t TCurrencyLinker::ChosenId() const
{
    return chosen_ >= 0 && chosen_ < static_cast<int>(list_.size()) ? list_[chosen_].id : 0;
}

bool TCurrencyLinker::Foreign() const { return chosen_ >= 0 && ChosenId() != baseCurrency_; }

void TCurrencyLinker::LoadValues(bool lock, double base, double stored, uint64_t currencyId, uint64_t baseCurrency)
{
    if (list_.empty()) return;
    baseCurrency_ = baseCurrency;
    base_ = base;
    const uint64_t wanted = currencyId != 0 ? currencyId : baseCurrency;
    int index = IndexOf(wanted);
    if (index < 0 && currencyId != 0) {
        // The entry's own currency was disabled since: it stays listed, marked, and chosen.
        list_.push_back({currencyId, services_.name(currencyId), true});
        index = static_cast<int>(list_.size()) - 1;
    }
    chosen_ = index < 0 ? 0 : index;
    locked_ = lock;

    updating_ = true;
    double rate;
    double amount;
    // With both amounts known the rate follows from them: 12 stored over a base of 10 gives 1.2.
    // Otherwise the amount is computed from the base and a looked-up rate, or 1 for the account's
    // own currency.
    if (stored > 0 && base > 0) {
        rate = stored / base;
        amount = stored;
    } else {
        rate = currencyId == 0 ? 1.0 : services_.rate(baseCurrency, currencyId);
        amount = base * rate;
    }
    Write(kRate, services_.formatRate(rate));
    Write(kAmount, services_.formatAmount(amount, currencyId, false));
    // Comes after Write, so that the field holds the exact stored amount and not its formatted,
    // possibly rounded text.
    if (stored > 0 && base > 0) fields_[kAmount].Load(stored, fields_[kAmount].Text());
    // The amount counts as oldest and the rate as newest, so a first edit of the base or the rate
    // recomputes the amount, and a first edit of the amount recomputes the base.
    editOrder_ = {0, 2, 1};
    updating_ = false;
    Changed();
}

void TCurrencyLinker::SetBaseAmount(double base)
{
    if (list_.empty()) return;
    base_ = base;
    if (!updating_) Recalculate(2);
}

void TCurrencyLinker::ChooseCurrency(int index)
{
    if (index < 0 || index >= static_cast<int>(list_.size()) || locked_) return;
    chosen_ = index;
    const double rate = services_.rate(baseCurrency_, ChosenId());
    Write(kRate, services_.formatRate(rate));
    Write(kAmount, services_.formatAmount(base_ * rate, ChosenId(), false));
    Changed();
}

void TCurrencyLinker::Edit(Field field, const QString& text)
{
    if (list_.empty()) return;
    Write(field, text);
}

void TCurrencyLinker::Write(Field field, const QString& text)
{
    // Unchanged text must not count as an edit: it would reorder editOrder_ and recompute a value.
    if (fields_[field].Text() == text) return;
    fields_[field].SetText(text);
    if (!updating_) Recalculate(field);
}

TFieldRead TCurrencyLinker::Read(Field field) const
{
    const int decimals = field == kAmount && services_.decimals ? services_.decimals(ChosenId()) : kNoRounding;
    return fields_[field].Read(decimals);
}

void TCurrencyLinker::Recalculate(int tag)
{
    updating_ = true;
    auto it = std::find(editOrder_.begin(), editOrder_.end(), tag);
    if (it != editOrder_.end()) editOrder_.erase(it);
    editOrder_.push_back(tag);
    const int w = editOrder_.front();
    if (w == 0) {
        Write(kAmount, services_.formatAmount(Read(kRate).Or(1.0) * base_, ChosenId(), false));
    } else if (w == 1) {
        if (base_ > 0)
            Write(kRate, services_.formatRate(Read(kAmount).Or(0) / base_));
        else
            Write(kRate, QStringLiteral("0"));
    } else {
        const double rate = Read(kRate).Or(1.0);
        base_ = rate > 0 ? Read(kAmount).Or(0) / rate : 0;
        // updating_ is still set here, so a host that answers with SetBaseAmount does not set off
        // another round.
        if (services_.baseChanged) services_.baseChanged();
    }
    updating_ = false;
    Changed();
}

// For the account's own currency the two fields do not matter, since StoreValues then writes 0 and
// 0.
bool TCurrencyLinker::AmountValid() const { return !Foreign() || (Read(kAmount).Ok() && Read(kRate).Ok()); }

void TCurrencyLinker::StoreValues(vemar::TTransactionRecord& t) const
{
    if (Foreign()) {
        t.currencyId = ChosenId();
        t.currencyAmount = Read(kAmount).Or(0);
    } else {
        t.currencyId = 0;
        t.currencyAmount = 0;
    }
}

QString TCurrencyLinker::SummaryText() const
{
    if (list_.empty()) return {};
    if (Foreign() && baseCurrency_ != 0)
        return list_[chosen_].name + QStringLiteral(" (") +
               services_.formatAmount(Read(kAmount).Or(0), ChosenId(), true) + QStringLiteral(")");
    return services_.name(baseCurrency_);
}

} // namespace ui
