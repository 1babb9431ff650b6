/*
 * Keeps a live count of which entries stand behind each suggestion, so that one changed entry
 * costs a few lookups instead of a rebuild. An item's number, its position in items_, ties the
 * tables together: entries_ leads from an id to it, members_ is sorted by it, and the two hash
 * indexes lead to it from an exact or an upper-cased text. Build loads everything in bulk; Put and
 * Drop then keep all tables in step and note the groups they touch. Winner and Items only read,
 * taking each item's id from the order of members_.
 */
#include "store/history/SuggestionModel.h"

#include <algorithm>
#include <cstring>

#include "store/history/SuggestionText.h"

namespace vemar {

namespace {

// The multiplication carries low bits upwards and the shift folds high bits back down, which
// matters because HashIndex picks a slot by the low bits alone.
uint64_t Mix(uint64_t h, uint64_t value)
{
    h = (h ^ value) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

uint64_t Hash(int32_t kind, uint64_t categoryId, std::u16string_view text, uint64_t seed)
{
    uint64_t h = Mix(Mix(seed, static_cast<uint32_t>(kind)), categoryId);
    h = Mix(h, text.size());
    size_t i = 0;
    // Four units fill one 64-bit chunk and the rest go in singly: six units give one chunk and two
    // single steps. memcpy is used because the text need not be aligned for a 64-bit read.
    for (; i + 4 <= text.size(); i += 4) {
        uint64_t chunk;
        std::memcpy(&chunk, text.data() + i, sizeof chunk);
        h = Mix(h, chunk);
    }
    for (; i < text.size(); ++i)
        h = Mix(h, text[i]);
    return h ^ (h >> 32);
}

} // namespace

uint64_t SuggestionModel::ItemHash(int32_t kind, uint64_t categoryId, std::u16string_view text)
{
    // The seed differs from the one in GroupHash, so a hash made here is only good for itemIndex_,
    // even when the text is already upper-case.
    return Hash(kind, categoryId, text, 0x243F6A8885A308D3ULL);
}

uint64_t SuggestionModel::GroupHash(int32_t kind, uint64_t categoryId, std::u16string_view upperText)
{
    return Hash(kind, categoryId, upperText, 0x13198A2E03707344ULL);
}

// The capacity is a power of two, so that hash & mask can replace a modulo, and at least twice the
// expected count: 100 expected gives 256 slots.
void SuggestionModel::HashIndex::Clear(size_t expected)
{
    size_t capacity = 64;
    while (capacity < expected * 2)
        capacity <<= 1;
    slots_.assign(capacity, Slot{});
    used_ = 0;
}

void SuggestionModel::HashIndex::Insert(uint64_t hash, uint32_t number)
{
    // At most half the slots are ever used, so a probe always meets an empty one and ends. With 64
    // slots the 33rd insertion grows the table to 128; an index never cleared starts here with 64.
    // Clear resets used_, and the nested Insert calls count it up again without growing a second
    // time.
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old;
        old.swap(slots_);
        Clear(std::max<size_t>(used_ + 1, old.size()));
        for (const Slot& slot : old)
            if (slot.number != kEmpty) Insert(slot.hash, slot.number);
    }
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    while (slots_[at].number != kEmpty)
        at = (at + 1) & mask;
    slots_[at] = Slot{hash, number};
    ++used_;
}

void SuggestionModel::HashIndex::Erase(uint64_t hash, uint32_t number)
{
    if (slots_.empty())
        return;
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    // Both hash and number must match, since different items can share a hash.
    while (slots_[at].number != kEmpty && (slots_[at].hash != hash || slots_[at].number != number))
        at = (at + 1) & mask;
    if (slots_[at].number == kEmpty)
        return;
    // The slots after it that probed past it move back, so no search stops short of them.
    for (size_t next = (at + 1) & mask; slots_[next].number != kEmpty; next = (next + 1) & mask) {
        const size_t home = slots_[next].hash & mask;
        // True when the slot's home lies after the hole and no later than next, going round the
        // end of the table; such an entry is still reachable and stays. With the hole at 62 of 64
        // slots and next at 1, a home of 63 stays, while a home of 62 moves into the hole.
        const bool between = at <= next ? (at < home && home <= next) : (at < home || home <= next);
        if (between)
            continue;
        slots_[at] = slots_[next];
        at = next;
    }
    slots_[at] = Slot{};
    --used_;
}

void SuggestionModel::Build(const AutoCompleteSource& source, const RowItems& rowItems,
                            std::shared_ptr<const SuggestionListSet> lists)
{
    // The items' texts are views into list 0, so the set has to live as long as the items do.
    lists_ = std::move(lists);
    const SuggestionList& list = (*lists_)[0];
    freeItems_.clear();
    changed_.clear();
    items_.clear();
    // Item numbers equal positions in list 0, which lets rowItems serve directly as item numbers
    // below.
    items_.resize(list.size());
    itemIndex_.Clear(list.size());
    groupIndex_.Clear(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        Item& item = items_[i];
        item.kind = list[i].kind;
        item.categoryId = list[i].categoryId;
        item.text = list[i].text;
        item.itemHash = ItemHash(item.kind, item.categoryId, item.text);
        item.groupHash = GroupHash(item.kind, item.categoryId, list[i].upperText);
        itemIndex_.Insert(item.itemHash, static_cast<uint32_t>(i));
        groupIndex_.Insert(item.groupHash, static_cast<uint32_t>(i));
    }

    // Members: the rows by item, each item's rows in source order (scheduled transactions, then
    // transactions, ascending id), which is the members' order; sorted after all when it is not.
    const size_t rows = source.Size();
    // A counting sort: sizes are counted one place up, then summed into start positions. Rows with
    // items 1, 0, 1 give 0, 1, 2 and then 0, 1, 3, so item 0 starts at slot 0 and item 1 at slot
    // 1.
    std::vector<size_t> cursor(items_.size() + 1, 0);
    for (size_t row = 0; row < rows; ++row)
        ++cursor[rowItems[row] + 1];
    for (size_t i = 1; i < cursor.size(); ++i)
        cursor[i] += cursor[i - 1];
    members_.BeginFill(rows);
    for (size_t row = 0; row < rows; ++row) {
        const uint32_t item = rowItems[row];
        ++items_[item].members;
        members_.Slot(cursor[item]++) = {Member::Of(item, source.Scheduled(row), source.Id(row)), true};
    }
    bool ordered = true;
    for (size_t i = 1; i < rows && ordered; ++i)
        ordered = members_.Slot(i - 1).first < members_.Slot(i).first;
    if (!ordered) {
        std::vector<std::pair<Member, bool>> sorted(members_.begin(), members_.end());
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i < rows; ++i)
            members_.Slot(i) = sorted[i];
    }
    members_.EndFill();

