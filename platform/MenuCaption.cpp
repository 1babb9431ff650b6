#include "platform/MenuCaption.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <algorithm>

#include "platform/CaptionText.h"

namespace platform {

namespace {

// Where no screen is known (none attached): the width of a small screen's third.
constexpr int kNoScreenWidth = 1024;

} // namespace

int MenuNameWidth(const QWidget& menu)
{
    const QScreen* screen = menu.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const int width = screen != nullptr ? screen->availableGeometry().width() : kNoScreenWidth;
    return std::max(1, width / 3);
}

QString MenuCaption(const QWidget& menu, const QString& text)
{
    const QString cut = menu.fontMetrics().elidedText(text, Qt::ElideRight, MenuNameWidth(menu));
    return AsTypedCaption(cut);
}

QString MenuPathCaption(const QWidget& menu, const QString& path)
{
    const QFontMetrics metrics = menu.fontMetrics();
    // A path is longer than a name by nature: it may take half the screen.
    const int room = MenuNameWidth(menu) * 3 / 2;
    if (metrics.horizontalAdvance(path) <= room)
        return AsTypedCaption(path);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    const int nameWidth = metrics.horizontalAdvance(name);
    if (slash < 0 || nameWidth >= room / 2)
        return AsTypedCaption(metrics.elidedText(path, Qt::ElideMiddle, room));
    const QString folders = metrics.elidedText(path.left(slash + 1), Qt::ElideMiddle, room - nameWidth);
    return AsTypedCaption(folders + name);
}

} // namespace platform
