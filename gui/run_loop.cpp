// The run loop: one raw-frame request outstanding at any time, the next one
// sent as soon as the reply to the last was taken, before that frame is
// shown. No pacing timer; the line sets the rate.
#include "gui/run_loop.h"
#include "gui/panels.h"
#include "gui/bar_graph.h"
#include "gui/loop_controls.h"
#include "gui/panel_values.h"
#include "gui/parameter_exchange.h"
#include "gui/recording.h"
#include "gui/strip_chart.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/raw_frames.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/serial.h"
#include "platform/ui.h"

namespace {

constexpr double kLetTheRequestLeave = 0.001;
constexpr double kSlowLine = 0.005; // seconds from a request to its reply

// Counts the ends asked for by EndRunLoop, so that a loop can tell one asked
// for while it waited for its first reply.
unsigned g_endRequests = 0;

// Once a failed frame came, the replies that follow may be late answers to
// earlier requests, queued behind the disturbance: from then on the loop asks
// no faster than the line carries, two frame times from the last request
// sent at `start`. False when a stop came meanwhile.
bool waitForPace(double start)
{
    while (stop_flag == 0 && Timer() < start + kTwoFramesOnLine)
        ProcessSystemEventsUntil(start + kTwoFramesOnLine);
    return stop_flag == 0;
}

// Shows the raw frame that came in (its words already taken from the reply).
void showRawFrame()
{
    PlotVIDEOBarGraph();
    PlotRAWGraphX8();
}

// What one pass of the loop hands to the next.
struct RunState {
    // The request of this loop on the line. Exchanges started by the
    // operator inside the loop wait for its reply and leave it here, and a
    // reply to another request never counts as this loop's.
    Exchange raw;
    int replied = 0;        // its reply was taken; graph_flag tells a raw frame
    double sentAt = 0;      // Timer() when it went out
    bool disturbed = false; // a reply that was no raw frame came: keep the pace
};

// Answers the reply just taken with the next request, then shows it if it
// was a raw frame. False when a stop came while the pace was kept.
bool answerReply(RunState& s)
{
    // Any reply, raw frame or not, is answered with the next request at
    // once; the frame is shown while that request and its reply are on the
    // line, so showing it costs the line no time.
    const bool rawFrame = graph_flag == 1;
    graph_flag = 0;
    s.disturbed = s.disturbed || !rawFrame;
    // A reply with no words to keep may still wait for the pace here. A raw
    // frame waited before it was taken, and its words are spread now, with
    // no wait in between: an exchange the operator starts in a wait would
    // put its own words into pp.
    if (!rawFrame && !waitForPace(s.sentAt))
        return false;
    if (rawFrame)
        CopyPPtoRAWVars();
    CopyVarsToPP(0);
    const double lastExchange = Timer() - s.sentAt;
    SendRawRequest(&s.raw);
    s.sentAt = Timer();
    // On a slow line the request gets a moment to go on its way before the
    // frame is drawn and sent to the display server: on a machine of few
    // processors (the simulated sensor on a pseudo-terminal, the display
    // server beside it) drawing at once makes the request wait for a
    // processor, and that wait is lost on the line. Where an exchange takes
    // only a few times the pause, the reply could come within it, so there
    // is none.
    if (lastExchange > kSlowLine)
        Delay(kLetTheRequestLeave);
    if (rawFrame) {
        showRawFrame();
        RecordRawFrame();
    }
    return true;
}

// One pass: answers the reply the last pass took, then sleeps until the next
// reply, a press or the time-out and takes what came. False when the loop
// ends: a stop, or no reply within TIMEOUT ("Timeout RS232-Line!").
bool runPass(RunState& s)
{
    if (s.replied && !answerReply(s))
        return false;
    if (Timer() - s.sentAt > TIMEOUT) {
        ShowStatusText("Timeout RS232-Line!");
        stop_flag = 1;
        return false;
    }
    ProcessSystemEventsUntil(s.sentAt + TIMEOUT + 0.0005);
    if (stop_flag != 0)
        return false;
    // The pace is kept before the reply is taken: an exchange started
    // meanwhile (Teach, Reset, Compare) makes the kept reply stale, so it
    // counts as answered but nothing of it is shown or spread.
    if (s.disturbed && !waitForPace(s.sentAt))
        return false;
    s.replied = TakeReply(&s.raw);
    return true;
}

} // namespace

void PushRUN()
{
    SetCtrlAttribute(pHandle, PANEL_GRAPHVIDEO, ATTR_VISIBLE, 0);
    SetCtrlAttribute(pHandle, PANEL_STRIPCHART, ATTR_VISIBLE, 1);
    DimLoopControls(1);

    SelectStore(RAM); // sends go to RAM while live values come in

    RunState s;
    // The first request; a stop pressed while it waits is undone below, so
    // only a press inside the loop ends it, while an EndRunLoop meanwhile
    // (the calibration's discard) ends the loop before it begins.
    // Unanswered, it stays on the line and a late reply still starts the
    // rhythm.
    const unsigned endRequestsBefore = g_endRequests;
    // A port that was left (lost, closed) answers nothing: no loop, and its
    // own text stays.
    const bool written = SendRawRequest(&s.raw);
    const bool portLeft = s.raw.state == kExchangeLineLeft;
    s.replied = portLeft ? 0 : WaitRawFrame(&s.raw, written);
    s.sentAt = Timer();
    stop_flag = g_endRequests != endRequestsBefore || portLeft ? 1 : 0;

    while (stop_flag == 0 && runPass(s)) {
    }

    EndExchange(&s.raw);
    rx_flag = 0;
    ClearLine();
    graph_flag = 0;
    DimLoopControls(0);
}

void EndRunLoop()
{
    stop_flag = 1;
    ++g_endRequests;
}

int CC_BTNRun(int, int, int event, void*, int, int)
{
    if (event == EVENT_COMMIT)
        PushRUN();
    return 0;
}

// Acts on the mouse-down, so that it runs inside the loop's event processing
// before any commit could start something else.
int CC_BTNStop(int, int, int event, void*, int, int)
{
    if (event != EVENT_LEFT_CLICK)
        return 0;
    DimLoopControls(0);
    StopLoopOnPress();
    return 0;
}
