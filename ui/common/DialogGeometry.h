#pragma once
// The size of a dialog that remembers it, under the keys "WindowWidth", "WindowHeight" and
// "WindowMaximized" of the dialog's own settings section. What comes from the settings file is
// held between the dialog's minimum size and the screen; the size is stored only while the window
// is neither maximised nor minimised. User interface thread only.
#include <QSize>
#include <QString>

class QWidget;

namespace ui {

// Sizes the dialog from the settings (defaultSize when a key is missing) and maximises it when
// stored so; call before showing it.
void RestoreDialogGeometry(QWidget& dialog, const QString& section, QSize defaultSize);
void StoreDialogGeometry(const QWidget& dialog, const QString& section);

} // namespace ui
