/*
 * Joins the three numeric version parts with points and requires the separately defined version
 * text to match.
 */
#include <gtest/gtest.h>

#include "foundation/Version.h"

TEST(Version, TextMatchesParts)
{
    const std::string expected = std::to_string(HOLLOWMERE_VERSION_MAJOR) + "." +
                                 std::to_string(HOLLOWMERE_VERSION_MINOR) + "." +
                                 std::to_string(HOLLOWMERE_VERSION_PATCH);
    EXPECT_EQ(expected, HOLLOWMERE_VERSION_TEXT);
}
