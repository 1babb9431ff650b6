/*
 * Shows account groups and accounts in a tree and turns clicks, drags and menu choices into calls
 * on list_, which changes the store and refills the tree. After a change the handlers open groups
 * not seen before and set the buttons again, because both depend on the new rows. Pointers to rows
 * do not outlive a refill, so handlers take the id they need beforehand and look the node up again
 * afterwards. Prepare must run before the dialog is shown, as it sets the captions, measures the
 * button panel from them and fills the tree. The delegate at the end paints each row from the
 * list's data rather than from the model's text.
 */
#include "ui/lists/AccountsDialog.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "foundation/SettingsStorage.h"
#include "platform/rowtree/CellPainting.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"
#include "ui/lists/AccountEditDialog.h"
#include "ui/lists/EditorControls.h"
#include "ui/lists/ListTexts.h"
#include "ui/lists/ListTreeView.h"

namespace ui {

namespace {

constexpr int kAccountsRowHeight = 44;
constexpr int kAccountsIconSize = 32;
constexpr int kAccountsButtonHeight = 27;

} // namespace

// list_ is built from *db_ and the tree inside AccountsTree, so both members have to stay declared
// before it in the class.
TFormAccounts::TFormAccounts(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), AccountsTree(new TListTreeView(this)), db_(db ? db : &vemar::DataBase()),
      list_(*db_, AccountsTree->Tree())
{
    setObjectName(QStringLiteral("FormAccounts"));
    ApplyFormFontName(*this);
    setMinimumSize(400, 300);
    resize(433, 373);

    AccountsTree->setObjectName(QStringLiteral("AccountsTree"));
    AccountsTree->setHeaderHidden(true);
    AccountsTree->header()->setStretchLastSection(true);
    AccountsTree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate keeps a reference to list_ and looks its rows up at paint time, so it needs no
    // update after a refill.
    AccountsTree->setItemDelegate(new TAccountsTreeDelegate(list_, *db_, AccountsTree));
    // Holds because sizeHint depends on the font and not on the row; a height that varied by row
    // would break the layout.
    AccountsTree->setUniformRowHeights(true);
    Settings::TColumn column;
    column.ColumnType = 0;
    column.Visible = true;
    column.Width = 200;
    AccountsTree->LoadColumns({column});
    AccountsTree->canDrag = [this](const platform::TRowNode* node) { return list_.CanDrag(node); };
    AccountsTree->canDrop = [this](const platform::TRowNode* target) { return list_.CanDrop(target); };
    AccountsTree->drop = [this](const platform::TRowNode* target) {
        // The tree allows a single selection, so the chosen node is taken as the dragged one.
        const TAccountsListRow* dragged = list_.RowOf(AccountsTree->ChosenNode());
        if (dragged != nullptr && list_.CanDrag(AccountsTree->ChosenNode())) {
            // The plan is asked for first because it carries the names for the warning; Drop alone
            // would only return false.
            const TAccountsList::TMovePlan plan = list_.PlanDrop(dragged->id, target);
            if (!plan.allowed) {
                ShowMessage(this, TMessageKind::Warning,
                            plan.groupLocked ? Tr(kTextMoveIntoLocked, kEnglishMoveIntoLocked).arg(plan.refused, plan.group)
                                             : Tr(kTextMoveReadOnly, kEnglishMoveReadOnly).arg(plan.refused));
                return;
            }
            // Drop refills the list on a move, after which dragged may point to a row that is
            // gone; do not use it below.
            list_.Drop(dragged->id, target);
        }
        ExpandNewGroups();
        UpdateButtons();
    };

    ButtonsPanel = new QWidget(this);
    ButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));
    BtAdd = new QToolButton(ButtonsPanel);
    BtAdd->setObjectName(QStringLiteral("BtAdd"));
    BtAdd->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    BtAdd->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtAdd->setPopupMode(QToolButton::MenuButtonPopup);
    AddMenu = new QMenu(BtAdd);
    AddMenu->setObjectName(QStringLiteral("AddMenu"));
    BtAccount = AddMenu->addAction(QIcon::fromTheme(QStringLiteral("view-financial-account")), QString());
    BtAccount->setObjectName(QStringLiteral("BtAccount"));
    // BtAccountClick reads this number back: 0 for an account, 1 for a group.
    BtAccount->setData(0);
    BtGroup = AddMenu->addAction(QIcon::fromTheme(QStringLiteral("folder-new")), QString());
    BtGroup->setObjectName(QStringLiteral("BtGroup"));
    BtGroup->setData(1);
    // The check mark remembers the kind chosen last, which a plain click on Add then uses.
    for (QAction* item : {BtAccount, BtGroup})
        item->setCheckable(true);
    BtAdd->setMenu(AddMenu);
    BtEdit = ThemeButton(ButtonsPanel, "BtEdit", "document-edit");
    BtDel = ThemeButton(ButtonsPanel, "BtDel", "edit-delete");
    BtUp = ThemeButton(ButtonsPanel, "BtUp", "go-up");
    BtDown = ThemeButton(ButtonsPanel, "BtDown", "go-down");
    // Without focus of their own, Up and Down leave the keyboard focus where it was, so the tree
    // keeps it through repeated moves.
    for (QPushButton* b : {BtUp, BtDown})
        b->setFocusPolicy(Qt::NoFocus);
    BtExit = ThemeButton(ButtonsPanel, "BtExit", "window-close");
    AccountsTree->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(BtAdd, &QToolButton::clicked, this, &TFormAccounts::BtAddClick);
    connect(AddMenu, &QMenu::triggered, this, &TFormAccounts::BtAccountClick);
    connect(BtEdit, &QPushButton::clicked, this, &TFormAccounts::BtEditClick);
    connect(BtDel, &QPushButton::clicked, this, &TFormAccounts::BtDelClick);
    connect(BtUp, &QPushButton::clicked, this, &TFormAccounts::BtUpClick);
    connect(BtDown, &QPushButton::clicked, this, &TFormAccounts::BtDownClick);
    connect(BtExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(AccountsTree, &QTreeView::doubleClicked, this, &TFormAccounts::AccountsTreeDblClick);
    connect(AccountsTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { AddMenu->popup(AccountsTree->viewport()->mapToGlobal(at)); });
    // The current row and the selection can change separately, so the buttons follow both signals.
    connect(AccountsTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFormAccounts::UpdateButtons);
    connect(AccountsTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFormAccounts::UpdateButtons);
    // Only what the user opens or closes is kept for them.
    connect(AccountsTree, &TListTreeView::userExpanded, this,
            [this](const platform::TRowNode* node, bool expanded) { list_.StoreExpanded(node, expanded); });
}

