// The chart panel on a real database: what its panes hold after a drawing (series, values, colours,
// legend, axes), zoom through the popup menu and the wheel, Clear, and the printed picture.
#include <QAreaSeries>
#include <QBarSet>
#include <QChartView>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

#include "model/Currency.h"
#include "support/ui/RecordingCanvas.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/charts/ChartFrame.h"
#include "ui/charts/ChartScene.h"
#include "ui/charts/ReportData.h"
#include "ui/charts/ValueLabels.h"

using namespace ui;
using vemar::ADate;
using History = vemar::TBudget::TBudgetHistory;

namespace {

class ChartFrameTest : public uitest::NewDatabaseFixture {
protected:
    static constexpr uint64_t kDollar = 9001, kYen = 9002;

    void SetUp() override
    {
        NewDatabaseFixture::SetUp();
        db->BeginUndoStep(vemar::ukImport);
        auto dollar = std::make_unique<vemar::TCurrency>();
        dollar->symbol = u"$";
        db->AddEntry(std::move(dollar), kDollar, 1);
        auto yen = std::make_unique<vemar::TCurrency>();
        yen->symbol = u"¥";
        yen->decimals = 0;
        db->AddEntry(std::move(yen), kYen, 1);
        frame = std::make_unique<TChartFrame>();
        frame->resize(900, 400);
        frame->show();
        frame->Init(nullptr, QStringLiteral("BudgetView"), db.get());
        frame->Localize();
    }
    void TearDown() override
    {
        frame.reset();
        NewDatabaseFixture::TearDown();
    }

    // Months of 2024 from January, each with its target and actual amount.
    static std::vector<History> Months(const std::vector<std::pair<double, double>>& amounts)
    {
        std::vector<History> periods;
        for (size_t i = 0; i < amounts.size(); ++i) {
            History h;
            h.start = ADate::Encode(2024, static_cast<uint32_t>(i), 1);
            h.end = ADate::Encode(2024, static_cast<uint32_t>(i) + 1, 0);
            h.target = amounts[i].first;
            h.actual = amounts[i].second;
            h.remainder = h.target - h.actual;
            h.inRange = true;
            periods.push_back(h);
        }
        return periods;
    }

    static std::vector<History> Flat(size_t count) { return Months(std::vector<std::pair<double, double>>(count, {-100, -50})); }

    QStackedBarSeries* Bars(int pane = 0) const
    {
        for (QAbstractSeries* s : frame->Pane(pane)->series())
            if (auto* bars = qobject_cast<QStackedBarSeries*>(s))
                return bars;
        return nullptr;
    }
    static std::vector<double> Values(const QBarSet* set)
    {
        std::vector<double> values;
        for (int i = 0; i < set->count(); ++i)
            values.push_back(set->at(i));
        return values;
    }
    // Whether the pane's legend lists a bar set, once it is laid out.
    bool InLegend(QAbstractBarSeries* series, int set) const
    {
        QCoreApplication::processEvents();
        const QString name = series->barSets().at(set)->label();
        const auto legend = frame->Pane(0)->ShownLegend();
        return std::any_of(legend.begin(), legend.end(), [&](const auto& entry) { return entry.first == name; });
    }

    struct DayValue {
        uint64_t key;
        int day;
        double amount;
    };
    // A day trend of one month (day 1 is the month's first) with the given values, its series named
    // "Series <key>" and sorted as the Reports section sorts them.
    static void FillDayTrend(TReportData& report, ADate first, ADate last, const std::vector<DayValue>& values)
    {
        report.ResetReport(0);
        report.SetGrouping(pkDay);
        report.SetDayCursor(first);
        for (const DayValue& v : values) report.AddValue(v.key, ADate(first + v.day - 1), v.amount, 1, false);
        report.AdvanceToPeriod(last);
        QStringList months;
        for (int m = 1; m <= 12; ++m) months << QStringLiteral("Month %1").arg(m);
        report.AppendPeriodLabels(first, last, months);
        report.SortSeries();
        for (TTrendData& s : report.Series()) s.name = QStringLiteral("Series %1").arg(s.key);
    }

    // December 2026 of the demo household's expenses by category and day: the rent of 1,450.00 and
    // 2.71 of bus tickets on the 1st, the bills early on, food most days, two loan payments late in
    // the month.
    static constexpr uint64_t kHome = 101, kFood = 102, kTransport = 103, kClothing = 104, kLeisure = 105,
                              kHealth = 106, kLoans = 107;
    static void FillDecember(TReportData& report)
    {
        FillDayTrend(report, ADate::Encode(2026, 11, 1), ADate::Encode(2026, 11, 31),
                     {{kHome, 1, 1450},       {kTransport, 1, 2.71}, {kHome, 3, 167.66},    {kFood, 4, 68.13},
                      {kFood, 5, 98.69},      {kHome, 5, 55.89},     {kClothing, 5, 32.14}, {kLeisure, 8, 35},
                      {kTransport, 9, 59.12}, {kHealth, 10, 19.84},  {kFood, 11, 39.41},    {kFood, 12, 136.14},
                      {kTransport, 16, 4.36}, {kLoans, 17, 232.2},   {kLoans, 20, 275.84}});
    }

    // The months of 2026 from January, each series (key and one amount a month) named "Series <key>".
    static void FillMonths(TReportData& report, const std::vector<std::pair<uint64_t, std::vector<double>>>& series)
    {
        report.ResetReport(0);
        report.SetGrouping(pkMonth);
        const ADate first = ADate::Encode(2026, 0, 1);
        report.SetDayCursor(first);
        size_t months = 0;
        for (const auto& [key, amounts] : series) {
            months = std::max(months, amounts.size());
            for (size_t m = 0; m < amounts.size(); ++m)
                report.AddValue(key, ADate::Encode(2026, static_cast<uint32_t>(m), 10), amounts[m], 1, false);
        }
        const ADate last = ADate::Encode(2026, static_cast<uint32_t>(months), 0);
        report.AdvanceToPeriod(last);
        report.AppendPeriodLabels(first, last, EnglishMonths());
        report.SortSeries();
        for (TTrendData& s : report.Series()) s.name = QStringLiteral("Series %1").arg(s.key);
    }
    static QStringList EnglishMonths()
    {
        return {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
                "November", "December"};
    }

    // Whether the pane's picture is painted in a colour there (a series' fill or pen), not white nor
    // the grey of the grid.
    static bool Painted(const QImage& picture, QPointF at)
    {
        const QColor c = picture.pixelColor(at.toPoint());
        return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40;
    }
    QImage PanePicture(int pane = 0) const { return frame->PaneView(pane)->grab().toImage(); }
    // A pie of the values, each slice named and in its series' colour, labelled with its name and its
    // share (percent) or amount.
    static TPanePlan NamedPie(const std::vector<double>& values, const QStringList& names, bool percent)
    {
        TPanePlan plan;
        plan.axes = false;
        plan.pieNames = true;
        plan.piePercent = percent;
        TSeriesPlan pie;
        pie.shape = TSeriesShape::Pie;
        pie.values = values;
        pie.pointNames = names;
        for (size_t i = 0; i < values.size(); ++i) pie.pointColours.push_back(SeriesColour(i, false, 0));
        plan.series.push_back(pie);
        return plan;
    }

    std::unique_ptr<TChartFrame> frame;
};

TEST_F(ChartFrameTest, BudgetChartStacksTheWorkedBars)
{
    frame->ShowBudgetChart(true, Months({{-100, -120}, {-100, -60}}), kDollar, 7, true);
    QCoreApplication::processEvents();

    QStackedBarSeries* bars = Bars();
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 3);
    EXPECT_EQ(bars->barSets()[0]->label(), QStringLiteral("Actual"));
    EXPECT_EQ(Values(bars->barSets()[0]), (std::vector<double>{100, 60}));
    EXPECT_EQ(bars->barSets()[1]->label(), QStringLiteral("Overexpenditure"));
    EXPECT_EQ(Values(bars->barSets()[1]), (std::vector<double>{20, 0}));
    EXPECT_EQ(bars->barSets()[2]->label(), QStringLiteral("Remainder"));
    EXPECT_EQ(Values(bars->barSets()[2]), (std::vector<double>{0, 40}));
    EXPECT_TRUE(InLegend(bars, 1)); // one period went beyond its target

    // The average of what was spent, in the currency's format with its symbol.
    QLineSeries* average = nullptr;
    for (QAbstractSeries* s : frame->Pane(0)->series())
        if (auto* line = qobject_cast<QLineSeries*>(s))
            average = line;
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(average->name(), QStringLiteral("Average: $90.00"));
    EXPECT_EQ(average->count(), 2);
    EXPECT_EQ(average->at(1).y(), 90);
    EXPECT_EQ(average->pen().color(), QColor(Qt::black));

    // Both months are labelled under the axis, and the value axis starts at 0.
    EXPECT_EQ(frame->Pane(0)->ShownAxisLabels(), (QStringList{QStringLiteral("January 2024"), QStringLiteral("February 2024")}));
    EXPECT_EQ(frame->Pane(0)->AxisY()->min(), 0);
    EXPECT_GE(frame->Pane(0)->AxisY()->max(), 120);
    EXPECT_EQ(frame->Pane(0)->ShownLegend().size(), 4u); // what was spent, beyond, left over, the average
}

