#include "ui/charts/ValueLabels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace ui {

namespace {

// How much further than the gap and a pen's half a label level with its point may stand from it.
constexpr double kLevelReach = 6;

// Whether a value text writes a zero ("0.00", "-0.00", "0"): it holds no other digit.
bool WritesZero(const QString& text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
}

double FiniteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// Bars side by side share their index's width; a series of bars in colours of its own (a summary)
// takes the whole width. Where the bar of series k at index i stands on the X axis.
struct TBarSlots {
    int sideBySide = 0;
    std::vector<int> slot; // per series; -1 where it is not side by side
};

TBarSlots BarSlots(const TPanePlan& pane)
{
    TBarSlots slots;
    for (const TSeriesPlan& s : pane.series)
        slots.slot.push_back(s.shape == TSeriesShape::Bar && s.pointColours.empty() ? slots.sideBySide++ : -1);
    return slots;
}

// The first bar (of PaneBars) of each series; -1 for a series that draws no bars.
std::vector<int> FirstBars(const TPanePlan& pane)
{
    std::vector<int> first;
    int next = 0;
    for (const TSeriesPlan& s : pane.series) {
        first.push_back(IsBarShape(s.shape) ? next : -1);
        if (IsBarShape(s.shape))
            next += static_cast<int>(s.values.size());
    }
    return first;
}

// Whether any point of the segment lies inside the box (not on its edge).
bool SegmentEntersBox(const QLineF& s, const QRectF& box)
{
    return ui::SegmentEntersBox(s.p1(), s.p2(), box.left(), box.top(), box.right(), box.bottom());
}

// Whether a box clear of every line stands above the stacked areas whose upper edge runs through
// these points (from left to right): its middle is over that edge, or beyond its ends.
bool AboveAreas(const QRectF& box, const std::vector<QPointF>& top)
{
    const QPointF middle = box.center();
    // The points run from left to right: the edge's segments wholly left of the middle are passed by.
    const auto first = std::lower_bound(top.begin(), top.end(), middle.x(),
                                        [](const QPointF& p, double x) { return p.x() < x; });
    for (size_t i = std::max<size_t>(1, static_cast<size_t>(first - top.begin())); i < top.size(); ++i) {
        const QPointF& a = top[i - 1];
        const QPointF& b = top[i];
        if (middle.x() < a.x() || middle.x() > b.x() || !(b.x() > a.x()))
            continue;
        return middle.y() < a.y() + (b.y() - a.y()) * (middle.x() - a.x()) / (b.x() - a.x());
    }
    return true;
}

// Whether a box stands wholly between the first and the last point of the stacked areas (inside the
// edges that close them), whose upper edge runs through these points.
bool WithinAreas(const QRectF& box, const std::vector<QPointF>& top)
{
    return !top.empty() && top.front().x() <= box.left() + 1e-9 && box.right() <= top.back().x() + 1e-9;
}

// Per index: the highest and lowest line of the pane's stacked areas (where the layers seen over
// and under one end), zero where the areas have no point.
struct TAreaStackEnds {
    std::vector<double> top, bottom;
};

TAreaStackEnds AreaStackEnds(const TPanePlan& pane, const std::vector<TStackSegments>& stacks)
{
    TAreaStackEnds ends;
    for (size_t k = 0; k < pane.series.size(); ++k) {
        if (!IsAreaShape(pane.series[k].shape) || !IsStackedShape(pane.series[k].shape))
            continue;
        const size_t points = stacks[k].top.size();
        if (ends.top.size() < points) {
            ends.top.resize(points, 0.0);
            ends.bottom.resize(points, 0.0);
        }
        for (size_t i = 0; i < points; ++i) {
            ends.top[i] = std::max({ends.top[i], stacks[k].top[i], stacks[k].bottom[i]});
            ends.bottom[i] = std::min({ends.bottom[i], stacks[k].top[i], stacks[k].bottom[i]});
        }
    }
    return ends;
}

// Whether two lines run through exactly the same points (QPointF's == allows a rounding).
bool SamePoints(const QList<QPointF>& a, const QList<QPointF>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const QPointF& p, const QPointF& q) { return p.x() == q.x() && p.y() == q.y(); });
}

// Whether b comes within gap of a (overlapping, or closer than gap).
bool ComesNear(const QRectF& a, const QRectF& b, double gap)
{
    return a.adjusted(-gap, -gap, gap, gap).intersects(b);
}

