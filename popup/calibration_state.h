// State of the two-point calibration on the calibration page, and of the
// line fitted through its two points.
#pragma once

struct Calibration {
    int begun = 0; // 1 once a calibration was begun; cleared by discard
                   // and by a new connection
    unsigned short object1Accepted = 0;
    unsigned short object2Accepted = 0;
    unsigned short savedEvalMode = 0;      // evaluation mode before the calibration
    double measured[2] = {241.0, 662.0};   // measured values of the two objects (x of the fit)
    double nominal[2] = {7960.0, 21960.0}; // their nominal sizes in micrometres (y of the fit)

    double slope = 0.0;            // fitted slope, micrometres per pixel
    double offset = 0.0;           // fitted offset, micrometres
    double meanSquaredError = 0.0; // of the fit
    double fitted[2] = {0.0, 0.0}; // the fitted line at each point
};
extern Calibration g_calibration;

inline constexpr int& calib_flag = g_calibration.begun;
inline constexpr unsigned short& flagstep1 = g_calibration.object1Accepted;
inline constexpr unsigned short& flagstep2 = g_calibration.object2Accepted;
inline constexpr unsigned short& oldMode = g_calibration.savedEvalMode;
inline constexpr double (&pixel)[2] = g_calibration.measured;
inline constexpr double (&umeter)[2] = g_calibration.nominal;
inline constexpr double& slopeval = g_calibration.slope;
inline constexpr double& interval = g_calibration.offset;
inline constexpr double& mse = g_calibration.meanSquaredError;
inline constexpr double (&zarray)[2] = g_calibration.fitted;

// Start values of all of the above (start-up, and before each test).
void InitCalibrationState();
