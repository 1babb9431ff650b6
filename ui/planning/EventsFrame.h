#pragma once
// TEventsFrame: the list of events, tasks and scheduled events, embedded by the Events and Scheduler
// sections (and the events-of-a-day window): a tree of group, classification and entry rows
// (TEventTreeFill over the RowTree engine), a buttons panel (Add, Copy, Edit, Delete, the batch-
// actions panel, Close) and a filter bar above the tree, hidden at first.
//
// The frame never calls its host: it posts 1034 (query again) to the host given at Init after it
// changed data or its filter bar changed. Its hosts call Init, Localize, the option setters, then
// UpdateData or UpdateScheduledData whenever they receive 1034; Deinit when they close. An
// occurrence row stands for its scheduled event: Edit, Copy, Delete, Apply now, batch actions and
// drops act on the scheduled event, and Delete asks first (No is the default) since it removes the
// whole series. Entries the store refused, or whose classification the user may not change, are
// told, not passed over in silence. User interface thread only.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/ADate.h"
#include "store/queries/QueryTypes.h"
#include "ui/planning/EventChanges.h"
#include "ui/planning/EventTreeFill.h"

class QAction;
class QMenu;
class QPushButton;

namespace platform {
class TRowNode;
class TTreePrinter;
struct TMessage;
} // namespace platform

namespace vemar {
class TDataBase;
}

namespace ui {

class TFrameActions;
class TFrameFilters;
class TTransactionsTree;

class TEventsFrame : public QWidget {
    Q_OBJECT
public:
    explicit TEventsFrame(QWidget* owner = nullptr);
    ~TEventsFrame() override;

    // Once; a second call does nothing. db: the database (the program's one when null).
    void Init(QObject* host, const QString& section, bool noButtons, bool showClose, bool scheduledMode,
              vemar::TDataBase* db = nullptr);
    void Deinit();
    void Localize();
    bool Initialized() const { return initialized_; }
    void SetViewOptions(bool tasksEventsGrouping, bool dateGrouping);
    void SetListOptions(bool dayRows, bool dayOrder);
    void SetGroupOptions(bool byCategory, bool byFamily, bool byPayee, bool byProject);

    // The events and tasks of a period (occurrences of scheduled events included).
    void UpdateData(bool statusFilterOn, int status, vemar::ADate start, vemar::ADate end);
    // One row per scheduled event, dated at its next occurrence.
    void UpdateScheduledData(bool stateFilterOn, bool activeOnly);
    // Rebuilds the header from the stored layout of this list and database.
    void LoadColumns();

    // 1 Add, 2 Copy, 3 Edit, 4 Delete (only while the tree has the focus); others do nothing.
    void ExecuteCommand(int code);
    void BtMenuAddClick();
    void BtMenuCopyClick();
    void BtMenuEditClick();
    void BtMenuDeleteClick();
    void BtApplyClick();
    // A batch action of the panel (message 1035) on the selected rows.
    void BatchAction(int code);
    // A drop of the selected rows onto node.
    void DropOnto(const platform::TRowNode* node);
    void UpdateButtons();

    void CustomizeColumns();
    void ShowSearchPanel(bool show);
    void ShowButtonsPanel(bool show);
    void PrintList(platform::TTreePrinter& printer, int pageWidth, int& y) const;

    // What the commands open instead of the event editor on the frame's database (unset: the
    // editor). Each returns the stored entry's id, 0 when nothing was stored.
    struct TEditorCalls {
        std::function<uint64_t(QWidget*, bool scheduled, vemar::ADate date)> New;
        std::function<uint64_t(QWidget*, bool scheduled, uint64_t id)> Edit;
        std::function<uint64_t(QWidget*, bool scheduled, uint64_t sourceId, vemar::ADate date,
                               const vemar::TTaggedPart& ids)>
            Copy;
    };
    TEditorCalls Editor;

    TTransactionsTree* EventsTree = nullptr;
    QWidget* ButtonsPanel = nullptr;
    QWidget* FilterPanel = nullptr;
    TFrameFilters* FrameFilters1 = nullptr;
    TFrameActions* FrameActions1 = nullptr;
    QPushButton* BtAdd = nullptr;
    QPushButton* BtCopy = nullptr;
    QPushButton* BtEdit = nullptr;
    QPushButton* BtDelete = nullptr;
    QPushButton* BtClose = nullptr;
    QMenu* EventMenu = nullptr;
    QAction* BtApply = nullptr;
    QAction* BtMenuAdd = nullptr;
    QAction* BtMenuCopy = nullptr;
    QAction* BtMenuEdit = nullptr;
    QAction* BtMenuDelete = nullptr;
    QAction* BtExpandAll = nullptr;
    QAction* BtCollapseAll = nullptr;

    TEventTreeFill* Fill() const { return fill_.get(); }
    vemar::ADate PeriodStart() const { return periodStart_; }
    vemar::ADate PeriodEnd() const { return periodEnd_; }
    // How many fills ran (the bench and tests read it).
    int FillCount() const { return fillCount_; }

protected:
    bool event(QEvent* event) override;

private:
    void BuildControls();
    void RefreshChildFrames();
    // The filter bar's choices into the query; false while the bar is hidden.
    bool ReadFilterBar(vemar::TEventQuery& query);
    void FillTree(const std::vector<vemar::TEvent>& events);
    void RequestRefresh();
    // Before a command acts on rows: a search typed into the filter bar whose pause still runs is
    // run now (RunWaitingSearch), so that the command sees the rows it leaves.
    void CatchUpWithSearch();
    std::vector<const platform::VTRow*> SelectedRows() const;
    vemar::ADate DefaultDate() const;
    void TellPassed(const TChangeOutcome& outcome);
    uint64_t NewEntry(bool scheduled, vemar::ADate date);
    uint64_t EditEntry(bool scheduled, uint64_t id);
    uint64_t CopyEntry(bool scheduled, uint64_t sourceId, vemar::ADate date, const vemar::TTaggedPart& ids);

    QObject* host_ = nullptr;
    vemar::TDataBase* db_ = nullptr;
    QString section_ = QStringLiteral("EventsView");
    bool initialized_ = false;
    uint64_t databaseId_ = 0;
    std::unique_ptr<TEventTreeFill> fill_;
    TEventListOptions options_;
    vemar::ADate periodStart_;
    vemar::ADate periodEnd_;
    int fillCount_ = 0;
};

// The messages a section's toolbar sends to the host of an events list (columns, filter bar, buttons):
// handled on the list, true when the message was one of them. Showing or hiding the filter bar posts
// the host a refresh.
bool HandleEventsListMessage(QObject* host, TEventsFrame& list, const platform::TMessage& message);

} // namespace ui
