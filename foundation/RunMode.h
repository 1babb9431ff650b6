#pragma once
// Run mode and folders. The first byte of "mode.dat" beside the executable (or, when missing there,
// in "App/Hollowmere/" below it) selects where the program keeps its files:
//   0 per user (also when there is no mode file, or it cannot be read):
//                 settings in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config)
//                 + "Vemar/Hollowmere/", data in the documents folder + "Hollowmere/" (the home
//                 folder when there is no documents folder)
//   1 U3 drive:   settings in $U3_APP_DATA_PATH, data in $U3_DEVICE_DOCUMENT_PATH + "/Hollowmere Data/"
//   2 portable:   program in "App/Hollowmere/", settings in "Data/Settings/", data in "Data/"
//   3 plain folder (also with an empty mode.dat, and for any other byte):
//                 settings beside the executable, data in "Data/"
// The program's own files lie beside the executable, or for an installed program (bin/hollowmere)
// in share/hollowmere/ of its prefix.
// Folders are paths ending in "/". They are computed anew on every call and created when missing
// (one level); a folder that cannot be created is replaced by the executable folder, silently.
// Called on the user interface thread; ReadRunMode runs once at start-up before any folder is asked.
#include <QLocale>
#include <QString>
#include <cstdint>

// The folder of the running executable, ending in "/". Start-up code and tests may set it.
QString GetExecutableFolder();
void SetExecutableFolder(const QString& folder);

void ReadRunMode();
uint8_t GetRunMode();

QString GetProgramFolder();
QString GetSettingsFolder();
QString GetDataFolder();

// The desktop's documents and configuration folders (not created); empty text when unknown.
QString GetDocumentsFolder();
QString GetAppDataFolder();
QString GetEnvVar(const QString& name);

// The language code of the user's interface language (the numbers by which language files are
// chosen), from the locale; 0 for a language without a language file of its own.
uint16_t GetUILanguage(const QLocale& locale = QLocale::system());

// The program's version: "major.minor", or with `longForm` "major.minor.release.build".
QString GetVersionString(bool longForm);
// The address of the program's web site, "https://..." without a closing "/".
QString GetWebSiteAddress();
