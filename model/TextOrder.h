#pragma once
// The order by which lists are sorted by their names: UTF-16 code unit by code unit, folding only
// the letters a to z to A to Z; a shorter text that equals the start of a longer one sorts first.
#include <string>

namespace vemar {

bool TextLessNoCase(const std::u16string& a, const std::u16string& b);

} // namespace vemar
