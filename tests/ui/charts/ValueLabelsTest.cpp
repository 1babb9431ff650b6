// Where a pane writes the values of its points, over many generated panes: lines, bars side by side,
// areas and stacks of a month's days, sparse or full, with figures above and below zero, laid out on
// plots of many sizes. Every label written is clear (of the other labels, the lines, the bars, the
// texts around the plot and the plot's edge) and stands at its own point or over its own bar; the
// labels that compete for room give it to the larger figure; a zero never takes a figure's room.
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
    static constexpr TSeriesShape kShapes[] = {TSeriesShape::Line, TSeriesShape::Bar, TSeriesShape::Area,
                                               TSeriesShape::StackedBar, TSeriesShape::StackedArea};
    const TSeriesShape shape = kShapes[pick(0, 4)];
    const int series = pick(1, 8);
    const int points = pick(2, 40);
    const double zeros = uniform(0, 0.95); // how sparse: a day trend of expenses is mostly zeros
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
    geometry.plot = QRectF(uniform(30, 80), uniform(20, 80), uniform(150, 1300), uniform(60, 500));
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
    int written = 0, besideTheirPoint = 0, leftForALarger = 0, zerosWritten = 0, belowTheirPoint = 0;
    for (int n = 0; n < 600; ++n) {
        const TGeneratedPane g = Generate(random);
        SCOPED_TRACE(testing::Message() << "pane " << n);
        const std::vector<TValueLabel> all = PaneValueLabels(g.pane);
        const TValueLabelLayout layout = LayValueLabels(all, g.geometry, font);
        const QRectF room = ValueLabelRoom(g.geometry.plot, font);
        const TLabelObstacles obstacles = PaneObstacles(g.pane, g.geometry, g.texts);
        const auto& labels = layout.labels;
        const auto places = ValueLabelPlaces(labels, layout.boxes, layout.points, room, gap, obstacles);
        const auto placed = PlaceValueLabels(labels, layout.boxes, layout.points, room, gap, obstacles);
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
        // Whether a box at label i's place keeps clear of everything drawn but the other labels.
        const auto clearOfTheDrawing = [&](size_t i, const QRectF& box) -> std::string {
            if (box.left() < room.left() - kEps || box.right() > room.right() + kEps || box.top() < room.top() - kEps ||
                box.bottom() > room.bottom() + kEps)
                return "off the room";
            const QRectF clear = box.adjusted(-obstacles.lineMargin, -obstacles.lineMargin, obstacles.lineMargin,
                                              obstacles.lineMargin);
            for (const QLineF& line : obstacles.lines) {
                const bool own = Same(line.p1(), layout.points[i]) || Same(line.p2(), layout.points[i]);
                if (Enters(line, own ? box : clear))
                    return "on a line";
            }
            for (size_t k = 0; k < obstacles.bars.size(); ++k)
                if (!(labels[i].centred && static_cast<int>(k) == labels[i].bar) && Near(box, obstacles.bars[k], 1))
                    return "on a bar";
            for (const QRectF& text : g.texts)
                if (Near(box, text, gap))
                    return "on a text";
            // The label of a line's point keeps off the points of the other figures of lines.
            if (!labels[i].centred && labels[i].bar < 0)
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

        std::vector<bool> figureAt(256, false);
        for (const TValueLabel& label : labels)
            if (!label.zero && label.index >= 0 && label.index < 256) figureAt[static_cast<size_t>(label.index)] = true;

        for (size_t i = 0; i < labels.size(); ++i) {
            const TValueLabel& label = labels[i];
            const QPointF p = layout.points[i];
            SCOPED_TRACE(label.text.toStdString() + " at index " + std::to_string(label.index));
            if (placed[i]) {
                ASSERT_TRUE(places[i]);
                EXPECT_EQ(*placed[i], *places[i]); // written at its place, whole
                EXPECT_NEAR(placed[i]->width(), layout.boxes[i].width(), kEps);
                EXPECT_NEAR(placed[i]->height(), font.Height(), kEps);
            }
            if (!places[i]) continue;
            const QRectF place = *places[i];
            EXPECT_EQ(clearOfTheDrawing(i, place), "");
            // At its own point: over it, under it (a figure below zero), beside it at the same height,
            // or in its own segment; a bar's label over its own bar.
            // Every label of a bar chart (a stack's total too) belongs to a bar.
            if (IsBarShape(g.pane.series[0].shape)) {
                ASSERT_GE(label.bar, 0);
            }
            if (label.centred) {
                const QRectF& bar = obstacles.bars[static_cast<size_t>(label.bar)];
                EXPECT_GE(place.top(), bar.top() - kEps);
                EXPECT_LE(place.bottom(), bar.bottom() + kEps);
                EXPECT_TRUE(place.left() <= bar.center().x() && bar.center().x() <= place.right());
            } else {
                // Two pixels off its point (less where the plot's edge moves it closer).
                if (label.below) {
                    EXPECT_TRUE(place.top() >= p.y() - kEps && place.top() <= p.y() + 2 + kEps);
                } else {
                    EXPECT_TRUE(place.bottom() <= p.y() + kEps && place.bottom() >= p.y() - 2 - kEps);
                }
                EXPECT_TRUE(place.left() <= p.x() + kEps && p.x() - kEps <= place.right());
                if (label.bar >= 0) {
                    const QRectF& bar = obstacles.bars[static_cast<size_t>(label.bar)];
                    EXPECT_TRUE(place.left() <= bar.center().x() && bar.center().x() <= place.right());
                    if (label.below) {
                        EXPECT_GE(place.top(), bar.bottom() + 1);
                    } else {
                        EXPECT_LE(place.bottom(), bar.top() - 1);
                    }
                } else {
                    // Beside its point only where the place over it is taken by the drawing.
                    QRectF over = layout.boxes[i];
                    over.moveLeft(std::clamp(over.left(), room.left(), room.right() - over.width()));
                    if (std::fabs(over.left() - place.left()) > kEps) {
                        EXPECT_NE(clearOfTheDrawing(i, over), "") << over.x() << "," << over.y() << " " << over.width() << "x" << over.height() << " place " << place.x() << "," << place.y() << " p " << p.x() << "," << p.y() << " room " << room.x() << "," << room.y() << " " << room.width() << "x" << room.height() << " shape " << int(g.pane.series[0].shape) << " margin " << obstacles.lineMargin;
                        ++besideTheirPoint;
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
            const bool ofAFiguresDay = label.index >= 0 && label.index < 256 && figureAt[static_cast<size_t>(label.index)];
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
}

} // namespace
