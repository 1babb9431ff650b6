#pragma once
// What the planning sections' toolbars are built of. User interface thread only.
#include <QIcon>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace ui {

// A flat tool button with its caption beside a 20-pixel picture.
QToolButton* ToolbarButton(QWidget* parent, const char* name);
// A checkable menu item.
QAction* CheckItem(QMenu* menu, const char* name);
// The picture of a Group by choice (0 none .. 4 projects).
QIcon PlanningGroupIcon(int mode);

} // namespace ui
