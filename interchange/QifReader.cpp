// Reading QIF files (QifFormat.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "foundation/core/Clock.h"
#include "foundation/core/NumberText.h"
#include "interchange/AmountText.h"
#include "interchange/FileDates.h"
#include "interchange/ImportWork.h"
#include "interchange/InterchangeTexts.h"
#include "interchange/QifFormat.h"
#include "interchange/TextCodec.h"
#include "store/history/SuggestionText.h"

namespace ExportUtils {

namespace {

enum class Section { transactions, categories, account, investments, skipped };

// Split lines that miss their total by less than this add up: below the smallest unit of any
// currency's amounts.
constexpr double kSplitTolerance = 0.0005;

// A list path or a transfer account of an L or S line, without the class after "/".
// The texts are views into the line.
struct Target {
    std::u16string_view category;
    std::u16string_view account;
    bool transfer = false;
    bool classDropped = false;
};

// A class follows the last "/" (a class has no "/" of its own), so a name that holds one reads
// whole when an empty class follows it, as our export writes it ("Food/Drinks/"). An account's
// name ends at the last "]" that ends the value or comes before its class.
Target ReadTarget(std::u16string_view value)
{
    Target t;
    if (!value.empty() && value.front() == u'[') {
        t.transfer = true;
        size_t close = std::u16string_view::npos;
        for (size_t i = value.size(); i-- > 1;) {
            if (value[i] == u']' && (i + 1 == value.size() || value[i + 1] == u'/')) {
                close = i;
                break;
            }
        }
        if (close == std::u16string_view::npos) {
            close = value.find(u'/');
            if (close == std::u16string_view::npos) close = value.size();
        }
        t.account = value.substr(1, close - 1);
        const std::u16string_view rest = value.substr(std::min(close + 1, value.size()));
        t.classDropped = rest.size() > 1 && rest.front() == u'/';
        return t;
    }
    const size_t slash = value.rfind(u'/');
    t.category = value.substr(0, slash);
    t.classDropped = slash != std::u16string_view::npos && slash + 1 < value.size();
    return t;
}

// The payee of an opening-balance record, in any case (read without a copy: nearly every record
// has a payee).
bool IsOpeningBalance(std::u16string_view value)
{
    constexpr std::u16string_view kOpening = u"OPENING BALANCE";
    return value.size() == kOpening.size() && vemar::UpperText(value) == kOpening;
}

uint8_t ReadStatus(std::u16string_view value)
{
    if (value.empty()) return 0;
    const char16_t c = value.front();
    if (c == u'R' || c == u'r' || c == u'X' || c == u'x') return 2;
    if (c == u'*' || c == u'C' || c == u'c') return 1;
    return 0;
}

class QifParser {
    struct Part;

public:
    QifParser(std::u16string_view dateFormat, char16_t decimal, ImportFile& file)
        : dateFormat_(dateFormat), decimal_(decimal), file_(file)
    {
    }

    void Line(std::u16string_view line, uint32_t number)
    {
        if (failed_) return;
        line = vemar::TrimText(line);
        if (line.empty()) return;
        if (line.size() > kMaxImportText + 1) {
            Fail(number, kTextLongText);
            return;
        }
        const char16_t letter = line.front();
        const std::u16string_view value = line.substr(1);
        if (letter == u'!') {
            Flush();
            Header(value);
            return;
        }
        switch (section_) {
        case Section::transactions:
        case Section::investments: Transaction(letter, value, number); break;
        case Section::categories: Category(letter, value); break;
        case Section::account: Account(letter, value); break;
        case Section::skipped: break;
        }
    }

    // The end of the file ends a record as "^" does. A file that gives nothing at all is refused
    // with a word, not shown as an empty preview.
    void Finish()
    {
        if (failed_) {
            const uint32_t line = failLine_;
            file_ = ImportFile();
            file_.MessageLine = line;
            file_.Message = LineMessage(line, *failText_);
            return;
        }
        Flush();
        if (file_.Records.empty() && file_.Categories.empty() && file_.InvestmentRecords == 0) {
            file_ = ImportFile();
            file_.Message = Text(kTextNoQifTransactions);
        }
        file_.FitRecords();
    }

private:
    void Fail(uint32_t line, const TextId& text)
    {
        failed_ = true;
        failLine_ = line;
        failText_ = &text;
    }

