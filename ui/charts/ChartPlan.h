#pragma once
// What a chart shows, as plain data: panes, their series and values, colours, value texts, the visible
// range and the labels of the X axis. The drawings of the chart panel (budget, summary, trend) each
// compute one TChartPlan; TChartFrame only hands it to Qt Charts (ChartScene.h) and keeps it for
// zooming and printing. The rules here (palette, value formats, zoom limits, the place of a printed
// chart, the staggering of axis labels, the value range of a pane, the labels of a pie) are functions
// without widgets; where the values of points are written is ValueLabels.h's. Any thread; nothing here
// touches the database.
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

// --- colours -----------------------------------------------------------------------------------------

// Colours are stored as 0x00BBGGRR values.
QColor ColourFromValue(uint32_t bgr);

// Colours of the series that have none of their own, in the order they are handed out.
inline constexpr std::array<uint32_t, 12> kSeriesPalette = {
    0xC78D05, 0x32B450, 0x1B56ED, 0x00EFED, 0xE5CB24, 0x72E564,
    0x5596FF, 0x63F2FF, 0xFFDEB2, 0xC4F96A, 0xA9CAFE, 0xB0F8FE,
};

// The colour of the series at this position of its report (counting hidden series too, so that hiding
// one keeps the colours of the others): its own colour when it has one, else the palette's, and beyond
// its twelve a colour of the position's own (no two positions share one).
QColor SeriesColour(size_t position, bool ownColour, uint32_t colour);

// --- value texts --------------------------------------------------------------------------------------

enum class TChartValueFormat : uint8_t {
    Amount,   // fixed, with the currency's decimals
    Quantity, // five significant digits
    Percent,  // one decimal
};

// The value as the labels on a chart write it, with the current decimal separator and no grouping.
QString FormatChartValue(double value, TChartValueFormat format, int decimals);

// --- plans ----------------------------------------------------------------------------------------------

enum class TSeriesShape : uint8_t {
    Pie,
    Bar,         // bars of several series side by side
    StackedBar,
    PercentBar,  // stacked, each index scaled to 100
    Line,
    Area,
    StackedArea,
    PercentArea,
};

bool IsBarShape(TSeriesShape shape);
bool IsAreaShape(TSeriesShape shape);
bool IsStackedShape(TSeriesShape shape);

struct TSeriesPlan {
    QString name; // also the legend text
    TSeriesShape shape = TSeriesShape::Line;
    QColor colour;
    int opacity = 255; // of the fill (bars, areas, slices)
    int lineWidth = 0; // of lines and of the upper edge of areas
    bool cylinder = false;
    bool inLegend = true;
    bool showValues = false;
    // Counted in the total its pane writes above each stack (TPanePlan::valueTotals); a part that
    // is drawn without being an amount of the stack (what is left of a target) is not.
    bool inTotals = true;
    TChartValueFormat format = TChartValueFormat::Amount;
    std::vector<double> values; // one per X index (a pie: one per slice)
    // Per point, when points differ from the series (summary charts): colour and name of each point.
    std::vector<QColor> pointColours;
    QStringList pointNames;
};

struct TPanePlan {
    bool shown = true;
    QString title; // written above the pane when titleOnTop
    bool titleOnTop = false;
    bool showLegend = false;
    int topMargin = 10;
    int xAxisSize = 40; // room under the plot for the staggered axis labels
    bool axes = true;   // false: a pie, without axes or grid
    // A pie writes its slices' names beside their values, and values as shares of the whole.
    bool pieNames = false;
    bool piePercent = false;
    bool valueTotals = false; // the sum of each stack (of its series inTotals) written above it (under it below zero)
    double barWidth = 0.8;    // share of one index that the bars of that index take together
    bool zeroBased = false;   // the value range includes 0
    int decimals = 2;         // of amounts (value totals)
    // The visible X range, in indexes (a pane without points: 0 to -1).
    int rangeFrom = 0;
    int rangeTo = -1;
    QStringList axisLabels; // one per X index; empty: the pane draws no X labels
    std::vector<TSeriesPlan> series;
};