// Items of the pane (segments, boxes, points) found again by the columns of pixels they span, so that
// a label looks only at what stands near it.
class TColumnIndex {
public:
    TColumnIndex(double left, double right)
    {
        if (std::isfinite(left) && std::isfinite(right) && right > left) {
            left_ = left;
            const double count = std::ceil((right - left) / kWidth);
            columns_.resize(static_cast<size_t>(std::clamp(count, 1.0, 4096.0)));
        } else {
            columns_.resize(1);
        }
    }
    void Add(size_t item, double x0, double x1)
    {
        const auto [from, to] = Columns(x0, x1);
        for (size_t c = from; c <= to; ++c)
            columns_[c].push_back(item);
    }
    // Whether test holds for an item in the columns from x0 to x1 (an item may be asked twice).
    template <class Test>
    bool Any(double x0, double x1, Test&& test) const
    {
        const auto [from, to] = Columns(x0, x1);
        for (size_t c = from; c <= to; ++c)
            for (size_t item : columns_[c])
                if (test(item))
                    return true;
        return false;
    }

private:
    static constexpr double kWidth = 32;
    std::pair<size_t, size_t> Columns(double x0, double x1) const
    {
        if (x0 > x1)
            std::swap(x0, x1);
        const auto column = [&](double x) {
            if (!std::isfinite(x))
                return x < 0 ? size_t{0} : columns_.size() - 1;
            const double c = std::floor((x - left_) / kWidth);
            return static_cast<size_t>(std::clamp(c, 0.0, static_cast<double>(columns_.size() - 1)));
        };
        if (std::isnan(x0) || std::isnan(x1))
            return {0, columns_.size() - 1};
        return {column(x0), column(x1)};
    }
    double left_ = 0;
    std::vector<std::vector<size_t>> columns_;
};

} // namespace

std::vector<TValueLabel> PaneValueLabels(const TPanePlan& pane)
{
    std::vector<TValueLabel> labels;
    const TBarSlots slots = BarSlots(pane);
    const std::vector<int> firstBars = FirstBars(pane);
    for (size_t k = 0; k < pane.series.size(); ++k) {
        const TSeriesPlan& s = pane.series[k];
        if (!s.showValues || s.shape == TSeriesShape::Pie || IsStackedShape(s.shape))
            continue;
        const size_t before = labels.size();
        for (size_t i = 0; i < s.values.size(); ++i) {
            if (!std::isfinite(s.values[i]))
                continue;
            double x = static_cast<double>(i);
            if (slots.slot[k] >= 0) {
                const double each = pane.barWidth / slots.sideBySide;
                x = x - pane.barWidth / 2 + each * (slots.slot[k] + 0.5);
            }
            TValueLabel label;
            label.x = x;
            label.y = s.values[i];
            label.text = FormatChartValue(s.values[i], s.format, pane.decimals);
            label.index = static_cast<int>(i);
            label.value = s.values[i];
            label.bar = firstBars[k] >= 0 ? firstBars[k] + static_cast<int>(i) : -1;
            label.below = s.values[i] < 0;
            label.inside = label.bar >= 0;
            label.series = static_cast<int>(k);
            labels.push_back(label);
        }
        if (labels.size() > before)
            labels.back().last = true;
    }
    const std::vector<TStackSegments> stacks = StackSegments(pane);
    const TAreaStackEnds areaEnds = AreaStackEnds(pane, stacks);
    // Per index: the total, and the ends of the stack with their segments' bars. A total is written
    // over the stack, or under it where nothing of the stack stands above zero.
    std::vector<double> totals, tops, bottoms;
    std::vector<int> topBars, bottomBars;
    for (size_t k = 0; k < pane.series.size(); ++k) {
        const TSeriesPlan& s = pane.series[k];
        const size_t before = labels.size();
        for (size_t i = 0; i < stacks[k].top.size(); ++i) {
            const double bottom = stacks[k].bottom[i], top = stacks[k].top[i];
            const double v = s.values[i];
            const int bar = firstBars[k] >= 0 ? firstBars[k] + static_cast<int>(i) : -1;
            if (IsBarShape(s.shape) && pane.valueTotals) {
                if (totals.size() <= i) {
                    totals.resize(i + 1, 0.0);
                    tops.resize(i + 1, 0.0);
                    bottoms.resize(i + 1, 0.0);
                    topBars.resize(i + 1, -1);
                    bottomBars.resize(i + 1, -1);
                }
                if (s.inTotals)
                    totals[i] += top - bottom;
                if (top >= tops[i]) { // written above the whole stack
                    tops[i] = top;
                    topBars[i] = bar;
                }
                if (top < bottoms[i]) { // a segment below zero grows downwards: its end is its top
                    bottoms[i] = top;
                    bottomBars[i] = bar;
                }
            }
            if (!s.showValues || v == 0 || !std::isfinite(v))
                continue;
            TValueLabel label;
            label.x = static_cast<double>(i);
            label.text = FormatChartValue(v, s.format, pane.decimals);
            label.index = static_cast<int>(i);
            label.value = v;
            if (IsBarShape(s.shape)) {
                label.y = (bottom + top) / 2;
                label.centred = true;
                label.span = std::fabs(top - bottom);
                label.bar = bar;
            } else {
                label.y = top;
                label.band = true;
                label.base = bottom;
                label.stackTop = areaEnds.top[i];
                label.stackBottom = areaEnds.bottom[i];
            }
            labels.push_back(label);
        }
        if (labels.size() > before)
            labels.back().last = true;
    }
    for (size_t i = 0; i < totals.size(); ++i) {
        const bool under = !(tops[i] > 0) && bottomBars[i] >= 0;
        TValueLabel label;
        label.x = static_cast<double>(i);
        label.y = under ? bottoms[i] : tops[i];
        label.text = FormatChartValue(totals[i], TChartValueFormat::Amount, pane.decimals);
        label.last = i + 1 == totals.size();
        label.index = static_cast<int>(i);
        label.value = totals[i];
        label.bar = under ? bottomBars[i] : topBars[i];
        label.below = under;
        labels.push_back(label);
    }
    for (TValueLabel& label : labels)
        label.zero = WritesZero(label.text);
    return labels;
}

