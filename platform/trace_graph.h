// The curve every graph and strip chart here draws its traces with: a
// QCustomPlot graph that draws a level line (a limit, a setpoint, a steady
// value) as the row of pixels it covers (level_line.h) and any other line
// as QCustomPlot does.
#pragma once

#include <qcustomplot.h>

namespace karvo::platform {

class TraceGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;
};

// Adds a trace to `plot` on its bottom and left axes, as addGraph() would.
QCPGraph* addTraceGraph(QCustomPlot* plot);

} // namespace karvo::platform
