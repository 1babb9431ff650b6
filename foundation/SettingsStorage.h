#pragma once
// The settings file: one INI file (the executable's name + ".ini" in the settings folder) with the
// sections "Main", "Settings", "MainSettings" and one section per window or list view.
//
// Every typed read names its own default and goes to the file; every write is flushed at once. A
// storage made over an empty path (GetSettings before CreateSettings) reads only defaults and writes
// nowhere; a write that cannot be carried out is logged and never thrown at the caller.
//
// The storage also holds the number and date formats of the user interface: the locale's (QLocale,
// given at construction) with the separators and the short date format replaced by the stored ones.
// It publishes them to foundation_core (Settings::SetCurrentFormatSettings and
// SetCurrentFirstDayOfWeek) when it is created, when SetFormats changes them and when the first day of
// the week is read or written, so that code without Qt - the store writing amounts - uses the same.
//
// Only the user interface thread uses the storage.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "foundation/core/FormatSettings.h"
#include "foundation/core/NumberText.h"

namespace Settings {

class IniFile;

// One column of a list view. ColumnType, Order, Visible and Width are stored; the view sets
// RightAligned, Caption and Disabled after loading.
struct TColumn {
    int32_t ColumnType = 0;
    int32_t Order = 0;
    bool Visible = false;
    int32_t Width = 0;
    bool RightAligned = false;
    QString Caption;
    bool Disabled = false;
};

class CSettingsStorage {
public:
    explicit CSettingsStorage(const QString& path, const QLocale& locale = QLocale::system());
    ~CSettingsStorage();
    CSettingsStorage(const CSettingsStorage&) = delete;
    CSettingsStorage& operator=(const CSettingsStorage&) = delete;

    // False for a storage without a file (empty path).
    bool HasFile() const { return ini_ != nullptr; }
    // The settings file's path (empty without one), and whether something is there that cannot be
    // read: the program then runs on the defaults and never writes over it.
    QString Path() const;
    bool Unreadable() const;

    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    // A key present with an empty value gives empty text, not the default.
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    QString ReadMainString(const QString& key, const QString& defaultValue) const;

    int GetFormFontSize() const;  // FontSize clamped to 8..10
    int GetFirstDayOfWeek();      // stored or the locale's, clamped to 0..6
    void SetFirstDayOfWeek(int day);

    QString FormatAmount(double value, int digits) const;
    QString FormatNumber(double value, FloatFormat format, int digits, int precision) const;
    QString FormatDateValue(double value) const;
    // Stores and puts into force the short date format and the separators (a thousands separator
    // equal to the decimal one means no grouping).
    void SetFormats(const QString& dateFormat, QChar decimalSeparator, QChar thousandsSeparator);

    QString GetLastOpened(const QString& defaultValue) const;
    void SetLastOpened(const QString& path);
    int GetMainWindowWidth(int defaultValue) const;
    int GetMainWindowHeight(int defaultValue) const;
    void SetMainWindowWidth(int value);
    void SetMainWindowHeight(int value);
    bool GetMainWindowMaximized(bool defaultValue) const;
    void SetMainWindowMaximized(bool value);

    // Tax-rate history (fractions, newest first, at most 16; a stored integer is the rate x 1,000,000).
    void LoadTaxHistory(std::vector<double>& rates) const;
    void AddTaxRate(double rate);

    // `count` columns numbered from 0 read from the view's section, sorted by Order (stable).
    void LoadColumnSettings(const QString& section, std::vector<TColumn>& columns, int count) const;
    void SaveColumnWidth(const QString& section, int column, int width);

    double GetLastUpdatesCheck() const;  // a whole-day date value, 0 when never
    void SetLastUpdatesCheck(double day);

    // The language file relative to the program folder ("Lang/English.txt"). The first call stores
    // the default chosen by the interface language; a stored name always wins.
    QString GetLocaleFileName();
    QString GetLocaleFileNameFor(uint16_t languageCode, const QString& programFolder);
    void SetLocaleFileName(const QString& name);

    // Recent database files, newest first, at most five.
    QStringList LoadRecentFiles() const;
    void AddRecentFile(const QString& path);
    void ClearRecentFiles();

    // Values the windows share while the program runs (not stored, except AccountsPanelWidth, which
    // is read at construction and written at destruction, and FontSize, which the settings dialog
    // stores itself).
    double LastEntryDate = 0;
    uint8_t LastTransactionStatus = 1;
    int32_t AccountsPanelWidth = 250;
    Settings::FormatSettings FormatSettings;
    std::set<uint64_t> AccountSelection;
    int32_t LocaleFirstDayOfWeek = 0;
    int32_t FontSize = 10;

private:
    std::unique_ptr<IniFile> ini_;
    Settings::FormatSettings locale_;
};

// The default language file of a language code ("Lang/English.txt" for codes without one).
QString DefaultLocaleFileName(uint16_t languageCode);

// The program-wide storage. CreateSettings replaces (and destroys) the one before; GetSettings
// without one makes a storage without a file and logs "Settings not initialized!".
void CreateSettings(const QString& path);
CSettingsStorage& GetSettings();
void FreeSettings();

// The font family of forms: empty text, which keeps the desktop's default user interface font.
QString GetUIFontName();

}  // namespace Settings
