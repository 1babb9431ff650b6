// Where a pane writes the values of its points, over many generated panes: lines, bars side by side,
// areas, stacks and stacks to 100 % of a month's days or a year's, sparse or full, with figures above
// and below zero, now and then one on the top of the value axis, laid out on plots of many sizes.
// Every label written stands whole inside the plot, clear (of the other labels, of every line by half
// its pen, of every bar but its own, of the texts around the plot) and at its own point, over its own
// bar, inside its own segment, or, in a stacked area, in its own layer; the labels that compete for
// room give it to the larger figure; a zero never takes a figure's room; what the pane writes is
// exactly what is checked.
#include <gtest/gtest.h>

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

#include "ui/charts/ChartPlan.h"
#include "ui/charts/ValueLabels.h"

using namespace ui;

namespace {

constexpr double kEps = 1e-6;

// A font of digits 7 pixels wide, 11 above the baseline and 3 under it.
TLabelFont DigitFont()
{
    TLabelFont font;
    font.width = [](const QString& text) { return 7.0 * static_cast<double>(text.size()); };
    font.ascent = 11;
    font.descent = 3;
    return font;
}

// One generated pane, laid out, with what its labels keep off.
struct TGeneratedPane {
    TPanePlan pane;
    TPaneGeometry geometry;
    std::vector<QRectF> texts;
};

TGeneratedPane Generate(std::mt19937& random)
{
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    const auto chance = [&](double p) { return uniform(0, 1) < p; };
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    TGeneratedPane g;
    TPanePlan& pane = g.pane;
    static constexpr TSeriesShape kShapes[] = {TSeriesShape::Line,        TSeriesShape::Bar,
                                               TSeriesShape::Area,        TSeriesShape::StackedBar,
                                               TSeriesShape::StackedArea, TSeriesShape::PercentBar,
                                               TSeriesShape::PercentArea};
    const TSeriesShape shape = kShapes[pick(0, 6)];
    const bool year = chance(0.12); // a year graphed by day
    const int series = pick(1, 8);
    const int points = year ? 365 : pick(2, 40);
    const double zeros = year ? uniform(0.6, 0.97) : uniform(0, 0.95); // a day trend of expenses is mostly zeros
    const bool belowZero = chance(0.3);    // a cash flow or a balance
    const bool allBelow = belowZero && chance(0.3); // every figure below zero: stacks under the axis
    const bool flat = chance(0.15);        // a balance that stands still: equal figures side by side
    pane.decimals = 2;
    pane.barWidth = chance(0.5) ? 0.8 : uniform(0.3, 0.99);
    pane.zeroBased = chance(0.5);
    pane.valueTotals = shape == TSeriesShape::StackedBar && chance(0.5);
    for (int k = 0; k < series; ++k) {
        TSeriesPlan s;
        s.shape = shape;
        s.showValues = true;
        s.lineWidth = shape == TSeriesShape::Line ? 3 : IsAreaShape(shape) ? 2 : 0;
        const double level = std::exp(uniform(std::log(0.5), std::log(5000)));
        for (int i = 0; i < points; ++i) {
            double v = 0;
            if (flat)
                v = std::round(level * 100) / 100;
            else if (!chance(zeros))
                v = std::round(std::exp(uniform(std::log(0.5), std::log(5000))) * 100) / 100;
            if (allBelow || (belowZero && chance(0.5)))
                v = -v;
            s.values.push_back(v);
        }
        pane.series.push_back(std::move(s));
    }
    // Now and then a figure on the top (or the bottom) of the value axis: a round one beyond all the
    // others, which the axis takes for its end. (Stacks to 100 % reach the top everywhere.)
    if (!IsStackedShape(shape) && chance(0.3)) {
        double far = 0;
        for (const TSeriesPlan& s : pane.series)
            for (double v : s.values)
                far = std::max(far, std::fabs(v));
        double end = 100;
        for (const double round : {100.0, 200.0, 500.0, 1000.0, 1500.0, 2000.0, 5000.0, 10000.0})
            if (round > far) {
                end = round;
                break;
            }
        TSeriesPlan& s = pane.series[static_cast<size_t>(pick(0, series - 1))];
        s.values[static_cast<size_t>(pick(0, points - 1))] = allBelow ? -end : end;
    }
    // A summary's bars: one series, a colour per point, the whole width of each.
    if (shape == TSeriesShape::Bar && series == 1 && chance(0.5))
        pane.series[0].pointColours.assign(static_cast<size_t>(points), QColor(Qt::red));
    pane.rangeFrom = 0;
    pane.rangeTo = points - 1;
    if (chance(0.2)) { // zoomed in
        pane.rangeFrom = pick(0, points - 1);
        pane.rangeTo = pick(pane.rangeFrom, points - 1);
    }

    TPaneGeometry& geometry = g.geometry;
    geometry.plot = QRectF(uniform(30, 80), uniform(20, 80), year ? uniform(600, 1300) : uniform(150, 1300), uniform(60, 500));
    geometry.xMin = pane.rangeFrom - 0.5;
    geometry.xMax = pane.rangeTo + 0.5;
    const TValueRange range = PaneValueRange(pane);
    geometry.yMin = range.min;
    geometry.yMax = range.max;
    // The value axis's numbers left of the plot, the X labels under it, a legend above it, and now
    // and then a text over the plot.
    const QRectF& plot = geometry.plot;
    for (int t = 0; t < range.tickCount; ++t) {
        const double y = plot.bottom() - plot.height() * t / (range.tickCount - 1);
        g.texts.emplace_back(plot.left() - 45, y - 7, 40, 14);
    }
    for (int i = pane.rangeFrom; i <= pane.rangeTo; ++i)
        g.texts.emplace_back(geometry.Map(i, 0).x() - 7, plot.bottom() + (i % 2 == 0 ? 6 : 20), 14, 14);
    g.texts.emplace_back(plot.center().x() - 100, plot.top() - 40, 200, 16);
    if (chance(0.3))
        g.texts.emplace_back(uniform(plot.left(), plot.right()), uniform(plot.top(), plot.bottom()), uniform(10, 80), 14);
    return g;
}

// Whether any point of the segment lies inside the box (not on its edge): the parts of the segment
// within the box's columns and within its rows overlap.
bool Enters(const QLineF& line, const QRectF& box)
{
    // The open interval of t in [0, 1] where from + t * d lies strictly between low and high.
    const auto within = [](double from, double d, double low, double high) -> std::pair<double, double> {
        if (std::fabs(d) < 1e-12)
            return from > low + kEps && from < high - kEps ? std::pair{0.0, 1.0} : std::pair{1.0, 0.0};
        double a = (low - from) / d, b = (high - from) / d;
        if (a > b) std::swap(a, b);
        return {std::max(a, 0.0), std::min(b, 1.0)};
    };
    const auto [x0, x1] = within(line.x1(), line.dx(), box.left(), box.right());
    const auto [y0, y1] = within(line.y1(), line.dy(), box.top(), box.bottom());
    return std::max(x0, y0) + 1e-9 < std::min(x1, y1);
}

bool Near(const QRectF& a, const QRectF& b, double gap)
{
    const QRectF grown = a.adjusted(-gap + kEps, -gap + kEps, gap - kEps, gap - kEps);
    return grown.left() < b.right() && b.left() < grown.right() && grown.top() < b.bottom() && b.top() < grown.bottom() &&
           b.width() > 0 && b.height() > 0;
}

bool Same(const QPointF& a, const QPointF& b)
{
    return std::fabs(a.x() - b.x()) < kEps && std::fabs(a.y() - b.y()) < kEps;
}

TEST(ValueLabelPlaces, OverManyGeneratedPanesEveryLabelIsClearAndTheLargerFigureWins)
{
    std::mt19937 random(20261217);
    const TLabelFont font = DigitFont();
    const double gap = kValueLabelGap;
    int written = 0, besideTheirPoint = 0, leftForALarger = 0, zerosWritten = 0, belowTheirPoint = 0, inSegments = 0,
        inLayers = 0, overStacks = 0, movedInside = 0, yearsWritten = 0, writtenElsewhere = 0, insideBars = 0;
    for (int n = 0; n < 600; ++n) {
        const TGeneratedPane g = Generate(random);
        SCOPED_TRACE(testing::Message() << "pane " << n);
        const TSeriesShape shape = g.pane.series[0].shape;
        const bool layers = shape == TSeriesShape::StackedArea || shape == TSeriesShape::PercentArea;
        const std::vector<TValueLabel> all = PaneValueLabels(g.pane);
        const TValueLabelLayout layout = LayValueLabels(all, g.geometry, font);
        const QRectF room = ValueLabelRoom(g.geometry.plot);
        const QRectF& plot = g.geometry.plot;
        const TLabelObstacles obstacles = PaneObstacles(g.pane, g.geometry, g.texts);
        const auto& labels = layout.labels;
        const auto places = ValueLabelPlaces(labels, layout.boxes, layout.points, room, gap, obstacles, layout.overs);
        const auto placed = PlaceValueLabels(labels, layout.boxes, layout.points, room, gap, obstacles, layout.overs);
        ASSERT_EQ(places.size(), labels.size());
        ASSERT_EQ(placed.size(), labels.size());

        // What the pane paints is what is checked here.
        const std::vector<TWrittenValue> painted = WriteValueLabels(g.pane, all, g.geometry, font, g.texts);
        std::vector<std::pair<QString, QRectF>> expected, actual;
        for (size_t i = 0; i < labels.size(); ++i)
            if (placed[i]) expected.emplace_back(labels[i].text, *placed[i]);
        for (const TWrittenValue& w : painted) actual.emplace_back(w.text, w.box);
        ASSERT_EQ(actual, expected);

        const auto bars = PaneBars(g.pane);
        ASSERT_EQ(bars.size(), obstacles.bars.size());
        const double margin = obstacles.lineMargin;
        // Every line the pane draws, closing edges of areas too, in pixels.
        std::vector<QLineF> drawn;
        const auto map = [&](double x, double y) { return g.geometry.Map(x, y); };
        const std::vector<TStackSegments> stacks = StackSegments(g.pane);
        for (size_t k = 0; k < g.pane.series.size(); ++k) {
            const TSeriesPlan& s = g.pane.series[k];
            const auto polyline = [&](const std::vector<double>& values) {
                for (size_t i = 1; i < values.size(); ++i)
                    drawn.emplace_back(map(double(i - 1), std::isfinite(values[i - 1]) ? values[i - 1] : 0),
                                       map(double(i), std::isfinite(values[i]) ? values[i] : 0));
            };
            if (s.shape == TSeriesShape::Line) {
                polyline(s.values);
            } else if (s.shape == TSeriesShape::Area) {
                // From 0 up (or down) to its line, closed at either end.
                const std::vector<double> zeros(s.values.size(), 0.0);
                polyline(s.values);
                polyline(zeros);
                const size_t last = s.values.size() - 1;
                const auto value = [](double v) { return std::isfinite(v) ? v : 0.0; };
                drawn.emplace_back(map(0, 0), map(0, value(s.values[0])));
                drawn.emplace_back(map(double(last), 0), map(double(last), value(s.values[last])));
            } else if (layers) {
                polyline(stacks[k].top);
                polyline(stacks[k].bottom);
                const size_t last = s.values.size() - 1;
                drawn.emplace_back(map(0, stacks[k].bottom[0]), map(0, stacks[k].top[0]));
                drawn.emplace_back(map(double(last), stacks[k].bottom[last]), map(double(last), stacks[k].top[last]));
            }
        }
        // Whether a box at label i's place keeps clear of everything drawn but the other labels.
        const auto clearOfTheDrawing = [&](size_t i, const QRectF& box) -> std::string {
            if (box.left() < plot.left() - kEps || box.right() > plot.right() + kEps || box.top() < plot.top() - kEps ||
                box.bottom() > plot.bottom() + kEps)
                return "off the plot";
            if (box.left() < room.left() - kEps || box.right() > room.right() + kEps || box.top() < room.top() - kEps ||
                box.bottom() > room.bottom() + kEps)
                return "off the room";
            const QRectF clear = box.adjusted(-margin, -margin, margin, margin);
            for (const QLineF& line : drawn)
                if (Enters(line, clear))
                    return "on a line";
            // (A bar's own figure may stand inside its top, within its outline.)
            const bool insideOwn = !labels[i].centred && labels[i].bar >= 0 && !labels[i].band &&
                                   obstacles.bars[static_cast<size_t>(labels[i].bar)]
                                       .adjusted(1 - kEps, 1 - kEps, -1 + kEps, -1 + kEps)
                                       .contains(box);
            for (size_t k = 0; k < obstacles.bars.size(); ++k)
                if (!((labels[i].centred || insideOwn) && static_cast<int>(k) == labels[i].bar) &&
                    Near(box, obstacles.bars[k], 1))
                    return "on a bar";
            if (labels[i].centred) {
                const QRectF& own = obstacles.bars[static_cast<size_t>(labels[i].bar)];
                if (!own.adjusted(-kEps, -kEps, kEps, kEps).contains(box))
                    return "across its segment's edge";
            }
            for (const QRectF& text : g.texts)
                if (Near(box, text, gap))
                    return "on a text";
            // The label of a line's point keeps off the points of the other figures of lines.
            if (!labels[i].centred && labels[i].bar < 0 && !layers)
                for (size_t j = 0; j < labels.size(); ++j) {
                    if (j == i || labels[j].zero || labels[j].centred || labels[j].bar >= 0 ||
                        Same(layout.points[j], layout.points[i]))
                        continue;
                    const QRectF around = labels[j].index == labels[i].index ? box.adjusted(-gap, -gap, gap, gap) : box;
                    if (around.contains(layout.points[j]))
                        return "at another figure's point";
                }
            return {};
        };
        // Whether a label of a stacked area at this place names a layer of its day: its text is that
        // layer's figure, and it stands in that layer's band, or at the top of the stack where no
        // more than a sliver lies over that layer.
        // Whether a box's middle stands above every layer of the stacked areas.
        const auto aboveTheAreas = [&](const QRectF& box) {
            const double x = g.geometry.xMin + (box.center().x() - plot.left()) / plot.width() * (g.geometry.xMax - g.geometry.xMin);
            const double last = static_cast<double>(g.pane.series[0].values.size() - 1);
            if (x <= 0 || x >= last)
                return true;
            const auto i = static_cast<size_t>(std::floor(x));
            for (size_t k = 0; k < stacks.size(); ++k) {
                for (const std::vector<double>* edge : {&stacks[k].top, &stacks[k].bottom}) {
                    const QPointF a = map(double(i), (*edge)[i]), b = map(double(i + 1), (*edge)[i + 1]);
                    if (box.center().y() >= a.y() + (b.y() - a.y()) * (box.center().x() - a.x()) / (b.x() - a.x()))
                        return false;
                }
            }
            return true;
        };
        const auto namesItsLayer = [&](const TValueLabel& label, const QRectF& box) {
            const auto day = static_cast<size_t>(label.index);
            const double x = map(label.index, 0).x();
            if (x < box.left() - gap - margin - 6 - kEps || x > box.right() + gap + margin + 6 + kEps)
                return false;
            double top = map(label.index, 0).y(), bottom = top;
            for (size_t k = 0; k < g.pane.series.size(); ++k)
                for (const double v : {stacks[k].top[day], stacks[k].bottom[day]}) {
                    top = std::min(top, map(label.index, v).y());
                    bottom = std::max(bottom, map(label.index, v).y());
                }
            for (size_t k = 0; k < g.pane.series.size(); ++k) {
                if (FormatChartValue(g.pane.series[k].values[day], g.pane.series[k].format, 2) != label.text)
                    continue;
                const double t = map(label.index, stacks[k].top[day]).y(), b = map(label.index, stacks[k].bottom[day]).y();
                const double y = box.center().y();
                // At the top of the stack there: growing upwards, less than a sliver under the
                // stack's top, its own band a pixel or more (or nothing seen under it either).
                const bool highest = t <= b && t - top < kLayerSliver && (b - t >= 1 || bottom - b < 1);
                // (Over the stack, or level with its top beside it, within the gap where that is the plot's edge.)
                if ((y > std::min(t, b) && y < std::max(t, b)) ||
                    (highest && box.top() < top + gap + kEps && box.bottom() > top - 3 && aboveTheAreas(box)))
                    return true;
            }
            return false;
        };

        std::vector<bool> figureAt(400, false);
        for (const TValueLabel& label : labels)
            if (!label.zero && label.index >= 0 && label.index < 400) figureAt[static_cast<size_t>(label.index)] = true;

        // Whether a box comes within the gap of a label written, other than label i's.
        const auto nearWritten = [&](size_t i, const QRectF& box) {
            for (size_t j = 0; j < labels.size(); ++j)
                if (j != i && placed[j] && Near(box, *placed[j], gap)) return true;
            return false;
        };
        // Whether label i could stand at a box: inside the room, clear of the drawing and of the
        // labels written.
        const auto freeFor = [&](size_t i, const QRectF& box) {
            return room.adjusted(-kEps, -kEps, kEps, kEps).contains(box) && clearOfTheDrawing(i, box).empty() &&
                   !nearWritten(i, box);
        };
        for (size_t i = 0; i < labels.size(); ++i) {
            const TValueLabel& label = labels[i];
            const QPointF p = layout.points[i];
            SCOPED_TRACE(label.text.toStdString() + " at index " + std::to_string(label.index));
            const bool ofALine = !label.centred && label.bar < 0 && !label.band;
            // The place over its point, moved inside the room.
            QRectF overPlace = layout.boxes[i];
            overPlace.moveLeft(std::clamp(overPlace.left(), room.left(), room.right() - overPlace.width()));
            overPlace.moveTop(std::clamp(overPlace.top(), room.top(), room.bottom() - overPlace.height()));
            if (placed[i]) {
                ASSERT_TRUE(places[i]);
                if (*placed[i] != *places[i]) {
                    // Written elsewhere: a figure (of a line, a bar or a layer) whose place a
                    // figure at least as large took first.
                    EXPECT_TRUE(!label.centred && !label.zero);
                    bool taken = false;
                    for (size_t j = 0; j < labels.size(); ++j)
                        if (j != i && placed[j] && Near(*places[i], *placed[j], gap) && !labels[j].zero &&
                            std::fabs(labels[j].value) >= std::fabs(label.value) - kEps)
                            taken = true;
                    EXPECT_TRUE(taken) << "written away from its place, though no figure as large took it";
                    ++writtenElsewhere;
                }
                EXPECT_NEAR(placed[i]->width(), layout.boxes[i].width(), kEps); // whole
                EXPECT_NEAR(placed[i]->height(), font.Height(), kEps);
                yearsWritten += g.pane.series[0].values.size() == 365 ? 1 : 0;
            } else if (ofALine && !label.zero && layout.boxes[i].width() <= room.width()) {
                // A figure of a line is left out only where every side of its point is taken: over
                // it, under it, level with it to the right and to the left.
                const QRectF& box = layout.boxes[i];
                const double off = gap + obstacles.lineMargin;
                const QRectF across = label.below ? box.translated(0, p.y() - 2 - box.bottom()) : box.translated(0, p.y() + 2 - box.top());
                const QRectF centred = box.translated(0, p.y() - box.center().y());
                for (const QRectF& side : {overPlace, across, centred.translated(p.x() + off - centred.left(), 0),
                                           centred.translated(p.x() - off - centred.right(), 0)})
                    EXPECT_FALSE(freeFor(i, side)) << "left out though it had room at " << side.x() << ", " << side.y();
            } else if (!placed[i] && !label.zero && label.inside &&
                       layout.boxes[i].width() <= obstacles.bars[static_cast<size_t>(label.bar)].width()) {
                // A bar's own figure (a stack's total stays over its stack) is left out only where
                // the place over its bar and the one inside the bar's top (its bottom, below zero)
                // are both taken.
                const QRectF& bar = obstacles.bars[static_cast<size_t>(label.bar)];
                const QRectF& box = layout.boxes[i];
                const QRectF inside = label.below ? box.translated(0, bar.bottom() - 2 - box.bottom())
                                                  : box.translated(0, bar.top() + 2 - box.top());
                for (const QRectF& side : {overPlace, inside})
                    EXPECT_FALSE(freeFor(i, side)) << "a bar's figure left out though it had room at " << side.x()
                                                   << ", " << side.y();
            } else if (!placed[i] && !label.zero && label.band) {
                // A layer's figure is left out only where its band has no room for it at its point:
                // centred there, or beside its point (beside the edge that closes the areas there),
                // between the first and the last point of the areas.
                const QRectF& box = layout.boxes[i];
                const double off = obstacles.lineMargin + 1;
                const double first = map(0, 0).x(), last = map(double(g.pane.series[0].values.size() - 1), 0).x();
                for (const QRectF& side : {box, box.translated(p.x() - box.right(), 0), box.translated(p.x() - box.left(), 0),
                                           box.translated(p.x() - off - box.right(), 0),
                                           box.translated(p.x() + off - box.left(), 0)})
                    EXPECT_FALSE(side.left() >= first - kEps && side.right() <= last + kEps && freeFor(i, side) &&
                                 namesItsLayer(label, side))
                        << "a layer's figure left out though its band had room at " << side.x() << ", " << side.y();
            }
            if (!places[i]) continue;
            const QRectF place = placed[i] ? *placed[i] : *places[i];
            EXPECT_EQ(clearOfTheDrawing(i, place), "");
            // Every label of a bar chart (a stack's total too) belongs to a bar.
            if (IsBarShape(shape)) {
                ASSERT_GE(label.bar, 0);
            }
            // Where the natural place leaves the room, the label is moved in: under its point (over it
            // below zero), or level with it beside it.
            const QRectF natural = layout.boxes[i];
            const bool leaves = natural.top() < room.top() - kEps || natural.bottom() > room.bottom() + kEps;
            if (layers) {
                EXPECT_TRUE(namesItsLayer(label, place)) << "at " << place.x() << ", " << place.y();
                (place.bottom() < p.y() - kEps || place.top() > p.y() + kEps ? overStacks : inLayers) += placed[i] ? 1 : 0;
            } else if (label.centred) {
                const QRectF& bar = obstacles.bars[static_cast<size_t>(label.bar)];
                EXPECT_TRUE(place.left() <= bar.center().x() && bar.center().x() <= place.right());
                inSegments += placed[i] ? 1 : 0;
            } else {
                // Two pixels off its point (less where the plot's edge moves it closer), the point under
                // the label, under an end of it, or within half a pen of it; or, moved in, level with
                // its point (within the gap, on the plot's edge) beside it.
                const bool level = place.left() - margin > p.x() + kEps || place.right() + margin < p.x() - kEps;
                const bool over = place.bottom() <= p.y() + kEps && place.bottom() >= p.y() - 2 - kEps;
                const bool under = place.top() >= p.y() - kEps && place.top() <= p.y() + 2 + kEps;
                // (Where the place over its point is taken, by the drawing or a label written, it may
                // stand on the other side of its point or level with it too.)
                const bool overTaken = !clearOfTheDrawing(i, overPlace).empty() || nearWritten(i, overPlace);
                if (level) {
                    EXPECT_TRUE(leaves || overTaken) << "level with its point though the place over it is free";
                    EXPECT_TRUE(place.top() <= p.y() + gap + kEps && place.bottom() >= p.y() - gap - kEps);
                    EXPECT_LE(std::min(std::fabs(place.left() - p.x()), std::fabs(place.right() - p.x())), gap + margin + 6 + kEps);
                    EXPECT_LT(label.bar, 0);
                } else {
                    // (Moved in, it may also stand on the room's edge, over its point there.)
                    const bool onTheEdge = label.below ? std::fabs(place.bottom() - room.bottom()) < kEps
                                                       : std::fabs(place.top() - room.top()) < kEps;
                    EXPECT_TRUE(label.below ? under || ((leaves || overTaken) && (over || onTheEdge))
                                            : over || ((leaves || overTaken) && (under || onTheEdge)))
                        << place.top() << " " << place.bottom() << " point " << p.y();
                }
                movedInside += placed[i] && (level || ((label.below ? over : under) && !(label.below ? under : over))) ? 1 : 0;
                if (label.bar >= 0) {
                    // Over its own bar, within its width: a bar narrower than its figure writes none.
                    const QRectF& bar = obstacles.bars[static_cast<size_t>(label.bar)];
                    EXPECT_TRUE(place.left() >= bar.left() - kEps && place.right() <= bar.right() + kEps)
                        << "a figure " << place.width() << " wide over a bar " << bar.width() << " wide";
                    const bool inside = bar.adjusted(1 - kEps, 1 - kEps, -1 + kEps, -1 + kEps).contains(place);
                    if (inside) {
                        // Inside its bar only where the place over it is taken or off the plot; never a
                        // stack's total.
                        EXPECT_TRUE(leaves || overTaken);
                        EXPECT_TRUE(label.inside);
                        insideBars += placed[i] ? 1 : 0;
                    } else if (label.below) {
                        EXPECT_GE(place.top(), bar.bottom() + 1);
                    } else {
                        EXPECT_LE(place.bottom(), bar.top() - 1);
                    }
                } else {
                    // Away from the place over its point only where that place is taken by the drawing
                    // (or, written elsewhere, by a figure as large).
                    if (!Same(overPlace.topLeft(), place.topLeft())) {
                        EXPECT_TRUE(overTaken);
                        if (*places[i] == place) {
                            EXPECT_NE(clearOfTheDrawing(i, overPlace), "");
                        }
                        ++besideTheirPoint;
                    }
                    // Beside its point (away from the place centred over or under it), a line's figure
                    // stands over no other point of its line: it would be read as that point's.
                    if (!level && std::fabs(place.left() - overPlace.left()) > kEps)
                        for (size_t j = 0; j < labels.size(); ++j)
                            if (j != i && labels[j].series == label.series && !labels[j].centred && labels[j].bar < 0) {
                                const double x = layout.points[j].x();
                                EXPECT_FALSE(place.left() + kEps < x && x < place.right() - kEps && std::fabs(x - p.x()) > kEps)
                                    << "beside its point over the point at index " << labels[j].index;
                            }
                }
                belowTheirPoint += label.below && placed[i] ? 1 : 0;
            }

            // The written labels keep their gap from one another.
            if (placed[i])
                for (size_t j = i + 1; j < labels.size(); ++j)
                    if (placed[j]) {
                        EXPECT_FALSE(Near(*placed[i], *placed[j], gap)) << labels[j].text.toStdString();
                    }

            if (!label.zero) {
                // A figure with room is written, unless a figure at least as large took it (smaller
                // ones may stand beside that one, in what would have been its room).
                if (!placed[i]) {
                    bool taken = false;
                    for (size_t j = 0; j < labels.size(); ++j)
                        if (placed[j] && Near(place, *placed[j], gap) && !labels[j].zero &&
                            std::fabs(labels[j].value) >= std::fabs(label.value) - kEps)
                            taken = true;
                    EXPECT_TRUE(taken) << "a figure left out though no figure as large took its room";
                    ++leftForALarger;
                } else {
                    ++written;
                }
                continue;
            }
            // A zero: never on a day that has a figure, never on any figure's place, written or not;
            // written wherever that leaves it room.
            const bool ofAFiguresDay = label.index >= 0 && label.index < 400 && figureAt[static_cast<size_t>(label.index)];
            bool onAFigure = false, onALabel = false;
            for (size_t j = 0; j < labels.size(); ++j) {
                if (j == i) continue;
                if (!labels[j].zero) {
                    // Its place, and the box over its point.
                    QRectF over = layout.boxes[j];
                    over.moveLeft(std::clamp(over.left(), room.left(), room.right() - over.width()));
                    over.moveTop(std::clamp(over.top(), room.top(), room.bottom() - over.height()));
                    if (Near(place, over, gap) || (places[j] && Near(place, *places[j], gap))) onAFigure = true;
                }
                if (placed[j] && Near(place, *placed[j], gap)) onALabel = true;
            }
            if (placed[i]) {
                EXPECT_FALSE(ofAFiguresDay);
                EXPECT_FALSE(onAFigure);
                ++zerosWritten;
            } else {
                EXPECT_TRUE(ofAFiguresDay || onAFigure || onALabel) << "a zero left out though it had room";
            }
        }
        if (HasFailure()) return;
    }
    // The generated panes reach every rule.
    EXPECT_GT(written, 3000);
    EXPECT_GT(besideTheirPoint, 500);
    EXPECT_GT(leftForALarger, 500);
    EXPECT_GT(zerosWritten, 200);
    EXPECT_GT(belowTheirPoint, 200);
    EXPECT_GT(inSegments, 100);
    EXPECT_GT(inLayers, 100);
    EXPECT_GT(overStacks, 100);
    EXPECT_GT(movedInside, 50);
    EXPECT_GT(yearsWritten, 100);
    EXPECT_GT(writtenElsewhere, 100);
    EXPECT_GT(insideBars, 1);
}

// A plot 900 pixels wide of four points, values from `low` to `high`.
TPaneGeometry FourPointGeometry(double low, double high)
{
    TPaneGeometry geometry;
    geometry.plot = QRectF(40, 40, 900, 500);
    geometry.xMin = -0.5;
    geometry.xMax = 3.5;
    geometry.yMin = low;
    geometry.yMax = high;
    return geometry;
}

// A stacked area's broad layer at its first and last point, where the area's closing edge runs up
// through the point: its figure stands beside the edge inside the area, level with its band, with a
// pixel of room between the text and the edge's pen; and no layer's figure stands beyond either
// edge, where no layer is (level with the top of a stack to 100 %, it would stand between the value
// axis and the first point). December by week in shares: the first week's home of 1,650.79 (88 % of
// it) falls to nothing by the second week; the last week's loan payment rises from nothing.
TEST(ValueLabelPlaces, ALayerAtTheAreasEndIsWrittenBesideItsClosingEdge)
{
    for (const TSeriesShape shape : {TSeriesShape::StackedArea, TSeriesShape::PercentArea}) {
        SCOPED_TRACE(shape == TSeriesShape::StackedArea ? "stacked" : "shares");
        TPanePlan pane;
        const auto layer = [&](std::vector<double> values) {
            TSeriesPlan s;
            s.shape = shape;
            s.showValues = true;
            s.lineWidth = 2;
            s.values = std::move(values);
            pane.series.push_back(std::move(s));
        };
        layer({1650.79, 0, 0, 0});
        layer({166.82, 175.55, 0, 0});
        layer({54.90, 113.94, 0, 0});
        layer({0, 0, 0, 508.04});
        pane.rangeFrom = 0;
        pane.rangeTo = 3;
        const TValueRange range = PaneValueRange(pane);
        const TPaneGeometry geometry = FourPointGeometry(range.min, range.max);
        std::vector<QString> written;
        const double first = geometry.Map(0, 0).x(), last = geometry.Map(3, 0).x();
        for (const TWrittenValue& w : WriteValueLabels(pane, PaneValueLabels(pane), geometry, DigitFont(), {})) {
            SCOPED_TRACE(w.text.toStdString());
            written.push_back(w.text);
            // Within the area's edges; beside one, in its band, a pixel clear of its pen (2 pixels
            // wide).
            EXPECT_GE(w.box.left(), first - kEps);
            EXPECT_LE(w.box.right(), last + kEps);
            if (w.text == QStringLiteral("1650.79")) {
                EXPECT_GE(w.box.left(), first + 2 - kEps);
            }
            if (w.text == QStringLiteral("508.04")) {
                EXPECT_LE(w.box.right(), last - 2 + kEps);
            }
        }
        for (const char* figure : {"1650.79", "508.04"})
            EXPECT_NE(std::find(written.begin(), written.end(), QString::fromLatin1(figure)), written.end()) << figure;
    }
}

// A layer at the last point whose band has room for its figure, though not level with the band's
// middle: the layers under it fall steeply to the last quarter, so that its band, 60 pixels tall at
// the closing edge, runs upwards away from it. Its figure stands higher in the band, beside the edge.
TEST(ValueLabelPlaces, ABandWithRoomBesideTheClosingEdgeHasItsFigure)
{
    TPanePlan pane;
    for (const std::vector<double>& values : std::vector<std::vector<double>>{
             {5000, 5000, 8000, 5000}, {1700, 2000, 2200, 1700}, {1500, 900, 1500, 1800}, {400, 400, 1500, 700}}) {
        TSeriesPlan s;
        s.shape = TSeriesShape::StackedArea;
        s.showValues = true;
        s.lineWidth = 2;
        s.values = values;
        pane.series.push_back(std::move(s));
    }
    pane.rangeFrom = 0;
    pane.rangeTo = 3;
    const TPaneGeometry geometry = FourPointGeometry(0, 15000);
    const auto written = WriteValueLabels(pane, PaneValueLabels(pane), geometry, DigitFont(), {});
    const auto it = std::find_if(written.begin(), written.end(), [](const TWrittenValue& w) { return w.text == "1800.00"; });
    ASSERT_NE(it, written.end());
    // In its band at the last point, left of the edge.
    const double edge = geometry.Map(3, 0).x();
    const double top = geometry.Map(3, 8500).y(), bottom = geometry.Map(3, 6700).y();
    EXPECT_LE(it->box.right(), edge - 2 + kEps);
    EXPECT_GT(it->box.center().y(), top);
    EXPECT_LT(it->box.center().y(), bottom);
}

// A bar's figure whose place over its bar is taken: by a larger figure (a budget's average level
// with the bar's end, whose figure stands over the bar) it stands further up, beyond that figure;
// by a text over the bar it stands inside the bar's top. Either way within the bar's width.
TEST(ValueLabelPlaces, ABarsFigureWhosePlaceIsTakenStandsFurtherUpOrInsideItsBar)
{
    const struct {
        const char* what;
        bool average;   // a line of 1010.00 runs level with the bar's end
        bool textOver;  // a text stands over the bar
        bool inside;    // where the bar's figure must stand: inside its bar's top, else over it
    } cases[] = {
        {"a larger figure over the bar", true, false, false},
        {"a text over the bar", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPanePlan pane;
        TSeriesPlan bars;
        bars.shape = TSeriesShape::Bar;
        bars.showValues = true;
        bars.values = {1000, 600, 800, 700};
        pane.series.push_back(bars);
        if (c.average) {
            TSeriesPlan line;
            line.shape = TSeriesShape::Line;
            line.showValues = true;
            line.lineWidth = 3;
            line.values = {1010, 1010, 1010, 1010};
            pane.series.push_back(line);
        }
        pane.barWidth = 0.8;
        pane.rangeFrom = 0;
        pane.rangeTo = 3;
        const TPaneGeometry geometry = FourPointGeometry(0, 1500);
        const QRectF bar(geometry.Map(-0.4, 1000), geometry.Map(0.4, 0));
        std::vector<QRectF> texts;
        if (c.textOver)
            texts.emplace_back(bar.left(), bar.top() - 60, bar.width(), 57);
        const auto written = WriteValueLabels(pane, PaneValueLabels(pane), geometry, DigitFont(), texts);
        const auto it =
            std::find_if(written.begin(), written.end(), [](const TWrittenValue& w) { return w.text == "1000.00"; });
        ASSERT_NE(it, written.end());
        EXPECT_GE(it->box.left(), bar.left());
        EXPECT_LE(it->box.right(), bar.right());
        if (c.inside) {
            EXPECT_TRUE(bar.adjusted(1, 1, -1, -1).contains(it->box)) << it->box.y();
        } else {
            EXPECT_LE(it->box.bottom(), bar.top() - 1);
        }
    }
}

// A running balance by week whose peak, week 4, has a text over it, so that its figure cannot stand
// centred over its point. On a dense chart (19 pixels a week) its figure stands beside its point only
// where that covers no other point of its line: over weeks 2 and 3 it would be read as theirs, so it
// stands level with its point or is left out. On a sparse one (120 pixels a week) it stands beside
// its point, the point under its right end.
TEST(ValueLabelPlaces, ALinesFigureStandsBesideItsPointOnlyOverNoOtherPointOfItsLine)
{
    const struct {
        const char* what;
        double weekWidth;
        bool beside; // where the figure must stand: beside its point, else level with it or nowhere
    } cases[] = {
        {"dense", 19, false},
        {"sparse", 120, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPanePlan pane;
        TSeriesPlan balance;
        balance.shape = TSeriesShape::Line;
        balance.showValues = true;
        balance.lineWidth = 3;
        balance.values = {100, 200, 300, 400, 500, 400, 300, 200};
        pane.series.push_back(balance);
        pane.rangeFrom = 0;
        pane.rangeTo = 7;
        TPaneGeometry geometry;
        geometry.plot = QRectF(40, 40, 8 * c.weekWidth, 300);
        geometry.xMin = -0.5;
        geometry.xMax = 7.5;
        geometry.yMin = 0;
        geometry.yMax = 600;
        const QPointF peak = geometry.Map(4, 500);
        // Over the point's right side, down to 2 pixels over it: clear of the place beside its point
        // with the point under the figure's right end.
        const std::vector<QRectF> texts{QRectF(peak.x() + 4, geometry.plot.top(), 40, peak.y() - 2 - geometry.plot.top())};
        const auto written = WriteValueLabels(pane, PaneValueLabels(pane), geometry, DigitFont(), texts);
        const auto it = std::find_if(written.begin(), written.end(), [](const TWrittenValue& w) { return w.text == "500.00"; });
        if (c.beside) {
            ASSERT_NE(it, written.end());
            EXPECT_NEAR(it->box.right(), peak.x(), kEps);
            EXPECT_LE(it->box.bottom(), peak.y());
            continue;
        }
        if (it == written.end())
            continue;
        SCOPED_TRACE(testing::Message() << "at " << it->box.x() << ", " << it->box.y());
        // Level with its point: the point's height within the figure's, the point beyond its ends.
        EXPECT_TRUE(it->box.top() < peak.y() && peak.y() < it->box.bottom()) << "not level with its point";
        EXPECT_FALSE(it->box.left() <= peak.x() && peak.x() <= it->box.right()) << "across its point";
    }
}

} // namespace
