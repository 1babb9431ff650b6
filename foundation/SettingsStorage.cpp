/*
 * Keeps the program's settings in one shared object on top of the INI file. CreateSettings builds
 * it, GetSettings hands it out and FreeSettings destroys it. The constructor loads panel width,
 * font size and formats into fields and publishes the formats for the text functions; other values
 * are read from the file at each call. Reads and writes of single keys pass through ReadString and
 * WriteString, which turn a missing file into defaults and a failed write into a log entry. Lists
 * such as tax rates and recent files are stored as numbered keys, newest first.
 */
#include "foundation/SettingsStorage.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/IniFile.h"
#include "foundation/LocaleFormats.h"
#include "foundation/RunMode.h"
#include "foundation/SharedKeys.h"
#include "foundation/core/Clock.h"
#include "foundation/core/DateText.h"
#include "foundation/core/Logger.h"

namespace Settings {
namespace {

const QString kMain = QStringLiteral("Main");
const QString kSettings = QStringLiteral("Settings");
const QString kLastOpened = QStringLiteral("LastOpened");
const QString kAccountsPanelWidth = QStringLiteral("AccountsPanelWidth");
// Followed by a slot number, "LastOpened_0" to "LastOpened_4"; the key without a number is a
// separate setting, see GetLastOpened.
const QString kLastOpenedPrefix = QStringLiteral("LastOpened_");
const QString kLocaleFileName = QStringLiteral("LocaleFileName");
const QString kLastUpdatesCheck = QStringLiteral("LastUpdatesCheck");
const QString kTaxHistoryPrefix = QStringLiteral("TaxHistory_");
const QString kEnglishFile = QStringLiteral("Lang/English.txt");

constexpr int kTaxHistorySize = 16;
constexpr int kRecentFiles = 5;
// One bound for the tax-rate history, on writing and on reading: a rate is a fraction between -1.0
// and 1.0, stored times 1,000,000.
constexpr double kTaxRateBound = 1.0;
constexpr int kTaxStoredBound = 1000000;

char16_t FirstCharOr(const QString& text, char16_t fallback)
{
    return text.isEmpty() ? fallback : text.at(0).unicode();
}

// The counterpart of FirstCharOr: 0 becomes empty text, and FirstCharOr turns empty text into its
// fallback, so a locale without a thousands separator comes through as 0 again.
QString OneChar(char16_t c)
{
    return c == 0 ? QString() : QString(QChar(c));
}

// The holder is built on first use. When that happens after start-up, it is destroyed at exit
// before the key strings above, which the destructor of the settings object still needs.
std::unique_ptr<CSettingsStorage>& Instance()
{
    static std::unique_ptr<CSettingsStorage> instance;
    return instance;
}

}  // namespace

// The order matters: ini_ must exist before the first read, and the locale's formats must be known
// before the stored ones, because they serve as defaults. An empty path leaves ini_ null, and
// every read then gives its default.
CSettingsStorage::CSettingsStorage(const QString& path, const QLocale& locale)
{
    LastEntryDate = Clock::TodayValue();
    LastTransactionStatus = 1;
    if (!path.isEmpty())
        ini_ = std::make_unique<IniFile>(path);
    AccountsPanelWidth = ReadInteger(kMain, kAccountsPanelWidth, 250);
    FontSize = std::clamp(ReadInteger(kMain, QStringLiteral("FontSize"), 10), 6, 18);

    locale_ = FormatSettingsFromLocale(locale);
    SetLocaleFormatSettings(locale_);
    // Starts as a copy of the locale's formats, so month and day names stay those of the locale;
    // only the date pattern and the separators are replaced below.
    FormatSettings = locale_;
    FormatSettings.shortDateFormat =
        ReadString(kSettings, QStringLiteral("DateFormat"), QString::fromStdU16String(locale_.shortDateFormat))
            .toStdU16String();
    // A stored value that is empty counts like a missing one: both give the locale's separator.
    // Only the first character of a longer value is used.
    FormatSettings.decimalSeparator =
        FirstCharOr(ReadString(kSettings, QStringLiteral("DecimalSeparator"), OneChar(locale_.decimalSeparator)),
                    locale_.decimalSeparator);
    FormatSettings.thousandsSeparator =
        FirstCharOr(ReadString(kSettings, QStringLiteral("ThousandSeparator"), OneChar(locale_.thousandsSeparator)),
                    locale_.thousandsSeparator);
    // One character cannot both group digits and mark decimals. With a locale of "," for decimals
    // and "." for thousands, a stored DecimalSeparator of "." makes both equal, and grouping is
    // dropped.
    if (FormatSettings.thousandsSeparator == FormatSettings.decimalSeparator)
        FormatSettings.thousandsSeparator = 0;
    if (FormatSettings.decimalSeparator == 0)
        FormatSettings.decimalSeparator = u'.';
    // The separator follows the pattern in use, not the locale: a stored "yyyy-MM-dd" gives "-". A
    // pattern without one keeps the locale's separator.
    if (const char16_t separator = DateSeparatorOf(FormatSettings.shortDateFormat); separator != 0)
        FormatSettings.dateSeparator = separator;
    LocaleFirstDayOfWeek = locale_.firstDayOfWeek;
    SetCurrentFormatSettings(FormatSettings);
    // Called for its side effect of publishing the day. It falls back on LocaleFirstDayOfWeek,
    // which must therefore be set first.
    GetFirstDayOfWeek();
    Logger::LogInfo(u"SettingsStorage v1.0 initialized");
}

CSettingsStorage::~CSettingsStorage()
{
    // The panel width is changed in memory and stored here, so this must come before ini_ is
    // released; after that the write would only log an error.
    WriteInteger(kMain, kAccountsPanelWidth, AccountsPanelWidth);
    ini_.reset();
    Logger::LogInfo(u"SettingsStorage uninitialized");
}

QString CSettingsStorage::Path() const
{
    return ini_ ? ini_->Path() : QString();
}

bool CSettingsStorage::Unreadable() const
{
    return ini_ && ini_->Unreadable();
}

// The empty default makes a missing key fail the conversion just as text that is no number, or a
// number too large for int, does; all of them give defaultValue. Negative and odd numbers pass, so
// callers clamp where a range matters.
int CSettingsStorage::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void CSettingsStorage::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

QString CSettingsStorage::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    if (!ini_)
        return defaultValue;
    // The default stands in only for an absent key or an unreadable file. A key stored with an
    // empty value returns empty text.
    return ini_->Read(section, key).value_or(defaultValue);
}

