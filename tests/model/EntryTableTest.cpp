/*
 * Holds the entry factory to a table of expected constants. Each row's type code is made into an
 * entry, whose getters must match the row and whose header and body are then written to a memory
 * stream and measured. String entries and codes without a class are checked apart from the table.
 */
#include <gtest/gtest.h>

#include "model/ByteStreams.h"
#include "model/EntryFactory.h"

using namespace vemar;

namespace {
struct Row {
    uint32_t type, version, size, table;
};
// Type code, current record version, block size and store table of every entity class.
const Row kRows[] = {
    {etCurrency, 0, 32, 0},       {etAccount, 1, 56, 0},
    {etAccGroup, 1, 40, 0},       {etCategory, 0, 32, 0},
    {etExRate, 0, 32, 4},         {etBudget, 1, 104, 0},
    {etBudgetFilter, 0, 24, 3},   {etLoan, 2, 128, 0},
    {etEvent, 1, 72, 2},          {etTag, 0, 16, 3},
    {etUser, 0, 64, 0},           {etSortOrder, 0, 24, 3},
    {etTransaction, 1, 168, 1},   {etScheduledTransaction, 2, 208, 0},
    {etSplit, 0, 72, 0},          {etScheduledEvent, 1, 112, 0},
};
} // namespace

TEST(EntryTable, EveryClassHasItsHeaderConstantsAndWritesItsSize)
{
    for (const Row& r : kRows) {
        auto e = CreateEntryByType(r.type);
        ASSERT_NE(nullptr, e) << r.type;
        EXPECT_EQ(r.type, e->GetType());
        EXPECT_EQ(r.version, e->GetVersion()) << r.type;
        EXPECT_EQ(r.size, e->GetSize()) << r.type;
        EXPECT_EQ(r.table, e->GetTableIndex()) << r.type;
        EXPECT_EQ(0u, e->GetOwnerId()) << r.type;
        // A new stream for each row keeps Size() to one record: the 40 header bytes plus the
        // block, so 40 + 32 = 72 for etCurrency.
        OutputStream out;
        out.CreateMemory();
        EXPECT_EQ(40, e->WriteHeader(out));
        EXPECT_TRUE(e->WriteBody(out)) << r.type;
        EXPECT_EQ(40 + static_cast<int64_t>(r.size), out.Size()) << r.type;
        auto copy = e->Clone();
        EXPECT_EQ(r.type, copy->GetType());
    }
}

TEST(EntryTable, StringEntryAndUnknownCodes)
{
    auto s = CreateEntryByType(etString);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(5u, s->GetTableIndex());
    // A code without a class gives a null pointer, so callers must test the result before using
    // it.
    for (uint32_t code : {0u, 1u, 11u, 112u, 150u, 199u, 204u, 0xFFFFFFFFu}) {
        EXPECT_EQ(nullptr, CreateEntryByType(code)) << code;
    }
}
