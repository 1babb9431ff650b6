#pragma once
// Import records into transactions: accounts found by name among the accounts the dialog offers,
// lists found or created through a TListResolver (so inside the caller's open undo step), amounts
// completed and their direction chosen. Each transaction gets ImportMark 1, or 0 when its record
// had a problem or names an account the logged-in user may not change (ipLockedAccount: the file
// may name such an account, the import does not write into it); the preview shows them all.
//
// A file of several statements (OFX statements, QIF account blocks) goes into the chosen account
// one statement at a time: the records of the other statements are left out and named in
// ImportRows, and so is what the reader skipped (investment records, classes).
//
// Failures are values: nothing here throws, and a record never makes a conversion fail.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interchange/ImportRecord.h"
#include "model/Account.h"
#include "model/Transaction.h"

namespace vemar {
class TVemarDB;
}

namespace ExportUtils {

class TListResolver;

// The accounts an import may name, found by name without regard to case (whole names, no
// trimming); the first of namesakes wins. Built once per import from the offered accounts.
class TAccountNames {
public:
    explicit TAccountNames(const std::vector<vemar::TAccount>& accounts);
    // 0 for an empty or unknown name.
    uint64_t Find(std::u16string_view name) const;

private:
    std::unordered_map<std::u16string, uint64_t> byName_;
};

// The transactions of the rows, in file order. A row may share the transaction of the row above
// (RepeatLast) instead of holding a copy: a file of many rows that give nothing to import gives many
// equal rows, and a transaction takes hundreds of bytes. A row is read as a transaction of its own;
// it is changed only through Edit or SetMark, which first give a shared row a copy of its own.
class TImportTransactions {
public:
    TImportTransactions() = default;
    TImportTransactions(std::vector<vemar::TTransaction> rows);

