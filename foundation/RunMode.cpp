#include "foundation/RunMode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <atomic>

#include "foundation/InstallDirs.h"
#include "foundation/Version.h"

namespace {

std::atomic<uint8_t> g_runMode{0};
QMutex g_folderMutex;
QString g_executableFolder;

QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

bool FolderExists(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// Creates the folder when missing (its parent must exist); the executable folder when that fails.
QString EnsureFolder(const QString& folder)
{
    if (!folder.isEmpty() && !FolderExists(folder))
        QDir().mkdir(folder);
    return FolderExists(folder) ? folder : GetExecutableFolder();
}

}  // namespace

QString GetExecutableFolder()
{
    QMutexLocker lock(&g_folderMutex);
    if (g_executableFolder.isEmpty()) {
        const QString dir = QCoreApplication::instance() != nullptr
                                ? QCoreApplication::applicationDirPath()
                                : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
        g_executableFolder = WithSlash(dir);
    }
    return g_executableFolder;
}

void SetExecutableFolder(const QString& folder)
{
    QMutexLocker lock(&g_folderMutex);
    g_executableFolder = WithSlash(folder);
}

void ReadRunMode()
{
    // Without a mode file the program keeps its settings and data in the user's own folders, so that
    // nothing is written beside the executable (which may not be writable at all) and each user of
    // the machine has settings of their own. An empty mode file selects the plain folder.
    uint8_t mode = 0;
    QString path = GetExecutableFolder() + QStringLiteral("mode.dat");
    if (!QFileInfo::exists(path))
        path = GetExecutableFolder() + QStringLiteral("App/Hollowmere/mode.dat");
    QFile file(path);
    // A file that cannot be read (a folder, no permission) counts as missing.
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
        char byte = 0;
        mode = file.read(&byte, 1) == 1 ? static_cast<uint8_t>(byte) : 3;
    }
    g_runMode.store(mode);
}

uint8_t GetRunMode()
{
    return g_runMode.load();
}

QString GetProgramFolder()
{
    if (GetRunMode() == 2)
        return GetExecutableFolder() + QStringLiteral("App/Hollowmere/");
    // An installed program finds its files in the shared data folder of its prefix (bin/ beside
    // share/hollowmere/); run from the build tree or a plain folder, they lie beside it.
    const QString installed =
        WithSlash(QDir::cleanPath(GetExecutableFolder() + QStringLiteral(HOLLOWMERE_DATA_FROM_BIN)));
    if (FolderExists(installed))
        return installed;
    return GetExecutableFolder();
}

QString GetSettingsFolder()
{
    QString folder;
    switch (GetRunMode()) {
    case 0: {
        QString appData = GetAppDataFolder();
        if (appData.isEmpty())
            appData = QDir::homePath();
        // The desktop's configuration folder may not exist yet on a fresh account: create the path.
        QDir().mkpath(appData + QStringLiteral("/Vemar"));
        folder = appData + QStringLiteral("/Vemar/Hollowmere/");
        break;
    }
    case 1:
        folder = WithSlash(GetEnvVar(QStringLiteral("U3_APP_DATA_PATH")));
        break;
    case 2:
        folder = GetExecutableFolder() + QStringLiteral("Data/Settings/");
        break;
    default:
        folder = GetExecutableFolder();
        break;
    }
    return EnsureFolder(folder);
}

QString GetDataFolder()
{
    QString folder;
    switch (GetRunMode()) {
    case 0: {
        QString documents = GetDocumentsFolder();
        if (!FolderExists(documents))
            documents = QDir::homePath();
        folder = WithSlash(documents) + QStringLiteral("Hollowmere/");
        break;
    }
    case 1: {
        // Without the drive's variable the executable folder serves, never the root folder.
        const QString documents = GetEnvVar(QStringLiteral("U3_DEVICE_DOCUMENT_PATH"));
        if (!documents.isEmpty())
            folder = documents + QStringLiteral("/Hollowmere Data/");
        break;
    }
    default:
        folder = GetExecutableFolder() + QStringLiteral("Data/");
        break;
    }
    folder = EnsureFolder(folder);
    if (GetRunMode() == 1 && !FolderExists(folder + QStringLiteral("UserIcons/")))
        QDir().mkdir(folder + QStringLiteral("UserIcons/"));
    return folder;
}

QString GetDocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString GetAppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString GetEnvVar(const QString& name)
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

uint16_t GetUILanguage(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Albanian: return 1052;
    case QLocale::Arabic: return 1025;
    case QLocale::Azerbaijani: return 1068;
    case QLocale::Bulgarian: return 1026;
    case QLocale::Chinese: return 2052;
    case QLocale::Croatian: return 1050;
    case QLocale::Czech: return 1029;
    case QLocale::Danish: return 1030;
    case QLocale::Dutch: return 1043;
    case QLocale::English: return 1033;
    case QLocale::Estonian: return 1061;
    case QLocale::French: return 1036;
    case QLocale::Georgian: return 1079;
    case QLocale::German: return 1031;
    case QLocale::Hebrew: return 1037;
    case QLocale::Hungarian: return 1038;
    case QLocale::Icelandic: return 1039;
    case QLocale::Indonesian: return 1057;
    case QLocale::Italian: return 1040;
    case QLocale::Latvian: return 1062;
    case QLocale::Lithuanian: return 1063;
    case QLocale::Polish: return 1045;
    case QLocale::Portuguese: return locale.territory() == QLocale::Portugal ? 2070 : 1046;
    case QLocale::Romanian: return 1048;
    case QLocale::Russian: return 1049;
    case QLocale::Serbian: return 2074;
    case QLocale::Slovak: return 1051;
    case QLocale::Slovenian: return 1060;
    case QLocale::Spanish:
        switch (locale.territory()) {
        case QLocale::Argentina: return 11274;
        case QLocale::Colombia: return 9226;
        case QLocale::Ecuador: return 12298;
        case QLocale::Mexico: return 2058;
        case QLocale::Venezuela: return 8202;
        default: return 3082;
        }
    case QLocale::Swedish: return 1053;
    case QLocale::Tamil: return 1097;
    case QLocale::Thai: return 1054;
    case QLocale::Turkish: return 1055;
    case QLocale::Ukrainian: return 1058;
    case QLocale::Vietnamese: return 1066;
    default: return 0;
    }
}

QString GetWebSiteAddress()
{
    return QStringLiteral("https://hollowmere.org");
}

QString GetVersionString(bool longForm)
{
    QString text = QString::number(HOLLOWMERE_VERSION_MAJOR) + u'.' + QString::number(HOLLOWMERE_VERSION_MINOR);
    if (longForm)
        text += u'.' + QString::number(HOLLOWMERE_VERSION_PATCH) + QStringLiteral(".0");
    return text;
}
