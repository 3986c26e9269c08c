/*
 * Offers a trace's line to drawLevelLine first and falls back to QCustomPlot's own drawing when
 * that returns false.
 */
#include "platform/trace_graph.h"
#include "platform/level_line.h"

#include <qcustomplot.h>

namespace karvo::platform {

void TraceGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const
{
    if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0)
        return;
    applyDefaultAntialiasingHint(painter);
    // Vectorised output (a PDF) keeps QCustomPlot's own line.
    if (!painter->modes().testFlag(QCPPainter::pmVectorized) &&
        drawLevelLine(*painter, lines.constData(), int(lines.size())))
        return;
    QCPGraph::drawLinePlot(painter, lines);
}

QCPGraph* addTraceGraph(QCustomPlot* plot)
{
    if (!plot || !plot->xAxis || !plot->yAxis)
        return nullptr;
    // The constructor registers the graph with the axes' plot, which then owns it, so graphCount()
    // below already includes it and the first is "Graph 1".
    auto* graph = new TraceGraph(plot->xAxis, plot->yAxis);
    graph->setName(QStringLiteral("Graph %1").arg(plot->graphCount()));
    return graph;
}

} // namespace karvo::platform
