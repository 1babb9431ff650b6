#pragma once
// TFormExportToQIF: the export of one account's transactions over a period, with its opening
// balance, and of the category list, to a QIF file. The options (date format, where the check
// number comes from, what is written) live in "QIFExport" and are written on OK, before the file.
// User interface thread only.
#include <cstdint>

#include "ui/interchange/ExportForm.h"

class QCheckBox;

namespace ui {

class TFormExportToQIF : public TExportForm {
    Q_OBJECT
public:
    explicit TFormExportToQIF(QWidget* owner, vemar::TDataBase* db = nullptr);

    // True when the file was written; false without a database or an account to offer (nothing
    // shown), when the user cancelled, and when the file could not be written.
    bool Execute(const QString& fileName, int encoding, uint64_t accountId);

    QLabel* LbCheckNum;
    QComboBox* CBCheckNum;
    QCheckBox* CBExportCategories;
    QCheckBox* CBExportTransactions;

private:
    void UpdateOkButton();
};

} // namespace ui
