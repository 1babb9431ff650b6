/*
 * Carries one entry from opening to storing. A begin method resets both records and fills them
 * from arguments or the store; the frames then work on transaction_ in plain and scheduled mode
 * alike. Before Commit, CompleteCollect has to settle the fields that depend on the kind, and
 * OkBlockReason judges the result. Commit picks the store call from flow_, scheduledMode_ and the
 * schedule's kind, copying transaction_ into scheduled_ where a scheduled entry is stored. The
 * history and loan menus hand out tags, which later calls turn back into entries.
 */
#include "ui/editor/EditorSession.h"

#include "foundation/SettingsStorage.h"
#include "model/Account.h"
#include "model/Category.h"
#include "store/DataBase.h"
#include "store/entries/Ids.h"
#include "store/history/History.h"
#include "store/queries/QueryTypes.h"
#include "ui/common/FormGround.h"
#include "ui/editor/EditorCommit.h"
#include "ui/editor/EditorTexts.h"

namespace ui {

namespace {

QString FromU16(const std::u16string& text) { return QString::fromStdU16String(text); }

constexpr uint32_t kHistoryLimit = 24;

constexpr TEntryKind kTransactionEntry{vemar::tblTransactions, vemar::etTransaction};
// Scheduled transactions share tblObjects with loans and currencies, so an id found there proves
// nothing until its type is compared.
constexpr TEntryKind kScheduledTransactionEntry{vemar::tblObjects, vemar::etScheduledTransaction};

} // namespace

TEditorSession::TEditorSession(vemar::TDataBase& db) : db_(db) {}

bool TEditorSession::HasAccounts()
{
    std::vector<vemar::TAccount> accounts;
    // Only whether the list is empty counts here; the balances are not used.
    db_.GetAccountsWithBalances(accounts, false, false, vemar::ADate::Today());
    return !accounts.empty();
}

// BeginWithValues calls this after copying its source, since an owner set earlier would be
// overwritten by the copied record.
void TEditorSession::SetNewOwner() { transaction_.SetOwner(0, 0, db_.CurrentUser()); }

bool TEditorSession::LoadTransaction(uint64_t id, vemar::TTransaction& out)
{
    return LoadEntryOfKind<vemar::TTransaction, vemar::TTransactionRecord>(db_, id, kTransactionEntry, out);
}

bool TEditorSession::LoadScheduled(uint64_t id, vemar::TScheduledTransaction& out)
{
    return LoadEntryOfKind(db_, id, kScheduledTransactionEntry, out);
}

// --- flows ------------------------------------------------------------------------------------

bool TEditorSession::BeginNew(bool scheduledMode, bool moneyOut, double amount, uint64_t loanId, vemar::ADate date,
                              uint64_t accountId)
{
    flow_ = TEditorFlow::New;
    loanLocked_ = false;
    scheduledMode_ = scheduledMode;
    // On this exit the records stay as they were, but flow_ is already set; the caller has to go
    // by the false answer or Outcome().
    if (!HasAccounts()) {
        outcome_ = TEditorOutcome::NoAccount;
        return false;
    }
    transaction_ = vemar::TTransaction();
    scheduled_ = vemar::TScheduledTransaction();
    transaction_.loanId = loanId;
    SetNewOwner();
    (moneyOut ? transaction_.fromAccountId : transaction_.toAccountId) = accountId;
    transaction_.date = date;
    // The sign picks the amount field, while moneyOut picks only the account's side. An amount of
    // -50 with moneyOut true gives amountOut 50 and puts the account in fromAccountId; 0 leaves
    // both amounts at their defaults.
    if (amount > 0)
        transaction_.amountIn = amount;
    else if (amount < 0)
        transaction_.amountOut = -amount;
    transaction_.status = Settings::GetSettings().LastTransactionStatus;
    // The loan supplies the family member, payee and project, but not its currency: that comes
    // later, from LinkLoan or CompleteCollect. A loanId of 0 finds no loan and fills nothing.
    if (std::optional<vemar::TLoan> loan = FindLoan(loanId)) {
        transaction_.tagged.familyMemberId = loan->tagged.familyMemberId;
        transaction_.tagged.payeeId = loan->tagged.payeeId;
        transaction_.tagged.projectId = loan->tagged.projectId;
    }
    return true;
}

bool TEditorSession::BeginWithValues(bool fromScheduled, const QString& description, uint64_t sourceId,
                                     vemar::ADate date, uint64_t expenseAccountId, uint64_t incomeAccountId,
                                     uint64_t categoryId, uint64_t familyMemberId, uint64_t payeeId, double amount)
{
    flow_ = TEditorFlow::WithValues;
    loanLocked_ = false;
    scheduledMode_ = false;
    if (!HasAccounts()) {
        outcome_ = TEditorOutcome::NoAccount;
        return false;
    }
    transaction_ = vemar::TTransaction();
    scheduled_ = vemar::TScheduledTransaction();
    // With a source, the description, account, category, family member, payee and amount arguments
    // are ignored; the date applies either way. If the source is gone, the load leaves the empty
    // record as it is.
    if (sourceId != 0) {
        if (fromScheduled) {
            LoadScheduled(sourceId, scheduled_);
            scheduled_.CopyToTransaction(transaction_, false);
            transaction_.sourceId = 0;         // the copy is no occurrence of anything
            // Any other kind would make Commit add a scheduled transaction instead of a plain one.
            scheduled_.schedule.kind = vemar::ScheduleRecord::kNotSet; // and starts plain
        } else {
            LoadTransaction(sourceId, transaction_);
        }
        transaction_.splitId = 0;
        // A new entry is never tied to a loan hidden from the user.
        if (db_.IsLoanHiddenById(transaction_.loanId)) transaction_.loanId = 0;
        // Without this the copy would keep the source's text ids, and storing it could rewrite the
        // source's texts; BeginEdit keeps the ids for just that effect.
        transaction_.ResetStringIds();
        // Only the reconciled status is lowered in a copy; any other is taken over as it stands.
        if (transaction_.status == vemar::TTransactionRecord::kReconciled)
            transaction_.status = vemar::TTransactionRecord::kCleared;
    } else {
        transaction_.fromAccountId = expenseAccountId;
        transaction_.toAccountId = incomeAccountId;
        transaction_.tagged.categoryId = categoryId;
        transaction_.tagged.familyMemberId = familyMemberId;
        transaction_.tagged.payeeId = payeeId;
        transaction_.description = description.toStdU16String();
        if (amount > 0)
            transaction_.amountIn = amount;
        else if (amount < 0)
            transaction_.amountOut = -amount;
        transaction_.status = Settings::GetSettings().LastTransactionStatus;
    }
    transaction_.date = date;
    SetNewOwner();
    return true;
}

bool TEditorSession::BeginEdit(bool scheduledMode, uint64_t id)
{
    flow_ = TEditorFlow::Edit;
    scheduledMode_ = scheduledMode;
    // Kept for Commit, which looks the entry up again by this id, as it may be deleted while the
    // editor is open.
    editedId_ = id;
    transaction_ = vemar::TTransaction();
    scheduled_ = vemar::TScheduledTransaction();
    if (scheduledMode) {
        if (!LoadScheduled(id, scheduled_)) {
            outcome_ = TEditorOutcome::Gone;
            return false;
        }
        // The text ids stay, so that storing rewrites the scheduled transaction's own texts.
        scheduled_.CopyToTransaction(transaction_, true);
    } else if (!LoadTransaction(id, transaction_)) {
        outcome_ = TEditorOutcome::Gone;
        return false;
    }
    // Both flags describe the entry as it was opened and need the loaded record. Later changes to
    // the form do not alter them, whereas OkBlockReason checks the current accounts and categories
    // each time.
    viewOnly_ = IsRestricted();
    loanLocked_ = db_.IsLoanHiddenById(transaction_.loanId);
    return true;
}

bool TEditorSession::EntryStillThere() const
{
    return FindEntryOfKind(db_, editedId_, scheduledMode_ ? kScheduledTransactionEntry : kTransactionEntry) != nullptr;
}

TEditorResult TEditorSession::Commit()
{
    // The inner function answers the stored id, or 0 for a refusal, which makes CommitInUndoStep
    // drop the step. It runs only after the entry of an edit was found again.
    return CommitInUndoStep(db_, flow_, outcome_, [this] { return EntryStillThere(); }, [this]() -> uint64_t {
        if (flow_ == TEditorFlow::Edit) {
            if (scheduledMode_) {
                // The schedule was edited in scheduled_ itself, the other fields in transaction_;
                // this joins them before storing.
                scheduled_.AssignData(transaction_);
                return db_.StoreEntry(std::make_unique<vemar::TScheduledTransaction>(scheduled_),
                                      vemar::CurrentTimestamp());
            }
            const uint64_t stored =
                db_.StoreEntry(std::make_unique<vemar::TTransaction>(transaction_), vemar::CurrentTimestamp());
            // The date is remembered only after a successful store, and only for plain
            // transactions; scheduled ones return earlier.
            if (stored != 0) Settings::GetSettings().LastEntryDate = vemar::ADate::ToDateTime(transaction_.date);
            return stored;
        }
        // A schedule chosen in an editor opened for a plain new entry also leads here: the entry
        // is then added as a scheduled transaction and no plain one is made.
        if (scheduledMode_ || scheduled_.schedule.kind != vemar::ScheduleRecord::kNotSet) {
            scheduled_.AssignData(transaction_);
            return db_.AddScheduledTransaction(scheduled_);
        }
        const uint64_t id = db_.AddTransaction(transaction_);
        if (id != 0) Settings::GetSettings().LastEntryDate = vemar::ADate::ToDateTime(transaction_.date);
        return id;
    });
}

// --- collecting and checking ---------------------------------------------------------------------

void TEditorSession::CompleteCollect(int kind)
{
    transaction_.splitId = 0;
    // Runs after the frames have written their fields, since it overrides what they left in the
    // currency and loan fields. A currency already chosen for a loan repayment is kept.
    if (kind == 2) {
        transaction_.currencyId = 0;
        transaction_.currencyAmount = 0;
        transaction_.loanId = 0;
    } else if (transaction_.loanId != 0 && transaction_.currencyId == 0) {
        if (std::optional<vemar::TLoan> loan = FindLoan(transaction_.loanId)) {
            transaction_.currencyId = loan->currencyId;
            // Outside a transfer, the filled account side tells which amount counts. With
            // fromAccountId set, amountOut 110 and tax 10, currencyAmount becomes 110 - 10 = 100.
            const double amount =
                transaction_.fromAccountId != 0 ? transaction_.amountOut : transaction_.amountIn;
            transaction_.currencyAmount = amount - transaction_.tax;
        }
    }
    // Remembered at each collect, so it holds even when the store then refuses the entry.
    Settings::GetSettings().LastTransactionStatus = transaction_.status;
}

bool IsEntryRestricted(vemar::TDataBase& db, const vemar::TTransaction& t)
{
    return db.IsAccountReadOnlyById(t.fromAccountId) || db.IsAccountReadOnlyById(t.toAccountId) ||
           db.IsAccountHiddenById(t.fromAccountId) || db.IsAccountHiddenById(t.toAccountId) ||
           db.IsAnyCategoryReadOnly(t.tagged);
}

bool TEditorSession::IsRestricted() { return IsEntryRestricted(db_, transaction_); }

QString TEditorSession::OkBlockReason(int kind)
{
    // The first reason that applies is the one shown, so missing rights come before a missing
    // account.
    if (IsRestricted()) return Tr(kTextRestricted, kEnglishRestricted);
    if (loanLocked_ && kind == 2) return Tr(kTextHiddenLoanTransfer, kEnglishHiddenLoanTransfer);
    const uint64_t from = transaction_.fromAccountId;
    const uint64_t to = transaction_.toAccountId;
    // An id whose account no longer exists counts as missing, just like 0.
    auto known = [this](uint64_t id) { return id != 0 && db_.FindAccount(id) != nullptr; };
    if (kind != 1 && !known(from)) return Tr(kTextChooseFromAccount, kEnglishChooseFromAccount);
    if (kind != 0 && !known(to)) return Tr(kTextChooseToAccount, kEnglishChooseToAccount);
    // Both accounts are known by now, so two empty sides are reported as a missing account and not
    // as the same one.
    if (kind == 2 && from == to) return Tr(kTextSameAccount, kEnglishSameAccount);
    return {};
}

// --- loans ----------------------------------------------------------------------------------------

std::optional<vemar::TLoan> TEditorSession::FindLoan(uint64_t id)
{
    const vemar::TBaseEntry* entry = id == 0 ? nullptr : db_.FindEntry(id, vemar::tblObjects);
    if (entry == nullptr || entry->GetType() != vemar::etLoan) return std::nullopt;
    // The work is done on a copy, so the placeholder name set below does not reach the stored
    // loan. It has to follow LoadStrings, which would otherwise put the real name back.
    vemar::TLoan loan(static_cast<const vemar::TLoan&>(*entry));
    loan.LoadStrings(db_);
    // A transaction the user sees may name a loan hidden from them: it shows as the placeholder.
    if (db_.IsLoanHidden(loan)) loan.name = vemar::TDataBase::HiddenLoanName();
    return loan;
}

std::optional<vemar::TLoan> TEditorSession::LinkLoan(uint64_t loanId)
{
    // While locked, the argument is ignored and the loan already linked is looked up and answered.
    if (!loanLocked_) transaction_.loanId = loanId;
    std::optional<vemar::TLoan> loan = FindLoan(transaction_.loanId);
    // Without a loan the currency chosen before stays; unlinking does not clear it.
    if (loan) transaction_.currencyId = loan->currencyId;
    return loan;
}

const std::vector<TEditorMenuItem>& TEditorSession::LoanMenu()
{
    if (!loanMenu_.empty()) return loanMenu_;
    loanMenu_.push_back({1, 0, Tr(2030, "<none>"), 0});
    vemar::TLoanQuery query;
    query.StatusOn = true;
    query.Completed = false;
    std::vector<vemar::TLoan> loans;
    db_.QueryLoans(loans, query);
    int tag = 1;
    for (const vemar::TLoan& loan : loans)
        loanMenu_.push_back({++tag, loan.GetId(), FromU16(loan.name),
                             static_cast<int32_t>(db_.GetCategoryImageIndex(loan.tagged.categoryId))});
    return loanMenu_;
}

uint64_t TEditorSession::LoanMenuId(int tag) const
{
    for (const TEditorMenuItem& item : loanMenu_)
        if (item.tag == tag) return item.id;
    return 0;
}

// --- fills ----------------------------------------------------------------------------------------

const THistoryMenu& TEditorSession::BuildHistoryMenu(uint64_t fromAccountId, uint64_t toAccountId)
{
    // Menu and tag map are rebuilt together, so tags from an earlier menu no longer hold. The
    // answer refers to this member and changes with the next build.
    history_ = {};
    historyIds_.clear();
    std::vector<vemar::TransactionHistory> recent;
    std::vector<vemar::TransactionHistory> templates;
    vemar::CollectTransactionHistory(db_, recent, templates, kHistoryLimit, 0, fromAccountId, toAccountId);
    // The counter runs on from the templates into the recent entries: two templates take tags 1
    // and 2, and three recent entries take 3 to 5. The flag kept with each id tells HistorySource
    // which record type to load.
    int tag = 0;
    for (const vemar::TransactionHistory& h : templates) {
        history_.templates.push_back({++tag, h.entryId, FromU16(h.text), h.imageIndex});
        historyIds_[tag] = {h.entryId, true};
    }
    for (const vemar::TransactionHistory& h : recent) {
        history_.recent.push_back({++tag, h.entryId, FromU16(h.text), h.imageIndex});
        historyIds_[tag] = {h.entryId, false};
    }
    return history_;
}

bool TEditorSession::HistorySource(int tag, vemar::TTransaction& source)
{
    const auto found = historyIds_.find(tag);
    // A tag that the last built menu did not hand out is refused as well.
    if (found == historyIds_.end()) return false;
    const auto [id, isTemplate] = found->second;
    if (!isTemplate) return LoadTransaction(id, source);
    vemar::TScheduledTransaction scheduled;
    if (!LoadScheduled(id, scheduled)) return false;
    scheduled.CopyToTransaction(source, false);
    return true;
}

void TEditorSession::SuggestionSource(uint64_t id, vemar::TTransaction& source)
{
    if (LoadTransaction(id, source)) return;
    vemar::TScheduledTransaction scheduled;
    LoadScheduled(id, scheduled);
    scheduled.CopyToTransaction(source, false);
}

void TEditorSession::ApplyTemplate(const vemar::TTransaction& source, bool full, const TFormAmounts& form)
{
    // Description, custom2 and category are always replaced. Text typed into custom1 or custom3
    // wins over the source, and comment, family member, payee and project are filled only where
    // still empty. Date, status, currency and loan are not touched.
    vemar::TTransaction& t = transaction_;
    t.description = source.description;
    t.custom1 = form.custom1.isEmpty() ? source.custom1 : form.custom1.toStdU16String();
    t.custom3 = form.custom3.isEmpty() ? source.custom3 : form.custom3.toStdU16String();
    if (t.comment.empty()) t.comment = source.comment;
    if (full && t.files.empty()) t.files = source.files;
    t.custom2 = source.custom2;
    t.tagged.categoryId = source.tagged.categoryId;
    if (t.tagged.familyMemberId == 0) t.tagged.familyMemberId = source.tagged.familyMemberId;
    if (t.tagged.payeeId == 0) t.tagged.payeeId = source.tagged.payeeId;
    if (t.tagged.projectId == 0) t.tagged.projectId = source.tagged.projectId;
    // A partial fill keeps an amount already typed: with 25 in the form and 40 in the source, 25
    // stays, while a full fill takes 40. Quantity and tax go with the amounts, so the four fields
    // come from one entry.
    if (full || form.amount == 0) {
        t.amountOut = source.amountOut;
        t.amountIn = source.amountIn;
        t.quantity = source.quantity;
        t.tax = source.tax;
    }
    if (full) {
        t.fromAccountId = source.fromAccountId;
        t.toAccountId = source.toAccountId;
    } else {
        t.fromAccountId = form.fromAccountId;
        t.toAccountId = form.toAccountId;
    }
}

int TEditorSession::ApplyListEntry(uint64_t id)
{
    vemar::TTaggedPart& ids = transaction_.tagged;
    // No entry was named, so nothing changes and the kind stays.
    if (id == 0) return -1;
    // Income and expense categories first: they also lie under the root of both.
    if (db_.IsDescendantOf(vemar::rootIncome, id)) {
        ids.categoryId = id;
        return 1;
    }
    if (db_.IsDescendantOf(vemar::rootExpense, id)) {
        ids.categoryId = id;
        return 0;
    }
    // A category that reaches this point lies under neither the income nor the expense root, so it
    // implies no kind. A tag is added to those present, while the other fields are replaced; an
    // entry under none of these roots changes nothing.
    if (db_.IsDescendantOf(vemar::rootIncomeAndExpense, id))
        ids.categoryId = id;
    else if (db_.IsDescendantOf(vemar::rootFamilyMembers, id))
        ids.familyMemberId = id;
    else if (db_.IsDescendantOf(vemar::rootPayees, id))
        ids.payeeId = id;
    else if (db_.IsDescendantOf(vemar::rootProjects, id))
        ids.projectId = id;
    else if (db_.IsDescendantOf(vemar::rootTags, id))
        transaction_.AddTag(id);
    return -1;
}

} // namespace ui