std::vector<TBarShape> PaneBars(const TPanePlan& pane)
{
    std::vector<TBarShape> bars;
    const TBarSlots slots = BarSlots(pane);
    const std::vector<TStackSegments> stacks = StackSegments(pane);
    for (size_t k = 0; k < pane.series.size(); ++k) {
        const TSeriesPlan& s = pane.series[k];
        if (!IsBarShape(s.shape))
            continue;
        for (size_t i = 0; i < s.values.size(); ++i) {
            TBarShape bar;
            bar.left = static_cast<double>(i) - pane.barWidth / 2;
            bar.right = bar.left + pane.barWidth;
            if (slots.slot[k] >= 0) {
                const double each = pane.barWidth / slots.sideBySide;
                bar.left += each * slots.slot[k];
                bar.right = bar.left + each;
            }
            if (IsStackedShape(s.shape)) {
                bar.bottom = stacks[k].bottom[i];
                bar.top = stacks[k].top[i];
            } else {
                // Bars grow from 0.
                bar.top = FiniteOrZero(s.values[i]);
            }
            if (bar.top < bar.bottom)
                std::swap(bar.top, bar.bottom);
            bars.push_back(bar);
        }
    }
    return bars;
}

std::vector<TLineShape> PaneLines(const TPanePlan& pane)
{
    std::vector<TLineShape> lines;
    const std::vector<TStackSegments> stacks = StackSegments(pane);
    for (size_t k = 0; k < pane.series.size(); ++k) {
        const TSeriesPlan& s = pane.series[k];
        const double width = std::max(1, s.lineWidth);
        if (s.shape == TSeriesShape::Line) {
            QList<QPointF> points = LinePoints(s.values);
            if (points.size() == 1) // its marker: a line of no length as wide as the marker
                lines.push_back({{points.front(), points.front()}, LineMarkerSize(s.lineWidth)});
            else
                lines.push_back({std::move(points), width});
        } else if (IsAreaShape(s.shape)) {
            const bool lone = s.shape == TSeriesShape::Area;
            const QList<QPointF> upper = AreaPoints(lone ? s.values : stacks[k].top);
            const QList<QPointF> lower = AreaPoints(lone ? std::vector<double>(s.values.size(), 0.0) : stacks[k].bottom);
            lines.push_back({upper, width});
            lines.push_back({lower, width});
            // The outline closes the area at its first and last point.
            if (!upper.isEmpty() && upper.size() == lower.size()) {
                lines.push_back({{lower.front(), upper.front()}, width});
                lines.push_back({{lower.back(), upper.back()}, width});
            }
        }
    }
    return lines;
}

