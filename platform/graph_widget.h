// Graph and strip-chart state kept beside each QCustomPlot widget: the plots
// the program made, the cursors, the strip-chart history, and a drawing
// schedule that draws at most once every 30 ms (about 33 times a second, so
// that every frame at the line limit of 26.67 a second is drawn) however
// often the program changes a graph (a measurement loop may change it 1000
// times a second). Graphs that wait are also drawn when their window is
// about to paint and the gap is over, so that a frame's new values and its
// graphs reach the screen in one paint.
//
// Each graph is a FramePlot: what changes from frame to frame (curves,
// rectangles, strip-chart traces and, above them, the cursors) is drawn
// anew, while background, grid, axes and tick labels are kept as pictures
// and drawn again only when an axis range, the size or the look changes.
#pragma once

#include "platform/test_hooks.h"

#include <QPointer>
#include <vector>

class QCPGraph;
class QCPItemRect;
class QCPItemStraightLine;
class QCPItemTracer;
class QWidget;

namespace karvo::platform {

class FramePlot;

struct GraphPlot {
    int handle = 0;
    GraphPlotInfo info{};
    QCPGraph* graph = nullptr;   // curves
    QCPItemRect* rect = nullptr; // rectangles
};

// The last values of one strip-chart trace, in a ring that never reallocates
// once it has its capacity (the points per screen).
class TraceHistory {
public:
    // Keeps at most `capacity` points, dropping the oldest.
    void setCapacity(int capacity);
    void push(double value);
    int size() const { return size_; }
    // Point i, 0 the oldest.
    double at(int i) const { return ring_[std::size_t((start_ + i) % int(ring_.size()))]; }
    double newest() const { return size_ == 0 ? 0.0 : at(size_ - 1); }

private:
    std::vector<double> ring_ = std::vector<double>(1);
    int start_ = 0;
    int size_ = 0;
};

// What a change needs drawn again.
enum class Redraw {
    Contents = 1,  // curves, rectangles, strip-chart traces, cursors
    Everything = 2 // axes, grid, labels too
};

struct GraphState {
    QPointer<FramePlot> plot;
    std::vector<GraphPlot> plots;
    // Curves and rectangles the program deleted, kept hidden in the order
    // they were drawn so that the next plots reuse them instead of making
    // new ones on every frame.
    std::vector<QCPGraph*> spareGraphs;
    std::vector<QCPItemRect*> spareRects;
    int nextHandle = 1;
    QCPItemStraightLine* cursorLine[3] = {};
    QCPItemTracer* cursorMark[3] = {};
    double cursorX[3] = {};
    double cursorY[3] = {};
    // Strip chart.
    int pointsPerScreen = 100;
    int numTraces = 1;
    std::vector<TraceHistory> traces;
    std::vector<int> traceColors;
    long long pointsAppended = 0;
    bool stripDirty = false;
    // Drawing.
    int pendingRedraw = 0; // Redraw bits
};

QWidget* createGraphWidget(QWidget* parent);
// The state of a graph control, or nullptr when the control is no graph.
GraphState* graphState(int panel, int control);
// Marks a graph changed; it is drawn at the next event processing, or, when
// graphs were drawn a moment ago, once the least gap between drawings is over.
void scheduleDraw(GraphState* state, Redraw what);
// Draws the graph now if it is shown (what waits for it included).
void drawGraphNow(GraphState* state);
// Puts points that wait for the drawing schedule into the plot, also for a
// hidden graph (a picture of it is about to be taken).
void bringUpToDate(GraphState& state);

} // namespace karvo::platform
