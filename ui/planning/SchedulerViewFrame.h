#pragma once
// The Scheduler section of the main window (section 6, settings section "SchedulerView"): what is
// planned, either the scheduled transactions in the transactions list or the scheduled events and
// tasks in the events tree, each row dated at its next occurrence, under the toolbar that chooses
// the list, the kinds, the grouping, an active/stopped filter and the buttons panels. The children
// tell the section only by posting messages: it queries the visible list again on 1034 (a burst of
// them makes one query), shows the selection's total on 1030, opens the visible list's column
// chooser on 1027 and shows or hides the filter bar (1036) and both lists' buttons (1037). Each
// refresh first has the schedules engine enter what fell due. User interface thread only.
#include "ui/common/SectionFrame.h"

namespace vemar {
class TDataBase;
}

namespace ui {

class TEventsFrame;
class TSchedulerFiltersFrame;
class TTransactionsFrame;

class TSchedulerViewFrame : public TSectionFrame {
public:
    explicit TSchedulerViewFrame(QWidget* owner);
    ~TSchedulerViewFrame() override;

    void Init() override;
    void Localize() override;
    void Activate() override;
    void Print() override;
    void ExecuteCommand(int tag) override;
    void Deinit() override;
    QString SettingsSection() const override { return QStringLiteral("SchedulerView"); }

    // Tests and the bench hand their own database before Init.
    void SetDatabase(vemar::TDataBase* db) { db_ = db; }
    // The query of message 1034.
    void RefreshData();
    int RefreshCount() const { return refreshCount_; }
    bool ShowsTransactions() const;

    TSchedulerFiltersFrame* SchedulerFiltersFrame1 = nullptr;
    TTransactionsFrame* TransactionsFrame1 = nullptr;
    TEventsFrame* EventsFrame1 = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    int refreshCount_ = 0;
};

} // namespace ui
