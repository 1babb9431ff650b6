/*
 * Turns budget periods or report data into a chart plan and keeps a column of chart views in step
 * with it. Each Show call builds its plan from the stored options, the captions and the currency's
 * decimals, then hands it to ShowPlan, which replaces plan_, matches the number of views to it and
 * lines up their plot areas. Wheel, drag and key events go from a view back to the frame, where
 * Zoom and Pan change the ranges in plan_ and the axes on screen together. Printing renders from
 * plan_, not from the widgets. Init has to come before the drawing calls, and Localize after Init,
 * because Init empties the month names.
 */
#include "ui/charts/ChartFrame.h"

#include <QChartView>
#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "foundation/Translate.h"
#include "model/Currency.h"
#include "platform/rowtree/PrintCanvas.h"
#include "store/DataBase.h"
#include "ui/charts/ChartScene.h"
#include "ui/charts/ReportCharts.h"

namespace ui {

namespace {

// The number of X indexes a pane has points for.
int PointCount(const TPanePlan& pane)
{
    // Takes the longest of the labels and the series, so that a series with more values than
    // labels still counts to its end. An empty pane gives 0.
    size_t count = static_cast<size_t>(pane.axisLabels.size());
    for (const TSeriesPlan& s : pane.series)
        count = std::max(count, s.values.size());
    return static_cast<int>(count);
}

} // namespace

// One pane on screen: the wheel zooms, the popup menu is the frame's, a drag with the left button pans.
class TChartPaneView : public QChartView {
public:
    // The base view takes ownership of the pane, so deleting the view deletes its chart too.
    TChartPaneView(TChartFrame* frame, TChartPane* pane) : QChartView(pane), frame_(frame), pane_(pane)
    {
        setRenderHint(QPainter::Antialiasing);
        setFrameShape(QFrame::NoFrame);
        setBackgroundBrush(Qt::white);
        // Key presses reach keyPressEvent only while the view has the focus; this lets both a
        // click and the Tab key give it.
        setFocusPolicy(Qt::StrongFocus);
    }

    TChartPane* Pane() const { return pane_; }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        // Accepted even when the zoom is refused at its limit, so that a scrolling parent does not
        // move under the pointer instead.
        event->accept();
        frame_->ChartMouseWheel(event->angleDelta().y());
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        event->accept();
        frame_->ZoomMenu->popup(event->globalPos());
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            dragging_ = true;
            dragX_ = event->position().x();
        }
        QChartView::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // The button state is tested as well as the flag: if the release never arrived here,
        // moving with the button up must not pan.
        if (dragging_ && (event->buttons() & Qt::LeftButton)) {
            const double span = pane_->AxisX()->max() - pane_->AxisX()->min();
            const double width = pane_->plotArea().width();
            if (span > 0 && width > 0) {
                const double perPoint = width / span;
                // Dragging left gives a positive count and so moves to later points. With a plot
                // 600 pixels wide and a span of 12, a point takes 50 pixels; a drag of 120 pixels
                // to the left pans by 2.
                const int points = static_cast<int>((dragX_ - event->position().x()) / perPoint);
                if (points != 0) {
                    frame_->Pan(points);
                    // Only whole points are used up: of those 120 pixels 100 are taken off and 20
                    // wait for the next move, so slow drags are not lost. This happens even when
                    // Pan stops at an end, so dragging back responds without first undoing the
                    // excess.
                    dragX_ -= points * perPoint;
                }
            }
        }
        QChartView::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            dragging_ = false;
        QChartView::mouseReleaseEvent(event);
    }

    // The keyboard does what the wheel and the mouse do: + and - zoom, the arrows move the range.
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Plus:
            frame_->Zoom(+1);
            break;
        case Qt::Key_Minus:
            frame_->Zoom(-1);
            break;
        case Qt::Key_Left:
            frame_->Pan(-1);
            break;
        case Qt::Key_Right:
            frame_->Pan(+1);
            break;
        default:
            QChartView::keyPressEvent(event);
            // Returns before the accept below, leaving it to the base class whether the key goes
            // on to the parent.
            return;
        }
        event->accept();
    }

private:
    TChartFrame* frame_;
    TChartPane* pane_;
    bool dragging_ = false;
    // The x position up to which the drag has already been turned into panning, in the view's
    // pixels.
    double dragX_ = 0;
};