    void Header(std::u16string_view value)
    {
        const std::u16string header = vemar::UpperText(vemar::TrimText(value));
        section_ = Section::skipped;
        sectionRecords_ = 0;
        if (header == u"ACCOUNT") {
            section_ = Section::account;
            account_ = {};
            return;
        }
        if (header.rfind(u"TYPE:", 0) != 0) return;
        const std::u16string type = header.substr(5);
        if (type == u"BANK" || type == u"CASH" || type == u"CCARD" || type == u"OTH A" || type == u"OTH L") {
            section_ = Section::transactions;
            sectionKind_ = std::u16string(vemar::TrimText(value).substr(5));
        } else if (type == u"INVST") {
            section_ = Section::investments;
        } else if (type == u"CAT") {
            section_ = Section::categories;
        }
    }

    void Flush()
    {
        if (section_ == Section::transactions || section_ == Section::investments) {
            if (content_) EndTransaction();
        } else if (section_ == Section::categories) {
            EndCategory();
        } else if (section_ == Section::account) {
            EndAccount();
        }
    }

    // --- transactions ---------------------------------------------------------------------------

    void Transaction(char16_t letter, std::u16string_view value, uint32_t number)
    {
        if (letter == u'^') {
            // A "^" after nothing the record reads ends no record: there is nothing to show.
            if (content_) EndTransaction();
            return;
        }
        // An empty line says nothing, but for an empty S line among a split's lines: it begins a
        // line without a category.
        if (value.empty() && !(letter == u'S' && hasParts_)) return;
        const bool known = letter == u'D' || letter == u'T' || letter == u'U' || letter == u'C' || letter == u'P' ||
                           letter == u'M' ||
                           letter == u'N' || letter == u'L' || letter == u'S' || letter == u'E' || letter == u'$' ||
                           letter == u'%';
        if (!known) return;
        if (!content_) {
            content_ = true;
            line_ = number;
        }
        switch (letter) {
        case u'D': {
            if (section_ == Section::transactions) file_.DateTexts.Add(value, number);
            const std::optional<double> date = ReadFileDate(value, dateFormat_, today_);
            dated_ = true;
            if (date) date_ = *date;
            else problems_ |= ipDate;
            break;
        }
        case u'T':
        case u'U': Total(value); break;
        case u'C': status_ = ReadStatus(value); break;
        case u'P':
            payee_ = value;
            openingPayee_ = IsOpeningBalance(value);
            break;
        case u'M': memo_ = value; break;
        case u'N': check_ = value; break;
        case u'L': {
            Target t = ReadTarget(value);
            if (t.classDropped) ++file_.DroppedClasses;
            if (!t.transfer) category_ = t.category;
            else transfer_ = t.account;
            break;
        }
        default: SplitLine(letter, value); break;
        }
    }

    // A T or U line: the record's amount, which U gives as T does. The first amount read is the
    // record's; one that differs from it marks the record, and the currency of each joins the
    // record's.
    void Total(std::u16string_view value)
    {
        AmountCurrency named;
        const std::optional<double> total = ReadAmountWith(value, decimal_, &named);
        if (!total) {
            problems_ |= ipNumber;
            return;
        }
        if (!totalRead_) {
            total_ = *total;
            totalRead_ = true;
        } else if (*total != total_) {
            problems_ |= ipAmountsDiffer;
        }
        if (const uint16_t packed = PackCurrency(named); packed != 0) {
            totalCurrency_ = JoinCurrency(totalCurrency_, packed);
            AddAsWritten(totalWritten_, value);
        }
    }

