#pragma once
// The strip along the bottom of every entry editor: OK, Cancel and the Access button whose menu marks
// the entry read-only or hidden and chooses its owner. It offers only what the logged-in user may
// change and hands the chosen values back; it neither reads nor writes the entry. The host calls
// Init once, SetAccess with the entry's values, SetViewOnly when its own read-only test says so,
// EnableOk as its input changes, and after OK reads IsReadOnly, IsHidden and Owner.
// User interface thread only.
#include <QWidget>
#include <cstdint>
#include <vector>

#include "model/User.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFrameAccessRestrictions : public QWidget {
    Q_OBJECT
public:
    explicit TFrameAccessRestrictions(QWidget* parent = nullptr);

    // Sets the texts and takes the database (the program's one database when none is given).
    void Init(vemar::TDataBase* db = nullptr);
    void SetAccess(bool readOnly, bool hidden, uint64_t owner);
    // Locks the bar for good: OK, Read only and Hidden disabled.
    void SetViewOnly();
    // Enables or disables OK; a locked bar keeps it disabled.
    void EnableOk(bool enabled);

    bool IsReadOnly() const;
    bool IsHidden() const;
    uint64_t Owner() const { return owner_; }
    bool IsViewOnly() const { return viewOnly_; }

    QPushButton* BtOk;
    QPushButton* BtCancel;
    QToolButton* BtAccess;
    QMenu* AccessMenu;
    QAction* BtReadOnly;
    QAction* BtHidden;
    QMenu* BtOwner;

private:
    void BtAccessClick();
    void OwnerMenuItemClick(int index);

    vemar::TDataBase* db_ = nullptr;
    std::vector<vemar::TUser> users_;
    uint64_t owner_ = 0;
    bool viewOnly_ = false;
    QString administratorCaption_;
};

// The bottom row of an entry editor: the red line that says why OK is disabled (LbOkReason, taking
// the room there is) beside the bar, both made for the editor. leftMargin: the room before the line.
QHBoxLayout* EditorBottomRow(QWidget* editor, QLabel*& reason, TFrameAccessRestrictions*& bar, int leftMargin = 8);

} // namespace ui
