/*
 * Checks a settings store against real INI files, one temporary folder per test. The usual path is
 * to write raw text or call setters, build a storage on that path, then compare what it reads back
 * with the defaults passed in. Values that must survive a restart are checked by destroying one
 * storage and building another on the same file. Building a storage also puts its separators and
 * first day of the week in force for the whole process, so the fixture resets these after each
 * test. A storage writes to its file on destruction too, so scopes and declaration order matter
 * here.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <cmath>
#include <vector>

#include "foundation/LogCapture.h"
#include "foundation/SettingsStorage.h"
#include "foundation/TempFolder.h"
#include "foundation/core/Clock.h"
#include "foundation/core/FormatSettings.h"
#include "foundation/core/NumberText.h"

namespace {

using Settings::CSettingsStorage;

// A fixed locale keeps the expected separators, date order and first weekday independent of the
// machine that runs the tests.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// GoogleTest builds a new fixture for each test, so no settings file is carried from one test to
// the next; only the process-wide state needs resetting by hand.
class SettingsStorageTest : public ::testing::Test {
protected:
    // Runs after the storages local to the test are gone but before folder_ is removed, so
    // whatever the global storage writes while being freed still lands in the temporary folder.
    // The formats and the first weekday are process-wide and would otherwise leak into the next
    // test.
    void TearDown() override
    {
        Settings::FreeSettings();
        Settings::SetLocaleFormatSettings(Settings::EnglishFormatSettings());
        Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
        Settings::SetCurrentFirstDayOfWeek(0);
    }

    QString IniPath() const { return QString::fromStdString((folder_.Path() / "Hollowmere.ini").string()); }

    // Writes raw lines as a hand-edited settings file.
    void WriteIni(const QByteArray& text) const
    {
        // WriteOnly truncates, so each call replaces the whole file, including keys an earlier
        // storage wrote. The text is flushed when the QFile goes out of scope, before a storage is
        // built on it.
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A file that cannot be opened gives an empty array, so a missing file shows up as a failed
    // contains check in the caller.
    QByteArray ReadIni() const
    {
        QFile file(IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    foundation_test::TempFolder folder_;
};

// An integer must parse as a whole: both "abc" and "1.5" give the default 5, and 1.5 is not cut to
// 1. For strings only an absent key gives the default; a key that is present but empty gives an
// empty text.
TEST_F(SettingsStorageTest, TypedReadsGiveTheDefaultForAbsentOrMalformedValues)
{
    WriteIni("[Main]\nNumber=42\nNegative=-7\nWord=abc\nHalf=1.5\nEmpty=\n");
    CSettingsStorage storage(IniPath(), kEnglish);
    EXPECT_EQ(42, storage.ReadInteger("Main", "Number", 0));
    EXPECT_EQ(-7, storage.ReadInteger("Main", "Negative", 0));
    EXPECT_EQ(5, storage.ReadInteger("Main", "Word", 5));
    EXPECT_EQ(5, storage.ReadInteger("Main", "Half", 5));
    EXPECT_EQ(5, storage.ReadInteger("Main", "Missing", 5));
    EXPECT_EQ(QString(), storage.ReadString("Main", "Empty", "default"));
    EXPECT_EQ("default", storage.ReadString("Main", "Missing", "default"));
    EXPECT_EQ("42", storage.ReadMainString("Number", ""));
}

TEST_F(SettingsStorageTest, ValuesRoundTripThroughTheFile)
{
    {
        // The inner scope destroys the writing storage first, so the reads below can only be met
        // from the file. In the INI format of QSettings a comma separates list items and a leading
        // @ marks an encoded value, which is why such texts are tried.
        CSettingsStorage storage(IniPath(), kEnglish);
        storage.WriteInteger("Some Window", "Count", -12);
        storage.WriteString("Main", "Path", "/home/a b/c, d.xqd");
        storage.WriteString("Main", "At", "@Variant(x)");
        storage.SetLastOpened("/data/Home.xqd");
        storage.SetMainWindowWidth(1200);
        storage.SetMainWindowHeight(800);
        storage.SetMainWindowMaximized(false);
    }
    CSettingsStorage storage(IniPath(), kEnglish);
    EXPECT_EQ(-12, storage.ReadInteger("Some Window", "Count", 0));
    EXPECT_EQ("/home/a b/c, d.xqd", storage.ReadMainString("Path", ""));
    EXPECT_EQ("@Variant(x)", storage.ReadMainString("At", ""));
    EXPECT_EQ("/data/Home.xqd", storage.GetLastOpened(""));
    EXPECT_EQ(1200, storage.GetMainWindowWidth(1000));
    EXPECT_EQ(800, storage.GetMainWindowHeight(700));
    EXPECT_FALSE(storage.GetMainWindowMaximized(true));
    const QByteArray ini = ReadIni();
    // The raw bytes are checked as well, because a symmetric change to writing and reading would
    // pass the round trip yet no longer understand existing files. False is stored as 0.
    for (const char* line : {"WindowWidth=1200", "WindowHeight=800", "WindowMaximized=0", "LastOpened=/data/Home.xqd"})
        EXPECT_TRUE(ini.contains(line)) << line << "\n" << ini.constData();
}

TEST_F(SettingsStorageTest, WindowGeometryDefaultsAndMaximizedFlag)
{
    // The flag is read as a number: a stored 2 counts as maximized even though the default passed
    // in is false.
    WriteIni("[Main]\nWindowMaximized=2\n");
    CSettingsStorage storage(IniPath(), kEnglish);
    EXPECT_EQ(1000, storage.GetMainWindowWidth(1000));
    EXPECT_EQ(700, storage.GetMainWindowHeight(700));
    EXPECT_TRUE(storage.GetMainWindowMaximized(false));
    EXPECT_EQ(1, storage.ReadInteger("Main", "FirstLaunch", 1));
}

TEST_F(SettingsStorageTest, StoredSeparatorsAndDateFormatAreInForce)
{
    struct Case {
        QByteArray settings;
        char16_t decimal;
        char16_t thousands;
        char16_t dateSeparator;
        std::u16string amount;  // FormatAmount(-1234567.891, 2)
    };
    // An empty or absent separator falls back to the locale's, and only the first character
    // counts, so ",x" gives a comma. Equal separators turn grouping off: with a comma for both,
    // the thousands separator becomes 0 and the amount reads -1234567,89. The date separator comes
    // from the format, as "-" from yyyy-MM-dd; ddMMyyyy has none, so the locale's "/" stays.
    const Case cases[] = {
        {"", u'.', u',', u'/', u"-1,234,567.89"},
        {"DecimalSeparator=,\nThousandSeparator= \n", u',', u' ', u'/', u"-1 234 567,89"},
        {"DecimalSeparator=,\nThousandSeparator=,\n", u',', 0, u'/', u"-1234567,89"},
        {"DecimalSeparator=,x\nThousandSeparator=.\n", u',', u'.', u'/', u"-1.234.567,89"},
        {"DecimalSeparator=\nThousandSeparator=\n", u'.', u',', u'/', u"-1,234,567.89"},
        {"DateFormat=yyyy-MM-dd\n", u'.', u',', u'-', u"-1,234,567.89"},
        {"DateFormat=d MMMM yyyy\n", u'.', u',', u' ', u"-1,234,567.89"},
        {"DateFormat=ddMMyyyy\n", u'.', u',', u'/', u"-1,234,567.89"},
    };
    for (const Case& c : cases) {
        WriteIni("[Settings]\n" + c.settings);
        CSettingsStorage storage(IniPath(), kEnglish);
        SCOPED_TRACE(c.settings.constData());
        EXPECT_EQ(c.decimal, storage.FormatSettings.decimalSeparator);
        EXPECT_EQ(c.thousands, storage.FormatSettings.thousandsSeparator);
        EXPECT_EQ(c.dateSeparator, storage.FormatSettings.dateSeparator);
        EXPECT_EQ(QString::fromStdU16String(c.amount), storage.FormatAmount(-1234567.891, 2));
        // The store formats amounts through foundation_core with the same separators.
        EXPECT_EQ(c.amount, FormatAmount(-1234567.891, 2));
    }
}

TEST_F(SettingsStorageTest, LocaleGivesTheDefaultFormats)
{
    // No file exists yet, so everything comes from the locale passed in. Weekdays count from
    // Monday as 0, which makes Sunday 6, and longMonthNames starts at 0, so March is index 2.
    CSettingsStorage storage(IniPath(), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(u',', storage.FormatSettings.decimalSeparator);
    EXPECT_EQ(u'.', storage.FormatSettings.thousandsSeparator);
    EXPECT_EQ(u'.', storage.FormatSettings.dateSeparator);
    EXPECT_EQ(u"März", storage.FormatSettings.longMonthNames[2]);
    EXPECT_EQ(0, storage.LocaleFirstDayOfWeek);
    EXPECT_EQ("1.234,50", storage.FormatAmount(1234.5, 2));
    EXPECT_EQ("05.03.14", storage.FormatDateValue(Clock::EncodeDate(2014, 3, 5)));

    // Built while the German storage is still alive; each storage formats dates with its own
    // settings.
    CSettingsStorage american(IniPath(), kEnglish);
    EXPECT_EQ(6, american.LocaleFirstDayOfWeek);  // Sunday
    EXPECT_EQ("3/5/14", american.FormatDateValue(Clock::EncodeDate(2014, 3, 5)));
}

TEST_F(SettingsStorageTest, SetFormatsStoresBothSeparatorsButGroupsWithNone)
{
    {
        CSettingsStorage storage(IniPath(), kEnglish);
        // Two equal separators are stored as given, but the one in force for thousands becomes 0,
        // so 1234.5 is written 1234,50 without grouping.
        storage.SetFormats("dd.MM.yyyy", u',', u',');
        EXPECT_EQ(u',', storage.FormatSettings.decimalSeparator);
        EXPECT_EQ(0, storage.FormatSettings.thousandsSeparator);
        EXPECT_EQ(u'.', storage.FormatSettings.dateSeparator);
        EXPECT_EQ("05.03.2014", storage.FormatDateValue(Clock::EncodeDate(2014, 3, 5)));
        EXPECT_EQ(u"1234,50", FormatAmount(1234.5, 2));
        storage.SetFormats("ddMMyyyy", u'.', u' ');
        EXPECT_EQ(u'.', storage.FormatSettings.dateSeparator);  // a format of letters keeps the one in force
        // Puts the equal pair back as the last write, since the checks below look for it in the
        // file and in a restarted storage, which must again resolve it to no grouping.
        storage.SetFormats("dd.MM.yyyy", u',', u',');
    }
    const QByteArray ini = ReadIni();
    EXPECT_TRUE(ini.contains("DecimalSeparator=,\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("ThousandSeparator=,\n")) << ini.constData();
    CSettingsStorage restarted(IniPath(), kEnglish);
    EXPECT_EQ(0, restarted.FormatSettings.thousandsSeparator);
}

TEST_F(SettingsStorageTest, FontSizeAndFirstDayOfWeekAreClamped)
{
    struct Case {
        QByteArray stored;
        int fontSize;
        int formFontSize;
        int firstDay;
    };
    // Font sizes are held to 6 to 18 and weekdays to 0 to 6: a stored 30 becomes 18 and a 9
    // becomes 6. The form font moves within a narrower range, giving 10 for a font of 18 and 8 for
    // a font of 6.
    const Case cases[] = {
        {"FontSize=30\nFirstDayOfWeek=9\n", 18, 10, 6},
        {"FontSize=4\nFirstDayOfWeek=-1\n", 6, 8, 0},
        {"FontSize=12\nFirstDayOfWeek=3\n", 12, 10, 3},
        {"", 10, 10, 6},  // the locale's first day (Sunday in the United States)
    };
    for (const Case& c : cases) {
        WriteIni("[Main]\n" + c.stored);
        CSettingsStorage storage(IniPath(), kEnglish);
        SCOPED_TRACE(c.stored.constData());
        EXPECT_EQ(c.fontSize, storage.FontSize);
        EXPECT_EQ(c.formFontSize, storage.GetFormFontSize());
        EXPECT_EQ(c.firstDay, storage.GetFirstDayOfWeek());
        EXPECT_EQ(c.firstDay, Settings::CurrentFirstDayOfWeek());
    }
    CSettingsStorage storage(IniPath(), kEnglish);
    // Clamping happens on reading, not on writing: the file keeps the raw 9 while the getter
    // answers 6.
    storage.SetFirstDayOfWeek(9);
    EXPECT_EQ(9, storage.ReadInteger("Main", "FirstDayOfWeek", 0));
    EXPECT_EQ(6, storage.GetFirstDayOfWeek());
}

TEST_F(SettingsStorageTest, DestroyedStorageWritesTheAccountsPanelWidth)
{
    {
        // Nothing is set here, so the 250 found in the file afterwards was written by the
        // destructor from the public field.
        CSettingsStorage storage(IniPath(), kEnglish);
        EXPECT_EQ(250, storage.AccountsPanelWidth);
        EXPECT_EQ(1, storage.LastTransactionStatus);
    }
    EXPECT_TRUE(ReadIni().contains("AccountsPanelWidth=250"));
    {
        CSettingsStorage storage(IniPath(), kEnglish);
        storage.AccountsPanelWidth = 321;
    }
    CSettingsStorage storage(IniPath(), kEnglish);
    EXPECT_EQ(321, storage.AccountsPanelWidth);
}

TEST_F(SettingsStorageTest, GetSettingsWithoutCreateSettingsReadsDefaultsAndWritesNowhere)
{
    // Without CreateSettings the first GetSettings logs a message and gives a storage with no
    // file. Its writes are dropped and logged, so the read of Number returns the default 1 instead
    // of 5, and later calls return the same object.
    foundation_test::LogCapture log;
    const QDir before = QDir::current();
    CSettingsStorage& storage = Settings::GetSettings();
    EXPECT_TRUE(log.Contains(u"Settings not initialized!"));
    EXPECT_FALSE(storage.HasFile());
    storage.WriteInteger("Main", "Number", 5);
    EXPECT_EQ(1, storage.ReadInteger("Main", "Number", 1));
    EXPECT_TRUE(log.Contains(u"not written"));
    EXPECT_EQ(&storage, &Settings::GetSettings());
    // Freeing must not write either: a storage with an empty path could otherwise leave a file
    // named just ".ini" in the current folder.
    Settings::FreeSettings();
    EXPECT_FALSE(QFile::exists(before.filePath(".ini")));

    Settings::CreateSettings(IniPath());
    Settings::GetSettings().WriteInteger("Main", "Number", 5);
    EXPECT_EQ(5, Settings::GetSettings().ReadInteger("Main", "Number", 1));
}

TEST_F(SettingsStorageTest, FailedWriteIsLoggedNotThrown)
{
    foundation_test::LogCapture log;
    // A folder's path stands where a file is expected, so the write has to fail. The log is
    // declared before the storage and therefore outlives it.
    const QString folderAsFile = QString::fromStdString(folder_.Path().string());
    CSettingsStorage storage(folderAsFile, kEnglish);
    storage.WriteInteger("Main", "Number", 5);
    EXPECT_TRUE(log.Contains(u"Settings write failed"));
}

TEST_F(SettingsStorageTest, TaxHistoryKeepsSixteenRatesNewestFirst)
{
    // Rates are stored as whole millionths, so 1800 is 0.0018. The missing TaxHistory_1 and the
    // malformed TaxHistory_3 are skipped without ending the list, and a negative rate is kept.
    WriteIni("[Main]\nTaxHistory_0=1800\nTaxHistory_2=-500\nTaxHistory_3=abc\n");
    CSettingsStorage storage(IniPath(), kEnglish);
    std::vector<double> rates;
    storage.LoadTaxHistory(rates);
    ASSERT_EQ(2u, rates.size());
    EXPECT_DOUBLE_EQ(0.0018, rates[0]);
    EXPECT_DOUBLE_EQ(-0.0005, rates[1]);

    WriteIni("[Main]\nTaxHistory_0=700\nTaxHistory_1=1800\nTaxHistory_2=2000\n");
    CSettingsStorage second(IniPath(), kEnglish);
    // A rate already in the list moves to the front instead of being added twice: 700, 1800, 2000
    // becomes 1800, 700, 2000.
    second.AddTaxRate(0.0018);
    EXPECT_EQ(1800, second.ReadInteger("Main", "TaxHistory_0", 0));
    EXPECT_EQ(700, second.ReadInteger("Main", "TaxHistory_1", 0));
    EXPECT_EQ(2000, second.ReadInteger("Main", "TaxHistory_2", 0));

    WriteIni("");
    CSettingsStorage third(IniPath(), kEnglish);
    // Rates are compared as stored: 0.0018000099 rounds to 1800 millionths, the same as 0.0018, so
    // one entry remains. Loading replaces the vector's contents, which still held two rates from
    // above.
    third.AddTaxRate(0.0018000099);
    third.AddTaxRate(0.0018);
    third.LoadTaxHistory(rates);
    EXPECT_EQ(std::vector<double>{0.0018}, rates);
    third.AddTaxRate(0);  // stored as 0, skipped on reading
    third.LoadTaxHistory(rates);
    EXPECT_EQ(std::vector<double>{0.0018}, rates);

    // A rate as the split editor works it out from a percentage (2.3 % x 0.0001 is 229.99999... x
    // 10^-6) is stored rounded, not cut.
    WriteIni("");
    CSettingsStorage fourth(IniPath(), kEnglish);
    fourth.AddTaxRate(2.3 * 0.0001);
    EXPECT_EQ(230, fourth.ReadInteger("Main", "TaxHistory_0", 0));
}

TEST_F(SettingsStorageTest, TaxHistoryDropsTheOldestOfSixteen)
{
    CSettingsStorage storage(IniPath(), kEnglish);
    // Seventeen distinct rates go in, so the first, 0.001, falls off the end and the list runs
    // from 0.017 down to 0.002.
    for (int i = 1; i <= 17; ++i)
        storage.AddTaxRate(i * 0.001);
    std::vector<double> rates;
    storage.LoadTaxHistory(rates);
    ASSERT_EQ(16u, rates.size());
    EXPECT_DOUBLE_EQ(0.017, rates.front());
    EXPECT_DOUBLE_EQ(0.002, rates.back());
}

TEST_F(SettingsStorageTest, TaxRatesUseOneBoundForWritingAndReading)
{
    struct Case {
        double rate;
        int stored;
        double readBack;
    };
    // The bound is 1.0 either way, or 1000000 as stored: 2.5 is already cut to 1000000 when
    // written.
    const Case cases[] = {
        {0.015, 15000, 0.015},  // 150 percent comes back as written
        {2.5, 1000000, 1.0},
        {-3.0, -1000000, -1.0},
        {0.18, 180000, 0.18},
    };
    for (const Case& c : cases) {
        WriteIni("");
        CSettingsStorage storage(IniPath(), kEnglish);
        storage.AddTaxRate(c.rate);
        EXPECT_EQ(c.stored, storage.ReadInteger("Main", "TaxHistory_0", 0)) << c.rate;
        std::vector<double> rates;
        storage.LoadTaxHistory(rates);
        ASSERT_EQ(1u, rates.size());
        EXPECT_DOUBLE_EQ(c.readBack, rates[0]) << c.rate;
    }
    // A value beyond the bound that is already in the file is cut on reading too: 25000000 would
    // be 25.0 but comes back as 1.0.
    WriteIni("[Main]\nTaxHistory_0=25000000\n");
    CSettingsStorage storage(IniPath(), kEnglish);
    std::vector<double> rates;
    storage.LoadTaxHistory(rates);
    EXPECT_EQ(std::vector<double>{1.0}, rates);
}

TEST_F(SettingsStorageTest, ColumnSettingsHaveDefaultsAndAStableOrder)
{
    CSettingsStorage storage(IniPath(), kEnglish);
    std::vector<Settings::TColumn> columns;
    storage.LoadColumnSettings("Empty View", columns, 14);
    ASSERT_EQ(14u, columns.size());
    // With nothing stored, columns keep their number order, column 1 and those from 9 up are
    // hidden, and column 0 is wider than the rest.
    for (int n = 0; n < 14; ++n) {
        EXPECT_EQ(n, columns[static_cast<size_t>(n)].ColumnType);
        EXPECT_EQ(n != 1 && n <= 8, columns[static_cast<size_t>(n)].Visible) << n;
        EXPECT_EQ(n == 0 ? 150 : 110, columns[static_cast<size_t>(n)].Width) << n;
    }

    // Columns are sorted by stored position, with their own number as the default, and ties keep
    // number order. Column 3 at -1 comes first, then 2 at 0, then 0 and 1, both at 2, then 4
    // onwards. After sorting, ColumnType is what identifies a column, not its index.
    storage.WriteInteger("View", "ColumnsOrder_0", 2);
    storage.WriteInteger("View", "ColumnsOrder_1", 2);
    storage.WriteInteger("View", "ColumnsOrder_2", 0);
    storage.WriteInteger("View", "ColumnsOrder_3", -1);
    storage.WriteInteger("View", "ShowColumns_0", 2);
    storage.WriteInteger("View", "ShowColumns_1", 1);
    storage.SaveColumnWidth("View", 12, 77);
    storage.LoadColumnSettings("View", columns, 13);
    std::vector<int> order;
    for (const Settings::TColumn& column : columns)
        order.push_back(column.ColumnType);
    EXPECT_EQ((std::vector<int>{3, 2, 0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12}), order);
    EXPECT_FALSE(columns[2].Visible);  // column 0: a stored 2 hides it
    EXPECT_TRUE(columns[3].Visible);   // column 1
    EXPECT_EQ(77, columns.back().Width);
    EXPECT_TRUE(ReadIni().contains("ColumnWidth_12=77"));
    EXPECT_TRUE(ReadIni().contains("ShowColumns_0=2"));
}

TEST_F(SettingsStorageTest, LastUpdatesCheckIsAWholeDay)
{
    CSettingsStorage storage(IniPath(), kEnglish);
    EXPECT_EQ(0, storage.GetLastUpdatesCheck());
    // The fraction is cut, not rounded: 45000.75 would otherwise become 45001.
    storage.SetLastUpdatesCheck(45000.75);
    EXPECT_EQ(45000, storage.GetLastUpdatesCheck());
}

TEST_F(SettingsStorageTest, LocaleFileNameDefaultsByLanguageAndKeepsAStoredName)
{
    const QString program = QString::fromStdString(folder_.Path().string()) + "/";
    QDir(program).mkpath("Lang");
    // Opening for writing creates an empty file; its presence alone is enough for the Russian name
    // to be chosen.
    QFile(program + "Lang/Russian.txt").open(QIODevice::WriteOnly);
    struct Case {
        uint16_t language;
        const char* expected;
    };
    const Case cases[] = {
        {1049, "Lang/Russian.txt"},
        {1031, "Lang/English.txt"},  // no German file here
        {1033, "Lang/English.txt"},
        {0, "Lang/English.txt"},
    };
    for (const Case& c : cases) {
        // The chosen name is stored on the first lookup, so the file is emptied each time;
        // otherwise the previous case's name would be returned.
        WriteIni("");
        CSettingsStorage storage(IniPath(), kEnglish);
        EXPECT_EQ(c.expected, storage.GetLocaleFileNameFor(c.language, program)) << c.language;
        EXPECT_EQ(c.expected, storage.ReadMainString("LocaleFileName", "")) << c.language;
    }
    CSettingsStorage storage(IniPath(), kEnglish);
    // A stored name wins over the language and is returned even though no such file exists.
    storage.SetLocaleFileName("Lang/Missing.txt");
    EXPECT_EQ("Lang/Missing.txt", storage.GetLocaleFileNameFor(1049, program));

    // The whole number selects the file: 2058 and 3082 both leave 10 when divided by 1024, yet
    // name different Spanish files.
    EXPECT_EQ("Lang/Chinese (simplified).txt", Settings::DefaultLocaleFileName(1028));
    EXPECT_EQ("Lang/Spanish (Mexico).txt", Settings::DefaultLocaleFileName(2058));
    EXPECT_EQ("Lang/Spanish.txt", Settings::DefaultLocaleFileName(3082));
    EXPECT_EQ("Lang/Arabic.txt", Settings::DefaultLocaleFileName(16385));
}

TEST_F(SettingsStorageTest, RecentFilesKeepFiveNewestFirst)
{
    CSettingsStorage storage(IniPath(), kEnglish);
    // Unlike the tax history, the list ends at the first gap: LastOpened_2 is missing, so "D" is
    // not read.
    storage.WriteString("Main", "LastOpened_0", "A");
    storage.WriteString("Main", "LastOpened_1", "B");
    storage.WriteString("Main", "LastOpened_3", "D");
    EXPECT_EQ(QStringList({"A", "B"}), storage.LoadRecentFiles());

    storage.ClearRecentFiles();
    EXPECT_TRUE(storage.LoadRecentFiles().isEmpty());
    for (const char* path : {"C", "B", "A"})
        storage.AddRecentFile(path);
    // A path already listed moves to the front without a duplicate. The comparison is
    // case-sensitive, so "c" below becomes an entry of its own.
    storage.AddRecentFile("C");
    EXPECT_EQ(QStringList({"C", "A", "B"}), storage.LoadRecentFiles());
    storage.AddRecentFile("c");
    EXPECT_EQ(QStringList({"c", "C", "A", "B"}), storage.LoadRecentFiles());

    storage.ClearRecentFiles();
    for (const char* path : {"F", "D", "C", "B", "A"})
        storage.AddRecentFile(path);
    // The list is full with A, B, C, D, F at this point, so adding "E" pushes out "F", the oldest.
    storage.AddRecentFile("E");
    EXPECT_EQ(QStringList({"E", "A", "B", "C", "D"}), storage.LoadRecentFiles());
}

}  // namespace
