#include "ui/charts/ChartScene.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "ui/charts/ValueLabels.h"

namespace ui {

namespace {

constexpr int kLeftMargin = 5;
constexpr int kRightMargin = 10;
const QColor kBorder(0x80, 0x80, 0x80);
const QColor kGrid(0xC0, 0xC0, 0xC0);

QColor WithOpacity(QColor colour, int opacity)
{
    colour.setAlpha(std::clamp(opacity, 0, 255));
    return colour;
}

// A bar drawn as a cylinder: darker at its edges, lighter left of its middle.
QBrush BarBrush(const TSeriesPlan& s, const QColor& colour)
{
    const QColor fill = WithOpacity(colour, s.opacity);
    if (!s.cylinder)
        return QBrush(fill);
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, WithOpacity(colour.darker(135), s.opacity));
    gradient.setColorAt(0.4, WithOpacity(colour.lighter(125), s.opacity));
    gradient.setColorAt(1, WithOpacity(colour.darker(120), s.opacity));
    return QBrush(gradient);
}

QPen BarPen(const QColor& colour)
{
    // White bars (a remainder) would vanish on the white pane without an outline.
    const QColor edge = colour.lightness() > 230 ? kBorder : colour.darker(150);
    return QPen(edge, 1);
}

// How wide a text is written in the font. Where glyphs of another font stand in (emoji), the bounding
// box the metrics give can be narrower than the advance the painter moves by: the wider of the two.
double WrittenWidth(const QFontMetricsF& metrics, const QString& text)
{
    return std::max(metrics.boundingRect(text).width(), metrics.horizontalAdvance(text));
}

// A slice's label "name: figure" with its name cut to end in "…" so that the label is no wider than
// width (the name's first letter stays, however narrow).
QString CutPieName(const QString& label, const QString& name, double width, const QFontMetricsF& metrics)
{
    if (name.isEmpty() || !label.startsWith(name))
        return label;
    const QString figure = label.mid(name.size());
    const QString first = name.left(name.front().isHighSurrogate() && name.size() > 1 ? 2 : 1);
    const double room = width - WrittenWidth(metrics, figure);
    QString cut = metrics.elidedText(name, Qt::ElideRight, std::max(room, 0.0));
    // The cut name as written may still run past the room: shorter, letter by letter.
    while (cut.size() > first.size() + 1 && cut.endsWith(QChar(0x2026)) &&
           WrittenWidth(metrics, cut + figure) > width) {
        QString kept = cut.chopped(1);
        kept.chop(kept.size() > 1 && kept.back().isLowSurrogate() ? 2 : 1);
        cut = kept + QChar(0x2026);
    }
    if (cut.size() < first.size() + 1 || !cut.startsWith(first))
        cut = first + QChar(0x2026);
    return cut + figure;
}

} // namespace

// Writes the X axis labels (staggered on two rows under the axis) and the value labels over the pane.
class TChartLabelsItem : public QGraphicsItem {
public:
    explicit TChartLabelsItem(TChartPane* pane) : QGraphicsItem(pane), pane_(pane) { setZValue(100); }

