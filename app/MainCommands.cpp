/*
 * Builds the main window's menus and toolbar from two constant tables, and later translates and
 * enables them by the same tables. BuildMainCommands makes a menu or an action of each row that is
 * not a separator and keeps it in TBuiltCommands under the row's object name; LocalizeMainCommands
 * and EnableMainCommands walk those maps and find the row again by that name. Toolbar buttons have
 * no actions of their own but show those of menu items, so a change to an action reaches both
 * places. Building has to come first, and captions have to be set before their access keys are
 * marked.
 */
#include "app/MainCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "app/AccessKeys.h"
#include "app/MainForm.h"
#include "platform/CaptionText.h"
#include "ui/common/FormGround.h"

namespace app {

namespace {

using K = TCommandKind;
using R = TEnableRule;
using F = TFormMain;

// A separator row has no object name, so FindCommand passes over it, and no caption or handler, so
// BuildMainCommands must deal with it before it reads those fields.
constexpr TCommand kSeparator(const char* menu)
{
    return {K::Separator, nullptr, menu, 0, nullptr, nullptr, 0, R::Always, nullptr, nullptr};
}

// Menus first, each followed by its items, in the order they show.
const TCommand kCommands[] = {
    {K::Menu, "BtFile", nullptr, 1030, "File", nullptr, 0, R::Always, nullptr, nullptr},
    {K::Item, "BtNewBase", "BtFile", 3, "New...", "Ctrl+N", 0, R::Always, "document-new", &F::BtNewBaseClick},
    {K::Item, "BtOpenBase", "BtFile", 11, "Open...", "Ctrl+O", 0, R::Always, "document-open", &F::BtOpenBaseClick},
    {K::Item, "BtSave", "BtFile", 24, "Save", "Ctrl+S", 0, R::Open, "document-save", &F::BtSaveClick},
    {K::Item, "BtSaveAs", "BtFile", 21, "Save as...", nullptr, 0, R::Open, "document-save-as", &F::BtSaveAsClick},
    {K::Item, "BtSyncNow", "BtFile", 1220, "Sync now", "Ctrl+Alt+S", 0, R::Open, "folder-sync",
     &F::BtSyncNowClick},
    {K::Menu, "BtReopenMenu", "BtFile", 1031, "Reopen", nullptr, 0, R::Always, "document-open-recent", nullptr},
    kSeparator("BtFile"),
    {K::Item, "BtSetPassword", "BtFile", 1094, "Set password", nullptr, 0, R::Open, "document-encrypt",
     &F::BtSetPasswordClick},
    {K::Item, "BtPrint", "BtFile", 1032, "Print...", "Ctrl+P", 0, R::Open, "document-print", &F::BtPrintClick},
    kSeparator("BtFile"),
    {K::Item, "BtExit", "BtFile", 7, "Exit", "Alt+F4", 0, R::Always, "application-exit", &F::BtExitClick},

    {K::Menu, "BtEdit", nullptr, 34, "Edit", nullptr, 0, R::Open, nullptr, nullptr},
    {K::Item, "BtUndo", "BtEdit", 35, "Undo", "Ctrl+Z", 0, R::UndoStep, "edit-undo", &F::BtUndoClick},
    {K::Item, "BtRedo", "BtEdit", 36, "Redo", "Ctrl+Y", 0, R::RedoStep, "edit-redo", &F::BtRedoClick},
    kSeparator("BtEdit"),
    {K::Item, "BtAddEntry", "BtEdit", 4, "Add", "Ins", 1, R::Open, "list-add", &F::ActionButtonClick},
    {K::Item, "BtCopyEntry", "BtEdit", 10, "Copy", "Ctrl+C", 2, R::Open, "edit-copy", &F::ActionButtonClick},
    {K::Item, "BtEditEntry", "BtEdit", 5, "Edit", "Return", 3, R::Open, "document-edit", &F::ActionButtonClick},
    {K::Item, "BtDeleteEntry", "BtEdit", 6, "Delete", "Alt+Del", 4, R::Open, "edit-delete", &F::ActionButtonClick},
    kSeparator("BtEdit"),
    {K::Item, "BtSearch", "BtEdit", 23013, "Search", "Ctrl+F", 7, R::Open, "edit-find", &F::ActionButtonClick},
    {K::Item, "BtNextInterval", "BtEdit", 1024, "Next month", "Alt+Right", 6, R::Open, "go-next",
     &F::ActionButtonClick},
    {K::Item, "BtPreviousInterval", "BtEdit", 1023, "Previous month", "Alt+Left", 5, R::Open, "go-previous",
     &F::ActionButtonClick},

    {K::Menu, "BtViewMode", nullptr, 12010, "View", nullptr, 0, R::Open, nullptr, nullptr},
    {K::Item, "BtTodayView", "BtViewMode", 1101, "Overview", "Alt+2", 0, R::Open, "go-home",
     &F::BtActivatePanelMenuClick},
    {K::Item, "BtTransactionsView", "BtViewMode", 1011, "Transactions", "Alt+3", 1, R::Open, "view-financial-list",
     &F::BtActivatePanelMenuClick},
    {K::Item, "BtCalendarView", "BtViewMode", 1093, "Calendar", "Alt+4", 2, R::Open, "view-calendar",
     &F::BtActivatePanelMenuClick},
    {K::Item, "BtSchedulerView", "BtViewMode", 1060, "Scheduler", "Alt+5", 6, R::Open, "view-time-schedule",
     &F::BtActivatePanelMenuClick},
    {K::Item, "BtEventsView", "BtViewMode", 1110, "Events and tasks", "Alt+6", 7, R::Open, "view-calendar-tasks",
     &F::BtActivatePanelMenuClick},
    {K::Item, "BtBudgetView", "BtViewMode", 1115, "Budget", "Alt+7", 3, R::Open, "view-financial-budget",
     &F::BtActivatePanelMenuClick},
    {K::Item, "BtLoansView", "BtViewMode", 1102, "Loans", "Alt+8", 4, R::Open, "view-bank",
     &F::BtActivatePanelMenuClick},
    {K::Item, "BtReportsView", "BtViewMode", 1092, "Reports", "Alt+9", 5, R::Open, "office-chart-bar",
     &F::BtActivatePanelMenuClick},

    {K::Menu, "BtDirectories", nullptr, 1119, "Directories", nullptr, 0, R::Open, nullptr, nullptr},
    {K::Item, "BtMenuCurrencies", "BtDirectories", 1003, "Currencies", nullptr, 0, R::Open,
     "view-currency-list", &F::BtCurrenciesClick},
    {K::Item, "BtMenuAccounts", "BtDirectories", 1005, "Accounts", nullptr, 0, R::Open,
     "view-financial-account", &F::BtAccountsClick},
    {K::Item, "BtMenuCategories", "BtDirectories", 1007, "Categories", nullptr, 4, R::Open,
     "view-financial-category-expense", &F::BtCategoriesClick},
    {K::Item, "BtMenuFamily", "BtDirectories", 7005, "Family members", nullptr, 6, R::Open,
     "user-group-properties", &F::BtCategoriesClick},
    {K::Item, "BtMenuPayee", "BtDirectories", 33004, "Payee", nullptr, 7, R::Open, "im-user",
     &F::BtCategoriesClick},
    {K::Item, "BtMenuProjects", "BtDirectories", 57, "Projects", nullptr, 11, R::Open, "project-development",
     &F::BtCategoriesClick},
    {K::Item, "BtMenuTags", "BtDirectories", 1072, "Tags", nullptr, 5, R::Open, "tag", &F::BtCategoriesClick},
    {K::Item, "BtMenuUsers", "BtDirectories", 1117, "Users", nullptr, 0, R::OpenAdministrator, "system-users",
     &F::BtUsersClick},

    {K::Menu, "BtTools", nullptr, 1063, "Tools", nullptr, 0, R::Open, nullptr, nullptr},
    {K::Item, "BtExport", "BtTools", 1062, "Export", nullptr, 0, R::Open, "document-export", &F::BtExportClick},
    {K::Item, "BtImport", "BtTools", 1064, "Import", nullptr, 0, R::Open, "document-import", &F::BtImportClick},
    {K::Item, "BtAutoSync", "BtTools", 55, "Synchronization", nullptr, 0, R::Open, "folder-sync",
     &F::BtAutoSyncClick},
    kSeparator("BtTools"),
    {K::Item, "BtMenuReconciliation", "BtTools", 1099, "Reconciliation", "Ctrl+R", 0, R::Open,
     "dialog-ok-apply", &F::BtMenuReconciliationClick},
    {K::Item, "BtMenuCalculator", "BtTools", 23, "Calculator", "Alt+C", 0, R::Always, "accessories-calculator",
     &F::BtMenuCalculatorClick},
    {K::Item, "BtExtraFields", "BtTools", 16010, "Extra fields", nullptr, 0, R::Open, "document-properties",
     &F::BtExtraFieldsClick},
    {K::Item, "BtMenuSettings", "BtTools", 12000, "Application settings", nullptr, 0, R::Open, "configure",
     &F::BtSettingsClick},

    {K::Menu, "BtHelpMenu", nullptr, 12, "Help", nullptr, 0, R::Always, nullptr, nullptr},
    {K::Item, "BtHelp", "BtHelpMenu", 12, "Help", "F1", 0, R::Always, "help-contents", &F::BtHelpClick},
    {K::Item, "BtOpenHelpPage", "BtHelpMenu", 1053, "On-line User guide", nullptr, 0, R::Always, "help-browser",
     &F::BtOpenHelpPageClick},
    {K::Item, "BtOpenHomePage", "BtHelpMenu", 1034, "Hollowmere Home Page", nullptr, 0, R::Always,
     "internet-web-browser", &F::BtOpenHomePageClick},
    {K::Item, "BtOpenUpdatesPage", "BtHelpMenu", 1056, "Check for updates", nullptr, 0, R::Always,
     "system-software-update", &F::BtOpenUpdatesPageClick},
    kSeparator("BtHelpMenu"),
    {K::Item, "BtAbout", "BtHelpMenu", 1036, "About...", nullptr, 0, R::Always, "help-about", &F::BtAboutClick},
};

// The buttons of the toolbar, left to right; each runs the command of the same action as a menu item.
const TToolButton kToolButtons[] = {
    {"BtToday", "BtTodayView", 1101, "Overview"},
    {"BtTransactions", "BtTransactionsView", 1011, "Transactions"},
    {"BtCalendar", "BtCalendarView", 1093, "Calendar"},
    {"BtScheduler", "BtSchedulerView", 1060, "Scheduler"},
    {"BtEvents", "BtEventsView", 58, "Events"},
    {"BtBudget", "BtBudgetView", 1115, "Budget"},
    {"BtLoans", "BtLoansView", 1102, "Loans"},
    {"BtReports", "BtReportsView", 1092, "Reports"},
    {nullptr, nullptr, 0, nullptr},
    {"BtCurrencies", "BtMenuCurrencies", 1003, "Currencies"},
    {"BtAccounts", "BtMenuAccounts", 1005, "Accounts"},
    {"BtCategories", "BtMenuCategories", 1007, "Categories"},
    {"BtUsers", "BtMenuUsers", 1117, "Users"},
    {nullptr, nullptr, 0, nullptr},
    {"BtSettings", "BtMenuSettings", 1068, "Settings"},
};

// Gives the first row of that name, so object names must differ across menus and items alike: the
// menu "BtHelpMenu" and its item "BtHelp" share a caption but not a name. The pointer is into a
// static table and stays valid.
const TCommand* FindCommand(const QString& name)
{
    for (const TCommand& c : kCommands)
        if (c.objectName && name == QLatin1String(c.objectName))
            return &c;
    return nullptr;
}

// Looks for the command a button runs, not for the button's own name: "BtTodayView" finds the
// button "BtToday". Null for a command without a button, such as "BtSave".
const TToolButton* ButtonOf(const QString& command)
{
    for (const TToolButton& b : kToolButtons)
        if (b.command && command == QLatin1String(b.command))
            return &b;
    return nullptr;
}

// Letters that Alt with the letter already gives to a command of the table (the calculator's).
QString AltLetterShortcuts()
{
    QString letters;
    for (const TCommand& c : kCommands) {
        const QLatin1String shortcut(c.shortcut ? c.shortcut : "");
        // "Alt+" and one letter make five characters: "Alt+C" passes, "Alt+2" fails as no letter,
        // "Alt+F4" and "Alt+Del" are too long. With the table as it stands the result is "C".
        if (shortcut.size() == 5 && shortcut.startsWith(QLatin1String("Alt+")) && QChar(shortcut.back()).isLetter())
            letters += QChar(shortcut.back());
    }
    return letters;
}

// Marks the letters of the items in actions (separators aside) as one menu's.
void MarkActions(const QList<QAction*>& actions, const QString& reserved)
{
    // The two lists run in parallel: skipping a separator in both keeps items[i] and captions[i]
    // the same action.
    std::vector<QAction*> items;
    std::vector<QString> captions;
    for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        items.push_back(action);
        captions.push_back(action->text());
    }
    // The captions of a menu go in together, and one marked caption for each is expected back in
    // the same order, as the loop below pairs them by index.
    const std::vector<QString> marked = MarkAccessKeys(captions, reserved);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->text() != marked[i]) items[i]->setText(marked[i]);
}