struct TChartPlan {
    std::vector<TPanePlan> panes;
    // The first shown pane, or -1.
    int FirstShownPane() const;
    int ShownPaneCount() const;
};

// Where each segment of the pane's stacks lies, per series (empty for series that do not stack) and
// index: stacked bars pile positive and negative values apart, areas add up as they come; percent
// stacks are scaled so that each index sums to 100.
struct TStackSegments {
    std::vector<double> bottom;
    std::vector<double> top;
};
std::vector<TStackSegments> StackSegments(const TPanePlan& pane);

// The points a line through these values is drawn at, in the pane's values: value i at x = i, a
// value that is no number at 0. What the pane draws and what its value labels keep off.
QList<QPointF> LinePoints(const std::vector<double>& values);

// An area of one point has no stretch to fill: it is drawn as a level band this far (in indexes) to
// either side of its point, so that a chart of one period shows it, its layers' figures inside.
inline constexpr double kAreaBandHalf = 0.25;
// The points an edge of an area through these values is drawn at: LinePoints, but one value stands
// level from kAreaBandHalf before its index to kAreaBandHalf after it. An area runs from its lower
// edge (0, or the layer under it) to its upper edge, below zero as above, and is closed at its first
// and last point.
QList<QPointF> AreaPoints(const std::vector<double>& values);

// A line of one point has no stretch to draw: its point is drawn as a round marker this wide (in
// pixels), for a line of that pen.
double LineMarkerSize(int lineWidth);

// --- the value axis -------------------------------------------------------------------------------------

struct TValueRange {
    double min = 0;
    double max = 1;
    int tickCount = 2;
    int decimals = 0; // of the axis numbers
};

// The lowest and highest value the pane draws (stacks summed, positive and negative apart; percent
// stacks 0 to 100; bars and areas from 0), widened to round numbers in about `intervals` steps (at
// least one). An empty pane gives 0 to 1.
TValueRange PaneValueRange(const TPanePlan& pane, int intervals = 5);
// low to high (in either order) widened to round steps, about `intervals` of them (at least one); 0
// included when includeZero.
TValueRange RoundValueRange(double low, double high, bool includeZero, int intervals = 5);
// How many steps of the value axis fit a plot this high, each at least two lines of its labels'
// text high, so that the numbers never crowd or run off a short pane: 1 to 5.
int ValueAxisIntervals(double plotHeight, double lineHeight);

// --- labels drawn over the chart -------------------------------------------------------------------------

// Where one X axis label goes: a tick from (x, axisTop) down to tickBottom, the text's top left corner.
struct TAxisLabelPlace {
    int index = 0;
    double x = 0;
    double tickBottom = 0;
    double textLeft = 0;
    double textTop = 0;
};
// Labels alternate between a near row (6 under the axis, even indexes) and a far row (20 under it, odd
// indexes), each centred under its point, or moved in as far as it needs where that would leave
// [clipLeft, clipRight] (its tick stays at its point). xs[i] and widths[i] belong to index first + i.
// The last label is kept first (one wider than the clip is left out); then, from left to right, a
// label that would touch the one before it in its row, or the last one, is left out, and so is one
// that would bring a tick of the far row (which runs down through the near row) within 2 pixels of a
// text of the near row.
std::vector<TAxisLabelPlace> PlaceAxisLabels(int first, const std::vector<double>& xs,
                                             const std::vector<double>& widths, double axisTop, double clipLeft,
                                             double clipRight);

