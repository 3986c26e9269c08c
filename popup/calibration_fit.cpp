// The fit button: the least-squares line through the two accepted points,
// shown on the page, and judged before the save button is offered.
#include "gui/panels.h"
#include "gui/calibration_scale.h"
#include "link/status_line.h"
#include "platform/ui.h"
#include "popup/calibration.h"
#include "popup/calibration_state.h"
#include "popup/calibration_values.h"
#include "popup/linear_fit.h"

#include <cmath>

namespace {

constexpr int kCalibrationPoints = 2;

// A field shows a number; a value that is none shows as 0, the refusal's
// status text tells why.
double shown(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

int CC_ButtonDoFit(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    LinFit(pixel, umeter, kCalibrationPoints, zarray, &slopeval, &interval, &mse);
    SetCtrlVal(pCalib, CALIB_FITRESULT2, shown(slopeval));
    SetCtrlVal(pCalib, CALIB_FITRESULT1, shown(interval));
    SetCtrlAttribute(pCalib, CALIB_BTNDOFIT, ATTR_DIMMED, 1);

    unsigned int storedSlope = 0;
    unsigned int storedOffset = 0;
    const FitVerdict verdict = StoredFormOfFit(pixel[0], pixel[1], slopeval, interval, SlopeScale(),
                                               &storedSlope, &storedOffset);
    if (verdict != kFitCarried) {
        // Nothing to save: only discard is left, and it starts afresh.
        SetCtrlAttribute(pCalib, CALIB_BTNSAVECAL, ATTR_DIMMED, 1);
        SetStatusText(FitVerdictText(verdict));
        ShowStatusText();
        return 0;
    }
    SetCtrlAttribute(pCalib, CALIB_BTNSAVECAL, ATTR_DIMMED, 0);
    return 0;
}