    void SetValues(std::vector<TValueLabel> values)
    {
        values_ = std::move(values);
        pieLabels_.reset();
        written_.reset();
        update();
    }
    // The plan's value labels (PaneValueLabels), before they are placed.
    const std::vector<TValueLabel>& Values() const { return values_; }
    void Resized()
    {
        prepareGeometryChange();
        pieLabels_.reset();
        written_.reset();
        update();
    }

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), pane_->size()); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const TPanePlan& plan = pane_->plan_;
        PaintLegend(painter);
        if (!plan.axes) {
            PaintPieLabels(painter);
            return;
        }
        if (plan.series.empty())
            return;
        const QRectF plot = pane_->plotArea();
        if (plot.width() <= 0 || plot.height() <= 0)
            return;
        painter->save();
        painter->setFont(pane_->font());
        painter->setPen(Qt::black);
        const QFontMetricsF metrics(pane_->font());
        for (const TAxisLabelPlace& place : Places(metrics)) {
            painter->drawLine(QPointF(place.x, plot.bottom()), QPointF(place.x, place.tickBottom));
            painter->drawText(QPointF(place.textLeft, place.textTop + metrics.ascent()),
                              plan.axisLabels[place.index]);
        }
        for (const TWrittenValue& label : Written())
            painter->drawText(QPointF(label.box.left(), label.box.top() + metrics.ascent()), label.text);
        painter->restore();
    }

    // The value labels as written (placed once per drawing, size and range: every repaint writes
    // them; Resized drops them), among the lines, bars and texts of the pane.
    const std::vector<TWrittenValue>& Written() const
    {
        const TPaneGeometry geometry = Geometry();
        if (!written_ || !(writtenGeometry_ == geometry)) {
            const QFontMetricsF metrics(pane_->font());
            TLabelFont font;
            font.width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
            font.ascent = metrics.ascent();
            font.descent = metrics.descent();
            written_ = WriteValueLabels(pane_->plan_, values_, geometry, font, Texts(metrics));
            writtenGeometry_ = geometry;
        }
        return *written_;
    }

    // Every text on the pane that a value label keeps off: the X labels this item writes, and what
    // Qt writes (the value axis's numbers, the title of a pane without a legend). The legend and the
    // title over it stand above the plot, where no value label goes.
    std::vector<QRectF> Texts(const QFontMetricsF& metrics) const
    {
        std::vector<QRectF> texts;
        const TPanePlan& plan = pane_->plan_;
        for (const TAxisLabelPlace& place : Places(metrics))
            texts.emplace_back(place.textLeft, place.textTop, metrics.horizontalAdvance(plan.axisLabels[place.index]),
                               metrics.height());
        std::vector<const QGraphicsItem*> items{pane_};
        while (!items.empty()) {
            const QGraphicsItem* item = items.back();
            items.pop_back();
            for (const QGraphicsItem* child : item->childItems())
                if (child != this && child->isVisible())
                    items.push_back(child);
            if (item->type() == QGraphicsTextItem::Type || item->type() == QGraphicsSimpleTextItem::Type) {
                const QRectF box = item->mapRectToItem(pane_, item->boundingRect());
                if (box.isValid())
                    texts.push_back(box);
            }
        }
        return texts;
    }

    // A slice's label as written: its text, arm and box on the pane, in the colour of the slice's label.
    struct TPieLabel {
        QString text;
        TPieLabelPlace place;
        QColor colour;
    };
    // Placed once per drawing and size: every repaint of the pane writes them.
    const std::vector<TPieLabel>& PieLabels() const
    {
        if (!pieLabels_ || pieLabelsPlot_ != pane_->plotArea() || pieLabelsSize_ != pane_->size()) {
            pieLabels_ = PlacePieSliceLabels();
            pieLabelsPlot_ = pane_->plotArea();
            pieLabelsSize_ = pane_->size();
        }
        return *pieLabels_;
    }

    std::vector<TPieLabel> PlacePieSliceLabels() const
    {
        std::vector<TPieLabel> written;
        const QRectF plot = pane_->plotArea();
        if (plot.width() <= 0 || plot.height() <= 0)
            return written;
        // The chart holds one pie series per pie of the plan, in the plan's order, each centred on
        // the plot.
        std::vector<const TSeriesPlan*> pies;
        for (const TSeriesPlan& s : pane_->plan_.series)
            if (s.shape == TSeriesShape::Pie)
                pies.push_back(&s);
        const QPointF centre = plot.center();
        // Labels stay whole on the pane, a little in from its border.
        const QRectF room = QRectF(QPointF(0, 0), pane_->size()).adjusted(2, 2, -2, -2).translated(-centre);
        size_t next = 0;
        for (QAbstractSeries* shown : pane_->series()) {
            if (shown->type() != QAbstractSeries::SeriesTypePie || next == pies.size())
                continue;
            auto* pie = static_cast<QPieSeries*>(shown);
            const std::vector<double>& values = pies[next++]->values;
            const QList<QPieSlice*> slices = pie->slices();
            if (slices.isEmpty())
                continue;
            const double radius = pie->pieSize() * std::min(plot.width(), plot.height()) / 2;
            const double arm = radius * slices.front()->labelArmLengthFactor();
            // The texts' widths as written, a pixel more on either side. A slice's name may end in
            // "…" where the pane's side leaves it less room: its first letter and the figure stay.
            const QFontMetricsF metrics(slices.front()->labelFont());
            const QStringList& names = pies[next - 1]->pointNames;
            const auto nameOf = [&](qsizetype i) {
                return pane_->plan_.pieNames && i < names.size() ? names[i] : QString();
            };
            std::vector<double> widths, shortest;
            for (qsizetype i = 0; i < slices.size(); ++i) {
                const QString label = slices[i]->label();
                const QString name = nameOf(i);
                widths.push_back(WrittenWidth(metrics, label) + 2);
                shortest.push_back(name.size() > 1 ? WrittenWidth(metrics, CutPieName(label, name, 0, metrics)) + 2
                                                   : widths.back());
            }
            const auto places = PlacePieLabels(values, widths, radius, arm, metrics.height(), room, shortest);
            for (qsizetype i = 0; i < slices.size() && static_cast<size_t>(i) < places.size(); ++i) {
                const auto& place = places[static_cast<size_t>(i)];
                if (!place)
                    continue;
                TPieLabelPlace onPane = *place;
                onPane.edge += centre;
                onPane.bend += centre;
                onPane.anchor += centre;
                onPane.box.translate(centre);
                QString text = slices[i]->label();
                if (place->box.width() < widths[static_cast<size_t>(i)] - 0.5) // (cut at the room's side)
                    text = CutPieName(text, nameOf(i), place->box.width() - 2, metrics);
                written.push_back({text, onPane, slices[i]->labelBrush().color()});
            }
        }
        return written;
    }

    std::vector<TAxisLabelPlace> Places(const QFontMetricsF& metrics) const
    {
        const TPanePlan& plan = pane_->plan_;
        const TPaneGeometry geometry = Geometry();
        const int count = static_cast<int>(plan.axisLabels.size());
        const int first = std::max(plan.rangeFrom, 0);
        const int last = std::min(plan.rangeTo, count - 1);
        std::vector<double> xs, widths;
        for (int i = first; i <= last; ++i) {
            xs.push_back(geometry.Map(i, 0).x());
            widths.push_back(metrics.horizontalAdvance(plan.axisLabels[i]));
        }
        return PlaceAxisLabels(first, xs, widths, geometry.plot.bottom(), 0, pane_->size().width());
    }