bool Enabled(TEnableRule rule, const TEnableState& s)
{
    // The switch has no default, so a compiler can warn of a rule that was added without a case
    // here. The last return disables a command whose rule matches none.
    switch (rule) {
    case R::Always: return true;
    case R::Open: return s.open;
    case R::OpenAdministrator: return s.open && s.administrator;
    case R::UndoStep: return s.open && s.canUndo;
    case R::RedoStep: return s.open && s.canRedo;
    case R::Unavailable: return false;
    }
    return false;
}

} // namespace

// Both views are of static tables and stay valid for the whole run.
std::span<const TCommand> MainCommands() { return kCommands; }
std::span<const TToolButton> MainToolButtons() { return kToolButtons; }

TBuiltCommands BuildMainCommands(TFormMain& form, QMenuBar& menuBar, QToolBar& toolBar)
{
    TBuiltCommands built;
    built.menuBar = &menuBar;
    built.sections = new QActionGroup(&form);
    // At most one section is checked, and none may be. A click on the checked item clears its mark
    // before triggered is sent, so the mark alone does not tell a handler which section was
    // chosen.
    built.sections->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const TCommand& c : kCommands) {
        // A menu is found here only after its own row has been handled, so its row must stand
        // before those of its items and separators. Otherwise parent would be null where they are
        // added to it.
        QMenu* parent = c.menu ? built.menus.value(QLatin1String(c.menu)) : nullptr;
        if (c.kind == K::Separator) {
            parent->addSeparator();
            continue;
        }
        const QString name = QLatin1String(c.objectName);
        if (c.kind == K::Menu) {
            // Qt deletes the menu with the widget given here: the parent menu for a submenu such
            // as BtReopenMenu, the menu bar for the others.
            auto* menu = new QMenu(QString::fromUtf8(c.english), parent ? static_cast<QWidget*>(parent) : &menuBar);
            menu->setObjectName(name);
            // The menu's action gets the name too: it is what stands in the bar or the parent menu
            // and what EnableMainCommands switches.
            menu->menuAction()->setObjectName(name);
            if (c.icon)
                menu->setIcon(QIcon::fromTheme(QLatin1String(c.icon)));
            if (parent)
                parent->addMenu(menu);
            else
                menuBar.addMenu(menu);
            built.menus.insert(name, menu);
            continue;
        }
        // The form owns the action; the menu and the toolbar only show it, and adding it to them
        // does not change its owner.
        auto* action = new QAction(QString::fromUtf8(c.english), &form);
        action->setObjectName(name);
        // The tag tells apart commands that share a handler: BtAddEntry carries 1 and BtCopyEntry
        // 2, and both run ActionButtonClick, which is given the action.
        action->setData(c.tag);
        // The table spells keys in Qt's portable form, so "Ins" or "Ctrl+S" is read alike whatever
        // the language of the desktop.
        if (c.shortcut)
            action->setShortcut(QKeySequence(QLatin1String(c.shortcut), QKeySequence::PortableText));
        if (c.icon)
            action->setIcon(QIcon::fromTheme(QLatin1String(c.icon)));
        // Section items are known by their handler, not by a field of the row: a new row with this
        // handler becomes checkable and joins the group without further code.
        if (c.handler == &F::BtActivatePanelMenuClick) {
            action->setCheckable(true);
            built.sections->addAction(action);
        }
        // The lambda keeps its own copy of the member pointer, and form is the context of the
        // connection, so the connection ends with the form. The checked argument of triggered is
        // dropped.
        const TCommandHandler handler = c.handler;
        QObject::connect(action, &QAction::triggered, &form, [&form, handler, action] { (form.*handler)(action); });
        parent->addAction(action);
        built.actions.insert(name, action);
    }
    // Runs after the whole command table, because the buttons take their actions from the finished
    // map.
    for (const TToolButton& b : kToolButtons) {
        if (!b.objectName) {
            toolBar.addSeparator();
            continue;
        }
        // The command must name an item row, not a menu row: menus are not in this map, and value
        // gives null for a name it does not hold.
        QAction* action = built.actions.value(QLatin1String(b.command));
        toolBar.addAction(action);
        // The toolbar makes the button widget when the action is added, so it can be named only
        // now. The action itself keeps the name of the command, by which the maps and FindCommand
        // know it.
        if (QWidget* button = toolBar.widgetForAction(action))
            button->setObjectName(QLatin1String(b.objectName));
    }
    return built;
}

