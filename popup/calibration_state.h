// State of the two-point calibration on the calibration page.
#pragma once

extern int calib_flag;              // 1 once a calibration was begun
extern unsigned short flagstep1;    // object 1 accepted
extern unsigned short flagstep2;    // object 2 accepted
extern unsigned short oldMode;      // evaluation mode before the calibration
extern double pixel[2];             // measured values of the two objects
extern double umeter[2];            // their nominal sizes in micrometres
