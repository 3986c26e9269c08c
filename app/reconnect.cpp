// Reconnecting after the sensor's port vanished: the status line says so,
// the platform looks for the device about once a second, and when it is back
// the program connects as at start-up. A loop that ended through the loss is
// not started again.
#include "app/reconnect.h"
#include "app/connection.h"
#include "gui/port_list.h"
#include "link/com232.h"
#include "platform/serial.h"
#include "platform/ui.h"

const char* const kPortLostText = "COM-Port lost! - waiting for the device to come back ...";

namespace {

// One look of the watch: 1 ends it.
int lookForLostPort(int portNumber)
{
    if (stop_flag == 0)
        return 0; // a loop still runs out its time-out; look again later
    if (portNumber == 0) {
        ShowStatusText(kPortLostText);
        return 0;
    }
    // The device may have come back under another number (another USB
    // socket): the list follows it.
    com = portNumber;
    FillPortRing();
    ShowStatusText("Init COM-Port ...");
    InitRS232(com);
    return 1;
}

void portLost(int port)
{
    if (port != com)
        return;
    ShowStatusText(kPortLostText);
    WatchComReturn(ComDeviceOf(port), lookForLostPort);
}

} // namespace

void WatchForLostPort()
{
    SetComLostHandler(portLost);
}
