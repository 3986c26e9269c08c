/*
 * Dims or frees the controls that a running loop shares with the operator, and asks such a loop to
 * end.
 */
#include "gui/loop_controls.h"
#include "gui/panels.h"
#include "gui/panel_values.h"
#include "link/line.h"
#include "platform/ui.h"

void DimLoopControls(int dimmed)
{
    SetCtrlAttribute(pHandle, PANEL_LOOPLOCK2, ATTR_DIMMED, dimmed);
    SetCtrlAttribute(pHandle, PANEL_LOOPLOCK1, ATTR_DIMMED, dimmed);
    if (dimmed)
        DimThresholdButtons(1);
    else
        DimThresholdButtonsByMode();
}

void StopLoopOnPress(double grace)
{
    // Set before pending events run, so that whatever they resume already finds the request.
    stop_flag = 1;
    ProcessSystemEvents();
    Delay(grace);
}
