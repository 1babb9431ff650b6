/*
 * Shows the category tree beside a search field and a column of buttons, either for upkeep or as a
 * picker whose OK and Cancel end the surrounding dialog. The constructor builds and connects the
 * widgets, Init creates state_ over the tree and sets texts and callbacks, and ShowList then
 * chooses the mode and fills. Handlers ask state_ what is allowed, let it change the rows, then
 * refresh open flags and buttons. A typed search waits on SearchTimer, so commands that act on the
 * chosen or selected rows first call CatchUpWithSearch. The delegate at the end paints each cell
 * from its row's record.
 */
#include "ui/lists/CategoriesFrame.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "foundation/SettingsStorage.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/CellPainting.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/MessageBoxes.h"
#include "ui/lists/EditorControls.h"
#include "ui/lists/ListItemEditDialog.h"
#include "ui/lists/ListTexts.h"
#include "ui/lists/ListTreeView.h"

namespace ui {

namespace {

constexpr int kCategoriesRowHeight = 31;
constexpr int kCategoriesButtonHeight = 27;
// One step down the column is 27 + 6 = 33 pixels, so the four upper buttons start at 0, 33, 66 and
// 99.
constexpr int kCategoriesButtonGap = 6;
constexpr int kCategoriesIconSize = TIconList::kIconSize;

QAction* MenuItem(QMenu* menu, const char* name, const char* icon)
{
    // The item starts without a text, because captions are only set in Init.
    QAction* item = menu->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), QString());
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

// The mark of income (a green "+") and expense (a red "-") entries at the left edge.
void DrawKindMark(QPainter& painter, QRect box, bool income)
{
    // The caller goes on painting the row with the same painter, so the hint, pen and brush set
    // here must not outlive the mark.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(income ? QColor(0x3C, 0xA0, 0x4C) : QColor(0xC8, 0x34, 0x34));
    painter.drawEllipse(box);
    painter.setPen(QPen(Qt::white, 1.5));
    // Taken from a QRectF, the centre of a 9 pixel box at 0 is 4.5, its true middle, and the
    // strokes run from 2 to 7. QRect::center would give 4 and put the sign off centre.
    const QPointF c = QRectF(box).center();
    painter.drawLine(QPointF(c.x() - 2.5, c.y()), QPointF(c.x() + 2.5, c.y()));
    if (income)
        painter.drawLine(QPointF(c.x(), c.y() - 2.5), QPointF(c.x(), c.y() + 2.5));
    painter.restore();
}

} // namespace

