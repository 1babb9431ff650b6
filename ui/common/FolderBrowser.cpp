/*
 * Asks for a directory in a modal Qt dialog that lives only as long as the call.
 */
#include "ui/common/FolderBrowser.h"

#include <QFileDialog>

namespace ui {

bool BrowseForFolder(QWidget* owner, const QString& title, QString& folder)
{
    QFileDialog dialog(owner, title, folder);
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Reached only after acceptance, so a cancel leaves the caller's path unchanged.
    folder = dialog.selectedFiles().front();
    return true;
}

} // namespace ui
