/*
 * Lays out the Today section and keeps it filled: calendar, summary and currency list on the left,
 * the transactions or the events list on the right, a toolbar above. Children post messages and
 * event() turns them into work; requests for new data end in one coalesced kMsgRefill. Refill
 * works out the sums each time but fills the calendar and the list only when asked to, or when
 * ListInputs differs from the inputs of the last fill. Init has to run first; it also starts
 * observing the tables, whose change count is one of those inputs, and Deinit stops that.
 */
#include "ui/reports/TodayViewFrame.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/TreePrinter.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/common/ToolbarParts.h"
#include "ui/planning/CalendarFrame.h"
#include "ui/planning/CalendarGrid.h"
#include "ui/planning/EventsFrame.h"
#include "ui/planning/PlanningPrinting.h"
#include "ui/reports/TodayFiltersFrame.h"
#include "ui/reports/TodaySummary.h"
#include "ui/transactions/ListMessages.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

namespace {

// The section to itself: run the one refill of a burst of 1034 messages (posted by an activation
// too, without a 1034: over unchanged data it refills only the sums).
constexpr int kMsgRefill = 1101;
// Painting puts row n at n times this height, so the three summary rows start at 0, 30 and 60.
constexpr int kSummaryRowHeight = 30;
// Where a summary row's caption starts, the room between it and the amount, and the amount's
// distance from the right edge.
constexpr int kSummaryTextLeft = 36;
constexpr int kSummaryGap = 12;
constexpr int kSummaryTextRight = 6;
constexpr int kCurrencyRowHeight = 24;
const QColor kLineColor(216, 216, 216);

// The rows of the currency list are drawn by the section, from its vector.
class TCurrencyRowDelegate : public QStyledItemDelegate {
public:
    // The function is called on every paint, so whatever it captures has to live as long as the
    // list.
    TCurrencyRowDelegate(QObject* parent, std::function<void(QPainter&, int, const QRect&)> draw)
        : QStyledItemDelegate(parent), draw_(std::move(draw))
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view uses the same painter for the other rows, so the pen and any other change made
        // by the drawing is undone.
        painter->save();
        draw_(*painter, index.row(), option.rect);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // With no width asked for, a long name does not make the list scroll sideways; it is cut
        // when it is drawn.
        return {0, kCurrencyRowHeight};
    }

private:
    std::function<void(QPainter&, int, const QRect&)> draw_;
};

} // namespace

void TPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A box without a function stays empty.
    if (OnPaint)
        OnPaint(painter);
}

TTodayViewFrame::TTodayViewFrame(QWidget* owner) : TSectionFrame(owner)
{
    setObjectName(QStringLiteral("TodayViewFrame"));
    BuildControls();
}

TTodayViewFrame::~TTodayViewFrame()
{
    // Covers a section destroyed without Deinit: the database would otherwise keep a pointer to
    // changes_, a member that is about to go. observing_ is set only after db_, so db_ is not null
    // here.
    if (observing_)
        db_->RemoveTableObserver(&changes_);
}

