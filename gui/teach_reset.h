// Teach (the sensor takes a new setpoint; bank 0 is read back) and the reset
// of the analog output's maximum and minimum.
#pragma once

int CC_ButtonTeach(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_ButtonReset(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