namespace {

// ValueLabelPlaces for the labels of `order` (in that order): each at the first of its places that
// is free of the drawing and that `accept` (where given) takes; `accept` hears of each place taken
// before the next label is tried.
std::vector<std::optional<QRectF>> PlaceInOrder(const std::vector<TValueLabel>& labels,
                                                const std::vector<QRectF>& boxes,
                                                const std::vector<QPointF>& points, const QRectF& room, double gap,
                                                const TLabelObstacles& obstacles,
                                                const std::vector<std::optional<QRectF>>& overs,
                                                const std::vector<size_t>* order,
                                                const std::function<bool(size_t, const QRectF&)>& accept)
{
    const size_t count = std::min({labels.size(), boxes.size(), points.size()});
    std::vector<std::optional<QRectF>> places(count);
    if (!room.isValid())
        return places;
    const double margin = std::isfinite(obstacles.lineMargin) ? std::max(obstacles.lineMargin, 0.0) : 0.0;
    TColumnIndex lines(room.left(), room.right());
    for (size_t k = 0; k < obstacles.lines.size(); ++k)
        lines.Add(k, obstacles.lines[k].x1(), obstacles.lines[k].x2());
    TColumnIndex bars(room.left(), room.right());
    for (size_t k = 0; k < obstacles.bars.size(); ++k)
        bars.Add(k, obstacles.bars[k].left(), obstacles.bars[k].right());
    TColumnIndex texts(room.left(), room.right());
    for (size_t k = 0; k < obstacles.texts.size(); ++k)
        texts.Add(k, obstacles.texts[k].left(), obstacles.texts[k].right());
    const auto ofALine = [&](size_t i) { return !labels[i].centred && labels[i].bar < 0 && !labels[i].band; };
    // The points of the figures of lines: a label standing at one would be read as its. (Bars stand
    // apart: a bar's label keeps off the other bars instead; a layer's label stands in its band.)
    TColumnIndex figures(room.left(), room.right());
    for (size_t i = 0; i < count; ++i)
        if (!labels[i].zero && ofALine(i))
            figures.Add(i, points[i].x(), points[i].x());
    // Every point of a line, zeros too.
    TColumnIndex linePoints(room.left(), room.right());
    for (size_t i = 0; i < count; ++i)
        if (ofALine(i))
            linePoints.Add(i, points[i].x(), points[i].x());
    // Whether a box beside label i's point stands over another point of its line (that point between
    // its far end and its own point): read as that point's figure, a week's closing balance would be
    // taken for the week before's.
    const auto overItsLine = [&](size_t i, const QRectF& box) {
        return linePoints.Any(box.left(), box.right(), [&](size_t j) {
            return j != i && labels[j].series == labels[i].series && points[j].x() > box.left() + 1e-9 &&
                   points[j].x() < box.right() - 1e-9 && std::fabs(points[j].x() - points[i].x()) > 1e-9;
        });
    };

    const auto isFree = [&](size_t i, const QRectF& box, bool inside) {
        // Every line keeps its pen's half off the label, the lines through its own point too.
        const QRectF clear = box.adjusted(-margin, -margin, margin, margin);
        if (lines.Any(clear.left(), clear.right(), [&](size_t k) { return SegmentEntersBox(obstacles.lines[k], clear); }))
            return false;
        // A bar's outline takes a pixel. A value centred on its segment stands in its own bar, any
        // other label outside every bar, its own too.
        const int own = labels[i].centred || inside ? labels[i].bar : -1;
        if (bars.Any(box.left() - 1, box.right() + 1, [&](size_t k) {
                return static_cast<int>(k) != own && ComesNear(box, obstacles.bars[k].normalized(), 1);
            }))
            return false;
        if (texts.Any(box.left() - gap, box.right() + gap,
                      [&](size_t k) { return ComesNear(box, obstacles.texts[k], gap); }))
            return false;
        // A value centred on its bar's segment (or a bar's figure inside its bar's top) stands wholly
        // inside that segment, which no other point shares, within its outline's pixel: never across
        // or on its edges.
        if (labels[i].centred || inside) {
            if (own < 0 || static_cast<size_t>(own) >= obstacles.bars.size())
                return true;
            const QRectF bar = obstacles.bars[static_cast<size_t>(own)].normalized().adjusted(1, 1, -1, -1);
            return box.left() >= bar.left() - 1e-6 && box.right() <= bar.right() + 1e-6 && box.top() >= bar.top() - 1e-6 &&
                   box.bottom() <= bar.bottom() + 1e-6;
        }
        // A bar's own label stays over its bar (under it, below zero), wherever the room's edge moved
        // it, and within the bar's width: a bar too narrow for its figure writes none, as a segment
        // too narrow for its figure does (a figure wider than its bar reads as its neighbours' too).
        if (labels[i].bar >= 0 && !labels[i].band) {
            if (static_cast<size_t>(labels[i].bar) >= obstacles.bars.size())
                return true;
            const QRectF bar = obstacles.bars[static_cast<size_t>(labels[i].bar)].normalized();
            if (box.left() < bar.left() - 1e-6 || box.right() > bar.right() + 1e-6)
                return false;
            return labels[i].below ? box.top() >= bar.bottom() + 1 - 1e-6 : box.bottom() <= bar.top() - 1 + 1e-6;
        }
        if (!ofALine(i))
            return true;
        // Another figure of its X index keeps the gap too: the two stand one above the other.
        const QRectF around = box.adjusted(-gap, -gap, gap, gap);
        return !figures.Any(around.left(), around.right(), [&](size_t j) {
            return j != i && points[j] != points[i] &&
                   (labels[j].index == labels[i].index ? around : box).contains(points[j]);
        });
    };
    // A place to try: its box, the point it is read as belonging to, and how it stands to that point:
    // the point under or over it, or within lineMargin of its end; level with the point beside it; or
    // around the point (in a layer's band, where its point is the band's middle).
    enum class TAt : uint8_t { Over, Level, Around, Inside };
    struct TTry {
        QRectF box;
        QPointF point;
        TAt at = TAt::Over;
        bool beside = false; // its point under one end of it, or just beyond it
    };
    std::vector<TTry> tries;
    // Whether a point stands on the edge that closes the stacked areas at their first or last point.
    const auto closingEdge = [&](const QPointF& at) {
        const std::vector<QPointF>& top = obstacles.areaTop;
        return !top.empty() && (std::fabs(at.x() - top.front().x()) < 1e-6 || std::fabs(at.x() - top.back().x()) < 1e-6);
    };
    for (size_t n = 0; n < (order != nullptr ? order->size() : count); ++n) {
        const size_t i = order != nullptr ? (*order)[n] : n;
        if (i >= count)
            continue;
        const QRectF natural = boxes[i];
        if (!natural.isValid() || natural.width() > room.width() || natural.height() > room.height())
            continue;
        const QPointF point = points[i];
        const TAt own = labels[i].band ? TAt::Around : TAt::Over;
        tries.assign(1, {natural, point, own});
        // Beside its point: the point under its right end, under its left end, then (a figure's, not
        // a zero's) just beyond them, clear of a pen through it (a line through the point, or the
        // edge that closes a stacked area at its first or last point).
        const auto beside = [&](const QRectF& box, const QPointF& at, TAt how) {
            tries.push_back({box.translated(at.x() - box.right(), 0), at, how, true});
            tries.push_back({box.translated(at.x() - box.left(), 0), at, how, true});
            if (margin > 0 && !labels[i].zero) {
                // (A layer's figure beside the edge that closes its area keeps a pixel more from it:
                // the edge runs the whole height of the text.)
                const double off = how == TAt::Around ? margin + 1 : margin;
                const QRectF before = box.translated(at.x() - off - box.right(), 0);
                const QRectF after = box.translated(at.x() + off - box.left(), 0);
                tries.push_back({before, at, how, true});
                tries.push_back({after, at, how, true});
                // Beside that edge (where the band's lines leave the edge sloping, or another figure
                // stands level with its middle) the figure may stand higher or lower in its band, its
                // middle within the band there, nearest the band's middle first.
                if (how == TAt::Around && closingEdge(at))
                    for (double shift = 1; shift < labels[i].bandHalf; shift += 1)
                        for (const double dy : {-shift, shift}) {
                            tries.push_back({before.translated(0, dy), at, how, true});
                            tries.push_back({after.translated(0, dy), at, how, true});
                        }
            }
        };
        // Level with its point, just right of it, else just left of it; a few pixels further out where
        // a steep line leaves the point on that side.
        const auto level = [&](const QRectF& box, const QPointF& at) {
            const QRectF centred = box.translated(0, at.y() - box.center().y());
            for (double further = 0; further <= kLevelReach; further += 2) {
                const double off = gap + margin + further;
                tries.push_back({centred.translated(at.x() + off - centred.left(), 0), at, TAt::Level});
                tries.push_back({centred.translated(at.x() - off - centred.right(), 0), at, TAt::Level});
            }
        };
        if (labels[i].band) {
            beside(natural, point, TAt::Around);
            if (i < overs.size() && overs[i] && overs[i]->isValid()) {
                const QRectF over = *overs[i];
                const QPointF top(point.x(), over.bottom() + 2);
                tries.push_back({over, top});
                beside(over, top, TAt::Over);
                if (over.top() < room.top())
                    level(over, top);
            }
        } else if (ofALine(i)) {
            beside(natural, point, TAt::Over);
            // Where its side of the point is taken by the drawing (a zero: where its place crosses the
            // room's top, the bottom below zero): on the other side of its point, or level with it.
            if (!labels[i].zero || (labels[i].below ? natural.bottom() > room.bottom() : natural.top() < room.top())) {
                const QRectF across = labels[i].below ? natural.translated(0, point.y() - 2 - natural.bottom())
                                                      : natural.translated(0, point.y() + 2 - natural.top());
                tries.push_back({across, point});
                beside(across, point, TAt::Over);
                level(natural, point);
            }
        } else if (!labels[i].centred && labels[i].bar >= 0 && static_cast<size_t>(labels[i].bar) < obstacles.bars.size() &&
                   natural.width() <= obstacles.bars[static_cast<size_t>(labels[i].bar)].width()) {
            // A bar's figure where a line runs over the bar's end (an average level with it): further
            // up from its bar (down, below zero), over the line, a pixel at a time.
            const double away = labels[i].below ? 1 : -1;
            for (double lift = 1; lift <= 2 * (natural.height() + margin); lift += 1)
                tries.push_back({natural.translated(0, away * lift), point});
            // Where each of those is taken: inside the bar's top (its bottom, below zero), within its
            // outline, where the bar is tall enough for it.
            if (labels[i].inside) {
                const QRectF bar = obstacles.bars[static_cast<size_t>(labels[i].bar)].normalized();
                tries.push_back({labels[i].below ? natural.translated(0, bar.bottom() - 2 - natural.bottom())
                                                 : natural.translated(0, bar.top() + 2 - natural.top()),
                                 point, TAt::Inside});
            }
        }
        for (const TTry& t : tries) {
            QRectF box = t.box;
            box.moveLeft(std::clamp(box.left(), room.left(), room.right() - box.width()));
            box.moveTop(std::clamp(box.top(), room.top(), room.bottom() - box.height()));
            const QPointF& at = t.point;
            // (Beside its point, a layer's figure stands a pixel more than half a pen away.)
            const bool across = box.left() - margin - 1 <= at.x() + 1e-9 && at.x() <= box.right() + margin + 1 + 1e-9;
            // (A point on the plot's edge stands within the gap of a label level with it.)
            const bool nearLevel = box.top() - gap <= at.y() + 1e-9 && at.y() <= box.bottom() + gap + 1e-9;
            // Moved in so far that it no longer stands at its point: read as nobody's. (In a layer's
            // band, its middle stays within the band at its point.)
            if (t.at == TAt::Level ? !nearLevel || (box.left() < at.x() && at.x() < box.right())
                : t.at == TAt::Inside ? !(box.left() <= at.x() + 1e-9 && at.x() <= box.right() + 1e-9)
                : t.at == TAt::Around
                    ? !across || std::fabs(box.center().y() - at.y()) > labels[i].bandHalf + 1e-9
                    : !(box.left() - margin <= at.x() + 1e-9 && at.x() <= box.right() + margin + 1e-9))
                continue;
            // Over its stack, a layer's label stands in no layer's band; and it stands within the
            // edges that close the areas, never beyond the first or last point, where no layer is
            // (beside such an edge, level with the middle of its band, it reads as that layer's).
            if (labels[i].band && ((t.at != TAt::Around && !AboveAreas(box, obstacles.areaTop)) ||
                                   !WithinAreas(box, obstacles.areaTop)))
                continue;
            // A line's figure beside its point stands over no other point of its line (centred over
            // its point, or level with it, it is read as its point's).
            if (t.beside && ofALine(i) && overItsLine(i, box))
                continue;
            if (isFree(i, box, t.at == TAt::Inside) && (!accept || accept(i, box))) {
                places[i] = box;
                break;
            }
        }
    }
    return places;
}

} // namespace