    // Entries by id, and descriptions by string id: rows in the order of those keys.
    std::vector<uint32_t, LargeArrayAllocator<uint32_t>> order(rows);
    // Fills a map in bulk from row numbers sorted by key, leaving out rows that wanted refuses.
    auto fillInOrder = [&](auto& map, auto keyOf, auto valueOf, bool (*wanted)(const AutoCompleteSource&, size_t)) {
        order.clear();
        for (uint32_t row = 0; row < rows; ++row)
            if (wanted(source, row)) order.push_back(row);
        auto less = [&](uint32_t a, uint32_t b) { return keyOf(a) < keyOf(b); };
        if (!std::is_sorted(order.begin(), order.end(), less))
            std::stable_sort(order.begin(), order.end(), less);
        // The sort is stable and unique keeps the first of equal keys, so the lowest row wins when
        // several share a description.
        order.erase(std::unique(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keyOf(a) == keyOf(b); }),
                    order.end());
        map.BeginFill(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            map.Slot(i) = {keyOf(order[i]), valueOf(order[i])};
        map.EndFill();
    };
    // Must come before entries_ is filled, because MakeEntry adds the far descriptions as it goes.
    farDescriptions_.clear();
    fillInOrder(
        entries_, [&](uint32_t row) { return source.Id(row); },
        [&](uint32_t row) {
            return MakeEntry(source.Id(row), rowItems[row], source.Scheduled(row), source.DescriptionId(row));
        },
        [](const AutoCompleteSource&, size_t) { return true; });
    fillInOrder(
        textOwners_, [&](uint32_t row) { return source.DescriptionId(row); }, [&](uint32_t row) { return source.Id(row); },
        [](const AutoCompleteSource& s, size_t row) { return s.DescriptionId(row) != 0; });
}