// A budget whose average lies just over its target: the bars that stayed within the target end at
// the target, the average line runs just over their tops, through the place over them. Every bar's
// total is written all the same, over its bar and over the line, clear of its pen.
TEST_F(ChartFrameTest, ABudgetBarUnderTheAverageLineKeepsItsTotal)
{
    const std::vector<double> spent = {150, 260, 190, 230, 180, 210, 195, 240, 170, 205, 220, 185};
    std::vector<std::pair<double, double>> months;
    for (double s : spent) months.emplace_back(-200, -s);
    for (const QSize size : {QSize(900, 400), QSize(1200, 450)}) {
        SCOPED_TRACE(size.width());
        frame->resize(size);
        frame->ShowBudgetChart(true, Months(months), kDollar, 11, true);
        QCoreApplication::processEvents();
        TChartPane* pane = frame->Pane(0);
        const double average = 2435.0 / 12;
        const double lineY = pane->mapToPosition(QPointF(0, average)).y();
        const auto shown = pane->ShownValueLabels();
        for (size_t m = 0; m < spent.size(); ++m) {
            const QString total = FormatChartValue(spent[m], TChartValueFormat::Amount, 2);
            SCOPED_TRACE(total.toStdString());
            const double x = pane->mapToPosition(QPointF(static_cast<double>(m), 0)).x();
            const auto it = std::find_if(shown.begin(), shown.end(), [&](const auto& l) {
                return l.first == total && l.second.left() <= x && x <= l.second.right();
            });
            ASSERT_NE(it, shown.end());
            const double top = pane->mapToPosition(QPointF(static_cast<double>(m), std::max(spent[m], 200.0))).y();
            EXPECT_LE(it->second.bottom(), top - 1);
            EXPECT_TRUE(it->second.bottom() <= lineY - 1 || it->second.top() >= lineY + 1);
        }
    }
}

TEST_F(ChartFrameTest, AShortPanelTakesFewerValueSteps)
{
    frame->ShowBudgetChart(true, Months({{-100, -120}, {-100, -60}}), kDollar, 7, true);
    QCoreApplication::processEvents();
    const int tall = frame->Pane(0)->AxisY()->tickCount();
    EXPECT_GE(tall, 5);

    // Too short for every number: each step keeps room for two lines of them.
    frame->resize(900, 150);
    QCoreApplication::processEvents();
    const QValueAxis* axis = frame->Pane(0)->AxisY();
    const double plot = frame->Pane(0)->plotArea().height();
    ASSERT_GT(plot, 0);
    EXPECT_LT(axis->tickCount(), tall);
    EXPECT_LE((axis->tickCount() - 1) * 2 * QFontMetricsF(frame->Pane(0)->font()).height(), plot);
    EXPECT_GE(axis->max(), 120); // the bars still fit

    // Tall again: the usual steps.
    frame->resize(900, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->Pane(0)->AxisY()->tickCount(), tall);
}

TEST_F(ChartFrameTest, BudgetChartKeepsTheExcessOutOfTheLegendUntilOneExists)
{
    frame->ShowBudgetChart(true, Months({{-100, -60}, {-100, -90}}), kDollar, 7, true);
    ASSERT_NE(Bars(), nullptr);
    EXPECT_FALSE(InLegend(Bars(), 1));
    EXPECT_TRUE(InLegend(Bars(), 0));

    // Savings: the excess is "Saved", in blue.
    frame->ShowBudgetChart(false, Months({{100, 130}}), kDollar, 7, true);
    QBarSet* saved = Bars()->barSets()[1];
    EXPECT_EQ(saved->label(), QStringLiteral("Saved"));
    EXPECT_EQ(Values(saved), std::vector<double>{30});
    EXPECT_EQ(Values(Bars()->barSets()[0]), std::vector<double>{100});
    EXPECT_TRUE(InLegend(Bars(), 1));
    // One period: no average line.
    EXPECT_EQ(frame->Pane(0)->series().size(), 1);
}

TEST_F(ChartFrameTest, ValueLabelsTakeTheCurrencysDecimals)
{
    struct Case {
        uint64_t currency;
        int decimals;
        const char* average;
    } cases[] = {{kDollar, 2, "Average: $90.00"}, {kYen, 0, "Average: ¥90"}, {123456, 2, "Average: 90.00"}};
    for (const Case& c : cases) {
        frame->ShowBudgetChart(true, Months({{-100, -120}, {-100, -60}}), c.currency, 7, true);
        EXPECT_EQ(frame->Plan().panes[0].decimals, c.decimals);
        EXPECT_EQ(frame->Pane(0)->series().back()->name(), QString::fromUtf8(c.average));
    }
}

// A pie with a large slice and many small ones at its end: the small ones lie near the top, where
// their labels would cover one another and their arms, so only some of them write theirs, and the
// large one does. Written labels cover no other and stay on the pane; a larger pie makes room for more.
TEST_F(ChartFrameTest, APieLeavesOutLabelsThatWouldCoverOthers)
{
    TPanePlan plan;
    plan.axes = false;
    plan.piePercent = true;
    TSeriesPlan pie;
    pie.shape = TSeriesShape::Pie;
    pie.values = {200};
    for (int i = 0; i < 30; ++i)
        pie.values.push_back(10 - i * 0.25);
    for (size_t i = 0; i < pie.values.size(); ++i)
        pie.pointColours.push_back(SeriesColour(i, false, 0));
    plan.series.push_back(pie);
    QGraphicsScene scene;
    auto* pane = new TChartPane;
    scene.addItem(pane);
    pane->Show(plan, QFont());
    const auto labelled = [&](int height) {
        pane->setGeometry(QRectF(0, 0, 600, height));
        pane->layout()->activate();
        QCoreApplication::processEvents();
        const auto shown = pane->ShownPieLabels();
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(QRectF(QPointF(0, 0), pane->size()).contains(shown[i].second)) << shown[i].first.toStdString();
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.intersects(shown[j].second)) << i << " " << j;
        }
        const auto* series = qobject_cast<QPieSeries*>(pane->series().front());
        EXPECT_TRUE(!shown.empty() && shown.front().first == series->slices().front()->label());
        // Qt's own labels stay hidden: the pane writes them.
        for (const QPieSlice* slice : series->slices())
            EXPECT_FALSE(slice->isLabelVisible());
        return static_cast<int>(shown.size());
    };
    const int small = labelled(200);
    const int large = labelled(1200);
    EXPECT_GT(small, 1);
    EXPECT_LT(small, static_cast<int>(pie.values.size()));
    EXPECT_GT(large, small);
}

// A month of 106 payees, Rent 434.00 of 1,000.00: the pie gathers what it cannot draw into "Other"
// and shares each slice of the whole month.
TEST_F(ChartFrameTest, APieOfManySeriesSharesTheWholeAndGathersTheRestIntoOther)
{
    TReportData report;
    report.ResetReport(0);
    report.SetGrouping(pkMonth);
    report.SetDayCursor(ADate::Encode(2025, 0, 1));
    report.AddValue(100, ADate::Encode(2025, 0, 1), 434, 1, false);
    for (uint64_t k = 1; k <= 105; ++k)
        report.AddValue(100 + k, ADate::Encode(2025, 0, 2), k <= 5 ? 50.0 : 316.0 / 100.0, 1, false);
    report.AdvanceToPeriod(ADate::Encode(2025, 0, 31));
    report.SortSeries();
    for (TTrendData& s : report.Series())
        s.name = s.key == 100 ? QStringLiteral("Rent") : QStringLiteral("Payee %1").arg(s.key - 100);
    frame->SetChartOptions(0, 0, true, false, true, false, false, 0, false);
    frame->ShowSummaryChart(report, kDollar);
    const auto* pie = qobject_cast<QPieSeries*>(frame->Pane(0)->series().front());
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 65);
    const auto share = [](double percent) {
        return FormatChartValue(percent, TChartValueFormat::Percent, 1) + QStringLiteral(" %");
    };
    EXPECT_EQ(pie->slices().front()->label(), QStringLiteral("Rent: ") + share(43.4));
    // Rent, five payees of 50.00 and 58 of 3.16 drawn; the other 42 payees of 3.16 in "Other".
    EXPECT_EQ(pie->slices().back()->label(), QStringLiteral("Other: ") + share(42 * 3.16 / 10));
    EXPECT_NEAR(pie->sum(), 1000, 1e-9);
}

