/*
 * Swaps a leading data folder for a marker and back by comparing text alone; the disk is not
 * consulted.
 */
#include "app/StoredPaths.h"

namespace app {

namespace {
const QString kMarker = QStringLiteral("../");
const QString kOldMarker = QStringLiteral("..\\");
} // namespace

QString ToStoredPath(const QString& path, const QString& dataFolder)
{
    if (!dataFolder.isEmpty() && path.startsWith(dataFolder, Qt::CaseSensitive))
        return kMarker + path.mid(dataFolder.size());
    return path;
}

QString FromStoredPath(const QString& stored, const QString& dataFolder)
{
    // Both markers have three characters, so one length serves either: with "/data/", "../a.db"
    // becomes "/data/a.db".
    if (stored.startsWith(kMarker) || stored.startsWith(kOldMarker))
        return dataFolder + stored.mid(kMarker.size());
    return stored;
}

} // namespace app
