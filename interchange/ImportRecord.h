#pragma once
// ImportTransactionInfo: one transaction (or one part of a split transaction) as a file gave it,
// before it names anything in the database: amounts as numbers, accounts and lists as texts. The
// CSV, QIF and OFX readers produce them (ImportFile); the conversions of ImportConversion.h turn
// them into transactions.
//
// Besides the file's values a record knows where it came from (its line and its statement) and
// which of its cells could not be read (Problems): such a record is still converted, so that the
// preview shows it, but it starts unticked and the completion message counts it. A reader never
// makes up a value for an unreadable cell.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interchange/AmountText.h"
#include "interchange/FileDates.h"

namespace ExportUtils {

// Why a record cannot be taken as it stands (bits of ImportTransactionInfo::Problems).
enum ImportProblem : uint32_t {
    ipDate = 1,      // a date that cannot be read, or too far from today (IsPlausibleDate); no date at all
    ipNumber = 2,    // an amount, debit, credit, price, quantity or tax that cannot be read, or of more
                     // than 15 significant digits
    ipNoAmount = 4,  // a statement transaction without an amount
    ipCarriedDate = 0x10, // a CSV row without a date of its own, dated as the row above
    ipDebitCredit = 0x20, // a CSV row with an amount in both its debit and its credit column
    ipSplitSum = 0x40,    // a QIF split whose lines do not add up to its total (SplitDifference)
    // Not a problem of the file: a stored transaction already holds the row (MarkDuplicates).
    ipDuplicate = 0x100,
    // Not a problem either: a transfer whose other account the database lacks, kept as expense or
    // income with that account's name in its notes.
    ipUnknownAccount = 0x200,
    // Not a problem of the file: the row names an account the logged-in user may not change (read
    // only for them, or hidden from them). The database refuses such a row, so it is never ticked.
    ipLockedAccount = 0x400,
    // A row that gives neither an amount nor a date of its own: a heading or comment line taken
    // for a row. There is nothing to import, so it is never ticked.
    ipNoAmountOrDate = 0x800,
    // An amount in another currency than that of the account it goes into, as the file says: a code
    // or a sign of one currency beside it, an OFX statement's or transaction's currency
    // (ImportRows::OtherCurrencies names both).
    ipOtherCurrency = 0x1000,
    // Not a problem of the file: a transfer that names the very account the file goes into, kept
    // as expense or income as one to an account the database lacks (set with ipUnknownAccount).
    ipOwnAccount = 0x2000,
    // Not a problem either: a CSV row that names an account the database lacks and went into the
    // default account instead, with that name in its notes.
    ipDefaultAccount = 0x4000,
    // A line of a split held back with the whole split because another of its lines came unticked:
    // a split goes in whole or not at all.
    ipSplitHeld = 0x8000,
    // A currency the file names but that cannot be told as one: a sign or word of no one known
    // currency, two currencies for one amount, an OFX currency that is no code
    // (ImportRows::UnclearCurrencies names what the file wrote).
    ipUnclearCurrency = 0x10000,
    // A QIF record that gives its amount twice, differently: two T lines, or a T and a U line.
    ipAmountsDiffer = 0x20000,
    // Not a problem: a transfer line of a split that a stored transfer holds (the other account's
    // file read before), shown as that transfer; it becomes the split's line (MarkDuplicates).
    ipStoredLine = 0x40000,
};
// The bits that are problems of the file (or of what the file says against the database).
inline constexpr uint32_t kFileProblems = ipDate | ipNumber | ipNoAmount | ipCarriedDate | ipDebitCredit |
                                          ipSplitSum | ipNoAmountOrDate | ipOtherCurrency | ipSplitHeld |
                                          ipUnclearCurrency | ipAmountsDiffer;

// Whether a row has no date read from its file: what it holds is today's date (or the row
// above's, for ipCarriedDate), which the file never gave it.
inline constexpr bool DateMissing(uint32_t problems)
{
    return (problems & ipDate) != 0 || (problems & (ipNoAmountOrDate | ipCarriedDate)) == ipNoAmountOrDate;
}
// Whether a row may never be imported, whoever ticks it: it has no date of its own (it would be
// stored as today), or nothing at all.
inline constexpr bool NeverImported(uint32_t problems)
{
    return DateMissing(problems) || (problems & ipNoAmountOrDate) != 0;
}

// A currency code of three letters as written beside an amount ("EUR"), packed into 15 bits;
// 0 for anything else.
uint16_t PackCurrencyCode(std::u16string_view code);
// The code in upper case; empty for 0, a shared sign and kUnclearCurrency.
std::u16string CurrencyCodeText(uint16_t packed);
// Beside PackCurrencyCode's values: a currency the file names that cannot be told as one.
inline constexpr uint16_t kUnclearCurrency = 0xFFFF;
// Beside those: a sign that several currencies write (AmountCurrency::shared), kSharedSign + its
// number; such an amount is in its account's currency only where that currency writes the sign.
inline constexpr uint16_t kSharedSign = 0xFF00;
inline constexpr bool IsSharedSign(uint16_t packed) { return packed > kSharedSign && packed < kUnclearCurrency; }
inline constexpr uint8_t SharedSignOf(uint16_t packed)
{
    return IsSharedSign(packed) ? static_cast<uint8_t>(packed - kSharedSign) : uint8_t{0};
}
// What the currency beside an amount says, packed: kUnclearCurrency, a code, a shared sign, or 0 for
// none.
uint16_t PackCurrency(const AmountCurrency& currency);
// The currency of a record that one more of its amounts names: the one named before stays, one
// named now is taken; a code beside a shared sign its currency writes is that code; any other two
// (two codes, two shared signs, a code beside a sign its currency does not write), or one that
// cannot be told, make it kUnclearCurrency.
uint16_t JoinCurrency(uint16_t before, uint16_t now);
// Whether a record's currency needs what the file wrote for a reason to quote: one that cannot be
// told, or a shared sign, which is another currency than its account's where that does not write it.
inline constexpr bool QuotesWritten(uint16_t packed) { return packed == kUnclearCurrency || IsSharedSign(packed); }
// A text of the file as a message names it where its currency cannot be told: in quotes, its
// blanks at either end left out, and cut after 40 units (between characters) with an ellipsis.
std::u16string QuotedAsWritten(std::u16string_view text);
// The quoted texts joined by ", ".
void AddAsWritten(std::u16string& texts, std::u16string_view text);

class ImportTextStore;

// A text of an import record. Empty, it holds no memory; else one block of its length and its
// characters: its own (a third of what a std::u16string takes when most texts are short or empty: a
// large file gives hundreds of thousands of records of fourteen texts), or one that lies in the
// ImportTextStore of the file the reader filled (ImportTextStore::Keep). Such a text lives as long as
// that store: moving it keeps it there, a copy owns its characters. Converts to and from
// std::u16string_view.
class ImportText {
public:
    ImportText() = default;
    ImportText(std::u16string_view text) { Assign(text); }
    ImportText(const char16_t* text) { Assign(text); }
    ImportText(const std::u16string& text) { Assign(text); }
    ImportText(const ImportText& other) { Assign(other.View()); }
    ImportText(ImportText&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
    ImportText& operator=(const ImportText& other)
    {
        if (this != &other) Assign(other.View());
        return *this;
    }
    ImportText& operator=(ImportText&& other) noexcept
    {
        if (this != &other) {
            Release();
            bits_ = other.bits_;
            other.bits_ = 0;
        }
        return *this;
    }
    ~ImportText() { Release(); }

    std::u16string_view View() const
    {
        return bits_ != 0 ? std::u16string_view(Block() + 2, Length()) : std::u16string_view();
    }
    operator std::u16string_view() const { return View(); }
    std::u16string String() const { return std::u16string(View()); }
    bool empty() const { return bits_ == 0; }
    size_t size() const { return bits_ != 0 ? Length() : 0; }

    friend bool operator==(const ImportText& a, const ImportText& b) { return a.View() == b.View(); }
    friend bool operator==(const ImportText& a, std::u16string_view b) { return a.View() == b; }
    friend bool operator==(const ImportText& a, const char16_t* b) { return a.View() == std::u16string_view(b); }

private:
    friend class ImportTextStore;
    // The block's address; its lowest bit (a block of char16_t is never at an odd address) marks
    // a block in a store, which the text does not free.
    static constexpr uintptr_t kStored = 1;

    const char16_t* Block() const { return reinterpret_cast<const char16_t*>(bits_ & ~kStored); }
    // The length takes the block's first two units.
    size_t Length() const { return static_cast<size_t>(Block()[0]) | static_cast<size_t>(Block()[1]) << 16; }
    void Assign(std::u16string_view text);
    void Release() noexcept
    {
        if (bits_ != 0 && (bits_ & kStored) == 0) delete[] reinterpret_cast<char16_t*>(bits_);
        bits_ = 0;
    }

    uintptr_t bits_ = 0;
};

// The texts of a file's records in a few large blocks (huge pages once they are large), so that a
// reader does not make one small allocation per text: a large file gives hundreds of thousands, and
// on the machines here the first touch of fresh memory costs more than the reading. Texts are never
// freed one by one; the blocks go with the store. A copy of a store is empty (the records copied
// with it own their texts), and assigning one keeps the blocks the store has. Not thread-safe.
class ImportTextStore {
public:
    ImportTextStore() = default;
    ImportTextStore(const ImportTextStore&) {}
    ImportTextStore(ImportTextStore&& other) noexcept { *this = std::move(other); }
    ImportTextStore& operator=(const ImportTextStore&) { return *this; }
    ImportTextStore& operator=(ImportTextStore&& other) noexcept
    {
        blocks_ = std::exchange(other.blocks_, {});
        used_ = std::exchange(other.used_, 0);
        slots_ = std::exchange(other.slots_, {});
        sharedCount_ = std::exchange(other.sharedCount_, 0);
        return *this;
    }
    ~ImportTextStore() = default;

