// One calibration request and its answer. The exchange layer keeps a raw-frame
// request of a running loop apart, so the answer taken here is the sensor's
// answer to the calibration request and never a live frame.
#include "popup/calibration_exchange.h"
#include "gui/panel_values.h"
#include "link/commands.h"
#include "link/record.h"
#include "link/status_line.h"

int CalibrationExchange(CalibrationStep step, const unsigned short* payload, const char* progress)
{
    if (SendCalibrationStep(step, payload, progress) != CommandOutcome::Answered) {
        SetStatusText("Timeout-RS-232...");
        ShowStatusText();
        return 0;
    }
    // The answer's words are 16-bit: the stored values in effect, zero-extended,
    // repaired as the record display repairs them so that field and record agree.
    SetStoredSlope(pp[0]);
    SetStoredOffset(pp[1]);
    RepairStoredCalibration();
    ShowStoredCalibration();
    return 1;
}