// Only widgets and connections are made here. Signals can already arrive before Init has created
// state_, which is why the handlers test Initialized() before they use it.
TFrameCategories::TFrameCategories(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameCategories1"));
    CategoriesTree = new TListTreeView(this);
    CategoriesTree->setObjectName(QStringLiteral("CategoriesTree"));
    // The view then measures one row and uses that height for all. This holds because sizeHint
    // depends on the font alone, never on the row; a height that varied by row would need this
    // switched off.
    CategoriesTree->setUniformRowHeights(true);
    CategoriesTree->setContextMenuPolicy(Qt::CustomContextMenu);
    EdSearch = new QLineEdit(this);
    EdSearch->setObjectName(QStringLiteral("EdSearch"));
    EdSearch->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    EdSearchRightButton = EdSearch->addAction(QIcon::fromTheme(QStringLiteral("edit-clear")), QLineEdit::TrailingPosition);
    EdSearchRightButton->setObjectName(QStringLiteral("EdSearchRightButton"));
    EdSearchRightButton->setVisible(false);
    SearchTimer = new QTimer(this);
    SearchTimer->setObjectName(QStringLiteral("SearchTimer"));
    // Starting a running timer begins its interval again, so the refill comes kSearchDelayMs after
    // the last change of the text, not after the first.
    SearchTimer->setSingleShot(true);
    SearchTimer->setInterval(kSearchDelayMs);

    ButtonsPanel = new QWidget(this);
    ButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));
    BtAdd = ThemeButton(ButtonsPanel, "BtAdd", "list-add");
    BtAddSub = ThemeButton(ButtonsPanel, "BtAddSub", "view-financial-category-add");
    BtEdit = ThemeButton(ButtonsPanel, "BtEdit", "document-edit");
    BtDelete = ThemeButton(ButtonsPanel, "BtDelete", "edit-delete");
    BtUp = ThemeButton(ButtonsPanel, "BtUp", "go-up");
    BtDown = ThemeButton(ButtonsPanel, "BtDown", "go-down");
    BtSort = ThemeButton(ButtonsPanel, "BtSort", "view-sort-ascending");
    BtOK = ThemeButton(ButtonsPanel, "BtOK", "dialog-ok");
    BtCancel = ThemeButton(ButtonsPanel, "BtCancel", "window-close");

    TypesMenu = new QMenu(this);
    TypesMenu->setObjectName(QStringLiteral("TypesMenu"));
    Add1 = MenuItem(TypesMenu, "Add1", "list-add");
    AddSub1 = MenuItem(TypesMenu, "AddSub1", "view-financial-category-add");
    Edit1 = MenuItem(TypesMenu, "Edit1", "document-edit");
    Delete1 = MenuItem(TypesMenu, "Delete1", "edit-delete");
    TypesMenu->addSeparator();
    BtExpandAll = MenuItem(TypesMenu, "BtExpandAll", "expand-all");
    BtCollapseAll = MenuItem(TypesMenu, "BtCollapseAll", "collapse-all");
    BtMoveToRoot = MenuItem(TypesMenu, "BtMoveToRoot", "go-top");

    connect(BtAdd, &QPushButton::clicked, this, &TFrameCategories::BtAddClick);
    connect(Add1, &QAction::triggered, this, &TFrameCategories::BtAddClick);
    connect(BtAddSub, &QPushButton::clicked, this, &TFrameCategories::BtAddSubClick);
    connect(AddSub1, &QAction::triggered, this, &TFrameCategories::BtAddSubClick);
    connect(BtEdit, &QPushButton::clicked, this, &TFrameCategories::BtEditClick);
    connect(Edit1, &QAction::triggered, this, &TFrameCategories::BtEditClick);
    connect(BtDelete, &QPushButton::clicked, this, &TFrameCategories::BtDeleteClick);
    connect(Delete1, &QAction::triggered, this, &TFrameCategories::BtDeleteClick);
    connect(BtUp, &QPushButton::clicked, this, &TFrameCategories::BtUpClick);
    connect(BtDown, &QPushButton::clicked, this, &TFrameCategories::BtDownClick);
    connect(BtSort, &QPushButton::clicked, this, &TFrameCategories::BtSortClick);
    connect(BtExpandAll, &QAction::triggered, this, &TFrameCategories::BtExpandAllClick);
    connect(BtCollapseAll, &QAction::triggered, this, &TFrameCategories::BtCollapseAllClick);
    connect(BtMoveToRoot, &QAction::triggered, this, &TFrameCategories::BtMoveToRootClick);
    // OK and Cancel end the host dialog with their results.
    connect(BtOK, &QPushButton::clicked, this, [this] {
        CatchUpWithSearch(); // a pick takes a row the search leaves
        // The frame need not stand in a dialog: in another kind of window the cast gives null and
        // the click ends nothing.
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->accept();
    });
    connect(BtCancel, &QPushButton::clicked, this, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->reject();
    });
    connect(EdSearch, &QLineEdit::textChanged, this, &TFrameCategories::EdSearchChange);
    // Return before the pause runs the search at once: the dialog's OK then takes its match.
    connect(EdSearch, &QLineEdit::returnPressed, this, &TFrameCategories::CatchUpWithSearch);
    connect(EdSearchRightButton, &QAction::triggered, this, &TFrameCategories::EdSearchRightButtonClick);
    connect(SearchTimer, &QTimer::timeout, this, &TFrameCategories::FillTree);
    connect(CategoriesTree, &QTreeView::doubleClicked, this, &TFrameCategories::CategoriesTreeDblClick);
    // The filter sees the tree's key presses before the tree does, so that eventFilter can pass
    // typed letters on to the search field.
    CategoriesTree->installEventFilter(this);
    // A scroll area reports this position relative to its viewport. Mapped from the tree itself,
    // the menu would open too high by the height of the header.
    connect(CategoriesTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { TypesMenu->popup(CategoriesTree->viewport()->mapToGlobal(at)); });
}

