/*
 * Keeps a pair of row numbers into its own list of currencies and turns them into ids whenever a
 * rate is read from or written to the database. Load or Open has to run first, since the rows mean
 * nothing until the list is filled. Reading goes through At to GetExRate and FormatRate; a typed
 * text passes ReadRate and RateEditable before SetExRate.
 */
#include "ui/lists/ExchangeRateEditor.h"

#include <algorithm>

#include "foundation/core/NumberText.h"
#include "store/DataBase.h"
#include "ui/common/AmountField.h"
#include "ui/lists/QuoteService.h"

namespace ui {

void TExchangeRateEdit::Load()
{
    db_.GetCurrencies(currencies_, false);
    first_ = 0;
    second_ = 0;
    db_.BeginUndoStep(vemar::ukEdit);
}

void TExchangeRateEdit::Reload()
{
    // Rows can shift when the list is fetched again, so the pair is carried over by id. Both
    // pointers lead into currencies_ and must not be used after Load.
    const vemar::TCurrency* a = At(first_);
    const vemar::TCurrency* b = At(second_);
    const uint64_t firstId = a != nullptr ? a->GetId() : 0;
    const uint64_t secondId = b != nullptr ? b->GetId() : 0;
    Load();
    first_ = std::max(RowOf(firstId), 0);
    second_ = std::max(RowOf(secondId), 0);
}

void TExchangeRateEdit::Open(uint64_t currencyId)
{
    Load();
    const int main = RowOf(db_.GetViewState().mainCurrencyId);
    const int chosen = RowOf(currencyId);
    first_ = chosen >= 0 ? chosen : std::max(main, 0);
    // With main at row 2, choosing row 0 gives the pair 0 and 2, and choosing row 2 gives 2 and 0.
    // With main at row 0 and chosen, the second becomes 1 if there is another currency.
    second_ = main >= 0 && main != first_ ? main : (first_ == 0 && currencies_.size() > 1 ? 1 : 0);
}

int TExchangeRateEdit::RowOf(uint64_t currencyId) const
{
    if (currencyId == 0)
        return -1;
    for (size_t row = 0; row < currencies_.size(); ++row)
        if (currencies_[row].GetId() == currencyId)
            return static_cast<int>(row);
    return -1;
}

const vemar::TCurrency* TExchangeRateEdit::At(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= currencies_.size())
        return nullptr;
    return &currencies_[static_cast<size_t>(row)];
}

void TExchangeRateEdit::Choose(int first, int second)
{
    first_ = At(first) ? first : 0;
    second_ = At(second) ? second : 0;
}

bool TExchangeRateEdit::RateEditable() const
{
    const vemar::TCurrency* a = At(first_);
    const vemar::TCurrency* b = At(second_);
    return a && b && first_ != second_ && a->GetId() != 0 && b->GetId() != 0;
}

QString TExchangeRateEdit::FormatRate(double rate) { return NumberFieldText(rate); }

QString TExchangeRateEdit::RateText() const
{
    const vemar::TCurrency* a = At(first_);
    const vemar::TCurrency* b = At(second_);
    return FormatRate(a && b ? db_.GetExRate(a->GetId(), b->GetId()) : 1.0);
}

QString TExchangeRateEdit::CodeCaption() const
{
    const vemar::TCurrency* a = At(first_);
    return QStringLiteral("1 ") + (a ? QString::fromStdU16String(a->GetCode()) : QString()) + QStringLiteral(" =");
}

double TExchangeRateEdit::ReadRate(const QString& text)
{
    const TFieldRead read = ReadNumberField(text);
    return read.Ok() && IsStorableRate(read.value) ? read.value : 0.0;
}

bool TExchangeRateEdit::RateTyped(const QString& text)
{
    const double rate = ReadRate(text);
    // A rate of 0.0 marks a rejected text. RateEditable also ensures that both At calls below
    // return a currency.
    if (rate == 0.0 || !RateEditable())
        return false;
    return db_.SetExRate(At(first_)->GetId(), At(second_)->GetId(), rate);
}

} // namespace ui
