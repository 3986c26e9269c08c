// One-frame commands from the main panel. Both carry whatever pp holds; the
// sensor only looks at the command word. Any frame that begins with the reply
// sync word is the answer, whatever command word it carries.
#include "gui/teach_reset.h"
#include "gui/panels.h"
#include "gui/parameter_exchange.h"
#include "link/exchange.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/ui.h"

// Teach: on an answer, bank 0 (with the new setpoint) is read back from RAM;
// without one the teach message stays and nothing is read.
int CC_ButtonTeach(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    Exchange teach;
    SendRequest(&teach, CMD_TEACH, 0, pp);
    ShowStatusText("New setpoint value teached!");
    if (WaitReply(&teach, kAtTimeout))
        PushGET((unsigned short)RAM, 0);
    return 0;
}

// Reset of the analog output's maximum and minimum; reports whether the
// sensor answered.
int CC_ButtonReset(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    parameter[kRecCommand] = CMD_RESET_MAXMIN;
    parameter[kRecSubCode] = 0;
    Exchange reset;
    SendRequest(&reset, CMD_RESET_MAXMIN, 0, pp);
    ShowStatusText("Reset Max/Min values...");
    const int answered = WaitReply(&reset, kAtTimeout);
    SetStatusText(answered ? "Reset of analog-output Max/Min OK!" : "Timeout-RS-232...");
    ShowStatusText();
    return 0;
}
