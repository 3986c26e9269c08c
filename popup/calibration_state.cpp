#include "popup/calibration_state.h"

int calib_flag = 0;
unsigned short flagstep1 = 0;
unsigned short flagstep2 = 0;
unsigned short oldMode = 0;
double pixel[2] = {241.0, 662.0};
double umeter[2] = {7960.0, 21960.0};