// A repeated call on an initialized frame changes nothing. The steps depend on each other: state_
// must exist before the delegate and the callbacks that use it, and the captions must be set
// before LayoutButtons measures them.
void TFrameCategories::Init(QObject* host, vemar::TDataBase* db)
{
    if (Initialized())
        return;
    host_ = host;
    // A null db selects the one that vemar::DataBase() returns.
    db_ = db ? db : &vemar::DataBase();
    state_ = std::make_unique<TCategoryTree>(*db_, CategoriesTree->Tree());
    state_->SetNoneCaption(Tr(2030, "none"));
    // A view does not own its delegate; CategoriesTree deletes it as its parent. The delegate
    // looks up its rows in *state_ whenever it paints.
    CategoriesTree->setItemDelegate(new TCategoriesDelegate(*state_, CategoriesTree));

    QFont treeFont = CategoriesTree->font();
    treeFont.setPointSize(ListFontSize());
    CategoriesTree->setFont(treeFont);
    QFont headerFont = CategoriesTree->header()->font();
    headerFont.setPointSize(FormFontSize());
    CategoriesTree->header()->setFont(headerFont);
    Settings::TColumn name;
    name.ColumnType = 0;
    name.Visible = true;
    // This is the width Deinit stored last, or 150 when there is none. FillTree may widen the
    // column for long names, and the widened size is then what Deinit stores.
    name.Width = ReadSettingInt(QString::fromLatin1(kSection), QStringLiteral("FirstColumnWidth"), 150);
    Settings::TColumn comment;
    comment.ColumnType = 1;
    comment.Order = 1;
    comment.Visible = true;
    // Only a starting width: setStretchLastSection below gives the comment column whatever the
    // name column leaves.
    comment.Width = 50;
    CategoriesTree->LoadColumns({name, comment});
    CategoriesTree->Tree().SetColumnCaption(0, Tr(401, "Name"));
    CategoriesTree->Tree().SetColumnCaption(1, Tr(405, "Comment"));
    CategoriesTree->header()->setSortIndicatorShown(false);
    // With the order fixed the comment stays the last section, and so remains the one that
    // stretches.
    CategoriesTree->header()->setSectionsMovable(false);
    CategoriesTree->header()->setStretchLastSection(true);

    CategoriesTree->canDrag = [this](const platform::TRowNode* node) {
        const TCatRow* row = state_->RowOf(node);
        return row != nullptr && row->isEntry;
    };
    // A drag carries the whole selection, so the test covers every selected row and not just the
    // one under the mouse.
    CategoriesTree->canDrop = [this](const platform::TRowNode* target) { return state_->CanDrop(Selected(), target); };
    CategoriesTree->drop = [this](const platform::TRowNode* target) {
        // Gathered once, so that the rows PlanDrop judged are the very rows Drop moves. A refused
        // plan is told to the user and leaves the tree as it is.
        const std::vector<platform::TRowNode*> dragged = Selected();
        if (!TellRefusedMove(state_->PlanDrop(dragged, target)))
            return;
        state_->Drop(dragged, target);
        // Applies the stored open flags to the rows as they stand after the drop.
        RestoreExpanded(CategoriesTree->Tree().Root());
        UpdateButtons();
    };
    // Compares only as many characters as both texts have, ignoring case. Typed "fo" finds "Food"
    // over 2 characters, and typed "Carpet" also finds a row named "Car", since only 3 are
    // compared. An empty name or empty input gives n = 0 and never matches.
    CategoriesTree->matches = [this](const platform::TRowNode* node, const QString& typed) {
        const TCatRow* row = state_->RowOf(node);
        if (row == nullptr)
            return false;
        const int n = std::min(row->name.size(), typed.size());
        return n > 0 && row->name.left(n).compare(typed.left(n), Qt::CaseInsensitive) == 0;
    };
    connect(CategoriesTree, &TListTreeView::userExpanded, this,
            [this](const platform::TRowNode* node, bool expanded) { state_->StoreExpanded(node, expanded); });
    // The current row and the selection can change independently, and the buttons depend on both,
    // so both signals are needed.
    connect(CategoriesTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFrameCategories::UpdateButtons);
    connect(CategoriesTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFrameCategories::UpdateButtons);

    BtAdd->setText(Tr(4, "Add"));
    BtAddSub->setText(Tr(7001, "Add child"));
    BtEdit->setText(Tr(5, "Edit"));
    BtDelete->setText(Tr(6, "Delete"));
    BtOK->setText(Tr(1, "OK"));
    BtCancel->setText(Tr(8, "Close"));
    BtUp->setToolTip(Tr(kTextMoveUp, kEnglishMoveUp));
    BtDown->setToolTip(Tr(kTextMoveDown, kEnglishMoveDown));
    BtSort->setToolTip(Tr(kTextSortByName, kEnglishSortByName));
    BtExpandAll->setText(Tr(23014, "Expand all"));
    BtCollapseAll->setText(Tr(23015, "Collapse all"));
    BtMoveToRoot->setText(Tr(23034, "Move to root"));
    EdSearch->setToolTip(Tr(23013, "Search"));
    EdSearch->setPlaceholderText(Tr(23013, "Search"));
    // The menu items copy the captions of the buttons that run the same commands, so this must
    // follow the setText calls above.
    for (auto [item, button] : {std::pair{Add1, BtAdd}, {AddSub1, BtAddSub}, {Edit1, BtEdit}, {Delete1, BtDelete}})
        item->setText(button->text());
    LayoutButtons();
}

void TFrameCategories::LayoutButtons()
{
    const QFontMetrics metrics(ButtonsPanel->font());
    int m = 50;
    for (QPushButton* b : {BtAdd, BtAddSub, BtEdit, BtDelete, BtOK, BtCancel})
        m = std::max(m, metrics.horizontalAdvance(b->text()));
    // The 52 pixels leave room beside the caption for the margins and the icon. A widest caption
    // of 90 gives a panel of 142, while the least value 50 gives 102, which is raised to 120.
    ButtonsPanel->setFixedWidth(Clamp(m + 52, 120, 250));
    const int panel = ButtonsPanel->width();
    const int left = 8;
    const int width = panel - 2 * left;
    int y = 0;
    for (QPushButton* b : {BtAdd, BtAddSub, BtEdit, BtDelete}) {
        b->setGeometry(left, y, width, kCategoriesButtonHeight);
        y += kCategoriesButtonHeight + kCategoriesButtonGap;
    }
    // The three small buttons share one line. 3 * left + 4 = 28 is the two outer margins of 8 plus
    // two gaps of 6. For a panel of 142 each is (142 - 28) / 3 = 38 wide, and they start at 8, 52
    // and 96. The last ends at 134, level with the wide buttons above (8 + 126).
    const int third = (panel - 3 * left - 4) / 3;
    BtUp->setGeometry(left, y + kCategoriesButtonGap, third, kCategoriesButtonHeight);
    BtDown->setGeometry(left + third + kCategoriesButtonGap, y + kCategoriesButtonGap, third, kCategoriesButtonHeight);
    BtSort->setGeometry(left + 2 * (third + kCategoriesButtonGap), y + kCategoriesButtonGap, third, kCategoriesButtonHeight);
    // The panel's width may have changed, so the tree, the search field and the bottom buttons are
    // placed anew. There is no event to hand to the base class, hence null.
    resizeEvent(nullptr);
}