void TTodayViewFrame::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setFixedHeight(46);
    auto* top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(8, 8, 8, 6);
    top->setSpacing(0);
    auto* calendarBar = new QToolBar(TopPanel);
    calendarBar->setObjectName(QStringLiteral("CalendarToolBar"));
    BtCalendar = ToolbarButton(calendarBar, "BtCalendar");
    BtCalendar->setIcon(QIcon::fromTheme(QStringLiteral("view-calendar-month"), QIcon::fromTheme(QStringLiteral("view-calendar"))));
    BtCalendar->setCheckable(true);
    CalendarMenu = new QMenu(BtCalendar);
    CalendarMenu->setObjectName(QStringLiteral("CalendarMenu"));
    BtCurrentMonth = CalendarMenu->addAction(QString());
    BtCurrentMonth->setObjectName(QStringLiteral("BtCurrentMonth"));
    BtCurrentMonth->setCheckable(true);
    BtCurrentMonth->setChecked(true);
    BtCalendar->setMenu(CalendarMenu);
    BtCalendar->setPopupMode(QToolButton::MenuButtonPopup);
    calendarBar->addWidget(BtCalendar);
    top->addWidget(calendarBar);
    Panel2 = new QWidget(TopPanel);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(16);
    top->addWidget(Panel2);
    TodayFiltersFrame1 = new TTodayFiltersFrame(TopPanel);
    TodayFiltersFrame1->setObjectName(QStringLiteral("TodayFiltersFrame1"));
    top->addWidget(TodayFiltersFrame1, 1);
    layout->addWidget(TopPanel);

    LeftSplitter = new QSplitter(Qt::Horizontal, this);
    LeftSplitter->setObjectName(QStringLiteral("LeftSplitter"));
    LeftSplitter->setHandleWidth(8);
    // Dragging cannot close the left panel; only the Calendar button hides it, so calendarPanel_
    // stays true to what is shown.
    LeftSplitter->setChildrenCollapsible(false);
    LeftSplitter->setOpaqueResize(true);
    LeftPanel = new QWidget(LeftSplitter);
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    LeftPanel->setMinimumWidth(kMinLeftPanelWidth);
    auto* left = new QVBoxLayout(LeftPanel);
    left->setContentsMargins(8, 0, 0, 8);
    left->setSpacing(0);
    CalendarSplitter = new QSplitter(Qt::Vertical, LeftPanel);
    CalendarSplitter->setObjectName(QStringLiteral("CalendarSplitter"));
    CalendarSplitter->setChildrenCollapsible(false);
    CalendarSplitter->setOpaqueResize(true);
    CalendarPanel = new QWidget(CalendarSplitter);
    CalendarPanel->setObjectName(QStringLiteral("CalendarPanel"));
    CalendarPanel->setMinimumHeight(150);
    auto* calendar = new QVBoxLayout(CalendarPanel);
    calendar->setContentsMargins(0, 0, 0, 0);
    CalendarFrame1 = new TCalendarFrame(CalendarPanel);
    CalendarFrame1->setObjectName(QStringLiteral("CalendarFrame1"));
    calendar->addWidget(CalendarFrame1);
    Panel1 = new QWidget(CalendarSplitter);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* summary = new QVBoxLayout(Panel1);
    summary->setContentsMargins(0, 8, 0, 0);
    summary->setSpacing(16);
    SummaryPB = new TPaintBox(Panel1);
    SummaryPB->setObjectName(QStringLiteral("SummaryPB"));
    // Three rows exactly, as SummaryPBPaint draws them.
    SummaryPB->setFixedHeight(3 * kSummaryRowHeight);
    SummaryPB->OnPaint = [this](QPainter& painter) { SummaryPBPaint(painter); };
    summary->addWidget(SummaryPB);
    LBCurrencies = new QListWidget(Panel1);
    LBCurrencies->setObjectName(QStringLiteral("LBCurrencies"));
    LBCurrencies->setFrameShape(QFrame::NoFrame);
    // Every row has the delegate's height, so the list need not ask for each one.
    LBCurrencies->setUniformItemSizes(true);
    LBCurrencies->setSelectionMode(QAbstractItemView::NoSelection);
    LBCurrencies->setFocusPolicy(Qt::NoFocus);
    LBCurrencies->viewport()->setBackgroundRole(QPalette::Window);
    LBCurrencies->setItemDelegate(new TCurrencyRowDelegate(
        LBCurrencies, [this](QPainter& painter, int index, const QRect& rect) { LBCurrenciesDrawItem(painter, index, rect); }));
    summary->addWidget(LBCurrencies, 1);
    CalendarSplitter->addWidget(CalendarPanel);
    CalendarSplitter->addWidget(Panel1);
    // Extra height goes to the summary and the currencies; the calendar keeps its own.
    CalendarSplitter->setStretchFactor(0, 0);
    CalendarSplitter->setStretchFactor(1, 1);
    CalendarSplitter->setSizes({289, 300});
    left->addWidget(CalendarSplitter);

    ListPanel = new QWidget(LeftSplitter);
    ListPanel->setObjectName(QStringLiteral("ListPanel"));
    auto* right = new QVBoxLayout(ListPanel);
    right->setContentsMargins(0, 0, 8, 8);
    TransactionsFrame1 = new TTransactionsFrame(ListPanel);
    TransactionsFrame1->setObjectName(QStringLiteral("TransactionsFrame1"));
    EventsFrame1 = new TEventsFrame(ListPanel);
    EventsFrame1->setObjectName(QStringLiteral("EventsFrame1"));
    // One list is visible at a time; Refill swaps them according to the toolbar.
    EventsFrame1->hide();
    right->addWidget(TransactionsFrame1);
    right->addWidget(EventsFrame1);
    LeftSplitter->addWidget(LeftPanel);
    LeftSplitter->addWidget(ListPanel);
    // When the window grows, the list takes the room and the left panel keeps its width.
    LeftSplitter->setStretchFactor(0, 0);
    LeftSplitter->setStretchFactor(1, 1);
    layout->addWidget(LeftSplitter, 1);

    connect(BtCalendar, &QToolButton::clicked, this, [this] {
        // The flag decides, not the button: the message leads to ApplyCalendarVisibility, which
        // sets both the button and the panel from it.
        calendarPanel_ = !calendarPanel_;
        platform::PostMessage(this, kMsgPeriodSet);
    });
    // This signal comes from the user's choice and not from setChecked, so restoring the item in
    // Init asks for no refill.
    connect(BtCurrentMonth, &QAction::triggered, this, [this] {
        if (initialized_)
            platform::PostMessage(this, kMsgListRefresh, 0, 0, platform::TPostMode::Coalesce);
    });
    connect(LeftSplitter, &QSplitter::splitterMoved, this, [this] {
        // The width is limited first, so that the toolbar is then aligned to the width that really
        // applies.
        LeftSplitterCanResize();
        LeftSplitterMoved();
    });
}

