/*
 * Checks the fixed head of a database file from both sides: the exact bytes the encoder lays down,
 * and the status the reader gives for a head. Hand-built heads probe versions, signature and data
 * offset at their edges, while encoded ones are read back to compare record and slots. Status 0 is
 * the current format, positive values are older formats that are still read, and negative ones are
 * refusals.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/Bytes.h"
#include "store/file/DatabaseFile.h"

using namespace vemar;

namespace {

std::vector<uint8_t> FileWithHeader(uint32_t version, uint32_t offset = 1024, size_t size = 1100)
{
    std::vector<uint8_t> f(size, 0);
    PutU32(&f[0], offset);
    PutU32(&f[4], version);
    // Nine characters without the terminating zero, filling bytes 8 to 16.
    std::memcpy(&f[8], "Vemar DBE", 9);
    return f;
}

} // namespace

TEST(DatabaseHead, GoldenBytes)
{
    std::array<uint8_t, kHeaderRecordSize> record{};
    // Counting from 1 makes each byte nonzero and different from its neighbours, so a shifted or
    // missing byte shows.
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i + 1);
    FixedTextSlots slots{};
    slots[0] = {0x1122334455667788ull, 0x99};
    slots[4] = {5, 6};
    const auto b = EncodeDatabaseHead(record, slots);
    // Little-endian: 0x0400 is the data offset 1024, 0x01B8 is version 440.
    const uint8_t start[] = {0x00, 0x04, 0x00, 0x00, 0xB8, 0x01, 0x00, 0x00};
    EXPECT_EQ(0, std::memcmp(b.data(), start, 8));
    EXPECT_EQ(0, std::memcmp(b.data() + 8, "Vemar DBE", 9));
    for (size_t i = 17; i < 32; ++i) EXPECT_EQ(0, b[i]) << i;
    EXPECT_EQ(0, std::memcmp(b.data() + 32, record.data(), record.size()));
    for (size_t i = 212; i < 512; ++i) EXPECT_EQ(0, b[i]) << i;
    EXPECT_EQ(0x88, b[512]);
    EXPECT_EQ(0x11, b[519]);
    EXPECT_EQ(0x99, b[520]);
    // A slot takes 16 bytes, id then stamp, so slot 4 starts 64 bytes in and the five slots end at
    // 592.
    EXPECT_EQ(5, b[512 + 64]);
    EXPECT_EQ(6, b[512 + 72]);
    for (size_t i = 592; i < 1024; ++i) EXPECT_EQ(0, b[i]) << i;
}

TEST(DatabaseHead, VersionTable)
{
    struct Case {
        uint32_t version;
        int8_t status;
    };
    // Pairs on either side of each change of status: 279/280, 399/400, 439/440 and 440/441.
    const Case cases[] = {{0, -5},   {279, -5}, {280, 1},   {399, 1},          {400, 2}, {429, 2},
                          {430, 2},  {439, 2},  {440, 0},   {441, -6},         {0xFFFFFFFFu, -6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const auto f = FileWithHeader(c.version);
        DatabaseFileHead head;
        EXPECT_EQ(c.status, ReadDatabaseHead(f.data(), f.size(), head));
        // The version is filled in even when the file is refused.
        EXPECT_EQ(c.version, head.version);
    }
}

TEST(DatabaseHead, SignatureMustFillBytes8To16)
{
    auto f = FileWithHeader(440);
    f[17] = 'X';
    DatabaseFileHead head;
    EXPECT_EQ(0, ReadDatabaseHead(f.data(), f.size(), head)) << "byte 17 is not looked at";
    f[12] = 0;
    EXPECT_EQ(-1, ReadDatabaseHead(f.data(), f.size(), head)) << "a zero inside the signature";
    f = FileWithHeader(440);
    // Sixteen bytes stop just before the signature's last character, at byte 16.
    EXPECT_EQ(-1, ReadDatabaseHead(f.data(), 16, head)) << "too short for the signature";
    EXPECT_EQ(-1, ReadDatabaseHead(f.data(), 0, head));
}

TEST(DatabaseHead, DataOffsetMustLieBetweenHeaderAndEnd)
{
    struct Case {
        uint32_t offset;
        size_t size;
        int8_t status;
    };
    // An offset equal to the size is accepted, as a file with no data after its head; one byte
    // more is refused.
    const Case cases[] = {
        {1024, 1100, 0}, {1100, 1100, 0}, {2000, 2100, 0}, {0, 1100, -1},
        {1023, 1100, -1}, {1101, 1100, -1}, {0xFFFFFFFFu, 1100, -1}, {1024, 600, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " in " << c.size);
        const auto f = FileWithHeader(440, c.offset, c.size);
        DatabaseFileHead head;
        EXPECT_EQ(c.status, ReadDatabaseHead(f.data(), f.size(), head));
        if (c.status == 0) {
            EXPECT_EQ(c.offset, head.dataOffset);
        }
    }
}

TEST(DatabaseHead, ReadsRecordAndSlotsAndClearsReservedBytes)
{
    std::array<uint8_t, kHeaderRecordSize> record{};
    record.fill(0xAB);
    FixedTextSlots slots{};
    for (size_t i = 0; i < slots.size(); ++i) slots[i] = {100 + i, 200 + i};
    const auto b = EncodeDatabaseHead(record, slots);
    std::vector<uint8_t> f(b.begin(), b.end());
    DatabaseFileHead head;
    ASSERT_EQ(0, ReadDatabaseHead(f.data(), f.size(), head));
    auto expected = record;
    // The encoder writes these three bytes as given; the reader is what zeroes them.
    expected[21] = expected[22] = expected[23] = 0;
    EXPECT_EQ(expected, head.record);
    EXPECT_EQ(slots, head.slots);
    EXPECT_TRUE(head.Compressed());
}

TEST(DatabaseHead, OlderFormatsHoldFiveSlotIdsWithoutStamps)
{
    for (const uint32_t version : {420u, 435u}) {
        auto f = FileWithHeader(version);
        // Ids lie 8 bytes apart here, not 16, and the reader must give each a stamp of 0.
        for (size_t i = 0; i < 5; ++i) PutU64(&f[512 + 8 * i], 7000 + i);
        DatabaseFileHead head;
        ASSERT_EQ(2, ReadDatabaseHead(f.data(), f.size(), head));
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ((FixedTextSlot{7000 + i, 0}), head.slots[i]);
        EXPECT_EQ(version >= 430, head.Compressed());
    }
}