private:
    // The title over the legend, and the legend: each series' colour and its name.
    void PaintLegend(QPainter* painter) const
    {
        const TChartPane& pane = *pane_;
        if (pane.legendPlaces_.empty())
            return;
        painter->save();
        if (pane.titleBox_.isValid()) {
            painter->setFont(pane.titleFont());
            painter->setPen(Qt::black);
            painter->drawText(pane.titleBox_, Qt::AlignCenter, pane.plan_.title);
        }
        painter->setFont(pane.font());
        const QFontMetricsF metrics(pane.font());
        for (size_t i = 0; i < pane.legendPlaces_.size(); ++i) {
            const TLegendPlace& place = pane.legendPlaces_[i];
            const TSeriesPlan& s = pane.plan_.series[pane.legendEntries_[i]];
            const bool filled = s.shape != TSeriesShape::Line;
            painter->setPen(IsBarShape(s.shape) ? BarPen(s.colour) : QPen(s.colour, 1));
            painter->setBrush(filled ? BarBrush(s, s.colour) : QBrush(s.colour));
            painter->drawRect(place.marker);
            painter->setPen(Qt::black);
            painter->drawText(QPointF(place.text.left(), place.text.top() + metrics.ascent()),
                              pane.legendTexts_[static_cast<qsizetype>(i)]);
        }
        painter->restore();
    }

    void PaintPieLabels(QPainter* painter) const
    {
        const std::vector<TPieLabel>& labels = PieLabels();
        if (labels.empty())
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setFont(pane_->font());
        for (const TPieLabel& label : labels) {
            const TPieLabelPlace& p = label.place;
            painter->setPen(QPen(label.colour, 1));
            // The arm, on to the line the text stands on.
            const QPointF end(p.anchor.x() == p.box.left() ? p.box.right() : p.box.left(), p.anchor.y());
            const QPointF arm[] = {p.edge, p.bend, p.anchor, end};
            painter->drawPolyline(arm, 4);
            // (Unclipped: a text is never cut at both ends.)
            painter->drawText(p.box, Qt::AlignCenter | Qt::TextDontClip, label.text);
        }
        painter->restore();
    }

    // Where the pane's values stand on it now.
    TPaneGeometry Geometry() const
    {
        TPaneGeometry geometry;
        geometry.plot = pane_->plotArea();
        geometry.xMin = pane_->x_->min();
        geometry.xMax = pane_->x_->max();
        geometry.yMin = pane_->y_->min();
        geometry.yMax = pane_->y_->max();
        return geometry;
    }

    TChartPane* pane_;
    std::vector<TValueLabel> values_;
    mutable std::optional<std::vector<TPieLabel>> pieLabels_;
    mutable std::optional<std::vector<TWrittenValue>> written_;
    mutable TPaneGeometry writtenGeometry_;
    mutable QRectF pieLabelsPlot_;
    mutable QSizeF pieLabelsSize_;
};

