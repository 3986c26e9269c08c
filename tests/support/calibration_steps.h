// The calibration page worked as an operator works it: objects of a given
// width in the light band, the step boxes ticked, the run loop measuring for
// a moment and stopped with Stop, the points accepted, the fit pressed.
#pragma once

#include "sim/sim_sensor.h"
#include "tests/support/loop_stop.h"

#include <functional>

namespace karvo::test {

// A still object of `width` pixels in the light band (the sensor measures
// the width in calibration mode).
void PlaceObject(sim::SimSensor& sensor, unsigned short width);

// Ticks the step box of object 1 or 2 with the mouse. The first tick of a
// calibration starts it and its run loop, which measures for `seconds`.
// Given `until`, the loop measures until that holds too (WithStopAfter).
void TickObject(int object, double seconds = 0.6, const std::function<bool()>& until = {});
// Sets the nominal size of object 1 or 2 and presses its accept button.
void AcceptObject(int object, unsigned short size);

// From the idle page to the Fitted state: both objects measured and
// accepted, the fit pressed.
void CalibrateToFit(sim::SimSensor& sensor, unsigned short width1, unsigned short size1,
                    unsigned short width2, unsigned short size2);

} // namespace karvo::test
