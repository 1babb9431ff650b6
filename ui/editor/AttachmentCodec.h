#pragma once
// The attached files of an entry as the database keeps them: one text of paths, each followed by
// ";". A path inside the database's folder is kept as "." and the rest after that folder, a path
// inside the program's folder as ":" and the rest, any other path whole; so attachments beside the
// database follow it when its folder moves. Reading skips empty entries and takes a last entry
// without its closing ";".
//
// The paths come from the database, which arrives from shared folders, so opening one is checked:
// it must resolve (links followed) to an existing regular file, and a program or a script is only
// opened after the user was asked with its full path. A path that contains ";" cannot be attached,
// since it would read back as two. Plain functions; any thread.
#include <QString>
#include <vector>

namespace ui {

// Folders end with "/"; an empty folder makes nothing relative.
std::vector<QString> DecodeFileList(const QString& stored, const QString& databaseFolder,
                                    const QString& programFolder);
QString EncodeFileList(const std::vector<QString>& paths, const QString& databaseFolder,
                       const QString& programFolder);

// The folder part of a path with its trailing "/" (empty when the path has none).
QString FolderOf(const QString& path);
// The name part of a path.
QString FileNameOf(const QString& path);

// False when the path cannot be attached (it contains the list separator, or is empty).
bool CanAttach(const QString& path);

enum class TOpenCheck {
    Missing, // no such regular file
    Ask,     // a program or a script: ask first
    Open,    // open it
};
struct TOpenDecision {
    TOpenCheck check = TOpenCheck::Missing;
    QString absolutePath; // links resolved; empty when missing
};
// What opening an attachment's path should do.
TOpenDecision CheckOpen(const QString& path);
// The same for the folder of an attachment: Open or Missing.
TOpenDecision CheckOpenFolder(const QString& path);

} // namespace ui
