#include "platform/graph_widget.h"
#include "platform/qt_registry.h"

#include <qcustomplot.h>

#include <QHash>
#include <QTimer>
#include <memory>

namespace karvo::platform {
namespace {

constexpr int kDrawIntervalMs = 40;
// A request just left: the line is busy for tens of milliseconds, the best
// moment to draw, provided the last drawing is this long ago.
constexpr double kDrawAfterWriteGap = 0.030;

double g_lastDraw = 0;

QHash<QObject*, std::shared_ptr<GraphState>>& states()
{
    static QHash<QObject*, std::shared_ptr<GraphState>> s;
    return s;
}

QTimer* drawTimer()
{
    static QTimer* timer = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->setSingleShot(true);
        t->setInterval(kDrawIntervalMs);
        QObject::connect(t, &QTimer::timeout, [] { drawPendingGraphs(); });
        return t;
    }();
    return timer;
}

void pushStripData(GraphState& s)
{
    QCustomPlot* plot = s.plot.data();
    while (plot->graphCount() < s.numTraces)
        plot->addGraph();
    while (plot->graphCount() > s.numTraces)
        plot->removeGraph(plot->graphCount() - 1);
    // The x axis counts points back from the newest (0), so the chart reads
    // "frames ago" whatever has gone before.
    for (int t = 0; t < s.numTraces; ++t) {
        QCPGraph* graph = plot->graph(t);
        const int color = t < int(s.traceColors.size()) ? s.traceColors[t] : 0;
        graph->setPen(QPen(QColor::fromRgb(QRgb(color))));
        QVector<double> keys;
        QVector<double> values;
        if (t < int(s.traces.size())) {
            const auto& trace = s.traces[t];
            keys.reserve(int(trace.size()));
            values.reserve(int(trace.size()));
            long long key = 1 - (long long)trace.size();
            for (double v : trace) {
                keys.push_back(double(key++));
                values.push_back(v);
            }
        }
        graph->setData(keys, values, true);
    }
    plot->xAxis->setRange(double(1 - s.pointsPerScreen), 0.0);
    s.stripDirty = false;
}

} // namespace

QWidget* createGraphWidget(QWidget* parent)
{
    auto* plot = new QCustomPlot(parent);
    // Plain drawing: fast, and the measurement loop shares its thread with it.
    plot->setNotAntialiasedElements(QCP::aeAll);
    plot->setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    plot->addLayer(QStringLiteral("cursors"), plot->layer(QStringLiteral("main")),
                   QCustomPlot::limAbove);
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

void scheduleDraw(GraphState* state)
{
    state->dirty = true;
    QTimer* timer = drawTimer();
    if (!timer->isActive())
        timer->start();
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

void drawSoonAfterWrite()
{
    QTimer* timer = drawTimer();
    if (!timer->isActive() || Timer() - g_lastDraw < kDrawAfterWriteGap)
        return; // nothing waits to be drawn, or it was drawn a moment ago
    timer->start(0);
}

void bringUpToDate(GraphState& state)
{
    if (state.plot && state.stripDirty)
        pushStripData(state);
}

void drawPendingGraphs()
{
    g_lastDraw = Timer();
    drawTimer()->setInterval(kDrawIntervalMs);
    for (const auto& state : states()) {
        GraphState& s = *state;
        if (!s.dirty || !s.plot || !s.plot->isVisible())
            continue;
        if (s.stripDirty)
            pushStripData(s);
        s.plot->replot(QCustomPlot::rpQueuedRefresh);
        s.dirty = false;
    }
}

} // namespace karvo::platform
