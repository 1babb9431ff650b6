/*
 * Compares two texts unit by unit without building folded copies; "ab" and "AB" come out
 * equivalent, since neither is less than the other.
 */
#include "model/TextOrder.h"

#include <algorithm>

namespace vemar {

namespace {
char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }
} // namespace

bool TextLessNoCase(const std::u16string& a, const std::u16string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = Fold(a[i]);
        const char16_t y = Fold(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

} // namespace vemar
