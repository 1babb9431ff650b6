/*
 * Moves the values of the settings dialog between the stored settings, the open database and one
 * plain struct, and judges them before they are stored. CheckApplicationSettings has to pass
 * before StoreApplicationSettings is called, since storing tests neither the separators nor the
 * date format. Loading, checking and storing use the same settings object, whose formats in force
 * stand in for a separator left empty. The first day of the week has two homes: an open database
 * goes first on loading, and storing writes to both.
 */
#include "app/ApplicationSettings.h"

#include <QDir>

#include "app/SettingsSections.h"
#include "app/ShellTexts.h"
#include "app/StoredPaths.h"
#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "foundation/core/Clock.h"
#include "foundation/core/DateText.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"

namespace app {

namespace {

QString CurrentDateFormat()
{
    return QString::fromStdU16String(Settings::GetSettings().FormatSettings.shortDateFormat);
}

// Check and Store both take the separators through here, so the pair that was checked is the pair
// that gets stored.
QChar FirstOr(const QString& text, char16_t fallback)
{
    return text.isEmpty() ? QChar(fallback) : text.at(0);
}

} // namespace

QStringList LanguageFiles()
{
    QStringList names;
    // "Lang" is joined on directly, so the program folder has to end in a separator. A missing
    // folder gives an empty list.
    const QStringList files = QDir(GetProgramFolder() + QStringLiteral("Lang")).entryList({QStringLiteral("*.txt")}, QDir::Files);
    for (const QString& file : files)
        names.push_back(file.chopped(4));
    return names;
}

QString DateFormatExample(const QString& format)
{
    return QString::fromStdU16String(FormatDateWith(Clock::TodayValue(), format.toStdU16String()));
}

bool DateFormatReadsBack(const QString& format)
{
    const std::u16string f = format.toStdU16String();
    // A day above the twelfth tells day from month; several years tell whether the year is written.
    const double days[] = {Clock::TodayValue(), Clock::EncodeDate(2001, 12, 31), Clock::EncodeDate(1999, 7, 4),
                           Clock::EncodeDate(2024, 2, 29)};
    // One date that comes back on another day settles it. A format such as "d/M" holds no year,
    // and 31 December 2001 and 4 July 1999 cannot both come back from it.
    for (double day : days) {
        const std::optional<double> read = TryParseDateText(FormatDateWith(day, f), f);
        if (!read || static_cast<long long>(*read) != static_cast<long long>(day))
            return false;
    }
    return true;
}

// A folder picked in the dialog passes through here, and the text of the box does so again when it
// is stored, so a path already in stored form has to come out of ToStoredPath unchanged.
QString StoredBackupFolder(const QString& typed, const QString& dataFolder)
{
    return ToStoredPath(typed, dataFolder);
}

TApplicationSettings LoadApplicationSettings(vemar::TDataBase* db)
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    TApplicationSettings v;
    v.languages = LanguageFiles();
    const QString stored = settings.GetLocaleFileName();
    // The setting holds a path such as "Lang/English.txt", so the name is looked for inside it.
    // With no match language stays -1.
    for (int i = 0; i < v.languages.size(); ++i)
        if (stored.contains(v.languages[i] + QStringLiteral(".txt")))
            v.language = i;
    if (db && db->IsOpen()) {
        const int day = db->FirstDayOfWeek();
        // A day outside 0 to 6 in the database becomes Monday, not the nearest end: 9 gives 0, not
        // 6.
        v.firstDayOfWeek = day < 0 || day > 6 ? 0 : day;
    } else {
        v.firstDayOfWeek = settings.GetFirstDayOfWeek();
    }
    const Settings::FormatSettings& formats = settings.FormatSettings;
    v.dateFormat = settings.ReadString(kSettings, QStringLiteral("DateFormat"), CurrentDateFormat());
    v.decimalSeparator = settings.ReadString(kSettings, QStringLiteral("DecimalSeparator"),
                                             QString(QChar(formats.decimalSeparator)));
    // A thousands separator of zero shows as an empty box instead of a null character.
    v.thousandSeparator = settings.ReadString(kSettings, QStringLiteral("ThousandSeparator"),
                                              formats.thousandsSeparator ? QString(QChar(formats.thousandsSeparator))
                                                                         : QString());
    // The dialog takes 7 off the size to get a list index, so a stored 20 has to become 13 here,
    // index 6, or nothing would be selected.
    v.fontSize = ui::Clamp(settings.FontSize, 7, 13);
    v.toolbarCaptions = settings.ReadInteger(kSettings, QStringLiteral("ToolbarMenuCaptions"), 1) == 1;
    v.summaryStartPage = settings.ReadInteger(kSettings, QStringLiteral("SummaryStartPage"), 0) == 1;
    v.extraIcons = settings.ReadInteger(kSettings, QStringLiteral("ExtraIcons"), 0) == 1;
    v.backup = settings.ReadInteger(kSettings, QStringLiteral("AutomaticBackup"), 1) == 1;
    v.backupTime = ui::Clamp(settings.ReadInteger(kSettings, QStringLiteral("BackupTime"), 1), 0, 2);
    v.backupFolder = settings.ReadString(kSettings, QStringLiteral("BackupFolder"), QString());
    return v;
}

