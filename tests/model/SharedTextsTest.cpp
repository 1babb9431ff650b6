// Entries of equal texts share one block; each entry still reads, changes and drops its own text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/SharedTexts.h"
#include "model/StringEntry.h"

using namespace vemar;

namespace {

const char16_t* TextBlockOf(const TStringEntry& e) { return e.Text().data(); }

} // namespace

TEST(SharedTexts, EqualTextsShareABlockUntilOneChanges)
{
    TStringEntry a(u"Supermarket shared-texts test");
    TStringEntry b(u"Supermarket shared-texts test");
    const TStringEntry copy(a);
    EXPECT_EQ(TextBlockOf(a), TextBlockOf(b));
    EXPECT_EQ(TextBlockOf(a), TextBlockOf(copy));
    EXPECT_EQ(TextReferences(TextBlockOf(a)), 4u); // three entries and the table

    b.SetText(u"Bakery shared-texts test");
    EXPECT_EQ(b.Text(), u"Bakery shared-texts test");
    EXPECT_EQ(a.Text(), u"Supermarket shared-texts test");
    EXPECT_EQ(copy.Text(), u"Supermarket shared-texts test");
    EXPECT_EQ(TextReferences(TextBlockOf(a)), 3u);
    EXPECT_EQ(b.GetVersion(), 24u);
    EXPECT_EQ(b.GetSize(), 48u);

    // A part of its own text, and then nothing.
    a.SetText(a.Text().substr(0, 11));
    EXPECT_EQ(a.Text(), u"Supermarket");
    EXPECT_EQ(copy.Text(), u"Supermarket shared-texts test");
    a.SetText(u"");
    EXPECT_TRUE(a.Text().empty());
    EXPECT_EQ(a.GetSize(), 0u);
}

TEST(SharedTexts, TextsThatDifferOnlyInLengthOrCaseStayApart)
{
    const std::u16string longText(kSharedTextLongest + 1, u'x');
    const struct {
        std::u16string one, other;
        bool shared;
    } cases[] = {
        {u"Cafe", u"Cafe", true},
        {u"Cafe", u"cafe", false},
        {u"Cafe", u"Cafe ", false},
        {std::u16string(kSharedTextLongest, u'y'), std::u16string(kSharedTextLongest, u'y'), true},
        {longText, longText, false}, // long texts keep blocks of their own
        {std::u16string(u"a\0b", 3), std::u16string(u"a\0c", 3), false},
    };
    for (const auto& c : cases) {
        const TStringEntry one(c.one), other(c.other);
        EXPECT_EQ(one.Text(), c.one);
        EXPECT_EQ(other.Text(), c.other);
        EXPECT_EQ(TextBlockOf(one) == TextBlockOf(other), c.shared) << std::string(c.one.begin(), c.one.end());
    }
}

TEST(SharedTexts, ABlockOutlivesTheTableSlotThatHeldIt)
{
    // Entries hold their blocks when the table's slot is taken by other texts.
    std::unique_ptr<TStringEntry> first = std::make_unique<TStringEntry>(u"kept while the slot moves on");
    for (int i = 0; i < 3 * static_cast<int>(kSharedTextSlots); ++i) {
        const std::u16string text = u"filler " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                    std::u16string(static_cast<size_t>(i % 40), u'.') +
                                    std::u16string(1, static_cast<char16_t>(0x100 + i / 40));
        const TStringEntry filler(text);
        ASSERT_EQ(filler.Text(), text);
    }
    EXPECT_EQ(first->Text(), u"kept while the slot moves on");
    const TStringEntry again(u"kept while the slot moves on");
    EXPECT_EQ(again.Text(), first->Text());
    first.reset();
    EXPECT_EQ(again.Text(), u"kept while the slot moves on");
}
