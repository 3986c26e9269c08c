// The receive path: every 36-byte reply enters through RX_Receive_Function,
// which the port layer calls during event processing; WaitRxFull waits for it.
#include "link/com232.h"
#include "platform/serial.h"
#include "platform/ui.h"

namespace {
constexpr int kReceiveNotification = 0x8000;
}

// Receive callback: takes one reply, decodes it and drops whatever follows.
void RX_Receive_Function(int port, int events, void* callbackData)
{
    (void)port;
    (void)callbackData;
    if (!(events & kReceiveNotification))
        return;
    const int n = ComRd(com, szReadBuf, kFrameBytes);
    if (n < kFrameBytes) {
        // The port went away between the notification and the read: no reply.
        FlushInQ(com);
        return;
    }
    graph_flag = GetRxBuf();
    rx_flag = 1;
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

// The reply wait: 1 when a reply came, 0 after strictly more than TIMEOUT.
int WaitRxFull()
{
    int result = 1;
    const double start = Timer();
    for (;;) {
        ProcessSystemEvents();
        if (Timer() - start > TIMEOUT) {
            SetStatusText("Timeout-RS-232...");
            result = 0;
            break;
        }
        if (rx_flag != 0)
            break;
    }
    return result;
}
