#pragma once
// The close query of the main window: a forced synchronisation, the timers stopped, the database
// saved (merged with the file on disk when it changed there). A failed save asks whether to close
// anyway (Yes and No, No the default), saying what becomes of the changes: in the copy "Save as"
// wrote while that holds every change, else in change files beside the file while they hold every
// change, else lost; No keeps the window and the database open. Otherwise the sections store their state,
// the database is closed without saving again and the window geometry is stored. The steps that
// belong to the window come in as functions, so tests run the query without one. User interface
// thread only.
#include <QString>
#include <functional>

class QWidget;

namespace vemar {
class TDataBase;
}

namespace app {

struct TCloseQuery {
    std::function<void()> synchronize;    // a forced synchronisation; its result is not looked at
    std::function<void()> stopTimers;
    std::function<void()> deinitSections; // every section's Deinit
    std::function<void()> storeGeometry;
    // The copy "Save as" wrote that still holds every change, asked after a failed save; empty (or
    // no function) when there is none.
    std::function<QString()> copyHoldingEveryChange;
    // Writes what is not yet in a change file and gives the folder whose change files hold every
    // change the file does not, asked after a failed save when there is no copy to name; empty (or
    // no function) when they do not.
    std::function<QString()> folderKeepingUnsavedChanges;
};

// True when the window may close; the database is then closed.
bool RunCloseQuery(const TCloseQuery& query, vemar::TDataBase& db, QWidget* owner);

} // namespace app
