#pragma once
// What the planning lists (events, loans) build alike around their trees: the column of buttons
// beside the list with the batch-actions panel below them, the list's popup menu, and the menu shown
// on a right click over a row. User interface thread only.
#include <QString>
#include <functional>
#include <initializer_list>

class QAbstractItemView;
class QAction;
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

} // namespace ui
