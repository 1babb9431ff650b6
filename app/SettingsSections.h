#pragma once
// The sections of the settings file that several parts of the shell read and write.
#include <QString>

namespace app {

inline const QString kMain = QStringLiteral("Main");
inline const QString kSettings = QStringLiteral("Settings");

} // namespace app