void LocalizeMainCommands(const TBuiltCommands& built)
{
    // Works in three passes: the menu titles, the items with their button captions, and last the
    // access keys, which are chosen from the finished captions of a whole menu.
    for (auto it = built.menus.begin(); it != built.menus.end(); ++it)
        if (const TCommand* c = FindCommand(it.key()))
            it.value()->setTitle(ui::Tr(c->textId, c->english));
    for (auto it = built.actions.begin(); it != built.actions.end(); ++it) {
        const TCommand* c = FindCommand(it.key());
        if (!c)
            continue;
        QAction* action = it.value();
        // A button shows the icon text of the shared action, so its caption may differ from the
        // menu item's: in English BtEventsView reads "Events and tasks" in the menu and "Events"
        // on the toolbar.
        const TToolButton* button = ButtonOf(it.key());
        const QString toolCaption = button ? ui::Tr(button->textId, button->english) : QString();
        action->setText(ui::Tr(c->textId, c->english));
        if (button) {
            // A mark of the language file's is no part of the button's caption, and a button takes
            // an "&" of an explicit icon text as a mark: the caption goes as shown.
            const QString shown = ShownCaption(toolCaption);
            action->setIconText(platform::AsTypedCaption(shown));
            action->setToolTip(shown);
        }
    }
    // Letters are reserved for the menu bar only: its access keys are pressed with Alt and would
    // clash with a shortcut such as Alt+C, while inside an open menu the letter alone is enough.
    if (built.menuBar != nullptr)
        MarkActions(built.menuBar->actions(), AltLetterShortcuts());
    // Submenus are in the map as well: the title of BtReopenMenu is marked among the items of
    // BtFile, and its own items are marked as a separate menu.
    for (QMenu* menu : built.menus)
        MarkMenuAccessKeys(*menu);
}