// Value labels show whole or not at all: a day's 1,450.00 at either end of a month's lines or bars,
// and the closing figure of a running balance whose months crowd their labels together.
TEST_F(ChartFrameTest, ValueLabelsShowWholeOrNotAtAll)
{
    const auto report = [](int grouping, int periods, const std::function<double(int)>& value) {
        auto r = std::make_unique<TReportData>();
        r->ResetReport(0);
        r->SetGrouping(grouping);
        const ADate first = ADate::Encode(2025, 0, 1);
        const ADate last = grouping == pkDay ? ADate(first + periods - 1) : ADate::Encode(2025, static_cast<uint32_t>(periods), 0);
        r->SetDayCursor(first);
        for (int p = 0; p < periods; ++p) {
            const ADate day = grouping == pkDay ? ADate(first + p) : ADate::Encode(2025, static_cast<uint32_t>(p), 1);
            r->AddValue(fsRunningBalance, day, value(p), 1, grouping != pkDay, true);
        }
        r->AdvanceToPeriod(last);
        QStringList months;
        for (int m = 1; m <= 12; ++m) months << QStringLiteral("Month %1").arg(m);
        r->AppendPeriodLabels(first, last, months);
        r->Series().front().name = QStringLiteral("Balance");
        return r;
    };
    // 1,450.00 on the first and the last day, 30.00 on the days between.
    const auto days = report(pkDay, 31, [](int d) { return d == 0 || d == 30 ? 1450.0 : 30.0; });
    // A balance of 4,996.00 all year: its labels stand in a row, too close to write them all.
    const auto months = report(pkMonth, 12, [](int m) { return m == 0 ? 4996.0 : 0.0; });
    struct Case {
        const char* what;
        const TReportData* report;
        int trendKind;
        int width;
        std::vector<QString> written; // labels that must be written
        int lastPoint;                // whose label must be written, or -1: no label at all
    } cases[] = {
        {"line of a month's days", days.get(), 0, 900, {"1450.00", "1450.00"}, 30},
        {"bars of a month's days, as wide as their figures", days.get(), 1, 2400, {"1450.00", "1450.00"}, 30},
        // Bars about 20 pixels wide: a figure over one would stand over its neighbours too.
        {"bars of a month's days, narrower than their figures", days.get(), 1, 900, {}, -1},
        {"a running balance's months, crowded", months.get(), 0, 420, {"4996.00"}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->resize(c.width, 400);
        frame->SetChartOptions(0, c.trendKind, false, true, true, false, false, 0, false);
        frame->ShowTrendChart(*c.report, kDollar);
        QCoreApplication::processEvents();
        TChartPane* pane = frame->Pane(0);
        const QFontMetricsF metrics(pane->font());
        std::vector<QString> texts;
        const double lastX = pane->mapToPosition(QPointF(c.lastPoint, 0)).x();
        bool lastWritten = false;
        for (const auto& [text, box] : pane->ShownValueLabels()) {
            texts.push_back(text);
            lastWritten = lastWritten || (box.left() <= lastX && box.right() >= lastX);
            EXPECT_NEAR(box.width(), metrics.horizontalAdvance(text), 0.01) << text.toStdString();
            EXPECT_NEAR(box.height(), metrics.height(), 0.01) << text.toStdString();
            EXPECT_TRUE(QRectF(QPointF(0, 0), pane->size()).contains(box)) << text.toStdString();
        }
        for (const QString& wanted : c.written) {
            const auto it = std::find(texts.begin(), texts.end(), wanted);
            ASSERT_NE(it, texts.end()) << wanted.toStdString();
            texts.erase(it);
        }
        if (c.lastPoint >= 0) {
            EXPECT_TRUE(lastWritten);
        } else {
            EXPECT_TRUE(pane->ShownValueLabels().empty());
        }
    }
}

// A month's expenses by day in three series, lines or bars side by side, values shown: on each day
// with a figure the other series write 0.00 just under it, and every figure is written all the same
// (the 1,450.00 sofa too); a zero only where it leaves them room. Bars side by side, each about 9
// pixels wide, write no figure at all: every one is wider than its bar.
TEST_F(ChartFrameTest, EveryFigureOfADayTrendIsWrittenBeforeAnyZero)
{
    TReportData report;
    FillDayTrend(report, ADate::Encode(2025, 10, 1), ADate::Encode(2025, 10, 30),
                 {{101, 3, 112.35}, {102, 6, 49.5}, {101, 11, 78.2}, {103, 17, 101.6}, {102, 22, 1450}});
    for (int trendKind : {0, 1}) {
        SCOPED_TRACE(trendKind);
        frame->resize(1100, 300);
        frame->SetChartOptions(0, trendKind, false, true, true, false, false, 0, true);
        frame->ShowTrendChart(report, kDollar);
        QCoreApplication::processEvents();
        const auto shown = frame->Pane(0)->ShownValueLabels();
        std::vector<QString> figures;
        for (const auto& [text, box] : shown)
            if (text != QStringLiteral("0.00")) figures.push_back(text);
        std::sort(figures.begin(), figures.end());
        if (trendKind == 0) {
            EXPECT_EQ(figures, (std::vector<QString>{"101.60", "112.35", "1450.00", "49.50", "78.20"}));
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

// A month's expenses by category and day, lines or bars side by side, values shown, the rent of
// 1,450.00 setting the scale: on the 10th one split gives Food 120.00 and Home 60.00 (Home's series
// first, with the rent), on the 11th and 12th Food climbs from 39.41 to 136.14. Every label written
// stands at its own point: just above a point of that value on its day (beside it at the first and
// last day), over no other figure's point of the day. Of the split's two figures, too close for both
// labels, the upper one is written; the peak of the 12th is written; and no zero stands on a day that
// has a figure. (Bars side by side, narrower than any figure, write none.)
TEST_F(ChartFrameTest, EveryValueLabelStandsAtItsOwnPoint)
{
    TReportData report;
    constexpr uint64_t kHome = 101, kFood = 102, kFun = 103;
    FillDayTrend(report, ADate::Encode(2025, 11, 1), ADate::Encode(2025, 11, 31),
                 {{kHome, 1, 1450}, {kFun, 5, 35}, {kFood, 10, 120}, {kHome, 10, 60}, {kFood, 11, 39.41}, {kFood, 12, 136.14}});
    ASSERT_EQ(report.Series().front().key, kHome);
    for (int trendKind : {0, 1}) {
        SCOPED_TRACE(trendKind);
        frame->resize(1100, 300);
        frame->SetChartOptions(0, trendKind, false, true, true, false, false, 0, true);
        frame->ShowTrendChart(report, kDollar);
        QCoreApplication::processEvents();
        TChartPane* pane = frame->Pane(0);
        const TPanePlan& plan = pane->Plan();
        const QFontMetricsF metrics(pane->font());
        // Where each series' point of a day stands, by bar slot when bars stand side by side.
        const auto pointOf = [&](size_t series, int day) {
            double x = day;
            if (trendKind == 1) {
                const double each = plan.barWidth / static_cast<double>(plan.series.size());
                x = day - plan.barWidth / 2 + each * (static_cast<double>(series) + 0.5);
            }
            return pane->mapToPosition(QPointF(x, plan.series[series].values[static_cast<size_t>(day)]));
        };
        std::vector<QString> figures;
        for (const auto& [text, box] : pane->ShownValueLabels()) {
            const int day = static_cast<int>(std::lround(pane->mapToValue(box.center()).x()));
            ASSERT_GE(day, 0);
            ASSERT_LT(day, 31);
            bool own = false;
            for (size_t k = 0; k < plan.series.size(); ++k) {
                const QPointF at = pointOf(k, day);
                const bool mine = FormatChartValue(plan.series[k].values[static_cast<size_t>(day)], TChartValueFormat::Amount, 2) == text &&
                                  at.x() >= box.left() && at.x() <= box.right() && at.y() >= box.bottom() &&
                                  at.y() <= box.bottom() + metrics.descent() + 3;
                own = own || mine;
                if (!mine && plan.series[k].values[static_cast<size_t>(day)] != 0) {
                    EXPECT_FALSE(box.adjusted(-2, -2, 2, 2).contains(at)) << text.toStdString() << " on day " << day + 1;
                }
            }
            EXPECT_TRUE(own) << text.toStdString() << " on day " << day + 1;
            if (text == QStringLiteral("0.00")) {
                for (const TSeriesPlan& s : plan.series)
                    EXPECT_EQ(s.values[static_cast<size_t>(day)], 0) << "a zero on day " << day + 1;
            } else {
                figures.push_back(text);
            }
        }
        std::sort(figures.begin(), figures.end());
        const std::vector<QString> expected =
            trendKind == 0 ? std::vector<QString>{"120.00", "136.14", "1450.00", "35.00"} : std::vector<QString>{};
        EXPECT_EQ(figures, expected);
    }
}

// What a pane draws, read from Qt's own items: the bars and texts in the scene, the lines through the
// points of its line series.
struct TDrawing {
    std::vector<QRectF> bars;
    std::vector<QLineF> lines;
    std::vector<QRectF> texts;
};
TDrawing ReadDrawing(TChartPane* pane)
{
    TDrawing drawing;
    const QRectF plot = pane->plotArea();
    for (QGraphicsItem* item : pane->scene()->items()) {
        if (!item->isVisible() || !pane->isAncestorOf(item)) continue;
        const QRectF box = item->mapRectToItem(pane, item->boundingRect());
        if (item->type() == QGraphicsTextItem::Type || item->type() == QGraphicsSimpleTextItem::Type) {
            drawing.texts.push_back(box);
        } else if (auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(item)) {
            // The bars: rectangles within the plot (not its background).
            const QRectF bar = rect->mapRectToItem(pane, rect->rect()).normalized();
            if (plot.adjusted(-1, -1, 1, 1).contains(bar) && std::fabs(bar.width() - plot.width()) > 1 && bar.height() > 0)
                drawing.bars.push_back(bar);
        }
    }
    for (QAbstractSeries* series : pane->series())
        if (auto* line = qobject_cast<QLineSeries*>(series)) {
            const QList<QPointF> points = line->points();
            for (qsizetype i = 1; i < points.size(); ++i)
                drawing.lines.emplace_back(pane->mapToPosition(points[i - 1], line), pane->mapToPosition(points[i], line));
        }
    return drawing;
}

// Whether any point of the segment lies inside the box (sampled every tenth of a pixel).
bool LineEnters(const QLineF& line, const QRectF& box)
{
    const int steps = std::max(2, static_cast<int>(line.length() * 10));
    for (int i = 0; i <= steps; ++i) {
        const QPointF p = line.pointAt(static_cast<double>(i) / steps);
        if (p.x() > box.left() && p.x() < box.right() && p.y() > box.top() && p.y() < box.bottom()) return true;
    }
    return false;
}

// December of the demo household by day, values shown: the expenses by category (the rent and the
// bills early on, food most days, two loan payments late in the month) in lines and in bars, the
// expenses beside the income (4,200.00 of pay on the 1st, beside 1,452.71 spent) and the cash flow
// (the expenses and each day's flow below zero), each on a wide panel and on a small one. The larger
// figures are written, each day's expenses and flow side by side too. Every label written stays
// whole inside the plot, clear of the other labels, of every line (by its pen; a line through its own
// point reaches no further than the point), of every bar and of every text Qt writes (the value
// axis's numbers); the label of a bar stands over it, or under it below zero.
TEST_F(ChartFrameTest, EveryWrittenValueIsClearOfTheDrawing)
{
    constexpr uint64_t kExpenses = 201, kIncome = 202, kFlow = 203;
    const ADate first = ADate::Encode(2026, 11, 1), last = ADate::Encode(2026, 11, 31);
    TReportData categories;
    FillDecember(categories);
    const std::vector<DayValue> sides = {{kIncome, 1, 4200},    {kExpenses, 1, 1452.71}, {kExpenses, 3, 167.66},
                                         {kExpenses, 4, 68.13}, {kExpenses, 5, 186.72},  {kExpenses, 8, 35},
                                         {kExpenses, 9, 59.12}, {kExpenses, 10, 19.84},  {kExpenses, 11, 39.41},
                                         {kExpenses, 12, 136.14}, {kIncome, 15, 3100},   {kExpenses, 16, 4.36},
                                         {kExpenses, 17, 232.2}, {kExpenses, 20, 275.84}};
    TReportData incomeAndExpenses, cashFlow;
    FillDayTrend(incomeAndExpenses, first, last, sides);
    // The cash flow: the expenses below zero, and each day's flow beside them.
    std::vector<DayValue> flows;
    for (const DayValue& v : sides) {
        const double amount = v.key == kExpenses ? -v.amount : v.amount;
        flows.push_back({v.key, v.day, amount});
        flows.push_back({kFlow, v.day, amount});
    }
    FillDayTrend(cashFlow, first, last, flows);
    // The first three days alone, their bars broader than their figures.
    std::vector<DayValue> firstSides, firstFlows;
    const auto early = [](const DayValue& v) { return v.day <= 3; };
    std::copy_if(sides.begin(), sides.end(), std::back_inserter(firstSides), early);
    std::copy_if(flows.begin(), flows.end(), std::back_inserter(firstFlows), early);
    TReportData firstIncomeAndExpenses, firstCashFlow;
    FillDayTrend(firstIncomeAndExpenses, first, ADate::Encode(2026, 11, 3), firstSides);
    FillDayTrend(firstCashFlow, first, ADate::Encode(2026, 11, 3), firstFlows);
    struct Case {
        const char* what;
        const TReportData* report;
        int trendKind;
        std::vector<QString> written; // figures with room enough at either size
    } cases[] = {
        {"expenses by category, lines", &categories, 0, {"1450.00", "167.66", "136.14", "232.20", "275.84"}},
        // A day's bars side by side are narrower than any figure: none is written.
        {"expenses by category, bars", &categories, 1, {}},
        {"expenses and income, bars", &incomeAndExpenses, 1, {}},
        {"cash flow, bars", &cashFlow, 1, {}},
        {"cash flow, lines", &cashFlow, 0, {"4200.00", "-1452.71", "3100.00", "-232.20", "-275.84"}},
        {"three days' expenses and income, bars", &firstIncomeAndExpenses, 1, {"4200.00", "1452.71", "167.66"}},
        // Each day's expenses and flow, side by side below zero, each under its own bar.
        {"three days' cash flow, bars", &firstCashFlow, 1, {"4200.00", "-1452.71", "2747.29", "-167.66"}},
    };
    int written = 0;
    for (const QSize size : {QSize(1200, 700), QSize(800, 360)})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << size.width() << " x " << size.height());
            frame->resize(size);
            frame->SetChartOptions(0, c.trendKind, false, true, true, false, false, 0, true);
            frame->ShowTrendChart(*c.report, kDollar);
            QCoreApplication::processEvents();
            TChartPane* pane = frame->Pane(0);
            const QRectF plot = pane->plotArea();
            const TDrawing drawing = ReadDrawing(pane);
            ASSERT_FALSE(drawing.texts.empty());
            ASSERT_EQ(drawing.lines.empty(), c.trendKind != 0);
            ASSERT_EQ(drawing.bars.empty(), c.trendKind != 1);
            // The bars and lines the labels keep off are those Qt draws.
            TPaneGeometry geometry;
            geometry.plot = plot;
            geometry.xMin = pane->AxisX()->min();
            geometry.xMax = pane->AxisX()->max();
            geometry.yMin = pane->AxisY()->min();
            geometry.yMax = pane->AxisY()->max();
            const TLabelObstacles planned = PaneObstacles(pane->Plan(), geometry, {});
            std::vector<QRectF> plannedBars;
            for (const QRectF& bar : planned.bars)
                if (bar.height() > 0) plannedBars.push_back(bar);
            ASSERT_EQ(plannedBars.size(), drawing.bars.size());
            for (const QRectF& bar : drawing.bars)
                EXPECT_TRUE(std::any_of(plannedBars.begin(), plannedBars.end(), [&](const QRectF& p) {
                    return std::fabs(p.left() - bar.left()) < 0.5 && std::fabs(p.right() - bar.right()) < 0.5 &&
                           std::fabs(p.top() - bar.top()) < 0.5 && std::fabs(p.bottom() - bar.bottom()) < 0.5;
                })) << "a bar at " << bar.x() << ", " << bar.y() << " " << bar.width() << " x " << bar.height();
            ASSERT_EQ(planned.lines.size(), drawing.lines.size());
            for (size_t k = 0; k < planned.lines.size(); ++k)
                EXPECT_LT(QLineF(planned.lines[k].p1(), drawing.lines[k].p1()).length() +
                              QLineF(planned.lines[k].p2(), drawing.lines[k].p2()).length(), 0.01);
            const auto shown = pane->ShownValueLabels();
            for (const QString& figure : c.written)
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const auto& label) { return label.first == figure; }))
                    << figure.toStdString() << " is not written";
            for (size_t i = 0; i < shown.size(); ++i) {
                const auto& [text, box] = shown[i];
                SCOPED_TRACE(text.toStdString());
                ++written;
                EXPECT_GT(box.left(), plot.left());
                EXPECT_LT(box.right(), plot.right());
                EXPECT_LT(box.bottom(), plot.bottom());
                for (size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(box.intersects(shown[j].second)) << shown[j].first.toStdString();
                for (const QRectF& bar : drawing.bars)
                    EXPECT_FALSE(box.intersects(bar)) << "a bar at " << bar.x() << ", " << bar.y();
                const bool below = text.startsWith(QLatin1Char('-'));
                const QPointF own = below ? QPointF(box.center().x(), box.top() - 2) : QPointF(box.center().x(), box.bottom() + 2);
                for (const QLineF& line : drawing.lines) {
                    // A line through the label's own point, at one end of the box's bottom (or top)
                    // edge or under its middle, reaches no further than that point.
                    const auto at = [&](const QPointF& p) {
                        return std::fabs(p.y() - own.y()) < 0.01 && p.x() >= box.left() - 0.01 && p.x() <= box.right() + 0.01;
                    };
                    const bool throughOwnPoint = at(line.p1()) || at(line.p2());
                    EXPECT_FALSE(LineEnters(line, throughOwnPoint ? box : box.adjusted(-1, -1, 1, 1)))
                        << "a line from " << line.x1() << ", " << line.y1() << " to " << line.x2() << ", " << line.y2();
                }
                for (const QRectF& t : drawing.texts)
                    EXPECT_FALSE(box.intersects(t)) << "a text at " << t.x() << ", " << t.y();
                if (c.trendKind == 1) {
                    // Over its own bar (under it, below zero): a bar whose end stands two pixels off
                    // the label's edge under its middle.
                    const bool over = std::any_of(drawing.bars.begin(), drawing.bars.end(), [&](const QRectF& bar) {
                        return bar.left() <= box.right() && bar.right() >= box.left() &&
                               box.left() <= bar.center().x() && bar.center().x() <= box.right() &&
                               std::fabs(below ? bar.bottom() + 2 - box.top() : box.bottom() + 2 - bar.top()) < 1.01;
                    });
                    EXPECT_TRUE(over || text == QStringLiteral("0.00"));
                }
            }
        }
    EXPECT_GT(written, 60);
}