std::vector<std::optional<QRectF>> ValueLabelPlaces(const std::vector<TValueLabel>& labels,
                                                    const std::vector<QRectF>& boxes,
                                                    const std::vector<QPointF>& points, const QRectF& room,
                                                    double gap, const TLabelObstacles& obstacles,
                                                    const std::vector<std::optional<QRectF>>& overs)
{
    return PlaceInOrder(labels, boxes, points, room, gap, obstacles, overs, nullptr, {});
}

std::vector<std::optional<QRectF>> PlaceValueLabels(const std::vector<TValueLabel>& labels,
                                                    const std::vector<QRectF>& boxes,
                                                    const std::vector<QPointF>& points, const QRectF& room,
                                                    double gap, const TLabelObstacles& obstacles,
                                                    const std::vector<std::optional<QRectF>>& overs)
{
    const std::vector<std::optional<QRectF>> places =
        ValueLabelPlaces(labels, boxes, points, room, gap, obstacles, overs);
    const size_t count = places.size();
    std::vector<std::optional<QRectF>> written(count);
    // The order they compete in: the figures, the larger first; of equal ones the last of a series
    // first (a closing figure), then the upper one. Then the zeros, in the same order among themselves.
    std::vector<size_t> order;
    for (size_t i = 0; i < count; ++i)
        if (places[i])
            order.push_back(i);
    const auto size = [&](size_t i) { return labels[i].zero ? 0.0 : std::fabs(FiniteOrZero(labels[i].value)); };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (labels[a].zero != labels[b].zero)
            return !labels[a].zero;
        if (size(a) != size(b))
            return size(a) > size(b);
        if (labels[a].last != labels[b].last)
            return labels[a].last;
        return places[a]->top() < places[b]->top();
    });
    // Indexes that have a figure: a zero written there would be read as that figure.
    std::vector<int> figureIndexes;
    for (size_t i = 0; i < count; ++i)
        if (!labels[i].zero)
            figureIndexes.push_back(labels[i].index);
    std::sort(figureIndexes.begin(), figureIndexes.end());
    // The room of every figure, written or left out: its place, and the box over its point (where a
    // line sent it beside its point, or where it has no place). No zero takes it, where it would be
    // read as that figure.
    std::vector<QRectF> figureRooms;
    TColumnIndex figurePlaces(room.left(), room.right());
    const auto addRoom = [&](const QRectF& box) {
        figurePlaces.Add(figureRooms.size(), box.left(), box.right());
        figureRooms.push_back(box);
    };
    for (size_t i = 0; i < count; ++i) {
        if (labels[i].zero)
            continue;
        QRectF over = boxes[i];
        if (over.width() <= room.width() && over.height() <= room.height()) {
            over.moveLeft(std::clamp(over.left(), room.left(), room.right() - over.width()));
            over.moveTop(std::clamp(over.top(), room.top(), room.bottom() - over.height()));
        }
        addRoom(over);
        if (places[i] && *places[i] != over)
            addRoom(*places[i]);
    }
    TColumnIndex taken(room.left(), room.right());
    const auto isTaken = [&](const QRectF& box) {
        const QRectF around = box.adjusted(-gap, -gap, gap, gap);
        return taken.Any(around.left(), around.right(), [&](size_t j) { return written[j]->intersects(around); });
    };
    // The figures at their first places, the larger first; those whose place was taken then try
    // their other places (the other side of the point, level with it), the larger first, before they
    // are left out.
    const auto firstZero = std::find_if(order.begin(), order.end(), [&](size_t i) { return labels[i].zero; });
    std::vector<size_t> leftOut;
    for (auto it = order.begin(); it != firstZero; ++it) {
        const size_t i = *it;
        if (isTaken(*places[i])) {
            // (A value centred on its segment has one place.)
            if (!labels[i].centred)
                leftOut.push_back(i);
            continue;
        }
        written[i] = *places[i];
        taken.Add(i, places[i]->left(), places[i]->right());
    }
    // (A layer's figure tries only the places in its band again: over the stack, the larger figure
    // of the layers at its top is written, not a sliver's beside it.)
    if (!leftOut.empty())
        PlaceInOrder(labels, boxes, points, room, gap, obstacles, {}, &leftOut, [&](size_t i, const QRectF& box) {
            if (isTaken(box))
                return false;
            written[i] = box;
            taken.Add(i, box.left(), box.right());
            return true;
        });
    for (auto it = firstZero; it != order.end(); ++it) {
        const size_t i = *it;
        const QRectF& box = *places[i];
        const QRectF around = box.adjusted(-gap, -gap, gap, gap);
        if (isTaken(box) || std::binary_search(figureIndexes.begin(), figureIndexes.end(), labels[i].index) ||
            figurePlaces.Any(around.left(), around.right(), [&](size_t j) { return figureRooms[j].intersects(around); }))
            continue;
        written[i] = box;
        taken.Add(i, box.left(), box.right());
    }
    return written;
}

