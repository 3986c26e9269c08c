// Opening the port, the connection sequence after a good line check, and the
// switch to another port from the main panel.
#include "app/KARVOZuvodE302.h"
#include "link/com232.h"
#include "link/exchange.h"
#include "gui/parameter_exchange.h"
#include "platform/serial.h"
#include "popup/stored_threshold.h"

#include <cstdio>

namespace {

constexpr long kBaudRate = 19200;
constexpr int kDataBits = 8;
constexpr int kStopBits = 1;
constexpr int kQueueBytes = 4096;
constexpr double kStepPause = 0.1;
constexpr int kFirmwareBytes = 72;

// The steps after a good line check; a failed step does not stop the next.
void RunConnectionSequence()
{
    Delay(kStepPause);
    GetHARDWAREInfo();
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

const char* ComErrorText(int code)
{
    switch (code) {
    case -1: return "Unknown system error";
    case -2: return "Invalid port number";
    case -3: return "Port is not open";
    case -4: return "Unknown I/0 error";
    case -6: return "No serial port found";
    case -7: return "Cannot open port";
    case -13: return "Invalid parameter";
    case -99: return "Timeout";
    default: return "RS-232 error!";
    }
}

// Opens and checks the port and, when the sensor answers, connects to it.
// Called at start-up and by a port change.
void InitRS232(int port)
{
    const int rc = OpenComConfig(port, "", kBaudRate, NO_PARITY, kDataBits, kStopBits, kQueueBytes,
                                 kQueueBytes);
    if (rc < 0) {
        SetStatusText(ComErrorText(rc));
        ShowStatus();
        return;
    }
    SetComTime(port, TIMEOUT);
    FlushInQ(port);
    FlushOutQ(port);
    SetCTSMode(port, 0);
    InstallComCallback(port, eventMask, kFrameBytes, syncChar, RX_Receive_Function, nullptr);
    if (CheckComLine(port) != 1) {
        ShowStatus();
        return;
    }
    RunConnectionSequence();
}

int CC_DropDCom(int panel, int control, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    stop_flag = 1;
    CloseCom(com);
    AbandonLine(); // nothing sent on the old port will be answered
    GetCtrlVal(panel, control, &com);
    ShowStatusText("Init COM-Port ...");
    InitRS232(com);
    return 0;
}

// Lists the port table on the main panel: each number with its device.
void FillPortRing()
{
    ClearListCtrl(pHandle, PANEL_DROPDCOM);
    for (const PortEntry& entry : ComPortTable()) {
        char label[160];
        if (entry.description.empty())
            std::snprintf(label, sizeof label, "%d: %s", entry.number, entry.device.c_str());
        else
            std::snprintf(label, sizeof label, "%d: %s (%s)", entry.number, entry.device.c_str(),
                          entry.description.c_str());
        InsertListItem(pHandle, PANEL_DROPDCOM, -1, label, entry.number);
    }
    SetCtrlVal(pHandle, PANEL_DROPDCOM, com);
}