// Two figures of a month's days too close for both labels: the larger one is written, whether the
// other is a series' closing figure (the last day's) or the upper one on the pane (below zero, the
// larger figure stands lower).
TEST_F(ChartFrameTest, OfTwoFiguresTooCloseForBothLabelsTheLargerIsWritten)
{
    struct Case {
        const char* what;
        std::vector<DayValue> values;
        const char* larger;
        const char* smaller;
    } cases[] = {
        {"a closing figure beside a larger one the day before", {{101, 1, 1450}, {102, 30, 60}, {101, 31, 45}}, "60.00", "45.00"},
        {"two outflows of one day", {{101, 1, 1450}, {102, 10, -200}, {103, 10, -180}}, "-200.00", "-180.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TReportData report;
        FillDayTrend(report, ADate::Encode(2025, 11, 1), ADate::Encode(2025, 11, 31), c.values);
        frame->resize(800, 300);
        frame->SetChartOptions(0, 0, false, true, true, false, false, 0, true);
        frame->ShowTrendChart(report, kDollar);
        QCoreApplication::processEvents();
        std::vector<QString> written;
        for (const auto& [text, box] : frame->Pane(0)->ShownValueLabels()) written.push_back(text);
        EXPECT_NE(std::find(written.begin(), written.end(), QString::fromLatin1(c.larger)), written.end());
        EXPECT_EQ(std::find(written.begin(), written.end(), QString::fromLatin1(c.smaller)), written.end());
    }
}

// December by category and day in stacked areas, values shown, on a wide panel, a small one and a
// tall one: on the 1st the rent's layer of 1,450.00 lies under 2.71 of bus tickets, a layer too thin
// for a figure (on the tall panel a pixel or two). Each label names the layer it stands in (that
// layer's figure of its day), or, at the top of a stack, a layer with no more than a sliver over
// it: the rent is written at its spike, the bus tickets nowhere. The same in stacked percentages,
// where every stack reaches the top of the plot.
TEST_F(ChartFrameTest, AStackedAreaLabelsEachLayerWhereTheLayerIs)
{
    TReportData december;
    FillDecember(december);
    for (const QSize size : {QSize(1200, 450), QSize(800, 360), QSize(1150, 720), QSize(950, 560)})
        for (int stackMode : {1, 2}) {
            SCOPED_TRACE(testing::Message() << (stackMode == 1 ? "stacked" : "percent") << " at " << size.width());
            frame->resize(size);
            frame->SetChartOptions(0, 2, false, true, true, false, false, static_cast<int8_t>(stackMode), true);
            frame->ShowTrendChart(december, kDollar);
            QCoreApplication::processEvents();
            TChartPane* pane = frame->Pane(0);
            const TPanePlan& plan = pane->Plan();
            const std::vector<TStackSegments> stacks = StackSegments(plan);
            const auto at = [&](int day, double value) { return pane->mapToPosition(QPointF(day, value)); };
            std::vector<QString> written;
            for (const auto& [text, box] : pane->ShownValueLabels()) {
                written.push_back(text);
                bool named = false;
                for (int day = 0; day < 31; ++day) {
                    const double x = at(day, 0).x();
                    if (x < box.left() - 10 || x > box.right() + 10) continue; // level with its point beside it
                    const auto d = static_cast<size_t>(day);
                    // The stack's top and bottom on the day.
                    double top = at(day, 0).y(), bottom = top;
                    for (size_t k = 0; k < plan.series.size(); ++k) {
                        top = std::min(top, at(day, stacks[k].top[d]).y());
                        bottom = std::max(bottom, at(day, stacks[k].bottom[d]).y());
                    }
                    for (size_t k = 0; k < plan.series.size(); ++k) {
                        if (FormatChartValue(plan.series[k].values[d], TChartValueFormat::Amount, 2) != text) continue;
                        const double t = at(day, stacks[k].top[d]).y(), b = at(day, stacks[k].bottom[d]).y();
                        const bool inside = box.center().y() > t && box.center().y() < b;
                        // At the top of the stack: less than a sliver over it, its own band a pixel
                        // or more (or nothing seen under it either).
                        const bool highest = t - top < ui::kLayerSliver && (b - t >= 1 || bottom - b < 1);
                        const bool overTheStack = highest && box.top() < top + 2.01 && box.bottom() > top - 3;
                        named = named || inside || overTheStack;
                    }
                }
                EXPECT_TRUE(named) << text.toStdString() << " at " << box.x() << ", " << box.y();
            }
            if (stackMode == 1 && size.width() >= 1150) {
                EXPECT_NE(std::find(written.begin(), written.end(), QStringLiteral("1450.00")), written.end());
            }
            EXPECT_EQ(std::find(written.begin(), written.end(), QStringLiteral("2.71")), written.end());
        }
}

// A lone area runs from 0 to its line, below zero as above: a balance of 3,000.00, -4,000.00 and
// 2,000.00 on three days, beside one of -6,000.00 on the first. Under the first series' line below
// zero and over it above zero the plot stays white (it was filled down to the plot's bottom, the
// month below zero an empty V); between the line and zero it is filled.
TEST_F(ChartFrameTest, AnAreaSpansFromZeroToItsLine)
{
    TReportData report;
    FillDayTrend(report, ADate::Encode(2026, 11, 1), ADate::Encode(2026, 11, 3),
                 {{101, 1, 3000}, {101, 2, -4000}, {101, 3, 2000}, {102, 1, -6000}});
    ASSERT_EQ(report.Series().front().key, 101u);
    frame->resize(900, 500);
    frame->SetChartOptions(0, 2, false, false, true, false, false, 0, false);
    frame->ShowTrendChart(report, kDollar);
    QCoreApplication::processEvents();
    TChartPane* pane = frame->Pane(0);
    const QImage picture = PanePicture();
    const auto at = [&](double x, double y) { return pane->mapToPosition(QPointF(x, y)); };
    // Between days 2 and 3 the first series climbs from -4,000.00 through 0 (at 1.667) to 2,000.00.
    struct Case {
        double x, y;
        bool filled;
    } cases[] = {
        {0.1, 1000, true},   {1.3, -1000, true},   {1.9, 700, true},    // between the line and 0
        {1.3, -4800, false}, {1.5, -3500, false},                       // under its line below zero
        {1.9, -1500, false}, {1.9, -3500, false}, {1.2, 2500, false},   // under 0 where it is above, over it
    };
    for (const Case& c : cases)
        EXPECT_EQ(Painted(picture, at(c.x, c.y)), c.filled) << c.x << ", " << c.y;
    // Its outline closes it along 0.
    for (QAbstractSeries* series : pane->series()) {
        const auto* area = qobject_cast<QAreaSeries*>(series);
        ASSERT_NE(area, nullptr);
        ASSERT_NE(area->lowerSeries(), nullptr);
        for (const QPointF& p : area->lowerSeries()->points()) EXPECT_EQ(p.y(), 0);
    }
}

// A chart of one period: a line's point is drawn as a marker with its figure beside it; an area's
// point as a band (the layers of a stack one over the other), each layer's figure inside its band.
// December's expenses by category as one month.
TEST_F(ChartFrameTest, AChartOfOnePeriodDrawsItsPointAndItsFigures)
{
    TReportData month;
    FillMonths(month, {{kHome, {1650.79}}, {kLoans, {508.04}}, {kFood, {346.73}}});
    const std::vector<QString> figures = {"1650.79", "508.04", "346.73"};
    for (const int stackMode : {-1, 0, 1}) { // lines, areas, stacked areas
        SCOPED_TRACE(stackMode);
        frame->resize(900, 450);
        frame->SetChartOptions(0, stackMode < 0 ? 0 : 2, false, true, true, false, false,
                               static_cast<int8_t>(std::max(stackMode, 0)), true);
        frame->ShowTrendChart(month, kDollar);
        QCoreApplication::processEvents();
        TChartPane* pane = frame->Pane(0);
        const TPanePlan& plan = pane->Plan();
        const std::vector<TStackSegments> stacks = StackSegments(plan);
        const QImage picture = PanePicture();
        const auto shown = pane->ShownValueLabels();
        for (size_t k = 0; k < plan.series.size(); ++k) {
            SCOPED_TRACE(figures[k].toStdString());
            const double top = stackMode == 1 ? stacks[k].top[0] : plan.series[k].values[0];
            const double bottom = stackMode == 1 ? stacks[k].bottom[0] : 0.0;
            const QPointF point = pane->mapToPosition(QPointF(0, top));
            // Drawn: the marker at its point, the band across the point and a little to either side.
            if (stackMode < 0) {
                // A round marker at least 7 pixels across.
                for (const QPointF off : {QPointF(0, 0), QPointF(-3, 0), QPointF(3, 0), QPointF(0, -3), QPointF(0, 3)})
                    EXPECT_TRUE(Painted(picture, point + off)) << off.x() << ", " << off.y();
            } else {
                for (const double x : {-0.2, 0.0, 0.2})
                    EXPECT_TRUE(Painted(picture, pane->mapToPosition(QPointF(x, (top + bottom) / 2))));
            }
            const auto label = std::find_if(shown.begin(), shown.end(), [&](const auto& l) { return l.first == figures[k]; });
            ASSERT_NE(label, shown.end());
            const QRectF box = label->second;
            if (stackMode == 1) {
                const double t = point.y(), b = pane->mapToPosition(QPointF(0, bottom)).y();
                EXPECT_TRUE(box.center().y() > t && box.center().y() < b);
            } else if (stackMode == 0) {
                // Over the band's top, at its point.
                EXPECT_NEAR(box.bottom(), point.y() - 2, 1.01);
                EXPECT_TRUE(box.left() <= point.x() && point.x() <= box.right());
            } else {
                // By its point: off the marker, within a marker's width of it.
                const double reach = LineMarkerSize(3) / 2;
                EXPECT_FALSE(box.adjusted(-reach + 0.01, -reach + 0.01, reach - 0.01, reach - 0.01).contains(point));
                EXPECT_TRUE(box.adjusted(-2 * reach, -2 * reach, 2 * reach, 2 * reach).contains(point));
            }
        }
    }
}

// The last period's label on the time axis is moved in as far as it needs, never left out: a year by
// month on the Reports section's chart at 1024 x 768, and printed on a portrait and a landscape page
// (laid out as the printed picture is, 1000 wide).
TEST_F(ChartFrameTest, TheLastPeriodIsNamedOnScreenAndOnPaper)
{
    TReportData year;
    FillMonths(year, {{kHome, std::vector<double>(12, 1650.79)}, {kFood, std::vector<double>(12, 346.73)}});
    frame->resize(860, 560);
    frame->SetChartOptions(0, 1, false, false, true, false, false, 0, true);
    frame->ShowTrendChart(year, kDollar);
    QCoreApplication::processEvents();
    const QStringList screen = frame->Pane(0)->ShownAxisLabels();
    ASSERT_FALSE(screen.isEmpty());
    EXPECT_EQ(screen.front(), QStringLiteral("January 2026"));
    EXPECT_EQ(screen.back(), QStringLiteral("December 2026"));
    for (const QSizeF page : {QSizeF(1000, 636), QSizeF(1000, 1272)}) {
        QGraphicsScene scene;
        auto* pane = new TChartPane;
        scene.addItem(pane);
        pane->Show(frame->Plan().panes[0], frame->font());
        pane->setGeometry(QRectF(QPointF(0, 0), page));
        pane->layout()->activate();
        const QStringList printed = pane->ShownAxisLabels();
        ASSERT_FALSE(printed.isEmpty());
        EXPECT_EQ(printed.back(), QStringLiteral("December 2026")) << page.height();
    }
}

// December by category and day in stacked bars and in stacked percentages, values shown, on panels
// of three widths: one rule for every segment. A figure is written inside its own segment,
// never across or on its edges; and every segment whose figure fits inside it with room to spare writes it.
TEST_F(ChartFrameTest, EveryBarLabelStandsInsideItsOwnSegment)
{
    TReportData december;
    FillDecember(december);
    int written = 0;
    for (const QSize size : {QSize(2000, 450), QSize(1200, 450), QSize(1150, 720), QSize(800, 360)})
        for (int stackMode : {1, 2}) {
            SCOPED_TRACE(testing::Message() << (stackMode == 1 ? "stacked" : "percent") << " at " << size.width());
            frame->resize(size);
            frame->SetChartOptions(0, 1, false, true, true, false, false, static_cast<int8_t>(stackMode), true);
            frame->ShowTrendChart(december, kDollar);
            QCoreApplication::processEvents();
            TChartPane* pane = frame->Pane(0);
            const QFontMetricsF metrics(pane->font());
            const TDrawing drawing = ReadDrawing(pane);
            const auto shown = pane->ShownValueLabels();
            for (const auto& [text, box] : shown) {
                ++written;
                const bool inside = std::any_of(drawing.bars.begin(), drawing.bars.end(), [&](const QRectF& bar) {
                    // Within the pixel of the segment's outline.
                    return bar.adjusted(0.99, 0.99, -0.99, -0.99).contains(box);
                });
                EXPECT_TRUE(inside) << text.toStdString() << " at " << box.x() << ", " << box.y() << " " << box.width();
            }
            // Each segment with room for its figure writes it.
            const TPanePlan& plan = pane->Plan();
            const std::vector<TStackSegments> stacks = StackSegments(plan);
            for (size_t k = 0; k < plan.series.size(); ++k)
                for (size_t d = 0; d < plan.series[k].values.size(); ++d) {
                    const double v = plan.series[k].values[d];
                    if (v == 0) continue;
                    const QRectF segment = QRectF(pane->mapToPosition(QPointF(d - plan.barWidth / 2, stacks[k].top[d])),
                                                  pane->mapToPosition(QPointF(d + plan.barWidth / 2, stacks[k].bottom[d])))
                                               .normalized();
                    const QString text = FormatChartValue(v, TChartValueFormat::Amount, 2);
                    if (metrics.horizontalAdvance(text) + 4 > segment.width() || metrics.height() + 4 > segment.height()) continue;
                    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const auto& label) {
                        return label.first == text && segment.contains(label.second);
                    })) << text.toStdString() << " on day " << d + 1 << " is not written";
                }
        }
    EXPECT_GT(written, 4);
}

