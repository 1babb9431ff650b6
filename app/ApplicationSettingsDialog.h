#pragma once
// The settings dialog: language, date and number formats, first day of the week, font size,
// toolbar captions, the start page, extra icons and the automatic backup. It shows what
// LoadApplicationSettings reads and stores on OK what StoreApplicationSettings writes; OK is refused
// with a message while the separators are equal or the date format could not be read back. The
// main window applies the new language, font and captions after OK. Created for one use; user
// interface thread only.
#include <QDialog>

#include "app/ApplicationSettings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vemar {
class TDataBase;
}

namespace app {

class TFormApplicationSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormApplicationSettings(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);

    // True when closed with OK and the settings were stored.
    bool Execute();
    // Fills the controls as Execute does, without showing the dialog.
    void Prepare();

    QGroupBox* GBView;
    QLabel* LbLanguage;
    QComboBox* CBLanguage;
    QLabel* LbDateFormat;
    QComboBox* CBDateFormat;
    QLabel* LbDateFormatExample;
    QLabel* LbDecimalSeparator;
    QComboBox* CBDecimalSeparator;
    QLabel* LbThousandSeparator;
    QComboBox* CBThousandSeparator;
    QLabel* LbFirstDayOfWeek;
    QComboBox* CBFirstDayOfWeek;
    QLabel* LbFontSize;
    QComboBox* CBFontSize;
    QCheckBox* CBToolbarMenuCaptions;
    QCheckBox* CBSummaryStartPage;
    QGroupBox* GBDataBase;
    QCheckBox* CBUserIcons;
    QCheckBox* CBBackup;
    QComboBox* CBBackupTime;
    QLineEdit* EdBackupFolder;
    QPushButton* BtOk;
    QPushButton* BtCancel;

private:
    void CBDateFormatChange();
    void EdBackupFolderRightButtonClick();
    void BtOkClick();
    TApplicationSettings Gather() const;

    vemar::TDataBase* db_;
    TApplicationSettings values_;
};

} // namespace app
