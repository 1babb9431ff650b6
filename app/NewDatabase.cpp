/*
 * Picks the demo and template files by language and writes new database files. The path helpers
 * build on each other: the settings' language file name chooses the suffix, the run mode the
 * folder. WriteNewDatabase first refuses what it must, then saves the open database, and only then
 * fills the target through a second database object.
 */
#include "app/NewDatabase.h"

#include <QFileInfo>

#include "app/FileCopy.h"
#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "store/DataBase.h"

namespace app {

bool UsesRussianDatabases(const QString& localeFileName)
{
    const QString upper = localeFileName.toUpper();
    return upper.contains(QStringLiteral("RUSSIAN")) || upper.contains(QStringLiteral("UKRAINIAN"));
}

QString DefaultDataFilesFolder()
{
    if (GetRunMode() == 2)
        return GetExecutableFolder() + QStringLiteral("App/DefaultData/");
    return GetProgramFolder() + QStringLiteral("Demo/");
}

namespace {
QString LanguageFile(const char* kind)
{
    const bool ru = UsesRussianDatabases(Settings::GetSettings().GetLocaleFileName());
    // With kind "template", a language file named "Ukrainian.lng" gives "template_ru.xqd" and
    // "German.lng" gives "template_en.xqd".
    return DefaultDataFilesFolder() + QLatin1String(kind) + (ru ? QStringLiteral("_ru.xqd") : QStringLiteral("_en.xqd"));
}
} // namespace

QString PrepareTemplateBase() { return LanguageFile("template"); }

QString DemoSourcePath() { return LanguageFile("demo"); }

bool PrepareDemoBase()
{
    return CopyFileSafely(DemoSourcePath(), GetDataFolder() + QStringLiteral("Demo.xqd"));
}

QString WithDatabaseExtension(const QString& name)
{
    const QString fileName = QFileInfo(name).fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // Only the file name is searched, so a dot in a folder does not count: "my.dir/base" becomes
    // "my.dir/base.xqd", and "base.XQD" becomes "base.XQD.xqd".
    if (dot >= 0 && fileName.mid(dot) == QStringLiteral(".xqd"))
        return name;
    return name + QStringLiteral(".xqd");
}

bool MayCopyStructure(vemar::TDataBase& open) { return open.IsOpen() && open.CurrentUser() == 0; }

TNewDatabaseOutcome WriteNewDatabase(vemar::TDataBase& open, const QString& target, const TNewDatabaseChoice& choice,
                                     const QString& templatePath, int& status)
{
    status = 0;
    const std::u16string targetPath = target.toStdU16String();
    // The copy is made on a database object of its own, where nobody is logged in: the open
    // database's user decides.
    if (choice.copyStructure && open.IsOpen() && !MayCopyStructure(open))
        return TNewDatabaseOutcome::NotAdministrator;
    if (open.IsOpen()) {
        if (QFileInfo(target).absoluteFilePath() ==
            QFileInfo(QString::fromStdU16String(open.Path())).absoluteFilePath())
            return TNewDatabaseOutcome::TargetIsOpen;
        // The structure copy below reads the file at open.Path(), not the object in memory, so
        // unsaved changes would be missing from it.
        status = open.SaveDataBase(false);
        if (status != 0)
            return TNewDatabaseOutcome::SaveFailed;
    }
    vemar::TDataBase work;
    if (choice.copyStructure && open.IsOpen()) {
        status = work.OpenDataBase(open.Path());
        // Both named codes come with an opened file, so the copy goes on; the result of
        // FillDefaultContents then replaces them.
        if (status == 0 || status == vemar::dbConverted || status == vemar::dbOccurrencesHeldBack)
            status = work.FillDefaultContents(targetPath, choice.keepCurrencies, choice.keepAccounts,
                                              choice.keepCategories, choice.keepUsers);
    } else {
        // The template's own status stays in a local: when it does not open with 0, an empty
        // database is created instead, and status tells only how the writing went. The keep
        // choices are not read here.
        const int opened = work.OpenDataBase(templatePath.toStdU16String());
        status = opened == 0 ? work.FillDefaultContents(targetPath, true, true, true, true)
                             : work.CreateDataBase(targetPath);
    }
    return status == 0 ? TNewDatabaseOutcome::Written : TNewDatabaseOutcome::WriteFailed;
}

} // namespace app
