#include "platform/graph_widget.h"
#include "platform/frame_plot.h"
#include "platform/qt_registry.h"
#include "platform/trace_graph.h"

#include <qcustomplot.h>

#include <QEvent>
#include <QHash>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>

namespace karvo::platform {
namespace {

// At most one drawing per this many milliseconds: 33 a second, a little
// above the line limit of 26.67 raw frames a second, so that every frame is
// drawn and a faster source still costs no more.
constexpr double kMinDrawGap = 0.030;

double g_lastDraw = 0;

// Seconds until the next drawing may be made; 0 when it may be made now.
double timeUntilDrawGapIsOver()
{
    return std::max(0.0, kMinDrawGap - (Timer() - g_lastDraw));
}

QHash<QObject*, std::shared_ptr<GraphState>>& states()
{
    static QHash<QObject*, std::shared_ptr<GraphState>> s;
    return s;
}

// Draws the graphs that wait when a window is about to paint and their gap
// is over, so that a frame's new indicator values and its graphs reach the
// screen in one paint (and one transfer to the display) instead of two.
class DrawBeforePaint : public QObject {
public:
    // The drawing schedule's timer, which owns this filter.
    explicit DrawBeforePaint(QTimer* timer) : QObject(timer), timer_(timer) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && timer_->isActive() &&
            watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() &&
            timeUntilDrawGapIsOver() == 0.0) {
            timer_->stop();
            drawPendingGraphs();
        }
        return false;
    }

private:
    QTimer* timer_;
};

QTimer* drawTimer()
{
    static QTimer* timer = [] {
        QCoreApplication* app = QCoreApplication::instance();
        auto* t = new QTimer(app);
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, [] { drawPendingGraphs(); });
        app->installEventFilter(new DrawBeforePaint(t));
        return t;
    }();
    return timer;
}

int traceColor(const GraphState& s, int t)
{
    return t < int(s.traceColors.size()) ? s.traceColors[std::size_t(t)] : 0;
}

const TraceHistory* traceHistory(const GraphState& s, int t)
{
    return t < int(s.traces.size()) ? &s.traces[std::size_t(t)] : nullptr;
}