// Charts whose points reach the top of the value axis, values shown: the cash flow of a week without
// income (every day's flow at or under 0, the top of the axis), December in stacked percentages (every
// stack reaches 100), and the forecast of a budget whose targets set the axis's top. Every label
// stands inside the plot, whole: moved in, or left out.
TEST_F(ChartFrameTest, EveryValueLabelStaysInsideThePlot)
{
    constexpr uint64_t kLeisureFlow = 301, kTransportFlow = 302, kHealthFlow = 303, kFoodFlow = 304;
    TReportData week;
    FillDayTrend(week, ADate::Encode(2026, 11, 7), ADate::Encode(2026, 11, 13),
                 {{kLeisureFlow, 2, -35}, {kTransportFlow, 3, -59.12}, {kHealthFlow, 4, -19.84},
                  {kFoodFlow, 5, -39.41}, {kFoodFlow, 6, -136.14}});
    TReportData december;
    FillDecember(december);
    // A month's target of 150.00 with 104.18 spent, and the months after it without a figure yet.
    std::vector<History> forecast = Months({{-150, -104.18}, {-150, 0}, {-150, 0}, {-150, 0}});
    struct Case {
        const char* what;
        std::function<void()> draw;
        QSize size;
        std::vector<QString> written; // figures with room to be written inside
    } cases[] = {
        {"a week's cash flow, lines",
         [&] {
             frame->SetChartOptions(0, 0, true, true, true, false, false, 0, true);
             frame->ShowTrendChart(week, kDollar);
         },
         QSize(1200, 700), {"-136.14", "-59.12"}},
        {"a week's cash flow, bars",
         [&] {
             frame->SetChartOptions(0, 1, true, true, true, false, false, 0, true);
             frame->ShowTrendChart(week, kDollar);
         },
         QSize(2000, 700), {"-136.14", "-59.12"}},
        {"December in stacked percentages, areas",
         [&] {
             frame->SetChartOptions(0, 2, true, true, true, false, false, 2, true);
             frame->ShowTrendChart(december, kDollar);
         },
         QSize(1200, 450), {}},
        {"December in stacked percentages, bars",
         [&] {
             frame->SetChartOptions(0, 1, true, true, true, false, false, 2, true);
             frame->ShowTrendChart(december, kDollar);
         },
         QSize(1200, 450), {}},
        {"a budget's forecast", [&] { frame->ShowBudgetChart(true, forecast, kDollar, 7, false); }, QSize(1200, 300), {"104.18"}},
        {"a budget's forecast, short", [&] { frame->ShowBudgetChart(true, forecast, kDollar, 7, false); }, QSize(1200, 170), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->resize(c.size);
        c.draw();
        QCoreApplication::processEvents();
        TChartPane* pane = frame->Pane(0);
        const QRectF plot = pane->plotArea();
        const auto shown = pane->ShownValueLabels();
        for (const auto& [text, box] : shown)
            EXPECT_TRUE(plot.contains(box)) << text.toStdString() << " at " << box.x() << ", " << box.y() << ", plot from "
                                            << plot.x() << ", " << plot.y();
        for (const QString& figure : c.written)
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const auto& label) { return label.first == figure; }))
                << figure.toStdString() << " is not written";
    }
}

