#include "interchange/OfxReader.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "foundation/core/CharClass.h"
#include "foundation/core/Clock.h"
#include "interchange/AmountText.h"
#include "interchange/ImportWork.h"
#include "interchange/InterchangeTexts.h"
#include "interchange/TextCodec.h"
#include "store/history/SuggestionText.h"

namespace ExportUtils {

namespace {

// The longest entity read, "&" to ";" ("&#x10FFFF;" with room for leading zeros).
constexpr size_t kLongestEntity = 13;

// Named and numeric character entities decoded; an entity it does not know stays as written.
// The ";" is looked for only as far as an entity may reach, so that a value of many "&" without
// one is read in one pass.
std::u16string DecodeEntities(std::u16string_view text)
{
    if (text.find(u'&') == std::u16string_view::npos) return std::u16string(text);
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        size_t semi = std::u16string_view::npos;
        if (c == u'&') {
            const std::u16string_view reach = text.substr(i, kLongestEntity);
            importWork.entityUnits += reach.size();
            semi = reach.find(u';');
            if (semi != std::u16string_view::npos) semi += i;
        }
        if (semi == std::u16string_view::npos) {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::u16string_view name = text.substr(i + 1, semi - i - 1);
        uint32_t code = 0;
        bool known = true;
        if (name == u"amp") code = u'&';
        else if (name == u"lt") code = u'<';
        else if (name == u"gt") code = u'>';
        else if (name == u"quot") code = u'"';
        else if (name == u"apos") code = u'\'';
        else if (name == u"nbsp") code = 0xA0;
        else if (name.size() > 1 && name[0] == u'#') {
            const bool hex = name[1] == u'x' || name[1] == u'X';
            const std::u16string_view digits = name.substr(hex ? 2 : 1);
            known = !digits.empty();
            for (char16_t d : digits) {
                int v = -1;
                if (d >= u'0' && d <= u'9') v = d - u'0';
                else if (hex && d >= u'a' && d <= u'f') v = d - u'a' + 10;
                else if (hex && d >= u'A' && d <= u'F') v = d - u'A' + 10;
                if (v < 0 || code > 0x10FFFF) {
                    known = false;
                    break;
                }
                code = code * (hex ? 16 : 10) + static_cast<uint32_t>(v);
            }
            known = known && code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        } else {
            known = false;
        }
        if (!known) {
            out.push_back(c);
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i = semi + 1;
    }
    return out;
}

// A value as a record keeps it, in the file's text store: copied once when it holds no entity.
// Names and memos repeat across a statement and are kept once; transaction ids never repeat.
// A value that came with CDATA sections is decoded already.
ImportText RecordText(ImportTextStore& texts, std::u16string_view value, bool decoded, bool shared)
{
    if (decoded || value.find(u'&') == std::u16string_view::npos)
        return shared ? texts.Share(value) : texts.Keep(value);
    const std::u16string text = DecodeEntities(value);
    return shared ? texts.Share(text) : texts.Keep(text);
}

constexpr std::u16string_view kCdataStart = u"<![CDATA[";
constexpr std::u16string_view kCdataEnd = u"]]>";

// A currency as the file wrote it (CURDEF, CURSYM): its packed code; 0 where nothing is written;
// kUnclearCurrency for a value that names no code ("EURO", "\u20ac").
uint16_t CurrencyAsWritten(std::u16string_view value)
{
    const std::u16string_view code = vemar::TrimText(value);
    if (code.empty()) return 0;
    if (const uint16_t packed = PackCurrencyCode(code); packed != 0) return packed;
    return kUnclearCurrency;
}

class OfxScanner {
public:
    OfxScanner(std::u16string_view text, ImportFile& file) : text_(text), file_(file) {}

    void Run()
    {
        const size_t n = text_.size();
        while (pos_ < n) {
            const size_t open = text_.find(u'<', pos_);
            if (open == std::u16string_view::npos) break;
            Advance(open);
            if (text_.compare(open, 4, u"<!--") == 0) {
                const size_t end = text_.find(u"-->", open + 4);
                pos_ = end == std::u16string_view::npos ? n : end + 3;
                continue;
            }
            if (text_.compare(open, kCdataStart.size(), kCdataStart) == 0) {
                // Character data where no element takes it: passed over whole, "<" and ">" included.
                const size_t end = text_.find(kCdataEnd, open + kCdataStart.size());
                pos_ = end == std::u16string_view::npos ? n : end + kCdataEnd.size();
                continue;
            }
            const size_t close = text_.find(u'>', open + 1);
            if (close == std::u16string_view::npos) break; // cut inside a tag
            std::u16string_view tag = text_.substr(open + 1, close - open - 1);
            pos_ = close + 1;
            if (tag.empty() || tag.front() == u'?' || tag.front() == u'!') continue;
            bool closing = false;
            if (tag.front() == u'/') {
                closing = true;
                tag.remove_prefix(1);
            }
            const bool empty = !tag.empty() && tag.back() == u'/';
            // The name ends at a blank ("<CURDEF >", "</CURDEF >") or at the "/" of an empty
            // element, and is read in any case.
            size_t length = 0;
            while (length < tag.size() && tag[length] != u'/' && !CharClass::IsWhiteSpace(tag[length])) ++length;
            tag = UpperName(tag.substr(0, length));
            if (closing) {
                Close(tag);
            } else if (empty) {
                Open(tag, {}, false);
            } else {
                // The value runs to the next tag; CDATA sections belong to it.
                bool decoded = false;
                const std::u16string_view value = Value(decoded);
                if (value.size() > kMaxImportText) {
                    Fail(line_, kTextLongText);
                    break;
                }
                Open(tag, vemar::TrimText(value), decoded);
            }
        }
        Advance(n);
        Finish();
    }

private:
    // The tag's name in upper case (ASCII letters; the others as they stand), in name_.
    std::u16string_view UpperName(std::u16string_view name)
    {
        name_.assign(name);
        for (char16_t& c : name_)
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        return name_;
    }

    // The text from pos_ to the next tag. Without CDATA it is a view into the file (entities still
    // to decode); with CDATA sections the text outside them is decoded, theirs is taken as it
    // stands, and pos_ moves past the last of them.
    std::u16string_view Value(bool& decoded)
    {
        const size_t n = text_.size();
        size_t next = std::min(text_.find(u'<', pos_), n);
        if (next == n || text_.compare(next, kCdataStart.size(), kCdataStart) != 0) {
            decoded = false;
            return text_.substr(pos_, next - pos_);
        }
        decoded = true;
        value_.clear();
        size_t at = pos_;
        while (next < n && text_.compare(next, kCdataStart.size(), kCdataStart) == 0) {
            value_ += DecodeEntities(text_.substr(at, next - at));
            const size_t start = next + kCdataStart.size();
            const size_t end = std::min(text_.find(kCdataEnd, start), n);
            value_.append(text_.substr(start, end - start));
            // Enough to know the value is too long; what follows is not read.
            if (value_.size() > kMaxImportText) break;
            at = std::min(end + kCdataEnd.size(), n);
            next = std::min(text_.find(u'<', at), n);
        }
        if (value_.size() <= kMaxImportText) value_ += DecodeEntities(text_.substr(at, next - at));
        pos_ = next;
        return value_;
    }

    void Fail(uint32_t line, const TextId& text)
    {
        failed_ = true;
        failLine_ = line;
        failText_ = &text;
    }

    // A transaction that was opened but not closed: left out, and its line noted.
    void LeaveOpenRecordOut()
    {
        if (!recordOpen_) return;
        file_.UnendedRecords.push_back(record_.Line);
        recordOpen_ = false;
    }

    // Counts the lines passed on the way to `to`.
    void Advance(size_t to)
    {
        for (size_t i = counted_; i < to; ++i)
            if (text_[i] == u'\n' || (text_[i] == u'\r' && (i + 1 >= text_.size() || text_[i + 1] != u'\n'))) ++line_;
        counted_ = std::max(counted_, to);
    }

    void Open(std::u16string_view tag, std::u16string_view value, bool decoded)
    {
        if (tag == u"OFX") {
            seenOfx_ = true;
            ofxOpen_ = true;
        } else if (tag == u"STMTTRNRS" || tag == u"CCSTMTTRNRS" || tag == u"INVSTMTTRNRS") {
            // A statement's response: a CURDEF in it beside the statement is the statement's.
            responseCurrencies_.emplace_back();
            responseOpen_ = true;
        } else if (tag == u"STMTRS" || tag == u"CCSTMTRS") {
            LeaveOpenRecordOut();
            statementOpen_ = true;
            ImportStatement s;
            if (tag == u"CCSTMTRS") s.Kind = u"CREDITCARD";
            file_.Statements.push_back(std::move(s));
            statementCurrencies_.emplace_back();
            statementResponses_.push_back(responseOpen_ ? responseCurrencies_.size() - 1 : kNoResponse);
        } else if (tag == u"INVSTMTRS") {
            investmentOpen_ = true;
        } else if (tag == u"BANKTRANLIST" && statementOpen_) {
            listOpen_ = true;
        } else if (tag == u"STMTTRN" && listOpen_) {
            LeaveOpenRecordOut();
            record_ = ImportTransactionInfo();
            record_.Date = today_;
            record_.Line = line_;
            record_.Statement = static_cast<uint32_t>(file_.Statements.size() - 1);
            dated_ = amount_ = false;
            currencyOpen_ = CurrencyAggregate::none;
            ownCurrency_ = {};
            recordOpen_ = true;
        } else if (recordOpen_) {
            Field(tag, value, decoded);
        } else if (investmentOpen_) {
            if (tag == u"FITID") ++file_.InvestmentRecords;
        } else if (tag == u"STMTTRN") {
            // A transaction outside a statement's list of transactions is not read, but told.
            file_.StrayRecords.push_back(line_);
        } else if (tag == u"CURDEF") {
            // Wherever it stands in the statement (its list of transactions too), every CURDEF is
            // the statement's: two of different codes name a currency that cannot be told. One
            // beside the statement in its response is the statement's too, and one outside every
            // response is the file's, every statement's.
            const std::u16string text = decoded ? std::u16string(value) : DecodeEntities(value);
            if (statementOpen_) {
                ImportStatement& s = file_.Statements.back();
                if (s.Currency.empty()) s.Currency = text;
                statementCurrencies_.back().Add(text);
            } else {
                (responseOpen_ ? responseCurrencies_.back() : fileCurrency_).Add(text);
            }
        } else if (statementOpen_ && !listOpen_) {
            ImportStatement& s = file_.Statements.back();
            const auto text = [&] { return decoded ? std::u16string(value) : DecodeEntities(value); };
            if (tag == u"ACCTID") s.AccountId = text();
            else if (tag == u"ACCTTYPE") s.Kind = text();
        }
    }

    void Field(std::u16string_view tag, std::u16string_view value, bool decoded)
    {
        if (tag == u"DTPOSTED" || tag == u"DTUSER") {
            const std::optional<double> date = ParseOfxDate(value);
            dated_ = true;
            if (date && IsPlausibleDate(*date, today_)) {
                record_.Date = *date;
                record_.Problems &= ~uint32_t{ipDate};
            } else {
                record_.Problems |= ipDate;
            }
        } else if (tag == u"TRNAMT") {
            amount_ = true;
            const std::optional<double> amount = ReadOfxAmount(value);
            record_.Amount = amount.value_or(0.0);
            record_.Kind = record_.Amount >= 0 ? 1 : 0;
            if (!amount) record_.Problems |= ipNumber;
        } else if (tag == u"NAME") {
            record_.Name = RecordText(file_.Texts, value, decoded, true);
        } else if (tag == u"MEMO") {
            record_.Comment = RecordText(file_.Texts, value, decoded, true);
        } else if (tag == u"FITID") {
            record_.TransactionId = RecordText(file_.Texts, value, decoded, false);
        } else if (tag == u"CHECKNUM") {
            record_.CheckNumber = RecordText(file_.Texts, value, decoded, false);
        } else if (tag == u"CURRENCY" || tag == u"ORIGCURRENCY") {
            // An aggregate of CURRATE and CURSYM; a value of its own makes it a leaf that names the
            // currency itself.
            const bool own = tag == u"CURRENCY";
            if (value.empty()) {
                currencyOpen_ = own ? CurrencyAggregate::own : CurrencyAggregate::original;
            } else if (own) {
                OwnCurrency(value, decoded);
            }
        } else if (tag == u"CURSYM" && currencyOpen_ == CurrencyAggregate::own) {
            // The amount is in this currency, not the statement's. (Under ORIGCURRENCY the bank has
            // converted it into the statement's already; CURSYM names where it came from.)
            OwnCurrency(value, decoded);
        } else if (tag == u"CURDEF") {
            // A statement's currency written inside a transaction names the transaction's.
            OwnCurrency(value, decoded);
        }
    }

    // A currency the file names: a code, or a value that names no code ("EURO", "\u20ac"), which
    // cannot be told as one; two of different codes for one amount cannot be told either.
    struct NamedCurrency {
        uint16_t packed = 0;    // JoinCurrency of every one named; 0 for none
        std::u16string written; // every value that named one, quoted (AddAsWritten)

        void Add(std::u16string_view value)
        {
            const uint16_t one = CurrencyAsWritten(value);
            if (one == 0) return;
            packed = JoinCurrency(packed, one);
            AddAsWritten(written, value);
        }
    };
    // The texts of several, as one that every one of them joined into would hold.
    static void JoinWritten(std::u16string& written, const NamedCurrency& other)
    {
        if (other.packed == 0) return;
        if (!written.empty()) written += u", ";
        written += other.written;
        importWork.currencyUnits += other.written.size();
    }

    // The transaction's own currency as the file wrote it.
    void OwnCurrency(std::u16string_view value, bool decoded)
    {
        ownCurrency_.Add(decoded ? std::u16string(value) : DecodeEntities(value));
    }

    void Close(std::u16string_view tag)
    {
        if (tag == u"OFX") {
            ofxOpen_ = false;
        } else if (tag == u"STMTRS" || tag == u"CCSTMTRS") {
            LeaveOpenRecordOut();
            statementOpen_ = listOpen_ = false;
        } else if (tag == u"INVSTMTRS") {
            investmentOpen_ = false;
        } else if (tag == u"BANKTRANLIST") {
            LeaveOpenRecordOut();
            listOpen_ = false;
        } else if (tag == u"STMTTRNRS" || tag == u"CCSTMTTRNRS" || tag == u"INVSTMTTRNRS") {
            responseOpen_ = false;
        } else if (recordOpen_ && (tag == u"CURRENCY" || tag == u"ORIGCURRENCY")) {
            currencyOpen_ = CurrencyAggregate::none;
        } else if (tag == u"STMTTRN" && recordOpen_) {
            recordOpen_ = false;
            // A transaction that gives none of what is read of one has nothing to show.
            if (!dated_ && !amount_ && record_.Name.empty() && record_.Comment.empty() &&
                record_.TransactionId.empty() && record_.CheckNumber.empty() && ownCurrency_.packed == 0)
                return;
            if (!dated_) record_.Problems |= ipDate;
            if (!amount_) record_.Problems |= ipNoAmount;
            record_.Currency = ownCurrency_.packed;
            if (QuotesWritten(record_.Currency)) record_.CurrencyWritten = file_.Texts.Share(ownCurrency_.written);
            ++file_.Statements[record_.Statement].Records;
            file_.Records.push_back(std::move(record_));
        }
    }

    void Finish()
    {
        if (failed_) {
            file_ = ImportFile();
            file_.MessageLine = failLine_;
            file_.Message = LineMessage(failLine_, *failText_);
            return;
        }
        if (!seenOfx_) {
            file_ = ImportFile();
            file_.Message = Text(kTextNoOfx);
            return;
        }
        if (ofxOpen_ || statementOpen_ || investmentOpen_) {
            file_ = ImportFile();
            file_.MessageLine = line_;
            file_.Message = LineMessage(line_, kTextOfxCut);
            return;
        }
        // A transaction without a currency of its own is in its statement's: every CURDEF the file
        // names for the statement, in it, beside it in its response or outside every response. One
        // that is no code names a currency that cannot be told.
        std::vector<uint16_t> packed(file_.Statements.size());
        for (size_t i = 0; i < file_.Statements.size(); ++i) {
            packed[i] = statementCurrencies_[i].packed;
            for (const NamedCurrency* other : {Response(i), static_cast<const NamedCurrency*>(&fileCurrency_)})
                if (other != nullptr && other->packed != 0) packed[i] = JoinCurrency(packed[i], other->packed);
            ImportStatement& s = file_.Statements[i];
            if (s.Currency.empty() && packed[i] != 0 && packed[i] != kUnclearCurrency)
                s.Currency = CurrencyCodeText(packed[i]);
        }
        // What the file wrote for a statement's records is made once, when a record quotes it, and
        // kept once for all the statements whose texts are alike: those that name none of their own
        // share their response's or the file's, which may be long (a CURDEF written many times).
        std::vector<ImportText> statementTexts(file_.Statements.size());
        std::vector<ImportText> responseTexts(responseCurrencies_.size());
        ImportText fileText;
        for (ImportTransactionInfo& r : file_.Records) {
            if (r.Currency != 0) continue;
            r.Currency = packed[r.Statement];
            if (!QuotesWritten(r.Currency)) continue;
            const NamedCurrency* response = Response(r.Statement);
            const bool own = statementCurrencies_[r.Statement].packed != 0;
            const bool responseOnly = !own && response != nullptr && response->packed != 0;
            ImportText& text = own         ? statementTexts[r.Statement]
                               : responseOnly ? responseTexts[statementResponses_[r.Statement]]
                                           : fileText;
            if (text.empty()) {
                std::u16string written = own ? statementCurrencies_[r.Statement].written : std::u16string();
                importWork.currencyUnits += written.size();
                if (response != nullptr) JoinWritten(written, *response);
                JoinWritten(written, fileCurrency_);
                importWork.currencyUnits += written.size();
                text = file_.Texts.Share(written);
            }
            r.CurrencyWritten = file_.Texts.Again(text);
        }
        file_.FitRecords();
        file_.Ok = true;
    }

    // The CURDEF of the statement's response beside it; nullptr outside a response.
    const NamedCurrency* Response(size_t statement) const
    {
        const size_t response = statementResponses_[statement];
        return response != kNoResponse ? &responseCurrencies_[response] : nullptr;
    }

    std::u16string_view text_;
    ImportFile& file_;
    const double today_ = Clock::TodayValue();
    size_t pos_ = 0;
    size_t counted_ = 0;
    uint32_t line_ = 1;
    bool seenOfx_ = false, ofxOpen_ = false, statementOpen_ = false, investmentOpen_ = false;
    bool responseOpen_ = false, listOpen_ = false, recordOpen_ = false;
    bool dated_ = false, amount_ = false;
    // The currency aggregate of the transaction that is open: CURRENCY gives the amount's
    // currency, ORIGCURRENCY the one it was converted from.
    enum class CurrencyAggregate { none, own, original } currencyOpen_ = CurrencyAggregate::none;
    NamedCurrency ownCurrency_;                     // the open transaction's
    std::vector<NamedCurrency> statementCurrencies_; // each statement's CURDEF
    std::vector<NamedCurrency> responseCurrencies_;  // each statement response's CURDEF beside its statement
    static constexpr size_t kNoResponse = SIZE_MAX;
    std::vector<size_t> statementResponses_; // each statement's response, or kNoResponse
    NamedCurrency fileCurrency_;              // the CURDEF outside every response
    std::u16string name_;                     // the name of the tag being read, in upper case
    ImportTransactionInfo record_;
    std::u16string value_; // a value with CDATA sections
    bool failed_ = false;
    uint32_t failLine_ = 0;
    const TextId* failText_ = nullptr;
};

} // namespace

std::optional<double> ParseOfxDate(std::u16string_view text)
{
    if (text.size() < 8) return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    size_t at = 0;
    for (int k = 0; k < 3; ++k) {
        for (int d = 0; d < widths[k]; ++d, ++at) {
            if (text[at] < u'0' || text[at] > u'9') return std::nullopt;
            parts[k] = parts[k] * 10 + (text[at] - u'0');
        }
    }
    double value = 0;
    if (!Clock::TryEncodeDate(parts[0], parts[1], parts[2], value)) return std::nullopt;
    return value;
}

ImportFile ParseOfxBytes(std::span<const uint8_t> bytes, int encoding)
{
    const DecodedText decoded = DecodeText(bytes, encoding);
    ImportFile file;
    if (!decoded.ok) {
        file.Message = decoded.message;
        file.MessageLine = decoded.line;
        return file;
    }
    OfxScanner(decoded.text, file).Run();
    return file;
}

ImportFile ReadOfxFile(const std::u16string& path, int encoding)
{
    ImportFile file;
    FileBytes bytes;
    if (!bytes.Open(path, file.Message)) return file;
    return ParseOfxBytes(bytes.Bytes(), encoding);
}

} // namespace ExportUtils
