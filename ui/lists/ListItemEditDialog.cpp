/*
 * Puts one list entry into a fixed-size form and leaves the working copy and the storing to a
 * TListItemEditor. Prepare loads the entry and fills the controls, Execute then runs the dialog,
 * and Commit follows only after acceptance. Kind and icon changes go into the working copy at
 * once, while name, notes and access are read from the controls in Commit.
 */
#include "ui/lists/ListItemEditDialog.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/common/KindMenu.h"
#include "ui/lists/EditorControls.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace ui {

namespace {
constexpr int kItemIconSize = TIconList::kIconSize;
}

// Numbers other than 1 and 2 fall to the combined picture, which covers the 0 from KindImage.
QIcon KindIcon(int image)
{
    switch (image) {
    case 1:
        return QIcon::fromTheme(QStringLiteral("view-financial-category-income"));
    case 2:
        return QIcon::fromTheme(QStringLiteral("view-financial-category-expense"));
    default:
        return QIcon::fromTheme(QStringLiteral("view-financial-category"));
    }
}

// editor_ is built from db_, so db_ has to stay declared before it in the class. A null db selects
// the shared database.
TFormEditType::TFormEditType(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase()), editor_(*db_)
{
    FixedDialog(*this, "FormEditType", 377, 184);
    BtIcon = IconButton(this, QRect(8, 8, 57, 50), kItemIconSize);
    LbName = Label(this, "LbName", Tr(9, "Name"), 73, 8, 296);
    EdName = Edit(this, "EdName", QRect(73, 25, 296, kFieldHeight));
    BtKind = EdName->addAction(KindIcon(0), QLineEdit::LeadingPosition);
    BtKind->setObjectName(QStringLiteral("BtKind"));
    LbComment = Label(this, "LbComment", Tr(405, "Notes"), 8, 64, 361);
    EdComment = Memo(this, "EdComment", QRect(8, 81, 361, 55));
    TypeMenu = new QMenu(this);
    TypeMenu->setObjectName(QStringLiteral("TypeMenu"));
    BtAll = TypeMenu->addAction(KindIcon(0), Tr(23003, "Income and expenses"));
    BtAll->setObjectName(QStringLiteral("BtAll"));
    BtIncome = TypeMenu->addAction(KindIcon(1), Tr(1038, "Income"));
    BtIncome->setObjectName(QStringLiteral("BtIncome"));
    BtExpenses = TypeMenu->addAction(KindIcon(2), Tr(1039, "Expenses"));
    BtExpenses->setObjectName(QStringLiteral("BtExpenses"));
    // The size repeats the numbers given to FixedDialog above, so a change of the form's size has
    // to be made in both places.
    FrameAccessRestrictions1 = AccessBar(this, 377, 184);

    connect(BtIcon, &QToolButton::clicked, this, &TFormEditType::BtIconClick);
    // The menu opens at the lower left corner of the name field; popup returns at once, and the
    // choice arrives through the actions connected below.
    connect(BtKind, &QAction::triggered, this,
            [this] { TypeMenu->popup(EdName->mapToGlobal(QPoint(0, EdName->height()))); });
    connect(BtAll, &QAction::triggered, this, &TFormEditType::BtAllClick);
    connect(BtIncome, &QAction::triggered, this, &TFormEditType::BtIncomeClick);
    connect(BtExpenses, &QAction::triggered, this, &TFormEditType::BtExpensesClick);
}

bool TFormEditType::Prepare(uint64_t id, uint64_t parentId)
{
    ApplyFormFont(*this);
    FrameAccessRestrictions1->Init(db_);
    if (!editor_.Load(id, parentId)) {
        // The message belongs to the parent window, because this dialog is not yet on screen when
        // Prepare fails.
        ReportStoreOutcome(parentWidget(), TStoreOutcome::Vanished);
        return false;
    }
    const vemar::TCategory& item = editor_.Item();
    setWindowTitle(editor_.Title());
    EdName->setText(QString::fromStdU16String(item.name));
    EdComment->setPlainText(QString::fromStdU16String(item.comment));
    BtKind->setVisible(editor_.ShowsKind());
    ShowTypeImage();
    FrameAccessRestrictions1->SetAccess(item.IsReadOnly(), item.IsHidden(), item.GetOwner());
    // Comes after SetAccess, so the user's missing rights are applied on top of the flags the
    // entry itself carries.
    if (editor_.ViewOnly())
        FrameAccessRestrictions1->SetViewOnly();
    SetButtonImages(*BtIcon, TIconList::Shared(), static_cast<uint32_t>(item.icon));
    return true;
}

uint64_t TFormEditType::Execute(uint64_t id, uint64_t parentId)
{
    // A failed Prepare skips exec, so an entry that has vanished never opens an empty form.
    if (!Prepare(id, parentId) || exec() != QDialog::Accepted)
        return 0;
    return Commit();
}

uint64_t TFormEditType::Commit()
{
    TStoreOutcome outcome = TStoreOutcome::Stored;
    const TAccessChoice access{FrameAccessRestrictions1->IsReadOnly(), FrameAccessRestrictions1->IsHidden(),
                               FrameAccessRestrictions1->Owner()};
    // The editor reports its result through outcome, which is passed on below together with the
    // name as typed, not the stored one.
    const uint64_t id = editor_.Commit(EdName->text(), EdComment->toPlainText(), access, outcome);
    ReportStoreOutcome(parentWidget(), outcome, EdName->text());
    return id;
}

void TFormEditType::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EdName->setFocus();
}

void TFormEditType::ShowTypeImage()
{
    // Reads the kind from the working copy, so the click handlers call SetKind before they come
    // here.
    const int image = editor_.KindImage();
    BtKind->setIcon(KindIcon(image));
    BtKind->setToolTip(image == 1 ? BtIncome->text() : image == 2 ? BtExpenses->text() : BtAll->text());
}

void TFormEditType::BtIconClick()
{
    // The pick works on a local value; the working copy takes it only when PickIcon returns true.
    int32_t icon = editor_.Item().icon;
    if (!PickIcon(this, kItemIconSize, icon))
        return;
    editor_.SetIcon(icon);
    SetButtonImages(*BtIcon, TIconList::Shared(), static_cast<uint32_t>(icon));
}

void TFormEditType::BtAllClick()
{
    // SetKind does nothing for an entry that was not opened directly under a kind root, and the
    // button then shows the unchanged kind.
    editor_.SetKind(vemar::rootIncomeAndExpense);
    ShowTypeImage();
}

void TFormEditType::BtIncomeClick()
{
    editor_.SetKind(vemar::rootIncome);
    ShowTypeImage();
}

void TFormEditType::BtExpensesClick()
{
    editor_.SetKind(vemar::rootExpense);
    ShowTypeImage();
}

} // namespace ui