// Order matters: captions and fonts are set before the panel is measured, and the tree is filled
// last.
void TFormAccounts::Prepare()
{
    setWindowTitle(Tr(5000, "Accounts"));
    BtAdd->setText(Tr(4, "Add"));
    BtEdit->setText(Tr(5, "Edit"));
    BtDel->setText(Tr(6, "Delete"));
    BtExit->setText(Tr(8, "Close"));
    BtUp->setToolTip(Tr(kTextMoveUp, kEnglishMoveUp));
    BtDown->setToolTip(Tr(kTextMoveDown, kEnglishMoveDown));
    BtAccount->setText(Tr(5004, "Account"));
    BtGroup->setText(Tr(5005, "Group"));
    deletePrompt_ = Tr(1100, "Delete selected item(s)") + QStringLiteral("?");
    ApplyFormFont(*this);
    QFont treeFont = AccountsTree->font();
    treeFont.setPointSize(ListFontSize());
    AccountsTree->setFont(treeFont);
    RestoreWindowSettings(*this, QString::fromLatin1(kSection), 500, 500);

    // The panel is as wide as the widest caption plus 52 for icon and margins, within 100 to 250,
    // and Add counts 12 more than its text. A widest caption of 90 gives 142; one of 220 would
    // give 272 and is held at 250.
    const QFontMetrics metrics(font());
    int w = std::max(50, metrics.horizontalAdvance(BtAdd->text()) + 12);
    for (QPushButton* b : {BtEdit, BtDel, BtExit})
        w = std::max(w, metrics.horizontalAdvance(b->text()));
    ButtonsPanel->setFixedWidth(Clamp(w + 52, 100, 250));
    FillTree();
}

void TFormAccounts::Execute()
{
    Prepare();
    // exec returns once the dialog is closed, however that happened, so the geometry is stored on
    // each way out.
    exec();
    StoreGeometry();
}

