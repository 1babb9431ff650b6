#pragma once
// UTF-8 from the UTF-16 texts the program keeps: for file names and for the bytes a password is
// hashed from. A surrogate pair becomes one four-byte character; what a lone surrogate becomes is
// the caller's choice.
#include <string>
#include <string_view>

namespace vemar {

enum class LoneSurrogate {
    keep,    // its own three-byte form (every text has exactly one encoding)
    replace, // U+FFFD (the result is well-formed UTF-8)
};

std::string EncodeUtf8(std::u16string_view text, LoneSurrogate lone);

} // namespace vemar