void TFrameCategories::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    const int panel = ButtonsPanel->width();
    const int searchHeight = EdSearch->sizeHint().height();
    // The tree gets what the panel leaves. In a window narrower than the panel the difference
    // would be negative, so it stops at 0.
    const int treeWidth = std::max(0, width() - panel);
    CategoriesTree->setGeometry(0, 0, treeWidth, std::max(0, height() - searchHeight - 6));
    EdSearch->setGeometry(0, height() - searchHeight, treeWidth, searchHeight);
    ButtonsPanel->setGeometry(treeWidth, 0, panel, height());
    const int left = 8;
    // OK and Cancel hang from the bottom edge. At a height of 400 Cancel starts at 373 and OK at
    // 340, which leaves the usual gap of 6 between them. OK keeps its place while hidden, so
    // ShowList can show it without a new layout.
    BtCancel->setGeometry(left, height() - kCategoriesButtonHeight, panel - 2 * left, kCategoriesButtonHeight);
    BtOK->setGeometry(left, height() - 2 * kCategoriesButtonHeight - kCategoriesButtonGap, panel - 2 * left, kCategoriesButtonHeight);
}

bool TFrameCategories::TypingSearches() const
{
    // ShowListChecked also makes state_ a picker but sets ExtendedSelection, so the selection mode
    // tells the two apart: only when a single entry is picked do typed letters go to the search.
    return Initialized() && state_->Picker() && CategoriesTree->selectionMode() == QAbstractItemView::SingleSelection;
}

bool TFrameCategories::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != CategoriesTree || event->type() != QEvent::KeyPress || !TypingSearches())
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Arrow and function keys have no text and so stay with the tree. Shift is not among the
    // modifiers tested below, so capitals reach the search field too.
    const QString text = key->text();
    // A key that types. Space, "+", "-" and "*" stay the tree's (choose the highlighted row, open
    // or close it), and so do shortcuts.
    const bool types = !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() &&
                       !QStringLiteral("+-*").contains(text.at(0)) &&
                       (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (!types)
        return QWidget::eventFilter(watched, event);
    EdSearch->setFocus(Qt::OtherFocusReason);
    // Puts the cursor at the end and drops any selection in the field, so the key is added to the
    // text already there and does not replace it.
    EdSearch->end(false);
    QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), text, key->isAutoRepeat(),
                    static_cast<ushort>(key->count()));
    // sendEvent delivers at once and takes no ownership, so the event may live on the stack.
    // Returning true then keeps the tree from handling the same key a second time.
    QCoreApplication::sendEvent(EdSearch, &typed);
    return true;
}

void TFrameCategories::Deinit()
{
    if (!Initialized())
        return;
    // Read from the header, so it stores the width the user dragged as well as one set by
    // FillTree.
    WriteSettingInt(QString::fromLatin1(kSection), QStringLiteral("FirstColumnWidth"),
                    CategoriesTree->header()->sectionSize(0));
    // A search still waiting must not fire into a closed frame. state_ is kept, because
    // GetFocusedId and GetCheckedIds test it and not Initialized().
    SearchTimer->stop();
    host_ = nullptr;
    db_ = nullptr;
}

