/*
 * Runs two modal password dialogs and draws the user rows of the first. In the login dialog,
 * Prepare loads the users into a vector that the combo box rows, the hint line, the row painter
 * and the OK handler all index by row number, so the vector and the combo box must stay in step.
 * OK checks the typed text against the chosen user's stored password, then logs in through the
 * database and remembers the row. The other dialog compares with a single stored value handed to
 * it and touches no database.
 */
#include "ui/users/LoginDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include "store/DataBase.h"
#include "store/users/PasswordHash.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"
#include "ui/users/SetPasswordDialog.h"
#include "ui/users/UserTexts.h"

namespace ui {

// The icon is drawn 4 pixels in, so the 10 pixels leave 6 between icon and text. With left 0 and
// an icon 16 wide the text starts at 26; with icon index 0 it starts at 4.
int UserRowTextX(int left, uint32_t iconIndex, int iconWidth)
{
    return iconIndex == 0 ? left + 4 : left + iconWidth + 10;
}

namespace {

QLineEdit* MakePasswordEdit(QWidget* parent, const char* name, QRect place)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    // The same maximum applies where passwords are made, so a password accepted there also fits
    // here.
    LimitLength(edit, static_cast<int>(vemar::password::kMaxPasswordLength));
    edit->setGeometry(place);
    return edit;
}

} // namespace

// ---- login ------------------------------------------------------------------------------------------

TFormLogin::TFormLogin(QWidget* owner, vemar::TDataBase* db) : QDialog(owner), db_(db)
{
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("Login"));
    MakeFixedDialog(*this, 289, 169);

    LbUser = PlacedLabel(this, "LbUser", QStringLiteral("User"), QRect(8, 7, 273, 16));
    CBUser = new QComboBox(this);
    CBUser->setObjectName(QStringLiteral("CBUser"));
    CBUser->setGeometry(8, 24, 273, 32);
    // The delegate keeps a reference to users_, not a copy, so the rows follow each refill by
    // Prepare without a new delegate.
    CBUser->setItemDelegate(new TUserComboDelegate(users_, CBUser));
    CBUser->setIconSize(QSize(TIconList::kIconSize, TIconList::kIconSize));
    LbPassword = PlacedLabel(this, "LbPassword", QStringLiteral("Password"), QRect(8, 63, 273, 16));
    EdPassword = MakePasswordEdit(this, "EdPassword", QRect(8, 80, 273, 21));
    LbHint = PlacedLabel(this, "LbHint", QString(), QRect(8, 105, 273, 16));
    QPalette grey = LbHint->palette();
    grey.setColor(QPalette::WindowText, palette().color(QPalette::Disabled, QPalette::Text));
    LbHint->setPalette(grey);
    BtOk = NamedButton(this, "BtOk", QStringLiteral("OK"), style()->standardIcon(QStyle::SP_DialogOkButton));
    BtOk->setGeometry(75, 136, 100, 25);
    BtOk->setDefault(true);
    BtCancel = NamedButton(this, "BtCancel", QStringLiteral("Cancel"), style()->standardIcon(QStyle::SP_DialogCancelButton));
    BtCancel->setGeometry(181, 136, 100, 25);

    connect(BtOk, &QPushButton::clicked, this, &TFormLogin::BtOkClick);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CBUser, &QComboBox::currentIndexChanged, this, &TFormLogin::CBUserChange);
}

// Must run before OK can be handled: until then db_ may still be null and the user list is empty.
void TFormLogin::Prepare()
{
    ApplyFormFont(*this);
    setWindowTitle(Tr(16002, "Password Check"));
    LbUser->setText(Tr(45, "User"));
    LbPassword->setText(Tr(15001, "Password"));
    administratorCaption_ = Tr(26, "Administrator");
    warning_ = Tr(1058, "Invalid password!");
    if (!db_)
        db_ = &vemar::DataBase();

    // Filling the box would otherwise fire CBUserChange for intermediate rows. The blocker lasts
    // to the end of the method and so also silences setCurrentIndex, which is why CBUserChange is
    // called by hand below.
    const QSignalBlocker blocker(CBUser);
    CBUser->clear();
    users_.clear();
    // The rows are added in the order of this list, which makes a combo box index valid as an
    // index into users_.
    db_->GetUsers(users_, true);
    for (const vemar::TUser& user : users_) {
        QString caption = user.GetId() == 0 ? administratorCaption_ : QString::fromStdU16String(user.name);
        CBUser->addItem(TIconList::Shared().Icon(user.icon), caption);
    }
    const int remembered = ReadSettingInt(QString::fromLatin1(kSection), QString::fromLatin1(kKey), 0);
    // The setting holds a row number, not a user id, and the list may have become shorter since. A
    // remembered 5 with three users gives row 2, a negative value row 0. With no users the upper
    // bound is -1 and the next line selects nothing.
    const int row = Clamp(remembered, 0, static_cast<int>(users_.size()) - 1);
    CBUser->setCurrentIndex(users_.empty() ? -1 : row);
    CBUserChange(CBUser->currentIndex());
}

bool TFormLogin::Execute()
{
    Prepare();
    return exec() == QDialog::Accepted;
}

void TFormLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A user is already preselected, so typing can start in the password field at once instead of
    // in the combo box before it.
    EdPassword->setFocus();
}

// Index -1, meaning no selection, clears the hint, so that no other user's hint stays on show.
void TFormLogin::CBUserChange(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < users_.size())
        LbHint->setText(QString::fromStdU16String(users_[static_cast<size_t>(index)].hint));
    else
        LbHint->clear();
}

