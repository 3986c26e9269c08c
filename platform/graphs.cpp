// Graph operations: curves, rectangles, cursors and axis ranges on the
// QCustomPlot widgets of the panel file.
#include "platform/frame_plot.h"
#include "platform/graph_widget.h"
#include "platform/qt_registry.h"
#include "platform/test_hooks.h"
#include "platform/trace_graph.h"

#include <qcustomplot.h>

#include <algorithm>

using namespace karvo::platform;

namespace {

QColor rgb(int color)
{
    return QColor::fromRgb(QRgb(unsigned(color) & 0xFFFFFFu));
}

// Takes a plot off the graph. Its curve or rectangle is hidden and kept for
// the next plot, so that a program that clears and plots again on every
// frame neither allocates nor frees.
void removePlot(GraphState* s, GraphPlot& p)
{
    if (p.graph) {
        p.graph->setVisible(false);
        s->spareGraphs.push_back(p.graph);
    }
    if (p.rect) {
        p.rect->setVisible(false);
        s->spareRects.push_back(p.rect);
    }
}

// Where a plot's curve or rectangle lies in the drawing order of its layer.
int layerIndex(const QCPLayerable* item)
{
    return item->layer() ? int(item->layer()->children().indexOf(const_cast<QCPLayerable*>(item)))
                         : -1;
}

// A spare that lies above every shown plot, the lowest such, so that a plot
// drawn later still lies above those before it; nullptr when there is none.
// Moving items between or within layers would make the plot draw all its
// layers again, so a spare is only used where it already lies.
template <typename T>
T* takeSpare(GraphState* s, std::vector<T*>& spares)
{
    int top = -1;
    for (const GraphPlot& p : s->plots)
        top = std::max(top, layerIndex(p.graph ? static_cast<QCPLayerable*>(p.graph)
                                               : static_cast<QCPLayerable*>(p.rect)));
    int best = -1;
    int bestIndex = 0;
    for (int i = 0; i < int(spares.size()); ++i) {
        const int index = layerIndex(spares[std::size_t(i)]);
        if (index > top && (best < 0 || index < bestIndex)) {
            best = i;
            bestIndex = index;
        }
    }
    if (best < 0)
        return nullptr;
    T* item = spares[std::size_t(best)];
    spares.erase(spares.begin() + best);
    item->setVisible(true);
    return item;
}

// The cursors are drawn above every plot: after a new curve or rectangle
// they go back to the top of the layer, in the order they had.
void keepCursorsOnTop(GraphState* s)
{
    QCPLayerable* cursors[6] = {};
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        if (s->cursorLine[i])
            cursors[n++] = s->cursorLine[i];
        if (s->cursorMark[i])
            cursors[n++] = s->cursorMark[i];
    }
    // Lowest first; moving each to the top keeps their order among them.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && layerIndex(cursors[j]) < layerIndex(cursors[j - 1]); --j)
            std::swap(cursors[j], cursors[j - 1]);
    for (int i = 0; i < n; ++i)
        cursors[i]->setLayer(cursors[i]->layer());
}

QCPGraph* takeSpareGraph(GraphState* s, QCustomPlot* plot)
{
    if (QCPGraph* graph = takeSpare(s, s->spareGraphs))
        return graph;
    QCPGraph* graph = addTraceGraph(plot);
    keepCursorsOnTop(s);
    return graph;
}

QCPItemRect* takeSpareRect(GraphState* s, QCustomPlot* plot)
{
    if (QCPItemRect* rect = takeSpare(s, s->spareRects))
        return rect;
    auto* rect = new QCPItemRect(plot);
    rect->setClipToAxisRect(true);
    keepCursorsOnTop(s);
    return rect;
}

int addPlot(GraphState* s, GraphPlot p)
{
    p.handle = s->nextHandle++;
    s->plots.push_back(p);
    scheduleDraw(s, Redraw::Contents);
    return p.handle;
}

} // namespace

int PlotXY(int panel, int control, const double* x, const unsigned short* y, int count,
           int plotStyle, int color)
{
    GraphState* s = graphState(panel, control);
    if (!s || !x || !y || count < 0)
        return -1;
    QCustomPlot* plot = s->plot.data();
    GraphPlot p;
    p.graph = takeSpareGraph(s, plot);
    const QCPGraph::LineStyle style =
        plotStyle == VAL_THIN_STEP ? QCPGraph::lsStepLeft : QCPGraph::lsLine;
    if (p.graph->lineStyle() != style)
        p.graph->setLineStyle(style);
    // A pen or brush made anew allocates; a reused curve mostly has the
    // right one already.
    const QColor lineColor = rgb(color);
    if (p.graph->pen().color() != lineColor || p.graph->pen().widthF() != 1.0 ||
        p.graph->pen().style() != Qt::SolidLine)
        p.graph->setPen(QPen(lineColor, 1));
    // The x positions need not be sorted (they are the sensor's sample
    // positions), so they are kept in the order given: written straight
    // into the curve's storage, which keeps its size from plot to plot.
    QCPGraphDataContainer& data = *p.graph->data();
    if (data.size() != count)
        data.set(QVector<QCPGraphData>(count), true);
    int i = 0;
    for (auto it = data.begin(); it != data.end(); ++it, ++i) {
        it->key = x[i];
        it->value = double(y[i]);
    }
    p.info.kind = 0;
    p.info.style = plotStyle;
    p.info.color = color;
    p.info.count = count;
    if (count > 0) {
        p.info.x1 = x[0];
        p.info.y1 = double(y[0]);
        p.info.x2 = x[count - 1];
        p.info.y2 = double(y[count - 1]);
    }
    return addPlot(s, p);
}