void TTodayViewFrame::Init()
{
    if (initialized_)
        return;
    // A database set beforehand is kept; otherwise the program's own is used.
    if (db_ == nullptr)
        db_ = &vemar::DataBase();
    const QString section = SettingsSection();
    // Each child stores its choices under a section name of its own, built from this section's
    // name.
    TodayFiltersFrame1->Init(this, section + QStringLiteral("_Filters"), db_);
    TransactionsFrame1->Init(this, section + QStringLiteral("_Transactions"), false, false, false, true, db_);
    EventsFrame1->Init(this, section + QStringLiteral("_Events"), false, false, false, db_);
    CalendarFrame1->Init(this, section + QStringLiteral("_Calendar"), true, db_);
    // A wider stored width than the splitter lets one drag to still applies.
    const int width = std::max(kMinLeftPanelWidth, ReadSettingInt(section, QStringLiteral("LeftPanelWidth"), 300));
    // The list's share stays at least 1 while the splitter is not laid out yet: 300 in a splitter
    // 100 wide would otherwise leave it -200.
    LeftSplitter->setSizes({width, std::max(1, LeftSplitter->width() - width)});
    calendarPanel_ = ReadSettingInt(section, QStringLiteral("CalendarPanelVisible"), 1) == 1;
    BtCurrentMonth->setChecked(ReadSettingInt(section, QStringLiteral("CalendarCurrentMonth"), 1) == 1);
    // From here on table changes count, and an activation after one of them fills the list again.
    db_->AddTableObserver(&changes_);
    observing_ = true;
    initialized_ = true;
    Localize();
}

void TTodayViewFrame::Localize()
{
    overallCaption_ = Tr(1076, "Overall balance");
    loansCaption_ = Tr(33006, "Loans (summary)");
    totalCaption_ = Tr(23007, "Total");
    printTitle_ = Tr(1048, "Hollowmere report");
    BtCalendar->setText(Tr(1093, "Calendar"));
    BtCurrentMonth->setText(Tr(13004, "Current month"));
    TodayFiltersFrame1->Localize();
    TransactionsFrame1->Localize();
    EventsFrame1->Localize();
    CalendarFrame1->Localize();
    // The default widths are measured in the list's font, which follows the font size of the
    // settings: the columns the user never sized follow a new size at once.
    widthsOf_.reset();
    // Before the first fill the tree has no columns, and the emptied widthsOf_ makes Refill
    // measure them then. The same happens when the database is closed and MeasureColumnWidths
    // returns without measuring.
    if (initialized_ && !TransactionsFrame1->TransactionsTreeView->Tree().Columns().empty()) {
        MeasureColumnWidths();
        TransactionsFrame1->LoadColumns();
    }
    SummaryPB->update();
    // Settings that change the texts of the lists come with a new language or after the settings
    // dialog: the next activation fills them again.
    filled_.reset();
}

