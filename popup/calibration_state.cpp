/*
 * Resetting assigns a fresh Calibration in place, so references bound to its members stay valid.
 */
#include "popup/calibration_state.h"

Calibration g_calibration;

void InitCalibrationState()
{
    g_calibration = Calibration{};
}
