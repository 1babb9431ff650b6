#pragma once
// The set-password dialog: whoever works with the open database changes the password that guards
// their access, with its hint (a logged-in user their own, the Administrator the database's). The
// new password and its confirmation start empty; while a password is set, the current one must be
// given first. A note under the password fields says the length limit; OK stays disabled while the
// new password or its confirmation was cut short there (PasswordLimit.h). A refused change is shown and the
// dialog stays open. Created for one use; user interface thread only.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TPasswordLimitNote;

class TSetPasswordForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetPasswordForm(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);

    // Fills the fields and shows the dialog; true when the password was changed.
    bool Execute();
    void Prepare();

    QLabel* LbOldPassword;
    QLineEdit* EdOldPassword;
    QLabel* LbPassword;
    QLineEdit* EdPassword;
    QLabel* LbConfirm;
    QLineEdit* EdConfirm;
    QLabel* LbPasswordLimit;
    QLabel* LbHint;
    QLineEdit* EdHint;
    QPushButton* BtOk;
    QPushButton* BtCancel;

private:
    void BtOkClick();

    vemar::TDataBase* db_;
    QString mismatch_;
    TPasswordLimitNote* limit_;
};

} // namespace ui
