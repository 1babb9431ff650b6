/*
 * Keeps the texts of import records as length-prefixed UTF-16 blocks, and holds helpers for dates,
 * currencies and statements. An ImportText is one tagged address: Assign gives it a block of its
 * own, while ImportTextStore hands out addresses inside large blocks that it owns, so those texts
 * hold only as long as the store does. Share also looks for an equal text through a hash table of
 * the blocks it added. Currencies travel as 16-bit values, with 0 for none, which PackCurrency
 * makes and JoinCurrency merges.
 */
#include "interchange/ImportRecord.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "foundation/core/WholeCharacters.h"
#include "model/EntryPool.h"
#include "store/history/SuggestionText.h"

namespace ExportUtils {

namespace {

// A text's block: its length in two units, then its characters. Texts of a file are at most its
// size, far below 2^32 units.
void WriteTextBlock(char16_t* block, std::u16string_view text)
{
    // The low 16 bits of the length come first: 70000 characters give 4464, then 1. The block must
    // have room for text.size() + 2 units.
    block[0] = static_cast<char16_t>(text.size() & 0xFFFF);
    block[1] = static_cast<char16_t>(text.size() >> 16);
    text.copy(block + 2, text.size());
}

// The store's blocks grow from 32 Ki units to 2 Mi units (4 MiB, two huge pages); a longer text
// gets a block of its own length.
constexpr size_t kFirstStoreBlockUnits = size_t{32} << 10;
constexpr size_t kLargestStoreBlockUnits = size_t{2} << 20;

using TextBlockAllocator = vemar::LargeArrayAllocator<char16_t>;

} // namespace

// The address is kept without kStored, which is how Again knows to copy such a text instead of
// sharing its block.
void ImportText::Assign(std::u16string_view text)
{
    Release();
    if (text.empty()) return;
    auto* block = new char16_t[text.size() + 2];
    WriteTextBlock(block, text);
    bits_ = reinterpret_cast<uintptr_t>(block);
}

// Clearing other.data leaves one owner for each allocation; units must stay the allocated count,
// as deallocate is given it.
ImportTextStore::Block& ImportTextStore::Block::operator=(Block&& other) noexcept
{
    if (this != &other) {
        if (data != nullptr) TextBlockAllocator().deallocate(data, units);
        data = other.data;
        units = other.units;
        other.data = nullptr;
    }
    return *this;
}

ImportTextStore::Block::~Block()
{
    if (data != nullptr) TextBlockAllocator().deallocate(data, units);
}

// Texts are packed one after another in the last block; when one doesn't fit, the rest of that
// block stays unused. Growing blocks_ moves only the handles, so addresses handed out earlier
// still hold.
char16_t* ImportTextStore::Add(std::u16string_view text)
{
    const size_t units = text.size() + 2;
    if (blocks_.empty() || blocks_.back().units - used_ < units) {
        const size_t next =
            blocks_.empty() ? kFirstStoreBlockUnits : std::min(blocks_.back().units * 2, kLargestStoreBlockUnits);
        const size_t size = std::max(next, units);
        blocks_.emplace_back(TextBlockAllocator().allocate(size), size);
        used_ = 0;
    }
    char16_t* block = blocks_.back().data + used_;
    used_ += units;
    WriteTextBlock(block, text);
    return block;
}

ImportText ImportTextStore::Keep(std::u16string_view text)
{
    ImportText kept;
    if (!text.empty()) kept.bits_ = reinterpret_cast<uintptr_t>(Add(text)) | ImportText::kStored;
    return kept;
}

// Equal texts get the same block, but only those added through Share are found; Keep doesn't enter
// its texts in the table.
ImportText ImportTextStore::Share(std::u16string_view text)
{
    ImportText kept;
    if (text.empty()) return kept;
    // At most half the slots are filled, so the probe below always reaches an empty one. The size
    // is 1024 doubled some number of times, a power of two, as the mask requires.
    if ((sharedCount_ + 1) * 2 > slots_.size()) GrowSlots();
    const size_t hash = std::hash<std::u16string_view>()(text);
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].block != nullptr) {
        const Slot& slot = slots_[i];
        if (slot.hash == hash) {
            const size_t length = static_cast<size_t>(slot.block[0]) | static_cast<size_t>(slot.block[1]) << 16;
            if (std::u16string_view(slot.block + 2, length) == text) {
                kept.bits_ = reinterpret_cast<uintptr_t>(slot.block) | ImportText::kStored;
                return kept;
            }
        }
        i = (i + 1) & mask;
    }
    const char16_t* block = Add(text);
    slots_[i] = {block, hash};
    ++sharedCount_;
    kept.bits_ = reinterpret_cast<uintptr_t>(block) | ImportText::kStored;
    return kept;
}

// A stored text is shared without checking which store holds it, so that store must outlive the
// result.
ImportText ImportTextStore::Again(const ImportText& text)
{
    if ((text.bits_ & ImportText::kStored) == 0) return Keep(text.View());
    ImportText same;
    same.bits_ = text.bits_;
    return same;
}

