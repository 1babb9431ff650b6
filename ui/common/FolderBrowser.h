#pragma once
// The folder chooser of the program: true and the chosen folder in `folder` when the user picked one
// (the chooser opens on the folder given in it), false on cancel. User interface thread only.
#include <QString>

class QWidget;

namespace ui {

bool BrowseForFolder(QWidget* owner, const QString& title, QString& folder);

} // namespace ui