TChartPane::TChartPane()
{
    setBackgroundRoundness(0);
    setBackgroundBrush(Qt::white);
    setBackgroundPen(QPen(kBorder, 1));
    setDropShadowEnabled(false);
    setAnimationOptions(QChart::NoAnimation);
    layout()->setContentsMargins(0, 0, 0, 0);
    // The pane writes its own legend (FitLegend): Qt's stays hidden.
    legend()->setVisible(false);

    x_ = new QValueAxis(this);
    y_ = new QValueAxis(this);
    addAxis(x_, Qt::AlignBottom);
    addAxis(y_, Qt::AlignLeft);
    // The X axis shows the labels the pane writes itself (under it, staggered).
    x_->setLabelsVisible(false);
    x_->setGridLineVisible(false);
    x_->setTickCount(2);
    x_->setLinePen(QPen(kBorder, 1));
    y_->setLinePen(QPen(kBorder, 1));
    y_->setGridLinePen(QPen(kGrid, 1, Qt::DotLine));
    y_->setMinorGridLinePen(QPen(kGrid, 1, Qt::DotLine));
    y_->setMinorTickCount(1);
    y_->setLabelsColor(Qt::black);

    labels_ = new TChartLabelsItem(this);
    connect(this, &QChart::plotAreaChanged, this, [this] {
        // (Connected before anything else: whoever hears of the new plot area reads it with the
        // padding it was laid out with.)
        plotPadding_ = margins().left() - kLeftMargin;
        FitValueAxis();
        labels_->Resized();
    });
    connect(this, &QGraphicsWidget::geometryChanged, this, [this] {
        FitLegend();
        labels_->Resized();
    });
}

TChartPane::~TChartPane() = default;

