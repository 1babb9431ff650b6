#include "ui/charts/ValueLabels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace ui {

namespace {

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
            labels.push_back(label);
        }
        if (labels.size() > before)
            labels.back().last = true;
    }
    const std::vector<TStackSegments> stacks = StackSegments(pane);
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
    const auto polyline = [](const std::vector<double>& values, double width) {
        return TLineShape{LinePoints(values), width};
    };
    for (size_t k = 0; k < pane.series.size(); ++k) {
        const TSeriesPlan& s = pane.series[k];
        const double width = std::max(1, s.lineWidth);
        if (s.shape == TSeriesShape::Line || s.shape == TSeriesShape::Area) {
            lines.push_back(polyline(s.values, width));
        } else if (IsAreaShape(s.shape)) {
            lines.push_back(polyline(stacks[k].top, width));
            lines.push_back(polyline(stacks[k].bottom, width));
        }
    }
    return lines;
}

std::vector<std::optional<QRectF>> ValueLabelPlaces(const std::vector<TValueLabel>& labels,
                                                    const std::vector<QRectF>& boxes,
                                                    const std::vector<QPointF>& points, const QRectF& room,
                                                    double gap, const TLabelObstacles& obstacles)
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
    // The points of the figures of lines: a label standing at one would be read as its. (Bars stand
    // apart: a bar's label keeps off the other bars instead.)
    TColumnIndex figures(room.left(), room.right());
    for (size_t i = 0; i < count; ++i)
        if (!labels[i].zero && !labels[i].centred && labels[i].bar < 0)
            figures.Add(i, points[i].x(), points[i].x());

    const auto isFree = [&](size_t i, const QRectF& box) {
        // A line keeps its pen's half off the label; a line through the label's own point may come
        // as close as its point (it leaves the point below the label, or beside it).
        const QRectF clear = box.adjusted(-margin, -margin, margin, margin);
        const auto at = [&](const QPointF& p) { return std::fabs(p.x() - points[i].x()) < 1e-6 && std::fabs(p.y() - points[i].y()) < 1e-6; };
        if (lines.Any(clear.left(), clear.right(), [&](size_t k) {
                const QLineF& line = obstacles.lines[k];
                return SegmentEntersBox(line, at(line.p1()) || at(line.p2()) ? box : clear);
            }))
            return false;
        // A bar's outline takes a pixel. A value centred on its segment stands in its own bar, any
        // other label outside every bar, its own too.
        const int own = labels[i].centred ? labels[i].bar : -1;
        if (bars.Any(box.left() - 1, box.right() + 1, [&](size_t k) {
                return static_cast<int>(k) != own && ComesNear(box, obstacles.bars[k].normalized(), 1);
            }))
            return false;
        if (texts.Any(box.left() - gap, box.right() + gap,
                      [&](size_t k) { return ComesNear(box, obstacles.texts[k], gap); }))
            return false;
        // A value centred on its bar's segment stands inside that segment, which no other point shares.
        if (labels[i].centred) {
            if (own < 0 || static_cast<size_t>(own) >= obstacles.bars.size())
                return true;
            const QRectF& bar = obstacles.bars[static_cast<size_t>(own)];
            return box.top() >= bar.top() - 1e-6 && box.bottom() <= bar.bottom() + 1e-6;
        }
        if (labels[i].bar >= 0)
            return true;
        // Another figure of its X index keeps the gap too: the two stand one above the other.
        const QRectF around = box.adjusted(-gap, -gap, gap, gap);
        return !figures.Any(around.left(), around.right(), [&](size_t j) {
            return j != i && points[j] != points[i] &&
                   (labels[j].index == labels[i].index ? around : box).contains(points[j]);
        });
    };
    for (size_t i = 0; i < count; ++i) {
        const QRectF natural = boxes[i];
        if (!natural.isValid() || natural.width() > room.width() || natural.height() > room.height())
            continue;
        std::vector<QRectF> tries{natural};
        // The label of a point of a line may stand beside its point; a bar's stays over its bar.
        if (!labels[i].centred && labels[i].bar < 0) {
            tries.push_back(natural.translated(points[i].x() - natural.right(), 0));
            tries.push_back(natural.translated(points[i].x() - natural.left(), 0));
        }
        for (QRectF box : tries) {
            box.moveLeft(std::clamp(box.left(), room.left(), room.right() - box.width()));
            box.moveTop(std::clamp(box.top(), room.top(), room.bottom() - box.height()));
            // Moved in so far that its point is no longer under it: read as nobody's.
            if (!(box.left() <= points[i].x() + 1e-9 && points[i].x() <= box.right() + 1e-9))
                continue;
            if (isFree(i, box)) {
                places[i] = box;
                break;
            }
        }
    }
    return places;
}