QPointF TPaneGeometry::Map(double x, double y) const
{
    const double px = xMax > xMin ? plot.left() + (x - xMin) / (xMax - xMin) * plot.width() : plot.center().x();
    const double py = yMax > yMin ? plot.bottom() - (y - yMin) / (yMax - yMin) * plot.height() : plot.center().y();
    return QPointF(px, py);
}

TValueRange LabelledValueRange(const TPanePlan& pane, int intervals, double plotHeight, double labelHeight,
                               double plotWidth, const std::function<double(const QString&)>& textWidth)
{
    return LabelledValueRange(pane, PaneValueLabels(pane), intervals, plotHeight, labelHeight, plotWidth, textWidth);
}

TValueRange LabelledValueRange(const TPanePlan& pane, const std::vector<TValueLabel>& labels, int intervals,
                               double plotHeight, double labelHeight, double plotWidth,
                               const std::function<double(const QString&)>& textWidth)
{
    TValueRange range = PaneValueRange(pane, intervals);
    if (!(plotHeight > 0) || !(labelHeight > 0) || !std::isfinite(plotHeight) || !std::isfinite(labelHeight))
        return range;
    // The highest figure written over its point, and the lowest written under it.
    double high = -std::numeric_limits<double>::infinity(), low = std::numeric_limits<double>::infinity();
    const bool percent = std::any_of(pane.series.begin(), pane.series.end(),
                                     [](const TSeriesPlan& s) { return s.shape == TSeriesShape::PercentArea; });
    // The bars' widths in pixels, where the labels' widths are known: a bar narrower than its figure
    // writes none.
    std::vector<TBarShape> bars;
    double perIndex = 0;
    if (textWidth && plotWidth > 0 && std::isfinite(plotWidth)) {
        bars = PaneBars(pane);
        perIndex = plotWidth / std::max(pane.rangeTo - pane.rangeFrom + 1, 1);
    }
    for (const TValueLabel& label : labels) {
        if (label.zero || label.centred)
            continue;
        // (Measured only where it would move the end: a pane of many bars measures few figures.)
        if (label.bar >= 0 && static_cast<size_t>(label.bar) < bars.size() && !label.band &&
            (label.below ? label.y < low : label.y > high)) {
            const TBarShape& bar = bars[static_cast<size_t>(label.bar)];
            if (textWidth(label.text) > (bar.right - bar.left) * perIndex)
                continue;
        }
        if (label.band) {
            // A layer's figure may stand over its stack (a stack to 100 % ends on the axis's top).
            if (!percent)
                high = std::max(high, label.stackTop);
            continue;
        }
        if (label.below)
            low = std::min(low, label.y);
        else
            high = std::max(high, label.y);
    }
    const double room = labelHeight + 2 + kValueLabelGap;
    // Each pass widens the range by what the labels miss at its scale; a wider range takes more
    // values a pixel, so a few passes settle it.
    for (int pass = 0; pass < 4; ++pass) {
        const double perPixel = (range.max - range.min) / plotHeight;
        if (!(perPixel > 0) || !std::isfinite(perPixel) || room >= plotHeight / 2)
            break;
        const double top = high + room * perPixel, bottom = low - room * perPixel;
        const bool over = std::isfinite(high) && top > range.max, under = std::isfinite(low) && bottom < range.min;
        if (!over && !under)
            break;
        // A step more at the end that needs it, while every step keeps two lines of the plot (as
        // ValueAxisIntervals keeps them); else rounder steps over the wider range.
        const int steps = range.tickCount - 1 + (over ? 1 : 0) + (under ? 1 : 0);
        if (range.tickCount > 1 && steps * 2 * labelHeight <= plotHeight && steps < 12) {
            const double step = (range.max - range.min) / (range.tickCount - 1);
            range.max += over ? step : 0;
            range.min -= under ? step : 0;
            range.tickCount = steps + 1;
        } else {
            range = RoundValueRange(under ? bottom : range.min, over ? top : range.max, false, intervals);
        }
    }
    return range;
}

