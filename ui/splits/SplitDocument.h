#pragma once
// TSplitDocument: what the split editor holds and decides, without a screen. It owns the split being
// edited (header and lines) and the accounts the header may name, and runs the editor's rules:
//   - Begin: a new split, a copy or a stored split; lines are kept net of tax while the editor is
//     open (a line's tax is taken out of the amount on its tax side, and put back on storing); the
//     parts hidden from the user are never lines (neither shown, copied nor changed);
//   - the line commands (new, copy, delete, kind cycle, a line from an earlier transaction);
//   - the linked price, quantity and amount of one line (the field edited longest ago follows);
//   - the tax rate, the classification of one or all lines, a chosen suggestion;
//   - Commit after OK: every line is checked against the user's rights first, then the header and
//     the lines are stored in one undo step; a refusal takes that step back, so nothing is stored.
// Lines are counted from 0. User interface thread only.
#include <QString>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "model/Account.h"
#include "model/ADate.h"
#include "model/Split.h"
#include "model/Transaction.h"

namespace vemar {
class TDataBase;
}

namespace ui {

// Column types of the split grid; every part of the editor names a column by these.
enum TSplitColumn : int {
    scDescription = 0,
    scComment = 1,
    scCategory = 2,
    scPrice = 3,
    scQuantity = 4,
    scAmount = 5,
    scTax = 6,
    scFamily = 7,
    scPayee = 8,
    scProject = 9,
    scTag = 10,
    scCustom1 = 11,
    scCustom2 = 12,
    scCustom3 = 13,
    scColumnCount = 14,
};

enum class TSplitMode { New, Edit, Copy };

enum class TSplitOutcome {
    None,       // not stored yet, or cancelled
    Stored,     // header and every line stored
    Restricted, // a line (or the header's account) may not be changed by this user: nothing stored
    NoAccount,  // the split's account is gone or not chosen: nothing stored
    NoLines,    // a split needs at least one line
    Gone,       // the edited split was deleted meanwhile: nothing stored
    SameAccount, // a transfer line has one account on both sides: nothing stored
    Refused,    // the store refused part of it; what it had written was taken back
    HiddenParts, // the split holds parts hidden from the user, which keep its account: nothing stored
};

struct TSplitResult {
    TSplitOutcome outcome = TSplitOutcome::None;
    uint64_t id = 0;
    int line = -1; // the first refused line (Restricted, SameAccount), -1 for the header or none
};

// Which list a classification choice fills.
enum class TClassKind { Category, Family, Payee, Project };

// The linked fields of a line, in the order of their last edits.
enum TLinkedField : uint8_t { lfPrice = 0, lfQuantity = 1, lfAmount = 2 };

// Line rules shared by the grid, the editors and the store.
// The amount: deposited without a from-account, else withdrawn.
double LineAmount(const vemar::TTransaction& t);
void SetLineAmount(vemar::TTransaction& t, double amount);
// 0 expense (no to-account), 1 income (no from-account), 2 transfer.
int LineKind(const vemar::TTransaction& t);
// The net form: the tax out of (true) or back into (false) the amount on the line's tax side; the
// result is cut to 15 significant digits, so that taking out and putting back gives the amount again.
void MoveTax(vemar::TTransaction& t, bool takeOut);

class TSplitDocument {
public:
    explicit TSplitDocument(vemar::TDataBase& db);

    // --- opening ------------------------------------------------------------------------------
    // new: splitId 0, accountId the account to preselect (0: the first); edit: splitId; copy: isCopy
    // and splitId. False when there is no account to enter into (the editor is not shown). The
    // split's own account is listed even when it is not shown in the account lists.
    bool Begin(bool isCopy, vemar::ADate date, uint64_t splitId, uint64_t accountId);
    TSplitMode Mode() const { return mode_; }
    // The line of a part id, -1 when no line has it.
    int LineOfPart(uint64_t partId) const;
    // The split opened for editing cannot be changed by this user (its own rights, or a line's).
    bool ViewOnly() const { return viewOnly_; }
    // The split opened for editing holds parts hidden from this user (TVemarDB::IsTransactionHidden):
    // they are not among the lines, stay as they are, and keep the split in its account.
    bool AccountLocked() const { return hiddenParts_; }

    vemar::TSplit& Split() { return split_; }
    const vemar::TSplit& Split() const { return split_; }
    std::vector<vemar::TTransaction>& Lines() { return split_.lines; }
    const std::vector<vemar::TTransaction>& Lines() const { return split_.lines; }
    int LineCount() const { return static_cast<int>(split_.lines.size()); }
    bool IsLine(int line) const { return line >= 0 && line < LineCount(); }

