#include "platform/MenuCaption.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <algorithm>

#include "platform/CaptionText.h"
#include "platform/PathText.h"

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
    // A path is longer than a name by nature: it may take half the screen.
    return AsTypedCaption(ElidedPath(menu.fontMetrics(), path, MenuNameWidth(menu) * 3 / 2));
}

} // namespace platform
