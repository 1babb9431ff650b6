#pragma once
// QString forms of the shared settings key names (foundation/core/SharedHeaderConstants.h).
#include <QString>
#include <string_view>

#include "foundation/core/SharedHeaderConstants.h"

namespace Settings {

inline QString Key(std::u16string_view name)
{
    return QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
}

// A prefix key joined with a number in decimal without leading zeros: "ColumnWidth_12".
inline QString PrefixedKey(std::u16string_view prefix, int number)
{
    return Key(prefix) + QString::number(number);
}

}  // namespace Settings
