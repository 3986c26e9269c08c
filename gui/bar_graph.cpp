// The value display and the bar graph of one raw frame.
//
// Bar graph, x in pixels of the line, y from 0 to 1:
//   edge bars       red,   y 0.25..1.0: outside the edges the object shadows
//   tolerance band  green, y 0.0..0.35: where the setpoint's tolerance lies
//   cursor 1        the evaluated position; cursors 2 and 3 the window limits
#include "gui/bar_graph.h"
#include "gui/panels.h"
#include "gui/calibration_scale.h"
#include "link/live_frame.h"
#include "link/record.h"
#include "link/sensor_identity.h"
#include "platform/ui.h"

namespace {

constexpr int kEvalLeftEdge = 0;
constexpr int kEvalRightEdge = 1;
constexpr int kEvalPair = 2;
constexpr double kCursorY = 0.75;
constexpr double kEdgeBarBottom = 0.25;
constexpr double kEdgeBarTop = 1.0;
constexpr double kBandBottom = 0.0;
constexpr double kBandTop = 0.35;

int setpoint()
{
    return parameter[kRecSetpoint];
}
int evalMode()
{
    return parameter[kRecEvalMode];
}
int hardwareMode()
{
    return parameter[kRecHardwareMode];
}
int analogMode()
{
    return parameter[kRecAnalogMode];
}

// What the analog output shows, by analog-output mode.
int analogValue()
{
    switch (analogMode()) {
    case 2: return anaMax;
    case 3: return anaMin;
    case 4: return int(anaMax) - int(anaMin);
    default: return Mvalue;
    }
}

// The position the evaluation follows: an edge, or the middle of the pair
// (1 when one of the pair is missing).
unsigned short evaluatedPosition()
{
    switch (evalMode()) {
    case kEvalLeftEdge: return Ledge;
    case kEvalRightEdge: return Redge;
    default:
        if (Ledge == 0 || Redge == 0)
            return 1;
        return (unsigned short)((Ledge + Redge) / 2);
    }
}

// Keeps the cursor on the usable part of the line, then on the line itself.
unsigned short limitToLine(unsigned short v)
{
    if (v < pixB)
        v = pixB;
    if (v > pixE)
        v = pixE;
    if (v < 1)
        v = 1;
    if (v > ccdvirtpixel)
        v = ccdvirtpixel;
    return v;
}

void plotBar(double x1, double x2, double y1, double y2, int colour)
{
    PlotRectangle(pHandle, PANEL_GRAPHBAR, x1, y1, x2, y2, colour, colour);
}

void plotEdgeBars()
{
    if (edcnt == 1) {
        // One edge: the word pair tells on which side of it the object lies.
        if (mvstart < mvend)
            plotBar(Ledge, pixE, kEdgeBarBottom, kEdgeBarTop, VAL_RED);
        else
            plotBar(1, Ledge, kEdgeBarBottom, kEdgeBarTop, VAL_RED);
        return;
    }
    plotBar(1, Ledge, kEdgeBarBottom, kEdgeBarTop, VAL_RED);
    plotBar(Redge, pixE, kEdgeBarBottom, kEdgeBarTop, VAL_RED);
}

void plotToleranceBand(int v, const ToleranceBand& band)
{
    const int tu = band.upperTol;
    const int tl = band.lowerTol;
    if (evalMode() == kEvalPair) {
        // Two bands, one for each edge of an object of the setpoint's size
        // centred on v; without edges there is nothing to place them around.
        if (edcnt == 0)
            return;
        const int h = setpoint() / 2;
        int leftStart = v - h - tu / 2;
        int leftEnd = v - h + tl / 2;
        if (leftStart < 0)
            leftStart = 1;
        if (leftEnd > int(ccdsubpixel) - 1)
            leftEnd = ccdsubpixel;
        plotBar(leftStart, leftEnd, kBandBottom, kBandTop, VAL_GREEN);
        plotBar(v + h - tl / 2, v + h + tu / 2, kBandBottom, kBandTop, VAL_GREEN);
        return;
    }
    int start = setpoint() - tl;
    int end = setpoint() + tu;
    if (start < 0)
        start = 1;
    if (end > int(ccdvirtpixel) - 1)
        end = ccdvirtpixel;
    plotBar(start, end, kBandBottom, kBandTop, VAL_GREEN);
}

} // namespace