    size_t size() const { return at_.size(); }
    bool empty() const { return at_.empty(); }
    void reserve(size_t rows);
    void clear();
    void push_back(vemar::TTransaction row);
    // One more row, of the same transaction as the last row (there must be one).
    void RepeatLast();
    const vemar::TTransaction& operator[](size_t i) const
    {
        const uint32_t at = at_[i];
        return (at & kCopied) != 0 ? copies_[at & kIndex] : own_[at & kIndex];
    }
    const vemar::TTransaction& front() const { return (*this)[0]; }
    const vemar::TTransaction& back() const { return (*this)[size() - 1]; }
    // The row to change. The reference holds until the next push_back.
    vemar::TTransaction& Edit(size_t i);
    // The row's tick (importMark); a row that has it already is left as it is.
    void SetMark(size_t i, uint8_t mark)
    {
        if ((*this)[i].importMark != mark) Edit(i).importMark = mark;
    }
    // How many transactions the rows hold (rows that share one count once).
    size_t Held() const { return own_.size() + copies_.size(); }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = vemar::TTransaction;
        using difference_type = std::ptrdiff_t;
        using pointer = const vemar::TTransaction*;
        using reference = const vemar::TTransaction&;
        const_iterator() = default;
        const_iterator(const TImportTransactions* rows, size_t i) : rows_(rows), i_(i) {}
        reference operator*() const { return (*rows_)[i_]; }
        pointer operator->() const { return &(*rows_)[i_]; }
        reference operator[](difference_type n) const { return (*rows_)[i_ + static_cast<size_t>(n)]; }
        const_iterator& operator++() { return ++i_, *this; }
        const_iterator operator++(int) { return {rows_, i_++}; }
        const_iterator& operator--() { return --i_, *this; }
        const_iterator operator--(int) { return {rows_, i_--}; }
        const_iterator& operator+=(difference_type n) { return i_ += static_cast<size_t>(n), *this; }
        const_iterator& operator-=(difference_type n) { return i_ -= static_cast<size_t>(n), *this; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

    private:
        const TImportTransactions* rows_ = nullptr;
        size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    // Each row's transaction: an index into own_, or with kCopied into copies_; kShared marks a row
    // that may share its transaction with others.
    static constexpr uint32_t kShared = 0x80000000u;
    static constexpr uint32_t kCopied = 0x40000000u;
    static constexpr uint32_t kIndex = 0x3FFFFFFFu;

    std::vector<vemar::TTransaction> own_;
    std::deque<vemar::TTransaction> copies_; // rows that were shared, once changed (references hold)
    std::vector<uint32_t> at_;
};

// A split's memo longer than this (in UTF-16 units) names the split alone (ImportRows::SplitNames names
// the split by it), not each of its lines: copied into every line it would cost its length times the
// lines.
inline constexpr size_t kLongestLineMemo = 256;

// What the preview shows and the import adds: the transactions in file order, each with its
// problems (ImportProblem bits, ipDuplicate once MarkDuplicates found it stored) and its line.
struct ImportRows {
    TImportTransactions Transactions;
    std::vector<uint32_t> Problems;
    std::vector<uint32_t> Lines;
    std::vector<double> SplitDifferences; // ipSplitSum: the split's total less the sum of its lines
    // Left out of the file.
    size_t LeftOutRecords = 0;                     // records of the statements not chosen
    std::vector<std::u16string> LeftOutStatements; // their names, with their counts
    size_t InvestmentRecords = 0;
    size_t DroppedClasses = 0;
    std::vector<uint32_t> UnendedRecords;          // lines of transactions that never ended
    std::vector<uint32_t> StrayRecords;            // lines of transactions outside a statement's list
    // QIF: the memo of each split transaction, by the split link of its lines; it names the split.
    std::map<uint64_t, std::u16string> SplitNames;
    // QIF: the account the file goes into, whose splits they are.
    uint64_t SplitAccount = 0;
    // ipOtherCurrency: the code the file wrote beside the row's amount (or a sign that several
    // currencies write, as SharedSignText shows it) and the code of its account's currency, by the
    // row's index; for a shared sign also what the file wrote, quoted.
    struct OtherCurrency {
        std::u16string Written;
        std::u16string Account;
        std::u16string AsWritten;
    };
    std::map<size_t, OtherCurrency> OtherCurrencies;
    // ipUnclearCurrency: what the file wrote (quoted texts), by the row's index.
    std::map<size_t, std::u16string> UnclearCurrencies;
    // The currency an amount cell of the preview names where it is not its account's: the one the
    // file names for that amount (a code, or a sign that several currencies write as SharedSignText
    // shows it), or none where none can be told (the file names one that cannot be told; the amount
    // was worked out at the accounts' rate from one in another currency; the row has a number that
    // cannot be read). By the row's index, the withdraw amount's first; a row not listed shows its
    // amounts in their accounts' currencies.
    struct CellCurrency {
        enum Kind : uint8_t { account, named, none };
        Kind kind = account;
        std::u16string text; // named: what the cell shows before the number
    };
    std::map<size_t, std::array<CellCurrency, 2>> CellCurrencies;

