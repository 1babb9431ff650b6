/*
 * Saves and restores a window's size and maximized state in a settings section. Both functions
 * spell out the same three keys, so a key changed in one must be changed in the other.
 */
#include "ui/lists/ListForms.h"

#include <QScreen>
#include <QWidget>

#include "ui/common/FormGround.h"

namespace ui {

void RestoreWindowSettings(QWidget& window, const QString& section, int defaultWidth, int defaultHeight)
{
    const QRect screenArea = window.screen() ? window.screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
    const QSize least = window.minimumSize();
    window.resize(
        Clamp(ReadSettingInt(section, QStringLiteral("WindowWidth"), defaultWidth), least.width(), screenArea.width()),
        Clamp(ReadSettingInt(section, QStringLiteral("WindowHeight"), defaultHeight), least.height(),
              screenArea.height()));
    // Comes after the resize, so the window has a normal size to return to when it leaves the
    // maximized state.
    if (ReadSettingInt(section, QStringLiteral("WindowMaximized"), 0) != 0)
        window.setWindowState(Qt::WindowMaximized);
}

void StoreWindowSettings(const QWidget& window, const QString& section)
{
    const Qt::WindowStates state = window.windowState();
    WriteSettingInt(section, QStringLiteral("WindowMaximized"), state.testFlag(Qt::WindowMaximized) ? 1 : 0);
    // In these states the current size is not the normal one, so the width and height stored
    // earlier are kept.
    if (!state.testFlag(Qt::WindowMaximized) && !state.testFlag(Qt::WindowMinimized) &&
        !state.testFlag(Qt::WindowFullScreen)) {
        WriteSettingInt(section, QStringLiteral("WindowWidth"), window.width());
        WriteSettingInt(section, QStringLiteral("WindowHeight"), window.height());
    }
}

} // namespace ui