// Pies of a month with amounts: income by accounts (the smallest slice lies near the top beside
// another small one) and expenses by category (three small slices at the top, beside a fourth):
// every slice is labelled, and each label stays whole on the pane.
TEST_F(ChartFrameTest, APieLabelsEverySliceWhoseLabelHasRoom)
{
    struct Case {
        const char* what;
        std::vector<double> amounts;
        QStringList labels;
    } cases[] = {
        {"income by accounts", {9556, 1000, 198}, {"9556.00", "1000.00", "198.00"}},
        {"expenses by category",
         {1650.79, 508.04, 346.73, 61.83, 54.9, 35, 19.84},
         {"1650.79", "508.04", "346.73", "61.83", "54.90", "35.00", "19.84"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TReportData report;
        report.ResetReport(0);
        report.SetDayCursor(ADate::Encode(2025, 10, 1));
        for (size_t i = 0; i < c.amounts.size(); ++i)
            report.AddValue(101 + i, ADate::Encode(2025, 10, 3 + static_cast<uint32_t>(i)), c.amounts[i], 1, false);
        report.AdvanceToPeriod(ADate::Encode(2025, 10, 30));
        report.SortSeries();
        for (TTrendData& s : report.Series()) s.name = QStringLiteral("Account %1").arg(s.key);
        frame->resize(900, 400);
        frame->SetChartOptions(0, 0, false, true, true, false, false, 0, false);
        frame->ShowSummaryChart(report, kDollar);
        QCoreApplication::processEvents();
        TChartPane* pane = frame->Pane(0);
        QStringList labelled;
        for (const auto& [text, box] : pane->ShownPieLabels()) {
            labelled << text;
            EXPECT_TRUE(QRectF(QPointF(0, 0), pane->size()).contains(box)) << text.toStdString();
        }
        EXPECT_EQ(labelled, c.labels);
    }
}

// Names too long for the room end in "…": a pie's slice whose name runs past the pane's side keeps its
// label, cut, among smaller slices labelled whole; and a legend of 35 series on the Reports section's
// chart at 1024 x 768, its names cut to their columns, every entry written, none over another or
// over the plot.
TEST_F(ChartFrameTest, NamesThatDoNotFitEndInAnEllipsis)
{
    const QString ellipsis(QChar(0x2026));
    {
        const std::vector<double> shares = {33.3, 10.3, 7.4, 7.0, 6.7, 4.8, 3.8, 3.5, 3.4, 2.7, 2.7,
                                            2.1, 1.9, 1.6, 1.6, 1.6, 1.6, 1.6, 1.2, 0.6, 0.6};
        QStringList names;
        for (size_t i = 0; i < shares.size(); ++i)
            names.append(i == 2 ? QStringLiteral("Computer software licences, cloud storage and the printer's ink "
                                                 "for the study upstairs")
                                : QStringLiteral("Category %1").arg(i));
        const TPanePlan plan = NamedPie(shares, names, true);
        const TSeriesPlan& pie = plan.series.front();
        QGraphicsScene scene;
        auto* pane = new TChartPane;
        scene.addItem(pane);
        pane->Show(plan, frame->font());
        pane->setGeometry(QRectF(0, 0, 860, 560));
        pane->layout()->activate();
        const auto shown = pane->ShownPieLabels();
        const auto third = std::find_if(shown.begin(), shown.end(),
                                        [](const auto& l) { return l.first.startsWith(QStringLiteral("Computer")); });
        ASSERT_NE(third, shown.end());
        EXPECT_TRUE(third->first.endsWith(ellipsis + QStringLiteral(": 7.4 %"))) << third->first.toStdString();
        const QFontMetricsF metrics(frame->font());
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(shown[i].first.toStdString());
            EXPECT_TRUE(QRectF(QPointF(0, 0), pane->size()).contains(shown[i].second));
            EXPECT_LE(metrics.horizontalAdvance(shown[i].first), shown[i].second.width() + 0.5);
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.intersects(shown[j].second)) << shown[j].first.toStdString();
        }
        // The smaller slices labelled whole are the larger of them: none is left out while a smaller
        // one is labelled.
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const auto& l) {
            return l.first.startsWith(QStringLiteral("Category ")) && l.first.endsWith(QStringLiteral(": 1.6 %"));
        }));
        ASSERT_EQ(pie.values.size(), static_cast<size_t>(pie.pointNames.size()));
        const auto labelled = [&](size_t i) {
            const QString& name = pie.pointNames[static_cast<qsizetype>(i)];
            const QString start = name.size() > 20 ? name.left(8) : name + QLatin1Char(':');
            return std::any_of(shown.begin(), shown.end(), [&](const auto& l) { return l.first.startsWith(start); });
        };
        double smallestShown = 1e9;
        for (size_t i = 0; i < pie.values.size(); ++i)
            if (labelled(i)) smallestShown = std::min(smallestShown, pie.values[i]);
        for (size_t i = 0; i < pie.values.size(); ++i)
            if (pie.values[i] > smallestShown) {
                EXPECT_TRUE(labelled(i)) << pie.pointNames[static_cast<qsizetype>(i)].toStdString();
            }
    }
    {
        TReportData report;
        std::vector<std::pair<uint64_t, std::vector<double>>> series;
        for (uint64_t k = 0; k < 35; ++k) series.push_back({500 + k, std::vector<double>(12, 100.0 + static_cast<double>(k))});
        FillMonths(report, series);
        for (TTrendData& s : report.Series())
            s.name = QStringLiteral("Household expense number %1 with a rather long name").arg(s.key);
        frame->resize(860, 560);
        frame->SetChartOptions(0, 0, true, false, true, false, false, 0, true);
        frame->ShowTrendChart(report, kDollar);
        QCoreApplication::processEvents();
        TChartPane* pane = frame->Pane(0);
        const auto legend = pane->ShownLegend();
        ASSERT_EQ(legend.size(), 35u);
        const QFontMetricsF metrics(frame->font());
        for (size_t i = 0; i < legend.size(); ++i) {
            const auto& [text, box] = legend[i];
            SCOPED_TRACE(text.toStdString());
            const QString name = pane->Plan().series[i].name;
            EXPECT_TRUE(text == name || (text.endsWith(ellipsis) && text.size() > 3 && name.startsWith(text.chopped(1))));
            EXPECT_LE(metrics.horizontalAdvance(text), box.width() + 0.5);
            EXPECT_TRUE(QRectF(QPointF(0, 0), pane->size()).contains(box));
            EXPECT_LE(box.bottom(), pane->plotArea().top());
            for (size_t j = i + 1; j < legend.size(); ++j)
                EXPECT_FALSE(box.intersects(legend[j].second)) << legend[j].first.toStdString();
        }
    }
}

