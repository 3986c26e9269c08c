// Graph and strip-chart state kept beside each QCustomPlot widget: the plots
// the program made, the cursors, the strip-chart history, and a drawing
// schedule that draws at most about 25 times a second however often the
// program changes a graph (a measurement loop may change it 1000 times).
#pragma once

#include "platform/ui.h"

#include <QPointer>
#include <deque>
#include <vector>

class QCustomPlot;
class QCPGraph;
class QCPItemRect;
class QCPItemStraightLine;
class QCPItemTracer;
class QWidget;

namespace karvo::platform {

struct GraphPlot {
    int handle = 0;
    GraphPlotInfo info{};
    QCPGraph* graph = nullptr;    // curves
    QCPItemRect* rect = nullptr;  // rectangles
};

struct GraphState {
    QPointer<QCustomPlot> plot;
    std::vector<GraphPlot> plots;
    int nextHandle = 1;
    QCPItemStraightLine* cursorLine[3] = {};
    QCPItemTracer* cursorMark[3] = {};
    double cursorX[3] = {};
    double cursorY[3] = {};
    // Strip chart.
    int pointsPerScreen = 100;
    int numTraces = 1;
    std::vector<std::deque<double>> traces;
    std::vector<int> traceColors;
    long long pointsAppended = 0;
    bool stripDirty = false;
    bool dirty = false;
};

QWidget* createGraphWidget(QWidget* parent);
// The state of a graph control, or nullptr when the control is no graph.
GraphState* graphState(int panel, int control);
// Marks a graph changed; it is drawn at the next drawing tick.
void scheduleDraw(GraphState* state);
// Puts points that wait for the drawing schedule into the plot, also for a
// hidden graph (a picture of it is about to be taken).
void bringUpToDate(GraphState& state);
// Called when a request was written: draws what waits at the next event
// processing, while the line carries the request and its reply.
void drawSoonAfterWrite();

} // namespace karvo::platform
