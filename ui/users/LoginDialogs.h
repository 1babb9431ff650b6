#pragma once
// The two dialogs that run right after a database has been opened. TFormLogin lists the users (the
// Administrator, who stands for the database itself, first), asks for the chosen user's password and
// on success logs that user in. TFormPasswordCheck asks for the database password of a database
// without users. Passwords are checked against the stored verifiers; a note under the field says
// their length limit (PasswordLimit.h). A wrong one empties the field, warns and keeps the dialog
// open. Created for one use; user interface thread only.
#include <QDialog>
#include <QStyledItemDelegate>
#include <cstdint>
#include <string>
#include <vector>

#include "model/User.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vemar {
class TDataBase;
}

namespace ui {

// Where a user row of the login list and the users list puts its text: 4 pixels in without an icon,
// else past the icon and 10 pixels more.
int UserRowTextX(int left, uint32_t iconIndex, int iconWidth);

class TFormLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);

    // Fills and shows the dialog; true when a user logged in (the chosen user is then current).
    bool Execute();
    // Fills the dialog as Execute does, without showing it.
    void Prepare();

    QLabel* LbUser;
    QComboBox* CBUser;
    QLabel* LbPassword;
    QLineEdit* EdPassword;
    QLabel* LbPasswordLimit;
    QLabel* LbHint;
    QPushButton* BtOk;
    QPushButton* BtCancel;

    static constexpr const char* kSection = "LoginFrom";
    static constexpr const char* kKey = "User";

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BtOkClick();
    void CBUserChange(int index);

    vemar::TDataBase* db_;
    std::vector<vemar::TUser> users_;
    QString administratorCaption_;
    QString warning_;
};

class TFormPasswordCheck : public QDialog {
    Q_OBJECT
public:
    explicit TFormPasswordCheck(QWidget* owner = nullptr);

    // stored: the database password as stored (a verifier, or an older plain value); empty means no
    // password, and then the answer is true without showing anything.
    bool Execute(const std::u16string& stored, const QString& hint);
    void Prepare(const std::u16string& stored, const QString& hint);

    QLabel* LbPassword;
    QLineEdit* EdPassword;
    QLabel* LbPasswordLimit;
    QLabel* LbHint;
    QPushButton* BtOk;
    QPushButton* BtCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BtOkClick();

    std::u16string stored_;
    QString warning_;
};

// Draws a user row of the login list: the user's icon and name.
class TUserComboDelegate : public QStyledItemDelegate {
public:
    TUserComboDelegate(const std::vector<vemar::TUser>& users, QObject* parent)
        : QStyledItemDelegate(parent), users_(users)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const std::vector<vemar::TUser>& users_;
};

} // namespace ui
