/*
 * Reads a dialog's size and maximised state from a settings section and writes them back, so both
 * functions need the same section name.
 */
#include "ui/common/DialogGeometry.h"

#include <QScreen>
#include <QWidget>

#include "ui/common/FormGround.h"

namespace ui {
namespace {

const QString kWidth = QStringLiteral("WindowWidth");
const QString kHeight = QStringLiteral("WindowHeight");
const QString kMaximized = QStringLiteral("WindowMaximized");

} // namespace

void RestoreDialogGeometry(QWidget& dialog, const QString& section, QSize defaultSize)
{
    const QScreen* screen = dialog.screen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize(1280, 1024);
    const QSize least = dialog.minimumSize();
    const int width = Clamp(ReadSettingInt(section, kWidth, defaultSize.width()), least.width(), area.width());
    const int height = Clamp(ReadSettingInt(section, kHeight, defaultSize.height()), least.height(), area.height());
    // The plain size is set before the state, so a maximised dialog has a normal size to return
    // to.
    dialog.resize(width, height);
    const bool maximized = ReadSettingInt(section, kMaximized, 0) != 0;
    dialog.setWindowState(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

void StoreDialogGeometry(const QWidget& dialog, const QString& section)
{
    const Qt::WindowStates state = dialog.windowState();
    WriteSettingInt(section, kMaximized, state.testFlag(Qt::WindowMaximized) ? 1 : 0);
    // In these states the window's current size is not its normal one. Leaving the two keys alone
    // keeps the last normal size, while the maximised flag above is stored each time.
    if (!state.testFlag(Qt::WindowMaximized) && !state.testFlag(Qt::WindowMinimized) &&
        !state.testFlag(Qt::WindowFullScreen)) {
        WriteSettingInt(section, kWidth, dialog.width());
        WriteSettingInt(section, kHeight, dialog.height());
    }
}

} // namespace ui
