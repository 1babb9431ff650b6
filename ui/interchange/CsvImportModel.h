#pragma once
// TCsvImportModel: what the CSV import dialog keeps besides its controls. The reading options
// (delimiter, encoding, date format, decimal separator, first row) and the type of every file
// column live in named profiles: section "CSVImportProfile_" + name; the names themselves are
// listed under "ProfileName_" + i of "CSVImport", written when the dialog closes. "Default" always
// exists.
//
// Applying a profile replaces the options by its keys (a key it lacks keeps the value before) and
// forgets every column type; the types then come back, column by column, from the profile's
// "ColType_" + i keys when the file's columns are known (FitColumnTypes). A type the user chose since
// stays through a new reading of the file (another delimiter or encoding), and types of columns the
// file no longer has stay in the list and are saved with the profile. User interface thread only.
#include <QString>
#include <cstddef>
#include <set>
#include <vector>

namespace Settings {
class CSettingsStorage;
}

namespace ui {

struct TCsvReadOptions {
    QString delimiter = QStringLiteral("TAB"); // the box's text
    int encoding = 0;                          // the reader's encoding index, 0 .. 4
    QString dateFormat = QStringLiteral("dd/MM/yy");
    QString decimalSeparator = QStringLiteral(".");
    int firstRow = 1; // 1-based; the rows above it are not imported
};

class TCsvImportModel {
public:
    static constexpr const char* kSection = "CSVImport";
    static constexpr const char* kDefaultProfile = "Default";
    static constexpr int kMaxProfileNames = 10000;
    static constexpr int kMaxFirstRow = 10000;

    explicit TCsvImportModel(Settings::CSettingsStorage& settings);

    // "Default" and the stored names ("ProfileName_0" on, up to the first empty one), in the order
    // of their UTF-16 code units.
    void LoadProfileNames();
    const std::set<QString>& ProfileNames() const { return names_; }
    bool HasProfile(const QString& name) const { return names_.count(name) != 0; }
    // "CSVImportProfile_" + the name of the profile applied last.
    const QString& ProfileSection() const { return profileSection_; }

    // False, changing nothing, for a name that is not a profile.
    bool ApplyProfile(const QString& name, TCsvReadOptions& options);
    // Writes the options and the column types under the name; true when the name is new (it is
    // added to the names). An empty name writes nothing.
    bool SaveProfile(const QString& name, const TCsvReadOptions& options);
    // Every profile name in order, "ProfileName_" + i from 0.
    void StoreProfileNames();

    // The types of the file's columns (element 0: the first column): after a reading of `columns`
    // columns, the list grows to that many and each column without a type takes the profile's.
    void FitColumnTypes(size_t columns);
    const std::vector<int>& ColumnTypes() const { return columnTypes_; }
    // False for a column outside the list.
    bool SetColumnType(size_t column, int code);

private:
    Settings::CSettingsStorage& settings_;
    std::set<QString> names_;
    QString profileSection_;
    std::vector<int> columnTypes_;
};

} // namespace ui