// A failure is logged and not reported to the caller, so values already held in memory can differ
// from the file afterwards.
void CSettingsStorage::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (!ini_) {
        Logger::LogError((QStringLiteral("Settings not initialized, not written: [") + section +
                          QStringLiteral("] ") + key)
                             .toStdU16String());
        return;
    }
    if (!ini_->Write(section, key, value))
        Logger::LogError((QStringLiteral("Settings write failed: ") + ini_->Path() + QStringLiteral(" [") + section +
                          QStringLiteral("] ") + key)
                             .toStdU16String());
}

QString CSettingsStorage::ReadMainString(const QString& key, const QString& defaultValue) const
{
    return ReadString(kMain, key, defaultValue);
}

// Forms follow the chosen size only within a narrow range: a FontSize of 14 gives 10, and 6 gives
// 8.
int CSettingsStorage::GetFormFontSize() const
{
    return std::clamp(FontSize, 8, 10);
}

// Reading also publishes the day to the text functions. A number outside the week is pulled to the
// nearest end, so a stored 9 becomes 6.
int CSettingsStorage::GetFirstDayOfWeek()
{
    const int day = std::clamp(ReadInteger(kMain, QStringLiteral("FirstDayOfWeek"), LocaleFirstDayOfWeek), 0, 6);
    SetCurrentFirstDayOfWeek(day);
    return day;
}

void CSettingsStorage::SetFirstDayOfWeek(int day)
{
    WriteInteger(kMain, QStringLiteral("FirstDayOfWeek"), day);
    SetCurrentFirstDayOfWeek(day);
}

QString CSettingsStorage::FormatAmount(double value, int digits) const
{
    return QString::fromStdU16String(
        FormatAmountWith(value, digits, FormatSettings.decimalSeparator, FormatSettings.thousandsSeparator));
}

QString CSettingsStorage::FormatNumber(double value, FloatFormat format, int digits, int precision) const
{
    return QString::fromStdU16String(FormatNumberWith(value, format, digits, precision,
                                                      FormatSettings.decimalSeparator,
                                                      FormatSettings.thousandsSeparator));
}

