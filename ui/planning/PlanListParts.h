#pragma once
// What the planning lists (budgets, events, loans) build alike around their trees: the column of
// buttons beside the list with the batch-actions panel below them, the list's popup menu, the menu
// shown on a right click over a row, what the tree answers to, and the values the batch-actions panel
// applies. User interface thread only.
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "foundation/SettingsStorage.h"

#include "ui/planning/PlanChanges.h"

class QAbstractItemView;
class QAction;
class QBoxLayout;
class QMenu;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class QWidget;

namespace ui {

class TFrameActions;
class TFrameFilters;
class TTransactionsTree;

// A control to make: where it goes, its object name and the theme name of its picture. A menu item
// without a name stands for a separator.
template <class Control>
struct TPart {
    Control** control = nullptr;
    const char* name = nullptr;
    const char* icon = nullptr;
};

// The buttons panel ("ButtonsPanel"): the buttons stacked, a gap, the batch-actions panel
// ("FrameActions1") and a stretch; buttons meant to stand at the bottom are added to layout after it.
QWidget* AddButtonsPanel(QWidget* parent, std::initializer_list<TPart<QPushButton>> buttons, TFrameActions*& actions,
                         QVBoxLayout*& layout);

// The list's tree ("TopSplitter" of the column's widget) over a panel ("BottomPanel") in a vertical
// splitter added to column with a stretch; neither side collapses below its least height.
QSplitter* AddTreeOverPanel(QVBoxLayout* column, TTransactionsTree*& tree, const char* treeName, int treeHeight,
                            QWidget*& bottomPanel, int bottomHeight);

// A popup menu of that name with its items.
QMenu* ListMenu(QWidget* parent, const char* name, std::initializer_list<TPart<QAction>> items);

// A right click over a row of the tree runs before (which readies the items) and shows the menu; a
// click on empty space shows nothing.
void ShowMenuOnRows(QAbstractItemView* tree, QMenu* menu, const std::function<void()>& before);

// What a list's tree answers to. updateButtons readies the buttons and the menu's items before the
// menu shows; selectionMoved runs when the selection or the focused row changed (updateButtons when
// empty); edit on a double click; customizeColumns from the header's menu; columnsMoved once the
// user moved a column.
struct TListTreeHooks {
    std::function<void()> updateButtons;
    std::function<void()> selectionMoved;
    std::function<void()> edit;
    std::function<void()> customizeColumns;
    std::function<void()> columnsMoved;
};
// Connects the tree, its popup menu and the menu's Expand all and Collapse all items; the
// connections live as long as context.
void ConnectListTree(TTransactionsTree* tree, QMenu* menu, QAction* expandAll, QAction* collapseAll, QObject* context,
                     const TListTreeHooks& hooks);

// A command's button and its menu item run the command.
void ConnectCommand(QPushButton* button, QAction* item, QObject* context, const std::function<void()>& run);

// The buttons panel's width: its visible buttons' captions whole (the first decides the least, 50
// pixels and a margin) plus margin, and at least least, within 100 .. 250 pixels.
void FitButtonsPanel(QWidget* panel, const std::vector<QPushButton*>& buttons, int least, int margin = 36);

// The Add, Edit and Delete of a list whose frame names its controls as the planning sections do:
// the buttons panel (ButtonsPanel, in parent, with FrameActions1 below the buttons) and the popup menu
// of that name with the same three items, Expand all and Collapse all; a button and its item run the
// frame's BtAddClick, BtEditClick or BtDeleteClick.
template <class Frame>
QMenu* AddListCommands(Frame* frame, QWidget* parent, const char* menuName)
{
    QVBoxLayout* buttons = nullptr;
    frame->ButtonsPanel = AddButtonsPanel(parent,
                                          {{&frame->BtAdd, "BtAdd", "list-add"}, {&frame->BtEdit, "BtEdit", "document-edit"},
                                           {&frame->BtDelete, "BtDelete", "edit-delete"}},
                                          frame->FrameActions1, buttons);
    QMenu* menu = ListMenu(frame, menuName,
                           {{&frame->BtMenuAdd, "BtMenuAdd", "list-add"},
                            {&frame->BtMenuEdit, "BtMenuEdit", "document-edit"},
                            {&frame->BtMenuDelete, "BtMenuDelete", "edit-delete"},
                            {},
                            {&frame->BtExpandAll, "BtExpandAll", "expand-all"},
                            {&frame->BtCollapseAll, "BtCollapseAll", "collapse-all"}});
    ConnectCommand(frame->BtAdd, frame->BtMenuAdd, frame, [frame] { frame->BtAddClick(); });
    ConnectCommand(frame->BtEdit, frame->BtMenuEdit, frame, [frame] { frame->BtEditClick(); });
    ConnectCommand(frame->BtDelete, frame->BtMenuDelete, frame, [frame] { frame->BtDeleteClick(); });
    return menu;
}

// The captions of the list's commands: Add, Edit and Delete on their buttons and menu items, Expand
// all and Collapse all.
void LocalizeListCommands(QPushButton* add, QPushButton* edit, QPushButton* del, QAction* menuAdd, QAction* menuEdit,
                          QAction* menuDelete, QAction* expandAll, QAction* collapseAll);
// What the selection lets the commands do: several rows may be deleted; one focused entry row edited
// or deleted. Enables the buttons and menu items so; answers whether Edit may run.
bool EnableListCommands(const TTransactionsTree& tree, QPushButton* edit, QPushButton* del, QAction* menuEdit,
                        QAction* menuDelete);
// A section command of the Edit menu on the list: Add, Edit, and Delete while the tree has the focus;
// false for any other tag, which the section hands on.
bool RunListCommand(int tag, const QWidget* tree, const std::function<void()>& add, const std::function<void()>& edit,
                    const std::function<void()>& del);
// The tree's font at the lists' size.
void UseListFont(QWidget* tree);

// The columns of a list's layout section with their captions.
std::vector<Settings::TColumn> ListColumns(const QString& layout, int count, QString (*caption)(int32_t));
// The column chooser on those columns; true when the user changed them.
bool ChooseListColumns(QWidget* owner, const QString& layout, int count, QString (*caption)(int32_t));

// The classification lists the filter bar chose, into the query's lists.
void ReadFilterBarIds(const TFrameFilters& bar, std::vector<uint64_t>& categories, std::vector<uint64_t>& family,
                      std::vector<uint64_t>& payees, std::vector<uint64_t>& projects, std::vector<uint64_t>& tags);

// The values the batch-actions panel applies to the selected rows (priority and status stay at their
// defaults: the lists that have them read them themselves).
TPlanBatchValues BatchValuesOf(const TFrameActions& panel);

} // namespace ui
