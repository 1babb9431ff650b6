#pragma once
// TBudgetEditorSession: what the budget editor (TFormEditBudget) decides, without a screen. It keeps
// the working budget - a new one, or a copy of the stored budget with its texts, tags and filters -
// and the fields the form shows of it, and runs the editor's flow:
//   - Begin: a new budget for id 0 (and for an id that names no budget: a budget is only ever read
//     from a budget entry), else the stored budget;
//   - Collect after OK: the shown fields written back into the working budget, only those the user
//     changed, so that an untouched field keeps the stored value exactly (an amount with more
//     decimals than its text shows, a start date left unchecked, an interval or depth out of range);
//     a refused amount text, or an end date before the start date, keeps OK from storing;
//   - Commit: one undo step and the store, only when the budget is new or differs from the stored
//     one; it answers added, stored, refused by the store (nothing changed), gone meanwhile, or
//     None when there was nothing to store.
// The currencies offered are the enabled ones and, when the budget's own currency is disabled, that
// one too (marked), so that the budget keeps its currency. User interface thread only.
#include <QString>
#include <cstdint>
#include <vector>

#include "model/ADate.h"
#include "model/Budget.h"
#include "ui/editor/EditorSession.h"

namespace vemar {
class TDataBase;
}

namespace ui {

// The editor's fields as the form shows them.
struct TBudgetFormFields {
    QString AmountText;
    int CurrencyIndex = 0;
    int Interval = 3;
    bool StartOn = false;
    vemar::ADate Start;
    bool EndOn = false;
    vemar::ADate End;
    bool Accumulate = false;
    int DepthIndex = 0; // depth - 1, 0 .. 29
    QString Name;
    QString Comment;
    bool Savings = false;
    bool Transfers = true;
    bool Loans = true;
    bool IncludeUncleared = false;
    bool IncludeCustom = false;
    bool ExcludeCustom = false;
    bool ReadOnly = false;
    bool Hidden = false;
    uint64_t Owner = 0;
    vemar::TTaggedPart Ids;
    std::vector<uint64_t> Tags;
    bool operator==(const TBudgetFormFields&) const = default;
};

struct TCurrencyChoice {
    uint64_t Id = 0;
    QString Name;
    bool Disabled = false; // listed only because the budget uses it
};

class TBudgetEditorSession {
public:
    explicit TBudgetEditorSession(vemar::TDataBase& db);

    // The budget of that id, or a new one; today picks the month the date fields show.
    void Begin(uint64_t id, vemar::ADate today);
    bool IsNew() const { return editedId_ == 0; }
    // The enabled currencies (and the budget's own); empty when the database has none.
    const std::vector<TCurrencyChoice>& Currencies() const { return currencies_; }
    const TBudgetFormFields& Loaded() const { return loaded_; }
    vemar::TBudget& Budget() { return budget_; }
    // An edited budget the user may not change (another user's read-only budget, or a read-only
    // classification): the editor only shows it.
    bool ViewOnly() const { return viewOnly_; }
    // Whether OK may store the budget with this classification.
    bool ClassificationAllowed(const vemar::TTaggedPart& ids) const;
    // The decimals of the amount text in the chosen currency.
    int AmountDecimals(int currencyIndex) const;
    // The amount a text stands for; false when the text does not read as an amount of the currency
    // or is too large for one (PlanAmounts.h).
    bool ReadAmount(const QString& text, int currencyIndex, double& value) const;
    QString AmountText(double value, int currencyIndex) const;

    // Why OK may not store the shown fields, empty when it may: a changed amount that does not read or
    // is too large, an end date before the start date while both apply, a classification that is read
    // only for the user.
    QString BlockReason(const TBudgetFormFields& shown) const;
    // The changed fields into the working budget; false (nothing written) when the amount or the dates
    // are refused.
    bool Collect(const TBudgetFormFields& shown);
    // Whether the working budget differs from the stored one (always true for a new budget).
    bool Changed() const;
    TEditorResult Commit();

private:
    void LoadCurrencies();
    QString FieldsReason(const TBudgetFormFields& shown) const;
    uint64_t CurrencyAt(int index) const;

    vemar::TDataBase& db_;
    vemar::TBudget budget_;
    vemar::TBudget original_;
    std::vector<TCurrencyChoice> currencies_;
    TBudgetFormFields loaded_;
    uint64_t editedId_ = 0;
    bool viewOnly_ = false;
};

} // namespace ui
