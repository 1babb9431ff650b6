/*
 * Carries a budget from the store to the form fields and back. Begin fills the working budget,
 * then takes two snapshots: original_, the budget itself, and loaded_, the fields as first shown.
 * Collect compares the form with loaded_ to decide what to write into the working budget, and
 * Commit compares the working budget with original_ to decide whether to store. The calls
 * therefore run Begin, Collect, Commit, with BlockReason available beforehand to explain a
 * refusal.
 */
#include "ui/planning/BudgetEditorSession.h"

#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "model/Currency.h"
#include "store/DataBase.h"
#include "ui/common/AmountField.h"
#include "ui/common/FormGround.h"
#include "ui/editor/EditorTexts.h"
#include "ui/planning/PlanAmounts.h"
#include "ui/planning/PlanChanges.h"
#include "ui/planning/PlanningTexts.h"

namespace ui {

using vemar::ADate;
using vemar::TBudget;
using vemar::TBudgetFilter;

namespace {

QString BudgetDateText(ADate day) { return Settings::GetSettings().FormatDateValue(ADate::ToDateTime(day)); }

// The four-iterator form of std::equal also returns false for lists of different length. Order
// counts: the same filters in another order are a difference.
bool SameBudgetFilters(const std::vector<TBudgetFilter>& a, const std::vector<TBudgetFilter>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TBudgetFilter& x, const TBudgetFilter& y) {
        return x.itemId == y.itemId && x.itemKind == y.itemKind && x.mode == y.mode;
    });
}

} // namespace

TBudgetEditorSession::TBudgetEditorSession(vemar::TDataBase& db) : db_(db) {}

// Reads budget_.currencyId, so Begin must fill the working budget before calling this.
void TBudgetEditorSession::LoadCurrencies()
{
    currencies_.clear();
    std::vector<vemar::TCurrency> enabled;
    db_.GetCurrencies(enabled, false);
    for (const vemar::TCurrency& c : enabled)
        if (c.GetId() != 0) currencies_.push_back({c.GetId(), QString::fromStdU16String(c.name), false});
    if (currencies_.empty() || budget_.currencyId == 0) return;
    const bool listed = std::any_of(currencies_.begin(), currencies_.end(),
                                    [this](const TCurrencyChoice& c) { return c.Id == budget_.currencyId; });
    if (listed) return;
    // The budget's own currency was disabled since: it stays listed, marked, and chosen.
    const auto* own = dynamic_cast<const vemar::TCurrency*>(db_.FindEntry(budget_.currencyId, vemar::tblObjects));
    if (own == nullptr) return;
    // The strings are loaded into a copy, because the entry found in the store is const here.
    vemar::TCurrency copy(*own);
    copy.LoadStrings(db_);
    currencies_.push_back({copy.GetId(), Tr(kTextDisabledCurrency, kEnglishDisabledCurrency)
                                             .arg(QString::fromStdU16String(copy.name)),
                           true});
}

// Gives 0, the id of no currency, for an index outside the list, such as any index while the list
// is empty.
uint64_t TBudgetEditorSession::CurrencyAt(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < currencies_.size() ? currencies_[static_cast<size_t>(index)].Id : 0;
}