QRectF ValueLabelRoom(const QRectF& plot)
{
    return plot.adjusted(kValueLabelGap, kValueLabelGap, -kValueLabelGap, -kValueLabelGap);
}

TLabelObstacles PaneObstacles(const TPanePlan& pane, const TPaneGeometry& geometry, std::vector<QRectF> texts)
{
    TLabelObstacles obstacles;
    const std::vector<TLineShape> lines = PaneLines(pane);
    for (size_t k = 0; k < lines.size(); ++k) {
        const TLineShape& line = lines[k];
        obstacles.lineMargin = std::max(obstacles.lineMargin, line.width / 2);
        // A stacked layer's lower edge is the upper edge of the layer under it: its segments are there
        // already, and every place a label tries would test each of them twice.
        if (std::any_of(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(k),
                        [&](const TLineShape& before) { return SamePoints(before.points, line.points); }))
            continue;
        for (qsizetype i = 1; i < line.points.size(); ++i)
            obstacles.lines.emplace_back(geometry.Map(line.points[i - 1].x(), line.points[i - 1].y()),
                                         geometry.Map(line.points[i].x(), line.points[i].y()));
    }
    for (const TBarShape& bar : PaneBars(pane))
        obstacles.bars.push_back(
            QRectF(geometry.Map(bar.left, bar.top), geometry.Map(bar.right, bar.bottom)).normalized());
    obstacles.texts = std::move(texts);
    // The highest line of the stacked areas at each point.
    for (const QPointF& top : AreaPoints(AreaStackEnds(pane, StackSegments(pane)).top))
        obstacles.areaTop.push_back(geometry.Map(top.x(), top.y()));
    return obstacles;
}

