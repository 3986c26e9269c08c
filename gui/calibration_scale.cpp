/*
 * Turns sensor pixels into millimetres from the record's stored slope and the sensor type's scale.
 */
#include "gui/calibration_scale.h"
#include "link/record.h"
#include "link/sensor_identity.h"

namespace {
constexpr unsigned short kHalfScaleType = 104;
}

double SlopeScale()
{
    return ccdtype == kHalfScaleType ? double(SLOPEx512) : double(SLOPEx1024);
}

// At scale 1024 a stored slope of 1024 turns 2500 pixels into 2.5 mm.
double PixelsToMillimetres(unsigned int pixels)
{
    // stored / scale is micrometres per pixel; / 1000 gives millimetres.
    return double(StoredSlope()) * double(pixels) / (SlopeScale() * 1000.0);
}