    const std::vector<vemar::TAccount>& Accounts() const { return accounts_; }
    std::vector<vemar::TAccount>& Accounts() { return accounts_; }
    uint64_t AccountId() const { return accountId_; }
    // Index of the split's account in Accounts(), -1 when it is not there.
    int AccountIndex() const;
    // Another header account (index into Accounts(), -1 for none): the lines that named the old one
    // now name the new one.
    void ChangeAccount(int index);

    // --- totals -------------------------------------------------------------------------------
    // What the lines move into (+) and out of (-) the split's account, and their tax.
    double AccountTotal() const;
    double TaxTotal() const;

    // --- line commands ------------------------------------------------------------------------
    // Appends a copy; answers its line.
    int AddLine(const vemar::TTransaction& t);
    // A new line with the accounts of the last line, or an expense of the split's account.
    int NewLine();
    int CopyLine(int line);
    void DeleteLine(int line);
    // Expense -> income -> transfer -> expense, the amount moving with the kind.
    void CycleKind(int line);
    // A line from an earlier transaction: its kind, texts, classification and amounts (net of tax)
    // on the split's account; no id, split, loan, currency or files of the source.
    int AddLineFromTransaction(vemar::TTransaction t);

    // --- linked price, quantity and amount of the current line -----------------------------------
    // Where the editors are placed on a line: amount, price, quantity when its quantity is 1, else
    // amount, quantity, price (the front is recomputed first).
    void ResetEditOrder(const vemar::TTransaction& t);
    const std::vector<uint8_t>& EditOrder() const { return editOrder_; }
    // After field was edited on line (price is what the price editor holds): moves it to the back
    // and recomputes the front field. Answers the recomputed field (-1: none) and its new value in
    // price (for the price) or in the line; a computed amount is rounded to Decimals().
    int Recalculate(int line, TLinkedField field, double& price);
    // The decimals of the split account's amounts: typed and computed amounts of its lines are rounded
    // to them.
    int Decimals() const;

    // --- number texts that are refused ------------------------------------------------------------
    // A text typed into a number cell of a line that does not read, or holds more digits than a field
    // can: the line keeps its value, the cell shows the text, and OK waits until the text is typed
    // over, computed anew or its line deleted.
    void SetRefusedText(int line, TSplitColumn column, const QString& text);
    void ClearRefusedText(int line, TSplitColumn column);
    // The refused text of a cell, null when it has none.
    const QString* RefusedText(int line, TSplitColumn column) const;
    // The first cell with a refused text, by line then column; false when there is none.
    bool FirstRefusedText(int& line, TSplitColumn& column) const;

    // --- menus --------------------------------------------------------------------------------
    // Every line's tax: rate (a fraction, held within -1 .. 1) times the amount on its tax side,
    // rounded to the decimals of that side's account.
    void ApplyTaxRate(double rate);
    // The classification id of every line (all) or of one line.
    void SetClassification(TClassKind kind, uint64_t id, bool all, int line);
    // Tags: replace empties the list first; each id is added unless the line has it.
    void AddTags(const std::vector<uint64_t>& ids, bool replace, bool all, int line);
    void SetCustom2(bool checked);

    // --- suggestions --------------------------------------------------------------------------
    // The earlier transaction a suggestion names, else the one a scheduled transaction makes, else
    // a default one.
    void SuggestionSource(uint64_t id, vemar::TTransaction& source);
    // Fills line from source: description and category always; custom #1 when the split's own is
    // empty and its column is shown; family member, payee and project when the line has none and
    // the column is shown; amounts only on a line without any (net of tax when the tax column is
    // shown); the quantity on a line that is no transfer when a price or quantity column is shown.
    void FillFromSuggestion(int line, const vemar::TTransaction& source, const std::vector<int>& columns);
    // A list entry chosen among the suggestions: category (an income or expense category makes the
    // line that kind), family member, payee, project or tag; the description is emptied.
    void ApplyListEntry(int line, uint64_t id);

    // --- storing ------------------------------------------------------------------------------
    // The first line (or -1 for the header) this user may not change; -2 when every line may be.
    int FirstRestrictedLine();
    // Stores the split as it stands (header fields already written into Split()).
    TSplitResult Commit();
    // The first transfer line with one account on both sides; -1 when there is none.
    int FirstSameAccountLine() const;

private:
    bool FindSplit(uint64_t id, vemar::TSplit& out) const;
    void ListAccount(uint64_t id);

    vemar::TDataBase& db_;
    vemar::TSplit split_;
    std::vector<vemar::TAccount> accounts_;
    uint64_t accountId_ = 0;
    uint64_t editedId_ = 0;
    TSplitMode mode_ = TSplitMode::New;
    bool viewOnly_ = false;
    bool hiddenParts_ = false;
    std::vector<uint8_t> editOrder_{lfPrice, lfAmount, lfQuantity};
    std::map<std::pair<int, int>, QString> refused_; // (line, column) -> the text typed
};

} // namespace ui
