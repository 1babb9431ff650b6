#include "ui/charts/ChartPlan.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "foundation/core/NumberText.h"

namespace ui {

QColor ColourFromValue(uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

QColor SeriesColour(size_t position, bool ownColour, uint32_t colour)
{
    if (ownColour)
        return ColourFromValue(colour);
    if (position < kSeriesPalette.size())
        return ColourFromValue(kSeriesPalette[position]);
    // Beyond the palette: hues a golden angle apart, so that neighbours differ most, in turns of
    // five shades (chosen so that the 65 series a pane draws are told apart at a glance).
    const size_t k = position - kSeriesPalette.size();
    constexpr std::array<std::pair<int, int>, 5> kShades = {{{156, 163}, {195, 216}, {233, 148}, {126, 246}, {184, 239}}};
    const auto& [saturation, value] = kShades[k % kShades.size()];
    const double hue = std::fmod(348.76 + static_cast<double>(k) * 137.50776405, 360.0);
    return QColor::fromHsvF(static_cast<float>(hue / 360.0), saturation / 255.0f, value / 255.0f);
}

QString FormatChartValue(double value, TChartValueFormat format, int decimals)
{
    std::u16string text;
    switch (format) {
    case TChartValueFormat::Amount:
        text = FormatNumber(value, FloatFormat::Fixed, std::clamp(decimals, 0, 12), 15);
        break;
    case TChartValueFormat::Quantity:
        text = FormatNumber(value, FloatFormat::General, 0, 5);
        break;
    case TChartValueFormat::Percent:
        text = FormatNumber(value, FloatFormat::Fixed, 1, 15);
        break;
    }
    return QString::fromStdU16String(text);
}

bool IsBarShape(TSeriesShape shape)
{
    return shape == TSeriesShape::Bar || shape == TSeriesShape::StackedBar || shape == TSeriesShape::PercentBar;
}

bool IsAreaShape(TSeriesShape shape)
{
    return shape == TSeriesShape::Area || shape == TSeriesShape::StackedArea || shape == TSeriesShape::PercentArea;
}

bool IsStackedShape(TSeriesShape shape)
{
    return shape == TSeriesShape::StackedBar || shape == TSeriesShape::PercentBar ||
           shape == TSeriesShape::StackedArea || shape == TSeriesShape::PercentArea;
}

namespace {

// A box that may run endlessly to one side (a label of unknown width).
struct TPieBox {
    double left, right, top, bottom;
};

struct TSegment {
    QPointF from, to;
};

bool Covers(const TPieBox& a, const TPieBox& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether the segment passes through the inside of the box.
bool Crosses(const TSegment& s, const TPieBox& box)
{
    return SegmentEntersBox(s.from, s.to, box.left, box.top, box.right, box.bottom);
}

// Whether the box reaches into the disc of that radius around the centre.
bool CoversDisc(const TPieBox& box, double radius)
{
    const double x = std::clamp(0.0, box.left, box.right), y = std::clamp(0.0, box.top, box.bottom);
    return x * x + y * y < radius * radius;
}

// Whether the segment comes closer to the centre than the radius.
bool CrossesDisc(const TSegment& s, double radius)
{
    const QPointF d = s.to - s.from;
    const double length = QPointF::dotProduct(d, d);
    const double t = length > 0 ? std::clamp(-QPointF::dotProduct(s.from, d) / length, 0.0, 1.0) : 0.0;
    const QPointF nearest = s.from + d * t;
    return QPointF::dotProduct(nearest, nearest) < radius * radius * (1 - 1e-9);
}

} // namespace

std::vector<std::optional<TPieLabelPlace>> PlacePieLabels(const std::vector<double>& values,
                                                          const std::vector<double>& widths, double radius,
                                                          double arm, double labelHeight, const QRectF& room,
                                                          const std::vector<double>& shortest)
{
    const auto size = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    double whole = 0;
    for (double v : values)
        whole += size(v);
    std::vector<std::optional<TPieLabelPlace>> placed(values.size());
    if (whole <= 0 || !std::isfinite(whole))
        return placed;
    struct TLabel {
        size_t index;
        double value;
        double degrees; // of the slice's middle, from the top, clockwise
        QPointF edge, bend;
        bool right; // the label runs to the right of its arm's end
        double width;
        double shortest; // what it may be cut to where the room's side comes first
    };
    constexpr double kDegree = std::numbers::pi / 180;
    constexpr double kEndless = std::numeric_limits<double>::infinity();
    constexpr int kPieRings = 3;       // how far out an arm may grow, in rows of labels
    constexpr double kPieRowGap = 2;   // between two rows of labels
    const auto onCircle = [](double degrees, double distance) {
        return QPointF(std::sin(degrees * kDegree) * distance, -std::cos(degrees * kDegree) * distance);
    };
    std::vector<TLabel> labels;
    double before = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double v = size(values[i]);
        const double degrees = 360 * (before + v / 2) / whole;
        before += v;
        if (v <= 0)
            continue;
        // As the pie draws its arms: the half is that of the whole degrees, and an arm that would
        // point (nearly) straight down turns 10 degrees aside.
        const int wholeDegrees = static_cast<int>(degrees) % 360;
        double armDegrees = degrees;
        if (wholeDegrees > 170 && wholeDegrees < 180)
            armDegrees = 170;
        else if (wholeDegrees > 180 && wholeDegrees < 190)
            armDegrees = 190;
        const QPointF edge = onCircle(degrees, radius);
        const QPointF bend = edge + onCircle(armDegrees, arm);
        const double width = i < widths.size() && std::isfinite(widths[i]) ? std::max(widths[i], 0.0) : kEndless;
        const double cut = i < shortest.size() && std::isfinite(shortest[i]) ? std::clamp(shortest[i], 0.0, width) : width;
        labels.push_back({i, v, degrees, edge, bend, wholeDegrees < 180, width, cut});
    }
    std::stable_sort(labels.begin(), labels.end(), [](const TLabel& a, const TLabel& b) { return a.value > b.value; });

    const bool bounded = room.isValid();
    const double height = std::isfinite(labelHeight) ? std::max(labelHeight, 0.0) : 0.0;
    const double reach = radius + arm; // the distance from the centre at which arms end
    // Steps along the circle where arms end: a quarter of a label's height.
    const double stepDegrees = reach > 0 ? std::clamp((height > 0 ? height / 4 : 1.0) / reach / kDegree, 0.1, 10.0) : 10.0;
    // Every slice's arm runs out from its edge, labelled or not yet: no label covers one. Once every
    // label had its try, the arms of those left out are drawn nowhere and give their room to the
    // others left out, which try again.
    std::vector<TSegment> radial;
    for (const TLabel& label : labels)
        radial.push_back({label.edge, label.bend});
    std::vector<bool> drawn(labels.size(), true);
    std::vector<TPieBox> boxes;
    std::vector<TSegment> bent; // arms that turn towards a label moved along the pie
    const auto crossesArm = [&](const TSegment& s, size_t own) {
        const QLineF line(s.from, s.to);
        const auto crosses = [&](const TSegment& other) {
            return QLineF(other.from, other.to).intersects(line) == QLineF::BoundedIntersection;
        };
        for (size_t k = 0; k < radial.size(); ++k)
            if (k != own && drawn[k] && crosses(radial[k]))
                return true;
        return std::any_of(bent.begin(), bent.end(), crosses);
    };
    const auto placeLabel = [&](size_t n) {
        const TLabel& label = labels[n];
        std::optional<TPieLabelPlace>& place = placed[label.index];
        // Whole wherever it fits; only where it fits nowhere, cut where the room's side comes first,
        // as far as the label may be.
        bool cutting = false;
        // Away from its first place a label keeps off the pie, and so does its arm.
        const auto tryAt = [&](QPointF anchor, bool right, bool moved) {
            double width = label.width;
            if (bounded && cutting)
                width = std::min(width, std::max(right ? room.right() - anchor.x() : anchor.x() - room.left(), label.shortest));
            const TPieBox box = right ? TPieBox{anchor.x(), anchor.x() + width, anchor.y() - height, anchor.y()}
                                      : TPieBox{anchor.x() - width, anchor.x(), anchor.y() - height, anchor.y()};
            if (bounded && (box.left < room.left() || box.right > room.right() || box.top < room.top() ||
                            box.bottom > room.bottom()))
                return false;
            if (moved && CoversDisc(box, radius))
                return false;
            if (std::any_of(boxes.begin(), boxes.end(), [&](const TPieBox& other) { return Covers(box, other); }))
                return false;
            for (size_t k = 0; k < radial.size(); ++k)
                if (k != n && drawn[k] && Crosses(radial[k], box))
                    return false;
            if (std::any_of(bent.begin(), bent.end(), [&](const TSegment& s) { return Crosses(s, box); }))
                return false;
            std::vector<TSegment> own{radial[n]};
            const bool turns = anchor != label.bend;
            if (turns) {
                const TSegment toLabel{label.bend, anchor};
                if (CrossesDisc(toLabel, radius) || crossesArm(toLabel, n))
                    return false;
                own.push_back(toLabel);
            }
            // Its arm runs through no label, its own neither.
            for (const TSegment& s : own)
                if (Crosses(s, box) ||
                    std::any_of(boxes.begin(), boxes.end(), [&](const TPieBox& other) { return Crosses(s, other); }))
                    return false;
            place = TPieLabelPlace{label.edge, label.bend, anchor,
                                   QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom))};
            boxes.push_back(box);
            if (turns)
                bent.push_back(own.back());
            return true;
        };
        const auto tryEverywhere = [&] {
            if (!tryAt(label.bend, label.right, false) && !tryAt(label.bend, !label.right, true)) {
                // Its arm longer, a label's height at a time, so that the label stands beyond the
                // labels and arms nearer the pie (where small slices crowd, their labels stand in rows).
                const QPointF out = label.bend - label.edge;
                const double length = std::hypot(out.x(), out.y());
                for (int ring = 1; ring <= kPieRings && length > 0 && !place; ++ring) {
                    const QPointF anchor = label.bend + out * (ring * (height + kPieRowGap) / length);
                    if (!tryAt(anchor, label.right, true))
                        tryAt(anchor, !label.right, true);
                }
            }
            if (!place) {
                // Along the circle where the arms end, nearest first either way, across the top or
                // the bottom of the pie too: the label on the outer side of its arm's end.
                for (int k = 1; k * stepDegrees <= 180 && !place; ++k)
                    for (const double sign : {1.0, -1.0}) {
                        const double degrees = std::fmod(label.degrees + sign * k * stepDegrees + 360, 360);
                        if (tryAt(onCircle(degrees, reach), degrees < 180, true))
                            break;
                    }
            }
        };
        tryEverywhere();
        if (!place && bounded && label.shortest < label.width) {
            cutting = true;
            tryEverywhere();
        }
    };
    for (size_t n = 0; n < labels.size(); ++n)
        placeLabel(n);
    for (size_t n = 0; n < labels.size(); ++n)
        drawn[n] = placed[labels[n].index].has_value();
    for (size_t n = 0; n < labels.size(); ++n)
        if (!drawn[n]) {
            placeLabel(n);
            drawn[n] = placed[labels[n].index].has_value();
        }
    // A larger slice left out while smaller ones keep their labels (their arms and labels in its way)
    // takes its place before them where it has one without them; they try again after it.
    const auto rebuild = [&] {
        boxes.clear();
        bent.clear();
        for (const TLabel& label : labels)
            if (const auto& place = placed[label.index]) {
                boxes.push_back({place->box.left(), place->box.right(), place->box.top(), place->box.bottom()});
                if (place->anchor != place->bend)
                    bent.push_back({place->bend, place->anchor});
            }
    };
    for (size_t n = 0; n < labels.size(); ++n) {
        if (placed[labels[n].index])
            continue;
        // (The labels are in value order: the smaller ones follow those of its size.)
        size_t smaller = n + 1;
        while (smaller < labels.size() && !(labels[smaller].value < labels[n].value))
            ++smaller;
        bool smallerShown = false;
        for (size_t m = smaller; m < labels.size(); ++m)
            smallerShown = smallerShown || placed[labels[m].index].has_value();
        if (!smallerShown)
            continue;
        const std::vector<std::optional<TPieLabelPlace>> before = placed;
        const std::vector<bool> drawnBefore = drawn;
        for (size_t m = smaller; m < labels.size(); ++m) {
            placed[labels[m].index].reset();
            drawn[m] = false;
        }
        rebuild();
        placeLabel(n);
        if (!placed[labels[n].index]) {
            placed = before;
            drawn = drawnBefore;
            rebuild();
            continue;
        }
        drawn[n] = true;
        // The smaller ones as at first: every arm in the way, then those left out without theirs.
        for (size_t m = smaller; m < labels.size(); ++m)
            drawn[m] = true;
        for (size_t m = smaller; m < labels.size(); ++m)
            placeLabel(m);
        for (size_t m = smaller; m < labels.size(); ++m)
            drawn[m] = placed[labels[m].index].has_value();
        for (size_t m = smaller; m < labels.size(); ++m)
            if (!drawn[m]) {
                placeLabel(m);
                drawn[m] = placed[labels[m].index].has_value();
            }
    }
    return placed;
}

