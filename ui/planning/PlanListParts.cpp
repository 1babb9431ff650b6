/*
 * Builds and wires the widgets that the planning lists have in common. The builders hand new
 * controls back through pointers the caller supplies, so they have to run before the functions
 * that connect, caption or enable those controls. No state is kept here between calls: the Qt
 * parents own the widgets, and captions, selection and columns are read afresh each time.
 * Selection changes leave through the hooks, where a frame can answer them with
 * EnableListCommands.
 */
#include "ui/planning/PlanListParts.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "platform/rowtree/RowTreeModel.h"
#include "ui/common/ActionsFrame.h"
#include "ui/common/ColumnsDialog.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/SectionFrame.h"
#include "ui/common/FormGround.h"
#include "ui/common/ToolbarParts.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

QWidget* AddButtonsPanel(QWidget* parent, std::initializer_list<TPart<QPushButton>> buttons, TFrameActions*& actions,
                         QVBoxLayout*& layout)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("ButtonsPanel"));
    layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const TPart<QPushButton>& part : buttons) {
        auto* b = new QPushButton(panel);
        b->setObjectName(QString::fromLatin1(part.name));
        b->setIcon(ThemeIcon(part.icon));
        layout->addWidget(b);
        *part.control = b;
    }
    layout->addSpacing(8);
    actions = new TFrameActions(panel);
    actions->setObjectName(QStringLiteral("FrameActions1"));
    layout->addWidget(actions);
    layout->addStretch(1);
    return panel;
}

QSplitter* AddTreeOverPanel(QVBoxLayout* column, TTransactionsTree*& tree, const char* treeName, int treeHeight,
                            QWidget*& bottomPanel, int bottomHeight)
{
    // The column must already be set on a widget, because parentWidget() is null for a layout that
    // is not installed.
    auto* splitter = new QSplitter(Qt::Vertical, column->parentWidget());
    splitter->setObjectName(QStringLiteral("TopSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(8);
    tree = new TTransactionsTree(splitter);
    tree->setObjectName(QString::fromLatin1(treeName));
    tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree->Model().SetDragRows({});
    tree->setMinimumHeight(treeHeight);
    bottomPanel = new QWidget(splitter);
    bottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    bottomPanel->setMinimumHeight(bottomHeight);
    // The order of these two calls fixes the indexes used below: the tree is 0 and the bottom
    // panel is 1. When the splitter grows, the stretch factors 1 and 0 give the extra height to
    // the tree and leave the panel at its size.
    splitter->addWidget(tree);
    splitter->addWidget(bottomPanel);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    column->addWidget(splitter, 1);
    return splitter;
}

QMenu* ListMenu(QWidget* parent, const char* name, std::initializer_list<TPart<QAction>> items)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(name));
    for (const TPart<QAction>& part : items) {
        // An entry written as {} has a null control as well as a null name, so this test must come
        // before control is written through.
        if (part.name == nullptr) {
            menu->addSeparator();
            continue;
        }
        // Items start without text; LocalizeListCommands, or the frame itself, gives them their
        // captions, which can then be set again without rebuilding the menu.
        QAction* a = menu->addAction(ThemeIcon(part.icon), QString());
        a->setObjectName(QString::fromLatin1(part.name));
        *part.control = a;
    }
    return menu;
}

void ShowMenuOnRows(QAbstractItemView* tree, QMenu* menu, const std::function<void()>& before)
{
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the context object, so destroying either the tree or the menu ends the
    // connection and the captured pointers are not used afterwards.
    QObject::connect(tree, &QWidget::customContextMenuRequested, menu, [tree, menu, before](const QPoint& pos) {
        if (!tree->indexAt(pos).isValid()) return;
        if (before) before();
        // A scroll area reports this position in viewport coordinates, so it is mapped through the
        // viewport; mapping through the tree would be off by the height of the header.
        menu->popup(tree->viewport()->mapToGlobal(pos));
    });
}

void ConnectListTree(TTransactionsTree* tree, QMenu* menu, QAction* expandAll, QAction* collapseAll, QObject* context,
                     const TListTreeHooks& hooks)
{
    QObject::connect(expandAll, &QAction::triggered, tree, &platform::TRowTreeView::ExpandAllRows);
    QObject::connect(collapseAll, &QAction::triggered, tree, &platform::TRowTreeView::CollapseAllRows);
    ShowMenuOnRows(tree, menu, hooks.updateButtons);
    // The hook is called without a check, so edit must be set; an empty std::function throws when
    // called. The same holds for customizeColumns and columnsMoved below.
    QObject::connect(tree, &QAbstractItemView::doubleClicked, context, [edit = hooks.edit] { edit(); });
    const std::function<void()> moved = hooks.selectionMoved ? hooks.selectionMoved : hooks.updateButtons;
    // Both signals are needed: the focused row can move without changing the selection, and the
    // selection can change while the focus stays. One click may therefore run moved twice, so it
    // should be cheap and repeatable. The selection model is taken now, and setting another model
    // on the tree later would leave these connections on the old one.
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, context, [moved] { moved(); });
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, context, [moved] { moved(); });
    QObject::connect(tree, &platform::TRowTreeView::customizeColumnsRequested, context, hooks.customizeColumns);
    QObject::connect(tree, &platform::TRowTreeView::columnsMoved, context, hooks.columnsMoved);
}