void TFormAccounts::StoreGeometry() { StoreWindowSettings(*this, QString::fromLatin1(kSection)); }

// The controls are placed by hand, without a layout: the panel keeps its fixed width at the right
// edge and the tree takes the rest.
void TFormAccounts::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int panel = ButtonsPanel->width();
    // The limits at 0 keep a very small window from giving the tree a negative size.
    AccountsTree->setGeometry(8, 8, std::max(0, width() - panel - 8), std::max(0, height() - 16));
    ButtonsPanel->setGeometry(width() - panel, 0, panel, height());
    const int left = 8;
    const int buttonWidth = panel - 2 * left;
    BtAdd->setGeometry(left, 8, buttonWidth, kAccountsButtonHeight);
    BtEdit->setGeometry(left, 8 + 1 * (kAccountsButtonHeight + 6), buttonWidth, kAccountsButtonHeight);
    BtDel->setGeometry(left, 8 + 2 * (kAccountsButtonHeight + 6), buttonWidth, kAccountsButtonHeight);
    // Up and Down share one line with a gap of 6. In a panel of 120 each is (120 - 16 - 6) / 2 =
    // 49 wide, Up starting at 8 and Down at 63. Their top is 8 + 3 * 33 + 6 = 113, which sets them
    // 6 further apart from Delete than the other buttons are from each other.
    const int half = (panel - 2 * left - 6) / 2;
    BtUp->setGeometry(left, 8 + 3 * (kAccountsButtonHeight + 6) + 6, half, kAccountsButtonHeight);
    BtDown->setGeometry(left + half + 6, 8 + 3 * (kAccountsButtonHeight + 6) + 6, half, kAccountsButtonHeight);
    BtExit->setGeometry(left, height() - kAccountsButtonHeight - 8, buttonWidth, kAccountsButtonHeight);
}

// The rows have to exist before groups can be opened and buttons judged, so the list is filled
// first.
void TFormAccounts::FillTree()
{
    list_.Fill();
    ExpandNewGroups();
    UpdateButtons();
}

void TFormAccounts::ExpandNewGroups()
{
    // Groups are added at the top level only, so the root's children are enough.
    for (const platform::TRowNode* node : AccountsTree->Tree().Root().Children()) {
        const TAccountsListRow* row = list_.RowOf(node);
        // insert reports true only the first time an id is seen. A group the user has closed is
        // therefore not opened again by a later refill, while a newly added one is.
        if (row != nullptr && row->kind == TAccountsListRow::kGroup && knownGroups_.insert(row->id).second)
            AccountsTree->SetExpandedQuietly(node, true);
    }
}

void TFormAccounts::UpdateButtons()
{
    const TAccountsList::TButtons buttons = list_.ButtonsFor(AccountsTree->ChosenNode());
    BtEdit->setEnabled(buttons.edit);
    // Delete follows the edit flag; whether the entry may really be deleted is decided in
    // BtDelClick.
    BtDel->setEnabled(buttons.edit);
    BtUp->setEnabled(buttons.up);
    BtDown->setEnabled(buttons.down);
}

// Until a kind has been chosen from the menu neither action is checked, and an account is added.
void TFormAccounts::BtAddClick() { AddEntry(BtGroup->isChecked()); }

void TFormAccounts::BtAccountClick(QAction* item)
{
    const bool group = item != nullptr && item->data().toInt() == 1;
    // A click toggles a checkable action, so choosing the same kind twice would clear its mark;
    // both marks are set outright instead.
    BtAccount->setChecked(!group);
    BtGroup->setChecked(group);
    BtAdd->setIcon(group ? BtGroup->icon() : BtAccount->icon());
    AddEntry(group);
}

void TFormAccounts::AddEntry(bool group)
{
    // Id 0 asks the editor for a new entry. A result of 0 means nothing was stored, and the tree
    // is left alone.
    uint64_t id = 0;
    if (group) {
        TFormEditAccGroup editor(this, db_);
        id = editor.Execute(0);
    } else {
        TFormEditAccount editor(this, db_);
        id = editor.Execute(0);
    }
    if (id != 0)
        FillTree();
}

