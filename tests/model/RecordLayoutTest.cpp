// Properties every record class shares: field offsets, exact block sizes per version, refusal of
// unknown versions and short blocks.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "RecordTestUtil.h"
#include "model/EntryFactory.h"
#include "model/StringEntry.h"

using namespace vemar;
using namespace recordtest;

namespace {

struct PaddingLayout {
    uint32_t type;
    uint32_t version;
    std::set<size_t> padding; // bytes no field covers: written as zero
};

const PaddingLayout kLayouts[] = {
    {etCurrency, 0, {}},
    {etAccount, 1, {}},
    {etAccGroup, 1, {}},
    {etCategory, 0, {}},
    {etExRate, 0, {}},
    {etBudget, 1, {}},
    {etBudgetFilter, 0, {}},
    {etLoan, 2, {}},
    {etEvent, 1, {61, 62, 63, 71}},
    {etTag, 0, {}},
    {etUser, 0, {33, 34, 35}},
    {etSortOrder, 0, {21, 22, 23}},
    {etTransaction, 1, {}},
    {etScheduledTransaction, 2, {1, 2, 3, 13, 37, 38, 39}},
    {etSplit, 0, {}},
    {etScheduledEvent, 1, {1, 2, 3, 13, 37, 38, 39, 101, 102, 103, 111}},
};

struct Version {
    uint32_t type;
    uint32_t version;
    size_t size;
};

// Every record version each class reads, with its block size.
const Version kVersions[] = {
    {etCurrency, 0, 32},    {etAccount, 1, 56},      {etAccount, 0, 56},
    {etAccGroup, 1, 40},    {etAccGroup, 0, 40},     {etCategory, 0, 32},
    {etExRate, 0, 32},      {etBudget, 1, 104},      {etBudget, 0, 92},
    {etBudgetFilter, 0, 24}, {etLoan, 2, 128},       {etLoan, 1, 120},
    {etLoan, 0, 112},       {etEvent, 1, 72},        {etEvent, 0, 52},
    {etTag, 0, 16},         {etUser, 0, 64},         {etSortOrder, 0, 24},
    {etTransaction, 1, 168}, {etTransaction, 0, 160}, {etScheduledTransaction, 2, 208},
    {etScheduledTransaction, 1, 204}, {etScheduledTransaction, 0, 196}, {etSplit, 0, 72},
    {etScheduledEvent, 1, 112}, {etScheduledEvent, 0, 108},
};

} // namespace

// Seeded random blocks (padding zero) read and written back must come out byte for byte: every
// field is read from and written to the same offset, and none is dropped.
TEST(RecordLayout, EveryFieldRoundTripsAtItsOffset)
{
    std::mt19937 rng(20240301);
    for (const PaddingLayout& l : kLayouts) {
        for (int round = 0; round < 20; ++round) {
            auto entry = CreateEntryByType(l.type);
            Bytes block(entry->GetSize());
            for (size_t i = 0; i < block.size(); ++i) block[i] = l.padding.count(i) ? 0 : static_cast<uint8_t>(rng());
            if (l.type == etBudget) block[69] = 1; // the limits marker of a current record
            const auto r = Read(*entry, block, l.version);
            ASSERT_TRUE(r.ok) << l.type;
            EXPECT_EQ(static_cast<int64_t>(block.size()), r.position) << l.type;
            EXPECT_EQ(block, Body(*entry)) << "type " << l.type;
            auto copy = entry->Clone();
            EXPECT_EQ(block, Body(*copy)) << "type " << l.type;
        }
    }
}

TEST(RecordLayout, EachVersionReadsExactlyItsBlock)
{
    for (const Version& v : kVersions) {
        auto entry = CreateEntryByType(v.type);
        Bytes bytes(v.size + 9, 0); // more than the block: the read must stop at its end
        const auto r = Read(*entry, bytes, v.version);
        EXPECT_TRUE(r.ok) << v.type << " v" << v.version;
        EXPECT_EQ(static_cast<int64_t>(v.size), r.position) << v.type << " v" << v.version;
        // Written back in the current version whatever was read.
        EXPECT_EQ(entry->GetSize(), Body(*entry).size()) << v.type;
    }
}