void TBudgetEditorSession::Begin(uint64_t id, ADate today)
{
    budget_ = TBudget();
    editedId_ = 0;
    viewOnly_ = false;
    const ADate monthStart = ADate::Encode(static_cast<uint32_t>(ADate::Year(today)),
                                           static_cast<uint32_t>(ADate::Month(today)), 1);
    const ADate monthEnd = ADate::Encode(static_cast<uint32_t>(ADate::Year(today)),
                                         static_cast<uint32_t>(ADate::Month(today)) + 1, 0);
    if (const vemar::TBaseEntry* stored = FindPlanEntry(db_, id, vemar::etBudget)) {
        budget_ = static_cast<const TBudget&>(*stored);
        // The texts must be in the working budget before original_ is copied from it, or Changed
        // would compare against a budget without them.
        budget_.LoadStrings(db_);
        editedId_ = id;
        viewOnly_ = !MayChangePlanEntry(db_, budget_, budget_.tagged);
    } else {
        // What a new budget shows is what OK stores when nothing is touched.
        budget_.SetOwner(0, 0, db_.CurrentUser());
        budget_.interval = TBudget::kMonth;
        // The main currency in the database header wins; the general view state is asked only when
        // the header has none.
        budget_.currencyId = db_.Header().viewState.mainCurrencyId != 0 ? db_.Header().viewState.mainCurrencyId
                                                                        : db_.GetViewState().mainCurrencyId;
        budget_.startLimit = monthStart;
        budget_.endLimit = monthEnd;
        budget_.historyDepth = 1;
        budget_.transfers = 1;
        budget_.loans = 1;
        budget_.leaveOutUncleared = 1;
        budget_.expenses = 1;
    }
    LoadCurrencies();
    const bool listed = std::any_of(currencies_.begin(), currencies_.end(),
                                    [this](const TCurrencyChoice& c) { return c.Id == budget_.currencyId; });
    // Only a new budget is moved to the first listed currency. A stored budget keeps its currency
    // id even when that id is not in the list.
    if (IsNew() && !listed && !currencies_.empty()) budget_.currencyId = currencies_.front().Id;
    original_ = budget_;

    TBudgetFormFields& f = loaded_;
    f = TBudgetFormFields{};
    // The limit is applied while the value is still unsigned: a stored 4000000000 becomes 7,
    // whereas converting it to int first could make it negative and show 0.
    f.Interval = Clamp(static_cast<int>(std::min<uint32_t>(budget_.interval, 7)), 0, 7);
    f.StartOn = budget_.startLimitOn != 0;
    // An unchecked date shows the month's start rather than the stored date. The stored one stays
    // in budget_ and is replaced only if the user checks the box or changes the date.
    f.Start = !IsNew() && f.StartOn ? budget_.startLimit : monthStart;
    f.EndOn = budget_.endLimitOn != 0;
    f.End = !IsNew() && f.EndOn ? budget_.endLimit : monthEnd;
    f.Accumulate = budget_.accumulate != 0;
    // A depth of 12 shows as index 11; depths 0 and 45 are held to 0 and 29. Widening to 64 bits
    // first keeps the subtraction from wrapping.
    f.DepthIndex = static_cast<int>(std::clamp<int64_t>(int64_t{budget_.historyDepth} - 1, 0, 29));
    f.Savings = budget_.incomes != 0;
    f.ReadOnly = budget_.IsReadOnly();
    f.Hidden = budget_.IsHidden();
    f.Owner = budget_.GetOwner();
    f.Ids = budget_.tagged;
    f.Tags = budget_.tags;
    f.CurrencyIndex = 0;
    for (size_t i = 0; i < currencies_.size(); ++i)
        if (currencies_[i].Id == budget_.currencyId) f.CurrencyIndex = static_cast<int>(i);
    // Needs CurrencyIndex settled first, since the currency decides how many decimals the text
    // gets.
    f.AmountText = AmountText(budget_.amount, f.CurrencyIndex);
    // A new budget keeps the defaults of TBudgetFormFields here. They have to agree with the flags
    // set above, because Collect does not write an untouched field: Transfers true goes with
    // transfers 1, IncludeUncleared false with leaveOutUncleared 1.
    if (!IsNew()) {
        f.Name = QString::fromStdU16String(budget_.name);
        f.Comment = QString::fromStdU16String(budget_.comment);
        f.Transfers = budget_.transfers != 0;
        f.Loans = budget_.loans != 0;
        f.IncludeUncleared = budget_.leaveOutUncleared == 0;
        f.IncludeCustom = budget_.customInclude != 0;
        f.ExcludeCustom = budget_.customExclude != 0;
    }
}

bool TBudgetEditorSession::ClassificationAllowed(const vemar::TTaggedPart& ids) const
{
    return !db_.IsAnyCategoryReadOnly(ids);
}

int TBudgetEditorSession::AmountDecimals(int currencyIndex) const { return db_.CurrencyDecimals(CurrencyAt(currencyIndex)); }

QString TBudgetEditorSession::AmountText(double value, int currencyIndex) const
{
    return AmountFieldText(value, AmountDecimals(currencyIndex));
}

// value is written only on success, so the caller's variable keeps its content when the text is
// refused.
bool TBudgetEditorSession::ReadAmount(const QString& text, int currencyIndex, double& value) const
{
    const int decimals = AmountDecimals(currencyIndex);
    const TFieldRead read = ReadAmountField(text, decimals);
    if (!read.Ok() || !PlanAmountFits(read.value, decimals)) return false;
    value = read.value;
    return true;
}

// The amount and the dates are checked before the classification, so with several problems the
// user sees one reason at a time.
QString TBudgetEditorSession::BlockReason(const TBudgetFormFields& shown) const
{
    if (QString why = FieldsReason(shown); !why.isEmpty()) return why;
    if (!ClassificationAllowed(shown.Ids)) return Tr(kTextRestricted, kEnglishRestricted);
    return {};
}

QString TBudgetEditorSession::FieldsReason(const TBudgetFormFields& shown) const
{
    // An amount left as it was loaded stands as stored.
    if (shown.AmountText != loaded_.AmountText)
        if (QString why = PlanAmountReason(Tr(6006, "Amount"), shown.AmountText, AmountDecimals(shown.CurrencyIndex));
            !why.isEmpty())
            return why;
    // Both dates apply: the end may not come before the start (one day, the start itself, is fine).
    if (shown.StartOn && shown.EndOn && shown.End < shown.Start)
        return Tr(kTextBudgetEndsBeforeStart, kEnglishBudgetEndsBeforeStart)
            .arg(BudgetDateText(shown.Start), BudgetDateText(shown.End));
    return {};
}

