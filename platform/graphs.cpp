// Graph operations: curves, rectangles, cursors and axis ranges on the
// QCustomPlot widgets of the panel file.
#include "platform/graph_widget.h"
#include "platform/qt_registry.h"

#include <qcustomplot.h>

using namespace karvo::platform;

namespace {

QColor rgb(int color)
{
    return QColor::fromRgb(QRgb(unsigned(color) & 0xFFFFFFu));
}

void removePlot(QCustomPlot* plot, GraphPlot& p)
{
    if (p.graph)
        plot->removeGraph(p.graph);
    if (p.rect)
        plot->removeItem(p.rect);
}

int addPlot(GraphState* s, GraphPlot p)
{
    p.handle = s->nextHandle++;
    s->plots.push_back(p);
    scheduleDraw(s);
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
    QVector<double> keys(count);
    QVector<double> values(count);
    for (int i = 0; i < count; ++i) {
        keys[i] = x[i];
        values[i] = double(y[i]);
    }
    GraphPlot p;
    p.graph = plot->addGraph();
    p.graph->setLineStyle(plotStyle == VAL_THIN_STEP ? QCPGraph::lsStepLeft : QCPGraph::lsLine);
    p.graph->setPen(QPen(rgb(color), 1));
    // The x positions need not be sorted (they are the sensor's sample
    // positions), so keep them in the order given.
    p.graph->setData(keys, values, true);
    p.info.kind = 0;
    p.info.style = plotStyle;
    p.info.color = color;
    p.info.count = count;
    if (count > 0) {
        p.info.x1 = keys.first();
        p.info.y1 = values.first();
        p.info.x2 = keys.last();
        p.info.y2 = values.last();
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
    p.rect = new QCPItemRect(plot);
    p.rect->topLeft->setCoords(std::min(x1, x2), std::max(y1, y2));
    p.rect->bottomRight->setCoords(std::max(x1, x2), std::min(y1, y2));
    p.rect->setPen(QPen(rgb(color)));
    p.rect->setBrush(QBrush(rgb(fillColor)));
    p.rect->setClipToAxisRect(true);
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
    QCustomPlot* plot = s->plot.data();
    for (auto it = s->plots.begin(); it != s->plots.end();) {
        if (plotHandle == -1 || it->handle == plotHandle) {
            removePlot(plot, *it);
            it = s->plots.erase(it);
        } else {
            ++it;
        }
    }
    scheduleDraw(s);
    if (drawMode == VAL_IMMEDIATE_DRAW && plot->isVisible())
        plot->replot(QCustomPlot::rpQueuedRefresh);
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
            a->setRange(min, max);
            scheduleDraw(s);
        }
    } else {
        a->rescale();
        scheduleDraw(s);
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
        s->cursorLine[i]->setLayer(QStringLiteral("cursors"));
        s->cursorLine[i]->setPen(QPen(colors[i], 1, i == 0 ? Qt::SolidLine : Qt::DashLine));
        s->cursorMark[i] = new QCPItemTracer(plot);
        s->cursorMark[i]->setLayer(QStringLiteral("cursors"));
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
    scheduleDraw(s);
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