void TTodayViewFrame::Activate()
{
    if (!initialized_ || !db_->IsOpen())
        return;
    // Read at every activation, because the setting belongs to the Accounts section and may have
    // changed meanwhile. It is one of the list inputs, so a change fills the list again.
    showHidden_ = ReadSettingInt(QStringLiteral("Accounts"), QStringLiteral("ShowHiddenAccounts"), 0) == 1;
    // The Today calendar groups its day amounts by category in 40-pixel rows, whatever the Calendar
    // section chose for its own grid.
    CalendarFrame1->SetViewOptions(false, false, false, false, 40);
    CalendarFrame1->SetGroupOptions(true, false, false, false);
    LeftSplitterMoved();
    TodayFiltersFrame1->Refresh();
    platform::PostMessage(this, kMsgPeriodSet);
    // The refill is queued at once rather than through a 1034, whose own refill would be queued
    // behind the window's pending update: the section would be painted once without its list,
    // then again with it.
    platform::PostMessage(this, kMsgRefill, 0, 0, platform::TPostMode::Coalesce);
    // The toolbar already tells which list it will be, although the widgets themselves are swapped
    // later, in Refill.
    if (TransactionsShown())
        TransactionsFrame1->TransactionsTreeView->setFocus();
    else
        EventsFrame1->EventsTree->setFocus();
}

void TTodayViewFrame::Deinit()
{
    if (!initialized_)
        return;
    const QString section = SettingsSection();
    // The panel's width is not written here, since LeftSplitterCanResize stores it during the
    // drag.
    WriteSettingInt(section, QStringLiteral("CalendarPanelVisible"), calendarPanel_ ? 1 : 0);
    WriteSettingInt(section, QStringLiteral("CalendarCurrentMonth"), BtCurrentMonth->isChecked() ? 1 : 0);
    TodayFiltersFrame1->Deinit();
    TransactionsFrame1->Deinit();
    EventsFrame1->Deinit();
    CalendarFrame1->Deinit();
    db_->RemoveTableObserver(&changes_);
    // Keeps the destructor from removing the observer a second time.
    observing_ = false;
    initialized_ = false;
}

void TTodayViewFrame::MeasureColumnWidths()
{
    // widthsOf_ stays as it is, so the next Refill over an open database measures.
    if (!db_->IsOpen())
        return;
    TransactionsFrame1->SetDefaultColumnWidths(DefaultColumnWidths());
    // Remembers whose widths these are; Refill compares it with the open database and measures
    // again after a change.
    widthsOf_ = db_->Header().databaseId;
}

TColumnWidths TTodayViewFrame::DefaultColumnWidths() const
{
    // Until the user sizes them, names, categories and payees as a household writes them show whole
    // beside their pictures, so do a date of any month and both amounts of a transfer between two
    // accounts. The list's names stand one level in: it groups by day alone.
    return TransactionsFrame1->MeasuredColumnWidths(1);
}

bool TTodayViewFrame::TransactionsShown() const
{
    // With neither view checked this is false, and the events list is the one used.
    return TodayFiltersFrame1->BtTransactions->isChecked();
}

TTodayViewFrame::TListInputs TTodayViewFrame::ListInputs() const
{
    // Gathers what the calendar and the list are filled from. An option that Refill comes to use
    // has to be added here too, or an activation after changing it would keep the old list.
    const TTodayFiltersFrame& bar = *TodayFiltersFrame1;
    TListInputs in;
    in.changes = changes_.Count();
    in.user = db_->CurrentUser();
    in.currency = db_->GetViewState().mainCurrencyId;
    in.firstDayOfWeek = db_->FirstDayOfWeek();
    // Makes the first activation on a new day fill the list again, even if nothing was edited.
    in.today = vemar::ADate::Today();
    in.start = bar.PeriodStart();
    in.end = bar.PeriodEnd();
    // The calendar shows either the month of today or the period of the toolbar. On 10 February
    // 2024 with Current month checked it runs from the 1st to the 29th, whatever the period is.
    std::tie(in.calendarStart, in.calendarEnd) =
        BtCurrentMonth->isChecked() ? MonthOf(in.today) : std::make_pair(in.start, in.end);
    in.showHidden = showHidden_;
    in.transactions = TransactionsShown();
    // Kept apart from transactions because neither view may be checked: the events list is then
    // shown, but the calendar gets false for both.
    in.events = bar.BtEvents->isChecked();
    in.grouping = bar.Grouping();
    in.allDays = bar.BtAllDays->isChecked();
    in.ascending = bar.BtAscending->isChecked();
    in.statusOn = bar.IsStatusFilterOn();
    in.status = bar.GetStatusFilter();
    in.eventStatusOn = bar.IsEventFilterOn();
    in.eventStatus = bar.GetEventFilter();
    return in;
}