void TFrameCategories::ShowList(bool picker, uint64_t focusId, uint64_t root)
{
    if (!Initialized())
        return;
    // Set before FillTree, which reads the mode to decide whether the highlight follows the
    // search.
    CategoriesTree->setSelectionMode(picker ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    // A new list starts from an empty tree: nothing carries over from the one shown before.
    CategoriesTree->Tree().Clear();
    // Picker and root must be known before the fill: Fill builds the rows for them, and FillTree
    // and UpdateButtons ask state_ again.
    state_->SetList(picker, root);
    BtOK->setVisible(picker);
    // In a picker Enter chooses the highlighted row, never "Add category".
    BtOK->setDefault(picker);
    BtCancel->setText(picker ? Tr(2, "Cancel") : Tr(8, "Close"));
    BtCancel->setIcon(QIcon::fromTheme(picker ? QStringLiteral("dialog-cancel") : QStringLiteral("window-close")));
    FillTree();
    // Must follow the fill, because FocusEntry looks for the row among those just made. Outside a
    // picker focusId is ignored.
    if (picker)
        FocusEntry(focusId);
}

int TFrameCategories::NameColumnWidthNeeded() const
{
    // As TCategoriesDelegate lays a name out, after the tree's indentation of its level.
    const QFontMetrics metrics(CategoriesTree->font());
    const int indentation = CategoriesTree->indentation();
    const int decorated = CategoriesTree->rootIsDecorated() ? 1 : 0;
    int widest = 0;
    // Walks every row, those under closed parents included, so opening a row later needs no wider
    // column. The number beside each node is its level, 0 for the top rows; the visiting order
    // does not matter for a maximum.
    std::vector<std::pair<const platform::TRowNode*, int>> stack;
    for (const platform::TRowNode* child : CategoriesTree->Tree().Root().Children())
        stack.emplace_back(child, 0);
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (const TCatRow* row = state_->RowOf(node)) {
            const int indent = vemar::TCategory::IsKindRoot(row->parentId) ? 10 : 0;
            // Mirrors the delegate: 4 pixels to the left, the room for the kind mark, the icon, 12
            // pixels, the name. With an indentation of 20 and a decorated root, a row of level 1
            // with no mark needs 20 * 2 - 4 + 12 + 4 = 52 plus the icon and the name. The final 4
            // is 2 more than paint keeps free at the right. Change both places together, or names
            // get elided.
            widest = std::max(widest, indentation * (depth + decorated) - 4 + indent + kCategoriesIconSize + 12 +
                                          metrics.horizontalAdvance(row->name) + 4);
        }
        for (const platform::TRowNode* child : node->Children())
            stack.emplace_back(child, depth + 1);
    }
    return widest;
}

void TFrameCategories::ShowListChecked(const std::vector<uint64_t>& ids, uint64_t root)
{
    if (!Initialized())
        return;
    // Fills as a picker with id 0 focused, in single selection; the mode is widened only
    // afterwards. With nothing listed, the state this call leaves is the final one.
    ShowList(true, 0, root);
    CategoriesTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QItemSelection selection;
    platform::TRowNode* first = nullptr; // the first listed row in tree order
    // Children go onto the stack in reverse so that they come off in tree order: for A and B, A is
    // taken first, then everything below A, then B. Without this the row kept in first would not
    // be the topmost.
    std::vector<platform::TRowNode*> stack(CategoriesTree->Tree().Root().Children().rbegin(),
                                           CategoriesTree->Tree().Root().Children().rend());
    while (!stack.empty()) {
        platform::TRowNode* node = stack.back();
        stack.pop_back();
        const bool listed = std::find(ids.begin(), ids.end(), node->Row.Key) != ids.end() &&
                            state_->RowOf(node) != nullptr && state_->RowOf(node)->isEntry;
        // Replaces the open flags that the fill in ShowList has just restored.
        CategoriesTree->SetExpandedQuietly(node, listed);
        if (listed) {
            // The ranges, each from column 0 to 1, are gathered first and applied by a single
            // select call, so UpdateButtons does not run for each row.
            selection.select(CategoriesTree->IndexOf(node), CategoriesTree->IndexOf(node, 1));
            if (first == nullptr)
                first = node;
        }
        stack.insert(stack.end(), node->Children().rbegin(), node->Children().rend());
    }
    // The focus goes to the first listed row; with none listed the "none" row stays focused and
    // selected, so that OK answers an empty list.
    if (first != nullptr) {
        QItemSelectionModel* model = CategoriesTree->selectionModel();
        // Clearing also drops the row that ShowList had selected.
        model->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // NoUpdate moves the focus alone. A selecting flag here would cut the selection just made
        // down to one row.
        model->setCurrentIndex(CategoriesTree->IndexOf(first), QItemSelectionModel::NoUpdate);
    }
    UpdateButtons();
}

// The answers stay readable after Deinit: a picker reads them once its dialog has closed.
uint64_t TFrameCategories::GetFocusedId() const
{
    if (state_ == nullptr)
        return 0;
    const TCatRow* row = state_->RowOf(CategoriesTree->ChosenNode());
    // 0 says that no entry is chosen, the same answer as before Init.
    return row != nullptr ? row->id : 0;
}

void TFrameCategories::GetCheckedIds(std::vector<uint64_t>& ids) const
{
    // Emptied before the test, so that a caller cannot read ids left from an earlier call.
    ids.clear();
    if (state_ == nullptr)
        return;
    for (const platform::TRowNode* node : Selected())
        if (const TCatRow* row = state_->RowOf(node); row != nullptr && row->isEntry)
            ids.push_back(row->id);
}

std::vector<platform::TRowNode*> TFrameCategories::Selected() const
{
    std::vector<platform::TRowNode*> nodes;
    CategoriesTree->CollectSelectedNodes(nodes);
    return nodes;
}

