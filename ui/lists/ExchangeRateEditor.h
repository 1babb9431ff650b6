#pragma once
// What the exchange-rate editor shows and stores, without the window: the enabled currencies, the
// chosen pair, the pair's rate as text, and the typed rate. A typed text is stored at once when it
// reads as a rate the program keeps (above 0, from 1e-9 to 1e9); any other text (empty, "0.", a
// letter) stores nothing and the pair keeps its rate. The rates typed while the editor is open form
// one undo step, begun when it opens and again after a download (whose rates are a step of their own).
// User interface thread only.
#include <QString>
#include <vector>

#include "model/Currency.h"

namespace vemar {
class TDataBase;
}

namespace ui {

class TExchangeRateEdit {
public:
    explicit TExchangeRateEdit(vemar::TDataBase& db) : db_(db) {}

    // Takes the enabled currencies, chooses the first one twice and begins the undo step (at opening).
    void Load();
    // Takes the enabled currencies again and begins a new undo step (after a download): the chosen
    // pair stays, each currency that is no longer enabled giving way to the first.
    void Reload();
    // Load, then the pair to open on: the currency (the main one when it is not among the enabled)
    // against the main currency, or where that is the first, against the first other currency.
    void Open(uint64_t currencyId);
    const std::vector<vemar::TCurrency>& Currencies() const { return currencies_; }

    void Choose(int first, int second);
    int First() const { return first_; }
    int Second() const { return second_; }
    // The two rows name different currencies.
    bool RateEditable() const;
    // The stored rate of the pair (1 for one currency or a pair without a rate), as text.
    QString RateText() const;
    // "1 " + code of the first currency + " =".
    QString CodeCaption() const;

    // Stores the text's rate; false (nothing stored) when the text is not a rate the program keeps.
    bool RateTyped(const QString& text);
    // The rate of a text; 0 when it is not one that is kept.
    static double ReadRate(const QString& text);
    static QString FormatRate(double rate);

private:
    const vemar::TCurrency* At(int row) const;
    // The row of the currency; -1 when it is not an enabled one.
    int RowOf(uint64_t currencyId) const;

    vemar::TDataBase& db_;
    std::vector<vemar::TCurrency> currencies_;
    int first_ = 0;
    int second_ = 0;
};

} // namespace ui
