/*
 * Pins the shared texts and their positions, the joining of a key prefix with a number, and the
 * agreement of the translation overloads for narrow, QString and UTF-16 defaults.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/SharedKeys.h"
#include "foundation/Translate.h"
#include "foundation/core/SharedHeaderConstants.h"

namespace {

namespace K = SharedHeaderConstants;

TEST(SharedHeaderConstants, HoldsFortyDistinctTextsInStartUpOrder)
{
    // A set drops duplicates, so a size of 40 proves that many different texts; the indexed checks
    // then fix the order, which a set cannot show.
    std::set<std::u16string_view> distinct(K::All.begin(), K::All.end());
    EXPECT_EQ(40u, distinct.size());
    EXPECT_EQ(u"<font color=\"#ffff00\"><b>", K::All[1]);
    EXPECT_EQ(u"</b></font><br>", K::All[7]);
    EXPECT_EQ(u"WindowWidth", K::All[8]);
    EXPECT_EQ(u"MemberssVisible", K::All[12]);
    EXPECT_EQ(u"CellHeight", K::All[39]);
}

TEST(SharedKeys, PrefixedKeysJoinTheNumberWithoutLeadingZeros)
{
    EXPECT_EQ("ColumnWidth_12", Settings::PrefixedKey(K::ColumnWidth_, 12));
    EXPECT_EQ("ColumnWidth_0", Settings::PrefixedKey(K::ColumnWidth_, 0));
    EXPECT_EQ("ShowColumns_3", Settings::PrefixedKey(K::ShowColumns_, 3));
    EXPECT_EQ("ColumnsOrder_1", Settings::PrefixedKey(K::ColumnsOrder_, 1));
    EXPECT_EQ("FirstLaunch", Settings::Key(K::FirstLaunch));
}

TEST(Translate, QStringAndUtf16CallsReachTheSameKit)
{
    EXPECT_EQ(QString("Five"), Translate(5, QStringLiteral("Five")));
    EXPECT_EQ(QString("Five"), Translate(5, "Five"));
    EXPECT_EQ(u"Five", Translate(5, u"Five"));
}

}  // namespace