void TFormAccounts::Edit(const platform::TRowNode* node)
{
    const TAccountsListRow* row = list_.RowOf(node);
    if (row == nullptr)
        return;
    uint64_t id = 0;
    // The id is copied because it is needed again after the editor has run, when the row should no
    // longer be relied on.
    const uint64_t rowId = row->id;
    if (row->kind == TAccountsListRow::kGroup) {
        TFormEditAccGroup editor(this, db_);
        id = editor.Execute(rowId);
    } else {
        TFormEditAccount editor(this, db_);
        id = editor.Execute(rowId);
    }
    // A vanished entry is said by the editor; the tree shows what is stored.
    if (id != 0 || db_->FindEntry(rowId, vemar::tblObjects) == nullptr)
        FillTree();
}

void TFormAccounts::BtEditClick() { Edit(AccountsTree->ChosenNode()); }

void TFormAccounts::AccountsTreeDblClick()
{
    const platform::TRowNode* node = AccountsTree->ChosenNode();
    if (node == nullptr)
        return;
    // A closed node with children is opened first; an open one, or one without children, goes to
    // the editor.
    if (node->HasChildren() && !AccountsTree->IsExpanded(*node))
        AccountsTree->expand(AccountsTree->IndexOf(node));
    else
        Edit(node);
}

void TFormAccounts::BtDelClick()
{
    const platform::TRowNode* node = AccountsTree->ChosenNode();
    const TAccountsList::TDeletePlan plan = list_.PlanDelete(node);
    // No row behind the node means nothing to delete, so it ends without a message.
    if (plan.name.isNull() && list_.RowOf(node) == nullptr)
        return;
    // A refusal has two texts: the entry itself is read-only, or the deletion would touch
    // something locked.
    if (!plan.allowed) {
        ShowMessage(this, TMessageKind::Warning,
                    (plan.readOnly ? Tr(kTextDeleteReadOnly, kEnglishDeleteReadOnly)
                                   : Tr(kTextDeleteTouchesLocked, kEnglishDeleteTouchesLocked))
                        .arg(plan.name));
        return;
    }
    QString question = deletePrompt_;
    // The number of transactions is added to the question only when some would be affected.
    if (plan.transactions > 0)
        question += QStringLiteral("\n\n") + Counted(kTextDeleteTransactions, static_cast<long long>(plan.transactions));
    if (!AskYesNo(this, question))
        return;
    // Delete refills the list whether it worked or not, so the two calls below run after a failure
    // too, and node must not be used any more.
    if (!list_.Delete(node))
        ShowMessage(this, TMessageKind::Warning, Tr(kTextDeleteFailed, kEnglishDeleteFailed));
    ExpandNewGroups();
    UpdateButtons();
}

void TFormAccounts::MoveChosen(int direction)
{
    const platform::TRowNode* node = AccountsTree->ChosenNode();
    if (list_.RowOf(node) == nullptr)
        return;
    // Taken before the move, since the refill inside Move may replace the node; afterwards the row
    // is found again by this id and made current, so Up or Down can be pressed repeatedly.
    const uint64_t id = node->Row.Key;
    list_.Move(node, direction);
    if (platform::TRowNode* moved = list_.NodeOf(id))
        AccountsTree->setCurrentIndex(AccountsTree->IndexOf(moved));
    UpdateButtons();
}

void TFormAccounts::BtUpClick() { MoveChosen(-1); }

void TFormAccounts::BtDownClick() { MoveChosen(1); }

// ---- the rows -----------------------------------------------------------------------------------------

QSize TAccountsTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Room for two lines of text plus 8, but at least 44: a font height of 16 needs 40 and gives
    // 44, one of 20 gives 48.
    return QSize(option.rect.width(), std::max(kAccountsRowHeight, 2 * option.fontMetrics.height() + 8));
}

void TAccountsTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The model's indexes carry the tree node as their internal pointer.
    const auto* node = static_cast<const platform::TRowNode*>(index.internalPointer());
    const TAccountsListRow* row = list_.RowOf(node);
    if (row == nullptr)
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const bool account = row->kind == TAccountsListRow::kAccount;
    QRect r = option.rect;
    // Accounts are indented by 20 even at the top level; groups use the full width.
    if (account)
        r.setLeft(r.left() + 20);
    const int left = r.left();
    const int top = r.top();
    // QRect::right() would be one less: left 20 and width 100 give 120 here, and the last pixel
    // drawn is 119. The lines below subtract 1 for that reason.
    const int right = r.left() + r.width(); // exclusive
    const int bottom = r.top() + r.height();
    const int h = r.height();

    // Groups and the selection take the gradients of the list trees' bands, accounts white and light
    // grey by turns.
    platform::VTRow band;
    band.RowKind = account ? platform::rkEntry : platform::rkSubGroup;
    // Index counts within the parent, so the alternation starts anew in each group.
    band.Stripe = selected || !account || node->Index() % 2 != 0;
    const platform::TRowColors colors = platform::ScreenRowColors(band, selected);
    painter->save();
    if (colors.Top == colors.Bottom)
        painter->fillRect(r, colors.Top);
    else
        platform::GradientFill(*painter, left, top, right, bottom, colors.Top, colors.Bottom);
    painter->setPen(colors.Line);
    // Left, right and bottom edges only; the row above supplies the line at the top.
    painter->drawLine(left, bottom - 1, right - 1, bottom - 1);
    painter->drawLine(left, top, left, bottom - 1);
    painter->drawLine(right - 1, top, right - 1, bottom - 1);

    // Centred vertically: a row 44 high leaves (44 - 32) / 2 = 6 above and below the icon.
    const QRect iconRect(left + 6, top + (h - kAccountsIconSize) / 2, kAccountsIconSize, kAccountsIconSize);
    const QIcon icon = TIconList::Shared().Icon(static_cast<uint32_t>(row->icon));
    if (!icon.isNull())
        icon.paint(painter, iconRect);
    if (!row->shown) {
        // A hidden account: its icon blended with the highlight colour, and the hidden mark.
        QColor tint = option.palette.highlight().color();
        // Partly transparent (110 of 255), so the icon still shows through the tint.
        tint.setAlpha(110);
        painter->fillRect(iconRect, tint);
        QIcon::fromTheme(QStringLiteral("view-hidden")).paint(painter, QRect(right - 20, top + 4, 16, 16));
    }

    painter->setClipRect(r);
    painter->setFont(option.font);
    const QFontMetrics metrics(option.font);
    // The icon takes 6 + 32 from the left edge and another 6 separates it from the text.
    const int x = left + kAccountsIconSize + 12;
    const int textHeight = metrics.height();
    // The name in the upper half above the comment; alone, in the middle.
    const int nameTop = row->comment.isEmpty() ? top + (h - textHeight) / 2 : top + (h / 2 - textHeight) / 2 + 2;
    // Ends 4 short of the edge, or 24 for a hidden account, whose mark covers the stretch from 20
    // to 4 before the edge.
    const int nameWidth = std::max(0, right - x - (row->shown ? 4 : 24));
    painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
    painter->drawText(QRect(x, nameTop, nameWidth, textHeight), Qt::AlignLeft | Qt::AlignTop,
                      metrics.elidedText(row->name, Qt::ElideRight, nameWidth));
    if (!row->comment.isEmpty()) {
        // The comment stops short of where the row's amount would stand.
        const QString amount = QString::fromStdU16String(db_.FormatCurrencyAmount(row->amount, row->currency, true));
        // With the right edge at 300 and an amount 70 wide, the comment is cut off at 222.
        const int limit = right - metrics.horizontalAdvance(amount) - 8;
        painter->setPen(selected ? QColor(Qt::white) : QColor(0x44, 0x44, 0x44));
        // Replaces the clip of the whole row. The comment is not shortened with an ellipsis as the
        // name is, so this clip is what ends it.
        painter->setClipRect(QRect(left, top, std::max(0, limit - left), h));
        // In a row 44 high with text 16 high, the name starts 5 below the top and the comment at
        // 22 + 3 - 2 = 23, so the name ends at 21 and the two do not overlap.
        painter->drawText(QRect(x, top + h / 2 + (h / 2 - textHeight) / 2 - 2, std::max(0, limit - x), textHeight),
                          Qt::AlignLeft | Qt::AlignTop, row->comment);
    }
    // Undoes the narrowed clip, pen and font, which would otherwise carry over to the next row
    // painted.
    painter->restore();
}

} // namespace ui
