// Strip chart: values arrive set by set (one value per trace) and scroll in
// from the right; only the last points-per-screen points are kept.
#include "platform/frame_plot.h"
#include "platform/graph_widget.h"
#include "platform/qt_registry.h"
#include "platform/test_hooks.h"

#include <qcustomplot.h>

using namespace karvo::platform;

namespace {

// Brings the trace buffers in line with the current trace count and points per screen. Indexing
// traces by a number below numTraces is valid only after this has run for the current count.
void resizeTraces(GraphState* s)
{
    s->traces.resize(std::size_t(s->numTraces));
    for (auto& trace : s->traces)
        trace.setCapacity(s->pointsPerScreen);
}

} // namespace

namespace karvo::platform {

// Strip-chart attributes of SetCtrlAttribute; false when not one of them.
bool setStripChartAttribute(GraphState* s, int attribute, int value)
{
    // The program sets both on every frame; only a change is work.
    if (attribute == ATTR_POINTS_PER_SCREEN) {
        // A value below 1 or equal to the present one is ignored but still answered with true,
        // because false means that the attribute does not belong to the strip chart.
        if (value < 1 || value == s->pointsPerScreen)
            return true;
        s->pointsPerScreen = value;
        for (auto& trace : s->traces)
            trace.setCapacity(value);
    } else if (attribute == ATTR_NUM_TRACES) {
        // The same rule with an upper bound: 0 or 65 leaves the count as it was and returns true.
        if (value < 1 || value > 64 || value == s->numTraces)
            return true;
        s->numTraces = value;
        resizeTraces(s);
    } else {
        return false;
    }
    s->stripDirty = true;
    scheduleDraw(s, Redraw::Contents);
    return true;
}

bool getStripChartAttribute(GraphState* s, int attribute, int* value)
{
    if (attribute == ATTR_POINTS_PER_SCREEN)
        *value = s->pointsPerScreen;
    else if (attribute == ATTR_NUM_TRACES)
        *value = s->numTraces;
    else
        return false;
    return true;
}

} // namespace karvo::platform

int PlotStripChart(int panel, int control, const double* values, int count, int start, int skip,
                   int dataType)
{
    (void)dataType;
    GraphState* s = graphState(panel, control);
    if (!s || !values || count < 0 || start < 0)
        return -1;
    // The buffers may not match the trace count yet, and the loop below indexes them by that
    // count.
    if (int(s->traces.size()) != s->numTraces)
        resizeTraces(s);
    // Values are dealt to the traces in turn, passing over skip values after each one used. With
    // two traces, count 6, start 0 and skip 1, the indexes used are 0, 2 and 4: they go to the
    // first, second and first trace. A negative skip counts as 0.
    const int step = 1 + (skip > 0 ? skip : 0);
    int trace = 0;
    for (int i = start; i < count; i += step) {
        s->traces[std::size_t(trace)].push(values[i]);
        // Only a complete set counts as a point. In the example above the counter rises by one,
        // and the next call starts again at the first trace.
        if (++trace == s->numTraces) {
            trace = 0;
            ++s->pointsAppended;
        }
    }
    s->stripDirty = true;
    scheduleDraw(s, Redraw::Contents);
    return 0;
}

int SetTraceAttribute(int panel, int control, int trace, int attribute, int value)
{
    GraphState* s = graphState(panel, control);
    if (!s || trace < 1 || attribute != ATTR_TRACE_COLOR)
        return -1;
    // Trace numbers start at 1 here. The colour list grows on demand, apart from the trace
    // buffers, so a colour can be set before its trace exists; the gaps are filled with 0, which
    // GetTraceAttribute also returns for a trace beyond the list.
    if (int(s->traceColors.size()) < trace)
        s->traceColors.resize(std::size_t(trace), 0);
    if (s->traceColors[std::size_t(trace - 1)] != value) {
        s->traceColors[std::size_t(trace - 1)] = value;
        s->stripDirty = true;
        scheduleDraw(s, Redraw::Contents);
    }
    return 0;
}

int GetTraceAttribute(int panel, int control, int trace, int attribute, int* value)
{
    GraphState* s = graphState(panel, control);
    if (!s || trace < 1 || attribute != ATTR_TRACE_COLOR || !value)
        return -1;
    *value = trace <= int(s->traceColors.size()) ? s->traceColors[std::size_t(trace - 1)] : 0;
    return 0;
}

int GetStripChartTrace(int panel, int control, int trace, int* count, double* newest)
{
    GraphState* s = graphState(panel, control);
    // Checked against the buffers that exist, not numTraces, since the two can differ until the
    // next resize. Either output pointer may be null when the caller does not want that value.
    if (!s || trace < 1 || trace > int(s->traces.size()))
        return -1;
    const auto& t = s->traces[std::size_t(trace - 1)];
    if (count)
        *count = t.size();
    if (newest)
        *newest = t.newest();
    return 0;
}
