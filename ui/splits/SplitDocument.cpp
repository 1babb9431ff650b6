/*
 * Holds one split in memory while it is edited and writes it back in a single undo step. Begin
 * loads or creates the header and lines and takes the tax out of the amounts; the line commands
 * then work on those net amounts, and Commit puts the tax back into a copy that it stores. The
 * header account is kept in accountId_, apart from split_, until storing. Whether a line is an
 * expense, an income or a transfer follows from which of its account ids is 0, so code that
 * changes an account must also keep the amounts on the right side.
 */
#include "ui/splits/SplitDocument.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/NumberText.h"
#include "model/Category.h"
#include "store/DataBase.h"
#include "store/entries/Ids.h"
#include "ui/common/AmountField.h"
#include "ui/editor/EditorSession.h"

namespace ui {

namespace {

// A tax this small is no tax: the amounts stay as they are both ways.
constexpr double kTaxEpsilon = 0.0001;

bool Shown(const std::vector<int>& columns, int type)
{
    return std::find(columns.begin(), columns.end(), type) != columns.end();
}

// Returns a reference so that SetClassification can assign through it. Category leaves the switch
// and takes the last return, which gives the function a result on every path.
uint64_t& ClassField(vemar::TTransaction& t, TClassKind kind)
{
    switch (kind) {
    case TClassKind::Family: return t.tagged.familyMemberId;
    case TClassKind::Payee: return t.tagged.payeeId;
    case TClassKind::Project: return t.tagged.projectId;
    case TClassKind::Category: break;
    }
    return t.tagged.categoryId;
}

} // namespace

// A transfer has both amounts filled; this reads the withdrawn one, because its from-account is
// set. The answer depends on fromAccountId, so read the amount before changing the accounts.
double LineAmount(const vemar::TTransaction& t) { return t.fromAccountId == 0 ? t.amountIn : t.amountOut; }

void SetLineAmount(vemar::TTransaction& t, double amount) { (t.fromAccountId == 0 ? t.amountIn : t.amountOut) = amount; }

int LineKind(const vemar::TTransaction& t)
{
    if (t.toAccountId == 0) return 0;
    return t.fromAccountId == 0 ? 1 : 2;
}

// The tax side is the deposited amount when there is a to-account, so a transfer carries its tax
// there, unlike LineAmount. With amountOut 120 and tax 20, taking out leaves 100 and putting back
// gives 120. The rounding removes binary residue: 0.3 less 0.1 becomes 0.2 instead of
// 0.19999999999999998.
void MoveTax(vemar::TTransaction& t, bool takeOut)
{
    // Written as a negated comparison so that a NaN tax also leaves the amount alone.
    if (!(std::fabs(t.tax) > kTaxEpsilon)) return;
    double& side = t.toAccountId != 0 ? t.amountIn : t.amountOut;
    side = RoundToSignificant15(side + (takeOut ? -t.tax : t.tax));
}

TSplitDocument::TSplitDocument(vemar::TDataBase& db) : db_(db) {}

// On false, out is left untouched; Begin relies on this to go on with an empty new split. On true,
// out holds the header with its texts but no lines, which the caller loads itself.
bool TSplitDocument::FindSplit(uint64_t id, vemar::TSplit& out) const
{
    const vemar::TBaseEntry* entry = id == 0 ? nullptr : db_.FindEntry(id, vemar::tblObjects);
    if (entry == nullptr || entry->GetType() != vemar::etSplit) return false;
    out = static_cast<const vemar::TSplit&>(*entry);
    out.lines.clear();
    out.LoadStrings(db_);
    return true;
}

void TSplitDocument::ListAccount(uint64_t id)
{
    // AccountIndex looks for accountId_ and not for id, so the duplicate test holds when this is
    // called with accountId_, as Begin does.
    if (id == 0 || AccountIndex() >= 0 || db_.IsAccountHiddenById(id)) return;
    const vemar::TAccount* stored = db_.FindAccount(id);
    if (stored == nullptr) return;
    vemar::TAccount account(*stored);
    account.LoadStrings(db_);
    accounts_.push_back(std::move(account));
}

bool TSplitDocument::Begin(bool isCopy, vemar::ADate date, uint64_t splitId, uint64_t accountId)
{
    mode_ = TSplitMode::New;
    editedId_ = 0;
    viewOnly_ = false;
    hiddenParts_ = false;
    split_ = vemar::TSplit();
    refused_.clear();
    accountId_ = accountId;
    // Without a stored split the mode stays New and the accountId passed in is kept; with one, the
    // split's own account replaces it.
    if (FindSplit(splitId, split_)) {
        mode_ = isCopy ? TSplitMode::Copy : TSplitMode::Edit;
        accountId_ = split_.accountId;
        db_.GetSplitParts(splitId, split_.lines, true);
    }
    accounts_.clear();
    db_.GetAccountsWithBalances(accounts_, false, true, vemar::ADate::Today());
    // After this return the lines are not yet net of tax and the mode's setup has not run, so the
    // document must not be used when Begin answers false.
    if (accounts_.empty()) return false;
    // The split's own account stays its account even when the lists do not show it; only a new
    // split without a usable account takes the first one. A stored split whose account is gone
    // shows no account, and OK asks for one.
    ListAccount(accountId_);
    if (AccountIndex() < 0 && mode_ == TSplitMode::New) accountId_ = accounts_.front().GetId();

    const uint64_t user = db_.CurrentUser();
    switch (mode_) {
    case TSplitMode::New: {
        split_.date = date;
        split_.SetOwner(0, 0, user);
        vemar::TTransaction line;
        line.fromAccountId = accountId_;
        split_.lines.push_back(std::move(line));
        break;
    }
    case TSplitMode::Copy:
        split_.SetId(0);
        split_.date = date;
        split_.SetOwner(0, 0, user);
        // Id 0 marks the lines as not stored yet, so that storing the copy does not touch the
        // parts of its source. The copied lines also pass to the current user.
        for (vemar::TTransaction& line : split_.lines) {
            line.SetId(0);
            line.ResetStringIds();
            line.SetOwner(0, 0, user);
        }
        break;
    case TSplitMode::Edit:
        // Set before FirstRestrictedLine is called, which reads editedId_ in Edit mode.
        editedId_ = splitId;
        viewOnly_ = db_.IsSplitReadOnly(splitId) || FirstRestrictedLine() != -2;
        hiddenParts_ = db_.HoldsHiddenParts(splitId);
        break;
    }
    // Runs once per opening and for all three modes. A second run would take the tax out twice,
    // and Commit puts it back only once.
    for (vemar::TTransaction& line : split_.lines) MoveTax(line, true);
    return true;
}

int TSplitDocument::LineOfPart(uint64_t partId) const
{
    // Unstored lines all have id 0, so looking for 0 would find an arbitrary new line.
    if (partId == 0) return -1;
    for (int i = 0; i < LineCount(); ++i)
        if (split_.lines[static_cast<size_t>(i)].GetId() == partId) return i;
    return -1;
}

int TSplitDocument::AccountIndex() const
{
    for (size_t i = 0; i < accounts_.size(); ++i)
        if (accounts_[i].GetId() == accountId_ && accountId_ != 0) return static_cast<int>(i);
    return -1;
}

void TSplitDocument::ChangeAccount(int index)
{
    const uint64_t old = accountId_;
    const uint64_t now = index >= 0 && index < static_cast<int>(accounts_.size())
                             ? accounts_[static_cast<size_t>(index)].GetId()
                             : 0;
    accountId_ = now;
    for (vemar::TTransaction& t : split_.lines) {
        if (t.fromAccountId == 0)
            t.toAccountId = now;
        else if (t.toAccountId == 0)
            t.fromAccountId = now;
        else if (t.toAccountId == old)
            t.toAccountId = now;
        else
            t.fromAccountId = now;
    }
}

double TSplitDocument::AccountTotal() const
{
    double total = 0;
    for (const vemar::TTransaction& t : split_.lines) {
        // Two separate tests, because a transfer may name the account on either side. An expense
        // of 30 and an income of 100 give 70. The amounts are net while the editor is open, so the
        // tax is not in this total.
        if (t.fromAccountId == accountId_) total -= t.amountOut;
        if (t.toAccountId == accountId_) total += t.amountIn;
    }
    return total;
}

double TSplitDocument::TaxTotal() const
{
    double total = 0;
    for (const vemar::TTransaction& t : split_.lines) total += t.tax;
    return total;
}

// --- line commands --------------------------------------------------------------------------------

int TSplitDocument::AddLine(const vemar::TTransaction& t)
{
    // Growing the vector may move the lines, so references taken from Lines() earlier must not be
    // used afterwards.
    split_.lines.push_back(t);
    return LineCount() - 1;
}

int TSplitDocument::NewLine()
{
    vemar::TTransaction t;
    if (split_.lines.empty()) {
        t.fromAccountId = accountId_;
    } else {
        // Copying both account ids also carries on the kind of the last line; amounts, texts and
        // classification start from their defaults.
        t.fromAccountId = split_.lines.back().fromAccountId;
        t.toAccountId = split_.lines.back().toAccountId;
    }
    return AddLine(t);
}

int TSplitDocument::CopyLine(int line)
{
    if (!IsLine(line)) return -1;
    vemar::TTransaction copy = split_.lines[static_cast<size_t>(line)];
    // A copy is a part of its own: it must not take the stored part of its source.
    copy.SetId(0);
    copy.ResetStringIds();
    return AddLine(copy);
}

void TSplitDocument::DeleteLine(int line)
{
    if (!IsLine(line)) return;
    split_.lines.erase(split_.lines.begin() + line);
    // The refused texts of the line go with it; those of the lines below move up with them.
    std::map<std::pair<int, int>, QString> kept;
    for (auto& [cell, text] : refused_) {
        if (cell.first == line) continue;
        kept.emplace(std::make_pair(cell.first > line ? cell.first - 1 : cell.first, cell.second), std::move(text));
    }
    refused_ = std::move(kept);
}

// An expense of 50 becomes an income with amountIn 50 and amountOut 0, then a transfer with 50 on
// both sides, then an expense of 50 again. The amounts are already net, so the tax needs no move
// here.
void TSplitDocument::CycleKind(int line)
{
    if (!IsLine(line)) return;
    vemar::TTransaction& t = split_.lines[static_cast<size_t>(line)];
    switch (LineKind(t)) {
    case 0: // expense -> income
        t.fromAccountId = 0;
        t.toAccountId = accountId_;
        t.amountIn = t.amountOut;
        t.amountOut = 0;
        break;
    case 2: // transfer -> expense
        t.fromAccountId = accountId_;
        t.toAccountId = 0;
        t.amountIn = 0;
        break;
    default: // income -> transfer
        // The new transfer starts with the split's account on both sides; Commit answers
        // SameAccount until one side is changed.
        t.fromAccountId = accountId_;
        t.toAccountId = accountId_;
        t.amountOut = t.amountIn;
        break;
    }
}

// Takes its argument by value, so clearing the links below does not alter the caller's
// transaction.
int TSplitDocument::AddLineFromTransaction(vemar::TTransaction t)
{
    t.SetId(0);
    t.splitId = 0;
    t.loanId = 0;
    t.currencyId = 0;
    t.currencyAmount = 0;
    t.sourceId = 0;
    t.ResetStringIds();
    t.files.clear();
    if (t.fromAccountId != 0) t.fromAccountId = accountId_;
    if (t.toAccountId != 0) t.toAccountId = accountId_;
    // The argument must arrive with the tax still in its amount; this brings it to the net form of
    // the other lines.
    MoveTax(t, true);
    return AddLine(t);
}

// --- linked fields --------------------------------------------------------------------------------

void TSplitDocument::ResetEditOrder(const vemar::TTransaction& t)
{
    // With quantity 1, editing the amount turns the order into price, quantity, amount, so the
    // price follows and the quantity stays 1. With another quantity, the same edit recomputes the
    // quantity and keeps the price. Editing the price puts the amount at the front after the edit
    // only if the amount was the oldest, as it is here.
    if (t.quantity == 1.0)
        editOrder_ = {lfAmount, lfPrice, lfQuantity};
    else
        editOrder_ = {lfAmount, lfQuantity, lfPrice};
}

int TSplitDocument::Recalculate(int line, TLinkedField field, double& price)
{
    if (!IsLine(line)) return -1;
    vemar::TTransaction& t = split_.lines[static_cast<size_t>(line)];
    // Moving the field to the back means that the front is never the field just edited. With
    // amount 10 and price 4 and the quantity at the front, the quantity becomes 2.5.
    const auto it = std::find(editOrder_.begin(), editOrder_.end(), static_cast<uint8_t>(field));
    if (it != editOrder_.end()) editOrder_.erase(it);
    editOrder_.push_back(static_cast<uint8_t>(field));
    const double amount = LineAmount(t);
    switch (editOrder_.front()) {
    case lfPrice:
        // NaN stands for "no price" when the quantity is not positive, which avoids dividing by
        // zero.
        price = t.quantity > 0 ? amount / t.quantity : std::nan("");
        return lfPrice;
    case lfQuantity: {
        // A price that is zero, negative or NaN gives quantity 1, as does an amount of 0, so the
        // quantity never becomes 0 or infinite here.
        double quantity = price > 0 ? amount / price : 1.0;
        if (quantity == 0 || !std::isfinite(quantity)) quantity = 1.0;
        t.quantity = quantity;
        return lfQuantity;
    }
    case lfAmount: {
        const double value = price * t.quantity;
        // A NaN price leaves the line's amount as it was.
        if (std::isfinite(value)) SetLineAmount(t, RoundToDecimals(value, Decimals()));
        return lfAmount;
    }
    default: return -1;
    }
}

int TSplitDocument::Decimals() const { return AccountDecimals(db_, accountId_); }

// --- refused texts --------------------------------------------------------------------------------

void TSplitDocument::SetRefusedText(int line, TSplitColumn column, const QString& text)
{
    if (IsLine(line)) refused_[{line, column}] = text;
}

void TSplitDocument::ClearRefusedText(int line, TSplitColumn column) { refused_.erase({line, column}); }

const QString* TSplitDocument::RefusedText(int line, TSplitColumn column) const
{
    const auto it = refused_.find({line, column});
    return it == refused_.end() ? nullptr : &it->second;
}

// The map is sorted by its (line, column) key, so its first entry is the topmost line's lowest
// column. Commit does not look at refused_; the caller has to ask here before storing.
bool TSplitDocument::FirstRefusedText(int& line, TSplitColumn& column) const
{
    if (refused_.empty()) return false;
    line = refused_.begin()->first.first;
    column = static_cast<TSplitColumn>(refused_.begin()->first.second);
    return true;
}

// --- menus ----------------------------------------------------------------------------------------

void TSplitDocument::ApplyTaxRate(double rate)
{
    double r = ClampDouble(rate, -1.0, 1.0);
    // A rate that is not a number counts as no tax.
    if (std::isnan(r)) r = 0;
    for (vemar::TTransaction& t : split_.lines) {
        const bool inSide = t.toAccountId != 0;
        // Must pick the same side as MoveTax, since Commit adds the tax there. The amount is net:
        // rate 0.2 on 50 sets the tax to 10 and leaves the 50, and 60 is stored.
        t.tax = RoundToDecimals(r * (inSide ? t.amountIn : t.amountOut),
                                AccountDecimals(db_, inSide ? t.toAccountId : t.fromAccountId));
    }
    // Every line's tax is a number now.
    for (auto it = refused_.begin(); it != refused_.end();)
        it = it->first.second == scTax ? refused_.erase(it) : std::next(it);
}

void TSplitDocument::SetClassification(TClassKind kind, uint64_t id, bool all, int line)
{
    if (all) {
        for (vemar::TTransaction& t : split_.lines) ClassField(t, kind) = id;
    } else if (IsLine(line)) {
        ClassField(split_.lines[static_cast<size_t>(line)], kind) = id;
    }
}

void TSplitDocument::AddTags(const std::vector<uint64_t>& ids, bool replace, bool all, int line)
{
    auto apply = [&](vemar::TTransaction& t) {
        // With replace set and no ids, the line ends up without tags.
        if (replace) t.tags.clear();
        for (uint64_t id : ids) t.AddTag(id);
    };
    if (all) {
        for (vemar::TTransaction& t : split_.lines) apply(t);
    } else if (IsLine(line)) {
        apply(split_.lines[static_cast<size_t>(line)]);
    }
}

void TSplitDocument::SetCustom2(bool checked)
{
    for (vemar::TTransaction& t : split_.lines) t.custom2 = checked ? 1 : 0;
}

// --- suggestions ----------------------------------------------------------------------------------

void TSplitDocument::SuggestionSource(uint64_t id, vemar::TTransaction& source)
{
    TEditorSession(db_).SuggestionSource(id, source);
}

void TSplitDocument::FillFromSuggestion(int line, const vemar::TTransaction& source, const std::vector<int>& columns)
{
    if (!IsLine(line)) return;
    vemar::TTransaction& t = split_.lines[static_cast<size_t>(line)];
    t.description = source.description;
    t.tagged.categoryId = source.tagged.categoryId;
    if (split_.custom1.empty() && Shown(columns, scCustom1)) t.custom1 = source.custom1;
    if (t.tagged.familyMemberId == 0 && Shown(columns, scFamily)) t.tagged.familyMemberId = source.tagged.familyMemberId;
    if (t.tagged.payeeId == 0 && Shown(columns, scPayee)) t.tagged.payeeId = source.tagged.payeeId;
    if (t.tagged.projectId == 0 && Shown(columns, scProject)) t.tagged.projectId = source.tagged.projectId;
    // An amount on either side counts as entered and blocks the copy. For two expenses with the
    // tax column shown, a source of 120 with tax 20 gives the line amountOut 100 and tax 20.
    if (t.amountOut == 0 && t.amountIn == 0) {
        if (Shown(columns, scTax)) {
            t.tax = source.tax;
            const bool inSide = t.toAccountId != 0;
            t.amountIn = source.amountIn - (inSide ? source.tax : 0);
            t.amountOut = source.amountOut - (inSide ? 0 : source.tax);
        } else {
            t.amountOut = source.amountOut;
            t.amountIn = source.amountIn;
        }
    }
    // A line whose quantity is 0 keeps it.
    if (LineKind(t) != 2 && t.quantity != 0 && (Shown(columns, scQuantity) || Shown(columns, scPrice)))
        t.quantity = source.quantity;
}

void TSplitDocument::ApplyListEntry(int line, uint64_t id)
{
    if (!IsLine(line)) return;
    vemar::TTransaction& t = split_.lines[static_cast<size_t>(line)];
    // Read before the branches change the accounts, since LineAmount chooses its side by
    // fromAccountId. A transfer with 40 withdrawn thus becomes an income of 40.
    const double amount = LineAmount(t);
    if (db_.IsDescendantOf(vemar::rootIncome, id)) {
        t.tagged.categoryId = id;
        t.toAccountId = accountId_;
        t.fromAccountId = 0;
        // The amount goes with the kind, so that the line keeps what the user entered.
        t.amountOut = 0;
        t.amountIn = amount;
    } else if (db_.IsDescendantOf(vemar::rootExpense, id)) {
        t.tagged.categoryId = id;
        t.fromAccountId = accountId_;
        t.toAccountId = 0;
        t.amountIn = 0;
        t.amountOut = amount;
    } else if (db_.IsDescendantOf(vemar::rootIncomeAndExpense, id)) {
        t.tagged.categoryId = id;
    } else if (db_.IsDescendantOf(vemar::rootFamilyMembers, id)) {
        t.tagged.familyMemberId = id;
    } else if (db_.IsDescendantOf(vemar::rootPayees, id)) {
        t.tagged.payeeId = id;
    } else if (db_.IsDescendantOf(vemar::rootProjects, id)) {
        t.tagged.projectId = id;
    } else if (db_.IsDescendantOf(vemar::rootTags, id)) {
        t.AddTag(id);
    }
    // Runs after every branch, also when the id lies under none of the roots.
    t.description.clear();
}

// --- storing --------------------------------------------------------------------------------------

int TSplitDocument::FirstRestrictedLine()
{
    // The header is tested before the lines, so -1 wins over a restricted line. Both -1 and -2 are
    // negative: callers compare with -2 to learn that nothing is restricted.
    if (db_.IsAccountReadOnlyById(accountId_) || db_.IsAccountHiddenById(accountId_)) return -1;
    if (mode_ == TSplitMode::Edit && db_.IsSplitReadOnly(editedId_)) return -1;
    for (int i = 0; i < LineCount(); ++i)
        if (IsEntryRestricted(db_, split_.lines[static_cast<size_t>(i)])) return i;
    return -2;
}

int TSplitDocument::FirstSameAccountLine() const
{
    for (int i = 0; i < LineCount(); ++i) {
        const vemar::TTransaction& t = split_.lines[static_cast<size_t>(i)];
        // The test for 0 keeps a line without accounts from counting as a transfer.
        if (t.fromAccountId != 0 && t.fromAccountId == t.toAccountId) return i;
    }
    return -1;
}

TSplitResult TSplitDocument::Commit()
{
    TSplitResult result;
    if (split_.lines.empty()) {
        result.outcome = TSplitOutcome::NoLines;
        return result;
    }
    if (accountId_ == 0 || db_.FindAccount(accountId_) == nullptr) {
        result.outcome = TSplitOutcome::NoAccount;
        return result;
    }
    vemar::TSplit stored;
    // Looks the split up again, because it may have been deleted since Begin; the fresh header is
    // also needed below to see whether the account changes.
    if (mode_ == TSplitMode::Edit && !FindSplit(editedId_, stored)) {
        result.outcome = TSplitOutcome::Gone;
        return result;
    }
    // Every line is checked before anything is written.
    if (const int same = FirstSameAccountLine(); same >= 0) {
        result.outcome = TSplitOutcome::SameAccount;
        result.line = same;
        return result;
    }
    const int restricted = FirstRestrictedLine();
    if (restricted != -2) {
        result.outcome = TSplitOutcome::Restricted;
        result.line = restricted;
        return result;
    }
    // Asks the database anew instead of using hiddenParts_, which dates from Begin.
    if (mode_ == TSplitMode::Edit && stored.accountId != accountId_ && db_.HoldsHiddenParts(editedId_)) {
        result.outcome = TSplitOutcome::HiddenParts;
        return result;
    }

    // Works on a copy so that split_ stays net of tax whether storing succeeds or not, and the
    // user can go on editing after a refusal.
    vemar::TSplit split = split_;
    split.accountId = accountId_;
    for (vemar::TTransaction& line : split.lines) MoveTax(line, false);
    db_.BeginUndoStep(mode_ == TSplitMode::Edit ? vemar::ukEdit : vemar::ukAdd);
    if (!db_.StoreSplit(split)) {
        db_.RevertUndoStep();
        result.outcome = TSplitOutcome::Refused;
        return result;
    }
    // The lines now carry their stored ids: a second store changes the same parts.
    for (size_t i = 0; i < split.lines.size(); ++i) {
        // Matches the lines by position, so both lists must keep the same order. The amounts are
        // not copied back, as those in split hold the tax.
        split_.lines[i].SetId(split.lines[i].GetId());
        split_.lines[i].splitId = split.lines[i].splitId;
    }
    result.outcome = TSplitOutcome::Stored;
    // The lines are not empty here, as was checked at the start.
    result.id = split.lines.front().splitId;
    // A stored new split or copy turns into an edited one, so that another Commit changes it
    // instead of adding a second.
    if (mode_ != TSplitMode::Edit) {
        split_.SetId(result.id);
        editedId_ = result.id;
        mode_ = TSplitMode::Edit;
    }
    return result;
}

} // namespace ui
