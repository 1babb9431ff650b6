#pragma once
// Window settings of the resizable dialogs of the lists, in the dialog's own section:
// "WindowWidth" and "WindowHeight" (clamped to the minimum size and the screen when read, written
// only while the window is in its normal state) and "WindowMaximized". User interface thread only.
#include <QString>

class QWidget;

namespace ui {

void RestoreWindowSettings(QWidget& window, const QString& section, int defaultWidth, int defaultHeight);
void StoreWindowSettings(const QWidget& window, const QString& section);

} // namespace ui