uint32_t SuggestionModel::FindItem(int32_t kind, uint64_t categoryId, std::u16string_view text) const
{
    uint32_t found = UINT32_MAX;
    // A shared hash proves nothing, so the facts themselves are compared; UINT32_MAX means no
    // item.
    itemIndex_.ForEach(ItemHash(kind, categoryId, text), [&](uint32_t number) {
        const Item& item = items_[number];
        if (item.kind == kind && item.categoryId == categoryId && item.text == text)
            found = number;
    });
    return found;
}

uint32_t SuggestionModel::AddItem(int32_t kind, uint64_t categoryId, std::u16string text)
{
    uint32_t number;
    if (!freeItems_.empty()) {
        number = freeItems_.back();
        freeItems_.pop_back();
    } else {
        number = static_cast<uint32_t>(items_.size());
        items_.emplace_back();
    }
    Item& item = items_[number];
    item.kind = kind;
    item.categoryId = categoryId;
    // The string lives on the heap so that its characters stay put when items_ grows; a short
    // string held directly in Item would move and leave the view dangling.
    item.own = std::make_unique<std::u16string>(std::move(text));
    item.text = *item.own;
    item.itemHash = ItemHash(kind, categoryId, item.text);
    item.groupHash = GroupHash(kind, categoryId, MatchKey(item.text));
    item.members = 0;
    itemIndex_.Insert(item.itemHash, number);
    groupIndex_.Insert(item.groupHash, number);
    return number;
}

// Expects an item without members. Its slot stays in items_ so that other numbers do not shift,
// and the number is handed out again by AddItem.
void SuggestionModel::FreeItem(uint32_t number)
{
    Item& item = items_[number];
    itemIndex_.Erase(item.itemHash, number);
    groupIndex_.Erase(item.groupHash, number);
    item.text = {};
    item.own = nullptr;
    freeItems_.push_back(number);
}

void SuggestionModel::NoteGroup(const Item& item)
{
    // The key is made from the item's text, so this must run before FreeItem clears it.
    SuggestionGroup group{item.kind, item.categoryId, MatchKey(item.text)};
    if (std::find(changed_.begin(), changed_.end(), group) == changed_.end())
        changed_.push_back(std::move(group));
}

void SuggestionModel::Put(uint64_t id, const Facts& facts)
{
    if (const std::optional<Facts> known = Find(id); known) {
        if (*known == facts)
            return;
        // A changed entry is taken out and put in again, which notes both its old and its new
        // group. The item is looked up only afterwards, since Drop may free the one it had.
        Drop(id);
    }
    uint32_t number = FindItem(facts.kind, facts.categoryId, facts.text);
    if (number == UINT32_MAX)
        number = AddItem(facts.kind, facts.categoryId, facts.text);
    Item& item = items_[number];
    ++item.members;
    members_.emplace(Member::Of(number, facts.scheduled, id), true);
    entries_.emplace(id, MakeEntry(id, number, facts.scheduled, facts.descriptionId));
    if (facts.descriptionId != 0)
        textOwners_.emplace(facts.descriptionId, id);
    NoteGroup(item);
}

void SuggestionModel::Drop(uint64_t id)
{
    const auto found = entries_.find(id);
    if (found == entries_.end())
        return;
    // Copied, and its description resolved, before the erasures below remove what both are read
    // from.
    const Entry entry = found->second;
    const uint64_t descriptionId = DescriptionOf(id, entry);
    entries_.erase(found);
    if (entry.description == Entry::kFarDescription)
        farDescriptions_.erase(id);
    if (descriptionId != 0) {
        const auto owner = textOwners_.find(descriptionId);
        // Another entry may own the same description; its record must survive this one.
        if (owner != textOwners_.end() && owner->second == id)
            textOwners_.erase(owner);
    }
    members_.erase(Member::Of(entry.Item(), entry.Scheduled(), id));
    Item& item = items_[entry.Item()];
    NoteGroup(item);
    if (--item.members == 0)
        FreeItem(entry.Item());
}

