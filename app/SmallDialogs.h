#pragma once
// The small dialogs of the application: the About box (name, full version, the web site) and the
// agreement shown on a first start (Accept ends with true, Decline or closing the window with
// false). Created for one use; user interface thread only.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace app {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* LbVersion;
    QLabel* CompanyURL;
    QPushButton* BtOk;

private:
    void CompanyURLClick();
};

class TFormLicenseAgreement : public QDialog {
    Q_OBJECT
public:
    explicit TFormLicenseAgreement(QWidget* owner = nullptr);
    // True when the user accepted.
    bool Execute();

    QLabel* LbCaption1;
    QLabel* LbCaption2;
    QPlainTextEdit* Text;
    QPushButton* BtOK;
    QPushButton* BtCancel;
};

// The agreement's text, a fixed text of the program.
QString AgreementText();

} // namespace app