void MarkMenuAccessKeys(QMenu& menu)
{
    // Takes the items the menu has at this moment; items added later need another call.
    MarkActions(menu.actions(), QString());
}

void SetCommandCaption(QAction& action, const QString& caption)
{
    // The access key is read from the old text before that is replaced and is passed on for the
    // new caption, so one caption can change without marking the whole menu again.
    action.setText(MarkAccessKey(caption, AccessKey(action.text())));
}

void EnableMainCommands(const TBuiltCommands& built, const TEnableState& state)
{
    // A menu is switched through its action. With no database open BtFile and BtHelpMenu stay
    // enabled, as their rule is Always, and the other menus of the bar are disabled.
    for (auto it = built.menus.begin(); it != built.menus.end(); ++it)
        if (const TCommand* c = FindCommand(it.key()))
            it.value()->menuAction()->setEnabled(Enabled(c->rule, state));
    for (auto it = built.actions.begin(); it != built.actions.end(); ++it) {
        const TCommand* c = FindCommand(it.key());
        if (!c)
            continue;
        // The item's own rule comes first, then that of its menu. BtMenuCalculator has the rule
        // Always but stands in BtTools, which needs an open database, so without one it is
        // disabled. Only the direct menu is asked, which is enough while the one submenu,
        // BtReopenMenu, has no item rows in the table.
        bool enabled = Enabled(c->rule, state);
        // An item of a disabled menu stays disabled, so that its shortcut is dead too; the shared
        // actions of the toolbar follow the same rule as their menu items.
        if (const TCommand* menu = c->menu ? FindCommand(QLatin1String(c->menu)) : nullptr)
            enabled = enabled && Enabled(menu->rule, state);
        // One call covers the menu item, its shortcut and the toolbar button, as they share the
        // action.
        it.value()->setEnabled(enabled);
    }
}

} // namespace app
