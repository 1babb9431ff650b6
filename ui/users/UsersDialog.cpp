/*
 * Lists the users of a database and edits one user at a time. Opening the list loads the users
 * into a vector that the list rows, the row painter and the button handlers all index by row
 * number, so rows and vector must keep the same order. Adding or editing runs a modal editor that
 * collects its fields into one user record, has the database store it and hands back an id, where
 * 0 means nothing was stored. After a stored change or a confirmed deletion the list is read again
 * from the database.
 */
#include "ui/users/UsersDialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "store/DataBase.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"
#include "ui/lists/EditorControls.h"
#include "ui/users/LoginDialogs.h"
#include "ui/users/PasswordLimit.h"
#include "ui/users/SetPasswordDialog.h"
#include "ui/users/UserTexts.h"

namespace ui {

// ---- user editor --------------------------------------------------------------------------------------

TFormEditUser::TFormEditUser(QWidget* owner, vemar::TDataBase* db) : QDialog(owner), db_(db)
{
    setObjectName(QStringLiteral("FormEditUser"));
    MakeFixedDialog(*this, 321, 322);

    BtIcon = new QToolButton(this);
    BtIcon->setObjectName(QStringLiteral("BtIcon"));
    BtIcon->setGeometry(8, 8, 57, 50);
    BtIcon->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    BtIcon->setIconSize(QSize(TIconList::kIconSize, TIconList::kIconSize));
    BtIcon->setText(Tr(6007, "Icon"));
    LbName = PlacedLabel(this, "LbName", Tr(46, "Name"), QRect(80, 7, 233, 16));
    EdName = PlacedEdit(this, "EdName", QRect(80, 24, 233, 21), 65535);
    LbComment = PlacedLabel(this, "LbComment", Tr(405, "Notes"), QRect(8, 71, 305, 16));
    EdComment = new QPlainTextEdit(this);
    EdComment->setObjectName(QStringLiteral("EdComment"));
    EdComment->setTabChangesFocus(true); // Tab goes on to the next control, as from any field
    EdComment->setGeometry(8, 88, 305, 38);
    LbPassword = PlacedLabel(this, "LbPassword", Tr(15001, "Password"), QRect(8, 143, 305, 16));
    EdPassword = new QLineEdit(this);
    EdPassword->setObjectName(QStringLiteral("EdPassword"));
    EdPassword->setGeometry(8, 160, 305, 21);
    // Only the display is masked: text() still gives Commit the characters as typed.
    EdPassword->setEchoMode(QLineEdit::Password);
    // The limit is said under the field, and so is a password cut short there.
    LbPasswordLimit = new QLabel(this);
    LbPasswordLimit->setGeometry(8, 184, 305, 34);
    limit_ = new TPasswordLimitNote(LbPasswordLimit, {EdPassword}, {});
    LbHint = PlacedLabel(this, "LbHint", Tr(15002, "Password hint"), QRect(8, 231, 305, 16));
    EdHint = PlacedEdit(this, "EdHint", QRect(8, 248, 305, 21), 65535);
    BtOk = NamedButton(this, "BtOk", Tr(1, "OK"), style()->standardIcon(QStyle::SP_DialogOkButton));
    BtOk->setGeometry(107, 289, 100, 25);
    BtOk->setDefault(true);
    BtCancel = NamedButton(this, "BtCancel", Tr(2, "Cancel"), style()->standardIcon(QStyle::SP_DialogCancelButton));
    BtCancel->setGeometry(213, 289, 100, 25);
    setWindowTitle(Tr(45, "User"));

    // The button follows the note's state; Commit tests Refused() again because it is public and
    // can be called without the button.
    connect(limit_, &TPasswordLimitNote::Changed, this, [this] { BtOk->setEnabled(!limit_->Refused()); });
    connect(BtOk, &QPushButton::clicked, this, &TFormEditUser::BtOkClick);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtIcon, &QToolButton::clicked, this, &TFormEditUser::BtIconClick);
}

