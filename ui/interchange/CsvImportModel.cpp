/*
 * Keeps the CSV dialog's named profiles in the settings storage, along with the column types of
 * the file at hand. ApplyProfile switches profileSection_ and empties columnTypes_; FitColumnTypes
 * refills the list from that section once the column count is known, so it has to follow each
 * ApplyProfile. SaveProfile writes a profile's values at once, while the list of names reaches the
 * storage only through StoreProfileNames.
 */
#include "ui/interchange/CsvImportModel.h"

#include "foundation/SettingsStorage.h"
#include "ui/common/FormGround.h"
#include "ui/interchange/Choices.h"
#include "interchange/CsvFormat.h"

namespace ui {

namespace {

QString SectionOf(const QString& name)
{
    return QStringLiteral("CSVImportProfile_") + name;
}

QString ColumnKey(size_t column)
{
    return QStringLiteral("ColType_%1").arg(column);
}

} // namespace

TCsvImportModel::TCsvImportModel(Settings::CSettingsStorage& settings)
    : settings_(settings), profileSection_(SectionOf(QLatin1String(kDefaultProfile)))
{
    names_.insert(QLatin1String(kDefaultProfile));
}

void TCsvImportModel::LoadProfileNames()
{
    names_.clear();
    names_.insert(QLatin1String(kDefaultProfile));
    const QString section = QLatin1String(kSection);
    // The first gap ends the list: with ProfileName_0 and ProfileName_2 stored, only the first is
    // found. StoreProfileNames therefore numbers without gaps.
    for (int i = 0; i < kMaxProfileNames; ++i) {
        const QString name = settings_.ReadString(section, QStringLiteral("ProfileName_%1").arg(i), QString());
        if (name.isEmpty())
            break;
        names_.insert(name);
    }
}

bool TCsvImportModel::ApplyProfile(const QString& name, TCsvReadOptions& options)
{
    if (!HasProfile(name))
        return false;
    columnTypes_.clear();
    profileSection_ = SectionOf(name);
    // A profile without this key falls back to ";", and one without FirstRow to row 1; the other
    // three options keep the value passed in. Clamping holds a stored number in range, so a
    // FirstRow of 0 becomes 1.
    options.delimiter = settings_.ReadString(profileSection_, QStringLiteral("Delimiter"), QStringLiteral(";"));
    options.dateFormat = settings_.ReadString(profileSection_, QStringLiteral("DateFormat"), options.dateFormat);
    options.decimalSeparator =
        settings_.ReadString(profileSection_, QStringLiteral("DecimalSeparator"), options.decimalSeparator);
    options.firstRow = Clamp(settings_.ReadInteger(profileSection_, QStringLiteral("FirstRow"), 1), 1, kMaxFirstRow);
    options.encoding = Clamp(settings_.ReadInteger(profileSection_, QStringLiteral("Encoding"), options.encoding), 0,
                             kImportEncodingCount - 1);
    return true;
}

bool TCsvImportModel::SaveProfile(const QString& name, const TCsvReadOptions& options)
{
    if (name.isEmpty())
        return false;
    const bool added = names_.insert(name).second;
    // Saving does not move profileSection_: columns fitted later still take their types from the
    // profile applied last.
    const QString section = SectionOf(name);
    settings_.WriteInteger(section, QStringLiteral("Encoding"), options.encoding);
    settings_.WriteString(section, QStringLiteral("Delimiter"), options.delimiter);
    settings_.WriteString(section, QStringLiteral("DateFormat"), options.dateFormat);
    settings_.WriteString(section, QStringLiteral("DecimalSeparator"), options.decimalSeparator);
    settings_.WriteInteger(section, QStringLiteral("FirstRow"), options.firstRow);
    for (size_t i = 0; i < columnTypes_.size(); ++i)
        settings_.WriteInteger(section, ColumnKey(i), columnTypes_[i]);
    return added;
}

void TCsvImportModel::StoreProfileNames()
{
    const QString section = QLatin1String(kSection);
    int i = 0;
    for (const QString& name : names_)
        settings_.WriteString(section, QStringLiteral("ProfileName_%1").arg(i++), name);
}

void TCsvImportModel::FitColumnTypes(size_t columns)
{
    if (columnTypes_.size() < columns)
        columnTypes_.resize(columns, ExportUtils::ctNone);
    // ctNone marks a slot still to be filled, so a type already set is left alone. With 3 slots
    // and columns = 5, slots 3 and 4 are added and read ColType_3 and ColType_4; with columns = 2
    // the list stays at 3.
    for (size_t i = 0; i < columnTypes_.size(); ++i) {
        if (columnTypes_[i] == ExportUtils::ctNone)
            columnTypes_[i] = settings_.ReadInteger(profileSection_, ColumnKey(i), ExportUtils::ctNone);
    }
}

bool TCsvImportModel::SetColumnType(size_t column, int code)
{
    if (column >= columnTypes_.size())
        return false;
    columnTypes_[column] = code;
    return true;
}

} // namespace ui