    // The text, kept in the store: empty for an empty text.
    ImportText Keep(std::u16string_view text);
    // The same, but a text the store already holds from an earlier Share is not kept again: for
    // the texts that repeat across a file's records (payees, categories, accounts, memos).
    ImportText Share(std::u16string_view text);
    // One more text of the block of a text Keep or Share of this store gave, not a copy: for a
    // long text that many records hold. Any other text is kept as Keep keeps it.
    ImportText Again(const ImportText& text);
    // The units the blocks hold, and how many blocks there are (for tests and benches).
    size_t Capacity() const;
    size_t Blocks() const { return blocks_.size(); }

private:
    struct Block {
        char16_t* data = nullptr;
        size_t units = 0;
        Block(char16_t* d, size_t u) : data(d), units(u) {}
        Block(Block&& other) noexcept : data(other.data), units(other.units) { other.data = nullptr; }
        Block& operator=(Block&& other) noexcept;
        ~Block();
    };

    // A shared text's block and the hash of its characters; an empty slot has no block.
    struct Slot {
        const char16_t* block = nullptr;
        size_t hash = 0;
    };
    // The block of a new text in the store.
    char16_t* Add(std::u16string_view text);
    void GrowSlots();

    std::vector<Block> blocks_;
    size_t used_ = 0;          // units taken of the last block
    std::vector<Slot> slots_;  // the shared texts by hash, probed linearly; empty or a power of two
    size_t sharedCount_ = 0;
};

// A text of a file (a cell, a memo, a name) longer than this makes a reader refuse the file, naming
// the line: nobody writes one on purpose, and taking it whole costs memory for nothing.
inline constexpr size_t kMaxImportText = size_t{1} << 20;

// Dates further than these from today are taken as unreadable: nobody imports them on purpose, and
// the duplicate query would project every schedule up to the latest. The past reaches further, so
// that an old transaction written with its year in full reads back as it was.
inline constexpr double kMaxDaysBeforeToday = 100 * 365.25;
inline constexpr double kMaxDaysAfterToday = 50 * 365.25;
// Whether a date value lies within those bounds of today (a reader reads today once).
bool IsPlausibleDate(double date, double today);

// The fields stand in an order that leaves no gaps: a large file gives hundreds of thousands.
struct ImportTransactionInfo {
    uint64_t SplitGroup = 0; // 0: a whole transaction; else the number of its split transaction
    uint8_t Kind = 0;        // 0 expense, 1 income, 2 transfer
    uint8_t HasAmount = 0;
    uint8_t HasDebit = 0;
    uint8_t HasCredit = 0;
    uint8_t HasPrice = 0;
    uint8_t HasQuantity = 0;
    uint8_t HasTax = 0;
    uint8_t HasAmountWithoutTax = 0;
    uint8_t Status = 1;       // 0 uncleared, 1 cleared, 2 reconciled
    uint8_t CustomField2 = 0; // a yes/no field
    // The currencies the file gives the amounts in (PackCurrency; 0: none): a code, a sign of one
    // currency (SignCurrencyCode) or a shared sign written beside the amount, total, split amount or
    // share, price, quantity or tax (all of them: JoinCurrency), beside the debit, and beside the
    // credit; in OFX the transaction's own currency, else its statement's (every one the file names
    // for it: JoinCurrency). kUnclearCurrency where that cannot be told.
    uint16_t Currency = 0;
    uint16_t DebitCurrency = 0;
    uint16_t CreditCurrency = 0;

