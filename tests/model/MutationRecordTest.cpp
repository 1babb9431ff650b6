// Seeded damage to the data block of every entity class the factory makes: every record version,
// blocks of any length and content. A block is read whole or refused; what is read writes back as a
// block of the class's size that reads again to the same bytes, so a damaged record cannot change
// from one save to the next.
#include <gtest/gtest.h>

#include <random>

#include "RecordTestUtil.h"
#include "model/EntryFactory.h"

namespace {

using namespace vemar;
using recordtest::Bytes;

constexpr uint32_t kTypes[] = {etString, etCurrency, etAccount, etAccGroup, etCategory, etExRate,
                               etBudget, etBudgetFilter, etLoan, etEvent, etTag, etUser, etSortOrder,
                               etTransaction, etScheduledTransaction, etSplit, etScheduledEvent};

struct ReadOutcome {
    bool ok;
    int64_t position;
};

ReadOutcome ReadInto(TBaseEntry& e, const Bytes& block, uint32_t version)
{
    InputStream in;
    in.Attach(block);
    const bool ok = e.ReadBody(in, version);
    return {ok, in.Position()};
}

// Writes the entry's block; empty with a failure when the block is not the size its header gives.
Bytes Written(TBaseEntry& e)
{
    OutputStream out;
    out.CreateMemory();
    EXPECT_TRUE(e.WriteBody(out));
    Bytes b = out.TakeBytes();
    EXPECT_EQ(e.GetSize(), b.size()) << "type " << e.GetType();
    return b;
}

// After a successful read: the block written reads back (with the written version) into a fresh
// entry that writes the same bytes.
void ExpectStable(uint32_t type, TBaseEntry& e)
{
    const Bytes first = Written(e);
    auto again = CreateEntryByType(type);
    ASSERT_TRUE(ReadInto(*again, first, e.GetVersion()).ok) << "what was written does not read back";
    EXPECT_EQ(first, Written(*again));
}

TEST(MutatedRecords, EveryClassReadsWholeBlocksOrRefuses)
{
    std::mt19937_64 rng(0x7EC0);
    auto pick = [&](uint64_t n) { return n ? rng() % n : 0; };
    for (uint32_t type : kTypes) {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        auto probe = CreateEntryByType(type);
        ASSERT_NE(nullptr, probe);
        const uint32_t current = probe->GetVersion();
        const uint32_t size = probe->GetSize();
        const Bytes plain = Written(*probe);

        // A block of the current version cut at every length is refused.
        if (type != etString) {
            for (uint32_t n = 0; n < size; ++n) {
                auto e = CreateEntryByType(type);
                EXPECT_FALSE(ReadInto(*e, Bytes(plain.begin(), plain.begin() + n), current).ok) << "cut at " << n;
            }
        }

        for (int i = 0; i < 400; ++i) {
            SCOPED_TRACE(i);
            // Versions around the current one and a few far away; a length near the class's size.
            static constexpr uint32_t kFar[] = {0x7FFFFFFFu, 0xFFFFFFFFu, 1000, 441};
            const uint32_t version = pick(5) == 0 ? kFar[pick(4)] : static_cast<uint32_t>(pick(current + 4));
            const size_t length = type == etString ? pick(64) : (pick(3) == 0 ? pick(size + 32) : size);
            Bytes block(length);
            for (auto& b : block) {
                const uint64_t r = pick(8);
                b = r == 0 ? 0x00 : r == 1 ? 0xFF : r == 2 ? 0x7F : static_cast<uint8_t>(rng());
            }
            auto e = CreateEntryByType(type);
            const ReadOutcome r = ReadInto(*e, block, version);
            EXPECT_GE(r.position, 0);
            EXPECT_LE(r.position, static_cast<int64_t>(block.size()));
            if (r.ok) ExpectStable(type, *e);
        }

        // A valid block of the current version with random contents reads and stays as it is.
        if (type == etString) continue;
        int read = 0;
        for (int i = 0; i < 100; ++i) {
            Bytes block(size);
            for (auto& b : block) b = static_cast<uint8_t>(rng());
            auto e = CreateEntryByType(type);
            if (!ReadInto(*e, block, current).ok) continue;
            ++read;
            ExpectStable(type, *e);
        }
        EXPECT_GT(read, 0) << "no block of the current version was read";
    }
}

} // namespace
