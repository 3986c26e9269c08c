// One-frame commands from the main panel: Teach and the reset of the analog
// output's extremes.
#include "gui/teach_reset.h"
#include "gui/panels.h"
#include "gui/parameter_exchange.h"
#include "link/commands.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/ui.h"

// Teach: on an answer, bank 0 (with the new setpoint) is read back from RAM;
// without one the teach message stays and nothing is read.
int CC_ButtonTeach(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (TeachSetpoint("New setpoint value teached!") == CommandOutcome::Answered)
        PushGET((unsigned short)RAM, 0);
    return 0;
}

// Reset of the analog output's maximum and minimum; reports whether the
// sensor answered (a port that was left keeps its own text).
int CC_ButtonReset(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const CommandOutcome outcome = ResetAnalogExtremes("Reset Max/Min values...");
    if (outcome == CommandOutcome::Answered)
        SetStatusText("Reset of analog-output Max/Min OK!");
    else if (outcome == CommandOutcome::TimedOut) // a line that was left timed nothing out
        SetStatusText("Timeout-RS-232...");
    ShowStatusText();
    return 0;
}