    void SplitLine(char16_t letter, std::u16string_view value)
    {
        const int mark = letter == u'S' ? 0 : letter == u'E' ? 1 : letter == u'$' ? 2 : 3;
        if (!hasParts_) {
            hasParts_ = true;
            ++splitGroup_;
        }
        // A part ends at a letter it already has, and at a category after its amount: a part
        // without a category may be written without its S line, and the next part's S is not its
        // own. A memo after the amount stays the part's, as files that write it there mean it.
        const bool amountRead = seen_[2] || seen_[3];
        if (seen_[mark] || (mark == 0 && amountRead)) {
            parts_.push_back(std::move(part_));
            part_ = {};
            seen_.fill(false);
        }
        seen_[mark] = true;
        switch (mark) {
        case 0: {
            Target t = ReadTarget(value);
            if (t.classDropped) ++file_.DroppedClasses;
            part_.transfer = t.transfer;
            part_.category = t.category;
            part_.account = t.account;
            break;
        }
        case 1: part_.memo = value; break;
        case 2: {
            AmountCurrency named;
            if (const std::optional<double> a = ReadAmountWith(value, decimal_, &named)) {
                part_.amount = *a;
                part_.hasAmount = true;
                PartCurrency(named, value);
            } else {
                part_.problems |= ipNumber;
            }
            break;
        }
        default: {
            // The share is taken once the record's total is known, wherever its T line stands; a
            // currency beside it is the line's as one beside its amount is.
            AmountCurrency named;
            if (const std::optional<double> p = ReadAmountWith(value, decimal_, &named)) {
                part_.percent = *p;
                part_.hasPercent = true;
                PartCurrency(named, value);
            } else {
                part_.problems |= ipNumber;
            }
            break;
        }
        }
    }

    // A currency beside a split line's amount or share joins the line's, and what the line wrote is
    // kept for a reason to quote.
    void PartCurrency(const AmountCurrency& named, std::u16string_view value)
    {
        const uint16_t packed = PackCurrency(named);
        if (packed == 0) return;
        part_.currency = JoinCurrency(part_.currency, packed);
        AddAsWritten(part_.written, value);
    }

    ImportTransactionInfo Started() const { return Started(file_.Texts.Share(payee_), file_.Texts.Keep(check_)); }

    ImportTransactionInfo Started(ImportText&& payee, ImportText&& check) const
    {
        ImportTransactionInfo r;
        r.Date = date_;
        r.Status = status_;
        r.Payee = std::move(payee);
        r.CheckNumber = std::move(check);
        r.Line = line_;
        // A record without a date is not given today's.
        r.Problems = problems_ | (dated_ ? 0u : uint32_t{ipDate});
        return r;
    }

    // The texts of a record that every line of its split holds, kept once for them all: a memo
    // may be long and a split may have many lines.
    struct RecordTexts {
        ImportText payee, check, memo;
        ImportText totalWritten; // once a line quotes it alone
    };

    void EmitPart(const Part& part, uint32_t problems, double difference, RecordTexts& texts)
    {
        ImportTransactionInfo r = Started(file_.Texts.Again(texts.payee), file_.Texts.Again(texts.check));
        r.SplitGroup = splitGroup_;
        r.Amount = part.amount;
        r.Kind = part.transfer ? 2 : part.amount >= 0 ? 1 : 0;
        r.Account = file_.Texts.Share(part.account);
        r.Name = file_.Texts.Share(part.memo);
        r.Comment = file_.Texts.Again(texts.memo);
        r.Category = file_.Texts.Share(part.category);
        // A line is in the currency of its total and of its own amount and share: all are checked
        // together, a line without one of its own is in the total's. Where the line's own cannot be
        // told, a reason quotes the line as it stands; else every text that named one.
        r.Currency = JoinCurrency(part.currency, totalCurrency_);
        if (QuotesWritten(r.Currency)) {
            const bool total = totalCurrency_ != 0 && part.currency != kUnclearCurrency;
            if (total && part.written.empty()) {
                if (texts.totalWritten.empty()) {
                    importWork.memoUnits += totalWritten_.size();
                    texts.totalWritten = file_.Texts.Share(totalWritten_);
                }
                r.CurrencyWritten = file_.Texts.Again(texts.totalWritten);
            } else {
                std::u16string quoted;
                if (total) quoted = totalWritten_;
                if (!quoted.empty() && !part.written.empty()) quoted += u", ";
                quoted += part.written;
                r.CurrencyWritten = file_.Texts.Share(quoted);
            }
        }
        r.Problems |= part.problems | problems;
        r.SplitDifference = difference;
        Emit(std::move(r));
    }