std::vector<std::optional<QRectF>> PlaceValueLabels(const std::vector<TValueLabel>& labels,
                                                    const std::vector<QRectF>& boxes,
                                                    const std::vector<QPointF>& points, const QRectF& room,
                                                    double gap, const TLabelObstacles& obstacles)
{
    const std::vector<std::optional<QRectF>> places = ValueLabelPlaces(labels, boxes, points, room, gap, obstacles);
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
    for (size_t i : order) {
        const QRectF& box = *places[i];
        const QRectF around = box.adjusted(-gap, -gap, gap, gap);
        if (taken.Any(around.left(), around.right(), [&](size_t j) { return written[j]->intersects(around); }))
            continue;
        if (labels[i].zero) {
            if (std::binary_search(figureIndexes.begin(), figureIndexes.end(), labels[i].index))
                continue;
            if (figurePlaces.Any(around.left(), around.right(), [&](size_t j) { return figureRooms[j].intersects(around); }))
                continue;
        }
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

QRectF ValueLabelRoom(const QRectF& plot, const TLabelFont& font)
{
    const double top = std::max(0.0, plot.top() - font.Height() - 4);
    return QRectF(QPointF(plot.left() + kValueLabelGap, top),
                  QPointF(plot.right() - kValueLabelGap, plot.bottom() - kValueLabelGap));
}

TLabelObstacles PaneObstacles(const TPanePlan& pane, const TPaneGeometry& geometry, std::vector<QRectF> texts)
{
    TLabelObstacles obstacles;
    for (const TLineShape& line : PaneLines(pane)) {
        obstacles.lineMargin = std::max(obstacles.lineMargin, line.width / 2);
        for (qsizetype i = 1; i < line.points.size(); ++i)
            obstacles.lines.emplace_back(geometry.Map(line.points[i - 1].x(), line.points[i - 1].y()),
                                         geometry.Map(line.points[i].x(), line.points[i].y()));
    }
    for (const TBarShape& bar : PaneBars(pane))
        obstacles.bars.push_back(
            QRectF(geometry.Map(bar.left, bar.top), geometry.Map(bar.right, bar.bottom)).normalized());
    obstacles.texts = std::move(texts);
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
        const QPointF at = geometry.Map(label.x, label.y);
        if (label.centred &&
            !(std::fabs(geometry.Map(label.x, label.span).y() - geometry.Map(label.x, 0).y()) >= font.Height()))
            continue;
        const double width = font.width(label.text);
        const double top = label.centred ? at.y() + (font.ascent - font.descent) / 2 - font.ascent
                           : label.below ? at.y() + 2
                                         : at.y() - 2 - font.Height();
        layout.labels.push_back(label);
        layout.boxes.emplace_back(at.x() - width / 2, top, width, font.Height());
        layout.points.push_back(at);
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
        PlaceValueLabels(layout.labels, layout.boxes, layout.points, ValueLabelRoom(geometry.plot, font), kValueLabelGap,
                         PaneObstacles(pane, geometry, texts));
    for (size_t i = 0; i < layout.labels.size(); ++i)
        if (placed[i])
            written.push_back({layout.labels[i].text, *placed[i]});
    return written;
}

} // namespace ui
