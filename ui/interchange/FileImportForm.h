#pragma once
// TFileImportForm: what the QIF and OFX import dialogs share. The account the file goes into, the
// decimal separator, where the check number goes, the encoding, duplicate detection and, for a
// file of several accounts
// (statements, account blocks), which of them goes into the chosen account: that box shows only
// when the file holds more than one, and follows the chosen account to the statement of its name
// or id. Each OK is one import attempt (TImportAttempt); the options are written only after OK.
// A derived dialog adds its rows, reads the file and converts it. User interface thread only.
#include <QDialog>
#include <cstdint>
#include <vector>

#include "interchange/ImportRecord.h"
#include "model/Account.h"
#include "ui/interchange/ImportAttempt.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace ExportUtils {
class TListResolver;
struct ImportRows;
}
namespace vemar {
class TDataBase;
}

namespace ui {

struct TFileImportOptions;

class TFileImportForm : public QDialog {
    Q_OBJECT
public:
    QLabel* LbAccount;
    QComboBox* CBAccounts;
    QLabel* LbStatement;
    QComboBox* CBStatement;
    QLabel* LbDecimalSeparator;
    QComboBox* CBDecimalSeparator;
    QLabel* LbCheckNum;
    QComboBox* CBCheckNum; // its items are the derived dialog's
    QLabel* LbEncoding;
    QComboBox* CBEncoding;
    QCheckBox* CBDuplicates;
    QPushButton* BtOK;
    QPushButton* BtCancel;

protected:
    TFileImportForm(QWidget* owner, vemar::TDataBase* db, const char* objectName);

    // Execute's course: false without a database or an account to offer (nothing shown) and when
    // the user left without importing; true after the kept rows were added and counted.
    bool Run(const QString& fileName, uint64_t accountId);

    // A row of the options grid, below the account and statement rows.
    void AddRow(QLabel* label, QWidget* control);
    void AddRow(QWidget* control);
    // Once every row is in place: the Tab key walks the rows in order, then OK and Cancel.
    void FinishRows();

    // The shared rows shown from the stored options, and taken into them.
    void ShowOptions(const TFileImportOptions& options);
    void TakeOptions(TFileImportOptions& options) const;

    virtual void Localize();
    virtual void ReadOptions() = 0;
    virtual void WriteOptions() = 0;
    // The file read with the dialog's current options.
    virtual ExportUtils::ImportFile ReadFile() const = 0;
    virtual ExportUtils::ImportRows Convert(const ExportUtils::ImportFile& file, uint64_t account, uint32_t statement,
                                            ExportUtils::TListResolver& lists) const = 0;
    // The file as read before OK: when the dialog opens and when the encoding changes.
    virtual void FileRead(const ExportUtils::ImportFile&) {}

    vemar::TDataBase* db_;
    // The accounts the box offers (those the user may change), and every account a file may name.
    std::vector<vemar::TAccount> accounts_;
    std::vector<vemar::TAccount> named_;
    QString fileName_;

private:
    void LoadStatements();
    void SelectStatementOfAccount();
    uint32_t StatementFor(const ExportUtils::ImportFile& file) const;
    void BtOKClick();

    QGridLayout* grid_;
    TImportAttempt attempt_;
    // The statements of the file as first read (the records are not kept).
    ExportUtils::ImportFile statements_;
};

} // namespace ui
