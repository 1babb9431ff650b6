/*
 * Checks that fixed-size fields pass through a bounded byte area in little-endian order, and that
 * a field that does not fit is left out whole and remembered as an overrun.
 */
#include <gtest/gtest.h>

#include <array>

#include "model/Bytes.h"

TEST(Pieces, WriteAndReadLittleEndianFields)
{
    std::array<uint8_t, 24> b{};
    vemar::PieceWriter w(b.data(), b.size());
    // 1 + 1 + 2 + 4 + 8 + 8 bytes fill the 24 exactly, which is no overrun.
    w.U8(0xAB).Zero(1).U16(0x0102).I32(-2).U64(0x1122334455667788ull).F64(1.0);
    EXPECT_FALSE(w.Overran());
    EXPECT_EQ(24u, w.Offset());
    const std::array<uint8_t, 24> expected{0xAB, 0, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF,
                                           0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,
                                           0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(expected, b);
    vemar::PieceReader r(b.data(), b.size());
    EXPECT_EQ(0xAB, r.U8());
    r.Skip(1);
    EXPECT_EQ(0x0102, r.U16());
    EXPECT_EQ(-2, r.I32());
    EXPECT_EQ(0x1122334455667788ull, r.U64());
    EXPECT_EQ(1.0, r.F64());
    EXPECT_FALSE(r.Overran());
}

TEST(Pieces, NeverRunPastTheArea)
{
    std::array<uint8_t, 6> b{};
    b.fill(0xEE);
    // The array has 6 bytes but the writer gets 4, so a stray write would change the 0xEE behind
    // them.
    vemar::PieceWriter w(b.data(), 4);
    w.U16(1).U32(2); // the second field does not fit
    EXPECT_TRUE(w.Overran());
    EXPECT_EQ(0xEE, b[2]);
    EXPECT_EQ(0xEE, b[4]);
    vemar::PieceReader r(b.data(), 4);
    r.U16();
    EXPECT_EQ(0u, r.U64());
    EXPECT_TRUE(r.Overran());
}
