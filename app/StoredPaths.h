#pragma once
// Paths inside the data folder are stored in the settings relative to it, behind the marker "../"
// ("..\" from older settings files is read too). The marker belongs to stored paths only: a path
// typed or given on the command line is never read against the data folder.
#include <QString>

namespace app {

// The path as stored: the data folder (ending in "/") replaced by the marker when the path begins
// with it (exact, case-sensitive), else unchanged.
QString ToStoredPath(const QString& path, const QString& dataFolder);
// A stored path made whole: the marker replaced by the data folder, else unchanged.
QString FromStoredPath(const QString& stored, const QString& dataFolder);

} // namespace app