    // The parts of a split, once the record is read whole: percentages become amounts of the total,
    // and parts that do not add up to the total mark every part with the difference.
    void EmitParts()
    {
        parts_.push_back(std::move(part_));
        double sum = 0;
        bool readable = totalRead_;
        for (Part& p : parts_) {
            if (!p.hasAmount && p.hasPercent) {
                // A share of a total the record does not give, or one larger than any amount a
                // file may write, is no amount.
                const std::optional<double> share =
                    totalRead_ ? WorkedOutAmount(p.percent * total_ / 100) : std::nullopt;
                if (share) {
                    p.amount = *share;
                } else {
                    p.problems |= ipNumber;
                }
            }
            sum += p.amount;
            readable = readable && p.problems == 0;
        }
        // Where a line cannot be read, its mark says so; the sum of the others says nothing more.
        const double difference = total_ - sum;
        const bool off = readable && std::fabs(difference) >= kSplitTolerance;
        RecordTexts texts{file_.Texts.Share(payee_), file_.Texts.Keep(check_), file_.Texts.Share(memo_), {}};
        importWork.memoUnits += payee_.size() + check_.size() + memo_.size();
        for (const Part& p : parts_) EmitPart(p, off ? uint32_t{ipSplitSum} : 0u, off ? difference : 0.0, texts);
        parts_.clear();
    }

    void EndTransaction()
    {
        if (hasParts_) {
            EmitParts();
        } else if (openingPayee_ && sectionRecords_ == 0) {
            // The opening balance is the first record of its section, whatever the order of its
            // lines; its L line names the account itself. Anywhere else "Opening Balance" is a payee.
            ImportTransactionInfo r = Started();
            r.Payee = {};
            r.Amount = total_;
            TotalCurrency(r);
            r.Kind = total_ >= 0 ? 1 : 0;
            r.Name = file_.Texts.Share(kOpeningBalanceMarker);
            r.Category = file_.Texts.Share(category_);
            Emit(std::move(r));
        } else {
            ImportTransactionInfo r = Started();
            r.Amount = total_;
            TotalCurrency(r);
            r.Kind = !transfer_.empty() ? 2 : total_ >= 0 ? 1 : 0;
            r.Account = file_.Texts.Share(transfer_);
            r.Name = file_.Texts.Share(memo_);
            r.Category = file_.Texts.Share(category_);
            Emit(std::move(r));
        }
        ++sectionRecords_;
        // The next record starts afresh; the split counter goes on.
        date_ = today_;
        total_ = 0;
        totalRead_ = false;
        totalCurrency_ = 0;
        totalWritten_.clear();
        status_ = 1;
        payee_.clear();
        check_.clear();
        memo_.clear();
        category_.clear();
        transfer_.clear();
        openingPayee_ = false;
        dated_ = false;
        problems_ = 0;
        content_ = false;
        line_ = 0;
        hasParts_ = false;
        part_ = {};
        seen_.fill(false);
    }

    // A record without split lines is in its total's currency.
    void TotalCurrency(ImportTransactionInfo& r)
    {
        r.Currency = totalCurrency_;
        if (QuotesWritten(r.Currency)) r.CurrencyWritten = file_.Texts.Share(totalWritten_);
    }

    void Emit(ImportTransactionInfo&& r)
    {
        if (section_ == Section::investments) {
            ++file_.InvestmentRecords;
            return;
        }
        if (statement_ < 0) {
            // The account block before this section, or the file's own unnamed statement: the
            // first statement of its name.
            ++importWork.accountBlocks;
            const auto [named, added] =
                statementsByName_.try_emplace(currentAccount_.name, static_cast<int>(file_.Statements.size()));
            statement_ = named->second;
            if (added) {
                ImportStatement s;
                s.Name = currentAccount_.name;
                s.Kind = !currentAccount_.kind.empty() ? currentAccount_.kind : sectionKind_;
                file_.Statements.push_back(std::move(s));
            }
        }
        r.Statement = static_cast<uint32_t>(statement_);
        ++file_.Statements[r.Statement].Records;
        file_.Records.push_back(std::move(r));
    }

    // --- the category list and account blocks ---------------------------------------------------

