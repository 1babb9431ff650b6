/*
 * Shows the child entries of a database list as a tree and lets the user focus one or check
 * several. Init has to run before the list is shown, because Fill adds nothing without a database.
 * ShowList and ShowListChecked both rebuild the tree through Fill and the recursive AddEntries,
 * which also records each row's node by entry id in nodes_. The choice is read back from the tree
 * afterwards; the buttons end the surrounding dialog, while a double click goes to the host as a
 * message. Deinit detaches the host but leaves the rows and the database pointer in place.
 */
#include "ui/common/CategoriesFrame.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/CategoryRows.h"
#include "platform/rowtree/CellDelegate.h"
#include "platform/rowtree/RowTreeView.h"
#include "model/Category.h"
#include "store/DataBase.h"
#include "ui/common/EntryImages.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameMessages.h"

namespace ui {
namespace {

using platform::TCheck;
using platform::TRowNode;

const QString kSection = QStringLiteral("CategoriesFrame");
const QString kFirstColumnWidth = QStringLiteral("FirstColumnWidth");
constexpr int32_t kNameColumn = 0;
constexpr int32_t kCommentColumn = 1;

std::vector<Settings::TColumn> TreeColumns(int firstWidth)
{
    Settings::TColumn name;
    name.ColumnType = kNameColumn;
    name.Visible = true;
    name.Width = firstWidth;
    Settings::TColumn comment;
    comment.ColumnType = kCommentColumn;
    comment.Order = 1;
    comment.Visible = true;
    comment.Width = 86;
    return {name, comment};
}

// Rows of the picker are plain rows: the user's order, no group bands.
int PlainRowHeight(const TRowNode&) { return 24; }

} // namespace

TFrameCategories::TFrameCategories(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameCategories1"));
    CategoriesTree = new platform::TRowTreeView(this);
    CategoriesTree->setObjectName(QStringLiteral("CategoriesTree"));
    CategoriesTree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double clicks are handled in CategoriesTreeDblClick. If the view expanded on them too, an
    // open parent would collapse at the moment it is chosen.
    CategoriesTree->setExpandsOnDoubleClick(false);
    CategoriesTree->header()->setSectionsMovable(false);
    CategoriesTree->header()->setSectionsClickable(false);
    CategoriesTree->header()->setSortIndicatorShown(false);
    CategoriesTree->Delegate().SetHeightRule(&PlainRowHeight);
    BtOK = new QPushButton(this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setDefault(true);
    BtOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BtCancel = new QPushButton(this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (QPushButton* b : {BtOK, BtCancel})
        b->setMinimumWidth(90);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtOK);
    buttons->addWidget(BtCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(CategoriesTree, 1);
    layout->addLayout(buttons);

    connect(BtOK, &QPushButton::clicked, this, [this] {
        // The cast gives null when the frame sits in a window that is not a QDialog, and the click
        // then does nothing.
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->accept();
    });
    connect(BtCancel, &QPushButton::clicked, this, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->reject();
    });
    connect(CategoriesTree, &QTreeView::doubleClicked, this, &TFrameCategories::CategoriesTreeDblClick);
    // Tied to the selection model the tree has now; giving the tree another model later would
    // replace that selection model and OK would stop following the focus.
    connect(CategoriesTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateButtons(); });
}

// Does not store the column width; only Deinit does, so the owner has to call it before the frame
// goes.
TFrameCategories::~TFrameCategories() = default;

// While attached, a second call is ignored even if it names another host or database; after Deinit
// the frame can be attached again.
void TFrameCategories::Init(QObject* host, vemar::TDataBase* db)
{
    if (host_ != nullptr)
        return;
    host_ = host;
    db_ = db ? db : &vemar::DataBase();
    QFont font = CategoriesTree->font();
    font.setPointSize(Clamp(ListFontSize(), 6, 18));
    CategoriesTree->setFont(font);
    BtOK->setText(Tr(1, "OK"));
    picker_ = true;
    // A stored width outside the range is pulled to the nearer limit: 90 becomes 150. With nothing
    // stored the column starts at 200.
    const int width = Clamp(ReadSettingInt(kSection, kFirstColumnWidth, 200), 150, platform::kMaxColumnWidth);
    CategoriesTree->LoadColumns(TreeColumns(width));
    // Hides the header widget only; its sections keep their sizes, and Deinit reads the first one
    // from here.
    CategoriesTree->header()->hide();
}

void TFrameCategories::Deinit()
{
    // Makes a repeated call harmless, and keeps a frame that was never attached from overwriting
    // the stored width.
    if (host_ == nullptr)
        return;
    WriteSettingInt(kSection, kFirstColumnWidth, CategoriesTree->header()->sectionSize(0));
    host_ = nullptr;
}

void TFrameCategories::ShowList(bool picker, uint64_t focusId, uint64_t root)
{
    picker_ = picker;
    BtOK->setVisible(picker);
    BtCancel->setText(picker ? Tr(2, "Cancel") : Tr(8, "Close"));
    Fill(root, false, {});
    // An id that has no row, such as 0 or an entry outside this root, is passed over without an
    // error and no row is made current here.
    const auto found = nodes_.find(focusId);
    if (found != nodes_.end()) {
        const QModelIndex index = CategoriesTree->IndexOf(found->second);
        CategoriesTree->setCurrentIndex(index);
        CategoriesTree->scrollTo(index);
    }
    // Called directly because the current row may not have changed, in which case no signal would
    // refresh OK.
    UpdateButtons();
}

// Sets no current row, and ids that have no entry under root are ignored, so GetCheckedIds will
// not return them.
void TFrameCategories::ShowListChecked(const std::vector<uint64_t>& ids, uint64_t root)
{
    picker_ = true;
    BtOK->setVisible(true);
    BtCancel->setText(Tr(2, "Cancel"));
    Fill(root, true, ids);
    UpdateButtons();
}

void TFrameCategories::Fill(uint64_t root, bool checkBoxes, const std::vector<uint64_t>& checked)
{
    if (db_ == nullptr)
        return;
    platform::TRowTree& tree = CategoriesTree->Tree();
    tree.Clear();
    // The map points at nodes of the tree just cleared, so both have to be emptied together.
    nodes_.clear();
    std::vector<uint64_t> path;
    tree.BeginRefill();
    AddEntries(tree.Root(), root, checkBoxes, checked, path);
    tree.EndRefill(nullptr);
    CategoriesTree->expandAll();
}

// Adds the children of id below parent, depth first, each entry directly followed by its own
// subtree. The path holds the ids from the list root down to id. The root has no row and so is
// never in nodes_; only the path catches a child that leads back to it. An entry reachable through
// two parents appears once, where the walk meets it first.
void TFrameCategories::AddEntries(TRowNode& parent, uint64_t id, bool checkBoxes, const std::vector<uint64_t>& checked,
                                  std::vector<uint64_t>& path)
{
    // Limits the rows to kMaxCategoryDepth levels below the root. With a limit of 3, the calls at
    // path sizes 0, 1 and 2 add levels 1 to 3, and the call for a level 3 entry returns here.
    // Returning before push_back keeps the push and pop balanced.
    if (path.size() >= static_cast<size_t>(platform::kMaxCategoryDepth))
        return;
    path.push_back(id);
    platform::TRowTree& tree = CategoriesTree->Tree();
    std::vector<vemar::TCategory> children;
    db_->GetChildCategories(id, children, true);
    for (const vemar::TCategory& entry : children) {
        const uint64_t entryId = entry.GetId();
        // An entry seen before (a damaged file's cycle) is not walked again.
        if (nodes_.count(entryId) != 0 || std::find(path.begin(), path.end(), entryId) != path.end())
            continue;
        TRowNode& node = tree.FindOrAddRow(parent, {platform::rkEntry, platform::gcCombined, entryId});
        tree.SetRowCaption(node.Row, &TEntryImages::Shared(), entry.icon, QString::fromStdU16String(entry.name));
        tree.SetCellText(node.Row, kCommentColumn, QString::fromStdU16String(entry.comment));
        if (checkBoxes) {
            const bool on = std::find(checked.begin(), checked.end(), entryId) != checked.end();
            tree.SetCheck(node, on ? TCheck::Checked : TCheck::Unchecked);
        }
        // Keeps the node's address until the next Fill, so nodes must not move in memory while
        // further rows are added.
        nodes_[entryId] = &node;
        AddEntries(node, entryId, checkBoxes, checked, path);
    }
    path.pop_back();
}

uint64_t TFrameCategories::GetFocusedId() const
{
    const TRowNode* node = CategoriesTree->FocusedNode();
    return node != nullptr ? node->Row.Key : 0;
}

void TFrameCategories::GetCheckedIds(std::vector<uint64_t>& ids) const
{
    ids.clear();
    std::vector<const TRowNode*> stack{&CategoriesTree->Tree().Root()};
    while (!stack.empty()) {
        const TRowNode* node = stack.back();
        stack.pop_back();
        if (node->Check() == TCheck::Checked)
            ids.push_back(node->Row.Key);
        const auto& children = node->Children();
        // Pushed in reverse so that the first child is popped first. For A with child A1, followed
        // by B, the order is A, A1, B, the same as on screen.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back(*child);
    }
}

void TFrameCategories::CategoriesTreeDblClick(const QModelIndex& index)
{
    const TRowNode* node = CategoriesTree->NodeOf(index);
    if (node == nullptr)
        return;
    // The click may have hit the comment cell, but a tree view keeps the expanded state on the
    // row's first column.
    const QModelIndex first = CategoriesTree->IndexOf(node);
    // The first double click on a closed parent only opens it; a second one, now that it is open,
    // chooses it.
    if (node->HasChildren() && !CategoriesTree->isExpanded(first)) {
        CategoriesTree->expand(first);
        return;
    }
    if (picker_ && host_ != nullptr)
        platform::PostMessage(host_, kMsgConfirmPick, 0, 0);
}

void TFrameCategories::UpdateButtons() { BtOK->setEnabled(CategoriesTree->FocusedNode() != nullptr); }

} // namespace ui
