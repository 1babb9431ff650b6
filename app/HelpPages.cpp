/*
 * Chooses the help file and web addresses by the name of the current language file and hands them
 * to the desktop. PagesOfLanguage makes the choice and the Open functions take their part of its
 * result; only the help file is then looked for on the disk, with the English one as the fallback.
 * Web pages go through OpenPage, which tells the user when the desktop cannot open them.
 */
#include "app/HelpPages.h"

#include <QFileInfo>
#include <QUrl>

#include "app/ShellTexts.h"
#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "foundation/Version.h"
#include "platform/ShellOpen.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"

namespace app {

namespace {

const QString kMainSite = GetWebSiteAddress();
const QString kRussianSite = QStringLiteral("https://ru.hollowmere.org");

QString LocaleFileName()
{
    return Settings::GetSettings().GetLocaleFileName();
}

} // namespace

void OpenPage(QWidget* owner, const QUrl& url)
{
    // PreferLocalFile makes the message show a help page as a plain path instead of a file
    // address.
    if (!platform::OpenUrl(url))
        ui::ShowMessage(owner, ui::TMessageKind::Warning,
                        ui::Tr(kTextNoBrowser, kEnglishNoBrowser).arg(url.toDisplayString(QUrl::PreferLocalFile)));
}

TLanguagePages PagesOfLanguage(const QString& localeFileName)
{
    // The words are looked for anywhere in the name and in upper case, so "German.lng" and
    // "GERMAN.LNG" choose the same pages.
    const QString upper = localeFileName.toUpper();
    if (upper.contains(QStringLiteral("RUSSIAN")) || upper.contains(QStringLiteral("UKRAINIAN")))
        return {QStringLiteral("help_ru.html"), kRussianSite + u'/', kRussianSite + QStringLiteral("/support.html"),
                kRussianSite + QStringLiteral("/update.php?")};
    const struct {
        const char* word;
        const char* code;
    } languages[] = {{"GERMAN", "de"}, {"FRENCH", "fr"}, {"ITALIAN", "it"}, {"PORTUGUESE", "pt"},
                     {"POLISH", "pl"}, {"SPANISH", "es"}, {"TURKISH", "tr"}};
    for (const auto& l : languages)
        if (upper.contains(QLatin1String(l.word))) {
            // GERMAN gives "de", and so help_de.html and the pages under "/de/"; the update page
            // is the same one as for English.
            const QString code = QLatin1String(l.code);
            return {QStringLiteral("help_") + code + QStringLiteral(".html"),
                    kMainSite + u'/' + code + QStringLiteral("/index.html"),
                    kMainSite + u'/' + code + QStringLiteral("/support.html"), kMainSite + QStringLiteral("/update.php?")};
        }
    return {QStringLiteral("help_en.html"), kMainSite + u'/', kMainSite + QStringLiteral("/support.html"),
            kMainSite + QStringLiteral("/update.php?")};
}

QString HelpFolder()
{
    return GetProgramFolder() + QStringLiteral("Help/");
}

QString HelpFileFor(const QString& localeFileName)
{
    const QString own = HelpFolder() + PagesOfLanguage(localeFileName).helpFile;
    if (QFileInfo(own).isFile())
        return own;
    const QString english = HelpFolder() + QStringLiteral("help_en.html");
    return QFileInfo(english).isFile() ? english : QString();
}

QString UpdateQuery(const QString& shortVersion, const QString& build, int runMode)
{
    QString query = QStringLiteral("version=") + shortVersion + QStringLiteral("&build=") + build;
    const char* platforms[] = {"desktop", "u3", "paf", "usb"};
    // The run mode is the index into platforms: 1 adds "&platform=u3". A mode outside 0 to 3 would
    // read past the table, so the query then goes without a platform.
    if (runMode >= 0 && runMode <= 3)
        query += QStringLiteral("&platform=") + QLatin1String(platforms[runMode]);
    return query;
}

QString GetBuildNumber()
{
    // The version has three numbers of its own; the build, the fourth, is 0.
    return QStringLiteral("0");
}

void OpenHelp(QWidget* owner, bool quiet)
{
    const QString file = HelpFileFor(LocaleFileName());
    if (file.isEmpty()) {
        ui::ShowMessage(owner, ui::TMessageKind::Information,
                        ui::Tr(kTextNoHelp, kEnglishNoHelp).arg(HelpFolder()));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(file);
    if (quiet)
        platform::OpenUrl(url);
    else
        OpenPage(owner, url);
}

void OpenHomePage(QWidget* owner)
{
    OpenPage(owner, QUrl(PagesOfLanguage(LocaleFileName()).homePage));
}

void OpenSupportPage(QWidget* owner)
{
    OpenPage(owner, QUrl(PagesOfLanguage(LocaleFileName()).supportPage));
}

void OpenUpdatesPage(QWidget* owner)
{
    // The update address already ends in "?", so the query follows it directly.
    OpenPage(owner, QUrl(PagesOfLanguage(LocaleFileName()).updatePage +
                         UpdateQuery(GetVersionString(false), GetBuildNumber(), GetRunMode())));
}

QString HomePageAddress()
{
    // The main site for every language, whereas OpenHomePage opens the page of the current one.
    return kMainSite + u'/';
}

} // namespace app