QString CSettingsStorage::FormatDateValue(double value) const
{
    return QString::fromStdU16String(FormatDateValueWith(value, FormatSettings));
}

void CSettingsStorage::SetFormats(const QString& dateFormat, QChar decimalSeparator, QChar thousandsSeparator)
{
    WriteString(kSettings, QStringLiteral("DateFormat"), dateFormat);
    WriteString(kSettings, QStringLiteral("DecimalSeparator"), QString(decimalSeparator));
    WriteString(kSettings, QStringLiteral("ThousandSeparator"), QString(thousandsSeparator));
    FormatSettings.shortDateFormat = dateFormat.toStdU16String();
    FormatSettings.decimalSeparator = decimalSeparator.unicode();
    // The file keeps the character as given while memory drops it when it equals the decimal
    // separator; the constructor applies the same rule at the next start, so both agree.
    FormatSettings.thousandsSeparator =
        thousandsSeparator == decimalSeparator ? char16_t{0} : thousandsSeparator.unicode();
    if (const char16_t separator = DateSeparatorOf(FormatSettings.shortDateFormat); separator != 0)
        FormatSettings.dateSeparator = separator;
    SetCurrentFormatSettings(FormatSettings);
}

QString CSettingsStorage::GetLastOpened(const QString& defaultValue) const
{
    return ReadMainString(kLastOpened, defaultValue);
}

void CSettingsStorage::SetLastOpened(const QString& path)
{
    WriteString(kMain, kLastOpened, path);
}

int CSettingsStorage::GetMainWindowWidth(int defaultValue) const
{
    return ReadInteger(kMain, Key(SharedHeaderConstants::WindowWidth), defaultValue);
}

int CSettingsStorage::GetMainWindowHeight(int defaultValue) const
{
    return ReadInteger(kMain, Key(SharedHeaderConstants::WindowHeight), defaultValue);
}

void CSettingsStorage::SetMainWindowWidth(int value)
{
    WriteInteger(kMain, Key(SharedHeaderConstants::WindowWidth), value);
}

void CSettingsStorage::SetMainWindowHeight(int value)
{
    WriteInteger(kMain, Key(SharedHeaderConstants::WindowHeight), value);
}

bool CSettingsStorage::GetMainWindowMaximized(bool defaultValue) const
{
    return ReadInteger(kMain, Key(SharedHeaderConstants::WindowMaximized), defaultValue ? 1 : 0) != 0;
}

void CSettingsStorage::SetMainWindowMaximized(bool value)
{
    WriteInteger(kMain, Key(SharedHeaderConstants::WindowMaximized), value ? 1 : 0);
}

// Slots holding 0 are skipped, so an unused slot and a rate of zero look alike and the result has
// no gaps. A stored 77500 gives 0.0775.
void CSettingsStorage::LoadTaxHistory(std::vector<double>& rates) const
{
    rates.clear();
    for (int n = 0; n < kTaxHistorySize; ++n) {
        const int stored =
            std::clamp(ReadInteger(kMain, kTaxHistoryPrefix + QString::number(n), 0), -kTaxStoredBound, kTaxStoredBound);
        if (stored != 0)
            rates.push_back(stored * 0.000001);
    }
}

// Moves the rate to the front: adding 0.0775 to a history of 0.05, 0.0775 stores 0.0775, 0.05. In
// a full history a new rate makes seventeen entries, and the loop leaves the oldest unwritten.
void CSettingsStorage::AddTaxRate(double rate)
{
    rate = ClampDouble(rate, -kTaxRateBound, kTaxRateBound);
    if (std::isnan(rate))
        rate = 0;
    std::vector<double> rates;
    LoadTaxHistory(rates);
    // Rates closer than ten stored units count as the same one, which also absorbs the rounding of
    // the conversion to and from integers.
    std::erase_if(rates, [rate](double r) { return std::fabs(r - rate) < 0.00001; });
    rates.insert(rates.begin(), rate);
    // Rounding rather than truncating keeps a product that falls just below a whole number from
    // losing a unit with each load and store.
    for (size_t i = 0; i < rates.size() && i < kTaxHistorySize; ++i)
        WriteInteger(kMain, kTaxHistoryPrefix + QString::number(i), static_cast<int>(std::lround(rates[i] * 1000000)));
}

