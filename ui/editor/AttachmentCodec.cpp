/*
 * Turns the attachment list of an entry from its stored text into full paths and back, and decides
 * what opening one of them should do. DecodeFileList and EncodeFileList mirror each other and need
 * the same two folders to agree on what a leading mark stands for. CheckOpen and CheckOpenFolder
 * begin with a Missing decision and fill it in once their tests have passed.
 */
#include "ui/editor/AttachmentCodec.h"

#include <QFileInfo>

namespace ui {

namespace {

constexpr QChar kSeparator = u';';

// Suffixes the desktop opens by running them.
bool IsScriptSuffix(const QString& suffix)
{
    static const QStringList kSuffixes = {
        QStringLiteral("sh"),  QStringLiteral("bash"), QStringLiteral("zsh"),     QStringLiteral("csh"),
        QStringLiteral("py"),  QStringLiteral("pl"),   QStringLiteral("rb"),      QStringLiteral("php"),
        QStringLiteral("js"),  QStringLiteral("jar"),  QStringLiteral("desktop"), QStringLiteral("appimage"),
        QStringLiteral("run"), QStringLiteral("bin"),  QStringLiteral("exe"),     QStringLiteral("bat"),
        QStringLiteral("cmd"), QStringLiteral("com"),  QStringLiteral("vbs"),     QStringLiteral("ps1"),
        QStringLiteral("msi"), QStringLiteral("deb"),  QStringLiteral("rpm"),     QStringLiteral("command"),
    };
    return kSuffixes.contains(suffix, Qt::CaseInsensitive);
}

} // namespace

std::vector<QString> DecodeFileList(const QString& stored, const QString& databaseFolder,
                                    const QString& programFolder)
{
    std::vector<QString> paths;
    for (const QString& entry : stored.split(kSeparator, Qt::SkipEmptyParts)) {
        // With the database folder "/home/db/", the entry ".a/b.pdf" becomes "/home/db/a/b.pdf":
        // the mark is cut off and the folder brings its own slash.
        if (entry.startsWith(u'.'))
            paths.push_back(databaseFolder + entry.mid(1));
        else if (entry.startsWith(u':'))
            paths.push_back(programFolder + entry.mid(1));
        else
            paths.push_back(entry);
    }
    return paths;
}

QString EncodeFileList(const std::vector<QString>& paths, const QString& databaseFolder,
                       const QString& programFolder)
{
    QString stored;
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        // An empty folder has to be ruled out first, because any string starts with the empty
        // string and whole paths would then get the mark. The database's folder is tried before
        // the program's, so a path inside both is stored with ".".
        if (!databaseFolder.isEmpty() && path.startsWith(databaseFolder, Qt::CaseSensitive))
            stored += u'.' + path.mid(databaseFolder.size());
        else if (!programFolder.isEmpty() && path.startsWith(programFolder, Qt::CaseSensitive))
            stored += u':' + path.mid(programFolder.size());
        else
            stored += path;
        stored += kSeparator;
    }
    return stored;
}

QString FolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString FileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

bool CanAttach(const QString& path) { return !path.isEmpty() && !path.contains(kSeparator); }

TOpenDecision CheckOpen(const QString& path)
{
    TOpenDecision decision;
    const QFileInfo given(path);
    if (path.isEmpty() || given.isRelative()) return decision;
    // canonicalFilePath gives an empty string for a path that does not exist, so a dangling link
    // ends as Missing too.
    const QString resolved = given.canonicalFilePath();
    if (resolved.isEmpty()) return decision;
    const QFileInfo file(resolved);
    if (!file.isFile()) return decision;
    decision.absolutePath = resolved;
    // The suffix is that of the resolved file: a link "notes.txt" to "run.sh" is judged as "sh"
    // and gives Ask.
    decision.check = file.isExecutable() || IsScriptSuffix(file.suffix()) ? TOpenCheck::Ask : TOpenCheck::Open;
    return decision;
}

TOpenDecision CheckOpenFolder(const QString& path)
{
    TOpenDecision decision;
    const QString folder = FolderOf(path);
    if (folder.isEmpty() || QFileInfo(folder).isRelative()) return decision;
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    if (resolved.isEmpty() || !QFileInfo(resolved).isDir()) return decision;
    decision.absolutePath = resolved;
    decision.check = TOpenCheck::Open;
    return decision;
}

} // namespace ui
