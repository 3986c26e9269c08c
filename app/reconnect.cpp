// Reconnecting after the sensor's port vanished: the status line says so,
// the platform looks for the device about once a second, and when it is back
// the program connects as at start-up (asking first when the pages hold
// unsent edits). A loop that ended through the loss is not started again.
#include "app/reconnect.h"
#include "app/connection.h"
#include "gui/port_list.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/status_line.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "popup/calibration.h"
#include "popup/calibration_state.h"

const char* const kPortLostText = "COM-Port lost! - waiting for the device to come back ...";

namespace {

// A calibration was in progress when the port went. The sensor stays in its
// calibration mode through a pulled adapter, so when it is back it is told
// to stop; the connection itself leaves the page Idle, as for any sensor.
bool g_calibratingWhenLost = false;
// The port that went and is not back yet; 0: none.
int g_lostPort = 0;

// An exchange asked for while the port in use is gone sent nothing: the
// status line says why again, over whatever the press showed. (A port the
// operator picked instead has failures of its own.)
void requestWithoutPort()
{
    if (g_lostPort == 0 || g_lostPort != com || ComIsOpen(com))
        return;
    SetStatusText(kPortLostText);
    ShowStatusText();
}

// One look of the watch: 1 ends it, once the port is open and the sensor
// answered the line check. Until then the watch goes on looking.
int lookForLostPort(int portNumber)
{
    // A loop still runs out its time-out, or an exchange or a block read
    // waits on the closed port: connecting inside it would answer its
    // request or take its bytes. Look again later.
    if (stop_flag == 0 || ExchangeInProgress())
        return 0;
    if (portNumber == 0) {
        ShowStatusText(kPortLostText);
        return 0;
    }
    // The device may have come back under another number (another USB
    // socket): the list follows it.
    com = portNumber;
    g_lostPort = portNumber;
    FillPortRing();
    ShowStatusText("Init COM-Port ...");
    if (ReconnectRS232(com) != 1 || !ComIsOpen(com))
        return 0;
    g_lostPort = 0;
    if (g_calibratingWhenLost) {
        g_calibratingWhenLost = false;
        StopCalibrationOfReturnedSensor();
    }
    return 1;
}

void portLost(int port)
{
    if (port != com)
        return;
    g_calibratingWhenLost = calib_flag != 0;
    g_lostPort = port;
    ShowStatusText(kPortLostText);
    WatchComReturn(ComDeviceOf(port), lookForLostPort);
}

} // namespace

void WatchForLostPort()
{
    g_lostPort = 0;
    SetComLostHandler(portLost);
    SetPortGoneNotice(requestWithoutPort);
}
