#pragma once
// The Events section of the main window (section 7, settings section "EventsFrame"): the events and
// tasks of the shared period in the events tree, under the toolbar that chooses the grouping, the
// status filter, the period and the buttons panel. The children tell the section only by posting
// messages: it queries the tree again on 1034 (from the toolbar or the tree; a burst of them makes
// one query), opens the column chooser on 1027 and shows or hides the tree's filter bar (1036) and
// buttons (1037). User interface thread only.
#include "ui/common/SectionFrame.h"

namespace vemar {
class TDataBase;
}

namespace ui {

class TEventsFilterFrame;
class TEventsFrame;

class TEventsViewFrame : public TSectionFrame {
public:
    explicit TEventsViewFrame(QWidget* owner);
    ~TEventsViewFrame() override;

    void Init() override;
    void Localize() override;
    void Activate() override;
    void Print() override;
    void ExecuteCommand(int tag) override;
    void Deinit() override;
    QString SettingsSection() const override { return QStringLiteral("EventsFrame"); }

    // Tests and the bench hand their own database before Init.
    void SetDatabase(vemar::TDataBase* db) { db_ = db; }
    // The query of message 1034.
    void RefreshData();
    int RefreshCount() const { return refreshCount_; }

    TEventsFilterFrame* EventsFilterFrame1 = nullptr;
    TEventsFrame* EventsFrame1 = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    int refreshCount_ = 0;
};

} // namespace ui
