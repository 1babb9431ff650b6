#pragma once
// TFormImportFromCSV: the import of a delimited text file (CSV, or a text file with another
// delimiter). It shows the file's raw cells in a grid; the user gives each column a type through the
// menu of its header, and picks the delimiter, encoding, date format, decimal separator, first data
// row and the default account (the account of rows that name none). The reading options and the
// column types are kept in named profiles (TCsvImportModel); the window's size and the profile names
// are stored whenever it closes.
//
// Each OK opens an undo step of kind "import", turns the rows into transactions (finding accounts,
// finding or creating the list entries) and shows them in the import preview. A confirmed preview
// closes the dialog, which then adds the ticked transactions in that same step, so one Undo takes the
// whole import back; a cancelled one takes back what the conversion created and leaves the dialog
// open. User interface thread only.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <vector>

#include "interchange/ImportConversion.h"
#include "model/Account.h"
#include "ui/interchange/CsvImportModel.h"
#include "ui/interchange/ImportAttempt.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;

namespace ExportUtils {
class CsvTable;
}
namespace vemar {
class TDataBase;
}

namespace ui {

class TCsvGridModel;

class TFormImportFromCSV : public QDialog {
    Q_OBJECT
public:
    enum TMode { kCsvFile = 0, kTextFile = 1 };

    explicit TFormImportFromCSV(QWidget* owner, vemar::TDataBase* db = nullptr);
    ~TFormImportFromCSV() override;

    // True when the user confirmed a preview and the ticked transactions were added (after the
    // message with the counts); false without a database or an account to offer (nothing shown),
    // and when the dialog was left without importing.
    bool Execute(const QString& fileName, int mode, uint64_t defaultAccountId);

    const TCsvImportModel& Model() const { return model_; }
    // The rows the file gave with the current options (none after a failed reading).
    size_t FileRowCount() const;

    QLabel* LbProfile;
    QComboBox* CBProfile;
    QToolButton* BtSaveProfile;
    QLabel* LbEncoding;
    QComboBox* CBEncoding;
    QLabel* LbDateFormat;
    QComboBox* CBDateFormat;
    QLabel* LbAccount;
    QComboBox* CBAccounts;
    QLabel* LbFirstRow;
    QSpinBox* EdSkipRows;
    QLabel* LbDelimiter;
    QComboBox* CBDelimiter;
    QLabel* LbDecimalSeparator;
    QComboBox* CBDecimalSeparator;
    QCheckBox* CBDuplicates;
    QLabel* LbPreview;
    QTableView* PreviewGrid;
    QMenu* TypeMenu;
    QPushButton* BtOK;
    QPushButton* BtCancel;

protected:
    void done(int result) override;

private:
    void Localize();
    void BuildTypeMenu();
    TCsvReadOptions Options() const;
    void ShowOptions(const TCsvReadOptions& options);
    void CBProfileChange();
    void BtSaveProfileClick();
    void LoadPreview();
    void FitGridColumns();
    void UpdateColumnCaptions();
    void PreviewGridHeaderClick(int column);
    void BtTypeMenuClick(QAction* item);
    void EdSkipRowsChange(int value);
    void BtOKClick();

    vemar::TDataBase* db_;
    TCsvImportModel model_;
    TCsvGridModel* grid_;
    // The default accounts offered (those the user may change), and every account a row may name.
    std::vector<vemar::TAccount> accounts_;
    std::vector<vemar::TAccount> named_;
    std::unique_ptr<ExportUtils::CsvTable> fileRows_;
    int columnCount_ = 0;
    TImportAttempt attempt_;
    QString fileName_;
    int mode_ = kCsvFile;
    bool initialised_ = false;
    int lastFirstRow_ = 1;
    int clickedColumn_ = 0;
};

} // namespace ui