void TChartPane::Show(const TPanePlan& plan, const QFont& font)
{
    plan_ = plan;
    labels_->SetValues(PaneValueLabels(plan));
    removeAllSeries();
    setFont(font);

    QFont titleFont = font;
    titleFont.setBold(true);
    setTitleFont(titleFont);
    // The legend is the pane's own (in rows, its names cut where they must be): with one, the pane
    // writes the title over it too.
    legendEntries_.clear();
    if (plan.showLegend)
        for (size_t k = 0; k < plan.series.size(); ++k)
            if (plan.series[k].inLegend && plan.series[k].shape != TSeriesShape::Pie)
                legendEntries_.push_back(k);
    setTitle(plan.titleOnTop && legendEntries_.empty() ? plan.title : QString());
    setMargins(QMargins(kLeftMargin + static_cast<int>(leftPadding_), plan.topMargin, kRightMargin,
                        plan.axes ? plan.xAxisSize : 10));
    FitLegend();

    x_->setVisible(plan.axes);
    y_->setVisible(plan.axes);
    y_->setGridLineVisible(plan.axes);
    y_->setMinorGridLineVisible(plan.axes);
    y_->setLabelsFont(font);
    FitValueAxis();

    // Bars of one kind share one Qt series; every other plan series is a Qt series of its own.
    QBarSeries* sideBySide = nullptr;
    QStackedBarSeries* stacked = nullptr;
    QPercentBarSeries* percent = nullptr;
    std::vector<QAbstractSeries*> added;
    const std::vector<TStackSegments> stacks = StackSegments(plan);
    // Series join the chart only once they hold all their points and bar sets: the chart lays a bar
    // series out again for every set added to it after it was shown.
    auto add = [&](QAbstractSeries* series) { added.push_back(series); };
    for (size_t k = 0; k < plan.series.size(); ++k) {
        const TSeriesPlan& s = plan.series[k];
        switch (s.shape) {
        case TSeriesShape::Pie: {
            auto* pie = new QPieSeries;
            pie->setPieSize(0.7);
            double whole = 0;
            for (double v : s.values)
                whole += std::isfinite(v) && v > 0 ? v : 0.0;
            for (size_t i = 0; i < s.values.size(); ++i) {
                // A slice has no size below zero: such a total stays out of the pie.
                const double v = std::isfinite(s.values[i]) && s.values[i] > 0 ? s.values[i] : 0.0;
                QString text = plan.piePercent ? FormatChartValue(whole > 0 ? 100 * v / whole : 0, TChartValueFormat::Percent, 1) +
                                                     QStringLiteral(" %")
                                               : FormatChartValue(s.values[i], TChartValueFormat::Amount, plan.decimals);
                const QString name = i < static_cast<size_t>(s.pointNames.size()) ? s.pointNames[static_cast<qsizetype>(i)] : QString();
                if (plan.pieNames)
                    text = name + QStringLiteral(": ") + text;
                auto* slice = new QPieSlice(text, v);
                const QColor colour = i < s.pointColours.size() ? s.pointColours[i] : s.colour;
                slice->setBrush(WithOpacity(colour, s.opacity));
                slice->setPen(QPen(Qt::white, 1));
                slice->setLabelFont(font);
                slice->setLabelPosition(QPieSlice::LabelOutside);
                // The labels item writes the slices' labels where they have room.
                slice->setLabelVisible(false);
                pie->append(slice);
            }
            add(pie);
            break;
        }
        case TSeriesShape::Bar:
        case TSeriesShape::StackedBar:
        case TSeriesShape::PercentBar: {
            if (!s.pointColours.empty()) {
                // Bars of their own colours: one stacked set per colour, zero where another colour stands.
                auto* series = new QStackedBarSeries;
                series->setBarWidth(plan.barWidth);
                std::map<QRgb, QBarSet*> sets;
                for (size_t i = 0; i < s.values.size(); ++i) {
                    const QColor colour = i < s.pointColours.size() ? s.pointColours[i] : s.colour;
                    QBarSet*& set = sets[colour.rgba()];
                    if (set == nullptr) {
                        set = new QBarSet(QString());
                        set->setBrush(BarBrush(s, colour));
                        set->setPen(BarPen(colour));
                        QList<qreal> zeros(static_cast<qsizetype>(s.values.size()), 0.0);
                        set->append(zeros);
                        series->append(set);
                    }
                    set->replace(static_cast<qsizetype>(i), std::isfinite(s.values[i]) ? s.values[i] : 0.0);
                }
                add(series);
                break;
            }
            QAbstractBarSeries* series = nullptr;
            if (s.shape == TSeriesShape::Bar) {
                if (sideBySide == nullptr)
                    add(sideBySide = new QBarSeries);
                series = sideBySide;
            } else if (s.shape == TSeriesShape::StackedBar) {
                if (stacked == nullptr)
                    add(stacked = new QStackedBarSeries);
                series = stacked;
            } else {
                if (percent == nullptr)
                    add(percent = new QPercentBarSeries);
                series = percent;
            }
            series->setBarWidth(plan.barWidth);
            auto* set = new QBarSet(s.name);
            set->setBrush(BarBrush(s, s.colour));
            set->setPen(BarPen(s.colour));
            QList<qreal> values;
            values.reserve(static_cast<qsizetype>(s.values.size()));
            for (double v : s.values)
                values.append(std::isfinite(v) ? v : 0.0);
            set->append(values);
            series->append(set);
            break;
        }
        case TSeriesShape::Line: {
            auto* line = new QLineSeries;
            line->setName(s.name);
            line->setPen(QPen(s.colour, std::max(1, s.lineWidth)));
            line->replace(LinePoints(s.values));
            if (s.values.size() == 1) {
                // One point makes no line: its marker shows it.
                line->setPointsVisible(true);
                // (The chart draws a marker twice its marker size across.)
                line->setMarkerSize(LineMarkerSize(s.lineWidth) / 2);
                line->setBrush(s.colour);
            }
            add(line);
            break;
        }
        case TSeriesShape::Area:
        case TSeriesShape::StackedArea:
        case TSeriesShape::PercentArea: {
            // From its lower edge up to its upper one (a lone area from 0 to its line, below zero as
            // above: without a lower edge the chart would fill down to the plot's bottom).
            auto* upper = new QLineSeries;
            auto* lower = new QLineSeries;
            if (s.shape == TSeriesShape::Area) {
                upper->replace(AreaPoints(s.values));
                lower->replace(AreaPoints(std::vector<double>(s.values.size(), 0.0)));
            } else {
                upper->replace(AreaPoints(stacks[k].top));
                lower->replace(AreaPoints(stacks[k].bottom));
            }
            auto* area = new QAreaSeries(upper, lower);
            upper->setParent(area);
            lower->setParent(area);
            area->setName(s.name);
            area->setBrush(WithOpacity(s.colour, s.opacity));
            area->setPen(QPen(s.colour, std::max(1, s.lineWidth)));
            add(area);
            break;
        }
        }
    }
    // The X range is set before the series join: set after, it would lay every bar out again.
    ApplyXRange();
    for (QAbstractSeries* series : added) {
        addSeries(series);
        if (series->type() != QAbstractSeries::SeriesTypePie) {
            series->attachAxis(x_);
            series->attachAxis(y_);
        }
    }
}

