#pragma once
// Text blocks shared by the string entries that hold equal texts.
//
// A database holds millions of texts and most of them repeat (the same payee, the same comment on
// every transaction of a standing order): each distinct short text needs its code units once. A
// block is immutable and counted: whoever holds one gave it back exactly once with ReleaseText.
// Equal texts are found through a small table of the texts made last (one per slot, no probing), so
// that finding costs one hash and one compare and the table never grows with the database; a text
// that missed it simply gets a block of its own. The table keeps its texts alive, at most
// kSharedTextSlots of up to kSharedTextLongest code units each.
//
// Every function is thread-safe (entries are made and dropped on worker threads too).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vemar {

inline constexpr size_t kSharedTextSlots = size_t{1} << 15;
// Longer texts get a block of their own, never shared.
inline constexpr size_t kSharedTextLongest = 64;

// A block holding the text (not empty), with one reference for the caller.
[[nodiscard]] const char16_t* AcquireText(std::u16string_view text);
// One more reference to a block from AcquireText; returns it.
const char16_t* ShareText(const char16_t* chars) noexcept;
// Gives back one reference; `length` is the text's length. Null is ignored.
void ReleaseText(const char16_t* chars, size_t length) noexcept;
// How many references the block has (for tests).
uint32_t TextReferences(const char16_t* chars) noexcept;

} // namespace vemar
