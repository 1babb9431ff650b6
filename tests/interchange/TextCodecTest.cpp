// The 8-bit code page of our own and the bytes of written files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "interchange/TextCodec.h"
#include "tests/interchange/InterchangeFixture.h"

using namespace ExportUtils;
using namespace interchange_test;

namespace {

TEST(TextCodec, Windows1252BothWays)
{
    for (int b = 0; b < 256; ++b) {
        const char16_t c = DecodeCp1252(static_cast<uint8_t>(b));
        ASSERT_EQ(EncodeCp1252(c), std::optional<uint8_t>(static_cast<uint8_t>(b))) << b;
    }
    EXPECT_EQ(DecodeCp1252(0x80), u'\u20ac');
    EXPECT_EQ(DecodeCp1252(0x9F), u'\u0178');
    EXPECT_EQ(DecodeCp1252(0xE9), u'\u00e9');
    EXPECT_EQ(EncodeCp1252(u'\u0416'), std::nullopt);
    EXPECT_EQ(EncodeCp1252(u'\u0080'), std::nullopt); // a control the code page puts the euro sign in place of
}

TEST(TextCodec, EncodingsWriteTheirMarks)
{
    const std::u16string text = u"\u20ac\u00e9x";
    const struct {
        int encoding;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {eeAnsi, {0x80, 0xE9, 'x'}},
        {eeUtf8, {0xEF, 0xBB, 0xBF, 0xE2, 0x82, 0xAC, 0xC3, 0xA9, 'x'}},
        {eeUtf16LE, {0xFF, 0xFE, 0xAC, 0x20, 0xE9, 0x00, 'x', 0x00}},
        {eeUtf16BE, {0xFE, 0xFF, 0x20, 0xAC, 0x00, 0xE9, 0x00, 'x'}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeText(text, c.encoding), c.bytes) << c.encoding;
        const DecodedText back = DecodeText(c.bytes, c.encoding == eeAnsi ? ieAnsi : ieAuto);
        EXPECT_TRUE(back.ok);
        EXPECT_EQ(back.text, text);
    }
}

TEST(TextCodec, CharactersTheCodePageLacksAreCounted)
{
    // Cyrillic, a CJK character and one beyond the Basic Multilingual Plane (a surrogate pair).
    const std::u16string text = u"\u0416a\u4e2d\U0001F600\u00e9";
    size_t missing = 0;
    EXPECT_EQ(EncodeText(text, eeAnsi, &missing), (std::vector<uint8_t>{'?', 'a', '?', '?', 0xE9}));
    EXPECT_EQ(missing, 3u);
    EXPECT_EQ(CountMissingCharacters(text, eeAnsi), 3u);
    EXPECT_EQ(CountMissingCharacters(text, eeUtf8), 0u);
    EXPECT_EQ(CountMissingCharacters(text, eeUtf16LE), 0u);
}

// What "Auto" reads a file without a byte-order mark as: UTF-16 told by its zero bytes, UTF-8 where
// every byte reads as UTF-8, else the 8-bit code page; a zero byte in 8-bit text is refused.
TEST(TextCodec, AutoTellsTheEncodingByTheBytes)
{
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::optional<std::u16string> text; // nullopt: refused
    } cases[] = {
        {"UTF-16 little-endian", {'a', 0, '\n', 0, 0xE9, 0, 0xAC, 0x20}, u"a\n\u00e9\u20ac"},
        {"UTF-16 big-endian", {0, 'a', 0, '\n', 0, 0xE9, 0x20, 0xAC}, u"a\n\u00e9\u20ac"},
        {"UTF-16 with an odd byte at the end", {'a', 0, 'b', 0, 'c'}, std::nullopt},
        {"UTF-16 holding a zero character", {'a', 0, 0, 0, 'b', 0}, std::nullopt},
        {"UTF-16 with a surrogate pair", {'a', 0, 'b', 0, 'c', 0, 0x3D, 0xD8, 0x00, 0xDE}, u"abc\U0001F600"},
        {"UTF-16 with a lone high surrogate", {'a', 0, '\n', 0, 0x00, 0xD8, 'b', 0}, std::nullopt},
        {"UTF-16 ending in a lone low surrogate", {'a', 0, 'b', 0, 0x00, 0xDC}, std::nullopt},
        {"UTF-16 with a pair's halves swapped", {'a', 0, 'b', 0, 'c', 0, 0x00, 0xDE, 0x3D, 0xD8}, std::nullopt},
        {"8-bit text with a stray zero byte", {'a', ';', 'b', '\n', 'c', 0, 'd'}, std::nullopt},
        {"a zero byte as often beside a letter as not", {'D', '1', 0, '2'}, std::nullopt},
        {"UTF-8 with multi-byte characters", {0xC2, 0xA6, ' ', 'C', 'a', 'f', 0xC3, 0xA9}, u"\u00a6 Caf\u00e9"},
        {"bytes that are not UTF-8", {0xA6, ' ', 'C', 'a', 'f', 0xE9}, u"\u00a6 Caf\u00e9"},
        {"ASCII", {'a', 'b'}, u"ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedText decoded = DecodeText(c.bytes, ieAuto);
        EXPECT_EQ(decoded.ok, c.text.has_value()) << A(decoded.message);
        if (decoded.ok && c.text) {
            EXPECT_EQ(decoded.text, *c.text);
        }
        // The line reader decides alike.
        TextLines lines(c.bytes, ieAuto);
        std::u16string line, all;
        while (lines.Next(line)) all += (all.empty() ? u"" : u"\n") + line;
        EXPECT_EQ(!lines.Failed(), c.text.has_value()) << A(lines.Message());
        if (!lines.Failed() && c.text) {
            EXPECT_EQ(all, *c.text);
        }
    }
}

// Half of a surrogate pair stands for no character: the text is refused where it stands, as bytes
// that are not UTF-8 are, by the whole decoder and the line reader alike.
TEST(TextCodec, ALoneSurrogateIsRefusedNamingItsLine)
{
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int encoding;
    } cases[] = {
        {"little-endian with its mark", {0xFF, 0xFE, 'a', 0, '\n', 0, 'b', 0, 0x00, 0xD8, '\n', 0, 'c', 0}, ieAuto},
        {"big-endian chosen", {0, 'a', 0, '\n', 0, 'b', 0xDC, 0x00, 0, '\n', 0, 'c'}, ieUtf16BE},
        {"a high half before a line break", {0xFF, 0xFE, 'a', 0, '\n', 0, 0x3D, 0xD8, '\n', 0, 0x00, 0xDE}, ieAuto},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedText decoded = DecodeText(c.bytes, c.encoding);
        EXPECT_FALSE(decoded.ok);
        EXPECT_EQ(decoded.line, 2u);
        EXPECT_EQ(A(decoded.message), "Line 2: the text is not valid UTF-16 here.");
        TextLines lines(c.bytes, c.encoding);
        std::u16string line;
        while (lines.Next(line)) {
        }
        EXPECT_TRUE(lines.Failed());
        EXPECT_EQ(lines.FailedLine(), 2u);
        EXPECT_EQ(A(lines.Message()), "Line 2: the text is not valid UTF-16 here.");
    }
}

