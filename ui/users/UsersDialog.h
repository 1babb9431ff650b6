#pragma once
// The users dialog lists the user entries of the open database and lets the Administrator add, edit
// and delete them; the user editor edits one user's icon, name, notes, password and hint. The
// password field of the editor starts empty: a typed password replaces the user's, an empty field
// keeps it; a note under it says the length limit, and OK stays disabled while it holds a password
// cut short there. The first user can be added only once the database has a password. Both are modal and
// made for one use; user interface thread only.
#include <QDialog>
#include <QStyledItemDelegate>
#include <cstdint>
#include <vector>

#include "model/User.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace vemar {
class TDataBase;
}

namespace ui {

class TPasswordLimitNote;

class TFormEditUser : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditUser(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);

    // id 0 adds a new user, any other id edits that user. Returns the id of the stored user, 0 when
    // cancelled. A refusal of the store is shown while the editor stays open with what was typed.
    uint64_t Execute(uint64_t id);
    void Prepare(uint64_t id);
    // What OK stores; the id of the stored user, or 0 when refused (the message is shown then).
    uint64_t Commit();
    uint32_t ChosenIcon() const { return icon_; }

    QToolButton* BtIcon;
    QLabel* LbName;
    QLineEdit* EdName;
    QLabel* LbComment;
    QPlainTextEdit* EdComment;
    QLabel* LbPassword;
    QLineEdit* EdPassword;
    QLabel* LbPasswordLimit;
    QLabel* LbHint;
    QLineEdit* EdHint;
    QPushButton* BtOk;
    QPushButton* BtCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowIcon();
    // Opens the icon picker on the user's icon; its choice shows on the button.
    void BtIconClick();
    // Stores what was typed and closes; after a refusal the editor stays open.
    void BtOkClick();

    vemar::TDataBase* db_;
    TPasswordLimitNote* limit_;
    vemar::TUser user_;
    uint64_t id_ = 0;
    uint64_t stored_ = 0;
    uint32_t icon_ = 0;
};

class TFormUsers : public QDialog {
    Q_OBJECT
public:
    explicit TFormUsers(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);

    // Restores the geometry, shows the dialog and stores the geometry; nothing while a user is
    // logged in.
    void Execute();
    // Execute without the modal loop; false while a user is logged in (nothing shown then).
    bool Prepare();
    // Stores the window geometry as Execute does after the dialog closed.
    void StoreGeometry();
    void FillList();

    QWidget* ButtonsPanel;
    QPushButton* BtAdd;
    QPushButton* BtEdit;
    QPushButton* BtDel;
    QPushButton* BtExit;
    QListWidget* UsersList;

    static constexpr const char* kSection = "UsersWindow";

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UsersListClick();
    void BtAddClick();
    void BtEditClick();
    void BtDelClick();
    void UpdateButtons();

    vemar::TDataBase* db_;
    std::vector<vemar::TUser> users_;
    QString deleteQuestion_;
};

// Draws a row of the users list: icon, name and, below it, the notes.
class TUsersListDelegate : public QStyledItemDelegate {
public:
    TUsersListDelegate(const std::vector<vemar::TUser>& users, QObject* parent)
        : QStyledItemDelegate(parent), users_(users)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const std::vector<vemar::TUser>& users_;
};

} // namespace ui