// Fills the lists even when no input has changed.
void TTodayViewFrame::RefreshData() { Refill(true); }

void TTodayViewFrame::Refill(bool lists)
{
    // A refill may still be queued when Deinit has run or the database was closed; it is dropped
    // here.
    if (!initialized_ || !db_->IsOpen())
        return;
    ++refreshCount_;
    const uint64_t main = db_->GetViewState().mainCurrencyId;
    TTodaySums sums = ComputeTodaySums(*db_, showHidden_);
    overallBalance_ = sums.OverallBalance;
    loansSummary_ = sums.LoansSummary;
    // Replaced before the items are made, because the rows are drawn from this vector by their
    // index.
    currencies_ = std::move(sums.Currencies);
    LBCurrencies->clear();
    // The items carry no text; only their number matters, one for each currency.
    for (size_t i = 0; i < currencies_.size(); ++i)
        LBCurrencies->addItem(QString());
    SummaryPB->update();

    // Read after the sums, which may have entered the scheduled transactions due by today.
    const TListInputs inputs = ListInputs();
    // After a reset filled_ equals no inputs, so the list is filled even if everything else is the
    // same.
    if (!lists && filled_ == inputs)
        return;
    filled_ = inputs;
    ++listRefillCount_;
    const TTodayFiltersFrame& bar = *TodayFiltersFrame1;
    const bool transactions = inputs.transactions;
    CalendarFrame1->SetViewOptions(transactions, inputs.events, false, false, 40);
    CalendarFrame1->UpdateData({}, false, inputs.calendarStart, inputs.calendarEnd, main, 0, false, 0);

    const int grouping = bar.Grouping();
    if (transactions) {
        EventsFrame1->hide();
        TransactionsFrame1->show();
        TransactionsFrame1->SetViewOptions(true, false, false, false, false, true);
        TransactionsFrame1->SetListOptions(bar.BtAllDays->isChecked(), false, false, false, false,
                                           bar.BtAscending->isChecked());
        // One choice becomes one flag: 3 sets only the third, payee, and 0 only the fifth, which
        // stands for no chosen grouping.
        TransactionsFrame1->SetGroupOptions(grouping == 1, grouping == 2, grouping == 3, grouping == 4, grouping == 0,
                                            false);
        // Before the list first loads the columns of this database.
        if (widthsOf_ != db_->Header().databaseId)
            MeasureColumnWidths();
        // The same showHidden_ went into the sums, so the list and the overall balance cover
        // hidden accounts alike.
        std::set<uint64_t> accounts;
        db_->GetVisibleAccountIds(accounts, showHidden_);
        TransactionsFrame1->UpdateData(accounts, bar.IsStatusFilterOn(), bar.PeriodStart(), bar.PeriodEnd(), main,
                                       bar.GetStatusFilter());
    } else {
        TransactionsFrame1->hide();
        EventsFrame1->show();
        EventsFrame1->SetViewOptions(false, true);
        EventsFrame1->SetListOptions(bar.BtAllDays->isChecked(), bar.BtAscending->isChecked());
        // There is no flag for grouping 0 here; all four are then false.
        EventsFrame1->SetGroupOptions(grouping == 1, grouping == 2, grouping == 3, grouping == 4);
        EventsFrame1->UpdateData(bar.IsEventFilterOn(), bar.GetEventFilter(), bar.PeriodStart(), bar.PeriodEnd());
    }
}

QString TTodayViewFrame::Amount(double amount) const
{
    // Painting can come before Init has set the database; the amount is empty then.
    const uint64_t main = db_ != nullptr ? db_->GetViewState().mainCurrencyId : 0;
    return db_ != nullptr ? QString::fromStdU16String(db_->FormatCurrencyAmount(amount, main, true)) : QString();
}