TChartFrame::TChartFrame(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TChartFrame"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Chart = new QWidget(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setAutoFillBackground(true);
    QPalette palette = Chart->palette();
    palette.setColor(QPalette::Window, Qt::white);
    Chart->setPalette(palette);
    outer->addWidget(Chart);
    paneLayout_ = new QVBoxLayout(Chart);
    paneLayout_->setContentsMargins(0, 0, 0, 0);
    paneLayout_->setSpacing(0);

    ZoomMenu = new QMenu(this);
    ZoomMenu->setObjectName(QStringLiteral("ZoomMenu"));
    BtZoomIn = ZoomMenu->addAction(QIcon::fromTheme(QStringLiteral("zoom-in")), QStringLiteral("Zoom in"));
    BtZoomIn->setObjectName(QStringLiteral("BtZoomIn"));
    BtZoomOut = ZoomMenu->addAction(QIcon::fromTheme(QStringLiteral("zoom-out")), QStringLiteral("Zoom out"));
    BtZoomOut->setObjectName(QStringLiteral("BtZoomOut"));
    connect(BtZoomIn, &QAction::triggered, this, [this] { Zoom(+1); });
    connect(BtZoomOut, &QAction::triggered, this, [this] { Zoom(-1); });

    // Gives the frame one pane before Init. ShowPlan is called directly because the public drawing
    // calls and Clear return early until then.
    TChartPlan empty;
    empty.panes.emplace_back();
    ShowPlan(std::move(empty));
}

TChartFrame::~TChartFrame() = default;

void TChartFrame::Init(QObject* host, const QString& section, vemar::TDataBase* db)
{
    if (initialized_)
        return;
    host_ = host;
    section_ = section;
    db_ = db != nullptr ? db : &vemar::DataBase();
    // Only the month names are emptied; the other captions keep their values. After a Deinit and a
    // new Init, Localize is needed again to fill them.
    texts_.months.fill(std::u16string());
    initialized_ = true;
}

void TChartFrame::Deinit()
{
    // Stops later drawings and Clear; zooming, panning and printing go on, as they work from plan_
    // alone.
    initialized_ = false;
    db_ = nullptr;
}

void TChartFrame::Localize()
{
    const QLocale system = QLocale::system();
    // Text numbers 100 to 111 stand for January to December, while QLocale counts months from 1. A
    // chart already drawn keeps its old texts until the next drawing; only the menu captions
    // change at once.
    for (int i = 0; i < 12; ++i)
        texts_.months[static_cast<size_t>(i)] =
            Translate(100 + static_cast<uint32_t>(i), system.standaloneMonthName(i + 1)).toStdU16String();
    texts_.actual = Translate(26510, QStringLiteral("Actual"));
    texts_.remainder = Translate(2056, QStringLiteral("Remainder"));
    texts_.overexpenditure = Translate(26512, QStringLiteral("Overexpenditure"));
    texts_.saved = Translate(26506, QStringLiteral("Saved"));
    texts_.average = Translate(26501, QStringLiteral("Average"));
    BtZoomIn->setText(Translate(21030, QStringLiteral("Zoom in")));
    BtZoomOut->setText(Translate(21031, QStringLiteral("Zoom out")));
}

void TChartFrame::SetChartOptions(int summaryKind, int trendKind, bool showLegend, bool showValues, bool showAmount,
                                  bool showQuantity, bool showPrice, int8_t stackMode, bool zeroBasedTrend)
{
    summaryKind_ = summaryKind;
    trendKind_ = trendKind;
    showLegend_ = showLegend;
    showValues_ = showValues;
    showAmount_ = showAmount;
    showQuantity_ = showQuantity;
    showPrice_ = showPrice;
    stackMode_ = stackMode;
    zeroBasedTrend_ = zeroBasedTrend;
}

void TChartFrame::Clear()
{
    if (!initialized_)
        return;
    // Works on a copy that ShowPlan then moves into plan_, so the number of panes and their shown
    // and axes flags survive. The range 0 to -1 is the empty one.
    TChartPlan plan = plan_;
    for (TPanePlan& pane : plan.panes) {
        pane.series.clear();
        pane.axisLabels.clear();
        pane.title.clear();
        pane.rangeFrom = 0;
        pane.rangeTo = -1;
    }
    ShowPlan(std::move(plan));
}

