/*
 * Moves the options of the QIF and OFX dialogs between plain structs and their settings sections.
 * Two small helpers bind a section name once: TSection reads a key into a variable, TWriter stores
 * one. The import structs pass their own section to ReadShared or WriteShared for the common keys
 * and then handle the rest themselves. A key's spelling and kind must agree between a struct's
 * reading and writing, or a saved choice is not found again.
 */
#include "ui/interchange/DialogOptions.h"

#include "foundation/SettingsStorage.h"
#include "ui/common/FormGround.h"
#include "ui/interchange/Choices.h"

namespace ui {

namespace {

// Reads and writes one section's keys.
class TSection {
public:
    TSection(const Settings::CSettingsStorage& settings, const char* section)
        : settings_(settings), section_(QLatin1String(section))
    {
    }
    void Text(const char* key, QString& value) const
    {
        value = settings_.ReadString(section_, QLatin1String(key), value);
    }
    void Index(const char* key, int& value, int count) const
    {
        // The variable's present value doubles as the default, so a missing key changes nothing
        // while that value lies in the list. With count = 5, a stored 9 gives 4 and a stored -1
        // gives 0.
        value = Clamp(settings_.ReadInteger(section_, QLatin1String(key), value), 0, count - 1);
    }
    void Check(const char* key, bool& value) const
    {
        // The default is turned into 1 or 0 first, so a missing key keeps the box as it was, while
        // a stored 2 clears it.
        value = settings_.ReadInteger(section_, QLatin1String(key), value ? 1 : 0) == 1;
    }

private:
    const Settings::CSettingsStorage& settings_;
    QString section_;
};

// Stores values as they are, without range checks: an index of -1 from a box with no selection is
// written too, and comes back as 0 through TSection::Index.
class TWriter {
public:
    TWriter(Settings::CSettingsStorage& settings, const char* section)
        : settings_(settings), section_(QLatin1String(section))
    {
    }
    void Text(const char* key, const QString& value) { settings_.WriteString(section_, QLatin1String(key), value); }
    void Integer(const char* key, int value) { settings_.WriteInteger(section_, QLatin1String(key), value); }
    void Check(const char* key, bool value) { Integer(key, value ? 1 : 0); }

private:
    Settings::CSettingsStorage& settings_;
    QString section_;
};

} // namespace

void TFileImportOptions::ReadShared(const Settings::CSettingsStorage& settings, const char* section)
{
    const TSection s(settings, section);
    s.Text("DecimalSeparator", decimalSeparator);
    s.Check("DetectDuplicates", detectDuplicates);
    s.Index("Encoding", encoding, kImportEncodingCount);
    // ttNotes is the highest target allowed here, hence the + 1 that turns it into a count.
    s.Index("CheckNumType", checkNumTarget, ExportUtils::ttNotes + 1);
}

void TFileImportOptions::WriteShared(Settings::CSettingsStorage& settings, const char* section) const
{
    TWriter w(settings, section);
    w.Text("DecimalSeparator", decimalSeparator);
    w.Check("DetectDuplicates", detectDuplicates);
    w.Integer("Encoding", encoding);
    w.Integer("CheckNumType", checkNumTarget);
}

void TQifImportOptions::Read(const Settings::CSettingsStorage& settings)
{
    ReadShared(settings, kSection);
    const TSection s(settings, kSection);
    s.Text("DateFormat", dateFormat);
    s.Index("PayeeType", payeeTarget, ExportUtils::ttPayee + 1);
    s.Check("SkipOpeningBalance", skipOpeningBalance);
}

void TQifImportOptions::Write(Settings::CSettingsStorage& settings) const
{
    WriteShared(settings, kSection);
    TWriter w(settings, kSection);
    w.Text("DateFormat", dateFormat);
    w.Integer("PayeeType", payeeTarget);
    w.Check("SkipOpeningBalance", skipOpeningBalance);
}

void TOfxImportOptions::Read(const Settings::CSettingsStorage& settings)
{
    ReadShared(settings, kSection);
    TSection(settings, kSection).Index("TransactionID", transactionIdTarget, ExportUtils::ttNotes + 1);
}

void TOfxImportOptions::Write(Settings::CSettingsStorage& settings) const
{
    WriteShared(settings, kSection);
    TWriter(settings, kSection).Integer("TransactionID", transactionIdTarget);
}

void TQifExportOptions::Read(const Settings::CSettingsStorage& settings)
{
    const TSection s(settings, kSection);
    s.Text("DateFormat", dateFormat);
    // The key has the same name as in the import sections but belongs to another list: three
    // entries, 0 to 2, so the two values are not interchangeable.
    s.Index("CheckNumType", checkNumSource, 3);
    s.Check("ExportTransactions", exportTransactions);
    s.Check("ExportCategories", exportCategories);
}

void TQifExportOptions::Write(Settings::CSettingsStorage& settings) const
{
    TWriter w(settings, kSection);
    w.Text("DateFormat", dateFormat);
    w.Integer("CheckNumType", checkNumSource);
    w.Check("ExportTransactions", exportTransactions);
    w.Check("ExportCategories", exportCategories);
}

} // namespace ui
