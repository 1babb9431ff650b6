#pragma once
// The new-database dialog (File > New, and the start dialog's "Create new file"): an empty database
// from the template of the user's language, or a copy of the open database's structure keeping the
// chosen kinds of entries (the Administrator only). It asks for the file, writes it (NewDatabase.h)
// and gives its name; the caller opens it. A failure is told and leaves the open database open. Created for one use; user
// interface thread only.
#include <QDialog>

class QCheckBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vemar {
class TDataBase;
}

namespace app {

class TFormNewBaseWizard : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewBaseWizard(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);

    // True when a new database file was written; path then holds its full name.
    bool Execute(QString& path);

    QRadioButton* RBCreateEmpty;
    QRadioButton* RBCopy;
    QLabel* LbCopyRefused; // why "Copy structure" is disabled for the logged-in user
    QCheckBox* CBAccounts;
    QCheckBox* CBCurrencies;
    QCheckBox* CBCategories;
    QCheckBox* CBUsers;
    QPushButton* BtOk;
    QPushButton* BtCancel;
    QFileDialog* SaveDialog1;

private:
    void RBCopyClick();

    vemar::TDataBase* db_;
};

// The file dialogs of the program: non-native (the same on every desktop and in tests), filtered to
// database files.
QFileDialog* MakeDatabaseFileDialog(QWidget* owner, const char* objectName, bool save);
// After ".xqd" was appended to a name the save dialog confirmed, asks before replacing an existing
// file of the new name (Yes and No, No the default); true when the name may be written.
bool ConfirmAppendedName(QWidget* owner, const QString& chosen, const QString& name);

} // namespace app
