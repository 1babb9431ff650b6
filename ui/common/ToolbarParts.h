#pragma once
// What the toolbars above the lists and the calendar are built of: the View and Group by buttons,
// the period selector, the Actions button, the Group by and status filter choices and their
// captions. User interface thread only.
#include <QIcon>
#include <QString>
#include <initializer_list>
#include <utility>

class QAction;
class QActionGroup;
class QBoxLayout;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace ui {

class TDateFrame;

// A picture of the desktop's icon theme, by its standard name.
inline QIcon ThemeIcon(const char* name) { return QIcon::fromTheme(QString::fromLatin1(name)); }
// A flat tool button with its caption beside a 20-pixel picture.
QToolButton* ToolbarButton(QWidget* parent, const char* name);
// Opens menu under anchor, at its left edge: where it belongs whether the anchor was clicked or
// pressed from the keyboard (the mouse pointer may be anywhere then).
void PopUnder(QMenu* menu, const QWidget* anchor);
// A checkable menu item.
QAction* CheckItem(QMenu* menu, const char* name);
// The picture of a Group by choice (0 none, 1 categories, 2 family members, 3 payee, 4 projects,
// 5 splits).
QIcon GroupIcon(int mode);
// The picture of a status filter's mode (0 none: the filter picture; 1 to 3 the status of that
// number: uncleared, cleared, reconciled or failed, in progress, completed).
QIcon TransactionStatusIcon(int mode);
QIcon EventStatusIcon(int mode);

// The layout of a section's frame: 8 pixels from its edges, the toolbar at the top, what follows 6
// pixels below.
QVBoxLayout* SectionLayout(QWidget* section, QWidget* toolbar);
// The View and Group by buttons in their toolbar (ViewToolBar), added to layout.
QToolBar* AddViewButtons(QBoxLayout* layout, QWidget* owner, QToolButton*& view, QToolButton*& group);
// The period selector (DateFrame1), 24 pixels away from what stands on either side, added to layout.
TDateFrame* AddPeriodSelector(QBoxLayout* layout, QWidget* owner);
// The Actions button (BtActions), which shows or hides the list's buttons: a picture only, checked.
QToolButton* ActionsButton(QWidget* owner);
// The checkable button that shows or hides the list's filter bar (named filtersName) and the Actions
// button in their toolbar (ActionsToolBar, a child of barParent), added to layout.
QToolBar* AddFilterButtons(QBoxLayout* layout, QWidget* owner, QWidget* barParent, const char* filtersName,
                           QToolButton*& filters, QToolButton*& actions);

// Captioned buttons of a toolbar in a panel that may get too narrow: the captions go when the panel
// gets narrower than the bar with them, and come back only once it is more than 10 pixels wider than
// the bar was. shown and width are the toolbar's own state between calls.
void FitCaptions(QToolBar* bar, QWidget* panel, std::initializer_list<QToolButton*> buttons, bool& shown, int& width);

using TMenuItems = std::initializer_list<std::pair<QAction**, const char*>>;
// Checkable items, one of them at a time (none until one is checked).
QActionGroup* AddRadioItems(QMenu* menu, TMenuItems items);
// The place of the checked item among the items, else fallback.
int CheckedIndex(std::initializer_list<const QAction*> items, int fallback = -1);
// The Group by choices, in the order of their modes, each with its picture; one at a time.
QActionGroup* AddGroupItems(QMenu* menu, TMenuItems items);
// A status filter's choices: the first (none), a separator, the statuses; one at a time.
QActionGroup* AddStatusItems(QMenu* menu, TMenuItems items);

// The captions (and tooltips) of the View and Group by buttons.
void LocalizeViewButtons(QToolButton* view, QToolButton* group);
// The captions of the Group by choices none, categories, family members, payee and projects.
void LocalizeGroupItems(QAction* flat, QAction* categories, QAction* family, QAction* payee, QAction* projects);
// The captions of the transaction status filter's choices.
void LocalizeTransactionStatusItems(QAction* none, QAction* uncleared, QAction* cleared, QAction* reconciled);
// The captions of the event status filter's choices.
void LocalizeEventStatusItems(QAction* none, QAction* failed, QAction* inProgress, QAction* completed);

} // namespace ui