TValueLabelLayout LayValueLabels(const std::vector<TValueLabel>& labels, const TPaneGeometry& geometry,
                                 const TLabelFont& font)
{
    TValueLabelLayout layout;
    if (!(geometry.plot.width() > 0) || !(geometry.plot.height() > 0) || !font.width)
        return layout;
    for (const TValueLabel& label : labels) {
        if (!(label.x >= geometry.xMin && label.x <= geometry.xMax))
            continue;
        const double width = font.width(label.text);
        if (label.band) {
            // A layer's band at its point, from its top to its base (in pixels, y grows downwards).
            const QPointF top = geometry.Map(label.x, label.y);
            const double base = geometry.Map(label.x, label.base).y();
            const double stackTop = geometry.Map(label.x, label.stackTop).y();
            const double stackBottom = geometry.Map(label.x, label.stackBottom).y();
            const bool seen = std::fabs(base - top.y()) >= 1;
            // Where it grows upwards and the layers over it are no more than a sliver, the layer's
            // figure may stand over the stack (when it is seen, or nothing under it is either): the
            // sliver reads as the stack's outline, and the larger of the figures that compete there
            // is written (the rent of a day's spike, not the bus ticket lying on it).
            const bool highest =
                top.y() <= base && top.y() - stackTop < kLayerSliver && (seen || stackBottom - base < 1);
            if (!seen && !highest)
                continue;
            const QPointF at(top.x(), (top.y() + base) / 2);
            layout.labels.push_back(label);
            layout.labels.back().bandHalf = std::fabs(base - top.y()) / 2;
            layout.boxes.emplace_back(at.x() - width / 2, at.y() + (font.ascent - font.descent) / 2 - font.ascent, width,
                                      font.Height());
            layout.points.push_back(at);
            layout.overs.push_back(highest ? std::optional<QRectF>(QRectF(at.x() - width / 2, stackTop - 2 - font.Height(),
                                                                          width, font.Height()))
                                           : std::nullopt);
            continue;
        }
        const QPointF at = geometry.Map(label.x, label.y);
        if (label.centred &&
            !(std::fabs(geometry.Map(label.x, label.span).y() - geometry.Map(label.x, 0).y()) >= font.Height()))
            continue;
        const double top = label.centred ? at.y() + (font.ascent - font.descent) / 2 - font.ascent
                           : label.below ? at.y() + 2
                                         : at.y() - 2 - font.Height();
        layout.labels.push_back(label);
        layout.boxes.emplace_back(at.x() - width / 2, top, width, font.Height());
        layout.points.push_back(at);
        layout.overs.emplace_back();
    }
    return layout;
}

std::vector<TWrittenValue> WriteValueLabels(const TPanePlan& pane, const std::vector<TValueLabel>& labels,
                                            const TPaneGeometry& geometry, const TLabelFont& font,
                                            const std::vector<QRectF>& texts)
{
    std::vector<TWrittenValue> written;
    const TValueLabelLayout layout = LayValueLabels(labels, geometry, font);
    if (layout.labels.empty())
        return written;
    const std::vector<std::optional<QRectF>> placed =
        PlaceValueLabels(layout.labels, layout.boxes, layout.points, ValueLabelRoom(geometry.plot), kValueLabelGap,
                         PaneObstacles(pane, geometry, texts), layout.overs);
    for (size_t i = 0; i < layout.labels.size(); ++i)
        if (placed[i])
            written.push_back({layout.labels[i].text, *placed[i]});
    return written;
}

} // namespace ui
