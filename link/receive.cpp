// The receive path: every 36-byte reply enters through RX_Receive_Function,
// which the port layer calls during event processing, and goes to the
// exchange that is waiting for it.
#include "link/com232.h"
#include "link/exchange.h"
#include "platform/serial.h"

namespace {

int g_notifyCount = kFrameBytes; // bytes that wake the callback

void installWithNotifyCount(int count)
{
    g_notifyCount = count;
    InstallComCallback(com, eventMask, count, syncChar, RX_Receive_Function, nullptr);
}

} // namespace

// Receive callback: reads what is waiting and hands it to the exchange on
// the line. Bytes that may still turn out to be (the start of) its answer
// are kept, and the callback wakes again when the rest of a frame can be
// there; everything else is dropped.
void RX_Receive_Function(int, int events, void*)
{
    if (!(events & kComBytesReceived))
        return;
    int waiting = GetInQLen(com);
    if (waiting > kLinkBufferBytes)
        waiting = kLinkBufferBytes;
    // Fewer bytes than announced: the port went away between the
    // notification and the read.
    const int n = waiting > 0 ? ComRd(com, szReadBuf, waiting) : 0;
    const int missing = DeliverReplyBytes(szReadBuf, n > 0 ? n : 0);
    if (missing == 0) {
        FlushInQ(com);
        if (g_notifyCount != kFrameBytes)
            installWithNotifyCount(kFrameBytes);
    } else if (missing != g_notifyCount || GetInQLen(com) >= missing) {
        installWithNotifyCount(missing); // also looks at once at what is waiting
    }
}

void InstallReceiveCallback()
{
    DropReceivedBytes();
    installWithNotifyCount(kFrameBytes);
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
