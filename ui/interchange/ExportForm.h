#pragma once
// TExportForm: what the CSV and QIF export dialogs share. The period (from the sections' shared
// period, changed through the custom-interval dialog), the account, the date format with today's
// date as an example, the encoding, and writing the finished text: when the 8-bit code page lacks
// characters of it the user is asked (No being the default) whether to write UTF-8 instead, a file
// that cannot be written is reported with its name, and a written one offers to show its folder.
// A derived dialog adds its own rows and builds the text. User interface thread only.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Account.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TExportForm : public QDialog {
    Q_OBJECT
public:
    // Start later than end: the two are swapped. The button shows the period's caption.
    void SetPeriod(double start, double end);
    double PeriodStart() const { return periodStart_; }
    double PeriodEnd() const { return periodEnd_; }

    QLabel* LbTimeRange;
    QPushButton* BtTimeRange;
    QLabel* LbAccount;
    QComboBox* CBAccounts;
    QLabel* LbDateFormat;
    QComboBox* CBDateFormat;
    QLabel* LbDateFormatExample;
    QLabel* LbEncoding;
    QComboBox* CBEncoding;
    QPushButton* BtOK;
    QPushButton* BtCancel;

protected:
    TExportForm(QWidget* owner, vemar::TDataBase* db, const char* objectName);

    // A row of the options grid, after those of the period, account and date format.
    void AddRow(QLabel* label, QWidget* control);
    void AddRow(QWidget* control);
    // Once every row is in place: the Tab key walks the rows in order, then OK and Cancel.
    void FinishRows();
    QGridLayout* Grid() const { return grid_; }

    // Fonts, month names and the shared captions.
    void Localize();
    // Before the dialog shows: the shared period, the accounts (after those already in accounts_)
    // with accountId chosen, the date example and the encoding (held to the list). False when the
    // database is closed or offers no account.
    bool Prepare(uint64_t accountId, int encoding);
    // The account of the chosen item; null for none.
    const vemar::TAccount* ChosenAccount() const;
    // Writes the text into the file (see above), as UTF-8 with a byte-order mark only when
    // `utf8Mark` is set; true when it was written.
    bool WriteExport(const QString& fileName, std::u16string_view text, bool utf8Mark = true);

    vemar::TDataBase* db_;
    std::vector<vemar::TAccount> accounts_;

private:
    void BtTimeRangeClick();
    void CBDateFormatChange();

    QGridLayout* grid_;
    std::vector<QString> monthNames_;
    double periodStart_ = 0;
    double periodEnd_ = 0;
};

} // namespace ui
