#pragma once
// What the settings dialog shows and stores: the language, the date and number formats, the first
// day of the week, the font size, the toolbar captions, the start page, the extra icons and the
// automatic backup. Load reads the settings (values out of range held to their range), Check tells
// why OK must be refused (equal separators, a date format whose dates could not be typed in again),
// Store writes them and puts the formats into force. User interface thread only.
#include <QString>
#include <QStringList>

namespace vemar {
class TDataBase;
}

namespace app {

struct TApplicationSettings {
    QStringList languages;     // the language files' names without ".txt", as listed
    int language = -1;         // index into languages; -1 none
    QString dateFormat;
    QString decimalSeparator;  // the text of the box; its first character counts
    QString thousandSeparator;
    int firstDayOfWeek = 0;    // 0 Monday .. 6 Sunday
    int fontSize = 10;         // 7 .. 13
    bool toolbarCaptions = true;
    bool summaryStartPage = false;
    bool extraIcons = false;
    bool backup = true;
    int backupTime = 1;        // 0 day, 1 week, 2 month
    QString backupFolder;      // as the box shows it
};

// db: the open database (its first day of the week), or null.
TApplicationSettings LoadApplicationSettings(vemar::TDataBase* db);
// Empty when the values may be stored, else the message that says why not.
QString CheckApplicationSettings(const TApplicationSettings& values);
void StoreApplicationSettings(const TApplicationSettings& values, vemar::TDataBase* db);

// The language files of the program folder ("Lang/*.txt"), names without the extension.
QStringList LanguageFiles();
// Today written with the format.
QString DateFormatExample(const QString& format);
// True when dates written with the format read back as the same days (day, month and year).
bool DateFormatReadsBack(const QString& format);
// The backup folder as stored: inside the data folder relative to it ("../Saves"), else as typed.
QString StoredBackupFolder(const QString& typed, const QString& dataFolder);

} // namespace app