// Fills one entry per column type from 0 to count - 1, then sorts them by stored order, so a
// position in the result is not a column type; use ColumnType for that. A count of zero or less
// gives an empty list.
void CSettingsStorage::LoadColumnSettings(const QString& section, std::vector<TColumn>& columns, int count) const
{
    columns.clear();
    // Three keys a column, read from one reading of the file.
    std::vector<QString> keys;
    keys.reserve(3 * static_cast<size_t>(std::max(count, 0)));
    for (int n = 0; n < count; ++n) {
        // The lookups below rely on this order of three: column 2 has its visibility at index 6,
        // its order at 7 and its width at 8.
        keys.push_back(PrefixedKey(SharedHeaderConstants::ShowColumns_, n));
        keys.push_back(PrefixedKey(SharedHeaderConstants::ColumnsOrder_, n));
        keys.push_back(PrefixedKey(SharedHeaderConstants::ColumnWidth_, n));
    }
    const std::vector<std::optional<QString>> values =
        ini_ ? ini_->ReadKeys(section, keys) : std::vector<std::optional<QString>>(keys.size());
    const auto integer = [&](size_t k, int defaultValue) {
        bool ok = false;
        const int value = values[k].value_or(QString()).toInt(&ok, 10);
        return ok ? value : defaultValue;
    };
    for (int n = 0; n < count; ++n) {
        TColumn column;
        column.ColumnType = n;
        // Without a stored value, column 0 and columns 2 to 8 are shown, while column 1 and those
        // from 9 on are hidden.
        const int shownByDefault = (n == 1 || n > 8) ? 0 : 1;
        const size_t at = 3 * static_cast<size_t>(n);
        column.Visible = integer(at, shownByDefault) == 1;
        column.Order = integer(at + 1, n);
        column.Width = integer(at + 2, n == 0 ? 150 : 110);
        columns.push_back(std::move(column));
    }
    // Stable, so columns with the same stored order stay in the order of their types.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const TColumn& a, const TColumn& b) { return a.Order < b.Order; });
}

void CSettingsStorage::SaveColumnWidth(const QString& section, int column, int width)
{
    WriteInteger(section, PrefixedKey(SharedHeaderConstants::ColumnWidth_, column), width);
}

double CSettingsStorage::GetLastUpdatesCheck() const
{
    return ReadInteger(kMain, kLastUpdatesCheck, 0);
}

void CSettingsStorage::SetLastUpdatesCheck(double day)
{
    const double whole = std::trunc(day);
    // Clamped before the cast, since converting a double outside the range of int is undefined.
    // Infinity and NaN become 0, the value that is also read when no check was stored; 45123.7 is
    // stored as 45123.
    const int stored = std::isfinite(whole) ? static_cast<int>(std::clamp(whole, -2147483648.0, 2147483647.0)) : 0;
    WriteInteger(kMain, kLastUpdatesCheck, stored);
}

// Regional codes share a file unless they have one of their own: 3082 gives "Lang/Spanish.txt" but
// 2058 "Lang/Spanish (Mexico).txt". English has no entry, so its codes reach the final return like
// unknown ones and 0.
QString DefaultLocaleFileName(uint16_t languageCode)
{
    struct Entry {
        const char* file;
        std::initializer_list<uint16_t> codes;
    };
    // Being static, the table also keeps the arrays behind its initializer lists alive between
    // calls.
    static const Entry kFiles[] = {
        {"Albanian", {1052}},
        {"Arabic", {1025, 2049, 3073, 4097, 5121, 6145, 7169, 8193, 9217, 10241, 11265, 12289, 13313, 14337, 15361, 16385}},
        {"Azeri", {1068, 2092}},
        {"Bulgarian", {1026}},
        {"Chinese (simplified)", {1028, 2052, 3076, 4100, 5124}},
        {"Croatian", {1050}},
        {"Czech", {1029}},
        {"Danish", {1030}},
        {"Dutch", {1043, 2067}},
        {"Estonian", {1061}},
        {"French", {1036, 2060, 3084, 4108, 5132, 6156}},
        {"Georgian", {1079}},
        {"German", {1031, 2055, 3079, 4103, 5127}},
        {"Hebrew", {1037}},
        {"Hungarian", {1038}},
        {"Icelandic", {1039}},
        {"Indonesian", {1057}},
        {"Italian", {1040, 2064}},
        {"Latvian", {1062}},
        {"Lithuanian", {1063}},
        {"Polish", {1045}},
        {"Portuguese", {1046, 2070}},
        {"Romanian", {1048}},
        {"Russian", {1049}},
        {"Serbian", {2074, 3098}},
        {"Slovak", {1051}},
        {"Slovenian", {1060}},
        {"Spanish (Argentina)", {11274}},
        {"Spanish (Colombia)", {9226}},
        {"Spanish (Ecuador)", {12298}},
        {"Spanish (Mexico)", {2058}},
        {"Spanish (Venezuela)", {8202}},
        {"Spanish", {1034, 3082, 4106, 5130, 6154, 7178, 10250, 13322, 14346, 15370, 16394, 17418, 18442, 19466, 20490}},
        {"Swedish", {1053, 2077}},
        {"Tamil", {1097}},
        {"Thai", {1054}},
        {"Turkish", {1055}},
        {"Ukrainian", {1058}},
        {"Vietnamese", {1066}},
    };
    for (const Entry& entry : kFiles)
        if (std::find(entry.codes.begin(), entry.codes.end(), languageCode) != entry.codes.end())
            return QStringLiteral("Lang/") + QString::fromLatin1(entry.file) + QStringLiteral(".txt");
    return kEnglishFile;
}

