#include "interchange/ImportConversion.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <unordered_set>

#include "foundation/core/NumberText.h"
#include "interchange/AmountText.h"
#include "interchange/ImportWork.h"
#include "interchange/InterchangeTexts.h"
#include "interchange/ListPaths.h"
#include "model/ADate.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "store/entries/VemarDB.h"
#include "store/history/SuggestionText.h"

using namespace vemar;

namespace ExportUtils {

TAccountNames::TAccountNames(const std::vector<TAccount>& accounts)
{
    byName_.reserve(accounts.size());
    for (const TAccount& a : accounts) byName_.emplace(UpperText(a.name), a.GetId());
}

uint64_t TAccountNames::Find(std::u16string_view name) const
{
    if (name.empty()) return 0;
    const auto found = byName_.find(UpperText(name));
    return found == byName_.end() ? 0 : found->second;
}

// --- rows ----------------------------------------------------------------------------------------

TImportTransactions::TImportTransactions(std::vector<TTransaction> rows) : own_(std::move(rows))
{
    if (own_.size() > kIndex) throw std::length_error("import rows");
    at_.resize(own_.size());
    for (size_t i = 0; i < at_.size(); ++i) at_[i] = static_cast<uint32_t>(i);
}

void TImportTransactions::reserve(size_t rows)
{
    own_.reserve(rows);
    at_.reserve(rows);
}

void TImportTransactions::clear()
{
    own_.clear();
    copies_.clear();
    at_.clear();
}

void TImportTransactions::push_back(TTransaction row)
{
    if (own_.size() >= kIndex) throw std::length_error("import rows");
    at_.push_back(static_cast<uint32_t>(own_.size()));
    own_.push_back(std::move(row));
}

void TImportTransactions::RepeatLast()
{
    at_.back() |= kShared;
    at_.push_back(at_.back());
}

TTransaction& TImportTransactions::Edit(size_t i)
{
    uint32_t& at = at_[i];
    if ((at & kShared) != 0) {
        // The others that shared it keep the mark: one of them left alone copies it once more.
        if (copies_.size() >= kIndex) throw std::length_error("import rows");
        copies_.push_back((*this)[i]);
        at = kCopied | static_cast<uint32_t>(copies_.size() - 1);
    }
    return (at & kCopied) != 0 ? copies_[at & kIndex] : own_[at & kIndex];
}

namespace {

// Which rows a count takes: every row, or only those the user ticked or left unticked in the preview.
enum class TickedRows { Any, Ticked, Unticked };

// How many of the rows have one of the problems and none of `unless`. A row that is never imported
// counts as unticked.
size_t RowsWith(const ImportRows& rows, uint32_t flags, TickedRows which, uint32_t unless = 0)
{
    size_t count = 0;
    for (size_t i = 0; i < rows.Problems.size(); ++i) {
        if ((rows.Problems[i] & flags) == 0 || (rows.Problems[i] & unless) != 0) continue;
        if (which != TickedRows::Any) {
            if (i >= rows.Transactions.size()) continue;
            const bool ticked = rows.Transactions[i].importMark != 0 && !NeverImported(rows.Problems[i]);
            if (ticked != (which == TickedRows::Ticked)) continue;
        }
        ++count;
    }
    return count;
}

} // namespace

// A row the user ticked in the preview is imported whatever marked it: it is not counted as left out.
size_t ImportRows::ProblemRows() const { return RowsWith(*this, kFileProblems, TickedRows::Unticked); }

size_t ImportRows::DuplicateRows() const { return RowsWith(*this, ipDuplicate, TickedRows::Unticked); }

// A transfer that names the account imported into is kept as one to an account the database lacks,
// but it is told as what it is: the account is in the database.
size_t ImportRows::UnknownAccountRows() const
{
    return RowsWith(*this, ipUnknownAccount, TickedRows::Ticked, ipOwnAccount);
}

size_t ImportRows::OwnAccountRows() const { return RowsWith(*this, ipOwnAccount, TickedRows::Ticked); }

size_t ImportRows::DefaultAccountRows() const { return RowsWith(*this, ipDefaultAccount, TickedRows::Ticked); }

size_t ImportRows::LockedRows() const { return RowsWith(*this, ipLockedAccount, TickedRows::Any); }

void HoldSplitsWhole(ImportRows& rows)
{
    const auto unticked = [&rows](size_t i) {
        return rows.Transactions[i].importMark == 0 || (i < rows.Problems.size() && NeverImported(rows.Problems[i]));
    };
    std::unordered_map<uint64_t, bool> held; // by split link: a line of it is unticked
    for (size_t i = 0; i < rows.Transactions.size(); ++i)
        if (const uint64_t split = rows.Transactions[i].splitId; split != 0) held[split] = held[split] || unticked(i);
    for (size_t i = 0; i < rows.Transactions.size(); ++i) {
        const TTransaction& line = rows.Transactions[i];
        if (line.splitId == 0 || !held[line.splitId] || unticked(i)) continue;
        rows.Transactions.SetMark(i, 0);
        if (i < rows.Problems.size()) rows.Problems[i] |= ipSplitHeld;
    }
}

std::u16string StatementCaption(const ImportStatement& statement)
{
    std::u16string caption = !statement.Name.empty()        ? statement.Name
                             : !statement.AccountId.empty() ? statement.AccountId
                                                            : Text(kTextUnnamedStatement);
    if (!statement.Kind.empty()) caption += u" (" + statement.Kind + u")";
    return caption;
}

namespace {

// A transaction of the record's date and texts (unless the caller puts them itself), ticked unless
// the record had a problem.
TTransaction Begin(const ImportTransactionInfo& r, bool texts = true)
{
    TTransaction t;
    t.importMark = (r.Problems & kFileProblems) != 0 ? 0 : 1;
    t.date = ADate::FromDouble(r.Date);
    t.status = r.Status;
    if (texts) {
        t.description = r.Name;
        t.comment = r.Comment;
    }
    return t;
}

// The row with the record's problems and those the conversion found (`more`): a problem of the
// file's kind (kFileProblems) unticks it, a mark beside them (ipUnknownAccount) only tells. A row
// that names an account the user may not change stays unticked too: the database would refuse it.
void Append(TVemarDB& db, ImportRows& rows, TTransaction&& t, const ImportTransactionInfo& r, uint32_t more = 0)
{
    if (db.NamesLockedAccount(t)) more |= ipLockedAccount;
    if ((more & (kFileProblems | ipLockedAccount)) != 0) t.importMark = 0;
    rows.Transactions.push_back(std::move(t));
    rows.Problems.push_back((r.Problems & kFileProblems) | more);
    rows.Lines.push_back(r.Line);
    rows.SplitDifferences.push_back(r.SplitDifference);
}

// Texts joined into one note, empty ones left out.
void AddNote(std::u16string& notes, std::u16string_view text)
{
    if (text.empty()) return;
    if (!notes.empty()) notes += u"; ";
    notes += text;
}

// A text of the file put where the dialog says; the target's text is replaced.
void PutText(TTransaction& t, int target, std::u16string_view text, TListResolver& lists)
{
    switch (target) {
    case ttCustomField1: t.custom1 = text; break;
    case ttCustomField3: t.custom3 = text; break;
    case ttName: t.description = text; break;
    case ttNotes: t.comment = text; break;
    case ttPayee: t.tagged.payeeId = text.empty() ? 0 : lists.Resolve(rootPayees, text); break;
    default: break;
    }
}

// The amount cells of a row: the withdraw amount's and the target amount's.
enum AmountSide : size_t { kOutSide = 0, kInSide = 1 };

// Whether the file wrote a row's amounts in the currencies of the accounts they go into. A row is
// checked amount by amount (Check), then Finish marks it with the first difference found, and with
// the first currency that cannot be told, and keeps the currency each amount cell names.
class TCurrencyCheck {
public:
    using CellCurrency = ImportRows::CellCurrency;

