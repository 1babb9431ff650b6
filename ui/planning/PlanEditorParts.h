#pragma once
// What the planning editors (event, loan) build alike: the kind bar at the top, with the kinds as
// checkable actions of one exclusive group, a spacer and the button that shows the side panels
// ("BtExSettings"); and the right-aligned labels of their field rows. User interface thread only.
#include <initializer_list>

#include "ui/planning/PlanListParts.h"

class QAction;
class QLabel;
class QToolBar;
class QWidget;

namespace ui {

// The bar "TransactionType" of the editor with its kind actions, none checked yet.
QToolBar* EditorKindBar(QWidget* editor, std::initializer_list<TPart<QAction>> kinds, QAction*& settings);

// A label of a field row: right-aligned, a gap before its field.
QLabel* EditorRowLabel(QWidget* parent);

} // namespace ui