void ConnectCommand(QPushButton* button, QAction* item, QObject* context, const std::function<void()>& run)
{
    // Each connection keeps its own copy of run, so the caller's function may go out of scope, but
    // whatever it captured must live as long as context.
    QObject::connect(button, &QPushButton::clicked, context, [run] { run(); });
    QObject::connect(item, &QAction::triggered, context, [run] { run(); });
}

void FitButtonsPanel(QWidget* panel, const std::vector<QPushButton*>& buttons, int least, int margin)
{
    // The list must not be empty, and the captions must be set before this runs. All captions are
    // measured in the first button's font. With captions 30, 70 and 40 pixels wide, least 90 and
    // margin 36, w goes from max(50, 42) = 50 to 70 and the panel becomes 106 wide; if no caption
    // passed 50, 86 would rise to least 90 and then to the lower bound 100.
    const QFontMetrics metrics(buttons.front()->font());
    int w = std::max(50, metrics.horizontalAdvance(buttons.front()->text()) + 12);
    for (size_t i = 1; i < buttons.size(); ++i) w = std::max(w, metrics.horizontalAdvance(buttons[i]->text()));
    panel->setFixedWidth(Clamp(std::max(least, w + margin), 100, 250));
}

TPlanBatchValues BatchValuesOf(const TFrameActions& panel)
{
    TPlanBatchValues v;
    v.CategoryId = panel.GetCategoryId();
    v.FamilyMemberId = panel.GetFamilyMemberId();
    v.PayeeId = panel.GetPayeeId();
    v.ProjectId = panel.GetProjectId();
    v.TagIds = panel.GetTagIds();
    v.Text = panel.GetText().toStdU16String();
    v.ReadOnly = panel.GetReadOnly();
    v.Hidden = panel.GetHidden();
    v.OwnerId = panel.GetOwnerId();
    return v;
}

void LocalizeListCommands(QPushButton* add, QPushButton* edit, QPushButton* del, QAction* menuAdd, QAction* menuEdit,
                          QAction* menuDelete, QAction* expandAll, QAction* collapseAll)
{
    add->setText(Tr(4, "Add"));
    edit->setText(Tr(5, "Edit"));
    del->setText(Tr(6, "Delete"));
    // The items copy the buttons' texts, so the button captions must be set first and the two
    // cannot differ.
    menuAdd->setText(add->text());
    menuEdit->setText(edit->text());
    menuDelete->setText(del->text());
    expandAll->setText(Tr(23014, "Expand all"));
    collapseAll->setText(Tr(23015, "Collapse all"));
}

bool EnableListCommands(const TTransactionsTree& tree, QPushButton* edit, QPushButton* del, QAction* menuEdit,
                        QAction* menuDelete)
{
    std::vector<platform::TRowNode*> selected;
    tree.CollectSelectedNodes(selected);
    bool canEdit = false, canDelete = false;
    // With several rows selected their kinds are not looked at: Delete is on and Edit off. With
    // one or none, the focused row decides, even if it is not selected, and a row that is not an
    // entry, or no focused row, leaves both off.
    if (selected.size() > 1) {
        canDelete = true;
    } else if (const platform::TRowNode* focused = tree.FocusedNode()) {
        canEdit = canDelete = focused->Row.RowKind == platform::rkEntry;
    }
    edit->setEnabled(canEdit);
    del->setEnabled(canDelete);
    menuEdit->setEnabled(canEdit);
    menuDelete->setEnabled(canDelete);
    return canEdit;
}

bool RunListCommand(int tag, const QWidget* tree, const std::function<void()>& add, const std::function<void()>& edit,
                    const std::function<void()>& del)
{
    switch (tag) {
    case scAdd: add(); return true;
    case scEdit: edit(); return true;
    case scDelete:
        // Without the focus nothing is deleted, yet the command still counts as handled, so the
        // section does not pass it on.
        if (tree->hasFocus()) del();
        return true;
    default: return false;
    }
}

void UseListFont(QWidget* tree)
{
    // Changing a copy of the current font keeps its family and style; only the size is replaced.
    QFont font = tree->font();
    font.setPointSize(ListFontSize());
    tree->setFont(font);
}

std::vector<Settings::TColumn> ListColumns(const QString& layout, int count, QString (*caption)(int32_t))
{
    std::vector<Settings::TColumn> columns;
    Settings::GetSettings().LoadColumnSettings(layout, columns, count);
    // The caption is looked up by ColumnType, not by position, so it stays with its column
    // whatever order the settings hold.
    for (Settings::TColumn& column : columns) column.Caption = caption(column.ColumnType);
    return columns;
}

bool ChooseListColumns(QWidget* owner, const QString& layout, int count, QString (*caption)(int32_t))
{
    TFormColumns chooser(owner);
    return chooser.Execute(layout, ListColumns(layout, count, caption));
}

void ReadFilterBarIds(const TFrameFilters& bar, std::vector<uint64_t>& categories, std::vector<uint64_t>& family,
                      std::vector<uint64_t>& payees, std::vector<uint64_t>& projects, std::vector<uint64_t>& tags)
{
    bar.GetCategoryIds(categories);
    bar.GetFamilyIds(family);
    bar.GetPayeeIds(payees);
    bar.GetProjectIds(projects);
    bar.GetTagIds(tags);
}

} // namespace ui