void TChartPane::FitLegend()
{
    legendPlaces_.clear();
    legendTexts_.clear();
    titleBox_ = QRectF();
    double top = plan_.topMargin;
    const double width = size().width();
    if (!legendEntries_.empty() && width > 0) {
        // The title, then the legend's rows, then the plot.
        if (plan_.titleOnTop && !plan_.title.isEmpty()) {
            titleBox_ = QRectF(0, top, width, QFontMetricsF(titleFont()).height());
            top = titleBox_.bottom() + 4;
        }
        const QFontMetricsF metrics(font());
        std::vector<double> widths;
        for (size_t k : legendEntries_)
            widths.push_back(metrics.horizontalAdvance(plan_.series[k].name));
        // The rows take no more than a quarter of the pane where the names can be cut to fit.
        const int maxRows = static_cast<int>(std::max(1.0, std::floor(size().height() / 4 / metrics.height())));
        legendPlaces_ =
            PlaceLegend(widths, metrics.height(), kLeftMargin, top, width - kLeftMargin - kRightMargin, maxRows);
        for (size_t i = 0; i < legendPlaces_.size(); ++i)
            legendTexts_.append(metrics.elidedText(plan_.series[legendEntries_[i]].name, Qt::ElideRight,
                                                   legendPlaces_[i].text.width() + 0.01));
        top += LegendHeight(legendPlaces_, top) + 6;
    }
    QMargins m = margins();
    const int wanted = static_cast<int>(std::ceil(top));
    if (m.top() != wanted) {
        m.setTop(wanted);
        setMargins(m);
    }
    labels_->update();
}

std::vector<std::pair<QString, QRectF>> TChartPane::ShownLegend() const
{
    std::vector<std::pair<QString, QRectF>> shown;
    for (size_t i = 0; i < legendPlaces_.size(); ++i)
        shown.emplace_back(legendTexts_[static_cast<qsizetype>(i)], legendPlaces_[i].text);
    return shown;
}

