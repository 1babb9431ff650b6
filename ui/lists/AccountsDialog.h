#pragma once
// The accounts dialog: the account groups with their accounts in one tree (hidden accounts too,
// drawn faded with a mark), Add (account or group), Edit, Delete, Up, Down, and dragging an account
// onto a group or out of every group. A thin window over TAccountsList; modal, made for one use;
// user interface thread only.
#include <QDialog>
#include <QStyledItemDelegate>
#include <set>

#include "ui/lists/AccountsList.h"

class QAction;
class QMenu;
class QPushButton;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TListTreeView;

class TFormAccounts : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kSection = "Accounts";

    explicit TFormAccounts(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);

    void Execute();
    // Execute without the modal loop: captions, window settings, the tree filled.
    void Prepare();
    void StoreGeometry();
    void FillTree();
    void UpdateButtons();
    const TAccountsList& List() const { return list_; }

    TListTreeView* AccountsTree;
    QWidget* ButtonsPanel;
    QToolButton* BtAdd;
    QPushButton* BtEdit;
    QPushButton* BtDel;
    QPushButton* BtUp;
    QPushButton* BtDown;
    QPushButton* BtExit;
    QMenu* AddMenu;
    QAction* BtAccount;
    QAction* BtGroup;

    void BtAddClick();
    void BtAccountClick(QAction* item);
    void BtEditClick();
    void BtDelClick();
    void BtUpClick();
    void BtDownClick();
    void AccountsTreeDblClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddEntry(bool group);
    void Edit(const platform::TRowNode* node);
    void MoveChosen(int direction);
    // New group rows open; known ones keep their state.
    void ExpandNewGroups();

    vemar::TDataBase* db_;
    TAccountsList list_;
    std::set<uint64_t> knownGroups_;
    QString deletePrompt_;
};

// Draws a row of the accounts tree: band, icon (faded for a hidden account, with a mark), name and,
// below it, the comment.
class TAccountsTreeDelegate : public QStyledItemDelegate {
public:
    TAccountsTreeDelegate(const TAccountsList& list, vemar::TDataBase& db, QObject* parent)
        : QStyledItemDelegate(parent), list_(list), db_(db)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TAccountsList& list_;
    vemar::TDataBase& db_;
};

} // namespace ui
