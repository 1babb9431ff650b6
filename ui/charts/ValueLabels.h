#pragma once
// Where a pane writes the values of its points (its value labels), as plain rules over boxes in
// pixels: what each label writes and at which point (PaneValueLabels), what the pane draws that a
// label keeps off (the lines and bars of its series, PaneLines and PaneBars, and the texts around the
// plot), where each label may stand (ValueLabelPlaces) and which labels are written
// (PlaceValueLabels). WriteValueLabels runs them all for a pane laid out in pixels; TChartPane
// writes exactly what it answers, so that what the tests check is what is painted. Any thread.
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "ui/charts/ChartPlan.h"

namespace ui {

// A value written on the chart: at (x, y) in the pane's values, above that point (under it for a
// figure below zero), centred on a bar's segment of that height (a segment lower or narrower than the
// text leaves it out), or, for a layer of a stacked area, in that layer's band.
struct TValueLabel {
    double x = 0;
    double y = 0;
    bool centred = false;
    QString text;
    double span = 0;
    // A layer of a stacked area from base to y at x: written inside its band, or over the stack where
    // the layers over it are no more than a sliver (kLayerSliver; a layer thinner than a pixel there is
    // seen nowhere). The stack's highest and lowest lines at x tell which layers are above and under it.
    bool band = false;
    double base = 0;
    double stackTop = 0;
    double stackBottom = 0;
    double bandHalf = 0; // laid out (LayValueLabels): half its band's height at its point, in pixels
    bool last = false; // the last value its series writes (a closing figure): first of equal figures
    bool zero = false; // its text writes a zero: written only where it leaves the figures room
    int index = 0;     // of its point on the X axis (the day, month... it belongs to)
    double value = 0;  // the figure it writes: of two labels that compete, the larger one is written
    int bar = -1;      // its own bar (PaneBars), which it stands over or in; -1 for a point of a line
    bool below = false; // written under its point (a figure below zero)
    bool inside = false; // a bar's own figure (not a stack's total): may stand inside its bar's top
    int series = 0;      // of the pane's series (a point of a line keeps its figure off its line's other points)
};
// The value labels of the pane's series that show values (zeros of stacked series are left out; a
// stacked area's layer writes its own figure in its own band), and the stack totals when the pane
// shows them (over the stack's bar, under it where the whole stack stands below zero). Pies label
// their slices themselves.
std::vector<TValueLabel> PaneValueLabels(const TPanePlan& pane);

// A bar as the pane draws it, in the pane's values: from left to right on the X axis, from bottom to
// top (a stacked bar: one per segment).
struct TBarShape {
    double left = 0, right = 0, bottom = 0, top = 0;
};
// Every bar of the pane's series (zero ones too), in the order that TValueLabel::bar counts.
std::vector<TBarShape> PaneBars(const TPanePlan& pane);

// A line the pane draws through the points of a series (a line series, or the marker of a line of one
// point: no length, the marker's width; both edges of an area and its ends from one to the other), in
// the pane's values, and the width of its pen in pixels.
struct TLineShape {
    QList<QPointF> points; // LinePoints, AreaPoints
    double width = 1;
};
std::vector<TLineShape> PaneLines(const TPanePlan& pane);

// What value labels keep off, in pixels.
struct TLabelObstacles {
    std::vector<QLineF> lines; // every segment of every line
    double lineMargin = 0;     // half the widest pen: kept between a label and every line
    std::vector<QRectF> bars;  // in the order of PaneBars: a label may stand in or over its own
    std::vector<QRectF> texts; // the axes' numbers and labels, the title and the legend
    // The upper edge of the stacked areas, from left to right: a layer's label written over its
    // stack stands above it, in no layer's band.
    std::vector<QPointF> areaTop;
};

// Where each label may stand (in the order of the labels, in pixels), given the box it takes at its
// point and where that point stands, before the labels compete for their places: the box at its point,
// moved back inside the room where it crosses the room's edge (a label at the first or last point stays
// beside it, as long as its point stays under it). Where that comes within lineMargin of any line (the
// lines through its own point too), meets a bar (one centred on its segment stands wholly inside its
// own, never across its edges), comes within gap of a text or, the label of a point of a line, stands
// at the point of another figure of a line (of its X index within gap, of another one inside the box;
// a point at zero is no figure's), the label of a point of a line stands beside its point instead: the
// point under its right end, else under its left end, else just beyond them by lineMargin, wherever
// that stands over no other point of its series (between its far end and its own point). Where that
// is taken too (a zero: where its box at its point crosses the room's top, the bottom below zero), it
// stands under its point (over it, below zero), or beside that, or level with its point just beside
// it, gap and lineMargin away (up to 6 pixels more, where a steep line leaves the point). A bar's label stays over
// (under, below zero) its bar, within the bar's width (a bar narrower than its figure writes none),
// and keeps off the others; where a line runs through its place (an average level with the bar's
// end), it stands further from the bar, beyond the line, up to two of its heights; where each of those
// is taken, a bar's own figure (not a stack's total) stands inside the bar's top (its bottom, below
// zero), within its outline, where the bar is tall enough. A layer of a stacked area stands in its band: centred on its point, or
// beside it as a line's label (beside the edge that closes the areas at their first or last point
// also higher or lower, its middle in the band there, bandHalf); where overs[i] is given (the layer
// is at the top of its stack there), also over the stack there, beside that, or level with the
// stack's top beside it, wherever that stands above the areas (areaTop); always between the edges
// that close the areas, never beyond their first or last point. Nothing where none of these is free,
// or the box is larger than the room.
std::vector<std::optional<QRectF>> ValueLabelPlaces(const std::vector<TValueLabel>& labels,
                                                    const std::vector<QRectF>& boxes,
                                                    const std::vector<QPointF>& points, const QRectF& room,
                                                    double gap, const TLabelObstacles& obstacles = {},
                                                    const std::vector<std::optional<QRectF>>& overs = {});

// Where the value labels are written (ValueLabelPlaces): a label shows whole at its place or not at
// all. The figures compete for their places, the larger figure first (of equal ones a closing figure,
// then the upper one): a figure whose place comes within `gap` of one written before it tries the
// other places ValueLabelPlaces tries (a figure of a line, a bar, or a layer in its band; the larger
// first), and is left out only where each of them is taken too. (A value centred on its segment has
// one place; over a stack, of the layers at its top the larger figure is written.)
// Labels that write a zero come after all the figures, are never written at an X index that has a
// figure, and keep off the place of every figure, written or left out, and the box over its point, so
// that a zero is never read as a figure and never takes a figure's room. Nothing for a label left out.
std::vector<std::optional<QRectF>> PlaceValueLabels(const std::vector<TValueLabel>& labels,
                                                    const std::vector<QRectF>& boxes,
                                                    const std::vector<QPointF>& points, const QRectF& room,
                                                    double gap, const TLabelObstacles& obstacles = {},
                                                    const std::vector<std::optional<QRectF>>& overs = {});

// How a pane's values lie on its pixels: the plot's rectangle and the visible ranges of its axes.
struct TPaneGeometry {
    QRectF plot;
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    QPointF Map(double x, double y) const;
    bool operator==(const TPaneGeometry&) const = default;
};

// The font value labels are written in: the width of a text, its ascent and descent.
struct TLabelFont {
    std::function<double(const QString&)> width;
    double ascent = 0;
    double descent = 0;
    double Height() const { return ascent + descent; }
};

// The gap kept between a value label and another label, a text, a point of another figure and the
// plot's edge.
inline constexpr double kValueLabelGap = 2;

// Layers of a stacked area that add up to less than this, in pixels, read as the outline of the
// layer under them rather than as bands of their own: that layer's figure may stand over the stack.
inline constexpr double kLayerSliver = 3;

// The pane's value range in about `intervals` steps (PaneValueRange), widened where the pane writes
// figures over (under, below zero) their points, until the label of its highest (lowest) figure fits
// between that figure and the edge of a plot this high: 2 pixels, a label line and kValueLabelGap.
// Zeros, values centred on their segments and stacks to 100 % widen nothing; a plot too short for
// the labels leaves the range as it is (they are moved in, or left out). Given the plot's width and
// the labels' font, nor does the figure of a bar narrower than it (which writes none).
TValueRange LabelledValueRange(const TPanePlan& pane, int intervals, double plotHeight, double labelHeight,
                               double plotWidth = 0, const std::function<double(const QString&)>& textWidth = {});
// The same with the pane's labels (PaneValueLabels) at hand.
TValueRange LabelledValueRange(const TPanePlan& pane, const std::vector<TValueLabel>& labels, int intervals,
                               double plotHeight, double labelHeight, double plotWidth = 0,
                               const std::function<double(const QString&)>& textWidth = {});

// The room value labels stand in: the plot, kValueLabelGap in from each of its edges. No label
// stands over the top of the value axis, under the legend or the title.
QRectF ValueLabelRoom(const QRectF& plot);

// The obstacles of the pane's lines and bars at this geometry, with the texts given.
TLabelObstacles PaneObstacles(const TPanePlan& pane, const TPaneGeometry& geometry, std::vector<QRectF> texts);

// The labels of the visible X range at their points, in pixels, before they are placed: each with
// the box it takes there (the text's width and the font's height; above its point by 2 pixels, under
// it by 2 for a figure below zero, or centred on its segment or its layer's band; a segment lower than
// the text, and a layer seen nowhere, write nothing) and its point (a layer's: the middle of its band
// there). A layer at the top of its stack also has the box over the stack's top there, by 2 pixels
// (overs; nothing for every other label): it is at the top when the layers over it add up to less
// than kLayerSliver, and its own band is a pixel high or more, or nothing is seen under it either.
// Of the layers that so compete for that box, the larger figure takes it.
struct TValueLabelLayout {
    std::vector<TValueLabel> labels;
    std::vector<QRectF> boxes;
    std::vector<QPointF> points;
    std::vector<std::optional<QRectF>> overs;
};
TValueLabelLayout LayValueLabels(const std::vector<TValueLabel>& labels, const TPaneGeometry& geometry,
                                 const TLabelFont& font);

// A value label as written: its text, with its top left corner at box's.
struct TWrittenValue {
    QString text;
    QRectF box;
};
// The labels (PaneValueLabels of the pane) written at this geometry in that font, with the texts
// given as obstacles: LayValueLabels, placed by PlaceValueLabels in the room (ValueLabelRoom) among
// the pane's lines and bars (PaneObstacles). What the pane paints.
std::vector<TWrittenValue> WriteValueLabels(const TPanePlan& pane, const std::vector<TValueLabel>& labels,
                                            const TPaneGeometry& geometry, const TLabelFont& font,
                                            const std::vector<QRectF>& texts);

} // namespace ui