    // Unticked rows with a problem of the file; unticked rows found stored; ticked rows of a transfer
    // whose other account the database lacks; ticked rows of a transfer that names the account
    // imported into (ipOwnAccount, which UnknownAccountRows leaves out); ticked CSV rows put into the
    // default account for an account the database lacks; rows for accounts the user may not change.
    // A row that is never imported (NeverImported) counts as unticked, whatever its tick.
    size_t ProblemRows() const;
    size_t DuplicateRows() const;
    size_t UnknownAccountRows() const;
    size_t OwnAccountRows() const;
    size_t DefaultAccountRows() const;
    size_t LockedRows() const;
};

// CSV: the default account takes what names no account (and becomes the account a later row names
// in its Account cell alone); transfers between accounts of two currencies convert the side the
// file does not give. A negative amount under a withdraw or target account alone is taken as its
// absolute value. A zero in the debit or credit column beside an amount in the other is no amount;
// amounts in both mark the row (ipDebitCredit) unless it names both accounts.
// An account name the database lacks counts as not given, but stays in the row's notes: the row's
// own account ("Account in the file: X", ipDefaultAccount), or the other side of a transfer whose
// side in the file's account stays ("Transfer, other account: X", ipUnknownAccount; so where the
// default account would stand in for it on the side the row already names, as "A:X" with A the
// default, the row is A's expense or income, not a transfer from A to A).
// QIF and CSV: an amount written with a currency code, or a sign of one currency, other than its
// account's is marked (ipOtherCurrency, the codes in OtherCurrencies), and so is one written with a
// sign that several currencies write where the account's currency does not write it ("\u00a5" into
// dollars; "$" into dollars, pesos and the like is theirs); one whose currency cannot be told
// (kUnclearCurrency) is marked too (ipUnclearCurrency, what the file wrote in UnclearCurrencies).
// Every amount, as the file wrote it or as the conversion works it out (net plus tax, a tax as amount
// less net, price times quantity, a transfer's side converted at the accounts' rate), is rounded half
// away from zero to the decimals of its account's currency, as the editor rounds what is typed: what
// the preview shows is what is stored. One worked out past what a file may write (WorkedOutAmount)
// is 0, and the row marked ipNumber.
ImportRows ConvertCsvRecords(vemar::TVemarDB& db, const ImportFile& file, const TAccountNames& accounts,
                             uint64_t defaultAccount, TListResolver& lists);

// A split goes in whole or not at all: where a line of a split (a non-zero split link) is unticked
// (a problem of the file, an account the user may not change, found stored) or never imported,
// every other line of it is unticked too and marked ipSplitHeld.
void HoldSplitsWhole(ImportRows& rows);

// Where the QIF and OFX dialogs put a text of the file (check number, payee, transaction id).
enum TextTarget : int {
    ttNowhere = 0,
    ttCustomField1 = 1,
    ttCustomField3 = 2,
    ttName = 3,
    ttNotes = 4,
    ttPayee = 5, // the payee list entry (QIF payee only)
};

struct QifConversion {
    uint64_t Account = 0;     // the dialog's account
    uint32_t Statement = 0;   // the statement (account block) that goes into it
    int CheckNumberTarget = ttCustomField3;
    int PayeeTarget = ttNotes;
    bool SkipOpeningBalance = true;
};
// QIF: the file's category list is found or created first, each entry under the kind the list gives
// it (an income "Gifts" beside an expense one is a category of its own); every record of the chosen
// statement becomes a transaction of the dialog's account, split parts keeping their group in the
// split link; a split with a line that comes unticked comes unticked whole (HoldSplitsWhole). A
// transfer to an account that is not offered keeps only the dialog account's side, with the other
// account's name in its notes (the row is marked ipUnknownAccount); so does a transfer that names
// the dialog's account itself (marked ipOwnAccount too). Every memo of the file stays in the name
// or the notes (QifTexts in the source says where).
// Amounts are rounded to their account's decimals, a transfer's side converted at the accounts' rate
// too; a split's lines, written or shares of its total, each to the rounded sum of the lines so far
// less that of the lines before it, so that they add up to what they add up to unrounded.
ImportRows ConvertQifRecords(vemar::TVemarDB& db, const ImportFile& file, const TAccountNames& accounts,
                             const QifConversion& options, TListResolver& lists);

struct OfxConversion {
    uint64_t Account = 0;
    uint32_t Statement = 0;
    int TransactionIdTarget = ttCustomField1;
    int CheckNumberTarget = ttCustomField3;
};
// OFX: expenses and income of the dialog's account, rounded to its decimals; a row whose currency
// (its statement's, or its transaction's own) is not the account's is marked (ipOtherCurrency, the
// codes in OtherCurrencies), and so is one whose currency is no code (ipUnclearCurrency, the value
// in UnclearCurrencies).
ImportRows ConvertOfxRecords(vemar::TVemarDB& db, const ImportFile& file, const OfxConversion& options,
                             TListResolver& lists);

// The statement's display name: its name, else its account id, else "(no account name)"; with
// its kind in brackets when known.
std::u16string StatementCaption(const ImportStatement& statement);

} // namespace ExportUtils
