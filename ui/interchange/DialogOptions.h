#pragma once
// The options the QIF and OFX import dialogs and the QIF export dialog keep in their settings
// sections ("QIFImport", "OFXImport", "QIFExport"). Read reads every key with the current value as
// its default, holds list indexes to their lists and checks a box only for a stored 1; Write stores
// them all. The dialogs read before they show and write only after the user confirmed with OK.
// User interface thread only.
#include <QString>

#include "interchange/ImportConversion.h"

namespace Settings {
class CSettingsStorage;
}

namespace ui {

// What the QIF and OFX import dialogs both keep, under the same keys in their own sections.
struct TFileImportOptions {
    QString decimalSeparator = QStringLiteral(".");
    bool detectDuplicates = true;
    int encoding = 0;                                 // the reader's encoding index, 0 .. 4
    int checkNumTarget = ExportUtils::ttCustomField3; // 0 .. 4

protected:
    void ReadShared(const Settings::CSettingsStorage& settings, const char* section);
    void WriteShared(Settings::CSettingsStorage& settings, const char* section) const;
};

struct TQifImportOptions : TFileImportOptions {
    static constexpr const char* kSection = "QIFImport";
    QString dateFormat = QStringLiteral("dd/MM/yy");
    int payeeTarget = ExportUtils::ttNotes; // 0 .. 5
    bool skipOpeningBalance = true;

    void Read(const Settings::CSettingsStorage& settings);
    void Write(Settings::CSettingsStorage& settings) const;
};

struct TOfxImportOptions : TFileImportOptions {
    static constexpr const char* kSection = "OFXImport";
    int transactionIdTarget = ExportUtils::ttCustomField1; // 0 .. 4

    void Read(const Settings::CSettingsStorage& settings);
    void Write(Settings::CSettingsStorage& settings) const;
};

struct TQifExportOptions {
    static constexpr const char* kSection = "QIFExport";
    QString dateFormat = QStringLiteral("dd/MM/yy");
    // 0 nowhere, 1 custom field 1, 2 custom field 3: where the QIF import puts check numbers.
    int checkNumSource = 2;
    bool exportTransactions = true;
    bool exportCategories = false;

    void Read(const Settings::CSettingsStorage& settings);
    void Write(Settings::CSettingsStorage& settings) const;
    // OK is offered only while something is to be written.
    bool CanExport() const { return exportTransactions || exportCategories; }
};

} // namespace ui
