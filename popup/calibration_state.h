// State of the two-point calibration on the calibration page, and of the
// line fitted through its two points.
#pragma once

extern int calib_flag;              // 1 once a calibration was begun; cleared by discard
                                    // and by a new connection
extern unsigned short flagstep1;    // object 1 accepted
extern unsigned short flagstep2;    // object 2 accepted
extern unsigned short oldMode;      // evaluation mode before the calibration
extern double pixel[2];             // measured values of the two objects (x of the fit)
extern double umeter[2];            // their nominal sizes in micrometres (y of the fit)

extern double slopeval;             // fitted slope, micrometres per pixel
extern double interval;             // fitted offset, micrometres
extern double mse;                  // mean squared error of the fit
extern double zarray[2];            // the fitted line at each point

// Start values of all of the above (start-up, and before each test).
void InitCalibrationState();
