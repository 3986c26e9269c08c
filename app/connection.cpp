// Connecting to the sensor at start-up, after a port change and when the
// sensor's port came back by itself.
#include "app/connection.h"
#include "gui/panels.h"
#include "gui/parameter_exchange.h"
#include "gui/port_list.h"
#include "gui/sensor_type.h"
#include "gui/unsent_edits.h"
#include "link/exchange.h"
#include "link/identification.h"
#include "link/line.h"
#include "link/line_check.h"
#include "link/port_setup.h"
#include "link/record.h"
#include "link/status_line.h"
#include "popup/calibration.h"
#include "popup/stored_threshold.h"
#include "platform/serial.h"
#include "platform/ui.h"

namespace {

constexpr int kFirmwareBytes = 72;

// The steps after a good line check; a failed step does not stop the next,
// but a close, a port change or a lost port ends the sequence: its steps
// belong to the line it began on. Without readBanks the pages keep what they
// show (the operator's unsent edits) and the record stays as it was.
void RunConnectionSequence(bool readBanks, unsigned line)
{
    Delay(g_stepPause);
    if (GetHARDWAREInfo())
        ApplySensorType();
    if (readBanks) {
        if (!LineStillInUse(line))
            return;
        Delay(g_stepPause);
        PushGET((unsigned short)RAM, 0);
        if (!LineStillInUse(line))
            return;
        Delay(g_stepPause);
        PushGET((unsigned short)RAM, 1);
    }
    if (!LineStillInUse(line))
        return;
    Delay(g_stepPause);
    GetEEThreshold(); // its outcome is left to the status line
    if (!LineStillInUse(line))
        return;
    if (GetVERSIONInfo() < kFirmwareBytes) {
        if (!LineStillInUse(line))
            return;
        SetStatusText("Error reading firmware-info!");
    } else if (!readBanks) {
        SetStatusText("Sensor is back - the pages keep your unsent changes");
    }
    ShowStatusText();
}

// Whether the banks are read over edits the operator has not sent: only
// when the operator says so.
bool readOverUnsentEdits()
{
    return !HasUnsentEdits() ||
           ConfirmPopup("ATTENTION!",
                        "Sensor is back - read its parameters over your unsent changes?");
}

// Opens and checks the port and, when the sensor answers, runs the
// connection sequence; 1 when the line check answered.
int connectTo(int port, bool sensorCameBack)
{
    EndCalibrationForNewConnection(); // its state was the sensor's before
    if (!OpenComPort(port))
        return 0;
    const unsigned line = LineInUse();
    if (CheckComLine(port) != 1) {
        ShowStatusText();
        return 0;
    }
    const bool readBanks = !sensorCameBack || readOverUnsentEdits();
    if (LineStillInUse(line))
        RunConnectionSequence(readBanks, line);
    return 1;
}

// Leaves the port in use for another the operator picked: a loop ends, no
// watch reconnects to it, and the waits on it end at once.
void leaveCurrentPort()
{
    stop_flag = 1;
    StopComWatch(); // the operator chose: no reconnect to a lost port
    CloseCom(com);
    AbandonLine(); // nothing sent on the old port will be answered
}

} // namespace

int InitRS232(int port)
{
    return connectTo(port, false);
}

int ReconnectRS232(int port)
{
    return connectTo(port, true);
}

int CC_DropDCom(int panel, int control, int event, void*, int, int)
{
    if (event == EVENT_LEFT_CLICK)
        FillPortRing(); // the list opens: show the ports as they are now
    if (event != EVENT_COMMIT)
        return 0;
    leaveCurrentPort();
    GetCtrlVal(panel, control, &com);
    ShowStatusText("Init COM-Port ...");
    InitRS232(com);
    return 0;
}

void LetPortChangesEndBlockReads()
{
    InterruptHoldWith(pHandle, PANEL_DROPDCOM, leaveCurrentPort);
}