QString CheckApplicationSettings(const TApplicationSettings& v)
{
    const Settings::FormatSettings& formats = Settings::GetSettings().FormatSettings;
    // Compared after the fallback, since an empty box can clash too: with "," in force for
    // thousands, an empty thousands box and a decimal "," are refused.
    if (FirstOr(v.decimalSeparator, formats.decimalSeparator) ==
        FirstOr(v.thousandSeparator, formats.thousandsSeparator))
        return ui::Tr(kTextSeparatorsEqual, kEnglishSeparatorsEqual);
    if (!DateFormatReadsBack(v.dateFormat))
        return ui::Tr(kTextDateFormatUnreadable, kEnglishDateFormatUnreadable).arg(v.dateFormat);
    return {};
}

void StoreApplicationSettings(const TApplicationSettings& v, vemar::TDataBase* db)
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    // With no language selected the index is -1, and the stored language file stays as it was.
    if (v.language >= 0 && v.language < v.languages.size())
        settings.SetLocaleFileName(QStringLiteral("Lang/") + v.languages[v.language] + QStringLiteral(".txt"));
    settings.WriteInteger(kSettings, QStringLiteral("ToolbarMenuCaptions"), v.toolbarCaptions ? 1 : 0);
    const Settings::FormatSettings& formats = settings.FormatSettings;
    // Both separators are worked out before SetFormats, because formats refers to the live
    // settings object that the call may change.
    const QChar thousands = FirstOr(v.thousandSeparator, formats.thousandsSeparator);
    const QChar decimal = FirstOr(v.decimalSeparator, formats.decimalSeparator);
    settings.SetFormats(v.dateFormat, decimal, thousands);
    // Only a day chosen anew is a change: the same day stamped again would win the next merge over
    // another computer's later choice.
    const int day = ui::Clamp(v.firstDayOfWeek, 0, 6);
    if (db && db->IsOpen() && db->FirstDayOfWeek() != day)
        db->SetFirstDayOfWeek(static_cast<uint8_t>(day));
    settings.SetFirstDayOfWeek(v.firstDayOfWeek);
    settings.WriteInteger(kSettings, QStringLiteral("ExtraIcons"), v.extraIcons ? 1 : 0);
    settings.WriteInteger(kSettings, QStringLiteral("SummaryStartPage"), v.summaryStartPage ? 1 : 0);
    settings.WriteInteger(kSettings, QStringLiteral("AutomaticBackup"), v.backup ? 1 : 0);
    settings.WriteInteger(kSettings, QStringLiteral("BackupTime"), v.backupTime);
    // Held to the range once more, so that the field in memory and the stored value take the same
    // number.
    settings.FontSize = ui::Clamp(v.fontSize, 7, 13);
    settings.WriteInteger(kMain, QStringLiteral("FontSize"), settings.FontSize);
    settings.WriteString(kSettings, QStringLiteral("BackupFolder"), StoredBackupFolder(v.backupFolder, GetDataFolder()));
}

} // namespace app
