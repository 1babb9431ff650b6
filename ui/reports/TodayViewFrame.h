#pragma once
// The Today section of the main window (section 0, settings section "TodayView"): at the left the
// month calendar above the summary (overall balance, open loans, their total, all in the main
// currency) and the value of each enabled currency; at the right the transactions or the events and
// tasks of the toolbar's period. The Calendar button shows or hides the left panel; its menu item
// "Current month" makes the calendar show this month instead of the toolbar's period.
//
// The children tell the section only by posting messages: 1034 (the toolbar, both lists, the
// calendar) queries everything again, and a burst of them makes one query; 1027 opens the visible
// list's column chooser; 1030 shows the selection's sum in the toolbar; 1036 shows or hides the
// visible list's filter bar; 1037 both lists' buttons; 1026 (the section to itself) lays out the left
// panel. The sums are computed only by that query; painting uses what it stored. Hidden accounts
// count as the accounts panel's option says, read again each time the section is shown.
// User interface thread only.
#include <QFont>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "model/ADate.h"
#include "model/Currency.h"
#include "store/entries/TableObserver.h"
#include "ui/common/SectionFrame.h"
#include "ui/transactions/TransactionColumns.h"

class QListWidget;
class QMenu;
class QPainter;
class QPrinter;
class QSplitter;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TCalendarFrame;
class TEventsFrame;
class TTodayFiltersFrame;
class TTransactionsFrame;

// A widget whose painting is its owner's (the summary rows).
class TPaintBox : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TTodayViewFrame : public TSectionFrame {
public:
    static constexpr int kMaxLeftPanelWidth = 400;
    static constexpr int kMinLeftPanelWidth = 200;

    explicit TTodayViewFrame(QWidget* owner);
    ~TTodayViewFrame() override;

    void Init() override;
    void Localize() override;
    void Activate() override;
    void Print() override;
    void ExecuteCommand(int tag) override;
    void Deinit() override;
    QString SettingsSection() const override { return QStringLiteral("TodayView"); }

    // Tests and the bench hand their own database before Init.
    void SetDatabase(vemar::TDataBase* db) { db_ = db; }
    // The query of message 1034: the sums, the calendar and the visible list.
    void RefreshData();
    // Prints the visible list under the title line on a printer that is set up (a PDF file, a real
    // printer); false when it could not be started.
    bool PrintTo(QPrinter& printer);

    // What the summary and the currency rows show.
    double OverallBalance() const { return overallBalance_; }
    double LoansSummary() const { return loansSummary_; }
    const std::vector<vemar::TCurrency>& Currencies() const { return currencies_; }
    // The amount text of summary row 0, 1 or 2 (with the currency's symbol).
    QString SummaryAmountText(int row) const;
    // The font of the summary rows at the summary's present width.
    QFont SummaryFont() const;
    // The caption of summary row 0, 1 or 2.
    QString SummaryCaption(int row) const;
    // The name and the value text (empty for the main currency) of currency row i.
    QString CurrencyName(int row) const;
    QString CurrencyValueText(int row) const;
    bool CalendarPanelVisible() const { return calendarPanel_; }
    bool ShowHiddenAccounts() const { return showHidden_; }
    bool TransactionsShown() const;
    int RefreshCount() const { return refreshCount_; }
    // How many refills ran the calendar and the list queries (an activation over unchanged data
    // only computes the sums again).
    int ListRefillCount() const { return listRefillCount_; }

    QWidget* TopPanel = nullptr;
    QToolButton* BtCalendar = nullptr;
    QMenu* CalendarMenu = nullptr;
    QAction* BtCurrentMonth = nullptr;
    QWidget* Panel2 = nullptr;
    TTodayFiltersFrame* TodayFiltersFrame1 = nullptr;
    QSplitter* LeftSplitter = nullptr;
    QWidget* LeftPanel = nullptr;
    QSplitter* CalendarSplitter = nullptr;
    QWidget* CalendarPanel = nullptr;
    TCalendarFrame* CalendarFrame1 = nullptr;
    QWidget* Panel1 = nullptr;
    TPaintBox* SummaryPB = nullptr;
    QListWidget* LBCurrencies = nullptr;
    QWidget* ListPanel = nullptr;
    TTransactionsFrame* TransactionsFrame1 = nullptr;
    TEventsFrame* EventsFrame1 = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    // Counts the changes the store reports, on whichever thread makes them.
    class TStoreChanges : public vemar::ITableObserver {
    public:
        uint64_t Count() const { return count_.load(std::memory_order_acquire); }
        void EntryChanged(uint32_t, const vemar::TBaseEntry*, const vemar::TBaseEntry*) override { Bump(); }
        void TablesReset() override { Bump(); }
        void BulkEnded() override { Bump(); }
        void EntryLoaded(uint32_t, const vemar::TBaseEntry*, const vemar::TBaseEntry*) override { Bump(); }
        void LoadEnded(bool) override { Bump(); }

    private:
        void Bump() { count_.fetch_add(1, std::memory_order_acq_rel); }
        std::atomic<uint64_t> count_{0};
    };
    // What the calendar and the list were last filled from, besides the lists' own filter bars.
    struct TListInputs {
        uint64_t changes = 0;
        uint64_t user = 0;
        uint64_t currency = 0;
        int firstDayOfWeek = 0; // the calendar's first column (a merge may bring another in)
        vemar::ADate today;
        vemar::ADate start, end, calendarStart, calendarEnd;
        bool showHidden = false;
        bool transactions = false;
        bool events = false;
        int grouping = 0;
        bool allDays = false;
        bool ascending = false;
        bool statusOn = false;
        int status = 0;
        bool eventStatusOn = false;
        int eventStatus = 0;
        bool operator==(const TListInputs&) const = default;
    };
    TListInputs ListInputs() const;
    // The widths of the list's columns that the user has not sized (in the main currency of the
    // open database), and handing them to the list.
    TColumnWidths DefaultColumnWidths() const;
    void MeasureColumnWidths();
    // The sums always; the calendar and the list when `lists` is set or what they show may differ
    // from the last refill.
    void Refill(bool lists);

    void BuildControls();
    void SummaryPBPaint(QPainter& painter);
    void LBCurrenciesDrawItem(QPainter& painter, int index, const QRect& rect);
    void LeftSplitterMoved();
    void LeftSplitterCanResize();
    void ApplyCalendarVisibility();
    void UpdateCalendarPanel();
    void ShowSelectionSummary();
    void CustomizeColumns();
    void ShowSearchPanel(bool show);
    void ShowButtonsPanel(bool show);
    QString Amount(double amount) const;

    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    bool calendarPanel_ = true;
    bool showHidden_ = false;
    double overallBalance_ = 0.0;
    double loansSummary_ = 0.0;
    std::vector<vemar::TCurrency> currencies_;
    QString overallCaption_;
    QString loansCaption_;
    QString totalCaption_;
    QString printTitle_;
    int refreshCount_ = 0;
    int listRefillCount_ = 0;
    TStoreChanges changes_;
    bool observing_ = false;
    // The list inputs of the last refill, and whether a request since then came from anything but
    // an activation (a child, the toolbar, a filter bar, a command), which always refills.
    std::optional<TListInputs> filled_;
    bool refillAsked_ = true;
    // The database the default widths were measured for (forgotten when the font may change).
    std::optional<uint64_t> widthsOf_;
};

} // namespace ui
