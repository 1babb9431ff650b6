#pragma once
// The help page and the program's web pages. The help is an HTML page installed beside the program
// ("Help/help_<language>.html", the English one when the language has none); when none is installed
// the user is told so. The web addresses are the program's own fixed ones; a page opens in the
// desktop's browser and nothing is downloaded by this program. User interface thread only.
#include <QString>

class QUrl;
class QWidget;

namespace app {

struct TLanguagePages {
    QString helpFile;   // "help_en.html"...
    QString homePage;   // full address
    QString supportPage;
    QString updatePage; // the address before the query
};
// The pages of the language file name (by the words RUSSIAN, UKRAINIAN, GERMAN, FRENCH, ITALIAN,
// PORTUGUESE, POLISH, SPANISH, TURKISH in it, in that order; English otherwise).
TLanguagePages PagesOfLanguage(const QString& localeFileName);

// The folder of the help pages (ends in "/").
QString HelpFolder();
// The help page to open for the language: the language's own, else the English one; empty when
// neither is installed.
QString HelpFileFor(const QString& localeFileName);

// "version=0.1&build=0&platform=usb": the query of the update page for the run mode.
QString UpdateQuery(const QString& shortVersion, const QString& build, int runMode);
// The build number of the program (the fourth number of its version).
QString GetBuildNumber();

// Hands the address to the desktop's browser; says so over owner when the desktop has no program
// to show it.
void OpenPage(QWidget* owner, const QUrl& url);
// Each says so over owner when the desktop has no program to show the page; OpenHelp with quiet
// set (beside the start dialog) says only that no help is installed.
void OpenHelp(QWidget* owner, bool quiet = false);
void OpenHomePage(QWidget* owner);
void OpenSupportPage(QWidget* owner);
void OpenUpdatesPage(QWidget* owner);
// The address of the program's web site shown in the About box.
QString HomePageAddress();

} // namespace app
