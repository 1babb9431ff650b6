#pragma once
// QString forms of the localisation calls for the user interface (the kit itself is plain C++, see
// foundation/core/Localization.h).
#include <QString>
#include <filesystem>

#include "foundation/core/Localization.h"

namespace Localization {

inline std::filesystem::path ToPath(const QString& path)
{
    return std::filesystem::path(path.toStdString());
}

inline QString Translate(uint32_t id, const QString& english)
{
    return QString::fromStdU16String(Translate(id, std::u16string_view(english.toStdU16String())));
}

inline QString LoadLanguage(const QString& path)
{
    return QString::fromStdU16String(LoadLanguage(ToPath(path)));
}

}  // namespace Localization

using Localization::Translate;
