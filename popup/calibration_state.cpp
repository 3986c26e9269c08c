#include "popup/calibration_state.h"

int calib_flag = 0;
unsigned short flagstep1 = 0;
unsigned short flagstep2 = 0;
unsigned short oldMode = 0;
double pixel[2] = {241.0, 662.0};
double umeter[2] = {7960.0, 21960.0};

double slopeval = 0.0;
double interval = 0.0;
double mse = 0.0;
double zarray[2] = {0.0, 0.0};

void InitCalibrationState()
{
    calib_flag = 0;
    flagstep1 = 0;
    flagstep2 = 0;
    oldMode = 0;
    pixel[0] = 241.0;
    pixel[1] = 662.0;
    umeter[0] = 7960.0;
    umeter[1] = 21960.0;
    slopeval = 0.0;
    interval = 0.0;
    mse = 0.0;
    zarray[0] = 0.0;
    zarray[1] = 0.0;
}