    void Category(char16_t letter, std::u16string_view value)
    {
        switch (letter) {
        case u'N': categoryName_ = vemar::TrimText(value); break;
        case u'I': categoryRoot_ = 2; break;
        case u'E': categoryRoot_ = 3; break;
        case u'^': EndCategory(); break;
        default: break;
        }
    }

    void EndCategory()
    {
        if (!categoryName_.empty()) file_.Categories.push_back({categoryName_, categoryRoot_});
        categoryName_.clear();
        categoryRoot_ = 4;
    }

    void Account(char16_t letter, std::u16string_view value)
    {
        switch (letter) {
        case u'N': account_.name = value; account_.named = true; break;
        case u'T': account_.kind = value; break;
        case u'^': EndAccount(); break;
        default: break;
        }
    }

    void EndAccount()
    {
        if (!account_.named) return;
        // Transactions that follow go to this account's statement.
        currentAccount_ = account_;
        account_ = {};
        statement_ = -1;
    }

    struct AccountBlock {
        std::u16string name;
        std::u16string kind;
        bool named = false;
    };
    struct Part {
        std::u16string category;
        std::u16string account;
        bool transfer = false;
        std::u16string memo;
        double amount = 0;
        bool hasAmount = false;
        uint16_t currency = 0;  // the currencies of the $ and % lines (JoinCurrency)
        std::u16string written; // those lines where they name one, quoted (AddAsWritten)
        double percent = 0;
        bool hasPercent = false;
        uint32_t problems = 0;
    };

    std::u16string_view dateFormat_;
    char16_t decimal_;
    ImportFile& file_;
    Section section_ = Section::transactions;
    std::u16string sectionKind_;

    // The transaction being read.
    bool content_ = false;
    uint32_t line_ = 0;
    const double today_ = Clock::TodayValue();
    double date_ = today_;
    double total_ = 0;
    bool totalRead_ = false;
    uint16_t totalCurrency_ = 0; // JoinCurrency of the T and U lines
    std::u16string totalWritten_; // those lines where they name a currency, quoted (AddAsWritten)
    uint8_t status_ = 1;
    std::u16string payee_, check_, memo_, category_, transfer_;
    bool openingPayee_ = false;
    size_t sectionRecords_ = 0; // records ended since the section's header
    bool dated_ = false;
    uint32_t problems_ = 0;
    bool hasParts_ = false;
    uint64_t splitGroup_ = 0;
    Part part_;
    std::vector<Part> parts_; // the parts before part_
    std::array<bool, 4> seen_{};

    std::u16string categoryName_;
    uint64_t categoryRoot_ = 4;
    AccountBlock account_;
    AccountBlock currentAccount_;
    int statement_ = -1;
    std::unordered_map<std::u16string, int> statementsByName_; // the file's statements by name

    bool failed_ = false;
    uint32_t failLine_ = 0;
    const TextId* failText_ = nullptr;
};

} // namespace

ImportFile ParseQifText(std::u16string_view text, std::u16string_view dateFormat, char16_t decimalSeparator)
{
    ImportFile file;
    file.Ok = true;
    QifParser parser(dateFormat, decimalSeparator, file);
    uint32_t number = 1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        parser.Line(text.substr(start, end - start), number);
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
        start = end + 1;
        ++number;
    }
    parser.Finish();
    return file;
}

ImportFile ReadQifFile(const std::u16string& path, std::u16string_view dateFormat, char16_t decimalSeparator,
                       int encoding)
{
    ImportFile file;
    FileBytes bytes;
    if (!bytes.Open(path, file.Message)) return file;
    file.Ok = true;
    // Line by line: no decoded copy of the whole file is held beside its records, and the records
    // take room as they are read, not by what the bytes of the file would allow.
    QifParser parser(dateFormat, decimalSeparator, file);
    TextLines lines(bytes.Bytes(), encoding);
    lines.LimitLines(kMaxImportText + 1);
    std::u16string line;
    while (lines.Next(line)) parser.Line(line, lines.Number());
    if (lines.Failed()) {
        file = ImportFile();
        file.Message = lines.Message();
        file.MessageLine = lines.FailedLine();
        return file;
    }
    parser.Finish();
    return file;
}

} // namespace ExportUtils
