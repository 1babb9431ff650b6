#pragma once
// What the planning editors (budget, event, loan) build alike: the kind bar at the top, with the
// kinds as checkable actions of one exclusive group, a spacer and the button that shows the side
// panels ("BtExSettings"); the right-aligned labels of their field rows; the body under the kind bar
// and the window and side panels as the user left them. User interface thread only.
#include <QString>
#include <initializer_list>
#include <vector>

#include "ui/common/DialogParts.h"
#include "ui/planning/PlanListParts.h"

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QSplitter;
class QToolBar;
class QWidget;

namespace ui {

class TFrameAccessRestrictions;
class TSidePanel;

// The bar "TransactionType" of the editor with its kind actions, none checked yet.
QToolBar* EditorKindBar(QWidget* editor, std::initializer_list<TPart<QAction>> kinds, QAction*& settings);

// A label of a field row: right-aligned, a gap before its field.
QLabel* EditorRowLabel(QWidget* parent);

// Keeps a list field at least as wide as its longest item needs, in its font.
void FitListField(QComboBox& box);

// Lays the editor out: the kind bar, under it the left panel beside the side panels (their area made
// in sidePanels, each side at least splitterMinimum wide), and the row of the OK reason and the
// access bar at the bottom. Returns the splitter between the left panel and the side panels.
QSplitter* LayOutEditor(QWidget* editor, QToolBar* kindBar, QWidget* left, const std::vector<TSidePanel*>& panels,
                        int splitterMinimum, QScrollArea*& sidePanels, QLabel*& okReason,
                        TFrameAccessRestrictions*& access);

// The editor's window as stored under section (within its minimum size and the screen) and the width
// of its side panels ("RightPanelWidth", each side of the splitter at least splitterMinimum wide).
void RestoreEditorWindow(QWidget& editor, QSplitter& splitter, const QString& section, int defaultWidth,
                         int defaultHeight, int splitterMinimum);
// Keeps the window, the width of the side panels (the second widget of splitter, without what the
// fields gave way to them, StoredSidePanelsWidth) and whether they are shown ("RightPanelVisible").
void StoreEditorWindow(const QWidget& editor, const QSplitter& splitter, const QString& section, bool sidePanelsShown);
// Whether the side panels showed when the editor under section last closed.
bool SidePanelsWereShown(const QString& section);
// Keeps the fields of the editor's left panel (the first of the splitter) at the width they need and
// the width they have (KeptFieldsWidth), the side panels (the second) wide enough for each of them
// whole, and the window wide enough for both and tall enough for the open panel, as far as the screen
// holds it; the fields give way, down to what they need, only for what the screen cannot hold.
void FitEditorToFields(QSplitter& splitter);
// Shows or hides the side panels' area, the kind bar's button ("BtExSettings") checked to match, and
// fits the window to the fields (FitEditorToFields).
void ShowSidePanels(QWidget& sidePanels, QAction& button, bool shown);
// One side panel open at a time: every panel but the one opening collapses.
void CollapseOtherPanels(const std::vector<TSidePanel*>& panels, const TSidePanel* opening);

} // namespace ui