void TChartFrame::ShowBudgetChart(bool negate, const std::vector<vemar::TBudget::TBudgetHistory>& periods,
                                  uint64_t currencyId, int depth, bool history)
{
    if (!initialized_)
        return;
    TBudgetChartInput input;
    input.negate = negate;
    // Points to the caller's vector without copying it, so the input must not outlive this call.
    input.periods = &periods;
    input.depth = depth;
    input.history = history;
    input.decimals = CurrencyDecimals(currencyId);
    input.formatAverage = [this, currencyId](double average) {
        return QString::fromStdU16String(db_->FormatCurrencyAmount(average, currencyId, true));
    };
    ShowPlan(PlanBudgetChart(input, texts_));
}

TReportChartOptions TChartFrame::ReportOptions(uint64_t currencyId) const
{
    TReportChartOptions o;
    o.summaryKind = summaryKind_;
    o.trendKind = trendKind_;
    o.showLegend = showLegend_;
    o.showValues = showValues_;
    o.showAmount = showAmount_;
    o.showQuantity = showQuantity_;
    o.showPrice = showPrice_;
    o.stackMode = stackMode_;
    o.zeroBased = zeroBasedTrend_;
    o.decimals = CurrencyDecimals(currencyId);
    // These captions are looked up for each drawing, unlike those in texts_, which wait for
    // Localize.
    o.otherName = Translate(21006, QStringLiteral("Other"));
    o.amountTitle = Translate(403, QStringLiteral("Amount"));
    o.quantityTitle = Translate(402, QStringLiteral("Quantity"));
    o.priceTitle = Translate(404, QStringLiteral("Price"));
    return o;
}

void TChartFrame::ShowSummaryChart(const TReportData& report, uint64_t currencyId)
{
    if (!initialized_)
        return;
    ShowPlan(PlanSummaryChart(report, ReportOptions(currencyId)));
}

void TChartFrame::ShowTrendChart(const TReportData& report, uint64_t currencyId)
{
    if (!initialized_)
        return;
    ShowPlan(PlanTrendChart(report, ReportOptions(currencyId)));
}

void TChartFrame::PrintChart(platform::IPrintCanvas& canvas, int& y, int margin, double ratio)
{
    // On a page of 1000 by 1400 with margin 50, ratio 0.5 and y 100, the picture is 900 wide and
    // 450 high, covers rows 100 to 549, and y becomes 550. The bitmap is 2000 by 1000 whatever the
    // page size.
    const std::optional<TChartPrintPlace> place =
        PlaceChartOnPage(y, margin, ratio, canvas.PageWidth(), canvas.PageHeight());
    if (!place)
        return;
    canvas.DrawPicture(place->target, RenderPicture(place->bitmapWidth, place->bitmapHeight));
    // QRect's bottom is the last row inside the rectangle, hence the one added.
    y = place->target.bottom() + 1;
}

QImage TChartFrame::RenderPicture(int width, int height) const
{
    return RenderChartPicture(plan_, font(), width, height);
}

void TChartFrame::Zoom(int step)
{
    const int first = plan_.FirstShownPane();
    if (panes_.empty() || first < 0)
        return;
    const TPanePlan& tested = plan_.panes[static_cast<size_t>(first)];
    // From 0 to 11 four steps in are allowed, ending at 4 to 7, whose ends are less than 4 apart.
    // Outwards the level may reach -2, so 0 to 11 can widen to -2 to 13, past the data.
    if (!ZoomStepAllowed(step, zoomLevel_, tested.rangeFrom, tested.rangeTo))
        return;
    zoomLevel_ += step;
    // Hidden panes move too, so that all ranges shift by the same amount. The index serves both
    // lists because ShowPlan leaves as many views as the plan has panes.
    for (size_t i = 0; i < plan_.panes.size(); ++i) {
        TPanePlan& pane = plan_.panes[i];
        pane.rangeFrom += step;
        pane.rangeTo -= step;
        panes_[i]->Pane()->SetRange(pane.rangeFrom, pane.rangeTo);
    }
}

