#pragma once
// The list item editor: the name (with, for top-level transaction categories, a button at its left
// that shows and switches the kind), the notes, the icon and the access bar of one category, family
// member, payee, project, tag or entry of the loans, budget and events lists. A thin window over
// TListItemEditor; a store the database refuses, or an entry deleted meanwhile, is said and stores
// nothing. Modal, made for one use; user interface thread only.
#include <QDialog>
#include <cstdint>

#include "ui/lists/ListItemEditor.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFrameAccessRestrictions;

class TFormEditType : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditType(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);

    // id 0 adds an entry under the parent and returns its id; another id edits that entry (the
    // parent is then not used) and returns it. 0 when cancelled, refused or vanished (then the user
    // is told why).
    uint64_t Execute(uint64_t id, uint64_t parentId);
    bool Prepare(uint64_t id, uint64_t parentId);
    uint64_t Commit();
    const TListItemEditor& Editor() const { return editor_; }

    QToolButton* BtIcon;
    QLabel* LbName;
    QLineEdit* EdName;
    QAction* BtKind; // the left button of EdName
    QLabel* LbComment;
    QPlainTextEdit* EdComment;
    QMenu* TypeMenu;
    QAction* BtAll;
    QAction* BtIncome;
    QAction* BtExpenses;
    TFrameAccessRestrictions* FrameAccessRestrictions1;

    void BtIconClick();
    void BtAllClick();
    void BtIncomeClick();
    void BtExpensesClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowTypeImage();

    vemar::TDataBase* db_;
    TListItemEditor editor_;
};

// The pictures of the three kinds: 0 income and expenses, 1 income, 2 expenses.
QIcon KindIcon(int image);

} // namespace ui