// Names that hold emoji (written in another font, whose glyphs the metrics' bounding box can
// measure narrower than they are written): every label of a pie is as wide as it is written, so
// that a label cut to its room keeps its first letters and its whole figure, amounts and shares,
// wide and narrow panes alike.
TEST_F(ChartFrameTest, APieLabelOfEmojiKeepsItsStartAndItsFigure)
{
    const QStringList names = {
        QStringLiteral("08 🍕🍔🍟 Fast food on the way home after work on weeknights 🚗💨"),
        QStringLiteral("03 🏠 Rent 🔑"),
        QStringLiteral("11 🎁🎄 Presents for the family and friends at the end of the year 🎅"),
        QStringLiteral("05 ⚡💡 Electricity"),
        QStringLiteral("09 🚌🚆 Tickets for the bus and the train into town and back 🎫"),
        QStringLiteral("02 🛒 Groceries"),
    };
    const std::vector<double> amounts = {882.48, 3021.48, 412.1, 190.75, 96.3, 45.2};
    const QFontMetricsF metrics(frame->font());
    for (const bool percent : {false, true})
        for (const QSizeF size : {QSizeF(900, 400), QSizeF(620, 360), QSizeF(440, 300)}) {
            SCOPED_TRACE(testing::Message() << (percent ? "shares " : "amounts ") << size.width() << " x " << size.height());
            const TPanePlan plan = NamedPie(amounts, names, percent);
            QGraphicsScene scene;
            auto* pane = new TChartPane;
            scene.addItem(pane);
            pane->Show(plan, frame->font());
            pane->setGeometry(QRectF(QPointF(0, 0), size));
            pane->layout()->activate();
            const auto shown = pane->ShownPieLabels();
            EXPECT_GE(shown.size(), 3u);
            double whole = 0;
            for (double v : amounts) whole += v;
            for (const auto& [text, box] : shown) {
                SCOPED_TRACE(text.toStdString());
                const auto at = std::find_if(names.begin(), names.end(),
                                             [&](const QString& name) { return text.startsWith(name.left(3)); });
                ASSERT_NE(at, names.end());
                const double value = amounts[static_cast<size_t>(std::distance(names.begin(), at))];
                const QString figure = percent ? FormatChartValue(100 * value / whole, TChartValueFormat::Percent, 1) + " %"
                                               : FormatChartValue(value, TChartValueFormat::Amount, 2);
                EXPECT_TRUE(text.endsWith(QStringLiteral(": ") + figure));
                EXPECT_LE(metrics.horizontalAdvance(text), box.width() + 0.5);
                EXPECT_LE(metrics.boundingRect(text).width(), box.width() + 0.5);
                EXPECT_TRUE(QRectF(QPointF(0, 0), pane->size()).contains(box));
            }
        }
}

