// What the threshold slider and the threshold-mode ring do at once.
#include "gui/threshold_controls.h"
#include "gui/panels.h"
#include "gui/loop_controls.h"
#include "gui/panel_values.h"
#include "gui/threshold_lines.h"
#include "gui/video_curve.h"
#include "link/record.h"
#include "platform/ui.h"

namespace {

// The mode in which pressing the slider stops a loop: the operator is about
// to set a new stored curve, and the loop would wipe the preview each pass.
constexpr int kStopOnPressMode = 1;

} // namespace

int CC_SLIDEVideoThreshold(int panel, int control, int event, void*, int, int)
{
    if (event == EVENT_LEFT_CLICK) {
        if (ThresholdMode() == kStopOnPressMode)
            StopLoopOnPress();
    } else if (event == EVENT_VAL_CHANGED) {
        ShowVideoGraph();
        const int mode = ThresholdMode();
        unsigned short percent = 0;
        GetCtrlVal(panel, control, &percent);
        if (mode == 0) {
            FillStaticThreshold(percent);
            PlotVideoWithThreshold(mode);
        } else {
            FillThresholdPreview(percent);
            PlotVideoWithThreshold(mode);
            PlotThresholdPreview();
        }
    }
    return 0;
}

int CC_DROPvthdmode(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int mode = ThresholdMode();
    if (mode == 0) {
        DimThresholdButtons(1);
        FillStaticThreshold(parameter[kRecStaticThreshold]);
        SetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, parameter[kRecStaticThreshold]);
    } else {
        DimThresholdButtons(0);
        SetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, parameter[kRecDynThreshold]);
    }
    PlotVideoWithThreshold(mode);
    return 0;
}
