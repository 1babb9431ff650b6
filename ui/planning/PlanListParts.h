#pragma once
// What the planning lists (budgets, events, loans) build alike around their trees: the column of
// buttons beside the list with the batch-actions panel below them, the list's popup menu, the menu
// shown on a right click over a row, what the tree answers to, and the values the batch-actions panel
// applies. User interface thread only.
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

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

// The values the batch-actions panel applies to the selected rows (priority and status stay at their
// defaults: the lists that have them read them themselves).
TPlanBatchValues BatchValuesOf(const TFrameActions& panel);

} // namespace ui