    explicit TCurrencyCheck(TVemarDB& db) : db_(db) {}

    // `written`: PackCurrency of what the file wrote beside an amount (0: none, nothing to check)
    // that goes into the account, in the row's cell `side`; `asWritten` is what it wrote where that
    // QuotesWritten.
    void Check(uint16_t written, uint64_t account, AmountSide side, std::u16string_view asWritten = {})
    {
        if (written == kUnclearCurrency) {
            if (!unclear_) unclearText_ = asWritten;
            unclear_ = true;
            Name(side, {CellCurrency::none, {}});
            return;
        }
        if (written == 0 || account == 0) return;
        const std::u16string& code = CodeOf(account);
        // An account whose currency has no code cannot be told apart from any.
        if (code.empty()) return;
        ImportRows::OtherCurrency difference;
        if (IsSharedSign(written)) {
            // A sign that several currencies write is the account's money where its currency is one
            // of them, and another currency's elsewhere.
            const uint8_t sign = SharedSignOf(written);
            if (SharedSignWrites(sign, code)) return;
            difference = {std::u16string(SharedSignText(sign)), code, std::u16string(asWritten)};
        } else {
            std::u16string text = CurrencyCodeText(written);
            if (code == text) return;
            difference = {std::move(text), code, {}};
        }
        Name(side, {CellCurrency::named, difference.Written});
        if (!found_) {
            found_ = true;
            difference_ = std::move(difference);
        }
    }
    // The amount of the cell `side` was worked out at the accounts' rate from that of `from`: in the
    // currency of its account where that one is, else in none that can be told.
    void Converted(AmountSide side, AmountSide from)
    {
        if (cells_[from].kind != CellCurrency::account) cells_[side] = {CellCurrency::none, {}};
    }
    // The cell `side` holds the amount of `from`.
    void Same(AmountSide side, AmountSide from) { cells_[side] = cells_[from]; }
    // ipOtherCurrency and ipUnclearCurrency, with the codes and texts kept for the row about to be
    // appended, or 0. `problems` are the row's: where a number cannot be read, its amounts are in no
    // currency that can be told.
    uint32_t Finish(ImportRows& rows, uint32_t problems)
    {
        const size_t row = rows.Transactions.size();
        uint32_t marks = 0;
        if (found_) {
            found_ = false;
            rows.OtherCurrencies[row] = std::move(difference_);
            marks |= ipOtherCurrency;
        }
        if (unclear_) {
            unclear_ = false;
            rows.UnclearCurrencies[row] = std::u16string(unclearText_);
            marks |= ipUnclearCurrency;
        }
        if ((problems & ipNumber) != 0) cells_.fill({CellCurrency::none, {}});
        if (cells_[kOutSide].kind != CellCurrency::account || cells_[kInSide].kind != CellCurrency::account)
            rows.CellCurrencies[row] = std::move(cells_);
        cells_ = {};
        return marks;
    }

private:
    // One more currency the cell names: two different ones name none that can be told.
    void Name(AmountSide side, CellCurrency named)
    {
        CellCurrency& cell = cells_[side];
        if (cell.kind == CellCurrency::account) cell = std::move(named);
        else if (cell.kind == CellCurrency::named && (named.kind != CellCurrency::named || named.text != cell.text))
            cell = {CellCurrency::none, {}};
    }

