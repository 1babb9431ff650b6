#pragma once
// The bytes of files read and written by import and export, and their text.
//
// Reading: a file's bytes become UTF-16 text by the encoding the user chose. "Auto" lets a
// byte-order mark decide (UTF-8, UTF-16 of either order); without one, UTF-16 is told by its zero
// bytes (Utf16WithoutMark), text that is valid UTF-8 is read as UTF-8 whatever a header of the file
// claims, and anything else in the 8-bit code page. The 8-bit code page is Windows-1252, by a
// table of our own (no locale of the machine decides). A byte-order mark of the encoding read is
// dropped. Text that is broken in the chosen encoding (invalid UTF-8, an odd count of UTF-16
// bytes, half of a UTF-16 surrogate pair, a zero byte) is refused with a message naming its line:
// no reader sees a zero character or a lone surrogate.
//
// Writing: text becomes bytes with the encoding's byte-order mark (none for the 8-bit code page);
// a character the code page lacks is written as "?" and counted, so that the caller can ask first.
// Files are written whole through a temporary file (Files::WriteFileWhole): a failed write leaves
// what was there.
//
// Plain functions, safe from any thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/EntryPool.h"

namespace ExportUtils {

struct TextId;

// The "Encoding" lists of the import dialogs, by item index.
enum ImportEncoding : int {
    ieAuto = 0,
    ieAnsi = 1,    // Windows-1252
    ieUtf16LE = 2, // "Unicode"
    ieUtf16BE = 3, // "Big Endian Unicode"
    ieUtf8 = 4,
};

// The "Encoding" lists of the export dialogs, by item index; any other index is the 8-bit code page.
enum ExportEncoding : int {
    eeAnsi = 0,
    eeUtf16LE = 1,
    eeUtf16BE = 2,
    eeUtf8 = 3,
};

// Windows-1252: the character of a byte (the five bytes the code page leaves free stand for the
// control characters of the same number), and the byte of a character, nullopt when the code page
// lacks it.
char16_t DecodeCp1252(uint8_t byte);
std::optional<uint8_t> EncodeCp1252(char16_t c);

struct DecodedText {
    bool ok = false;
    std::u16string text;     // without a byte-order mark
    std::u16string message;  // why not, naming the line ("Line 3: ...")
    uint32_t line = 0;       // that line, 1-based; 0 when the message names none
};

// Decodes by the encoding index (ImportEncoding; any other index reads as Auto).
DecodedText DecodeText(std::span<const uint8_t> bytes, int encoding);

// UTF-16 without a byte-order mark, as some programs write it: ieUtf16LE or ieUtf16BE when the
// bytes hold zero bytes and more than half of their two-byte units are a character below 256 (a
// zero byte beside one that is not) in that order; nullopt otherwise. Text of Latin letters,
// digits and line breaks has its zeros all on one side; 8-bit text with a stray zero byte is not
// taken for it.
std::optional<int> Utf16WithoutMark(std::span<const uint8_t> bytes);

// The lines of a file's bytes (ending at CR LF, CR or LF), decoded one at a time as DecodeText
// decodes the whole: a reader that takes one line at a time holds no decoded copy of the file.
class TextLines {
public:
    TextLines(std::span<const uint8_t> bytes, int encoding);

    // The next line, without its end; false at the end of the text, and where the text is broken
    // (then Failed and the message).
    bool Next(std::u16string& line);
    // Lines longer than so many characters fail (the message names the line), before the line is
    // decoded where its bytes alone tell.
    void LimitLines(size_t units) { limit_ = units; }
    // The line Next gave last, 1-based.
    uint32_t Number() const { return number_; }
    bool Failed() const { return failed_; }
    const std::u16string& Message() const { return message_; }
    uint32_t FailedLine() const { return failedLine_; }

private:
    bool Fail(uint32_t line, const TextId& text);

    std::span<const uint8_t> body_;
    int encoding_ = ieAnsi;
    bool wide_ = false;
    size_t pos_ = 0; // in units: bytes, or UTF-16 units
    uint32_t number_ = 0;
    uint32_t breaks_ = 0;
    size_t limit_ = SIZE_MAX;
    bool failed_ = false;
    uint32_t failedLine_ = 0;
    std::u16string message_;
};

// Files of more than this many bytes are not read (a reader holds about ten times its file).
inline constexpr size_t kMaxImportFileBytes = size_t{512} << 20;

// A file's bytes, read into memory whole: a file that another program cuts short or rewrites while
// it is read (a download still being written, a file of a shared folder replaced) gives a message,
// never a fault of the process, as a mapping of it would.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // False (and the message) when the file cannot be opened or read, is too large, or does not
    // hold as many bytes as it did when opened. `opened`, when given, is called once the file is
    // open and its size taken, before its bytes are read (tests change the file there).
    bool Open(const std::u16string& path, std::u16string& message, const std::function<void()>& opened = {});
    std::span<const uint8_t> Bytes() const { return {bytes_.data(), bytes_.size()}; }

private:
    std::vector<uint8_t, vemar::LargeArrayAllocator<uint8_t>> bytes_;
};

// Room for n elements, on huge pages where the buffer spans whole ones: the readers fill buffers
// of many megabytes, whose first touch costs far less so.
template <class Container>
void ReserveLarge(Container& c, size_t n)
{
    c.reserve(n);
    vemar::AdviseHugePages(c.data(), c.capacity() * sizeof(*c.data()));
}
// The file's bytes (FileBytes), then DecodeText.
DecodedText ReadTextFile(const std::u16string& path, int encoding);

// The 1-based line of a position of a text: lines end at CR LF, CR or LF.
uint32_t LineAt(std::u16string_view text, size_t position);

// The bytes of a text in an export encoding, byte-order mark first (for UTF-8 only when `utf8Mark`
// is set: UTF-16 cannot be read without one); `missing` (when given) counts the characters written
// as "?" because the 8-bit code page lacks them.
std::vector<uint8_t> EncodeText(std::u16string_view text, int encoding, size_t* missing = nullptr,
                                bool utf8Mark = true);
// How many characters of the text the encoding cannot write (0 unless the 8-bit code page).
size_t CountMissingCharacters(std::u16string_view text, int encoding);

// Writes the text whole in the encoding; false (and the message) when the file cannot be written.
bool WriteTextFile(const std::u16string& path, std::u16string_view text, int encoding, std::u16string& message,
                   bool utf8Mark = true);

} // namespace ExportUtils
