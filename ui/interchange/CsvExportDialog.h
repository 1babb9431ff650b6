#pragma once
// TFormExportToCSV: the export of one account, or of every account ("<all>", amounts in the main
// currency), over a period to a CSV file (mode 0, ";" between cells) or a text file with a chosen
// delimiter (mode 1). The user picks the columns and their order in the embedded column chooser,
// whose choice is stored in "CSV_Export" on OK; the other options start afresh every time. User
// interface thread only.
#include <cstdint>

#include "ui/interchange/ExportForm.h"

class QGroupBox;

namespace ui {

class TColumnsFrame;

class TFormExportToCSV : public TExportForm {
    Q_OBJECT
public:
    enum TMode { kCsvFile = 0, kTextFile = 1 };

    explicit TFormExportToCSV(QWidget* owner, vemar::TDataBase* db = nullptr);

    // True when the file was written; false without a database or an account to offer (nothing
    // shown), when the user cancelled, and when the file could not be written.
    bool Execute(const QString& fileName, int mode, uint64_t accountId, int encoding);

    QLabel* LbDecimalSeparator;
    QComboBox* CBDecimalSeparator;
    QLabel* LbDelimiter;
    QComboBox* CBDelimiter;
    QGroupBox* GBColumns;
    TColumnsFrame* ColumnsFrame1;

private:
    void Localize(int mode);
};

} // namespace ui
