#pragma once
// TChartPane: one pane of the chart panel, a QChart that shows a TPanePlan. Show replaces everything
// the pane drew (its series; its two value axes stay and are reused); SetRange moves the visible X
// range. The X axis labels and the value labels are not Qt's: a graphics item of the pane writes them
// over the chart (staggered labels; values in the plan's formats where WriteValueLabels places them,
// clear of every other label, the lines and bars and the texts Qt writes, with the pane's font and its
// metrics), and so are the labels of a pie's slices (wherever around the pie they have room,
// PlacePieLabels) and the legend, in as many rows as it takes over the plot (PlaceLegend; the title
// over it, where the pane has one), so that the screen and the printed picture look alike. The value
// axis takes fewer steps on a short pane, so that its numbers never crowd or run off the pane, and
// reaches a step further where the labels of its highest or lowest figures need the room inside the
// plot (LabelledValueRange). RenderChartPicture draws panes of a plan offscreen at a given size, for printing.
// User interface thread only.
#include <QChart>
#include <QFont>
#include <QImage>
#include <utility>
#include <vector>

#include "ui/charts/ChartPlan.h"

QT_BEGIN_NAMESPACE
class QValueAxis;
QT_END_NAMESPACE

namespace ui {

class TChartLabelsItem;

class TChartPane : public QChart {
    Q_OBJECT
public:
    TChartPane();
    ~TChartPane() override;

    // Replaces what the pane shows by the plan (its range included).
    void Show(const TPanePlan& plan, const QFont& font);
    // The visible X range, in indexes.
    void SetRange(int from, int to);
    const TPanePlan& Plan() const { return plan_; }
    QValueAxis* AxisX() const { return x_; }
    QValueAxis* AxisY() const { return y_; }
    // The labels written over the chart at the current range (for tests).
    QStringList ShownAxisLabels() const;
    // The value labels written over the chart: each text and where it stands on the pane (for tests).
    std::vector<std::pair<QString, QRectF>> ShownValueLabels() const;
    // The labels written around a pie, in slice order: each text and where it stands on the pane (for
    // tests).
    std::vector<std::pair<QString, QRectF>> ShownPieLabels() const;
    // The pane's own legend as written: each name (cut to end in "…" where it must be) and its box.
    std::vector<std::pair<QString, QRectF>> ShownLegend() const;
    // The left margin that lines the pane's plot area up with others: extra pixels on top of its own.
    void SetLeftPadding(double pixels);
    // Where the plot area would begin with no padding.
    double NaturalPlotLeft() const;

private:
    void ApplyXRange();
    // The value axis's range and ticks for the plan, as many as the plot's height has room for.
    void FitValueAxis();
    // The legend's rows (and the title over them) at the pane's size, and the room over the plot
    // they take.
    void FitLegend();

    TPanePlan plan_;
    std::vector<size_t> legendEntries_; // the series the legend lists
    std::vector<TLegendPlace> legendPlaces_;
    QStringList legendTexts_;
    QRectF titleBox_; // where the pane writes its title over its legend; none without a legend
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
    TChartLabelsItem* labels_ = nullptr;
    double leftPadding_ = 0;
    int plotPadding_ = 0; // the padding the current plot area was laid out with
    friend class TChartLabelsItem;
};

// Plot areas of the shown panes begin at the same x (their value axes differ in width).
void AlignPanes(const std::vector<TChartPane*>& panes);

// The shown panes of the plan one above the other (equal heights) in a picture of the given size in
// pixels, laid out as on a screen half that size (so that texts keep their proportions).
QImage RenderChartPicture(const TChartPlan& plan, const QFont& font, int width, int height);

} // namespace ui
