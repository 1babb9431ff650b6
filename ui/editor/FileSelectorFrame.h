#pragma once
// TFrameFileSelector: the files attached to an entry. Each row shows the file's name and, smaller,
// its folder, or a red notice when the file no longer exists. Add attaches a file (a path with ";" is
// refused with a message, since ";" separates the stored list), Delete removes the selected rows, a
// double click opens the file and Open folder its folder: both only after the path resolved to an
// existing file or folder, a program or script only after the user said yes to its full path, and
// always through the desktop (QDesktopServices), never a command line.
//
// The host hands the stored text in with SetFileList and takes it back with GetFileList
// (AttachmentCodec.h); every change posts message 1034. User interface thread only.
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QToolButton;

namespace ui {

class TFrameFileSelector : public QWidget {
    Q_OBJECT
public:
    explicit TFrameFileSelector(QWidget* parent = nullptr);

    // databaseFolder and programFolder end with "/" (empty: no relative paths for it).
    void Init(QObject* host, const QString& databaseFolder, const QString& programFolder);
    void SetFileList(const QString& stored);
    QString GetFileList() const;
    int FileCount() const { return static_cast<int>(files_.size()); }
    int GetPreferredHeight() const;

    // Attaches a file as Add does after its dialog (tests call it directly).
    void AddFile(const QString& path);
    // Opens the attachment of a row (asking first where needed).
    void OpenFile(int row);
    void OpenFolder(int row);

    // Seams for tests: the file dialog and the desktop.
    std::function<QString()> chooseFile;
    std::function<void(const QString& path)> openUrl;

    QLabel* LbFiles;
    QToolButton* BtAdd;
    QToolButton* BtDel;
    QToolButton* BtOpenFolder;
    QListWidget* FilesList;

private:
    void RefreshList();
    void UpdateButtons();
    void Warn(const QString& text);

    QObject* host_ = nullptr;
    QString databaseFolder_;
    QString programFolder_;
    std::vector<QString> files_;
    QString missingText_;
};

} // namespace ui