void TChartPane::FitValueAxis()
{
    if (!plan_.axes)
        return;
    const QRectF plot = plotArea();
    // Before the first layout the pane has no plot area yet: the usual number of steps.
    const double lineHeight = QFontMetricsF(font()).height();
    const int intervals = plot.height() > 0 ? ValueAxisIntervals(plot.height(), lineHeight) : 5;
    // Room for the labels of the highest and lowest figures inside the plot.
    const QFontMetricsF metrics(font());
    const TValueRange range =
        LabelledValueRange(plan_, labels_->Values(), intervals, plot.height(), lineHeight, plot.width(),
                           [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    const QString format = QStringLiteral("%.%1f").arg(range.decimals);
    if (range.min == y_->min() && range.max == y_->max() && range.tickCount == y_->tickCount() &&
        format == y_->labelFormat())
        return;
    y_->setRange(range.min, range.max);
    y_->setTickCount(range.tickCount);
    y_->setLabelFormat(format);
}

void TChartPane::SetRange(int from, int to)
{
    plan_.rangeFrom = from;
    plan_.rangeTo = to;
    ApplyXRange();
}

void TChartPane::ApplyXRange()
{
    // Half an index of room on either side, so that the first and last bars and labels show whole.
    if (plan_.rangeTo < plan_.rangeFrom)
        x_->setRange(-0.5, 0.5);
    else
        x_->setRange(plan_.rangeFrom - 0.5, plan_.rangeTo + 0.5);
    labels_->update();
}

QStringList TChartPane::ShownAxisLabels() const
{
    QStringList shown;
    if (!plan_.axes || plan_.series.empty())
        return shown;
    for (const TAxisLabelPlace& place : labels_->Places(QFontMetricsF(font())))
        shown.append(plan_.axisLabels[place.index]);
    return shown;
}

std::vector<std::pair<QString, QRectF>> TChartPane::ShownValueLabels() const
{
    std::vector<std::pair<QString, QRectF>> shown;
    if (!plan_.axes || plan_.series.empty())
        return shown;
    for (const TWrittenValue& label : labels_->Written())
        shown.emplace_back(label.text, label.box);
    return shown;
}

std::vector<std::pair<QString, QRectF>> TChartPane::ShownPieLabels() const
{
    std::vector<std::pair<QString, QRectF>> shown;
    for (const auto& label : labels_->PieLabels())
        shown.emplace_back(label.text, label.place.box);
    return shown;
}

void TChartPane::SetLeftPadding(double pixels)
{
    if (std::fabs(pixels - leftPadding_) < 0.5)
        return;
    leftPadding_ = pixels;
    QMargins m = margins();
    m.setLeft(kLeftMargin + static_cast<int>(std::lround(pixels)));
    setMargins(m);
}

double TChartPane::NaturalPlotLeft() const
{
    // The plot area of the last layout, less the padding of that layout: a padding set since then
    // moves the plot only at the next layout.
    return plotArea().left() - plotPadding_;
}

void AlignPanes(const std::vector<TChartPane*>& panes)
{
    double widest = 0;
    for (TChartPane* pane : panes)
        widest = std::max(widest, pane->NaturalPlotLeft());
    for (TChartPane* pane : panes)
        pane->SetLeftPadding(std::round(widest - pane->NaturalPlotLeft()));
}

QImage RenderChartPicture(const TChartPlan& plan, const QFont& font, int width, int height)
{
    QImage picture(std::max(width, 1), std::max(height, 1), QImage::Format_RGB888);
    picture.fill(Qt::white);
    // Laid out at half the picture's size and drawn at twice that: texts keep their screen size
    // relative to the chart.
    constexpr double kScale = 2.0;
    const double logicalWidth = picture.width() / kScale;
    const double logicalHeight = picture.height() / kScale;
    QGraphicsScene scene;
    std::vector<TChartPane*> shown;
    for (const TPanePlan& pane : plan.panes)
        if (pane.shown) {
            auto* chart = new TChartPane;
            scene.addItem(chart);
            chart->Show(pane, font);
            shown.push_back(chart);
        }
    if (shown.empty())
        return picture;
    const double each = logicalHeight / static_cast<double>(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        shown[i]->setGeometry(QRectF(0, each * static_cast<double>(i), logicalWidth, each));
        shown[i]->layout()->activate();
    }
    AlignPanes(shown);
    for (TChartPane* chart : shown)
        chart->layout()->activate();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(0, 0, picture.width(), picture.height()), QRectF(0, 0, logicalWidth, logicalHeight));
    return picture;
}

} // namespace ui
