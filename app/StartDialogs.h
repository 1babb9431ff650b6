#pragma once
// The start dialog (offered at start-up while no file is given on the command line: the demo
// database or a new file) and the synchronisation settings dialog of the open database. Created for
// one use; user interface thread only.
#include <QDialog>

class QCheckBox;
class QCommandLinkButton;
class QFileDialog;
class QLineEdit;
class QPushButton;

namespace vemar {
class TDataBase;
}

namespace app {

class TFormOpenDemoWizard : public QDialog {
    Q_OBJECT
public:
    explicit TFormOpenDemoWizard(QWidget* owner = nullptr);
    // True when the user chose "Create new file"; false for the demo (also when closed otherwise).
    // The check box is stored as the setting that offers the dialog at the next start.
    bool Execute();

    QCommandLinkButton* BtOpenDemo;
    QCommandLinkButton* BtCreate;
    QCheckBox* CBOpenThisDialog;
};

class TFormAutoSynchronize : public QDialog {
    Q_OBJECT
public:
    explicit TFormAutoSynchronize(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);
    // Runs the dialog for the open database file; on OK its settings are stored for that file
    // (TSyncSet::Store: a copy of a synchronised file joins or leaves, it does not set up anew).
    bool Execute();
    void Prepare();

    QCheckBox* CBEnabled;
    QLineEdit* EdFileName;
    QCheckBox* CBAutomaticSync;
    QPushButton* BtOk;
    QPushButton* BtCancel;
    QFileDialog* OpenDialog1;

private:
    void CBEnabledClick();
    void EdFileNameRightButtonClick();
    void BtOkClick();

    vemar::TDataBase* db_;
    QAction* browse_;
};

} // namespace app
