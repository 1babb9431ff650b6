#pragma once
// The commands of the main window as data: one table builds every menu, menu item and toolbar
// button (object name, caption by text id, shortcut, tag, when it is enabled, picture, handler).
// A toolbar button and the menu item it shares a command with use one QAction: the action carries
// the menu item's name and caption, its icon text the button's caption, and the button widget the
// button's name. The eight section actions form one exclusive, checkable group shared by the View
// menu and the toolbar.
#include <QHash>
#include <QString>
#include <span>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QToolBar;

namespace app {

class TFormMain;

// When a command is enabled. Items of a menu are enabled only while their menu is.
enum class TEnableRule {
    Always,
    Open,              // a database is open
    OpenAdministrator, // open, and nobody is logged in (the Administrator works)
    UndoStep,          // open, and there is a step to undo
    RedoStep,          // open, and there is a step to redo
    Unavailable,       // its dialog is not part of the program yet
};

enum class TCommandKind { Menu, Item, Separator };

using TCommandHandler = void (TFormMain::*)(QAction* sender);

struct TCommand {
    TCommandKind kind;
    const char* objectName;  // the menu item's (or menu's) name; null for a separator
    const char* menu;        // the name of the menu it sits in; null for a top-level menu
    int textId;
    const char* english;
    const char* shortcut;    // portable key sequence text; null for none
    int tag;                 // read by the handler (section index, command tag, list root)
    TEnableRule rule;
    const char* icon;        // theme icon name; null for none
    TCommandHandler handler; // null for menus and separators
};

// A toolbar button: its name, the command it runs and its own caption.
struct TToolButton {
    const char* objectName; // null for a separator
    const char* command;
    int textId;
    const char* english;
};

std::span<const TCommand> MainCommands();
std::span<const TToolButton> MainToolButtons();

// What BuildMainCommands made, by object name.
struct TBuiltCommands {
    QHash<QString, QAction*> actions;  // items (menus are reached by their menuAction too)
    QHash<QString, QMenu*> menus;
    QActionGroup* sections = nullptr;  // the eight section actions
    QMenuBar* menuBar = nullptr;
};

// Builds the menus into the menu bar and the buttons into the toolbar; the actions are children of
// the form and their triggered signals call the handlers with the action as sender.
TBuiltCommands BuildMainCommands(TFormMain& form, QMenuBar& menuBar, QToolBar& toolBar);

// Applies the captions of the current language to every menu, item and button, and gives every
// menu and menu item its access letter (AccessKeys.h): the menu bar's never one that an Alt+letter
// shortcut of the table takes. The toolbar's captions and tooltips carry no mark.
void LocalizeMainCommands(const TBuiltCommands& built);
// Gives the items of one menu their access letters, as their captions stand (for a menu whose
// items change, such as Reopen).
void MarkMenuAccessKeys(QMenu& menu);
// A command's caption that changes as the program runs (Undo's names the step): it keeps the
// access letter its menu gave it.
void SetCommandCaption(QAction& action, const QString& caption);

// Sets each command's enabled state from the rules.
struct TEnableState {
    bool open = false;
    bool administrator = false;
    bool canUndo = false;
    bool canRedo = false;
};
void EnableMainCommands(const TBuiltCommands& built, const TEnableState& state);

} // namespace app
