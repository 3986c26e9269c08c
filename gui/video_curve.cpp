// Drawing the video graph: which curves a scan shows and how they are drawn.
#include "gui/video_curve.h"
#include "gui/panels.h"
#include "gui/threshold_lines.h"
#include "link/live_frame.h"
#include "link/video_arrays.h"
#include "platform/ui.h"

void PlotVIDEOCurve(const unsigned short* first, const unsigned short* second, const double* x)
{
    // The new curves follow at once, so the graph is drawn once, with them,
    // as soon as the line is busy again; an empty graph is never drawn.
    DeleteGraphPlot(pHandle, PANEL_GRAPHVIDEO, -1, VAL_DELAYED_DRAW);
    PlotXY(pHandle, PANEL_GRAPHVIDEO, x, first, kVideoPoints, VAL_THIN_STEP, VAL_RED);
    PlotXY(pHandle, PANEL_GRAPHVIDEO, x, second, kVideoPoints, VAL_THIN_STEP, VAL_DK_GREEN);
}

VideoCurves ScanCurves(int trackState, int thresholdMode)
{
    switch (trackState) {
    case 1: return {adcbuf, thdArray0};
    case 2: return {adbuf100, adcbuf};
    default: return {adcbuf, thresholdMode == 0 ? thdArray : thdArrayEE};
    }
}

void PlotVideoScan()
{
    const int mode = ThresholdMode();
    if (trk_flag == 1)
        SetCtrlVal(pPara2, PARA2_DYNPOW, dynpow);
    const VideoCurves curves = ScanCurves(trk_flag, mode);
    PlotVIDEOCurve(curves.first, curves.second, xArray);
}

void PlotVideoWithThreshold(int thresholdMode)
{
    const VideoCurves curves = ScanCurves(0, thresholdMode);
    PlotVIDEOCurve(curves.first, curves.second, xArray);
}

void PlotThresholdPreview()
{
    PlotXY(pHandle, PANEL_GRAPHVIDEO, xArray, thdArrayDYN, kVideoPoints, VAL_THIN_LINE,
           VAL_DK_GREEN);
}

void ShowVideoGraph()
{
    SetCtrlAttribute(pHandle, PANEL_STRIPCHART, ATTR_VISIBLE, 0);
    SetCtrlAttribute(pHandle, PANEL_GRAPHVIDEO, ATTR_VISIBLE, 1);
}
