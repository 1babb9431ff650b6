#pragma once
// The rows of the events tree: TEventTreeFill turns a list of events, tasks and occurrences of
// scheduled events (a query's result) into the group rows, classification rows and entry rows of a
// TRowTree, with their cells and the completed share of their groups, by the list's options.
//
// A fill never clears the tree: every row is found again by its key under its parent (RowTree.h), so
// a row that survives keeps its node and with it its expansion, selection and focus. Fill runs
// BeginRefill, places and fills every row and sums the groups; the caller ends the refill with its
// comparator (TRowTreeView::EndRefill sorts by the header).
//
// Top-level rows: with DateGrouping one row per day of an entry (every day of the period with
// DayRows) and "Awaiting approval" for the tasks in progress of today or earlier; otherwise, with
// TasksEvents, "Tasks" and "Events" (shown also when empty); otherwise none. Below them the rows of
// the chosen classification (each chain of parents included). Outside the scheduled mode an
// occurrence, a failed or completed task and an entry after today are drawn grey; in the scheduled
// mode an entry is one scheduled event dated at its next occurrence (none: no date). Plain C++ over
// QtCore and the store; user interface thread only.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/ADate.h"
#include "platform/rowtree/CategoryRows.h"
#include "platform/rowtree/ImageList.h"
#include "platform/rowtree/RowTree.h"
#include "ui/planning/PlanRowCells.h"

namespace vemar {
class TDataBase;
class TEvent;
} // namespace vemar

namespace ui {

enum TEventColumn : int32_t {
    ecName = 0,
    ecComment = 1,
    ecDate = 2,
    ecStatus = 3,
    ecPriority = 4,
    ecCategory = 5,
    ecFamily = 6,
    ecPayee = 7,
    ecProject = 8,
    ecTags = 9,
    ecFiles = 10,
    ecAccess = 11,
    ecOwner = 12,
};
inline constexpr int kEventColumnCount = 13;

// The caption of a column type in the current language; "Column #n" for a type the list lacks.
QString EventColumnCaption(int32_t type);

// Pictures of the events tree (TEventIcons), by index.
enum TEventIcon : int32_t {
    eiTask = 0,
    eiEvent = 1,
    eiFiles = 2,
    eiReadOnly = 3,
    eiHidden = 4,
    eiOccurrence = 5,
    eiDay = 6,
    eiAwaiting = 7,
    eiScheduled = 8,   // a scheduled event with a coming occurrence
    eiFinished = 9,    // one without
    eiStatus = 10,     // 10 .. 12: failed, in progress, completed
    eiPriority = 13,   // 13 .. 17: very low .. very high
};

class TEventIcons : public platform::IImageList {
public:
    static const TEventIcons& Shared();
    QSize ImageSize() const override { return QSize(16, 16); }
    QIcon Image(int index) const override;
};

// Fixed keys of the top-level group rows.
enum TEventGroupKey : uint64_t { egAwaiting = 0, egTasks = 1, egEvents = 2 };

// Row heights of the events tree, by the group row's code wherever it stands: "Awaiting approval"
// and "Tasks" 29, "Events" and the day rows 49 (a gap above their band), classification rows 29,
// entries 27.
int EventRowHeight(const platform::TRowNode& node);

struct TEventListOptions {
    bool TasksEvents = false;
    bool DateGrouping = false;
    bool DayRows = false;
    bool DayOrder = false; // day rows oldest first
    bool ByCategory = false;
    bool ByFamily = false;
    bool ByPayee = false;
    bool ByProject = false;
    bool ScheduledMode = false;
};

struct TEventListTexts {
    std::array<QString, 12> Months;
    QString Awaiting, Tasks, Events, Administrator;
    void Localize();
};

class TEventTreeFill {
public:
    TEventTreeFill(platform::TRowTree& tree, vemar::TDataBase& db);
    ~TEventTreeFill();
    TEventTreeFill(const TEventTreeFill&) = delete;
    TEventTreeFill& operator=(const TEventTreeFill&) = delete;

    // entryIcons: categories, tags and users (null: no pictures).
    void SetEntryImages(const platform::IImageList* entryIcons) { cells_.SetEntryImages(entryIcons); }

    TEventListOptions Options;
    TEventListTexts Texts;
    vemar::ADate PeriodStart;
    vemar::ADate PeriodEnd;
    QString SearchText; // upper case; empty: no search

    // Places the events (in list order) into the tree inside a refill that the caller ends.
    void Fill(const std::vector<vemar::TEvent>& events, vemar::ADate today);

    platform::TRowNode* TasksRow() const { return tasksRow_; }
    platform::TRowNode* EventsRow() const { return eventsRow_; }
    QString DayCaption(vemar::ADate day) const;

private:
    platform::TRowNode& GroupRow(uint64_t key, int32_t code, int32_t icon, const QString& caption);
    platform::TRowNode& DayRow(vemar::ADate day);
    void AddFixedGroupRows();
    void AddEventRow(const vemar::TEvent& e);

    platform::TRowTree& tree_;
    vemar::TDataBase& db_;
    TPlanRowCells cells_;
    platform::TRowNode* tasksRow_ = nullptr;
    platform::TRowNode* eventsRow_ = nullptr;
    vemar::ADate today_;
};

} // namespace ui