std::vector<bool> PieLabelsShown(const std::vector<double>& values, const std::vector<double>& widths, double radius,
                                 double arm, double labelHeight)
{
    const auto places = PlacePieLabels(values, widths, radius, arm, labelHeight);
    std::vector<bool> shown(places.size());
    for (size_t i = 0; i < places.size(); ++i)
        shown[i] = places[i].has_value();
    return shown;
}

int TChartPlan::FirstShownPane() const
{
    for (size_t i = 0; i < panes.size(); ++i)
        if (panes[i].shown)
            return static_cast<int>(i);
    return -1;
}

int TChartPlan::ShownPaneCount() const
{
    return static_cast<int>(std::count_if(panes.begin(), panes.end(), [](const TPanePlan& p) { return p.shown; }));
}

// --- the value axis ------------------------------------------------------------------------------------------

namespace {

bool IsPercent(TSeriesShape shape)
{
    return shape == TSeriesShape::PercentBar || shape == TSeriesShape::PercentArea;
}

double Finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

std::vector<TStackSegments> StackSegments(const TPanePlan& pane)
{
    std::vector<TStackSegments> stacks(pane.series.size());
    size_t points = 0;
    for (size_t k = 0; k < pane.series.size(); ++k)
        if (IsStackedShape(pane.series[k].shape)) {
            points = std::max(points, pane.series[k].values.size());
            stacks[k].bottom.assign(pane.series[k].values.size(), 0.0);
            stacks[k].top.assign(pane.series[k].values.size(), 0.0);
        }
    for (size_t i = 0; i < points; ++i) {
        double positive = 0, negative = 0, sum = 0, whole = 0, shares = 0;
        for (const TSeriesPlan& s : pane.series)
            if (IsPercent(s.shape) && i < s.values.size())
                whole += std::fabs(Finite(s.values[i]));
        for (size_t k = 0; k < pane.series.size(); ++k) {
            const TSeriesPlan& s = pane.series[k];
            if (!IsStackedShape(s.shape) || i >= s.values.size())
                continue;
            if (IsPercent(s.shape)) {
                // Each end as its part of the whole, summed in the order the whole was: the last
                // one is the whole itself, so the stack ends on 100 exactly (percentages added one
                // by one may miss it by a rounding, and the value axis would take a step more).
                const auto share = [whole](double part) { return whole > 0 ? 100.0 * (part / whole) : 0.0; };
                stacks[k].bottom[i] = share(shares);
                shares += std::fabs(Finite(s.values[i]));
                stacks[k].top[i] = share(shares);
                continue;
            }
            double v = Finite(s.values[i]);
            double& base = !IsBarShape(s.shape) ? sum : v < 0 ? negative : positive;
            stacks[k].bottom[i] = base;
            base += v;
            stacks[k].top[i] = base;
        }
    }
    return stacks;
}

QList<QPointF> LinePoints(const std::vector<double>& values)
{
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        points.append(QPointF(static_cast<double>(i), Finite(values[i])));
    return points;
}

QList<QPointF> AreaPoints(const std::vector<double>& values)
{
    if (values.size() != 1)
        return LinePoints(values);
    const double v = Finite(values.front());
    return {QPointF(-kAreaBandHalf, v), QPointF(kAreaBandHalf, v)};
}

double LineMarkerSize(int lineWidth)
{
    return std::max(3.0 * std::max(lineWidth, 1), 7.0);
}

TValueRange RoundValueRange(double low, double high, bool includeZero, int intervals)
{
    if (!std::isfinite(low) || !std::isfinite(high))
        low = high = 0;
    if (low > high)
        std::swap(low, high);
    if (includeZero) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    if (high - low <= 0) {
        // One value: a range around it (around 0: 0 to 1).
        const double pad = low == 0 ? 1.0 : std::fabs(low) * 0.1;
        if (low == 0 || !includeZero) {
            high += pad;
            if (low != 0)
                low -= pad;
        } else if (low > 0) {
            high += pad;
        } else {
            low -= pad;
        }
    }
    const double raw = (high - low) / std::max(intervals, 1);
    double step = raw;
    if (raw > 0 && std::isfinite(raw)) {
        const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
        const double norm = raw / magnitude;
        const double nice = norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 2.5 ? 2.5 : norm <= 5 ? 5 : 10;
        step = nice * magnitude;
    }
    TValueRange range;
    if (!(step > 0) || !std::isfinite(step)) {
        range.min = low;
        range.max = high;
        return range;
    }
    range.min = std::floor(low / step) * step;
    range.max = std::ceil(high / step) * step;
    if (range.max <= range.min)
        range.max = range.min + step;
    range.tickCount = std::clamp(static_cast<int>(std::lround((range.max - range.min) / step)) + 1, 2, 12);
    const double magnitude = std::floor(std::log10(step) + 1e-9);
    int decimals = magnitude < 0 ? static_cast<int>(-magnitude) : 0;
    // 2.5, 0.25...: one digit more than the magnitude shows (25 and 2,500 need none).
    if (magnitude <= 0 && std::fabs(step / std::pow(10.0, magnitude) - 2.5) < 1e-6)
        ++decimals;
    range.decimals = std::clamp(decimals, 0, 10);
    return range;
}

TValueRange PaneValueRange(const TPanePlan& pane, int intervals)
{
    bool any = false;
    bool fromZero = pane.zeroBased;
    double low = 0, high = 0;
    auto take = [&](double v) {
        if (!std::isfinite(v))
            return;
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    };
    for (const TSeriesPlan& s : pane.series) {
        if (s.shape == TSeriesShape::Pie)
            continue;
        if (IsBarShape(s.shape) || IsAreaShape(s.shape))
            fromZero = true; // bars and areas grow from 0
        if (IsStackedShape(s.shape))
            continue;
        for (double v : s.values)
            take(v);
    }
    for (const TStackSegments& stack : StackSegments(pane)) {
        for (double v : stack.bottom)
            take(v);
        for (double v : stack.top)
            take(v);
    }
    if (!any)
        return RoundValueRange(0, 1, true, intervals);
    return RoundValueRange(low, high, fromZero, intervals);
}

int ValueAxisIntervals(double plotHeight, double lineHeight)
{
    if (!(lineHeight > 0) || !std::isfinite(plotHeight))
        return 5;
    return static_cast<int>(std::clamp(std::floor(plotHeight / (2 * lineHeight)), 1.0, 5.0));
}

// --- labels -----------------------------------------------------------------------------------------------------

std::vector<TAxisLabelPlace> PlaceAxisLabels(int first, const std::vector<double>& xs,
                                             const std::vector<double>& widths, double axisTop, double clipLeft,
                                             double clipRight)
{
    constexpr double kNearRow = 6, kFarRow = 20, kGap = 4, kTickGap = 2;
    std::vector<TAxisLabelPlace> places;
    const size_t count = std::min(xs.size(), widths.size());
    const auto rowOf = [first](size_t i) { return (first + static_cast<int>(i)) % 2 == 0 ? 0 : 1; };
    // Where a label's text begins: centred under its point, moved in as far as it needs where that
    // would leave [clipLeft, clipRight] (the first and last labels, beside the value axis and the
    // pane's edge). Nothing for a label wider than that.
    const auto textLeft = [&](size_t i) -> std::optional<double> {
        if (!(widths[i] <= clipRight - clipLeft) || !std::isfinite(xs[i]))
            return std::nullopt;
        return std::clamp(xs[i] - widths[i] / 2, clipLeft, clipRight - widths[i]);
    };
    const auto place = [&](size_t i, double left) {
        TAxisLabelPlace p;
        p.index = first + static_cast<int>(i);
        p.x = xs[i];
        p.tickBottom = axisTop + (rowOf(i) == 0 ? kNearRow : kFarRow);
        p.textLeft = left;
        p.textTop = p.tickBottom;
        return p;
    };
    // Whether a text of the near row from left to right and a tick of the far row at x come closer
    // than kTickGap: the tick would run through the text.
    const auto crosses = [](double left, double right, double tick) {
        return tick > left - kTickGap && tick < right + kTickGap;
    };
    // The last label is placed first, so that the last period is named as the first is: the labels
    // before it give way to it.
    std::optional<TAxisLabelPlace> last;
    std::optional<double> lastLeft = count > 0 ? textLeft(count - 1) : std::nullopt;
    if (lastLeft)
        last = place(count - 1, *lastLeft);
    double rowEnd[2] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    // What the rows hold so far, from left to right: the ticks of the far row (they run down through
    // the near row) and the texts of the near row.
    std::vector<double> farTicks;
    std::vector<std::pair<double, double>> nearTexts;
    for (size_t i = 0; i + 1 < count; ++i) {
        const int row = rowOf(i);
        const std::optional<double> at = textLeft(i);
        if (!at)
            continue;
        const double left = *at;
        const double right = left + widths[i];
        if (left < rowEnd[row] + kGap)
            continue;
        if (last) {
            // Clear of the last label: before it in its row, off its tick or its text in the other.
            const double lastRight = last->textLeft + widths[count - 1];
            if (row == rowOf(count - 1) ? right + kGap > last->textLeft
                : row == 0              ? crosses(left, right, last->x)
                                        : crosses(last->textLeft, lastRight, xs[i]))
                continue;
        }
        // No tick runs through a text: a near label keeps off the far row's ticks, a far label's tick
        // off the near row's texts.
        if (row == 0) {
            bool crossed = false;
            for (auto tick = farTicks.rbegin(); tick != farTicks.rend() && *tick > left - kTickGap; ++tick)
                crossed = crossed || crosses(left, right, *tick);
            if (crossed)
                continue;
            nearTexts.emplace_back(left, right);
        } else {
            bool crossed = false;
            for (auto text = nearTexts.rbegin(); text != nearTexts.rend() && text->second > xs[i] - kTickGap; ++text)
                crossed = crossed || crosses(text->first, text->second, xs[i]);
            if (crossed)
                continue;
            farTicks.push_back(xs[i]);
        }
        rowEnd[row] = right;
        places.push_back(place(i, left));
    }
    if (last)
        places.push_back(*last);
    return places;
}

std::vector<TLegendPlace> PlaceLegend(const std::vector<double>& nameWidths, double lineHeight, double left, double top,
                                      double width, int maxRows)
{
    std::vector<TLegendPlace> places;
    const size_t count = nameWidths.size();
    if (count == 0 || !(lineHeight > 0) || !std::isfinite(lineHeight) || !(width > 0) || !std::isfinite(width))
        return places;
    const double marker = std::round(lineHeight * 0.6), beside = 4, spacing = 12;
    const double shortest = 3 * lineHeight; // the narrowest room a cut name keeps
    std::vector<double> entries;
    double whole = -spacing, widest = 0;
    for (double name : nameWidths) {
        const double w = marker + beside + (std::isfinite(name) ? std::max(name, 0.0) : shortest);
        entries.push_back(w);
        whole += w + spacing;
        widest = std::max(widest, w);
    }
    const auto at = [&](double x, double y, size_t i, double textRoom) {
        TLegendPlace place;
        place.marker = QRectF(x, y + (lineHeight - marker) / 2, marker, marker);
        place.text = QRectF(x + marker + beside, y, std::max(std::min(entries[i] - marker - beside, textRoom), 0.0), lineHeight);
        places.push_back(place);
    };
    if (whole <= width) {
        double x = left + (width - whole) / 2;
        for (size_t i = 0; i < count; ++i) {
            at(x, top, i, entries[i]);
            x += entries[i] + spacing;
        }
        return places;
    }
    const auto columnsOf = [&](double column) {
        return std::max<size_t>(1, static_cast<size_t>(std::floor((width + spacing) / (column + spacing))));
    };
    size_t columns = columnsOf(widest);
    const size_t rowLimit = static_cast<size_t>(std::max(maxRows, 1));
    if ((count + columns - 1) / columns > rowLimit)
        columns = std::min((count + rowLimit - 1) / rowLimit, columnsOf(marker + beside + shortest));
    columns = std::min(columns, count);
    const double column = std::min(widest, (width + spacing) / static_cast<double>(columns) - spacing);
    const double x0 = left + (width - (column + spacing) * static_cast<double>(columns) + spacing) / 2;
    for (size_t i = 0; i < count; ++i) {
        const size_t row = i / columns, col = i % columns;
        at(x0 + static_cast<double>(col) * (column + spacing), top + static_cast<double>(row) * lineHeight, i,
           column - marker - beside);
    }
    return places;
}

double LegendHeight(const std::vector<TLegendPlace>& places, double top)
{
    return places.empty() ? 0.0 : places.back().text.bottom() - top;
}

// --- zoom and printing ------------------------------------------------------------------------------------------

bool ZoomStepAllowed(int step, int level, int from, int to)
{
    if (step > 0)
        return std::llabs(static_cast<long long>(from) - to) >= 4 && level <= 20;
    if (step < 0)
        return level > -2;
    return false;
}

int PanStep(int from, int to, int last, int delta)
{
    if (delta < 0)
        return from > 0 ? std::max(delta, -from) : 0;
    if (delta > 0)
        return to < last ? std::min(delta, last - to) : 0;
    return 0;
}

std::optional<TChartPrintPlace> PlaceChartOnPage(int y, int margin, double ratio, int pageWidth, int pageHeight)
{
    constexpr int kBitmapWidth = 2000;
    constexpr int kMaxBitmapHeight = 8 * kBitmapWidth;
    const long long width = static_cast<long long>(pageWidth) - 2LL * margin;
    if (width <= 0 || !std::isfinite(ratio) || ratio <= 0)
        return std::nullopt;
    const double wanted = std::trunc(static_cast<double>(width) * ratio);
    const long long limit = static_cast<long long>(pageHeight) - margin;
    const auto bottom = static_cast<long long>(std::min(static_cast<double>(y) + wanted, static_cast<double>(limit)));
    if (bottom <= y)
        return std::nullopt;
    TChartPrintPlace place;
    place.target = QRect(QPoint(margin, y), QPoint(static_cast<int>(pageWidth - margin - 1LL), static_cast<int>(bottom - 1)));
    place.bitmapWidth = kBitmapWidth;
    place.bitmapHeight = static_cast<int>(std::clamp(std::trunc(kBitmapWidth * ratio), 1.0, double(kMaxBitmapHeight)));
    return place;
}

bool SegmentEntersBox(QPointF from, QPointF to, double left, double top, double right, double bottom)
{
    double t0 = 0, t1 = 1;
    const double d[2] = {to.x() - from.x(), to.y() - from.y()};
    const double p[2] = {from.x(), from.y()};
    const double low[2] = {left, top}, high[2] = {right, bottom};
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (!(p[axis] > low[axis] && p[axis] < high[axis]))
                return false;
            continue;
        }
        double a = (low[axis] - p[axis]) / d[axis], b = (high[axis] - p[axis]) / d[axis];
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (!(t0 < t1))
            return false;
    }
    return true;
}

} // namespace ui