std::optional<SuggestionModel::Facts> SuggestionModel::Find(uint64_t id) const
{
    const auto found = entries_.find(id);
    if (found == entries_.end())
        return std::nullopt;
    const Entry& entry = found->second;
    const Item& item = items_[entry.Item()];
    return Facts{item.kind, item.categoryId, DescriptionOf(id, entry), entry.Scheduled(), std::u16string(item.text)};
}

uint64_t SuggestionModel::TextOwner(uint64_t stringId) const
{
    const auto found = textOwners_.find(stringId);
    return found == textOwners_.end() ? 0 : found->second;
}

std::vector<SuggestionGroup> SuggestionModel::TakeChangedGroups()
{
    std::vector<SuggestionGroup> groups;
    groups.swap(changed_);
    return groups;
}

SuggestionModel::Entry SuggestionModel::MakeEntry(uint64_t id, uint32_t item, bool scheduled, uint64_t descriptionId)
{
    Entry entry;
    // The top bit carries the scheduled flag, so item numbers must stay below 2^31.
    entry.item = item | (scheduled ? Entry::kScheduled : 0u);
    if (descriptionId == 0)
        return entry;
    // The distance as a signed number (ids wrap around as unsigned ones do).
    const auto distance = static_cast<int64_t>(descriptionId - id);
    // The two lowest values of int32_t are markers and cannot be distances. Entry 1000 with
    // description 998 stores -2; DescriptionOf adds it back modulo 2^64.
    if (distance > Entry::kFarDescription && distance <= INT32_MAX) {
        entry.description = static_cast<int32_t>(distance);
    } else {
        entry.description = Entry::kFarDescription;
        farDescriptions_.emplace(id, descriptionId).first->second = descriptionId;
    }
    return entry;
}

uint64_t SuggestionModel::DescriptionOf(uint64_t id, const Entry& entry) const
{
    if (entry.description == Entry::kNoDescription)
        return 0;
    if (entry.description == Entry::kFarDescription) {
        const auto far = farDescriptions_.find(id);
        return far == farDescriptions_.end() ? 0 : far->second;
    }
    return id + static_cast<uint64_t>(static_cast<int64_t>(entry.description));
}

uint64_t SuggestionModel::Representative(uint32_t item) const
{
    // Item 3 holds ranks 6 and 7, so the search for rank 8 lands just past its members and the one
    // before is its greatest. The check below catches an item without members, where that
    // neighbour belongs to another item.
    auto it = members_.lower_bound(Member{(item + 1) * 2, 0, 0});
    if (it == members_.begin())
        return 0;
    --it;
    return it->first.Item() == item ? it->first.Id() : 0;
}

std::optional<SuggestionModel::Offer> SuggestionModel::Winner(const SuggestionGroup& group) const
{
    std::optional<Offer> best;
    groupIndex_.ForEach(GroupHash(group.kind, group.categoryId, group.upperText), [&](uint32_t number) {
        const Item& item = items_[number];
        if (item.kind != group.kind || item.categoryId != group.categoryId || MatchKey(item.text) != group.upperText)
            return;
        // The offered text is a view into the item or the lists, so it must be used or copied
        // before the model changes.
        if (!best || UnitsLess(item.text, best->text))
            best = Offer{Representative(number), item.text, item.categoryId};
    });
    return best;
}

std::vector<AutoCompleteItem> SuggestionModel::Items() const
{
    std::vector<AutoCompleteItem> items;
    for (uint32_t n = 0; n < items_.size(); ++n) {
        const Item& item = items_[n];
        if (item.members == 0)
            continue;
        AutoCompleteItem out;
        out.kind = item.kind;
        out.id = Representative(n);
        out.categoryId = item.categoryId;
        out.text = std::u16string(item.text);
        items.push_back(std::move(out));
    }
    // Reused numbers break any link between item number and text order, hence the sort.
    std::sort(items.begin(), items.end(), [](const AutoCompleteItem& a, const AutoCompleteItem& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        if (a.categoryId != b.categoryId) return a.categoryId < b.categoryId;
        return UnitsLess(a.text, b.text);
    });
    return items;
}

} // namespace vemar
