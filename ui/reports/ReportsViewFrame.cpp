/*
 * Runs the Reports section: it turns the choices of the toolbar and filter bar into parameters,
 * has them computed into one report, and shows that report as a chart and as a checkable legend.
 * Requests arrive as posted messages that event() dispatches; a refresh with lParam 1 only draws
 * again, while other values compute first. The chart and the legend model both use report_, so a
 * computation detaches the model, fills the report, attaches the model again and then draws.
 * Computing and drawing do nothing before Init or after Deinit.
 */
#include "ui/reports/ReportsViewFrame.h"

#include <QAction>
#include <QChartView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/Translate.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/PrintCanvas.h"
#include "platform/rowtree/TreePrinter.h"
#include "store/DataBase.h"
#include "ui/charts/ChartFrame.h"
#include "ui/common/FilterBarModel.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/Hourglass.h"
#include "ui/reports/ReportFiltersFrame.h"
#include "ui/reports/ReportLegendModel.h"
#include "ui/reports/ReportMessages.h"
#include "ui/transactions/TransactionsForm.h"

namespace ui {

namespace {

// The legend list: a double click drills down, the popup menu is the section's.
class TLegendView : public QListView {
public:
    TLegendView(QWidget* parent, QMenu* menu, std::function<void(int)> doubleClicked)
        : QListView(parent), menu_(menu), doubleClicked_(std::move(doubleClicked))
    {
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const QModelIndex at = indexAt(event->position().toPoint());
        // A double click on a check box only toggles it (the list does that on the first click).
        QListView::mouseDoubleClickEvent(event);
        if (at.isValid())
            doubleClicked_(at.row());
    }
    // The menu belongs to the frame, which also handles its actions; the list only pops it up.
    void contextMenuEvent(QContextMenuEvent* event) override { menu_->popup(event->globalPos()); }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter drills down like a double click; the menu key opens the menu.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
            // Returns without the base class, so the list does not handle Enter a second time.
            doubleClicked_(currentIndex().row());
            return;
        }
        QListView::keyPressEvent(event);
    }

private:
    QMenu* menu_;
    std::function<void(int)> doubleClicked_;
};

} // namespace

