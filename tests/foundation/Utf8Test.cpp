/*
 * Encodes UTF-16 text of one to four UTF-8 bytes per character under both policies for surrogates
 * that have no partner.
 */
#include <gtest/gtest.h>

#include "foundation/core/Utf8.h"

using namespace vemar;

TEST(Utf8, EveryLengthAndWhatLoneSurrogatesBecome)
{
    // Well-formed text gives the same bytes either way. A lone 0xD800 is kept as the three bytes
    // ED A0 80, or replaced by EF BF BD, the encoding of U+FFFD.
    struct Case {
        std::u16string text;
        std::string kept;
        std::string replaced;
    } cases[] = {
        {u"", "", ""},
        {u"a/b", "a/b", "a/b"},
        {u"\u00e9", "\xc3\xa9", "\xc3\xa9"},
        {u"\u20ac", "\xe2\x82\xac", "\xe2\x82\xac"},
        {u"\U0001F600", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {std::u16string(1, char16_t(0xD800)), "\xed\xa0\x80", "\xef\xbf\xbd"},
        {std::u16string{u'x', char16_t(0xDC00), u'y'}, "x\xed\xb0\x80y", "x\xef\xbf\xbdy"},
        // A high surrogate followed by another high one: both lone.
        {std::u16string{char16_t(0xD83D), char16_t(0xD83D)}, "\xed\xa0\xbd\xed\xa0\xbd", "\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.kept, EncodeUtf8(c.text, LoneSurrogate::keep));
        EXPECT_EQ(c.replaced, EncodeUtf8(c.text, LoneSurrogate::replace));
    }
}