    const std::u16string& CodeOf(uint64_t account)
    {
        auto found = codes_.find(account);
        if (found == codes_.end()) {
            std::u16string code;
            const auto* c = dynamic_cast<const TCurrency*>(db_.FindEntry(db_.GetAccountCurrency(account), tblObjects));
            if (c != nullptr) code = UpperText(c->GetCode());
            found = codes_.emplace(account, std::move(code)).first;
        }
        return found->second;
    }

    TVemarDB& db_;
    std::unordered_map<uint64_t, std::u16string> codes_;
    bool found_ = false;
    ImportRows::OtherCurrency difference_;
    bool unclear_ = false;
    std::u16string_view unclearText_; // in the record being checked
    std::array<CellCurrency, 2> cells_;
};

// Amounts, as the file wrote them or as the import works them out, rounded as the editor rounds what
// is typed: half away from zero to the decimals of the currency of the account they go into (the
// decimals read once per account).
class TAccountRounding {
public:
    explicit TAccountRounding(TVemarDB& db) : db_(db) {}

    double operator()(double value, uint64_t account)
    {
        auto found = decimals_.find(account);
        if (found == decimals_.end())
            found = decimals_.emplace(account, db_.CurrencyDecimals(db_.GetAccountCurrency(account))).first;
        const int decimals = found->second;
        // Most amounts have no more decimals than their account's: the value that is already the
        // double nearest to a number of those decimals (of at most 15 digits) is what the rounding
        // would give, and is taken without it.
        if (decimals >= 0 && decimals < static_cast<int>(std::size(kScales))) {
            const double scaled = value * kScales[decimals];
            if (std::fabs(scaled) < 1e15 && std::nearbyint(scaled) / kScales[decimals] == value) return value;
        }
        return RoundToDecimals(value, decimals);
    }

private:
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

