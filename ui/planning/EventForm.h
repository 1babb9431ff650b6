#pragma once
// TFormEditEvent: the modal editor of one event or task, plain or scheduled: title, date, comment,
// task status and priority, the classification (category selector on the events list), attached
// files, the recurrence (schedule frame) and the access bar. A caller creates it for one use and
// calls exactly one entry point - ExecuteNew, ExecuteEdit or ExecuteCopy - which shows the form and,
// on OK, stores the entry in one undo step. Each answers the stored entry's id, 0 when nothing was
// stored; Result() says what happened. An entry that vanished, or that the store refused, is
// reported to the user and nothing is stored.
//
// The form is thin over TEventEditorSession. Its frames post message 1034 to it, which re-lays out
// the side panels and re-evaluates OK. User interface thread only.
#include <QDialog>
#include <cstdint>
#include <vector>

#include "model/ADate.h"
#include "ui/planning/EventEditorSession.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QToolBar;

namespace vemar {
class TDataBase;
}

namespace ui {

class TDateField;
class TFrameAccessRestrictions;
class TFrameCategorySelector;
class TFrameFileSelector;
class TFrameSchedule;
class TSidePanel;

class TFormEditEvent : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditEvent(QWidget* owner, vemar::TDataBase* db = nullptr);
    ~TFormEditEvent() override;

    uint64_t ExecuteNew(bool scheduledMode, vemar::ADate date);
    uint64_t ExecuteEdit(bool scheduled, uint64_t id);
    uint64_t ExecuteCopy(bool scheduled, uint64_t sourceId, vemar::ADate date, uint64_t categoryId,
                         uint64_t familyMemberId, uint64_t payeeId, uint64_t projectId);
    TEditorResult Result() const { return result_; }
    TEventEditorSession& Session() { return session_; }

    QToolBar* TransactionType;
    QAction* BtTask;
    QAction* BtEvent;
    QAction* BtExSettings;
    QWidget* LeftPanel;
    QLabel* LbName;
    QLineEdit* EdName;
    QLabel* LbDate;
    TDateField* EdDate;
    QWidget* StatusPanel;
    QLabel* LbStatus;
    QComboBox* CBStatus;
    QLabel* LbPriority;
    QComboBox* CBPriority;
    QLabel* LbComment;
    QPlainTextEdit* EdComment;
    QSplitter* RightSplitter;
    QScrollArea* AdvancedSettingsPanel;
    TSidePanel* CategoriesPanel;
    TSidePanel* FilesPanel;
    TSidePanel* SchedulePanel;
    TFrameCategorySelector* FCategorySelector;
    TFrameFileSelector* FFileSelector;
    TFrameSchedule* FScheduleFrame;
    QLabel* LbOkReason;
    TFrameAccessRestrictions* FrameAccessRestrictions1;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void InitForm();
    uint64_t Run();
    void EventToForm();
    void FormToEvent();
    void UpdateLayout();
    // Why OK waits: a classification the user may not give, a date box that names no day; empty
    // when it need not.
    QString OkBlockReason() const;
    void UpdateOk();
    void PanelExpanding(TSidePanel* panel);
    void ShowStatusRows(bool task);
    void ShowOutcome();

    vemar::TDataBase* db_;
    TEventEditorSession session_;
    TEditorResult result_;
    bool initialized_ = false;
    bool rightPanelShown_ = false;
    std::vector<TSidePanel*> panels_;
    QString filesCaption_;
};

} // namespace ui
