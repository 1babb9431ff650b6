/*
 * Builds a bar with OK, Cancel and a menu of two flags and an owner list, and decides which of
 * them the current user may operate. The flags live in the checked state of their menu actions,
 * while the owner is kept as an id beside the list of users. Init has to run before SetAccess,
 * because it supplies the database and the Administrator caption from which the owner menu is
 * built. Once the view-only state is set it stays set, and the later calls respect it.
 */
#include "ui/users/AccessRestrictionsFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "platform/MenuCaption.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"

namespace ui {

// The texts given here are placeholders that Init replaces with translated ones. The owner submenu
// starts empty and is filled by SetAccess.
TFrameAccessRestrictions::TFrameAccessRestrictions(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameAccessRestrictions1"));
    BtAccess = new QToolButton(this);
    BtAccess->setObjectName(QStringLiteral("BtAccess"));
    BtAccess->setFixedSize(26, 26);
    BtAccess->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    BtOk = new QPushButton(QStringLiteral("OK"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setDefault(true);
    BtOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BtOk->setMinimumSize(100, 26);
    BtCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    BtCancel->setMinimumSize(100, 26);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(9, 8, 7, 8);
    layout->addWidget(BtAccess);
    layout->addStretch(1);
    layout->addWidget(BtOk);
    layout->addWidget(BtCancel);

    AccessMenu = new QMenu(this);
    AccessMenu->setObjectName(QStringLiteral("AccessMenu"));
    BtReadOnly = AccessMenu->addAction(QStringLiteral("Read only"));
    BtReadOnly->setObjectName(QStringLiteral("BtReadOnly"));
    BtReadOnly->setCheckable(true);
    BtHidden = AccessMenu->addAction(QStringLiteral("Hidden"));
    BtHidden->setObjectName(QStringLiteral("BtHidden"));
    BtHidden->setCheckable(true);
    BtOwner = AccessMenu->addMenu(QStringLiteral("Owner"));
    BtOwner->setObjectName(QStringLiteral("BtOwner"));

    // OK and Cancel end the editor that hosts the bar, as its modal result.
    connect(BtOk, &QPushButton::clicked, this, [this] {
        // The host is looked up at click time through window(), so the bar may sit at any depth
        // inside the dialog. In a window that is not a QDialog the click does nothing.
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->accept();
    });
    connect(BtCancel, &QPushButton::clicked, this, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->reject();
    });
    connect(BtAccess, &QToolButton::clicked, this, &TFrameAccessRestrictions::BtAccessClick);
}

// Does not rebuild the owner menu: a caption or database set here shows up there at the next
// SetAccess.
void TFrameAccessRestrictions::Init(vemar::TDataBase* db)
{
    BtOk->setText(Tr(1, "OK"));
    BtCancel->setText(Tr(2, "Cancel"));
    BtReadOnly->setText(Tr(28, "Read only"));
    BtHidden->setText(Tr(31, "Hidden"));
    BtOwner->setTitle(Tr(33, "Owner"));
    administratorCaption_ = Tr(26, "Administrator");
    db_ = db ? db : &vemar::DataBase();
}

void TFrameAccessRestrictions::SetAccess(bool readOnly, bool hidden, uint64_t owner)
{
    BtReadOnly->setChecked(readOnly);
    BtHidden->setChecked(hidden);
    owner_ = owner;

    BtOwner->clear();
    // Clearing the menu removes its actions but not the action groups, which are plain children of
    // the menu. Without this loop each call would leave one more behind.
    for (QActionGroup* group : BtOwner->findChildren<QActionGroup*>())
        delete group;
    users_.clear();
    if (db_)
        db_->GetUsers(users_, true);
    const uint64_t current = db_ ? db_->CurrentUser() : 0;

    auto* group = new QActionGroup(BtOwner);
    group->setExclusive(true);
    for (size_t i = 0; i < users_.size(); ++i) {
        const vemar::TUser& user = users_[i];
        const QString caption = user.GetId() == 0 ? administratorCaption_
                                                  : platform::MenuCaption(*BtOwner, QString::fromStdU16String(user.name));
        QAction* item = BtOwner->addAction(caption);
        item->setObjectName(QStringLiteral("UsersMenuItem_%1").arg(i));
        // Items refer to users by their position in users_, so the menu and the vector must be
        // rebuilt together.
        item->setData(static_cast<int>(i));
        item->setCheckable(true);
        // If no listed user has this id, no item is checked, yet Owner() still returns the id that
        // was passed in.
        item->setChecked(user.GetId() == owner);
        item->setEnabled(current == 0);
        group->addAction(item);
        const int index = static_cast<int>(i);
        connect(item, &QAction::triggered, this, [this, index] { OwnerMenuItemClick(index); });
    }

    // User 0, the Administrator, may change the flags of every entry, other users just those of
    // their own. With current user 3 and owner 5 both flags are disabled; with owner 3 both are
    // enabled.
    const bool mayChangeFlags = current == 0 || current == owner;
    BtReadOnly->setEnabled(mayChangeFlags && !viewOnly_);
    BtHidden->setEnabled(mayChangeFlags && !viewOnly_);
    // Another user's read-only entry locks the bar: current 3 and owner 5 lock it, current 0 or
    // owner 3 do not. The owner can therefore still take the read-only mark off again.
    if (readOnly && current != 0 && owner != current)
        SetViewOnly();
}

void TFrameAccessRestrictions::SetViewOnly()
{
    viewOnly_ = true;
    BtOk->setEnabled(false);
    BtReadOnly->setEnabled(false);
    BtHidden->setEnabled(false);
}

void TFrameAccessRestrictions::EnableOk(bool enabled)
{
    // An enabling call that arrives after the lock must not bring OK back, so it is ignored.
    if (!viewOnly_)
        BtOk->setEnabled(enabled);
}

bool TFrameAccessRestrictions::IsReadOnly() const { return BtReadOnly->isChecked(); }

bool TFrameAccessRestrictions::IsHidden() const { return BtHidden->isChecked(); }

void TFrameAccessRestrictions::BtAccessClick()
{
    // Clicked, the menu opens at the pointer; pressed from the keyboard (Tab reaches the button),
    // under the button, not wherever the pointer happens to be.
    const QPoint pointer = QCursor::pos();
    // The pointer's position decides, not the kind of event: a key press while the pointer rests
    // on the button also opens the menu at the pointer.
    const bool clicked = BtAccess->rect().contains(BtAccess->mapFromGlobal(pointer));
    AccessMenu->popup(clicked ? pointer : BtAccess->mapToGlobal(QPoint(0, BtAccess->height())));
}

void TFrameAccessRestrictions::OwnerMenuItemClick(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= users_.size())
        return;
    // The items are already disabled for other users; the check is repeated here against the user
    // current at the time of the choice.
    if (db_ && db_->CurrentUser() == 0)
        owner_ = users_[static_cast<size_t>(index)].GetId();
}

// Hands the label and the bar back through the reference parameters. Both belong to editor, but
// the returned row has no parent yet, so the caller must add it to a layout, which then owns it.
QHBoxLayout* EditorBottomRow(QWidget* editor, QLabel*& reason, TFrameAccessRestrictions*& bar, int leftMargin)
{
    reason = new QLabel(editor);
    reason->setObjectName(QStringLiteral("LbOkReason"));
    reason->setWordWrap(true);
    QPalette warn = reason->palette();
    warn.setColor(QPalette::WindowText, QColor(0xb0, 0x20, 0x20));
    reason->setPalette(warn);
    bar = new TFrameAccessRestrictions(editor);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(leftMargin, 0, 0, 0);
    row->addWidget(reason, 1);
    row->addWidget(bar);
    return row;
}

} // namespace ui
