#pragma once
// TFormImportFromQIF: the import of a QIF file into one account. Besides the shared rows
// (TFileImportForm) the user picks the date format the file's dates are read with, where the check
// number and the payee go, and whether the file's opening balance is left out. Split transactions
// are added as splits; a transfer names its other account, found among the offered ones. The
// options live in the settings section "QIFImport". User interface thread only.
//
// The file's dates are read as soon as the file is: when they read only with day and month the
// other way round from the chosen format, that order is taken and the dialog says so; whenever
// some of them do not read with the format in the box, the dialog says how many, before OK. The
// order taken for a file is for that file alone: OK stores the format the user chose (or had).
#include "interchange/FileDates.h"
#include "ui/interchange/FileImportForm.h"

namespace ui {

class TFormImportFromQIF : public TFileImportForm {
    Q_OBJECT
public:
    explicit TFormImportFromQIF(QWidget* owner, vemar::TDataBase* db = nullptr);

    // 1 when the kept transactions were added (after the message with the counts); 0 without a
    // database or an account to offer (nothing shown), and when the user left without importing.
    int Execute(const QString& fileName, uint64_t accountId);

    QLabel* LbDateFormat;
    QComboBox* CBDateFormat;
    QLabel* LbDateFormatExample;
    QLabel* LbDateOrder; // what the file's dates say of the format; hidden when nothing
    QLabel* LbPayee;
    QComboBox* CBPayee;
    QCheckBox* CBSkipOpeningBalance;

protected:
    void Localize() override;
    void ReadOptions() override;
    void WriteOptions() override;
    ExportUtils::ImportFile ReadFile() const override;
    ExportUtils::ImportRows Convert(const ExportUtils::ImportFile& file, uint64_t account, uint32_t statement,
                                    ExportUtils::TListResolver& lists) const override;
    void FileRead(const ExportUtils::ImportFile& file) override;

private:
    void CBDateFormatChange();
    void ShowDateOrder();

    ExportUtils::FileDateTexts dates_;
    QString takenFormat_; // the format the file's dates asked for, when one was taken
    QString givenFormat_; // the format it replaced
    QString chosenFormat_; // the format read from the options or typed by the user: what OK stores
    bool takingFormat_ = false; // while the dialog itself puts the file's format into the box
};

} // namespace ui