    // Where the record stands in its file.
    uint32_t Line = 0;      // 1-based line where the record begins; 0 when not known
    uint32_t Statement = 0; // index into ImportFile::Statements
    uint32_t Problems = 0;  // ImportProblem bits

    double Date = 0; // date value (days since 1899-12-30); the readers give every record one
    double Amount = 0;
    double Debit = 0;
    double Credit = 0;
    double Quantity = 1.0;
    double Price = 0;
    double Tax = 0;
    double AmountWithoutTax = 0;
    double SplitDifference = 0; // ipSplitSum: the split's total less the sum of its lines
    ImportText Account;         // one name, or in CSV "from:to"
    ImportText WithdrawAccount; // the account money leaves
    ImportText TargetAccount;   // the account money enters
    ImportText Name;
    ImportText Comment;
    ImportText Category;     // list paths, components joined by ":"
    ImportText FamilyMember;
    ImportText Payee;
    ImportText Project;
    std::vector<std::u16string> Tags;
    ImportText CheckNumber;
    ImportText TransactionId;
    ImportText CustomField1;
    ImportText CustomField3;
    // Where a currency QuotesWritten: what the file wrote, quoted (QuotedAsWritten), joined by ", "
    // where several texts named currencies (AddAsWritten).
    ImportText CurrencyWritten;
};

// The marker name of a QIF opening-balance record.
inline constexpr const char16_t* kOpeningBalanceMarker = u"<OPENING_BALANCE>";

// One account or statement of a file: an OFX statement, a QIF account block. A file without any
// has one unnamed statement that holds every record.
struct ImportStatement {
    std::u16string Name;      // QIF: the account block's name
    std::u16string AccountId; // OFX: ACCTID
    std::u16string Kind;      // QIF: Bank, CCard...; OFX: ACCTTYPE, or CREDITCARD
    std::u16string Currency;  // OFX: CURDEF
    size_t Records = 0;       // records of this statement in ImportFile::Records
};

// A category of a QIF category list, to be found or created before the transactions.
struct ImportCategory {
    std::u16string Path;
    uint64_t Root = 4; // 2 income ("I"), 3 expense ("E"), 4 when the file says neither
};

// A row of a file whose only text stands where nothing is imported from (CSV: in columns of no
// type). The preview shows it, marked ipNoAmountOrDate and never ticked, but it holds nothing else: it
// takes no record, so that a file of many such rows costs a few bytes a row beyond its text. Its date
// is the one the rows above carry down: that of the record before it, else BlankRowsDate.
struct ImportBlankRow {
    uint32_t Line = 0;     // 1-based line where the row begins
    uint32_t Before = 0;   // the records before it in ImportFile::Records
    uint32_t Problems = 0; // ImportProblem bits, ipNoAmountOrDate among them
    uint8_t Status = 1;    // as a record's (an empty status cell makes it 0)
};

// What a reader gives.
struct ImportFile {
    bool Ok = false;         // false: nothing to import; Message says why
    std::u16string Message;  // names the line where there is one ("Line 12: ...")
    uint32_t MessageLine = 0;
    // Where the readers keep the records' texts; declared before Records, so that it goes after them.
    ImportTextStore Texts;
    std::vector<ImportTransactionInfo> Records;
    // CSV: the rows that give nothing to import, in file order, between the records; and the date of
    // those above every record (today, as the reader read it).
    std::vector<ImportBlankRow> BlankRows;
    double BlankRowsDate = 0;
    std::vector<ImportStatement> Statements;
    std::vector<ImportCategory> Categories; // QIF category list, in file order
    FileDateTexts DateTexts;                // QIF: the texts of the dates, for the day and month order
    // What the reader left out of Records.
    size_t InvestmentRecords = 0; // QIF investment sections, OFX investment statements
    size_t DroppedClasses = 0;    // QIF: classes after "/" cut from categories and accounts
    std::vector<uint32_t> UnendedRecords; // OFX: lines of transactions that never ended, left out
    std::vector<uint32_t> StrayRecords;   // OFX: lines of transactions outside a statement's list, left out

    // Records with a problem, and the blank rows (which have one).
    size_t ProblemRecords() const;
    // The date of a blank row (what the rows above it carry down).
    double BlankRowDate(const ImportBlankRow& row) const
    {
        return row.Before == 0 ? BlankRowsDate : Records[row.Before - 1].Date;
    }
    // Gives back the room the records took while they were read beyond what they hold (a reader
    // calls it once it is done): the records of a large file stay with the conversion.
    void FitRecords();
};

// The statement that goes into an account: the first whose name or account id equals the
// account's name (case and surrounding blanks aside), else the first statement. 0 for a file
// without statements.
uint32_t DefaultStatement(const ImportFile& file, const std::u16string& accountName);

} // namespace ExportUtils
