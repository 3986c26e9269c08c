// The line check (shown as the echo check): command 5 with bank 0, and a
// reply that must begin with the reply sync word 00 AA.
#include "link/line_check.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/serial.h"

int CheckComLine(int port)
{
    int result = 0;
    parameter[kRecCommand] = CMD_ECHO;
    parameter[kRecSubCode] = 0;
    CopyVarsToPP(0);
    Exchange echo;
    SendRequest(&echo, CMD_ECHO, 0, pp, port);
    if (WaitRxFull(&echo)) {
        // Only the sync word counts, whatever command word follows it. The
        // receive path skips bytes ahead of it; 36 bytes without it come
        // here as they are and fail the check.
        pp[0] = WordAt(szReadBuf);
        if (pp[0] == kReplySync) {
            SetStatusText("Echo Check - Line Ok!");
            result = 1;
        } else {
            SetStatusText("read error - not sync byte 0xAA!");
        }
    }
    ShowStatusText();
    return result;
}