void TFrameCategories::FillTree()
{
    if (!Initialized())
        return;
    // This fill uses the present text, so a search still waiting is covered by it and need not run
    // again.
    SearchTimer->stop();
    state_->SetSearch(EdSearch->text());
    state_->Fill();
    RestoreExpanded(CategoriesTree->Tree().Root());
    // Names show whole: the name column is widened to the longest (never narrowed).
    QHeaderView* header = CategoriesTree->header();
    // A column of 150 grows to 180 when a name needs that much, and stays at 150 when the longest
    // needs only 120.
    header->resizeSection(0, std::max(header->sectionSize(0), NameColumnWidthNeeded()));
    // Picking one entry, the highlight follows the search to the first entry that holds the text, so
    // that Return and OK take what the user searched for: never the "none" row or a row that only
    // stands above a match. A search that finds nothing leaves nothing highlighted.
    if (state_->Picker() && state_->Searching() &&
        CategoriesTree->selectionMode() == QAbstractItemView::SingleSelection &&
        !state_->Matches(CategoriesTree->ChosenNode())) {
        // Reached only when the chosen row does not hold the text. One that does keeps the
        // highlight, even when another match stands above it.
        if (const platform::TRowNode* match = state_->FirstMatch()) {
            const QModelIndex index = CategoriesTree->IndexOf(match);
            CategoriesTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                         QItemSelectionModel::Rows);
            CategoriesTree->scrollTo(index);
        } else {
            // The selection model keeps the selection and the current row apart, so both have to
            // be dropped.
            CategoriesTree->selectionModel()->clearSelection();
            CategoriesTree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        }
    }
    UpdateButtons();
}

void TFrameCategories::RestoreExpanded(platform::TRowNode& node)
{
    for (platform::TRowNode* child : node.Children()) {
        if (!child->HasChildren())
            continue;
        const TCatRow* row = state_->RowOf(child);
        // During a search each parent opens, so that matches below a closed row are seen.
        // Otherwise the stored flag decides, and a row without a record closes. Rows without
        // children are skipped, having nothing to open.
        CategoriesTree->SetExpandedQuietly(child, state_->Searching() || (row != nullptr && row->storedExpanded != 0));
        RestoreExpanded(*child);
    }
}

void TFrameCategories::FocusEntry(uint64_t id)
{
    CategoriesTree->selectionModel()->clearSelection();
    platform::TRowNode* node = state_->FindRow(id);
    if (node == nullptr) {
        CategoriesTree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    } else {
        // Opens the parents up to the top level so that the row can be seen. The loop stops before
        // the root, the node without a parent, which has no row of its own.
        for (const platform::TRowNode* up = node->Parent(); up != nullptr && up->Parent() != nullptr; up = up->Parent())
            CategoriesTree->SetExpandedQuietly(up, true);
        CategoriesTree->SetExpandedQuietly(node, true);
        const QModelIndex index = CategoriesTree->IndexOf(node);
        CategoriesTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
        CategoriesTree->scrollTo(index);
    }
    UpdateButtons();
}

void TFrameCategories::UpdateButtons()
{
    if (!Initialized())
        return;
    std::vector<platform::TRowNode*> selected = Selected();
    // Takes the chosen row and the number of selected rows, since some commands need a single row
    // and others work on many. BtAdd is not switched here and stays enabled.
    const TCategoryTree::TButtons buttons = state_->ButtonsFor(CategoriesTree->ChosenNode(), selected.size());
    BtOK->setEnabled(buttons.ok);
    BtAddSub->setEnabled(buttons.single);
    BtEdit->setEnabled(buttons.single);
    BtDelete->setEnabled(buttons.del);
    BtUp->setEnabled(buttons.up);
    BtDown->setEnabled(buttons.down);
    AddSub1->setEnabled(buttons.single);
    Edit1->setEnabled(buttons.single);
    Delete1->setEnabled(buttons.del);
}

// ---- commands -----------------------------------------------------------------------------------------

void TFrameCategories::AddUnderParent(uint64_t parent)
{
    // Id 0 asks the editor for a new entry, and it answers with the id of that entry, or 0 when
    // none was made.
    TFormEditType editor(window(), db_);
    const uint64_t id = editor.Execute(0, parent);
    if (id == 0)
        return;
    // The new entry has a row only after the refill, so FocusEntry must come second.
    FillTree();
    FocusEntry(id);
}

void TFrameCategories::CatchUpWithSearch()
{
    // A running timer means that the text has changed since the last fill. FillTree stops it, so a
    // second call does nothing.
    if (SearchTimer->isActive())
        FillTree();
}

void TFrameCategories::BtAddClick()
{
    if (!Initialized())
        return;
    CatchUpWithSearch();
    AddUnderParent(state_->ParentForAdd(CategoriesTree->ChosenNode()));
}

void TFrameCategories::BtAddSubClick()
{
    if (!Initialized())
        return;
    CatchUpWithSearch();
    const TCatRow* row = state_->RowOf(CategoriesTree->ChosenNode());
    if (row != nullptr && row->isEntry)
        AddUnderParent(row->id);
}

