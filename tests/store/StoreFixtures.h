#pragma once
// Small entries and a store that knows them, so that the entry store is tested on its own rules
// without the real entity classes: an item with one text and a tag list (any type code and table),
// and a tag link child entry.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/ByteStreams.h"
#include "model/Bytes.h"
#include "model/Clock.h"
#include "store/entries/CoreDB.h"
#include "model/StringEntry.h"

namespace storetest {

using namespace vemar;

inline constexpr uint32_t kItemType = 103;    // table 0
inline constexpr uint32_t kOtherType = 105;   // table 0, a different class
inline constexpr uint32_t kMovementType = 200; // table 1
inline constexpr uint32_t kLinkType = 109;    // table 3

// Tag link: 16-byte block {owner id, tag id}.
class TestLink : public TBaseEntry {
public:
    TestLink(uint64_t owner = 0, uint64_t tag = 0) : TBaseEntry(kLinkType, 0, 16), owner_(owner), tag_(tag) {}
    void SaveStrings(IEntryStore&) override {}
    void DeleteStrings(IEntryStore&) override {}
    void ClearStrings() override {}
    void ResetStringIds() override {}
    bool WriteBody(IOutputStream& out) override
    {
        uint8_t b[16];
        PutU64(b, owner_);
        PutU64(b + 8, tag_);
        return out.Write(b, 16) == 16;
    }
    bool ReadBody(IInputStream& in, uint32_t version) override
    {
        uint8_t b[16];
        if (version != 0 || in.Read(b, 16) != 16) return false;
        owner_ = GetU64(b);
        tag_ = GetU64(b + 8);
        return true;
    }
    uint64_t GetOwnerId() const override { return owner_; }
    uint32_t GetTableIndex() const override { return tblChildren; }
    void LoadStrings(IEntryStore&) override {}
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TestLink>(*this); }
    uint64_t Tag() const { return tag_; }

private:
    uint64_t owner_;
    uint64_t tag_;
};

// An item: 16-byte block {value, text id}; one text; a tag list stored as links. Record version 1;
// version 0 is an older layout of 8 bytes (the value only); other versions are refused.
class TestItem : public TBaseEntry {
public:
    explicit TestItem(uint32_t type = kItemType, uint32_t table = tblObjects)
        : TBaseEntry(type, 1, 16), table_(table) {}
    void SaveStrings(IEntryStore& db) override
    {
        textId = db.SetString(textId, text);
        std::vector<std::unique_ptr<TBaseEntry>> links;
        std::vector<uint64_t> seen;
        for (uint64_t tag : tags) {
            if (std::find(seen.begin(), seen.end(), tag) != seen.end()) continue;
            seen.push_back(tag);
            links.push_back(std::make_unique<TestLink>(GetId(), tag));
        }
        db.SetChildEntries(GetId(), kLinkType, links);
    }
    void DeleteStrings(IEntryStore& db) override
    {
        db.DeleteString(textId);
        std::vector<std::unique_ptr<TBaseEntry>> none;
        db.SetChildEntries(GetId(), kLinkType, none);
    }
    void ClearStrings() override
    {
        text.clear();
        tags.clear();
    }
    void ResetStringIds() override { textId = 0; }
    bool WriteBody(IOutputStream& out) override
    {
        uint8_t b[16];
        PutU64(b, value);
        PutU64(b + 8, textId);
        return out.Write(b, 16) == 16;
    }
    bool ReadBody(IInputStream& in, uint32_t version) override
    {
        uint8_t b[16] = {};
        const int32_t n = version == 1 ? 16 : version == 0 ? 8 : -1;
        if (n < 0 || in.Read(b, n) != n) return false;
        value = GetU64(b);
        textId = GetU64(b + 8);
        return true;
    }
    uint32_t GetTableIndex() const override { return table_; }
    void LoadStrings(IEntryStore& db) override
    {
        db.GetString(textId, text);
        tags.clear();
        std::vector<TBaseEntry*> links;
        db.GetChildEntries(GetId(), kLinkType, links);
        for (TBaseEntry* link : links) tags.push_back(static_cast<TestLink*>(link)->Tag());
    }
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TestItem>(*this); }

    uint64_t value = 0;
    uint64_t textId = 0;
    std::u16string text;
    std::vector<uint64_t> tags;

private:
    uint32_t table_;
};

class TestStore : public TCoreDB {
public:
    std::unique_ptr<TBaseEntry> CreateEntry(uint32_t type) const override
    {
        switch (type) {
        case etString: return std::make_unique<TStringEntry>();
        case kItemType: return std::make_unique<TestItem>(kItemType, tblObjects);
        case kOtherType: return std::make_unique<TestItem>(kOtherType, tblObjects);
        case kMovementType: return std::make_unique<TestItem>(kMovementType, tblTransactions);
        case kLinkType: return std::make_unique<TestLink>();
        default: return nullptr;
        }
    }
    uint32_t TableOfType(uint32_t type) const override
    {
        auto e = CreateEntry(type);
        return e ? e->GetTableIndex() : 0;
    }
    void GetSortOrder(uint64_t, uint32_t&, uint8_t&) override {}
    void SetSortOrder(uint64_t, uint32_t, uint8_t) override {}
    void GetSplitParts(uint64_t, std::vector<TTransaction>&, bool) override {}
    using TCoreDB::SetCurrentUser;

    // A new item with the given value, text, tags, owner and flags, stored with the stamp.
    uint64_t Add(uint64_t value, std::u16string text = {}, std::vector<uint64_t> tags = {}, uint64_t stamp = 0,
                 uint32_t type = kItemType)
    {
        auto item = std::make_unique<TestItem>(type, type == kMovementType ? tblTransactions : tblObjects);
        item->value = value;
        item->text = std::move(text);
        item->tags = std::move(tags);
        return StoreEntry(std::move(item), stamp ? stamp : CurrentTimestamp());
    }
    // A value copy of a stored item with its text and tags loaded; null when absent.
    std::unique_ptr<TestItem> Copy(uint64_t id, uint32_t table = tblObjects)
    {
        TBaseEntry* e = FindEntry(id, table);
        if (!e) return nullptr;
        auto copy = std::unique_ptr<TestItem>(static_cast<TestItem*>(e->Clone().release()));
        copy->LoadStrings(*this);
        return copy;
    }
    // The whole entry stream of the store.
    std::vector<uint8_t> Stream() const
    {
        OutputStream out;
        out.CreateMemory();
        EXPECT_TRUE(SaveEntries(out));
        return out.TakeBytes();
    }
    bool Load(const std::vector<uint8_t>& bytes)
    {
        InputStream in;
        in.Attach(bytes);
        return LoadEntries(in);
    }
};

// A clock that moves on by one tick each time a stamp is read would hide ordering faults; the tests
// move it explicitly instead.
struct ClockFixture {
    FixedClock clock{CivilDay{2026, 3, 14}, 17'000'000'000'000ull};
    ScopedClock scoped{clock};
};

} // namespace storetest
