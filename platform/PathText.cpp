#include "platform/PathText.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>

namespace platform {

QString ElidedPath(const QFontMetrics& metrics, const QString& path, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    const QString folders = path.left(slash + 1);
    const int nameWidth = metrics.horizontalAdvance(name);
    const QString ellipsis(QChar(0x2026));
    // Some of the folders, at least the ellipsis that says they are there, before the whole name.
    if (slash >= 0 && nameWidth + metrics.horizontalAdvance(ellipsis) <= width) {
        const QString cut = metrics.elidedText(folders, Qt::ElideMiddle, width - nameWidth);
        return (cut.isEmpty() ? ellipsis : cut) + name;
    }
    // The name alone is too wide: it loses its middle, after a mark of the folders left out.
    const QString before = slash >= 0 ? ellipsis + QLatin1Char('/') : QString();
    return before + metrics.elidedText(name, Qt::ElideMiddle, std::max(0, width - metrics.horizontalAdvance(before)));
}

} // namespace platform
