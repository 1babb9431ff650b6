#pragma once
// The Calendar section of the main window (section 2, settings section "CalendarView"): the toolbar
// above, the accounts panel at the left (shown on demand), the month grid. The children tell the
// section only by posting messages: 1034 from the accounts panel, the toolbar or the grid asks for a
// new query, and any burst of them (a period step, a selection, a filter) makes one refill; 1036
// shows or hides the grid's filter bar; 1026 lays out the accounts panel. User interface thread only.
#include <QString>
#include <vector>

#include "model/Account.h"
#include "ui/common/SectionFrame.h"

class QMenu;
class QPrinter;
class QSplitter;
class QToolButton;
class QWidget;

namespace vemar {
class TDataBase;
}

namespace ui {

class TAccountsFrame;
class TAccountsPanelHost;
class TCalendarFiltersFrame;
class TCalendarFrame;

class TCalendarViewFrame : public TSectionFrame {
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

    // Tests and the bench hand their own database before Init.
    void SetDatabase(vemar::TDataBase* db) { db_ = db; }
    // The query of message 1034.
    void RefreshData();
    // Prints the month on a printer that is set up (a PDF file, a real printer); false when it could
    // not be started.
    bool PrintTo(QPrinter& printer);

    TCalendarFiltersFrame* CalendarFiltersFrame = nullptr;
    TAccountsFrame* AccountsFrame = nullptr;
    TCalendarFrame* CalendarFrame = nullptr;
    QToolButton* BtAccounts = nullptr;
    QMenu* AccountsMenu = nullptr;
    QWidget* LeftPanel = nullptr;
    QSplitter* LeftSplitter = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* CalendarPanel = nullptr;
    bool AccountsPanelVisible() const { return accountsPanelVisible_; }
    // How many refills the section ran (tests and the bench read it).
    int RefreshCount() const { return refreshCount_; }

protected:
    bool event(QEvent* event) override;

private:
    void BuildAccountsMenu();

    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    bool accountsPanelVisible_ = false;
    bool showHidden_ = false;
    TAccountsPanelHost* panels_ = nullptr;
    int refreshCount_ = 0;
};

} // namespace ui
