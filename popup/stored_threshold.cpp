// The stored threshold curve. The sensor answers a store once the curve is in
// its EEPROM; the curve itself comes back by the data-block read with source 1.
#include "popup/stored_threshold.h"
#include "gui/panels.h"
#include "gui/bar_graph.h"
#include "gui/loop_controls.h"
#include "gui/threshold_lines.h"
#include "gui/video_curve.h"
#include "link/commands.h"
#include "link/data_blocks.h"
#include "link/line.h"
#include "link/record.h"
#include "link/status_line.h"
#include "link/video_arrays.h"
#include "platform/ui.h"

#include <cstring>

namespace {

constexpr int kStoredCurveSource = 1;

} // namespace

int ActivateAutoTrack(unsigned short level)
{
    const CommandOutcome stored = StoreThresholdCurve(level, "Reset Max/Min values...");
    if (stored == CommandOutcome::Answered)
        SetStatusText("Auto video-threshold saved in EEPROM!");
    else if (stored == CommandOutcome::TimedOut) // a line that was left timed nothing out
        SetStatusText("Timeout-RS-232...");
    ShowStatusText();
    return 0;
}

int GetEEThreshold()
{
    src_flag = kStoredCurveSource;
    ReadDataArray(src_flag);
    const int mode = ThresholdMode();
    PlotVIDEOBarGraph();
    PlotVideoWithThreshold(mode);
    return 0;
}

int CC_CBTNSaveThreshold(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    ShowVideoGraph();
    if (!ConfirmPopup("ATTENTION!", "Laser light measureing section must be FREE !"))
        return 0;
    std::memcpy(thdArrayEE, thdArrayDYN, sizeof thdArrayEE);
    GetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, &parameter[kRecDynThreshold]);
    ActivateAutoTrack(parameter[kRecDynThreshold]);
    ProcessSystemEvents();
    Delay(g_stepPause);
    GetEEThreshold();
    return 0;
}

int CC_CBTNGetThreshold(int, int, int event, void*, int, int)
{
    if (event == EVENT_LEFT_CLICK) {
        // A running loop would redraw over the fetched curve: it ends after
        // its pass, before the commit runs.
        StopLoopOnPress();
    } else if (event == EVENT_COMMIT) {
        GetEEThreshold();
        std::memcpy(thdArrayDYN, thdArrayEE, sizeof thdArrayDYN);
        SetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, parameter[kRecDynThreshold]);
    }
    return 0;
}
