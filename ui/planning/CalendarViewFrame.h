#pragma once
// The Calendar section of the main window (section 2, settings section "CalendarView"): the toolbar
// above, the accounts panel at the left (shown on demand), the month grid. The children tell the
// section only by posting messages: 1034 from the accounts panel, the toolbar or the grid asks for a
// new query, and any burst of them (a period step, a selection, a filter) makes one refill; 1036
// shows or hides the grid's filter bar; 1026 lays out the accounts panel. User interface thread only.
#include <QString>

#include "ui/common/AccountsSectionFrame.h"

class QPrinter;

namespace ui {

class TCalendarFiltersFrame;
class TCalendarFrame;

class TCalendarViewFrame : public TAccountsSectionFrame {
public:
    explicit TCalendarViewFrame(QWidget* owner);
    ~TCalendarViewFrame() override;

    void Init() override;
    void Localize() override;
    void Activate() override;
    void Print() override;
    void ExecuteCommand(int tag) override;
    void Deinit() override;
    QString SettingsSection() const override { return QStringLiteral("CalendarView"); }
    // The month grid, which is no list: chosen, the section's keys go there.
    QWidget* KeysTarget() const override;

    // The query of message 1034.
    void RefreshData();
    // Prints the month on a printer that is set up (a PDF file, a real printer); false when it could
    // not be started.
    bool PrintTo(QPrinter& printer);

    TCalendarFiltersFrame* CalendarFiltersFrame = nullptr;
    TCalendarFrame* CalendarFrame = nullptr;
    QWidget* CalendarPanel = nullptr;

private:
    void BuildAccountsMenu();
    vemar::ADate PeriodEnd() const override;
    void Dispatch(const platform::TMessage& message) override;
};

} // namespace ui