// Whether a later trace paints over every pixel of trace t: it has the same
// values, and every trace the same thin pen. Such a trace need not be drawn
// (with the analog output following the measured value, three coincide).
bool coveredByLaterTrace(const GraphState& s, int t)
{
    const TraceHistory* trace = traceHistory(s, t);
    const int n = trace ? trace->size() : 0;
    for (int u = t + 1; u < s.numTraces; ++u) {
        const TraceHistory* later = traceHistory(s, u);
        if ((later ? later->size() : 0) != n)
            continue;
        int i = 0;
        while (i < n && later->at(i) == trace->at(i))
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

bool holdsOneValue(const TraceHistory& trace)
{
    const double first = trace.at(0);
    for (int i = 1; i < trace.size(); ++i)
        if (trace.at(i) != first)
            return false;
    return true;
}

// Brings the plot's curves in line with the strip-chart history. The x axis
// counts points back from the newest (0), so the chart reads "frames ago"
// whatever has gone before. Once the traces are full this writes the values
// into the curves' own storage: nothing is allocated.
void pushStripData(GraphState& s)
{
    QCustomPlot* plot = s.plot.data();
    while (plot->graphCount() < s.numTraces)
        addTraceGraph(plot);
    while (plot->graphCount() > s.numTraces)
        plot->removeGraph(plot->graphCount() - 1);
    for (int t = 0; t < s.numTraces; ++t) {
        QCPGraph* graph = plot->graph(t);
        const QColor penColor = QColor::fromRgb(QRgb(traceColor(s, t)));
        if (graph->pen().color() != penColor)
            graph->setPen(QPen(penColor));
        graph->setVisible(!coveredByLaterTrace(s, t));
        const TraceHistory* trace = traceHistory(s, t);
        const int n = trace ? trace->size() : 0;
        // A trace that holds one value throughout (a limit, the setpoint)
        // is one straight line from its oldest point to its newest: its two
        // ends draw the very pixels its points would, for a fiftieth of the
        // work.
        const bool flat = n > 2 && holdsOneValue(*trace);
        const int points = flat ? 2 : n;
        QCPGraphDataContainer& data = *graph->data();
        if (data.size() != points)
            data.set(QVector<QCPGraphData>(points), true);
        // The keys are -(n-1)..0; the container keeps its storage.
        int i = 0;
        for (auto it = data.begin(); it != data.end(); ++it, ++i) {
            const int point = flat && i == 1 ? n - 1 : i;
            it->key = double(point + 1 - n);
            it->value = trace->at(point);
        }
    }
    const double low = double(1 - s.pointsPerScreen);
    if (plot->xAxis->range().lower != low || plot->xAxis->range().upper != 0.0)
        plot->xAxis->setRange(low, 0.0);
    s.stripDirty = false;
}

// Draws one graph: the curves, or everything when the axes, grid or labels
// changed (an axis range change is seen by the plot itself).
void draw(GraphState& s)
{
    if (s.stripDirty)
        pushStripData(s);
    if (s.pendingRedraw & int(Redraw::Everything))
        s.plot->refreshEverything();
    else
        s.plot->refreshContents();
    s.pendingRedraw = 0;
}

} // namespace

void TraceHistory::setCapacity(int capacity)
{
    if (capacity == int(ring_.size()))
        return;
    std::vector<double> kept(static_cast<std::size_t>(capacity));
    const int keep = std::min(size_, capacity);
    for (int i = 0; i < keep; ++i)
        kept[std::size_t(i)] = at(size_ - keep + i);
    ring_.swap(kept);
    start_ = 0;
    size_ = keep;
}

void TraceHistory::push(double value)
{
    const int capacity = int(ring_.size());
    if (size_ < capacity) {
        ring_[std::size_t((start_ + size_) % capacity)] = value;
        ++size_;
    } else {
        ring_[std::size_t(start_)] = value;
        start_ = (start_ + 1) % capacity;
    }
}

QWidget* createGraphWidget(QWidget* parent)
{
    auto* plot = new FramePlot(parent);
    // Plain drawing: fast, and the measurement loop shares its thread with it.
    plot->setNotAntialiasedElements(QCP::aeAll);
    plot->setPlottingHints(QCP::phCacheLabels);
    // The legend is never shown, yet every replot would measure the text of
    // an entry for each curve in it.
    plot->setAutoAddPlottableToLegend(false);
    // The top and right axes are never shown, yet every layout would make
    // their ticks and tick labels.
    for (QCPAxis* hidden : {plot->xAxis2, plot->yAxis2}) {
        hidden->setTicks(false);
        hidden->setTickLabels(false);
    }
    plot->yAxis->setRange(0.0, 1.0);
    auto state = std::make_shared<GraphState>();
    state->plot = plot;
    states().insert(plot, state);
    QObject::connect(plot, &QObject::destroyed, [plot] { states().remove(plot); });
    return plot;
}

GraphState* graphState(int panel, int control)
{
    QWidget* w = controlWidget(panel, control);
    if (!w)
        return nullptr;
    auto it = states().find(w);
    return it == states().end() ? nullptr : it->get();
}

void scheduleDraw(GraphState* state, Redraw what)
{
    state->pendingRedraw |= int(what);
    QTimer* timer = drawTimer();
    if (timer->isActive())
        return;
    // At the next event processing, unless a drawing was made less than the
    // gap ago; then when the gap is over.
    timer->start(int(std::ceil(timeUntilDrawGapIsOver() * 1000.0)));
}

void drawGraphNow(GraphState* state)
{
    if (state->plot && state->plot->isVisible())
        draw(*state);
}

void forgetGraphsOf(QWidget* panel)
{
    for (auto it = states().begin(); it != states().end();) {
        QCustomPlot* plot = it->get()->plot.data();
        if (!plot || panel->isAncestorOf(plot))
            it = states().erase(it);
        else
            ++it;
    }
}

void bringUpToDate(GraphState& state)
{
    if (state.plot && state.stripDirty)
        pushStripData(state);
}

void drawPendingGraphs()
{
    g_lastDraw = Timer();
    for (const auto& state : states()) {
        GraphState& s = *state;
        if (s.pendingRedraw == 0 || !s.plot || !s.plot->isVisible())
            continue;
        draw(s);
    }
}

} // namespace karvo::platform
