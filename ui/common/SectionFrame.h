#pragma once
// The section protocol: the only calls the main window makes on its eight section frames (Today,
// Transactions, Calendar, Budget, Loans, Reports, Scheduler, Events). A section derives from
// TSectionFrame and lives in its own folder; the main window knows it only through this class.
//
// Life of a frame, all on the user interface thread:
//   constructor (owner: the main window) - builds widgets only. It touches neither the settings nor
//       the database: both may not exist yet when the main window builds its frames.
//   Init      - once, at the main window's first activation, before the first Localize: the frame
//       sets up its child frames under its settings section and reads its stored layout.
//   Localize  - the captions of the current language; again after the settings dialog's OK.
//   Activate  - the frame was made the visible section, or is asked to show fresh data while
//       visible (after a dialog, an undo, a synchronisation...): it reloads what it shows from the
//       database. The main window never sends a frame messages; a frame learns of other changes
//       through the messages its own child frames post to it.
//   Print     - the Print command for the visible section.
//   ExecuteCommand(tag) - a section command of the Edit menu (TSectionCommand); tags without use
//       for the frame are ignored.
//   KeysTarget - the control that takes the keys when the user chose the section.
//   Deinit    - once, when the main window closes, after the database was saved and before it is
//       closed: the frame stores its layout and detaches its children.
// A frame reaches the database through vemar::DataBase() and the settings through
// Settings::GetSettings(), from Init on.
#include <QAbstractItemView>
#include <QString>
#include <QWidget>

namespace ui {

// Section indexes: the number of a section everywhere (tool button and View item tags, the stored
// "ActivePanel").
enum TSectionIndex : int {
    siNone = -1,
    siToday = 0,
    siTransactions = 1,
    siCalendar = 2,
    siBudget = 3,
    siLoans = 4,
    siReports = 5,
    siScheduler = 6,
    siEvents = 7,
};
inline constexpr int kSectionCount = 8;

// Tags of the section commands of the Edit menu.
enum TSectionCommand : int {
    scAdd = 1,
    scCopy = 2,
    scEdit = 3,
    scDelete = 4,
    scPreviousPeriod = 5,
    scNextPeriod = 6,
    scSearch = 7,
};

class TSectionFrame : public QWidget {
public:
    explicit TSectionFrame(QWidget* owner) : QWidget(owner) {}

    virtual void Init() = 0;
    virtual void Localize() = 0;
    virtual void Activate() = 0;
    virtual void Print() = 0;
    virtual void ExecuteCommand(int tag) = 0;
    virtual void Deinit() = 0;

    // The section of the settings file that holds the frame's own keys.
    virtual QString SettingsSection() const = 0;

    // What takes the keyboard once the user chose the section (Insert adds there, the arrows move
    // through it): the largest list the frame shows; null when it shows none.
    virtual QWidget* KeysTarget() const
    {
        QWidget* largest = nullptr;
        int area = 0;
        for (QAbstractItemView* list : findChildren<QAbstractItemView*>()) {
            if (!list->isVisible() || !list->isEnabled() || list->focusPolicy() == Qt::NoFocus)
                continue;
            const int size = list->width() * list->height();
            if (size > area) {
                area = size;
                largest = list;
            }
        }
        return largest;
    }
};

} // namespace ui
