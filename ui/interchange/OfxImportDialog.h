#pragma once
// TFormImportFromOFX: the import of an OFX statement into one account, negative amounts as
// expenses and the others as income. Besides the shared rows (TFileImportForm) the user picks where
// the statement's transaction id and check number go. An OFX amount carries its own decimal mark,
// so the decimal separator box is not shown; its stored option is kept as it was. The
// options live in the settings section "OFXImport". User interface thread only.
#include "ui/interchange/FileImportForm.h"

namespace ui {

class TFormImportFromOFX : public TFileImportForm {
    Q_OBJECT
public:
    explicit TFormImportFromOFX(QWidget* owner, vemar::TDataBase* db = nullptr);

    // True when the kept transactions were added (after the message with the counts); false without
    // a database or an account to offer (nothing shown), and when the user left without importing.
    bool Execute(const QString& fileName, uint64_t accountId);

    QLabel* LbTransactionID;
    QComboBox* CBTransactionID;

protected:
    void Localize() override;
    void ReadOptions() override;
    void WriteOptions() override;
    ExportUtils::ImportFile ReadFile() const override;
    ExportUtils::ImportRows Convert(const ExportUtils::ImportFile& file, uint64_t account, uint32_t statement,
                                    ExportUtils::TListResolver& lists) const override;
};

} // namespace ui