void TFormEditUser::Prepare(uint64_t id)
{
    // Must run before Commit: it settles which database is used and whether OK adds or edits. If
    // LoadUser returns false, the name, notes and hint fields are left untouched, which is why
    // each use needs a fresh editor.
    ApplyFormFont(*this);
    if (!db_)
        db_ = &vemar::DataBase();
    user_ = vemar::TUser();
    id_ = 0;
    stored_ = 0;
    icon_ = 0;
    // id_ is set only once the user is loaded, so id_ == 0 later tells Commit to add a user
    // instead of changing one.
    if (db_->LoadUser(id, user_)) {
        id_ = id;
        EdName->setText(QString::fromStdU16String(user_.name));
        EdComment->setPlainText(QString::fromStdU16String(user_.comment));
        EdHint->setText(QString::fromStdU16String(user_.hint));
        icon_ = user_.icon;
    }
    // Never shown: the field takes a new password only.
    EdPassword->clear();
    limit_->Reset();
    ShowIcon();
}

void TFormEditUser::ShowIcon() { BtIcon->setIcon(TIconList::Shared().Icon(icon_)); }

void TFormEditUser::BtIconClick()
{
    // The choice is kept until OK stores it with the rest; Cancel in the picker keeps the icon.
    int32_t icon = static_cast<int32_t>(icon_);
    if (!PickIcon(this, TIconList::kIconSize, icon))
        return;
    // A negative choice becomes 0; without the max, -1 would turn into 4294967295 in the unsigned
    // field.
    icon_ = static_cast<uint32_t>(std::max(0, icon));
    ShowIcon();
}

uint64_t TFormEditUser::Execute(uint64_t id)
{
    Prepare(id);
    // Cancel, Escape and closing the window all end here with 0, so the caller knows there is
    // nothing new to list.
    if (exec() != QDialog::Accepted)
        return 0;
    return stored_;
}

void TFormEditUser::BtOkClick()
{
    // The id is kept in a member because exec() returns only the dialog result; Execute reads it
    // after the dialog has closed. With 0 the dialog is not accepted, so the typed values stay for
    // another try.
    stored_ = Commit();
    if (stored_ != 0)
        accept();
}

uint64_t TFormEditUser::Commit()
{
    if (limit_->Refused())
        return 0; // OK is disabled: the note under the password says why
    // The fields are written over the loaded record, so whatever else LoadUser put into user_ goes
    // back to SaveUser unchanged.
    user_.name = EdName->text().toStdU16String();
    user_.comment = EdComment->toPlainText().toStdU16String();
    user_.hint = EdHint->text().toStdU16String();
    user_.icon = icon_;
    const std::u16string typed = EdPassword->text().toStdU16String();
    // Editing: an empty field keeps the password; a new user without one has none.
    const bool replacePassword = id_ == 0 || !typed.empty();
    vemar::TPasswordStatus status = vemar::TPasswordStatus::Done;
    // A null pointer stands for "leave the password alone", while a pointer to an empty string
    // sets none. Editing user 7 with an empty field passes null; a new user with an empty field
    // passes the empty string.
    const uint64_t stored = db_->SaveUser(user_, id_ == 0, replacePassword ? &typed : nullptr, status);
    // Both results are tested: a status of Done with no id still counts as a refusal and shows the
    // general message.
    if (status != vemar::TPasswordStatus::Done || stored == 0) {
        ShowMessage(this, TMessageKind::Warning, PasswordRefusalText(status));
        return 0;
    }
    return id_ != 0 ? id_ : stored;
}

void TFormEditUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The icon button was created first and so leads the tab order; setting the focus here puts
    // the cursor in the name field whenever the editor is shown.
    EdName->setFocus();
}

// ---- users dialog -------------------------------------------------------------------------------------