ToleranceBand CurrentToleranceBand()
{
    ToleranceBand band{};
    if (hardwareMode() == 1 || hardwareMode() == 3) {
        band.upperTol = tol;
        band.lowerTol = tol;
    } else {
        band.upperTol = parameter[kRecTolUp];
        band.lowerTol = parameter[kRecTolLo];
    }
    band.upper = setpoint() + band.upperTol;
    band.lower = setpoint() - band.lowerTol;
    if (band.upper > int(ccdvirtpixel) - 1)
        band.upper = int(ccdvirtpixel) - 1;
    if (band.lower < 1)
        band.lower = 1;
    return band;
}

bool InsideTolerance(const ToleranceBand& band)
{
    const int value = Mvalue;
    return value >= band.lower && value <= band.upper;
}

void ShowToleranceState(const ToleranceBand& band)
{
    SetCtrlVal(pHandle, PANEL_TOLUP, PixelsToMillimetres((unsigned)band.upperTol));
    SetCtrlVal(pHandle, PANEL_TOLLO, PixelsToMillimetres((unsigned)band.lowerTol));
    const int colour = InsideTolerance(band) ? VAL_DK_GREEN : VAL_RED;
    SetCtrlAttribute(pHandle, PANEL_MEASURE, ATTR_TEXT_COLOR, colour);
    SetCtrlAttribute(pHandle, PANEL_MEASUREPIX, ATTR_TEXT_COLOR, colour);
}

void PlotVIDEOBarGraph()
{
    SetCtrlVal(pHandle, PANEL_LEDGE, int(Ledge));
    SetCtrlVal(pHandle, PANEL_REDGE, int(Redge));
    SetCtrlVal(pHandle, PANEL_ANAMAX, int(anaMax));
    SetCtrlVal(pHandle, PANEL_ANAMIN, int(anaMin));
    SetCtrlVal(pHandle, PANEL_ANAVALUE, analogValue());

    unsigned short v = evaluatedPosition();
    const ToleranceBand band = CurrentToleranceBand();
    ShowToleranceState(band);

    SetCtrlVal(pHandle, PANEL_MEASUREPIX, int(Mvalue));
    SetCtrlVal(pHandle, PANEL_MEASURE, double(umValue) / 1000.0);

    int checked = 0;
    GetCtrlVal(pCalib, CALIB_CHECKSTEP1, &checked);
    if (checked)
        SetCtrlVal(pCalib, CALIB_MEASURE1, int(Mvalue));
    checked = 0;
    GetCtrlVal(pCalib, CALIB_CHECKSTEP2, &checked);
    if (checked)
        SetCtrlVal(pCalib, CALIB_MEASURE2, int(Mvalue));

    SetAxisScalingMode(pHandle, PANEL_GRAPHBAR, VAL_XAXIS, VAL_MANUAL, 1.0, double(ccdvirtpixel));
    SetGraphCursor(pHandle, PANEL_GRAPHBAR, 2, parameter[kRecLeftEdge], kCursorY);
    SetGraphCursor(pHandle, PANEL_GRAPHBAR, 3, parameter[kRecRightEdge], kCursorY);
    DeleteGraphPlot(pHandle, PANEL_GRAPHBAR, -1, VAL_DELAYED_DRAW);

    v = limitToLine(v);
    SetGraphCursor(pHandle, PANEL_GRAPHBAR, 1, v, kCursorY);

    plotEdgeBars();
    plotToleranceBand(v, band);
}
