// Opening and configuring the port the sensor hangs on.
#include "link/port_setup.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/status_line.h"
#include "platform/serial.h"

namespace {

constexpr int kDataBits = 8;
constexpr int kStopBits = 1;
constexpr int kQueueBytes = 4096;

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

// Opens port `port` at 19200 8N1 with the receive callback installed; 1 when
// it is open. A failure leaves its text in szStatus and shows it.
int OpenComPort(int port)
{
    // A network port's open processes events: the operator may pick another
    // port or close the window meanwhile, which ends this open. Its failure
    // then belongs to a line already left and says nothing.
    const unsigned line = LineInUse();
    const int rc = OpenComConfig(port, "", kLineBaud, NO_PARITY, kDataBits, kStopBits, kQueueBytes,
                                 kQueueBytes);
    if (rc < 0 && !LineStillInUse(line))
        return 0;
    if (rc < 0) {
        SetStatusText(ComErrorText(rc));
        ShowStatusText();
        return 0;
    }
    SetComTime(port, TIMEOUT);
    ClearLine(port);
    SetCTSMode(port, 0);
    InstallComCallback(port, eventMask, kFrameBytes, syncChar, RX_Receive_Function, nullptr);
    UseOpenedPort(port);
    return 1;
}
