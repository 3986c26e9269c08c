#include "gui/video_curve.h"
#include "app/KARVOZuvodE302.h"
#include "link/com232.h"
#include "platform/ui.h"

void PlotVIDEOCurve(const unsigned short* first, const unsigned short* second, const double* x)
{
    DeleteGraphPlot(pHandle, PANEL_GRAPHVIDEO, -1, VAL_IMMEDIATE_DRAW);
    PlotXY(pHandle, PANEL_GRAPHVIDEO, x, first, kVideoPoints, VAL_THIN_STEP, VAL_RED);
    PlotXY(pHandle, PANEL_GRAPHVIDEO, x, second, kVideoPoints, VAL_THIN_STEP, VAL_DK_GREEN);
}