QString TTodayViewFrame::SummaryAmountText(int row) const
{
    // The order of rows is shared with the captions and the icons. A row out of range is pulled to
    // the nearest: -1 gives the overall balance, 7 the total.
    const double amounts[] = {overallBalance_, loansSummary_, overallBalance_ + loansSummary_};
    return Amount(amounts[std::clamp(row, 0, 2)]);
}

QString TTodayViewFrame::SummaryCaption(int row) const
{
    const QString* captions[] = {&overallCaption_, &loansCaption_, &totalCaption_};
    return *captions[std::clamp(row, 0, 2)];
}

QString TTodayViewFrame::CurrencyName(int row) const
{
    // Also reached while painting, so a row without a currency gives an empty name instead of
    // reading past the vector.
    if (row < 0 || row >= static_cast<int>(currencies_.size()))
        return {};
    return QString::fromStdU16String(currencies_[static_cast<size_t>(row)].name);
}

QString TTodayViewFrame::CurrencyValueText(int row) const
{
    if (db_ == nullptr || row < 0 || row >= static_cast<int>(currencies_.size()))
        return {};
    const uint64_t main = db_->GetViewState().mainCurrencyId;
    const vemar::TCurrency& currency = currencies_[static_cast<size_t>(row)];
    // The main currency has no value beside it, since its rate to itself says nothing.
    if (currency.GetId() == main)
        return {};
    // The worth of one unit: a rate of 0.9 shows as an amount of 0.9 in the main currency.
    return Amount(db_->GetExRate(currency.GetId(), main));
}

QFont TTodayViewFrame::SummaryFont() const
{
    // One size for the three rows: a point larger than the lists, or smaller until every caption
    // fits beside its amount (a narrow panel or a long amount); below that the captions are cut.
    QFont font = SummaryPB->font();
    const QString captions[] = {overallCaption_, loansCaption_, totalCaption_};
    // Ends at the first size that fits or at the smallest one allowed. With a list font of 10
    // points it tries 11, 10, 9 and 8, and 8 is returned even if it does not fit; a list font of 7
    // starts at 8 and stops at 6.
    for (int size = ListFontSize() + 1;; --size) {
        font.setPointSize(size);
        const QFontMetrics metrics(font);
        bool fits = true;
        // Adds the same distances as SummaryPBPaint, and both have to change together. A caption
        // of 100 and an amount of 80 need 36 + 100 + 12 + 80 + 6 = 234 pixels.
        for (int row = 0; row < 3 && fits; ++row)
            fits = kSummaryTextLeft + metrics.horizontalAdvance(captions[row]) + kSummaryGap +
                       metrics.horizontalAdvance(SummaryAmountText(row)) + kSummaryTextRight <=
                   SummaryPB->width();
        if (fits || size <= std::max(6, ListFontSize() - 2))
            return font;
    }
}