void TChartFrame::Pan(int delta)
{
    const int first = plan_.FirstShownPane();
    if (first < 0 || !plan_.panes[static_cast<size_t>(first)].axes)
        return;
    int last = 0;
    // The longest pane sets the limit. Hidden panes add nothing, since ShowPlan emptied their
    // series and labels.
    for (const TPanePlan& pane : plan_.panes)
        last = std::max(last, PointCount(pane) - 1);
    const TPanePlan& tested = plan_.panes[static_cast<size_t>(first)];
    // With 12 points last is 11: from 4 to 7 a delta of 6 is cut to 4 and shows 8 to 11, and -6 is
    // cut to -4 and shows 0 to 3. A range that already reaches past both ends does not move.
    const int step = PanStep(tested.rangeFrom, tested.rangeTo, last, delta);
    if (step == 0)
        return;
    for (size_t i = 0; i < plan_.panes.size(); ++i) {
        TPanePlan& pane = plan_.panes[i];
        pane.rangeFrom += step;
        pane.rangeTo += step;
        panes_[i]->Pane()->SetRange(pane.rangeFrom, pane.rangeTo);
    }
}

TChartPane* TChartFrame::Pane(int index) const
{
    return index >= 0 && index < PaneCount() ? panes_[static_cast<size_t>(index)]->Pane() : nullptr;
}

QChartView* TChartFrame::PaneView(int index) const
{
    return index >= 0 && index < PaneCount() ? panes_[static_cast<size_t>(index)] : nullptr;
}

void TChartFrame::ShowPlan(TChartPlan plan)
{
    // Stored before any view is touched, because a changing plot area calls AlignShownPanes, which
    // reads plan_.
    plan_ = std::move(plan);
    zoomLevel_ = 0;
    EnsurePanes(plan_.panes.size());
    for (size_t i = 0; i < plan_.panes.size(); ++i) {
        TPanePlan& pane = plan_.panes[i];
        if (!pane.shown) {
            // A hidden pane stays empty.
            pane.series.clear();
            pane.axisLabels.clear();
        }
        panes_[i]->setVisible(pane.shown);
        panes_[i]->Pane()->Show(pane, font());
    }
    // Aligns once more when every pane has its new content; calls made during the loop may have
    // measured panes still showing the previous chart.
    AlignShownPanes();
}

void TChartFrame::EnsurePanes(size_t count)
{
    // Views are reused from one drawing to the next; only the surplus at the end is deleted, so
    // the indexes of the rest stay valid.
    while (panes_.size() > count) {
        delete panes_.back();
        panes_.pop_back();
    }
    while (panes_.size() < count) {
        auto* pane = new TChartPane;
        auto* view = new TChartPaneView(this, pane);
        view->setObjectName(QStringLiteral("Pane%1").arg(panes_.size()));
        paneLayout_->addWidget(view, 1);
        panes_.push_back(view);
        // Resizing or new axis labels move a plot area, and the panes must then be lined up again.
        connect(pane, &QChart::plotAreaChanged, this, [this] { AlignShownPanes(); });
    }
}

void TChartFrame::AlignShownPanes()
{
    // Setting paddings can itself change a plot area and call back in here; the flag ends that
    // recursion.
    if (aligning_)
        return;
    aligning_ = true;
    std::vector<TChartPane*> shown;
    // Both sizes are checked because this can run while EnsurePanes is still adding or removing
    // views.
    for (size_t i = 0; i < panes_.size() && i < plan_.panes.size(); ++i)
        if (plan_.panes[i].shown && plan_.panes[i].axes)
            shown.push_back(panes_[i]->Pane());
    if (shown.size() > 1)
        AlignPanes(shown);
    else
        for (TChartPaneView* view : panes_)
            view->Pane()->SetLeftPadding(0);
    aligning_ = false;
}

int TChartFrame::CurrencyDecimals(uint64_t currencyId) const
{
    if (db_ == nullptr)
        return 2;
    const vemar::TBaseEntry* entry = db_->FindEntry(currencyId, vemar::tblObjects);
    // The cast below relies on this type test; an unknown id or an entry that is no currency falls
    // back to 2 decimals.
    if (entry == nullptr || entry->GetType() != vemar::etCurrency)
        return 2;
    return std::min<int>(static_cast<const vemar::TCurrency*>(entry)->decimals, 12);
}

void TChartFrame::ChartMouseWheel(int delta)
{
    // One step per notch of a wheel; finer wheels and touch pads add up to notches.
    wheelRest_ += delta;
    // Deltas of 50, 50 and 50 add up to 150: one step, with 30 kept for the next event. A single
    // delta of 240 makes two steps, and a step that Zoom refuses still uses up its notch.
    while (wheelRest_ >= 120) {
        wheelRest_ -= 120;
        Zoom(+1);
    }
    while (wheelRest_ <= -120) {
        wheelRest_ += 120;
        Zoom(-1);
    }
}

} // namespace ui