int PlotRectangle(int panel, int control, double x1, double y1, double x2, double y2, int color,
                  int fillColor)
{
    GraphState* s = graphState(panel, control);
    if (!s)
        return -1;
    QCustomPlot* plot = s->plot.data();
    GraphPlot p;
    p.rect = takeSpareRect(s, plot);
    p.rect->topLeft->setCoords(std::min(x1, x2), std::max(y1, y2));
    p.rect->bottomRight->setCoords(std::max(x1, x2), std::min(y1, y2));
    const QColor lineColor = rgb(color);
    if (p.rect->pen().color() != lineColor || p.rect->pen().widthF() != 1.0 ||
        p.rect->pen().style() != Qt::SolidLine)
        p.rect->setPen(QPen(lineColor));
    const QColor fill = rgb(fillColor);
    if (p.rect->brush().color() != fill || p.rect->brush().style() != Qt::SolidPattern)
        p.rect->setBrush(QBrush(fill));
    p.info.kind = 1;
    p.info.color = color;
    p.info.fillColor = fillColor;
    p.info.x1 = x1;
    p.info.y1 = y1;
    p.info.x2 = x2;
    p.info.y2 = y2;
    return addPlot(s, p);
}

int DeleteGraphPlot(int panel, int control, int plotHandle, int drawMode)
{
    GraphState* s = graphState(panel, control);
    if (!s)
        return -1;
    for (auto it = s->plots.begin(); it != s->plots.end();) {
        if (plotHandle == -1 || it->handle == plotHandle) {
            removePlot(s, *it);
            it = s->plots.erase(it);
        } else {
            ++it;
        }
    }
    scheduleDraw(s, Redraw::Contents);
    if (drawMode == VAL_IMMEDIATE_DRAW)
        drawGraphNow(s);
    return 0;
}

int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max)
{
    GraphState* s = graphState(panel, control);
    if (!s)
        return -1;
    QCPAxis* a = axis == VAL_XAXIS ? s->plot->xAxis : s->plot->yAxis;
    if (mode == VAL_MANUAL) {
        if (!(min < max))
            return -1; // an empty range is refused; the axis keeps its range
        if (a->range().lower != min || a->range().upper != max) {
            // The plot sees a new range itself and draws again only what
            // depends on it.
            a->setRange(min, max);
            scheduleDraw(s, Redraw::Contents);
        }
    } else {
        a->rescale();
        scheduleDraw(s, Redraw::Everything);
    }
    return 0;
}

int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* min, double* max)
{
    GraphState* s = graphState(panel, control);
    if (!s)
        return -1;
    QCPAxis* a = axis == VAL_XAXIS ? s->plot->xAxis : s->plot->yAxis;
    if (mode)
        *mode = VAL_MANUAL;
    if (min)
        *min = a->range().lower;
    if (max)
        *max = a->range().upper;
    return 0;
}

int SetGraphCursor(int panel, int control, int cursor, double x, double y)
{
    GraphState* s = graphState(panel, control);
    if (!s || cursor < 1 || cursor > 3)
        return -1;
    const int i = cursor - 1;
    QCustomPlot* plot = s->plot.data();
    if (!s->cursorLine[i]) {
        static const QColor colors[3] = {QColor(0, 0, 0), QColor(0, 64, 200), QColor(0, 64, 200)};
        s->cursorLine[i] = new QCPItemStraightLine(plot);
        s->cursorLine[i]->setPen(QPen(colors[i], 1, i == 0 ? Qt::SolidLine : Qt::DashLine));
        s->cursorMark[i] = new QCPItemTracer(plot);
        s->cursorMark[i]->setStyle(QCPItemTracer::tsCircle);
        s->cursorMark[i]->setSize(7);
        s->cursorMark[i]->setPen(QPen(colors[i]));
    }
    if (s->cursorX[i] == x && s->cursorY[i] == y)
        return 0;
    s->cursorX[i] = x;
    s->cursorY[i] = y;
    s->cursorLine[i]->point1->setCoords(x, 0.0);
    s->cursorLine[i]->point2->setCoords(x, 1.0);
    s->cursorMark[i]->position->setCoords(x, y);
    scheduleDraw(s, Redraw::Contents);
    return 0;
}

int GetGraphCursor(int panel, int control, int cursor, double* x, double* y)
{
    GraphState* s = graphState(panel, control);
    if (!s || cursor < 1 || cursor > 3)
        return -1;
    if (x)
        *x = s->cursorX[cursor - 1];
    if (y)
        *y = s->cursorY[cursor - 1];
    return 0;
}

int GetGraphPlotCount(int panel, int control)
{
    GraphState* s = graphState(panel, control);
    return s ? int(s->plots.size()) : -1;
}

int GetGraphPlot(int panel, int control, int index, GraphPlotInfo* info)
{
    GraphState* s = graphState(panel, control);
    if (!s || !info || index < 0 || index >= int(s->plots.size()))
        return -1;
    *info = s->plots[index].info;
    return 0;
}

int GetGraphPlotPoint(int panel, int control, int index, int point, double* x, double* y)
{
    GraphState* s = graphState(panel, control);
    if (!s || index < 0 || index >= int(s->plots.size()) || !s->plots[index].graph)
        return -1;
    auto data = s->plots[index].graph->data();
    if (point < 0 || point >= data->size())
        return -1;
    const QCPGraphData& d = *(data->constBegin() + point);
    if (x)
        *x = d.key;
    if (y)
        *y = d.value;
    return 0;
}