void TTodayViewFrame::SummaryPBPaint(QPainter& painter)
{
    const int width = SummaryPB->width();
    const int height = SummaryPB->height();
    // Set before anything is measured, since the text height and the widths below depend on it.
    painter.setFont(SummaryFont());
    const QPalette& palette = SummaryPB->palette();
    static const char* const kIcons[] = {"view-bank", "view-financial-account-loan", "gnumeric-autosum"};
    const QString captions[] = {overallCaption_, loansCaption_, totalCaption_};
    const int textHeight = painter.fontMetrics().height();
    for (int row = 0; row < 3; ++row) {
        const int top = row * kSummaryRowHeight;
        const QRect rect(0, top, width, kSummaryRowHeight);
        painter.fillRect(rect, row == 1 ? palette.color(QPalette::Window) : palette.color(QPalette::Base));
        // A picture of 24 pixels with 3 above leaves 3 below in a row of 30.
        painter.drawPixmap(5, top + 3, QIcon::fromTheme(QString::fromLatin1(kIcons[row])).pixmap(24, 24));
        painter.setPen(palette.color(QPalette::Text));
        const int y = top + (kSummaryRowHeight - textHeight) / 2;
        const QString amount = SummaryAmountText(row);
        const int amountWidth = painter.fontMetrics().horizontalAdvance(amount);
        // The amount is shown whole and the caption gets the rest: a width of 200 and an amount of
        // 90 leave 200 - 36 - 90 - 12 - 6 = 56. Never negative, even when the amount alone is too
        // wide.
        const int captionRoom = std::max(0, width - kSummaryTextLeft - amountWidth - kSummaryGap - kSummaryTextRight);
        painter.drawText(QRect(kSummaryTextLeft, y, captionRoom, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(captions[row], Qt::ElideRight, captionRoom));
        painter.drawText(QRect(width - amountWidth - kSummaryTextRight, y, amountWidth, textHeight),
                         Qt::AlignRight | Qt::AlignVCenter, amount);
    }
    // The lines come after the rows, whose backgrounds would cover them.
    painter.setPen(kLineColor);
    // One less each way, because the outline of a rectangle is drawn one pixel beyond its width
    // and height.
    painter.drawRect(0, 0, width - 1, height - 1);
    painter.drawLine(0, kSummaryRowHeight, width, kSummaryRowHeight);
    painter.drawLine(0, 2 * kSummaryRowHeight, width, 2 * kSummaryRowHeight);
}

void TTodayViewFrame::LBCurrenciesDrawItem(QPainter& painter, int index, const QRect& rect)
{
    const QPalette& palette = LBCurrencies->palette();
    painter.fillRect(rect, index % 2 == 0 ? palette.color(QPalette::Base) : palette.color(QPalette::Window));
    painter.setPen(palette.color(QPalette::Text));
    // A row beyond the vector gets its background and lines, but no text.
    if (index >= 0 && index < static_cast<int>(currencies_.size())) {
        const QString value = CurrencyValueText(index);
        const int valueWidth = painter.fontMetrics().horizontalAdvance(value);
        const QRect text = rect.adjusted(4, 0, -4, 0);
        // The name stops 8 pixels before the value. In a row of 200 the margins leave 192, and a
        // value of 50 leaves the name 134.
        painter.drawText(text.adjusted(0, 0, -valueWidth - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(CurrencyName(index), Qt::ElideRight,
                                                          std::max(0, text.width() - valueWidth - 8)));
        if (!value.isEmpty())
            painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, value);
    }
    painter.setPen(kLineColor);
    painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter.drawLine(rect.right(), rect.bottom(), rect.right(), rect.top());
    // Each row draws its left, bottom and right lines; the top one is added for the first row
    // alone, so the lines between rows are not drawn twice.
    if (index == 0)
        painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
}

void TTodayViewFrame::LeftSplitterCanResize()
{
    // A drag past the limit is refused; a width within it is kept at once.
    if (LeftPanel->width() > kMaxLeftPanelWidth) {
        const QList<int> sizes = LeftSplitter->sizes();
        // The two sizes keep their sum, so what the panel loses goes to the list.
        LeftSplitter->setSizes({kMaxLeftPanelWidth, sizes.value(0) + sizes.value(1) - kMaxLeftPanelWidth});
        // A refused width is not stored; the last one within the limit stays in the settings.
        return;
    }
    if (initialized_)
        WriteSettingInt(SettingsSection(), QStringLiteral("LeftPanelWidth"), LeftPanel->width());
}

void TTodayViewFrame::LeftSplitterMoved()
{
    // Asks whether the panel would show once the section does. isVisible would be false while the
    // section itself is still hidden, as it can be during an activation.
    if (LeftPanel->isVisibleTo(this)) {
        // Panel2 is a spacer that makes the filters start above the list. The 8 is the left margin
        // of the top panel: a panel of 300, a handle of 8 and a button of 100 give 200, and 8 +
        // 100 + 200 is the 308 where the list starts.
        Panel2->setFixedWidth(std::max(16, LeftPanel->width() + LeftSplitter->handleWidth() - BtCalendar->width() - 8));
        LBCurrencies->viewport()->update();
        SummaryPB->update();
    } else {
        Panel2->setFixedWidth(16);
    }
}

void TTodayViewFrame::ApplyCalendarVisibility()
{
    // A click may have changed the button's own state already; it is set again from the flag.
    BtCalendar->setChecked(calendarPanel_);
    UpdateCalendarPanel();
}

void TTodayViewFrame::UpdateCalendarPanel()
{
    // Handle 1 lies between the two panels; handle 0 is the one Qt keeps hidden.
    LeftSplitter->handle(1)->setVisible(calendarPanel_);
    // Without the left panel and its handle the list would touch the window's edge, so it gets a
    // margin of its own.
    const int margin = calendarPanel_ ? 0 : 8;
    ListPanel->layout()->setContentsMargins(margin, 0, 8, 8);
    LeftPanel->setVisible(calendarPanel_);
    // Last, because it tests whether the panel is shown.
    LeftSplitterMoved();
}

void TTodayViewFrame::ShowSelectionSummary()
{
    TodayFiltersFrame1->SetTotalText(TransactionsFrame1->GetSelectionSummary());
}

void TTodayViewFrame::CustomizeColumns()
{
    if (TransactionsShown())
        TransactionsFrame1->CustomizeColumns();
    else
        EventsFrame1->CustomizeColumns();
}

void TTodayViewFrame::ShowSearchPanel(bool show)
{
    if (TransactionsShown())
        TransactionsFrame1->ShowSearchPanel(show);
    else
        EventsFrame1->ShowSearchPanel(show);
    // The chosen status applies only while the filter bar is hidden, so showing or hiding the bar
    // changes which rows belong in the list.
    platform::PostMessage(this, kMsgListRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TTodayViewFrame::ShowButtonsPanel(bool show)
{
    // Both lists get the state, so that it still holds after a switch between them.
    TransactionsFrame1->ShowButtonsPanel(show);
    EventsFrame1->ShowButtonsPanel(show);
}

bool TTodayViewFrame::PrintTo(QPrinter& printer)
{
    // Prints the list on show; the caller has prepared the printer, and the result is that of the
    // printing helper.
    if (TransactionsShown())
        return PrintSectionList(printer, font().family(), true, [this](platform::TTreePrinter& print, int width, int& y) {
            TransactionsFrame1->PrintList(print, width, y);
        });
    return PrintEventsList(printer, *EventsFrame1, font().family(), true);
}

void TTodayViewFrame::Print()
{
    if (!initialized_)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    // A cancelled dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTo(printer);
}

void TTodayViewFrame::ExecuteCommand(int tag)
{
    if (!initialized_)
        return;
    // The toolbar and the list on show both get the command, the toolbar first, so a change of
    // period is made before the list sees the tag.
    TodayFiltersFrame1->ExecuteCommand(tag);
    if (TransactionsShown())
        TransactionsFrame1->ExecuteCommand(tag);
    else
        EventsFrame1->ExecuteCommand(tag);
    // Sent to the toolbar rather than to the list, because the toolbar keeps the flag that tells
    // whether the filter bar is shown. The last argument names the list, 1 for the transactions.
    if (tag == scSearch)
        platform::PostMessage(TodayFiltersFrame1, kMsgSelfToggle, 0, TransactionsShown() ? 1 : 0);
}

bool TTodayViewFrame::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        switch (message->id) {
        case kMsgPeriodSet: ApplyCalendarVisibility(); break;
        case kMsgCustomizeColumns: CustomizeColumns(); break;
        case kMsgSelectionChanged: ShowSelectionSummary(); break;
        // However many children ask, one refill runs once the queue has passed them all.
        case kMsgListRefresh:
            // Remembers that a child asked, since the coalesced kMsgRefill cannot tell its senders
            // apart. If an activation queued one as well, the single refill still fills the lists.
            refillAsked_ = true;
            platform::PostMessage(this, kMsgRefill, 0, 0, platform::TPostMode::Coalesce);
            break;
        case kMsgRefill: {
            const bool lists = refillAsked_;
            // Cleared before the refill, so that a request arriving while it runs is kept for the
            // next one.
            refillAsked_ = false;
            Refill(lists);
            break;
        }
        case kMsgShowFilterBar: ShowSearchPanel(message->lParam == 1); break;
        case kMsgShowButtons: ShowButtonsPanel(message->lParam == 1); break;
        default: break;
        }
        // Posted messages end here, those with an unknown number too; other events go on to the
        // base class.
        return true;
    }
    // A new size of the section can change the left panel's width, and the toolbar has to follow
    // it.
    if (event->type() == QEvent::Resize && initialized_)
        LeftSplitterMoved();
    return TSectionFrame::event(event);
}

} // namespace ui