void TFrameCategories::BtEditClick()
{
    if (!Initialized())
        return;
    CatchUpWithSearch();
    const TCatRow* row = state_->RowOf(CategoriesTree->ChosenNode());
    if (row == nullptr || !row->isEntry)
        return;
    // Copied now because row points to a record held by state_, which the refill below may replace
    // before the id is used again.
    const uint64_t id = row->id;
    TFormEditType editor(window(), db_);
    // A vanished entry is said by the editor; the tree then shows what is stored.
    if (editor.Execute(id, 0) != 0 || db_->FindCategory(id) == nullptr) {
        // Skipped when the editor answers 0 and the entry still exists, so that a cancelled edit
        // leaves the tree and its highlight alone.
        FillTree();
        FocusEntry(id);
    }
}

void TFrameCategories::BtDeleteClick()
{
    if (!Initialized())
        return;
    // Comes before the selection is read, because the refill may change both the rows and what is
    // selected.
    CatchUpWithSearch();
    const std::vector<platform::TRowNode*> selected = Selected();
    const TCategoryTree::TDeletePlan plan = state_->PlanDelete(selected);
    // A selection holding no entries ends here without a message.
    if (plan.entries == 0)
        return;
    if (!plan.allowed) {
        ShowMessage(window(), TMessageKind::Warning,
                    (plan.readOnly ? Tr(kTextDeleteReadOnly, kEnglishDeleteReadOnly)
                                   : Tr(kTextDeleteTouchesLocked, kEnglishDeleteTouchesLocked))
                        .arg(plan.refused));
        return;
    }
    QString question = Tr(1100, "Delete selected item(s)") + QStringLiteral("?");
    // The count is added only when transactions would change; otherwise the plain question is
    // enough.
    if (plan.transactions > 0)
        question += QStringLiteral("\n\n") + Counted(kTextDeleteTransactions, static_cast<long long>(plan.transactions));
    if (!AskYesNo(window(), question))
        return;
    if (!state_->Delete(selected))
        ShowMessage(window(), TMessageKind::Warning, Tr(kTextDeleteFailed, kEnglishDeleteFailed));
    RestoreExpanded(CategoriesTree->Tree().Root());
    UpdateButtons();
}

void TFrameCategories::BtUpClick()
{
    if (!Initialized())
        return;
    CatchUpWithSearch();
    // After a move the row may stand first among its siblings, so the buttons are asked again.
    if (state_->Move(CategoriesTree->ChosenNode(), -1))
        UpdateButtons();
}

void TFrameCategories::BtDownClick()
{
    if (!Initialized())
        return;
    CatchUpWithSearch();
    if (state_->Move(CategoriesTree->ChosenNode(), 1))
        UpdateButtons();
}

void TFrameCategories::BtSortClick()
{
    if (!Initialized())
        return;
    state_->SortByName();
    UpdateButtons();
}

bool TFrameCategories::TellRefusedMove(const TCategoryTree::TMovePlan& plan)
{
    // True tells the caller to go on. On a refusal the message has been shown by the time false is
    // returned, so callers just stop.
    if (plan.allowed)
        return true;
    QString text;
    switch (plan.why) {
    case TCategoryTree::TMoveRefusal::ReadOnly: text = Tr(kTextMoveReadOnly, kEnglishMoveReadOnly).arg(plan.refused); break;
    case TCategoryTree::TMoveRefusal::Parent:
        // Giving both names to one arg call fills them in one pass. Chained calls would also
        // replace a "%2" that happens to stand in the first name.
        text = Tr(kTextMoveIntoLocked, kEnglishMoveIntoLocked).arg(plan.refused, plan.parent);
        break;
    default: text = Tr(kTextMoveTouchesLocked, kEnglishMoveTouchesLocked).arg(plan.refused); break;
    }
    ShowMessage(window(), TMessageKind::Warning, text);
    return false;
}

void TFrameCategories::BtMoveToRootClick()
{
    if (!Initialized())
        return;
    CatchUpWithSearch();
    const std::vector<platform::TRowNode*> selected = Selected();
    // Planned first and carried out with the same nodes, as for a drop by mouse.
    if (!TellRefusedMove(state_->PlanMoveToRoot(selected)))
        return;
    state_->MoveToRoot(selected);
    RestoreExpanded(CategoriesTree->Tree().Root());
    UpdateButtons();
}

void TFrameCategories::BtExpandAllClick()
{
    if (Initialized())
        CategoriesTree->expandAll();
}

void TFrameCategories::BtCollapseAllClick()
{
    if (Initialized())
        CategoriesTree->collapseAll();
}

void TFrameCategories::CategoriesTreeDblClick()
{
    if (!Initialized())
        return;
    CatchUpWithSearch();
    const platform::TRowNode* node = CategoriesTree->ChosenNode();
    if (node == nullptr)
        return;
    // A closed row with children only opens at the first double click. An open row, or one without
    // children, is picked in a picker and edited otherwise.
    if (node->HasChildren() && !CategoriesTree->IsExpanded(*node))
        CategoriesTree->expand(CategoriesTree->IndexOf(node));
    else if (state_->Picker())
        platform::PostMessage(host_, kMsgConfirmPick);
    else
        BtEditClick();
}