TFormUsers::TFormUsers(QWidget* owner, vemar::TDataBase* db) : QDialog(owner), db_(db)
{
    setObjectName(QStringLiteral("FormUsers"));
    setWindowTitle(QStringLiteral("Users"));
    ApplyFormFontName(*this);
    setMinimumSize(300, 300);
    resize(357, 330);

    ButtonsPanel = new QWidget(this);
    ButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));
    BtAdd = NamedButton(ButtonsPanel, "BtAdd", QStringLiteral("Add"), style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    BtEdit = NamedButton(ButtonsPanel, "BtEdit", QStringLiteral("Edit"), style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    BtDel = NamedButton(ButtonsPanel, "BtDel", QStringLiteral("Delete"), style()->standardIcon(QStyle::SP_TrashIcon));
    BtExit = NamedButton(ButtonsPanel, "BtExit", QStringLiteral("Close"), style()->standardIcon(QStyle::SP_DialogCloseButton));
    UsersList = new QListWidget(this);
    UsersList->setObjectName(QStringLiteral("UsersList"));
    // The delegate holds a reference to users_, not a copy, so FillList can refill the vector
    // without telling it. The list is its parent and deletes it, since setItemDelegate takes no
    // ownership.
    UsersList->setItemDelegate(new TUsersListDelegate(users_, UsersList));
    // This holds only while all rows have one height: FillList and the delegate's sizeHint both
    // say 36, and must be changed together.
    UsersList->setUniformItemSizes(true);

    connect(BtAdd, &QPushButton::clicked, this, &TFormUsers::BtAddClick);
    connect(BtEdit, &QPushButton::clicked, this, &TFormUsers::BtEditClick);
    connect(BtDel, &QPushButton::clicked, this, &TFormUsers::BtDelClick);
    connect(BtExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(UsersList, &QListWidget::itemSelectionChanged, this, &TFormUsers::UsersListClick);
    connect(UsersList, &QListWidget::itemDoubleClicked, this, &TFormUsers::BtEditClick);
}

bool TFormUsers::Prepare()
{
    ApplyFormFont(*this);
    QFont listFont = UsersList->font();
    listFont.setPointSize(ListFontSize());
    UsersList->setFont(listFont);

    RestoreWindowSettings(*this, QString::fromLatin1(kSection), 950, 500);

    if (!db_)
        db_ = &vemar::DataBase();
    // The test comes before the list is filled, so a logged-in user's dialog never loads the other
    // users.
    if (db_->CurrentUser() != 0)
        return false;

    setWindowTitle(Tr(1117, "Users"));
    BtAdd->setText(Tr(4, "Add"));
    BtEdit->setText(Tr(5, "Edit"));
    BtDel->setText(Tr(6, "Delete"));
    BtExit->setText(Tr(8, "Close"));
    deleteQuestion_ = Tr(1100, "Delete selected entries") + QStringLiteral("?");

    const QFontMetrics metrics(font());
    int w = 50;
    for (QPushButton* b : {BtAdd, BtEdit, BtDel, BtExit})
        w = std::max(w, metrics.horizontalAdvance(b->text()));
    // The panel fits the widest button text: at 80 pixels it becomes 132 wide and its buttons 116,
    // which leaves 8 on either side. A text wider than 198 meets the limit of 250.
    const int panelWidth = Clamp(w + 52, 100, 250);
    ButtonsPanel->setFixedWidth(panelWidth);
    const int buttonWidth = panelWidth - 16;
    BtAdd->setGeometry(8, 8, buttonWidth, 25);
    BtEdit->setGeometry(8, 40, buttonWidth, 25);
    BtDel->setGeometry(8, 72, buttonWidth, 25);
    FillList();
    return true;
}

void TFormUsers::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The width was fixed in Prepare, before the dialog is shown; here the panel only moves to the
    // right edge. In a dialog 357 wide with a panel of 132, the list starts at 8, is 217 wide and
    // ends at 225, where the panel begins. The max calls keep the list's size from going negative
    // in a tiny window.
    const int panelWidth = ButtonsPanel->width();
    ButtonsPanel->setGeometry(width() - panelWidth, 0, panelWidth, height());
    BtExit->setGeometry(8, height() - 33, panelWidth - 16, 25);
    UsersList->setGeometry(8, 8, std::max(0, width() - panelWidth - 8), std::max(0, height() - 16));
}

void TFormUsers::Execute()
{
    if (!Prepare())
        return;
    exec();
    // Reached only when the dialog was really shown, whichever way it was closed.
    StoreGeometry();
}

void TFormUsers::StoreGeometry() { StoreWindowSettings(*this, QString::fromLatin1(kSection)); }

void TFormUsers::FillList()
{
    UsersList->clear();
    users_.clear();
    db_->GetUsers(users_, false);
    for (const vemar::TUser& user : users_) {
        // Passing the list as parent appends the item and gives the list ownership; appending in
        // vector order is what makes row n stand for users_[n].
        auto* item = new QListWidgetItem(QString::fromStdU16String(user.name), UsersList);
        item->setSizeHint(QSize(0, 36));
    }
    UsersList->setCurrentRow(-1);
    UsersList->clearSelection();
    // Called directly because clearing a selection that is already empty emits no signal; Edit and
    // Delete thus start disabled after every refill.
    UpdateButtons();
}

void TFormUsers::UpdateButtons()
{
    const int row = UsersList->currentRow();
    // The current row alone is not enough: Qt can keep a current row while nothing is selected.
    const bool selected = row >= 0 && static_cast<size_t>(row) < users_.size() && !UsersList->selectedItems().isEmpty();
    BtEdit->setEnabled(selected);
    BtDel->setEnabled(selected);
}

void TFormUsers::UsersListClick() { UpdateButtons(); }

void TFormUsers::BtAddClick()
{
    // The first user needs a database password: without one anybody could log in as the
    // Administrator and change every user.
    if (users_.empty() && db_->GetDataBasePassword().empty()) {
        ShowMessage(this, TMessageKind::Information,
                    Tr(kTextAdministratorNeedsPassword, kEnglishAdministratorNeedsPassword));
        TSetPasswordForm setPassword(this, db_);
        // The password is read again after the dialog, so the editor opens only if the database
        // now has one.
        if (!setPassword.Execute() || db_->GetDataBasePassword().empty())
            return;
    }
    TFormEditUser editor(this, db_);
    if (editor.Execute(0) != 0)
        FillList();
}

void TFormUsers::BtEditClick()
{
    const int row = UsersList->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= users_.size())
        return;
    TFormEditUser editor(this, db_);
    // The id is passed by value, so nothing refers into users_ when FillList empties it
    // afterwards.
    if (editor.Execute(users_[static_cast<size_t>(row)].GetId()) != 0)
        FillList();
}

