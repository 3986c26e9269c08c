// The raw frame: one 36-byte request with command word 8, answered by one
// 36-byte reply whose 16 words are the sensor's live measurement. The reply
// comes in through the receive callback like every other frame.
//
// Reply words (16-word layout) and where they go:
//   0 Ledge   1 Redge   2 Mvalue   3/4 umValue (low, high)   5 setpoint
//   6 tol     7 edcnt   8 mvstart  9 mvend     10 dynpow     11 anaMax
//   12 anaMin 13 in0    14 videoMax 15 trk_flag
#include "link/raw_frames.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/live_frame.h"
#include "link/record.h"
#include "link/status_line.h"

namespace {

enum RawWord {
    kLeftEdge = 0,
    kRightEdge = 1,
    kMeasured = 2,
    kMicrometresLow = 3,
    kMicrometresHigh = 4,
    kSetpoint = 5,
    kTolerance = 6,
    kEdgeCount = 7,
    kBarStart = 8,
    kBarEnd = 9,
    kDynamicPower = 10,
    kAnalogMax = 11,
    kAnalogMin = 12,
    kInput0 = 13,
    kVideoMax = 14,
    kTracking = 15
};
static_assert(kTracking + 1 == kPayloadWords, "a raw frame fills all 16 reply words");

} // namespace

// Sends one raw-frame request with whatever pp holds and waits for any reply.
// 1 when a reply came within TIMEOUT; the caller looks at graph_flag to know
// whether it was a raw frame. Used by the run loop's first request; the video
// loop uses its two halves. A stop pressed during the wait does not shorten it.
int PushGETRAW()
{
    Exchange raw;
    return PushGETRAW(&raw);
}

int PushGETRAW(Exchange* raw)
{
    return WaitRawFrame(raw, SendRawRequest(raw));
}

bool SendRawRequest(Exchange* raw)
{
    parameter[kRecCommand] = CMD_RAW_FRAME;
    parameter[kRecSubCode] = 0;
    return SendRequest(raw, CMD_RAW_FRAME, 0, pp) == kFrameBytes;
}

int WaitRawFrame(Exchange* raw, bool written)
{
    if (written)
        ShowStatusText("Line Ok!");
    if (WaitReply(raw, kAfterTimeout))
        return 1;
    ShowStatusText("Timeout RS232-Line!");
    stop_flag = 1;
    return 0;
}

// Spreads the 16 words of a raw frame in pp over the live-state variables.
void CopyPPtoRAWVars()
{
    Ledge = pp[kLeftEdge];
    Redge = pp[kRightEdge];
    Mvalue = pp[kMeasured];
    umValue = (unsigned int)pp[kMicrometresLow] + 65536u * (unsigned int)pp[kMicrometresHigh];
    parameter[kRecSetpoint] = pp[kSetpoint];
    tol = pp[kTolerance];
    edcnt = pp[kEdgeCount];
    mvstart = pp[kBarStart];
    mvend = pp[kBarEnd];
    dynpow = pp[kDynamicPower];
    anaMax = pp[kAnalogMax];
    anaMin = pp[kAnalogMin];
    in0 = pp[kInput0];
    videoMax = pp[kVideoMax];
    trk_flag = int(pp[kTracking]); // the word as it is: 0xFFFF is 65535
}
