// One-frame commands from the main panel. Both carry whatever pp holds; the
// sensor only looks at the command word. Any complete frame is the answer.
#include "gui/teach_reset.h"
#include "app/KARVOZuvodE302.h"
#include "gui/parameter_exchange.h"
#include "link/com232.h"
#include "platform/serial.h"
#include "platform/ui.h"

namespace {

// Flushes both queues, clears rx_flag and writes the command with pp.
void sendCommand(unsigned short command)
{
    FlushInQ(com);
    FlushOutQ(com);
    rx_flag = 0;
    FillTxBuf(command, 0, pp);
    nBytesW = WriteFrame();
}

} // namespace

// Teach: on an answer, bank 0 (with the new setpoint) is read back from RAM;
// without one the teach message stays and nothing is read.
int CC_ButtonTeach(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    sendCommand(CMD_TEACH);
    ShowStatusText("New setpoint value teached!");
    const double t0 = Timer();
    for (;;) {
        if (rx_flag == 1) {
            PushGET((unsigned short)RAM, 0);
            break;
        }
        ProcessSystemEvents();
        if (Timer() - t0 >= TIMEOUT)
            break;
    }
    return 0;
}

// Reset of the analog output's maximum and minimum; reports whether the
// sensor answered.
int CC_ButtonReset(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    parameter[1] = CMD_RESET_MAXMIN;
    parameter[2] = 0;
    sendCommand(CMD_RESET_MAXMIN);
    ShowStatusText("Reset Max/Min values...");
    const double t0 = Timer();
    while (rx_flag != 1) {
        ProcessSystemEvents();
        if (Timer() - t0 >= TIMEOUT)
            break;
    }
    // An answer taken in the last round of events still counts.
    SetStatusText(rx_flag == 1 ? "Reset of analog-output Max/Min OK!" : "Timeout-RS-232...");
    ShowStatus();
    return 0;
}