void TFormUsers::BtDelClick()
{
    const int row = UsersList->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= users_.size() || UsersList->selectedItems().isEmpty())
        return;
    if (!AskYesNo(this, deleteQuestion_))
        return;
    // The undo step is opened only after the question was answered with yes, and before the
    // deletion that belongs to it.
    db_->BeginUndoStep(4);
    db_->DeleteEntry(vemar::tblObjects, users_[static_cast<size_t>(row)].GetId());
    FillList();
}

// ---- rows of the users list ---------------------------------------------------------------------------

void TUsersListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row number is the index into users_; a row without a matching user is left undrawn.
    const int row = index.row();
    if (row < 0 || static_cast<size_t>(row) >= users_.size())
        return;
    const vemar::TUser& user = users_[static_cast<size_t>(row)];
    const QRect r = option.rect;
    const int h = r.height();
    const bool selected = option.state & QStyle::State_Selected;
    // The selection colour wins over the stripes; otherwise row 0 is white, row 1 grey, and so on.
    const QColor background = selected ? QColor(102, 167, 232) : (row % 2 ? QColor(240, 240, 240) : QColor(Qt::white));
    const QColor line = selected ? QColor(96, 144, 229) : QColor(224, 224, 224);
    painter->save();
    painter->fillRect(r, background);
    painter->setPen(line);
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    // Keeps long names and notes from running into neighbouring rows; restore() at the end lifts
    // the clip together with the pen and font.
    painter->setClipRect(r);
    const int iconSize = TIconList::kIconSize;
    const QIcon icon = TIconList::Shared().Icon(user.icon);
    if (!icon.isNull())
        icon.paint(painter, QRect(r.left() + 4, r.top() + (h - iconSize) / 2, iconSize, iconSize));
    // When no icon was drawn, the text position is worked out from 0 instead of the stored icon
    // number, so it matches what is on screen.
    const int x = UserRowTextX(r.left(), icon.isNull() ? 0 : user.icon, iconSize);
    const QFontMetrics metrics(option.font);
    const int textHeight = metrics.height();
    painter->setFont(option.font);
    painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
    const QString name = QString::fromStdU16String(user.name);
    // A name without notes is centred in the row: with a height of 36 and text 14 high it starts
    // 11 below the top.
    if (user.comment.empty()) {
        painter->drawText(QRect(x, r.top() + (h - textHeight) / 2, r.right() - x, textHeight), Qt::AlignLeft, name);
    } else {
        // With notes, each half of the row takes one line: at the same sizes the name starts 3
        // below the top and the notes 19.
        painter->drawText(QRect(x, r.top() + (h / 2 - textHeight) / 2 + 1, r.right() - x, textHeight), Qt::AlignLeft,
                          name);
        painter->setPen(selected ? QColor(Qt::white) : QColor(68, 68, 68));
        painter->drawText(QRect(x, r.top() + (h / 2 - textHeight) / 2 + h / 2 - 1, r.right() - x, textHeight),
                          Qt::AlignLeft, QString::fromStdU16String(user.comment));
    }
    painter->restore();
}

// The height repeats the 36 that paint's two text lines have to share; the option and index play
// no part.
QSize TUsersListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return QSize(100, 36); }

} // namespace ui