QString CSettingsStorage::GetLocaleFileName()
{
    return GetLocaleFileNameFor(GetUILanguage(), GetProgramFolder());
}

// The language code matters only while no name is stored. The first call writes its choice, and
// later calls return that even if the system language has changed.
QString CSettingsStorage::GetLocaleFileNameFor(uint16_t languageCode, const QString& programFolder)
{
    QString name = DefaultLocaleFileName(languageCode);
    // Only the default is checked for existence; a stored name is returned unchecked.
    if (!QFileInfo::exists(programFolder + name))
        name = kEnglishFile;
    if (ReadMainString(kLocaleFileName, QString()).isEmpty())
        WriteString(kMain, kLocaleFileName, name);
    // Read again so that a stored choice wins; the name found above serves when the key is still
    // absent, as without a settings file.
    return ReadMainString(kLocaleFileName, name);
}

void CSettingsStorage::SetLocaleFileName(const QString& name)
{
    WriteString(kMain, kLocaleFileName, name);
}

// The first empty slot ends the list, so a path must not follow a gap. Repeated paths are dropped,
// comparing case because file names may differ by it alone.
QStringList CSettingsStorage::LoadRecentFiles() const
{
    QStringList files;
    for (int n = 0; n < kRecentFiles; ++n) {
        const QString path = ReadMainString(kLastOpenedPrefix + QString::number(n), QString());
        if (path.isEmpty())
            break;
        if (!files.contains(path, Qt::CaseSensitive))
            files.append(path);
    }
    return files;
}

// With A, B, C stored, adding C writes C, A, B. One removal is enough because LoadRecentFiles
// returns no duplicates, and a sixth path falls off the end.
void CSettingsStorage::AddRecentFile(const QString& path)
{
    QStringList files = LoadRecentFiles();
    files.removeOne(path);
    files.prepend(path);
    for (int i = 0; i < files.size() && i < kRecentFiles; ++i)
        if (!files[i].isEmpty())
            WriteString(kMain, kLastOpenedPrefix + QString::number(i), files[i]);
}

// The keys stay in the file with empty values, which LoadRecentFiles takes as the end of the list.
void CSettingsStorage::ClearRecentFiles()
{
    for (int n = 0; n < kRecentFiles; ++n)
        WriteString(kMain, kLastOpenedPrefix + QString::number(n), QString());
}

void CreateSettings(const QString& path)
{
    // The new object has read its file before the old one is destroyed and writes its panel width.
    // References from an earlier GetSettings are invalid afterwards.
    Instance() = std::make_unique<CSettingsStorage>(path);
}

CSettingsStorage& GetSettings()
{
    std::unique_ptr<CSettingsStorage>& instance = Instance();
    if (!instance) {
        // The substitute has no file: reads give defaults and writes are logged and dropped. It
        // stays in place, so this error is logged once, until FreeSettings or CreateSettings
        // replaces it.
        instance = std::make_unique<CSettingsStorage>(QString());
        Logger::LogError(u"Settings not initialized!");
    }
    return *instance;
}

void FreeSettings()
{
    // Destroying the object stores the panel width, so this belongs after the last change to it.
    Instance().reset();
}

QString GetUIFontName()
{
    return QString();
}

}  // namespace Settings