TEST_F(ChartFrameTest, NothingIsDrawnBeforeInitOrAfterDeinit)
{
    TChartFrame fresh;
    fresh.ShowBudgetChart(true, Months({{-100, -120}}), kDollar, 7, true);
    EXPECT_TRUE(fresh.Pane(0)->series().isEmpty());
    fresh.Clear();

    frame->ShowBudgetChart(true, Months({{-100, -120}}), kDollar, 7, true);
    frame->Deinit();
    frame->Clear(); // the chart stays as drawn
    EXPECT_FALSE(frame->Pane(0)->series().isEmpty());
    frame->ShowBudgetChart(true, Months({}), kDollar, 7, true);
    EXPECT_FALSE(frame->Pane(0)->series().isEmpty());
    // A new Init is taken after Deinit.
    frame->Init(nullptr, QStringLiteral("Other"), db.get());
    EXPECT_EQ(frame->SettingsSection(), QStringLiteral("Other"));
}

TEST_F(ChartFrameTest, ClearEmptiesEveryPane)
{
    frame->ShowBudgetChart(true, Flat(5), kDollar, 7, true);
    frame->Clear();
    for (int i = 0; i < frame->PaneCount(); ++i) {
        EXPECT_TRUE(frame->Pane(i)->series().isEmpty()) << i;
        EXPECT_TRUE(frame->Pane(i)->ShownAxisLabels().isEmpty()) << i;
    }
    // A drawing without periods: empty series, the range 0 to -1.
    frame->ShowBudgetChart(true, Months({}), kDollar, 7, true);
    EXPECT_EQ(frame->Plan().panes[0].rangeTo, -1);
    EXPECT_EQ(Bars()->barSets()[0]->count(), 0);
}

TEST_F(ChartFrameTest, ZoomFromTheMenuAndTheWheel)
{
    frame->ShowBudgetChart(true, Flat(12), kDollar, 30, true);
    QValueAxis* x = frame->Pane(0)->AxisX();
    EXPECT_EQ(x->min(), -0.5);
    EXPECT_EQ(x->max(), 11.5);

    frame->BtZoomIn->trigger();
    EXPECT_EQ(frame->ZoomLevel(), 1);
    EXPECT_EQ(x->min(), 0.5);
    EXPECT_EQ(x->max(), 10.5);
    EXPECT_EQ(frame->Pane(0)->ShownAxisLabels().first(), QStringLiteral("February 2024"));

    // In until fewer than 4 points' span is left: 1..10, 2..9, 3..8, 4..7 (span 3) stops.
    for (int i = 0; i < 10; ++i)
        frame->BtZoomIn->trigger();
    EXPECT_EQ(frame->ZoomLevel(), 4);
    EXPECT_EQ(frame->Plan().panes[0].rangeFrom, 4);
    EXPECT_EQ(frame->Plan().panes[0].rangeTo, 7);

    // The wheel: a notch back zooms out; after a new drawing at most two steps out take effect.
    QChartView* view = frame->PaneView(0);
    const QPointF centre(view->width() / 2.0, view->height() / 2.0);
    QWheelEvent wheel(centre, view->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_EQ(frame->ZoomLevel(), 3);
    EXPECT_TRUE(wheel.isAccepted());

    frame->ShowBudgetChart(true, Flat(12), kDollar, 30, true);
    EXPECT_EQ(frame->ZoomLevel(), 0);
    for (int i = 0; i < 5; ++i)
        frame->BtZoomOut->trigger();
    EXPECT_EQ(frame->ZoomLevel(), -2);
    EXPECT_EQ(frame->Plan().panes[0].rangeFrom, -2);
    EXPECT_EQ(frame->Plan().panes[0].rangeTo, 13);

    // The popup menu holds both commands.
    EXPECT_EQ(frame->ZoomMenu->actions(), (QList<QAction*>{frame->BtZoomIn, frame->BtZoomOut}));
}

// A trend without its amount pane: the zoom and pan limits are those of the first pane shown.
TEST_F(ChartFrameTest, ZoomAndPanFollowTheFirstShownPane)
{
    TReportData report;
    report.ResetReport(0);
    report.SetGrouping(pkMonth);
    report.SetDayCursor(ADate::Encode(2024, 0, 1));
    for (uint32_t m = 0; m < 12; ++m)
        report.AddValue(100, ADate::Encode(2024, m, 10), 10.0 * (m + 1), m + 1, false);
    report.AdvanceToPeriod(ADate::Encode(2024, 11, 31));
    report.SortSeries();
    frame->SetChartOptions(0, 0, false, false, false, true, true, 0, true);
    frame->ShowTrendChart(report, kDollar);
    ASSERT_FALSE(frame->Plan().panes.at(0).shown);
    ASSERT_EQ(frame->Plan().FirstShownPane(), 1);

    frame->Zoom(+1);
    EXPECT_EQ(frame->ZoomLevel(), 1);
    for (int p : {1, 2}) {
        EXPECT_EQ(frame->Plan().panes[static_cast<size_t>(p)].rangeFrom, 1) << p;
        EXPECT_EQ(frame->Plan().panes[static_cast<size_t>(p)].rangeTo, 10) << p;
        EXPECT_EQ(frame->Pane(p)->AxisX()->min(), 0.5) << p;
    }
    frame->Pan(+5);
    EXPECT_EQ(frame->Plan().panes[1].rangeFrom, 2);
    EXPECT_EQ(frame->Plan().panes[1].rangeTo, 11);
    EXPECT_EQ(frame->Pane(2)->AxisX()->max(), 11.5);
}

TEST_F(ChartFrameTest, PanningMovesAZoomedRangeWithinThePoints)
{
    frame->ShowBudgetChart(true, Flat(12), kDollar, 30, true);
    frame->Zoom(+1);
    frame->Zoom(+1); // 2..9
    frame->Pan(-5);
    EXPECT_EQ(frame->Plan().panes[0].rangeFrom, 0);
    EXPECT_EQ(frame->Plan().panes[0].rangeTo, 7);
    frame->Pan(100);
    EXPECT_EQ(frame->Plan().panes[0].rangeFrom, 4);
    EXPECT_EQ(frame->Plan().panes[0].rangeTo, 11);
    EXPECT_EQ(frame->Pane(0)->AxisX()->max(), 11.5);

    // The keyboard on the pane: the arrows move the range, + and - zoom.
    QChartView* view = frame->PaneView(0);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(frame->Plan().panes[0].rangeFrom, 3);
    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_EQ(frame->ZoomLevel(), 3);
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_EQ(frame->ZoomLevel(), 2);
    EXPECT_EQ(frame->Plan().panes[0].rangeFrom, 3);
    EXPECT_EQ(frame->Plan().panes[0].rangeTo, 10);

    // A drag to the right shows earlier points.
    frame->ShowBudgetChart(true, Flat(12), kDollar, 30, true);
    frame->Zoom(+1);
    frame->Zoom(+1);
    QCoreApplication::processEvents();
    const QRectF plot = frame->Pane(0)->plotArea();
    const double perPoint = plot.width() / (frame->Pane(0)->AxisX()->max() - frame->Pane(0)->AxisX()->min());
    const QPoint start = plot.center().toPoint();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start) + QPointF(perPoint * 2.5, 0), view->viewport()->mapToGlobal(QPointF(start) + QPointF(perPoint * 2.5, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(int(perPoint * 2.5), 0));
    EXPECT_EQ(frame->Plan().panes[0].rangeFrom, 0);
    EXPECT_EQ(frame->Plan().panes[0].rangeTo, 7);
}

TEST_F(ChartFrameTest, PrintsThePictureOfTheChart)
{
    frame->ShowBudgetChart(true, Months({{-100, -120}, {-100, -60}, {-100, -100}}), kDollar, 7, true);
    uitest::RecordingCanvas canvas(4800, 6000);
    int y = 100;
    frame->PrintChart(canvas, y, 100, 0.5);
    const auto pictures = canvas.Ops("picture");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->rect, QRect(100, 100, 4600, 2300));
    EXPECT_EQ(pictures[0]->picture.size(), QSize(2000, 1000));
    EXPECT_EQ(y, 2400);
    // The picture shows the green of the reached amounts.
    const QImage& picture = pictures[0]->picture;
    int green = 0;
    for (int py = 0; py < picture.height(); py += 4)
        for (int px = 0; px < picture.width(); px += 4) {
            const QColor c = picture.pixelColor(px, py);
            green += c.green() > 140 && c.red() < 140 && c.blue() < 120;
        }
    EXPECT_GT(green, 1000);

    // No room left on the page: nothing printed, the line stays.
    int bottom = 5950;
    frame->PrintChart(canvas, bottom, 100, 0.5);
    EXPECT_EQ(canvas.Ops("picture").size(), 1u);
    EXPECT_EQ(bottom, 5950);
}

} // namespace
