#pragma once
// The currencies every new database receives, in the order that fixes their ids (row i becomes
// id 100000 + i): USD, EUR and GBP first, then every other code in ascending order. Code and
// English name of each row; immutable, so any thread may read it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vemar {

struct TCurrencyRow {
    std::u16string_view code;
    std::u16string_view name;
};

inline constexpr size_t kDefaultCurrencyCount = 186;
// Id of the first built-in currency; row i has id kFirstBuiltInCurrencyId + i.
inline constexpr uint64_t kFirstBuiltInCurrencyId = 100000;

extern const std::array<TCurrencyRow, kDefaultCurrencyCount> DefaultCurrencyTable;

} // namespace vemar