void TFrameCategories::EdSearchChange()
{
    EdSearchRightButton->setVisible(!EdSearch->text().isEmpty());
    // One refill once the typing stops, not one per key.
    SearchTimer->start();
}

void TFrameCategories::EdSearchRightButtonClick()
{
    // With signals on, clear would run EdSearchChange and start the delay. They are blocked so
    // that the list refills at once, which is why the clear icon has to be hidden by hand.
    EdSearch->blockSignals(true);
    EdSearch->clear();
    EdSearch->blockSignals(false);
    EdSearchRightButton->setVisible(false);
    CategoriesTree->setFocus();
    FillTree();
}

// ---- the rows -----------------------------------------------------------------------------------------

QSize TCategoriesDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // 31 is the least height. A font 26 pixels high gives 26 + 8 = 34, while one of 17 gives 25
    // and so stays at 31.
    return QSize(option.rect.width(), std::max(kCategoriesRowHeight, option.fontMetrics.height() + 8));
}

void TCategoriesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* node = static_cast<const platform::TRowNode*>(index.internalPointer());
    const TCatRow* row = tree_.RowOf(node);
    if (row == nullptr)
        return;
    const bool selected = option.state & QStyle::State_Selected;
    QRect r = option.rect;
    // NameColumnWidthNeeded subtracts the same 4 pixels. setLeft leaves the right edge where it
    // was, so the cell grows by 4 at the left.
    r.setLeft(r.left() - 4);
    const int left = r.left();
    const int top = r.top();
    const int right = r.left() + r.width(); // exclusive
    const int bottom = r.top() + r.height();

    // The bands of the category rows of the list trees: two shadings by turns, and the selection.
    platform::VTRow band;
    band.RowKind = platform::rkSubGroup;
    band.Stripe = node->Row.Stripe;
    const platform::TRowColors colors = platform::ScreenRowColors(band, selected);
    painter->save();
    platform::GradientFill(*painter, left, top, right, bottom, colors.Top, colors.Bottom);
    painter->setPen(colors.Line);
    painter->drawLine(left, bottom - 1, right - 1, bottom - 1);
    // Set once the background is drawn, so that the icon and text of a narrow column cannot run
    // into the next cell. The restore at the end lifts it again.
    painter->setClipRect(r);
    painter->setFont(option.font);
    const QFontMetrics metrics(option.font);
    // Centres the text: a row of 31 and a font height of 17 give (31 - 17 - 1) / 2 = 6 pixels
    // above it.
    const int textTop = top + (r.height() - metrics.height() - 1) / 2;
    painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
    if (index.column() == 0) {
        painter->setPen(colors.Line);
        painter->drawLine(left, top, left, bottom - 1);
        painter->setPen(QPen(colors.Line, 1, Qt::DotLine));
        painter->drawLine(right - 1, top, right - 1, bottom - 1);
        // Room for the kind mark, which spans 2 to 11 pixels from the left edge. The icon of such
        // a row then starts at 10 + 6 = 16, clear of it.
        const int indent = vemar::TCategory::IsKindRoot(row->parentId) ? 10 : 0;
        if (row->parentId == vemar::rootIncome || row->parentId == vemar::rootExpense)
            DrawKindMark(*painter, QRect(left + 2, top + (r.height() - 9) / 2, 9, 9), row->parentId == vemar::rootIncome);
        const QIcon icon = TIconList::Shared().Icon(static_cast<uint32_t>(row->icon));
        const int iconTop = top + (r.height() - kCategoriesIconSize - 1) / 2;
        if (!icon.isNull())
            icon.paint(painter, QRect(left + indent + 6, iconTop, kCategoriesIconSize, kCategoriesIconSize));
        // The name starts 6 pixels after the icon. When the column is too narrow even for that,
        // the width below stops at 0 instead of going negative.
        const int x = left + kCategoriesIconSize + indent + 12;
        painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
        painter->drawText(QRect(x, textTop, std::max(0, right - x - 2), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                          metrics.elidedText(row->name, Qt::ElideRight, std::max(0, right - x - 2)));
    } else {
        painter->setPen(colors.Line);
        painter->drawLine(right - 1, top, right - 1, bottom - 1);
        painter->drawLine(right - 2, top, right - 2, bottom - 1);
        painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
        // The text starts 6 pixels in and ends 4 before the right edge, clear of the double line
        // drawn there; together these are the 10 taken off the width.
        painter->drawText(QRect(left + 6, textTop, std::max(0, right - left - 10), metrics.height()),
                          Qt::AlignLeft | Qt::AlignTop,
                          metrics.elidedText(row->comment, Qt::ElideRight, std::max(0, right - left - 10)));
    }
    painter->restore();
}

} // namespace ui