TEST(RecordLayout, ShortBlocksAreRefused)
{
    for (const Version& v : kVersions) {
        for (size_t cut : {v.size - 1, v.size / 2, size_t{0}}) {
            auto entry = CreateEntryByType(v.type);
            EXPECT_FALSE(Read(*entry, Bytes(cut, 0), v.version).ok) << v.type << " v" << v.version << " cut " << cut;
        }
    }
}

TEST(RecordLayout, UnknownVersionsAreRefusedWithoutReading)
{
    for (const PaddingLayout& l : kLayouts) {
        for (uint32_t version : {l.version + 1, l.version + 2, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            auto entry = CreateEntryByType(l.type);
            const auto r = Read(*entry, Bytes(400, 0xAB), version);
            EXPECT_FALSE(r.ok) << l.type << " v" << version;
            EXPECT_EQ(0, r.position) << l.type << " v" << version;
        }
    }
}

TEST(RecordLayout, NewCategoryHeaderBytes)
{
    auto entry = CreateEntryByType(etCategory);
    const Bytes rec = Record(*entry);
    ASSERT_EQ(40u + 32u, rec.size());
    Bytes expected(72, 0);
    expected[24] = 103;
    expected[32] = 32;
    EXPECT_EQ(expected, rec);
}

TEST(StringEntryRecord, LengthIsTheVersionAndTwiceItTheSize)
{
    TStringEntry s(u"A\u00e9\u20ac");
    s.SetId(9);
    const Bytes rec = Record(s);
    ASSERT_EQ(46u, rec.size());
    EXPECT_EQ(10u, U32At(rec, 24));
    EXPECT_EQ(3u, U32At(rec, 28));
    EXPECT_EQ(6u, U32At(rec, 32));
    EXPECT_EQ((Bytes{0x41, 0, 0xE9, 0, 0xAC, 0x20}), Bytes(rec.begin() + 40, rec.end()));

    TStringEntry back;
    const Bytes body(rec.begin() + 40, rec.end());
    ASSERT_TRUE(Read(back, body, 3).ok);
    EXPECT_EQ(u"A\u00e9\u20ac", back.Text());
    EXPECT_EQ(3u, back.GetVersion());
    EXPECT_EQ(6u, back.GetSize());
    EXPECT_FALSE(Read(back, Bytes(5, 0), 3).ok);
    EXPECT_TRUE(back.Text().empty());
    // A damaged length larger than the stream fails without allocating what it asks.
    EXPECT_FALSE(Read(back, Bytes(8, 0), 0x3FFFFFFF).ok);
    EXPECT_FALSE(Read(back, Bytes(8, 0), 0xFFFFFFFF).ok);
}

TEST(StringEntryRecord, LongTextsCopiesAndTextsMadeOfThemselves)
{
    // Longer than one read: gathered in pieces, written back the same.
    std::u16string longText;
    for (int i = 0; i < 5000; ++i) longText.push_back(static_cast<char16_t>(0x20 + i % 0x3000));
    TStringEntry s(longText);
    const Bytes rec = Record(s);
    TStringEntry back;
    ASSERT_TRUE(Read(back, Bytes(rec.begin() + 40, rec.end()), 5000).ok);
    EXPECT_TRUE(back.Text() == longText);
    EXPECT_EQ(10000u, back.GetSize());

    // A copy owns its text.
    auto copy = back.Clone();
    back.SetText(u"other");
    EXPECT_TRUE(static_cast<TStringEntry&>(*copy).Text() == longText);

    // A text set from a part of the entry's own.
    back.SetText(back.Text().substr(1, 3));
    EXPECT_TRUE(back.Text() == u"the");
    EXPECT_EQ(3u, back.GetVersion());
    back.SetText(u"");
    EXPECT_TRUE(back.Text().empty());
    EXPECT_EQ(0u, back.GetSize());
}
