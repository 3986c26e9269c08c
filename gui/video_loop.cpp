// The video loop: each pass asks for one raw frame, then reads the video
// signal block by block with the receive callback removed, and draws. A pass
// moves 728 bytes (36 + 36 for the raw frame, 4 x (36 + 128) for the blocks),
// so the line, not a timer, sets the rate.
#include "gui/video_loop.h"
#include "gui/panels.h"
#include "gui/bar_graph.h"
#include "gui/loop_controls.h"
#include "gui/panel_values.h"
#include "gui/parameter_exchange.h"
#include "gui/video_curve.h"
#include "link/data_blocks.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/raw_frames.h"
#include "link/record.h"
#include "link/video_arrays.h"
#include "platform/serial.h"
#include "platform/ui.h"

namespace {

constexpr int kVideoSource = 0;

// The controls kept from the operator while the loop runs: those of every
// loop, and the sensor values of page 2.
void dimVideoControls(int dimmed)
{
    DimLoopControls(dimmed);
    SetCtrlAttribute(pPara2, PARA2_VIDEOLOCK, ATTR_DIMMED, dimmed);
}

// One pass, its raw-frame request already on the line (`written` tells
// whether it was written whole); 0 when that stayed unanswered.
int videoPass(Exchange* raw, bool* written)
{
    if (WaitRawFrame(raw, *written) != 1)
        return 0;
    // Only a raw frame carries live values; another reply's words would
    // overwrite the setpoint and the edges.
    if (graph_flag == 1)
        CopyPPtoRAWVars();
    // A block that fails leaves the later ones unasked and their quarters
    // showing the previous scan; the pass draws all the same. The video
    // signal is read whatever a stored-curve read in between left in
    // src_flag.
    ReadDataArray(kVideoSource);
    // The next pass's raw frame goes on the line before this pass is drawn,
    // so that drawing costs the line no time. Its status text waits for the
    // next pass, so a Stop during the drawing leaves this pass's text.
    if (stop_flag == 0)
        *written = SendRawRequest(raw);
    PlotVIDEOBarGraph();
    PlotVideoScan();
    return 1;
}

} // namespace

void PushVIDEO()
{
    ShowVideoGraph();
    dimVideoControls(1);
    stop_flag = 0;
    {
        // The raw-frame request of the loop; a reply still on its way when
        // the loop ends is dropped.
        Exchange raw;
        bool written = SendRawRequest(&raw);
        // A port that was left (lost, closed) answers nothing: no loop, and
        // its own text stays.
        if (raw.state == kExchangeLineLeft)
            stop_flag = 1;
        while (stop_flag == 0) {
            if (!videoPass(&raw, &written))
                stop_flag = 1;
            ProcessSystemEvents();
        }
    }
    dimVideoControls(0);
    // The pass installs the receive callback after its blocks; this covers a
    // pass that ended early.
    InstallReceiveCallback();
    ClearLine();
}

int CC_BTNVideo(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    SelectStore(RAM); // sends go to RAM while live values come in
    src_flag = kVideoSource;
    PushVIDEO();
    return 0;
}
