// The receive path: every 36-byte reply enters through RX_Receive_Function,
// which the port layer calls during event processing, and goes to the
// exchange that is waiting for it.
#include "link/com232.h"
#include "link/exchange.h"
#include "platform/serial.h"
#include "platform/ui.h"

// Receive callback: takes one reply, hands it on and drops whatever follows.
void RX_Receive_Function(int, int events, void*)
{
    if (!(events & kComBytesReceived))
        return;
    const int n = ComRd(com, szReadBuf, kFrameBytes);
    if (n == kFrameBytes)
        DeliverReply();
    // Fewer bytes: the port went away between the notification and the read.
    FlushInQ(com);
}

void InstallReceiveCallback()
{
    InstallComCallback(com, eventMask, kFrameBytes, syncChar, RX_Receive_Function, nullptr);
}

void RemoveReceiveCallback()
{
    InstallComCallback(com, 0, kFrameBytes, syncChar, nullptr, nullptr);
}

// The reply wait of the plain exchanges: 1 when the reply came, 0 after
// strictly more than TIMEOUT, with "Timeout-RS-232..." in szStatus.
int WaitRxFull(Exchange* ex)
{
    if (WaitReply(ex, kAfterTimeout))
        return 1;
    SetStatusText("Timeout-RS-232...");
    return 0;
}