void ImportTextStore::GrowSlots()
{
    const size_t size = std::max<size_t>(1024, slots_.size() * 2);
    const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
    const size_t mask = slots_.size() - 1;
    // The old entries are distinct texts with their hashes saved, so they are placed again without
    // comparing characters.
    for (const Slot& slot : old) {
        if (slot.block == nullptr) continue;
        size_t i = slot.hash & mask;
        while (slots_[i].block != nullptr) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

size_t ImportTextStore::Capacity() const
{
    size_t units = 0;
    for (const Block& b : blocks_) units += b.units;
    return units;
}

// Both ends of the range count as plausible; NaN and infinities don't.
bool IsPlausibleDate(double date, double today)
{
    return std::isfinite(date) && date >= today - kMaxDaysBeforeToday && date <= today + kMaxDaysAfterToday;
}

// Reads the letters as base-26 digits, ignoring case: "USD" is 20, 18, 3, so 13991, and 13992 is
// returned. Anything but three letters A to Z gives 0.
uint16_t PackCurrencyCode(std::u16string_view code)
{
    if (code.size() != 3) return 0;
    uint16_t packed = 0;
    for (char16_t c : code) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        if (c < u'A' || c > u'Z') return 0;
        packed = static_cast<uint16_t>(packed * 26 + (c - u'A'));
    }
    // 26^3 codes; 0 stays "none".
    return static_cast<uint16_t>(packed + 1);
}

// Undoes PackCurrencyCode from the last letter back: 13992 becomes 13991, whose remainders 3, 18,
// 20 give D, S, U. Values past 17576 are no code and give an empty text.
std::u16string CurrencyCodeText(uint16_t packed)
{
    if (packed == 0 || packed > 26 * 26 * 26) return {};
    unsigned value = packed - 1u;
    std::u16string code(3, u'A');
    for (size_t i = 3; i-- > 0;) {
        code[i] = static_cast<char16_t>(u'A' + value % 26);
        value /= 26;
    }
    return code;
}

// An unclear currency outranks a shared sign, and a sign outranks a code.
uint16_t PackCurrency(const AmountCurrency& currency)
{
    if (currency.unclear) return kUnclearCurrency;
    if (currency.shared != 0) return static_cast<uint16_t>(kSharedSign + currency.shared);
    return PackCurrencyCode(currency.code);
}

// Merges two findings about one currency. None yields to the other, and unclear stays unclear. A
// shared sign beside a code it can stand for, such as "$" and USD, settles on the code in either
// order; two different codes or two different signs are unclear.
uint16_t JoinCurrency(uint16_t before, uint16_t now)
{
    if (now == 0 || now == before) return before;
    if (before == 0) return now;
    if (before == kUnclearCurrency || now == kUnclearCurrency) return kUnclearCurrency;
    const bool sharedBefore = IsSharedSign(before), sharedNow = IsSharedSign(now);
    if (sharedBefore != sharedNow) {
        const uint16_t code = sharedBefore ? now : before;
        if (SharedSignWrites(SharedSignOf(sharedBefore ? before : now), CurrencyCodeText(code))) return code;
    }
    return kUnclearCurrency;
}

std::u16string QuotedAsWritten(std::u16string_view text)
{
    constexpr size_t kLongest = 40;
    text = vemar::TrimText(text);
    std::u16string quoted = u"\"";
    // The limit applies after trimming: 40 units are shown in full, 41 get the ellipsis.
    quoted += vemar::WholeCharacterStart(text, kLongest);
    if (text.size() > kLongest) quoted += u'\u2026';
    quoted += u'"';
    return quoted;
}

void AddAsWritten(std::u16string& texts, std::u16string_view text)
{
    if (!texts.empty()) texts += u", ";
    texts += QuotedAsWritten(text);
}

// A record counts once however many problem bits it has, and each blank row adds one.
size_t ImportFile::ProblemRecords() const
{
    size_t count = 0;
    for (const ImportTransactionInfo& r : Records)
        if ((r.Problems & kFileProblems) != 0) ++count;
    return count + BlankRows.size();
}

// With 800 records, 100 spare places are kept and 101 are given back. Shrinking may move the
// records, so references into either list must not be held across this call.
void ImportFile::FitRecords()
{
    // A list filled by growing holds up to twice its records; one nearly full is left as it is.
    if (Records.capacity() - Records.size() > Records.size() / 8) Records.shrink_to_fit();
    if (BlankRows.capacity() - BlankRows.size() > BlankRows.size() / 8) BlankRows.shrink_to_fit();
}

// The first statement whose name or account id matches wins. 0 also means no match, or no
// statements at all, so check that the list isn't empty before using it as an index.
uint32_t DefaultStatement(const ImportFile& file, const std::u16string& accountName)
{
    const std::u16string wanted = vemar::MatchKey(accountName);
    // An empty key is never searched for, since it would match a statement that lacks a name or an
    // id.
    for (size_t i = 0; i < file.Statements.size() && !wanted.empty(); ++i) {
        const ImportStatement& s = file.Statements[i];
        if (vemar::MatchKey(s.Name) == wanted || vemar::MatchKey(s.AccountId) == wanted)
            return static_cast<uint32_t>(i);
    }
    return 0;
}

} // namespace ExportUtils