class TextFiles : public ClockedTest {};

TEST_F(TextFiles, WrittenWholeOrNotAtAll)
{
    std::u16string message;
    const std::string path = dir.File("out.txt");
    ASSERT_TRUE(WriteTextFile(U(path), u"a\r\nb", eeUtf8, message));
    EXPECT_EQ(vemar::test::ReadBytes(path), (std::vector<uint8_t>{0xEF, 0xBB, 0xBF, 'a', '\r', '\n', 'b'}));
    EXPECT_FALSE(WriteTextFile(U(dir.File("missing/folder/out.txt")), u"a", eeUtf8, message));
    EXPECT_EQ(A(message), "The file cannot be written.");
}

// A file another program cuts short, empties or writes on between its opening and its reading (a
// download still being written, a file of a shared folder replaced) is refused with a message; the
// process never touches bytes that are gone.
TEST_F(TextFiles, AFileThatChangesWhileItIsReadIsRefused)
{
    const std::string path = dir.File("statement.qif");
    const std::string body = "!Type:Bank\n" + std::string(1 << 20, 'M') + "\nD01/02/2024\nT-1\n^\n";
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"cut short", [&] { std::filesystem::resize_file(path, body.size() / 3); }},
        {"emptied", [&] { std::filesystem::resize_file(path, 0); }},
        {"written on", [&] { std::ofstream(path, std::ios::app) << "D02/02/2024\nT-2\n^\n"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << body;
        FileBytes bytes;
        std::u16string message;
        EXPECT_FALSE(bytes.Open(U(path), message, c.change));
        EXPECT_EQ(A(message),
                  "The file changed while it was read (it may still be being written). Try again once it is complete.");
        EXPECT_TRUE(bytes.Bytes().empty());
    }
    // Left alone, the same file reads whole.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << body;
    FileBytes bytes;
    std::u16string message;
    ASSERT_TRUE(bytes.Open(U(path), message, [] {}));
    EXPECT_EQ(std::string(bytes.Bytes().begin(), bytes.Bytes().end()), body);
}

} // namespace