void TFormLogin::BtOkClick()
{
    const int index = CBUser->currentIndex();
    if (index < 0 || static_cast<size_t>(index) >= users_.size())
        return;
    const vemar::TUser& user = users_[static_cast<size_t>(index)];
    // Whatever was typed in the password field is not looked at in this branch.
    if (user.GetId() == 0 && db_->AdministratorNeedsPassword()) {
        // Users exist but the database has no password (an older file or another copy brought
        // that): the Administrator gets in once one is set.
        ShowMessage(this, TMessageKind::Information,
                    Tr(kTextAdministratorNeedsPassword, kEnglishAdministratorNeedsPassword));
        TSetPasswordForm setPassword(this, db_);
        // The login is tried only after the password form was accepted. If the form is cancelled
        // or the login fails, this dialog stays open and nothing is remembered.
        if (!setPassword.Execute() || !db_->LoginUser(0))
            return;
        WriteSettingInt(QString::fromLatin1(kSection), QString::fromLatin1(kKey), index);
        accept();
        return;
    }
    const std::u16string typed = EdPassword->text().toStdU16String();
    // The password is verified first, so a wrong one never reaches LoginUser. A login the database
    // refuses ends in the same warning.
    if (!vemar::password::Verify(typed, user.password) || !db_->LoginUser(user.GetId())) {
        EdPassword->clear();
        ShowMessage(this, TMessageKind::Warning, warning_);
        return;
    }
    // Written after a successful login only, so a failed attempt does not change which user is
    // preselected next time.
    WriteSettingInt(QString::fromLatin1(kSection), QString::fromLatin1(kKey), index);
    accept();
}

// ---- password check -----------------------------------------------------------------------------------

TFormPasswordCheck::TFormPasswordCheck(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormPasswordCheck"));
    MakeFixedDialog(*this, 249, 113);
    LbPassword = PlacedLabel(this, "LbPassword", QStringLiteral("Password:"), QRect(8, 7, 233, 13));
    EdPassword = MakePasswordEdit(this, "EdPassword", QRect(8, 24, 233, 21));
    LbHint = PlacedLabel(this, "LbHint", QString(), QRect(8, 54, 233, 16));
    BtOk = NamedButton(this, "BtOk", QStringLiteral("OK"), style()->standardIcon(QStyle::SP_DialogOkButton));
    BtOk->setGeometry(32, 80, 100, 25);
    BtOk->setDefault(true);
    BtCancel = NamedButton(this, "BtCancel", QStringLiteral("Cancel"), style()->standardIcon(QStyle::SP_DialogCancelButton));
    BtCancel->setGeometry(141, 80, 100, 25);

    setWindowTitle(Tr(15000, "Password check"));
    LbPassword->setText(Tr(15001, "Password"));
    BtOk->setText(Tr(1, "OK"));
    BtCancel->setText(Tr(2, "Cancel"));
    warning_ = Tr(1058, "Invalid password!");

    connect(BtOk, &QPushButton::clicked, this, &TFormPasswordCheck::BtOkClick);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps its own copy of the stored value for BtOkClick, so the caller's string need not outlive
// the call.
void TFormPasswordCheck::Prepare(const std::u16string& stored, const QString& hint)
{
    ApplyFormFont(*this);
    stored_ = stored;
    LbHint->setText(hint);
}

bool TFormPasswordCheck::Execute(const std::u16string& stored, const QString& hint)
{
    ApplyFormFont(*this);
    // Without a stored password there is nothing to ask, and the caller can go on as if the check
    // had passed.
    if (stored.empty())
        return true;
    Prepare(stored, hint);
    return exec() == QDialog::Accepted;
}

void TFormPasswordCheck::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EdPassword->setFocus();
}

void TFormPasswordCheck::BtOkClick()
{
    // Only a match ends the dialog as accepted; there is no limit on the number of attempts here.
    if (vemar::password::Verify(EdPassword->text().toStdU16String(), stored_)) {
        accept();
        return;
    }
    EdPassword->clear();
    ShowMessage(this, TMessageKind::Warning, warning_);
}

// ---- user rows --------------------------------------------------------------------------------------------

void TUserComboDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    // A row without a matching user is left unpainted instead of reading past the end of the
    // vector.
    if (row < 0 || static_cast<size_t>(row) >= users_.size())
        return;
    const vemar::TUser& user = users_[static_cast<size_t>(row)];
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(r, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const int iconSize = TIconList::kIconSize;
    QIcon icon = TIconList::Shared().Icon(user.icon);
    // Centred vertically: in a row 26 high, an icon of 16 starts 5 pixels below the top.
    if (!icon.isNull())
        icon.paint(painter, QRect(r.left() + 4, r.top() + (r.height() - iconSize) / 2, iconSize, iconSize));
    // A missing icon is passed on as index 0, so the text moves to the left margin instead of
    // leaving a gap where the icon would be.
    const int x = UserRowTextX(r.left(), icon.isNull() ? 0 : user.icon, iconSize);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Keeps a long name inside its own row. Clipping is switched off again afterwards because the
    // same painter goes on to other rows.
    painter->setClipRect(r);
    painter->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(Qt::DisplayRole).toString());
    painter->setClipping(false);
}

QSize TUserComboDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The width stays as the base class computes it; the height is fixed so that all rows are
    // equally high, with or without an icon.
    size.setHeight(26);
    return size;
}

} // namespace ui
