// The raw-value strip chart and its history.
//
// A set, in trace order:  1 upper limit   2 lower limit   (dark green)
//                         3 setpoint                      (black)
//                         4 measured value                (red)
//                         5 analog trace A  6 analog trace B  (red)
#include "gui/strip_chart.h"
#include "gui/panels.h"
#include "gui/bar_graph.h"
#include "link/live_frame.h"
#include "link/record.h"
#include "link/sensor_identity.h"
#include "platform/ui.h"

#include <algorithm>

StripChartHistory g_stripChart;

void ResetStripChart()
{
    g_stripChart = StripChartHistory{};
}

namespace {

constexpr int kNewestSet = kHistoryValues - kTracesPerSet;
constexpr int kTraceColours[kTracesPerSet] = {VAL_DK_GREEN, VAL_DK_GREEN, VAL_BLACK,
                                              VAL_RED,      VAL_RED,      VAL_RED};
// Margins of the zoom: a narrow band gets a fixed view of 40 pixels each
// side; the measured value outside it is kept in view with 60 (narrow) or 100
// (wide) pixels to spare.
constexpr int kNarrowTol = 40;
constexpr int kNarrowMargin = 60;
constexpr int kWideMargin = 100;

int setpoint()
{
    return parameter[kRecSetpoint];
}
int lastPixel()
{
    return int(ccdvirtpixel) - 1;
}

// The two analog traces by analog-output mode.
void analogTraces(double* a, double* b)
{
    switch (parameter[kRecAnalogMode]) {
    case 0:
    case 1:
        *a = Mvalue;
        *b = Mvalue;
        break;
    case 2:
        *a = Mvalue;
        *b = anaMax;
        break;
    case 3:
        *a = int(anaMin) == lastPixel() ? 1 : anaMin;
        *b = Mvalue;
        break;
    case 4:
        *a = anaMin;
        *b = anaMax;
        break;
    default:
        *a = lastPixel();
        *b = 1;
        break;
    }
}

// Moves every set one place towards the start; the newest place becomes 0.
void shiftHistory()
{
    std::copy(arrayNORM + kTracesPerSet, arrayNORM + kHistoryValues, arrayNORM);
    std::fill(arrayNORM + kNewestSet, arrayNORM + kHistoryValues, 0.0);
}

} // namespace

ChartRange ZoomRange(int upperTol, int lowerTol)
{
    const int value = Mvalue;
    ChartRange r{};
    if (lowerTol < kNarrowTol) {
        r.low = setpoint() - kNarrowTol;
        if (value < r.low)
            r.low = value - kNarrowMargin;
    } else {
        r.low = setpoint() - 2 * lowerTol;
        if (value < r.low)
            r.low = value - kWideMargin;
    }
    if (upperTol < kNarrowTol) {
        r.high = setpoint() + kNarrowTol;
        if (value > r.high)
            r.high = value + kNarrowMargin;
    } else {
        r.high = setpoint() + 2 * upperTol;
        if (value > r.high)
            r.high = value + kWideMargin;
    }
    r.high = std::min(r.high, lastPixel());
    r.low = std::max(r.low, 1);
    // A setpoint beyond the end of the line leaves nothing between the two
    // ends; the axis needs a range, and the whole line is the honest one.
    if (r.low >= r.high) {
        r.low = 0;
        r.high = std::max(int(ccdvirtpixel), 1);
    }
    return r;
}

void PlotRAWGraphX8()
{
    double traceA = 0;
    double traceB = 0;
    analogTraces(&traceA, &traceB);

    const ToleranceBand band = CurrentToleranceBand();
    const ChartRange zoom = ZoomRange(band.upperTol, band.lowerTol);
    shiftHistory();
    ++stripChartFrames;
    ShowToleranceState(band);

    double* newest = arrayNORM + kNewestSet;
    newest[0] = band.upper;
    newest[1] = band.lower;
    newest[2] = setpoint();
    newest[3] = Mvalue;
    newest[4] = traceA;
    newest[5] = traceB;

    SetCtrlAttribute(pHandle, PANEL_STRIPCHART, ATTR_POINTS_PER_SCREEN, kStripChartPointsPerScreen);
    int select = 0;
    GetCtrlVal(pHandle, PANEL_CHARTSELECT, &select);
    if (select == 0)
        SetAxisScalingMode(pHandle, PANEL_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0,
                           double(ccdvirtpixel));
    else
        SetAxisScalingMode(pHandle, PANEL_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL, zoom.low,
                           zoom.high);
    for (int trace = 0; trace < kTracesPerSet; ++trace)
        SetTraceAttribute(pHandle, PANEL_STRIPCHART, trace + 1, ATTR_TRACE_COLOR,
                          kTraceColours[trace]);
    SetCtrlAttribute(pHandle, PANEL_STRIPCHART, ATTR_NUM_TRACES, kTracesPerSet);
    PlotStripChart(pHandle, PANEL_STRIPCHART, arrayNORM, kHistoryValues, 0, 0, 0);
}
