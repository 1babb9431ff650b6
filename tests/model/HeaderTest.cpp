/*
 * Pins the byte offsets of an encoded record header and checks that decoding restores an equal
 * one.
 */
#include <gtest/gtest.h>

#include "model/BaseEntry.h"

using vemar::THeader;

TEST(RecordHeader, EncodesLittleEndianWithZeroPadding)
{
    THeader h;
    // Eight different bytes reveal the order: 08 must come first and 01 last.
    h.id = 0x0102030405060708ull;
    h.stamp = 1;
    h.owner = 2;
    h.type = 103;
    h.version = 0;
    h.size = 32;
    h.hidden = 1;
    h.readOnly = 1;
    const auto b = h.Encode();
    EXPECT_EQ(0x08, b[0]);
    EXPECT_EQ(0x01, b[7]);
    EXPECT_EQ(1, b[8]);
    EXPECT_EQ(2, b[16]);
    EXPECT_EQ(103, b[24]);
    EXPECT_EQ(32, b[32]);
    EXPECT_EQ(1, b[36]);
    EXPECT_EQ(1, b[37]);
    EXPECT_EQ(0, b[38]);
    EXPECT_EQ(0, b[39]);
    EXPECT_EQ(h, THeader::Decode(b.data()));
}