TFrameReportsView::TFrameReportsView(QWidget* owner) : TSectionFrame(owner)
{
    setObjectName(QStringLiteral("FrameReportsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ReportFiltersFrame1 = new TReportFiltersFrame(this);
    ReportFiltersFrame1->setObjectName(QStringLiteral("ReportFiltersFrame1"));
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(8, 8, 8, 8);
    toolbar->addWidget(ReportFiltersFrame1);
    layout->addLayout(toolbar);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QHBoxLayout(Panel1);
    panel->setContentsMargins(8, 0, 8, 8);
    layout->addWidget(Panel1, 1);

    RightSplitter = new QSplitter(Qt::Horizontal, Panel1);
    RightSplitter->setObjectName(QStringLiteral("RightSplitter"));
    RightSplitter->setHandleWidth(8);
    RightSplitter->setChildrenCollapsible(false);
    panel->addWidget(RightSplitter);

    ChartPanel = new QWidget(RightSplitter);
    ChartPanel->setObjectName(QStringLiteral("ChartPanel"));
    auto* chart = new QVBoxLayout(ChartPanel);
    chart->setContentsMargins(0, 0, 0, 0);
    chart->setSpacing(6);
    FilterPanel = new QWidget(ChartPanel);
    FilterPanel->setObjectName(QStringLiteral("FilterPanel"));
    auto* filters = new QVBoxLayout(FilterPanel);
    filters->setContentsMargins(0, 0, 0, 0);
    FrameFilters1 = new TFrameFilters(FilterPanel);
    FrameFilters1->setObjectName(QStringLiteral("FrameFilters1"));
    filters->addWidget(FrameFilters1);
    chart->addWidget(FilterPanel);
    ChartFrame1 = new TChartFrame(ChartPanel);
    ChartFrame1->setObjectName(QStringLiteral("ChartFrame1"));
    chart->addWidget(ChartFrame1, 1);

    LegendMenu = new QMenu(this);
    LegendMenu->setObjectName(QStringLiteral("LegendMenu"));
    BtLevelUp = LegendMenu->addAction(QIcon::fromTheme(QStringLiteral("go-up")), QStringLiteral("Level up"));
    BtLevelUp->setObjectName(QStringLiteral("BtLevelUp"));
    BtSelectAll = LegendMenu->addAction(QIcon::fromTheme(QStringLiteral("edit-select-all")), QStringLiteral("Select all"));
    BtSelectAll->setObjectName(QStringLiteral("BtSelectAll"));
    BtClearAll = LegendMenu->addAction(QIcon::fromTheme(QStringLiteral("edit-select-none")), QStringLiteral("Clear all"));
    BtClearAll->setObjectName(QStringLiteral("BtClearAll"));
    // The menu actions post to the frame itself, so they take the same path through event() as the
    // toolbar's legend menu.
    connect(BtLevelUp, &QAction::triggered, this, [this] { platform::PostMessage(this, kMsgLevelUp); });
    connect(BtSelectAll, &QAction::triggered, this, [this] { platform::PostMessage(this, kMsgCheckAll, 1, 1); });
    connect(BtClearAll, &QAction::triggered, this, [this] { platform::PostMessage(this, kMsgCheckAll, 0, 0); });

    CBLegend = new TLegendView(RightSplitter, LegendMenu, [this](int row) { LegendDoubleClicked(row); });
    CBLegend->setObjectName(QStringLiteral("CBLegend"));
    // CheckAll needs this mode: with two or more rows selected it changes only those.
    CBLegend->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CBLegend->setUniformItemSizes(true); // a million rows cost nothing until painted
    CBLegend->setMinimumWidth(kMinLegendWidth);
    legendModel_ = new TReportLegendModel(this);
    legendModel_->OnCheck([this](int row, bool shown) { LegendChecked(row, shown); });
    CBLegend->setModel(legendModel_);

    // The order matters: the chart becomes index 0 and the legend index 1, which the stretch
    // factors, SetLegendWidth and RightSplitterMoved rely on. With factors 1 and 0 the chart takes
    // the space when the window grows and the legend keeps its width.
    RightSplitter->addWidget(ChartPanel);
    RightSplitter->addWidget(CBLegend);
    RightSplitter->setStretchFactor(0, 1);
    RightSplitter->setStretchFactor(1, 0);
    connect(RightSplitter, &QSplitter::splitterMoved, this, [this] { RightSplitterMoved(); });

    FilterPanel->hide();
}

TFrameReportsView::~TFrameReportsView()
{
    // The model is a child object and is deleted only in the QObject destructor, after report_ is
    // gone. Detaching it here leaves it with no rows, so nothing reads the destroyed report in
    // between.
    legendModel_->SetReport(nullptr);
}

void TFrameReportsView::Init()
{
    if (initialized_)
        return;
    // A database set beforehand is kept; otherwise the program's shared one is used. The
    // computation and the three child frames below all get this same database.
    if (db_ == nullptr)
        db_ = &vemar::DataBase();
    computation_ = std::make_unique<TReportComputation>(*db_);
    const QString section = SettingsSection();
    ChartFrame1->Init(this, section + QStringLiteral("_Charts"), db_);
    ReportFiltersFrame1->Init(this, section + QStringLiteral("_Settings"), db_);
    FrameFilters1->Init(this, section + QStringLiteral("_Filters"), 4, true, true, false, true, false, false, false,
                        true, db_);
    SetLegendWidth(ReadSettingInt(section, QStringLiteral("RightPanelWidth"), kMinLegendWidth));
    FilterPanel->hide();
    filterBarShown_ = false;
    legendModel_->SetReport(&report_);
    // Set last, so that BuildReport and ShowChart return early if something asks for them while
    // the child frames are still being initialised.
    initialized_ = true;
}

void TFrameReportsView::Localize()
{
    const QLocale system = QLocale::system();
    // Cleared first, since a second call, as after a change of language, would otherwise append
    // another twelve names.
    texts_.months.clear();
    // Text ids run from 100 for January to 111 for December. QLocale counts months from 1, hence i
    // + 1, and its name is the fallback text.
    for (int i = 0; i < 12; ++i)
        texts_.months.append(Translate(100 + static_cast<uint32_t>(i), system.standaloneMonthName(i + 1)));
    texts_.overallBalance = Tr(1076, "Overall balance");
    texts_.other = Tr(21006, "Other");
    texts_.income = Tr(1038, "Income");
    texts_.expenses = Tr(1039, "Expenses");
    texts_.runningBalance = Tr(23012, "Running balance");
    texts_.cashFlow = Tr(21029, "Cash flow");
    BtSelectAll->setText(Tr(25008, "Select all"));
    BtClearAll->setText(Tr(25009, "Clear all"));
    BtLevelUp->setText(Tr(56, "Level up"));
    ReportFiltersFrame1->Localize();
    FrameFilters1->Localize();
    ChartFrame1->Localize();
}

void TFrameReportsView::Activate()
{
    if (!initialized_ || !db_->IsOpen())
        return;
    // Each activation starts at the top level with no remembered check states; a drill level or
    // unchecked row from the last visit does not carry over.
    drillLevel_ = 0;
    states_.Clear();
    ReportFiltersFrame1->Refresh();
    FrameFilters1->Refresh();
    // Posted after both bars have refreshed, so the computation reads their current choices and
    // not those of the last visit.
    platform::PostMessage(this, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
    if (ChartFrame1->PaneView(0) != nullptr)
        ChartFrame1->PaneView(0)->setFocus();
}

void TFrameReportsView::Deinit()
{
    if (!initialized_)
        return;
    // The width has to be written while the frame still counts as initialised; clearing the flag
    // at the end lets a later Init read it back.
    WriteSettingInt(SettingsSection(), QStringLiteral("RightPanelWidth"), LegendWidth());
    ReportFiltersFrame1->Deinit();
    FrameFilters1->Deinit();
    ChartFrame1->Deinit();
    initialized_ = false;
}

void TFrameReportsView::ExecuteCommand(int tag) { ReportFiltersFrame1->ExecuteCommand(tag); }

TReportParameters TFrameReportsView::Parameters() const
{
    const TReportFiltersFrame& bar = *ReportFiltersFrame1;
    TReportParameters p;
    p.kind = bar.GetReportType();
    p.grouping = bar.GetGroup();
    p.graphBy = bar.GetGraphBy();
    p.first = bar.PeriodStart();
    p.last = bar.PeriodEnd();
    p.hiddenAccounts = bar.BtHiddenAccounts->isChecked();
    p.transfers = bar.BtTransfers->isChecked();
    p.loans = bar.BtLoans->isChecked();
    p.drillLevel = drillLevel_;
    // The filter bar counts only while it is shown. When it is hidden these fields keep their
    // defaults, so hiding the bar lifts its filters without losing what was entered in it.
    if (filterBarShown_) {
        FrameFilters1->GetAccountIds(p.accountIds);
        FrameFilters1->GetCategoryIds(p.categoryIds);
        FrameFilters1->GetFamilyIds(p.familyIds);
        FrameFilters1->GetPayeeIds(p.payeeIds);
        FrameFilters1->GetProjectIds(p.projectIds);
        FrameFilters1->GetTagIds(p.tagIds);
        p.favoritesOn = FrameFilters1->IsFilterOn(TFilterBarModel::fFavorites);
        p.favoriteWanted = FrameFilters1->GetFavoritesChecked();
        p.statusOn = FrameFilters1->IsFilterOn(TFilterBarModel::fTransactionStatus);
        p.status = FrameFilters1->GetTransactionStatus();
    }
    return p;
}

void TFrameReportsView::BuildReport(bool redrawOnly)
{
    if (!initialized_ || !db_->IsOpen())
        return;
    // Enough for changes that affect only the drawing, such as the chart kind: the series, their
    // shown flags and the currency stay as last computed.
    if (redrawOnly) {
        ShowChart();
        return;
    }
    THourglass hourglass;
    ++computeCount_;
    // Read once, so that the computation, the grouping kept for drilling and the period named at
    // the end all come from the same choices.
    const TReportParameters p = Parameters();
    // Compute rewrites report_, so the legend must have no rows meanwhile; otherwise the view
    // could ask for series that are being replaced.
    legendModel_->SetReport(nullptr);
    computation_->Compute(p, texts_, states_, report_);
    currency_ = computation_->Currency();
    // Kept from this computation because the toolbar may already show another grouping when a row
    // is double-clicked, and the row's key has meaning only under the grouping it was computed
    // with.
    grouping_ = p.grouping;
    legendModel_->SetReport(&report_);
    ShowChart();
    // Named only here, in the same paint as the chart: the window paints at least once between the
    // user's choice and this computation, and a year of a large household takes a while.
    ReportFiltersFrame1->ShowReportPeriod(p.first, p.last);
}

void TFrameReportsView::ShowChart()
{
    if (!initialized_)
        return;
    ++drawCount_;
    const TReportFiltersFrame& bar = *ReportFiltersFrame1;
    const int kind = bar.GetReportType();
    // Only these two trends offer the amount, quantity and price panes. For the other kinds the
    // amount is forced on and the other two off, whatever the hidden menu items still hold;
    // otherwise an unchecked amount could leave a balance chart without its pane.
    const bool incomeOrExpenseTrend = kind == rkTrendIncome || kind == rkTrendExpenses;
    // The drawing replaces the last one whole (emptying the panes first would lay them out twice).
    ChartFrame1->SetChartOptions(bar.GetSummaryChartKind(), bar.GetTrendChartKind(), bar.BtShowLegend->isChecked(),
                                 bar.BtShowValues->isChecked(),
                                 incomeOrExpenseTrend ? bar.BtAmount->isChecked() : true,
                                 incomeOrExpenseTrend && bar.BtQuantity->isChecked(),
                                 incomeOrExpenseTrend && bar.BtPrice->isChecked(),
                                 static_cast<int8_t>(bar.GetStackMode()), incomeOrExpenseTrend);
    if (IsTrendKind(kind))
        ChartFrame1->ShowTrendChart(report_, currency_);
    else
        ChartFrame1->ShowSummaryChart(report_, currency_);
}

void TFrameReportsView::ShowFilterBar(bool show)
{
    filterBarShown_ = show;
    FilterPanel->setVisible(show);
    // A full computation, not just a redraw, because Parameters() takes the filters into account
    // only while the bar is shown.
    platform::PostMessage(this, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TFrameReportsView::ShowLegend(bool show)
{
    CBLegend->setVisible(show);
}

void TFrameReportsView::LevelUp()
{
    // The new level takes effect only through the computation posted next; until then the chart
    // and legend still show the old one.
    drillLevel_ = LevelUpTarget(*db_, drillLevel_);
    platform::PostMessage(this, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TFrameReportsView::CheckAll(bool check)
{
    auto& series = report_.Series();
    const QModelIndexList selected = CBLegend->selectionModel()->selectedRows();
    // A single selected row is usually just the one last clicked, so it does not limit the
    // command. With ten rows, one selected changes all ten, while three selected change those
    // three.
    if (selected.size() < 2) {
        for (TTrendData& s : series)
            s.shown = check ? 1 : 0;
        // Records one state for everything, where the branch below records each selected series by
        // itself.
        states_.RememberAll(check);
    } else {
        for (const QModelIndex& index : selected) {
            if (index.row() >= static_cast<int>(series.size()))
                continue;
            TTrendData& s = series[static_cast<size_t>(index.row())];
            s.shown = check ? 1 : 0;
            states_.Remember(report_, s, check);
        }
    }
    // The flags were set directly and not through the model's setData, which would call
    // LegendChecked and draw the chart once per row. So the rows are repainted here together and
    // the chart is drawn once.
    legendModel_->ChecksChanged();
    ShowChart();
}

void TFrameReportsView::LegendChecked(int row, bool shown)
{
    const auto& series = report_.Series();
    if (row < 0 || row >= static_cast<int>(series.size()))
        return;
    // The model has already set the series' shown flag. What is left is to remember it, so that
    // the next computation can be given the state, and to draw again without computing.
    states_.Remember(report_, series[static_cast<size_t>(row)], shown);
    ShowChart();
}

void TFrameReportsView::LegendDoubleClicked(int row)
{
    const auto& series = report_.Series();
    if (row < 0 || row >= static_cast<int>(series.size()))
        return;
    // No target means the row cannot be opened further, and the report stays as it is. Otherwise
    // the target becomes the drill level that the next Parameters() passes on.
    const std::optional<uint64_t> target = DrillDownTarget(*db_, grouping_, series[static_cast<size_t>(row)].key);
    if (!target)
        return;
    drillLevel_ = *target;
    platform::PostMessage(this, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

std::vector<vemar::TTransaction> TFrameReportsView::ReportTransactions() const
{
    // Before the first Init there is no computation, and the result is an empty list. The rows
    // belong to the last computation and do not follow choices made in the toolbar since.
    return computation_ != nullptr ? computation_->Transactions() : std::vector<vemar::TTransaction>();
}

void TFrameReportsView::ShowTransactions()
{
    if (!initialized_)
        return;
    const std::vector<vemar::TTransaction> rows = ReportTransactions();
    // A handler, if one is set, takes the place of the window and gets the same rows, grouping and
    // currency.
    if (showTransactions_) {
        showTransactions_(rows, ReportFiltersFrame1->GetGroup(), currency_);
    } else {
        TFormTransactions window(this, db_);
        window.ShowReportTransactions(rows, ReportFiltersFrame1->GetGroup(), currency_);
    }
    // What was changed in the window shows in the report.
    platform::PostMessage(this, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TFrameReportsView::PrintReport(platform::IPrintCanvas& canvas)
{
    const int unit = platform::TTreePrinter::UnitOf(canvas);
    platform::TTreePrinter print(canvas, unit, platform::TTreePrinter::ProgramFooterText());
    // The page's height over its width: 2970 by 2100 gives about 1.41. The cast keeps the
    // fraction, which integer division would cut to 1, and a canvas without width falls back to a
    // square.
    const double ratio =
        canvas.PageWidth() > 0 ? static_cast<double>(canvas.PageHeight()) / canvas.PageWidth() : 1.0;
    // The chart starts one unit below the top edge.
    int y = unit;
    ChartFrame1->PrintChart(canvas, y, unit, ratio);
    print.PrintPageFooter();
}

void TFrameReportsView::Print()
{
    if (!initialized_)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printer.setDocName(Tr(1048, "Hollowmere report"));
    platform::TPainterPrintCanvas canvas(printer, font().family());
    // An inactive canvas means painting on the printer could not begin, so nothing is printed.
    if (canvas.IsActive())
        PrintReport(canvas);
}

void TFrameReportsView::SetLegendWidth(int width)
{
    // A stored width applies whatever it is; only dragging is held to the limit.
    legendWidth_ = std::max(width, kMinLegendWidth);
    // The splitter may still be narrower than the legend needs, as before its first layout. The
    // total therefore leaves the chart at least kMinLegendWidth, and the first size cannot become
    // negative. In a splitter 1000 wide with room for both, a legend of 250 gives sizes 750 and
    // 250.
    const int total = std::max(RightSplitter->width(), legendWidth_ + kMinLegendWidth);
    RightSplitter->setSizes({total - legendWidth_, legendWidth_});
}

void TFrameReportsView::RightSplitterMoved()
{
    const QList<int> sizes = RightSplitter->sizes();
    if (sizes.size() < 2)
        return;
    const int width = sizes[1];
    // A stored width may already exceed the limit; the second condition leaves it alone as long as
    // the legend keeps that width.
    if (width > kMaxLegendWidth && width != legendWidth_) {
        // Dragged past the limit: back to the last accepted width.
        const int total = sizes[0] + sizes[1];
        // Signals are held back during the correction so that it cannot lead into this method
        // again. If 250 was accepted and a drag gives 400 and 600, with 600 over the limit, the
        // total of 1000 is split into 750 and 250 again.
        QSignalBlocker block(RightSplitter);
        RightSplitter->setSizes({total - legendWidth_, legendWidth_});
        return;
    }
    legendWidth_ = width;
}

bool TFrameReportsView::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        switch (message->id) {
        case kMsgRefresh: BuildReport(message->lParam == 1); break;
        case kMsgShowReportFilters: ShowFilterBar(message->lParam == 1); break;
        case kMsgShowLegend: ShowLegend(message->lParam == 1); break;
        case kMsgLevelUp: LevelUp(); break;
        case kMsgCheckAll: CheckAll(message->lParam == 1); break;
        case kMsgShowTransactions: ShowTransactions(); break;
        default: break;
        }
        // Posted messages end here, even those with an id the switch does not know; only other
        // events go on to the base class.
        return true;
    }
    return TSectionFrame::event(event);
}

} // namespace ui