// Both refusals come before the first write, which is what leaves the working budget whole when
// this returns false. The classification is not looked at here; BlockReason covers it.
bool TBudgetEditorSession::Collect(const TBudgetFormFields& shown)
{
    const TBudgetFormFields& was = loaded_;
    TBudget& b = budget_;
    // A refused field changes nothing.
    if (!FieldsReason(shown).isEmpty()) return false;
    if (shown.AmountText != was.AmountText) {
        double amount = 0;
        if (!ReadAmount(shown.AmountText, shown.CurrencyIndex, amount)) return false;
        b.amount = amount;
    }
    // SetOwner takes the three values together, so a change in one writes all of them as shown.
    if (shown.ReadOnly != was.ReadOnly || shown.Hidden != was.Hidden || shown.Owner != was.Owner)
        b.SetOwner(shown.ReadOnly ? 1 : 0, shown.Hidden ? 1 : 0, shown.Owner);
    if (shown.Ids != was.Ids) b.tagged = shown.Ids;
    if (shown.Tags != was.Tags) b.tags = shown.Tags;
    if (shown.CurrencyIndex != was.CurrencyIndex) b.currencyId = CurrencyAt(shown.CurrencyIndex);
    if (shown.Interval != was.Interval) b.interval = static_cast<uint32_t>(Clamp(shown.Interval, 0, 7));
    // A date the user checked is the date shown, also when the date itself was left alone.
    if (shown.StartOn != was.StartOn) b.startLimitOn = shown.StartOn ? 1 : 0;
    // Example: the stored start is 1 March but unchecked, and the form shows 1 May. Checking the
    // box alone must store 1 May, although Start equals its loaded value.
    if (shown.Start != was.Start || (shown.StartOn && !was.StartOn)) b.startLimit = shown.Start;
    if (shown.EndOn != was.EndOn) b.endLimitOn = shown.EndOn ? 1 : 0;
    if (shown.End != was.End || (shown.EndOn && !was.EndOn)) b.endLimit = shown.End;
    // Must follow the interval's assignment, because it tests the new b.interval. Switching to
    // kNone clears accumulate even if its box was left checked.
    if (shown.Accumulate != was.Accumulate || shown.Interval != was.Interval)
        b.accumulate = shown.Accumulate && b.interval != TBudget::kNone ? 1 : 0;
    // The reverse of the shift in Begin: index 11 is stored as depth 12. A stored depth of 45,
    // shown as index 29, stays 45 while the field is untouched.
    if (shown.DepthIndex != was.DepthIndex) b.historyDepth = Clamp(shown.DepthIndex, 0, 29) + 1;
    if (shown.Name != was.Name) b.name = shown.Name.toStdU16String();
    if (shown.Comment != was.Comment) b.comment = shown.Comment.toStdU16String();
    // Either setting of Savings turns expenses on, so the choice is between expenses alone and
    // expenses with incomes. Left untouched, both stored flags stay as they are.
    if (shown.Savings != was.Savings) {
        b.incomes = shown.Savings ? 1 : 0;
        b.expenses = 1;
    }
    if (shown.Transfers != was.Transfers) b.transfers = shown.Transfers ? 1 : 0;
    if (shown.Loans != was.Loans) b.loans = shown.Loans ? 1 : 0;
    // The sense is inverted: the form asks what to include, the budget records what to leave out.
    if (shown.IncludeUncleared != was.IncludeUncleared) b.leaveOutUncleared = shown.IncludeUncleared ? 0 : 1;
    if (shown.IncludeCustom != was.IncludeCustom) b.customInclude = shown.IncludeCustom ? 1 : 0;
    if (shown.ExcludeCustom != was.ExcludeCustom) b.customExclude = shown.ExcludeCustom ? 1 : 0;
    return true;
}

// The header, tags, texts and filters are compared separately, the remaining fields through their
// encoded form.
bool TBudgetEditorSession::Changed() const
{
    if (IsNew()) return true;
    const TBudget& a = budget_;
    const TBudget& b = original_;
    return !(a.GetHeader() == b.GetHeader() && a.tagged == b.tagged && a.tags == b.tags && a.name == b.name &&
             a.comment == b.comment && a.EncodeFields() == b.EncodeFields() && SameBudgetFilters(a.filters, b.filters));
}

TEditorResult TBudgetEditorSession::Commit()
{
    TEditorResult result;
    if (!IsNew()) {
        // The budget may have been deleted since Begin, so it is looked up again before any undo
        // step is opened.
        if (FindPlanEntry(db_, editedId_, vemar::etBudget) == nullptr) {
            result.outcome = TEditorOutcome::Gone;
            return result;
        }
        if (!Changed()) return result; // nothing to store
        db_.BeginUndoStep(vemar::ukEdit);
        if (db_.UpdateBudget(budget_)) return {TEditorOutcome::Stored, editedId_};
        // The step was opened before the store was asked, so a refusal has to take it back;
        // otherwise a step without a change would remain.
        db_.RevertUndoStep();
        result.outcome = TEditorOutcome::Refused;
        return result;
    }
    db_.BeginUndoStep(vemar::ukAdd);
    const uint64_t id = db_.AddBudget(budget_);
    // AddBudget answers 0 when the store refuses; any other value is the new budget's id, handed
    // on to the caller.
    if (id != 0) return {TEditorOutcome::Added, id};
    db_.RevertUndoStep();
    result.outcome = TEditorOutcome::Refused;
    return result;
}

} // namespace ui
