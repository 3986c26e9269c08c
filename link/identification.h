// Identifying the sensor: its hardware information and firmware text.
#pragma once

// Asks the sensor what it is and takes the values of its reply, with the
// limits of its type (link/sensor_types.h); 1 when a hardware reply came
// (ApplySensorType then shows what it means).
int GetHARDWAREInfo();
int GetVERSIONInfo();
// Spacing of the video samples for a line length; 0 when the length is not
// one the sensors have.
int VideoSampleSpacing(unsigned short virtPixel);