    TVemarDB& db_;
    std::unordered_map<uint64_t, int> decimals_;
};

// Which records go in, and what of the file is left out.
bool Chosen(const ImportTransactionInfo& r, uint32_t statement) { return r.Statement == statement; }

void NoteLeftOut(const ImportFile& file, uint32_t statement, ImportRows& rows)
{
    // Room for the chosen statement's rows at once: a large file's rows are many, and each grown
    // list would hold up to twice what it needs.
    if (statement < file.Statements.size()) {
        const size_t chosen = file.Statements[statement].Records;
        rows.Transactions.reserve(chosen);
        rows.Problems.reserve(chosen);
        rows.Lines.reserve(chosen);
        rows.SplitDifferences.reserve(chosen);
    }
    rows.InvestmentRecords = file.InvestmentRecords;
    rows.DroppedClasses = file.DroppedClasses;
    rows.UnendedRecords = file.UnendedRecords;
    rows.StrayRecords = file.StrayRecords;
    for (size_t i = 0; i < file.Statements.size(); ++i) {
        const ImportStatement& s = file.Statements[i];
        if (i == statement || s.Records == 0) continue;
        rows.LeftOutRecords += s.Records;
        rows.LeftOutStatements.push_back(StatementCaption(s) + u": " + Decimal(s.Records));
    }
}

uint64_t ResolveOrZero(TListResolver& lists, uint64_t root, std::u16string_view path)
{
    return path.empty() ? 0 : lists.Resolve(root, path);
}

// The name and notes of a QIF record, and its check number and payee where the dialog puts them.
// No memo is lost: a split line without its own memo (E) is named by the transaction's memo (M),
// which otherwise stays in its notes; a check number or payee that goes to the name moves a memo
// there into the notes, and one that goes to the notes joins the memo there.
void QifTexts(TTransaction& t, const ImportTransactionInfo& r, bool opening, const QifConversion& options,
              TListResolver& lists)
{
    std::u16string_view name = r.Name;
    std::u16string_view notes = r.Comment;
    if (r.SplitGroup != 0 && notes.size() > kLongestLineMemo) notes = {};
    if (opening) name = {};
    else if (r.SplitGroup != 0 && name.empty()) std::swap(name, notes);
    t.description = opening ? Text(kTextOpeningBalance) : std::u16string(name);
    t.comment = notes;
    bool memoNamed = !name.empty();
    const auto put = [&](int target, std::u16string_view text) {
        if (target == ttName || target == ttNotes) {
            if (text.empty()) return;
            if (target == ttNotes) {
                AddNote(t.comment, text);
                return;
            }
            if (memoNamed) {
                std::u16string moved(name);
                AddNote(moved, t.comment);
                t.comment = std::move(moved);
                memoNamed = false;
            }
            t.description = text;
            return;
        }
        PutText(t, target, text, lists);
    };
    put(options.CheckNumberTarget == ttPayee ? ttNowhere : options.CheckNumberTarget, r.CheckNumber);
    put(options.PayeeTarget, r.Payee);
}

} // namespace

ImportRows ConvertCsvRecords(TVemarDB& db, const ImportFile& file, const TAccountNames& accounts,
                             uint64_t defaultAccount, TListResolver& lists)
{
    ImportRows rows;
    const size_t count = file.Records.size() + file.BlankRows.size();
    // A transaction for each record and for each run of blank rows (which share one, mostly).
    size_t runs = 0;
    for (size_t i = 0; i < file.BlankRows.size(); ++i)
        runs += i == 0 || file.BlankRows[i - 1].Before != file.BlankRows[i].Before;
    rows.Transactions.reserve(file.Records.size() + runs);
    rows.Problems.reserve(count);
    rows.Lines.reserve(count);
    rows.SplitDifferences.reserve(count);
    uint64_t fallback = defaultAccount;
    TCurrencyCheck currencies(db);
    TAccountRounding rounding(db);
    const auto convert = [&](const ImportTransactionInfo& r) {
        TTransaction t = Begin(r);
        t.custom1 = r.CustomField1;
        t.custom2 = r.CustomField2;
        t.custom3 = r.CustomField3;
        t.tagged.categoryId = ResolveOrZero(lists, rootIncomeAndExpense, r.Category);
        t.tagged.familyMemberId = ResolveOrZero(lists, rootFamilyMembers, r.FamilyMember);
        t.tagged.payeeId = ResolveOrZero(lists, rootPayees, r.Payee);
        t.tagged.projectId = ResolveOrZero(lists, rootProjects, r.Project);

        uint32_t problems = 0;
        // Amounts the file did not give, from those it did: held to what the file may write, else
        // 0 and marked, as an amount written past it is.
        const auto workedOut = [&problems](double value) {
            const std::optional<double> checked = WorkedOutAmount(value);
            if (!checked) problems |= ipNumber;
            return checked.value_or(0.0);
        };
        bool hasAmount = r.HasAmount != 0;
        double amount = r.Amount;
        double tax = r.Tax;
        if (r.HasAmountWithoutTax && !hasAmount) {
            amount = workedOut(r.AmountWithoutTax + r.Tax);
            hasAmount = true;
        }
        if (r.HasAmountWithoutTax && r.HasAmount && !r.HasTax) tax = workedOut(amount - r.AmountWithoutTax);
        // Banks fill the unused one of their debit and credit columns with a zero: a zero beside an
        // amount in the other column is no amount. Amounts in both are taken as they stand only
        // between two named accounts (one side in each currency); elsewhere the row is marked.
        bool hasDebit = r.HasDebit != 0, hasCredit = r.HasCredit != 0;
        if (hasDebit && hasCredit) {
            if (r.Debit == 0 && r.Credit != 0) hasDebit = false;
            else if (r.Credit == 0 && r.Debit != 0) hasCredit = false;
        }
        if (!r.HasAmountWithoutTax && !hasAmount && !hasDebit && !hasCredit) {
            amount = workedOut(r.Price * r.Quantity);
            hasAmount = true;
        }
        t.tags.clear();
        // A tag named twice is linked once; a cell of many tags is checked for repeats through a
        // set rather than against every tag before it.
        constexpr size_t kFewTags = 16;
        std::unordered_set<uint64_t> linked;
        for (const std::u16string& tag : r.Tags) {
            const uint64_t id = lists.Resolve(rootTags, tag);
            if (id == 0) continue;
            if (r.Tags.size() <= kFewTags) {
                importWork.tagRepeats += t.tags.size();
                t.AddTag(id);
            } else if (linked.insert(id).second) {
                ++importWork.tagRepeats;
                t.tags.push_back(id);
            }
        }

        uint64_t from = accounts.Find(r.WithdrawAccount);
        uint64_t to = accounts.Find(r.TargetAccount);
        // Names of accounts the database lacks count as not given for where the row goes, but stay
        // in its notes: the row's own account, for which the default account stands in, and the
        // other side of a transfer, left out.
        std::vector<std::u16string_view> ownUnknown, otherUnknown;
        if (!r.WithdrawAccount.empty() && from == 0) (to != 0 ? otherUnknown : ownUnknown).push_back(r.WithdrawAccount);
        if (!r.TargetAccount.empty() && to == 0) (from != 0 ? otherUnknown : ownUnknown).push_back(r.TargetAccount);
        // The side of "A:X" (or "X:A") that the default account takes; when the default is A itself,
        // that side is left out instead, so that the money does not go from A to A.
        enum class Stand { none, from, to } standIn = Stand::none;
        std::u16string_view standInName;
        if (from == 0 && to == 0) {
            const std::u16string_view account = r.Account;
            const size_t colon = account.find(u':');
            if (colon != std::u16string_view::npos) {
                from = accounts.Find(account.substr(0, colon));
                to = accounts.Find(account.substr(colon + 1));
                if (from != 0 && to == 0) {
                    to = fallback;
                    standIn = Stand::to;
                    standInName = account.substr(colon + 1);
                } else if (to != 0 && from == 0) {
                    from = fallback;
                    standIn = Stand::from;
                    standInName = account.substr(0, colon);
                }
            }
        }
        const bool leaveOut = standIn != Stand::none && from == to;
        if (!standInName.empty()) (leaveOut ? otherUnknown : ownUnknown).push_back(standInName);
        if (!hasAmount && hasDebit && hasCredit && r.Debit != 0 && (from == 0 || to == 0)) problems |= ipDebitCredit;
        double out = 0, in = 0;
        bool outConverted = false, inConverted = false; // the side is converted at the accounts' rate
        uint64_t amountAccount = 0; // the account whose currency the amount (or price, or tax) is in
        if (from != 0 && to != 0) {
            if (hasDebit && hasCredit) {
                out = std::fabs(r.Debit);
                in = std::fabs(r.Credit);
            } else {
                const double a = hasAmount ? amount : hasDebit ? -std::fabs(r.Debit) : std::fabs(r.Credit);
                if (a < 0) {
                    out = std::fabs(a);
                    in = workedOut(std::fabs(a) * db.GetAccountsExRate(from, to));
                    inConverted = true;
                    amountAccount = from;
                } else {
                    out = workedOut(std::fabs(a) * db.GetAccountsExRate(to, from));
                    outConverted = true;
                    in = std::fabs(a);
                    amountAccount = to;
                }
            }
        } else if (from != 0) {
            out = std::fabs(hasAmount ? amount : hasDebit ? r.Debit : 0.0);
        } else if (to != 0) {
            in = std::fabs(hasAmount ? amount : hasCredit ? r.Credit : 0.0);
        } else {
            if (const uint64_t named = accounts.Find(r.Account); named != 0) fallback = named;
            else if (!r.Account.empty()) ownUnknown.push_back(r.Account);
            if (hasAmount) {
                (amount < 0 ? out : in) = std::fabs(amount);
                (amount < 0 ? from : to) = fallback;
            } else if (hasDebit) {
                out = std::fabs(r.Debit);
                from = fallback;
            } else {
                in = std::fabs(r.Credit);
                to = fallback;
            }
        }
        if (from != 0 && from == to) in = out;
        if (leaveOut) {
            (standIn == Stand::to ? to : from) = 0;
            (standIn == Stand::to ? in : out) = 0;
            amountAccount = 0;
        }
        if (amountAccount == 0) amountAccount = from != 0 ? from : to;
        // Every amount is rounded to the decimals of the account it goes into (the side of the
        // amount for the tax), once that is known.
        out = rounding(out, from);
        in = rounding(in, to);
        t.tax = rounding(tax, amountAccount);
        t.fromAccountId = from;
        t.toAccountId = to;
        t.amountOut = out;
        t.amountIn = in;
        if (!t.IsTransfer()) {
            if (r.HasQuantity) {
                t.quantity = std::fabs(r.Quantity);
                // A negative quantity is a return: the money goes the other way.
                if (r.Quantity < 0) {
                    if (from == 0) t.amountIn = -std::fabs(t.amountIn);
                    else t.amountOut = -std::fabs(t.amountOut);
                }
            } else {
                // A quantity worked out past what a file may write is marked too; the row keeps one.
                const double taken = from != 0 ? out : in;
                const std::optional<double> quantity =
                    r.Price > 0 ? WorkedOutAmount(std::fabs(taken) / r.Price) : std::optional<double>(1.0);
                if (!quantity) problems |= ipNumber;
                t.quantity = quantity.value_or(1.0);
            }
        }
        for (std::u16string_view name : ownUnknown)
            AddNote(t.comment, Text(kTextFileAccountNote) + u" " + std::u16string(name));
        for (std::u16string_view name : otherUnknown)
            AddNote(t.comment, Text(kTextOtherAccountNote) + u" " + std::u16string(name));
        if (!ownUnknown.empty()) problems |= ipDefaultAccount;
        if (!otherUnknown.empty()) problems |= ipUnknownAccount;
        // Debit and credit are in the currencies of the sides they name; the other amounts in that
        // of the side the amount was given on. A side converted from the other at the accounts' rate
        // is in its account's currency only where the other side is in its own.
        const AmountSide amountSide = amountAccount == from ? kOutSide : kInSide;
        currencies.Check(r.Currency, amountAccount, amountSide, r.CurrencyWritten);
        currencies.Check(r.DebitCurrency, from != 0 ? from : to, from != 0 ? kOutSide : kInSide, r.CurrencyWritten);
        currencies.Check(r.CreditCurrency, to != 0 ? to : from, to != 0 ? kInSide : kOutSide, r.CurrencyWritten);
        if (from != 0 && from == to) currencies.Same(kInSide, kOutSide);
        else if (outConverted) currencies.Converted(kOutSide, kInSide);
        else if (inConverted) currencies.Converted(kInSide, kOutSide);
        problems |= currencies.Finish(rows, r.Problems | problems);
        Append(db, rows, std::move(t), r, problems);
    };
    // A blank row converts as a record of its line, date, status and problems alone. Rows of one run
    // of blank rows (no record between them: nothing changes the default account) that agree in
    // those but the line are alike, and share one transaction.
    bool lastBlank = false;
    ImportBlankRow last;
    double lastDate = 0;
    const auto convertBlank = [&](const ImportBlankRow& b) {
        const double date = file.BlankRowDate(b);
        const size_t above = rows.Transactions.size() - 1;
        if (lastBlank && date == lastDate && b.Status == last.Status && b.Problems == last.Problems &&
            !rows.OtherCurrencies.contains(above) && !rows.UnclearCurrencies.contains(above) &&
            !rows.CellCurrencies.contains(above)) {
            rows.Transactions.RepeatLast();
            rows.Problems.push_back(rows.Problems.back());
            rows.Lines.push_back(b.Line);
            rows.SplitDifferences.push_back(0);
            return;
        }
        ImportTransactionInfo r;
        r.Line = b.Line;
        r.Date = date;
        r.Problems = b.Problems;
        r.Status = b.Status;
        convert(r);
        lastBlank = true;
        last = b;
        lastDate = date;
    };
    size_t blank = 0;
    for (size_t k = 0; k <= file.Records.size(); ++k) {
        while (blank < file.BlankRows.size() && file.BlankRows[blank].Before <= k)
            convertBlank(file.BlankRows[blank++]);
        if (k == file.Records.size()) break;
        convert(file.Records[k]);
        lastBlank = false;
    }
    return rows;
}

ImportRows ConvertQifRecords(TVemarDB& db, const ImportFile& file, const TAccountNames& accounts,
                             const QifConversion& options, TListResolver& lists)
{
    ImportRows rows;
    NoteLeftOut(file, options.Statement, rows);
    rows.SplitAccount = options.Account;
    TCurrencyCheck currencies(db);
    TAccountRounding rounding(db);
    // The lines of a split, written or shares of its total, rounded so that they add up to what they
    // add up to unrounded: each line is the rounded sum of the lines so far less that of the lines
    // before it.
    uint64_t lastSplit = 0;
    double linesSum = 0, linesRounded = 0;
    for (const ImportCategory& c : file.Categories) lists.ResolveOfKind(c.Root, c.Path);
    for (const ImportTransactionInfo& r : file.Records) {
        if (!Chosen(r, options.Statement)) continue;
        const bool opening = r.Name == kOpeningBalanceMarker;
        if (opening && options.SkipOpeningBalance) continue;
        // QifTexts puts the name and the notes.
        TTransaction t = Begin(r, false);
        t.splitId = r.SplitGroup;
        t.quantity = 1.0;
        QifTexts(t, r, opening, options, lists);

        const uint64_t account = options.Account;
        double amount = rounding(r.Amount, account);
        if (r.SplitGroup != 0) {
            if (r.SplitGroup != lastSplit) {
                lastSplit = r.SplitGroup;
                linesSum = linesRounded = 0;
            }
            linesSum += r.Amount;
            const double upTo = rounding(linesSum, account);
            amount = rounding(upTo - linesRounded, account);
            linesRounded = upTo;
        }
        const double a = std::fabs(amount);
        uint32_t marks = 0;
        uint64_t root = rootIncomeAndExpense;
        if (r.Kind == 0) {
            root = rootExpense;
            t.fromAccountId = account;
            t.amountOut = a;
        } else if (r.Kind == 1) {
            root = rootIncome;
            t.toAccountId = account;
            t.amountIn = a;
        } else {
            // A transfer: the side of an account that is not offered has no amount either; the
            // account's name stays in the notes, so that the money does not look spent or earned.
            // A transfer to the very account the file goes into (what an export of the other
            // account writes) is taken alike: from the account to itself the money would vanish.
            uint64_t other = accounts.Find(r.Account);
            if (other == account) {
                other = 0;
                marks |= ipOwnAccount;
            }
            double converted = 0;
            if (other != 0) {
                const std::optional<double> checked = WorkedOutAmount(a * db.GetAccountsExRate(account, other));
                if (!checked) marks |= ipNumber;
                converted = rounding(checked.value_or(0.0), other);
            }
            if (other == 0) {
                AddNote(t.comment, Text(kTextOtherAccountNote) + u" " + r.Account.String());
                marks |= ipUnknownAccount;
            }
            if (r.Amount < 0) {
                t.fromAccountId = account;
                t.toAccountId = other;
                t.amountOut = a;
                t.amountIn = converted;
            } else {
                t.fromAccountId = other;
                t.toAccountId = account;
                t.amountOut = converted;
                t.amountIn = a;
            }
        }
        t.tagged.categoryId = ResolveOrZero(lists, root, r.Category);
        // The split's memo, taken once for all its lines.
        if (r.SplitGroup != 0 && !r.Comment.empty()) rows.SplitNames.try_emplace(r.SplitGroup, r.Comment.View());
        // The account's side is in the currency the file names; a transfer's other side, converted at
        // the accounts' rate, in its account's only where that one is in its own.
        const AmountSide side = r.Kind == 0 || (r.Kind == 2 && r.Amount < 0) ? kOutSide : kInSide;
        currencies.Check(r.Currency, account, side, r.CurrencyWritten);
        if (r.Kind == 2) currencies.Converted(side == kOutSide ? kInSide : kOutSide, side);
        marks |= currencies.Finish(rows, r.Problems | marks);
        Append(db, rows, std::move(t), r, marks);
    }
    HoldSplitsWhole(rows);
    return rows;
}

ImportRows ConvertOfxRecords(TVemarDB& db, const ImportFile& file, const OfxConversion& options, TListResolver& lists)
{
    ImportRows rows;
    NoteLeftOut(file, options.Statement, rows);
    TCurrencyCheck currencies(db);
    TAccountRounding rounding(db);
    for (const ImportTransactionInfo& r : file.Records) {
        if (!Chosen(r, options.Statement)) continue;
        TTransaction t = Begin(r);
        t.quantity = 1.0;
        const auto target = [](int k) { return k == ttPayee ? int{ttNowhere} : k; };
        PutText(t, target(options.TransactionIdTarget), r.TransactionId, lists);
        PutText(t, target(options.CheckNumberTarget), r.CheckNumber, lists);
        const double a = std::fabs(rounding(r.Amount, options.Account));
        const bool expense = r.Amount < 0;
        if (expense) {
            t.fromAccountId = options.Account;
            t.amountOut = a;
        } else {
            t.toAccountId = options.Account;
            t.amountIn = a;
        }
        t.tagged.categoryId = ResolveOrZero(lists, expense ? rootExpense : rootIncome, r.Category);
        currencies.Check(r.Currency, options.Account, expense ? kOutSide : kInSide, r.CurrencyWritten);
        Append(db, rows, std::move(t), r, currencies.Finish(rows, r.Problems));
    }
    return rows;
}

} // namespace ExportUtils
