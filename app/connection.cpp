// Connecting to the sensor at start-up and after a port change.
#include "app/connection.h"
#include "app/KARVOZuvodE302.h"
#include "gui/parameter_exchange.h"
#include "gui/port_list.h"
#include "gui/sensor_type.h"
#include "link/com232.h"
#include "link/exchange.h"
#include "popup/calibration.h"
#include "popup/stored_threshold.h"
#include "platform/serial.h"
#include "platform/ui.h"

namespace {

constexpr double kStepPause = 0.1;
constexpr int kFirmwareBytes = 72;

// The steps after a good line check; a failed step does not stop the next.
void RunConnectionSequence()
{
    Delay(kStepPause);
    if (GetHARDWAREInfo())
        ApplySensorType();
    Delay(kStepPause);
    PushGET((unsigned short)RAM, 0);
    Delay(kStepPause);
    PushGET((unsigned short)RAM, 1);
    Delay(kStepPause);
    GetEEThreshold(); // its outcome is left to the status line
    if (GetVERSIONInfo() < kFirmwareBytes)
        SetStatusText("Error reading firmware-info!");
    ShowStatus();
}

} // namespace

void InitRS232(int port)
{
    EndCalibrationForNewConnection(); // its state was the sensor's before
    if (!OpenComPort(port))
        return;
    if (CheckComLine(port) != 1) {
        ShowStatus();
        return;
    }
    RunConnectionSequence();
}

int CC_DropDCom(int panel, int control, int event, void*, int, int)
{
    if (event == EVENT_LEFT_CLICK)
        FillPortRing(); // the list opens: show the ports as they are now
    if (event != EVENT_COMMIT)
        return 0;
    stop_flag = 1;
    StopComWatch(); // the operator chose: no reconnect to a lost port
    CloseCom(com);
    AbandonLine(); // nothing sent on the old port will be answered
    GetCtrlVal(panel, control, &com);
    ShowStatusText("Init COM-Port ...");
    InitRS232(com);
    return 0;
}