// Where the label of a slice of a pie is written, in pixels from the pie's centre (y grows downwards).
// Its arm leaves the slice's edge at `edge`, runs out to `bend` and on to `anchor`, where the line
// under the text begins; the text stands on that line in `box`.
struct TPieLabelPlace {
    QPointF edge;
    QPointF bend;
    QPointF anchor;
    QRectF box;
    friend bool operator==(const TPieLabelPlace&, const TPieLabelPlace&) = default;
};
// Where a pane's own legend writes its entries: each a square of its series' colour (marker) and the
// series' name (text: the room for it; a name wider than that ends in "…"). The entries are given
// by the widths of their names; the legend takes rows lineHeight high from top, across width from
// left. Where every name fits whole in one row, they stand in it, centred; else in columns of equal
// width, row by row, as many as the widest name leaves room for, and more, their names cut, where
// the rows would number more than maxRows (at least 1), down to columns of three lines' height for a
// name; that many rows then, whatever maxRows.
struct TLegendPlace {
    QRectF marker;
    QRectF text;
};
std::vector<TLegendPlace> PlaceLegend(const std::vector<double>& nameWidths, double lineHeight, double left, double top,
                                      double width, int maxRows);
// The height the legend's entries take (PlaceLegend): its rows, 0 without entries.
double LegendHeight(const std::vector<TLegendPlace>& places, double top);

// Where the slices of a pie write their labels. Slices lie clockwise from the top in value order. A
// label's arm leaves the pie's edge (`radius` from the centre) at the middle angle of its slice and runs
// `arm` further out, never steeper than 10 degrees from straight down; the label's first place is on
// the arm's end, `labelHeight` high and widths[i] wide (a missing width counts as endless), to the right
// of it on the right half of the pie and to the left of it on the left half. Larger slices are placed
// first. A label that would cover one already placed or the arm of any slice (its own too), or leave `room` (when
// that is valid), is tried elsewhere around the pie before it is left out: on the other side of its
// arm's end; then beyond the labels nearer the pie, its arm up to three rows of labels longer; then
// moved along the circle where the arms end (nearest first, either way, across the pie's top or bottom
// too), its arm bent towards it. Away from its first place a label keeps off the pie, and its arm
// crosses neither the pie nor another label or arm. The arms of labels left out are drawn nowhere:
// their room goes to the others left out, which try once more. A slice still left out while smaller
// ones have labels takes its place before them where it has one without them (their arms and labels
// out of its way); they try again after it. The label of a slice of no size (zero,
// negative or not a number) is left out. A label that fits whole nowhere tries every place again, cut
// where a place would run over the room's side, down to shortest[i] (missing: not at all; its text
// then ends in "…"): its box is as wide as it was cut to.
std::vector<std::optional<TPieLabelPlace>> PlacePieLabels(const std::vector<double>& values,
                                                          const std::vector<double>& widths, double radius,
                                                          double arm, double labelHeight, const QRectF& room = {},
                                                          const std::vector<double>& shortest = {});
// Which slices of a pie write their label (PlacePieLabels without bounds).
std::vector<bool> PieLabelsShown(const std::vector<double>& values, const std::vector<double>& widths, double radius,
                                 double arm, double labelHeight);

// Whether any point of the segment from..to lies inside the box (not on its edge); the pie's labels and
// the value labels keep their boxes clear of lines by it.
bool SegmentEntersBox(QPointF from, QPointF to, double left, double top, double right, double bottom);

// --- zoom -------------------------------------------------------------------------------------------------

// Whether a zoom step (+1 in, -1 out) takes effect at this zoom level (steps since the last drawing) on
// a pane whose visible range runs from..to: in only while the range spans 4 points or more and the
// level is 20 or below; out only while the level is above -2.
bool ZoomStepAllowed(int step, int level, int from, int to);

// How far a drag of delta indexes (negative: towards the first point) moves a visible range from..to
// over the points 0..last: never beyond the first or the last point.
int PanStep(int from, int to, int last, int delta);

// --- printing ----------------------------------------------------------------------------------------------

struct TChartPrintPlace {
    QRect target;       // on the page
    int bitmapWidth = 0; // the chart is drawn this size first, then stretched onto target
    int bitmapHeight = 0;
};
// A chart printed at line y, margin m from the page's sides, ratio r of height to width, on a page W x H:
// width W - 2m, height (W - 2m) x r unless the page ends first (at H - m); the picture 2000 wide and
// 2000 x r high. Nothing when no room is left or the sizes make no picture.
std::optional<TChartPrintPlace> PlaceChartOnPage(int y, int margin, double ratio, int pageWidth, int pageHeight);

} // namespace ui
