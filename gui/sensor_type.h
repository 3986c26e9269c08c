// What the program shows for the type of the connected sensor: the
// description lines, the mode-switch labels, the video graph's x range and
// the strip chart's y range (the row of its type, link/sensor_types.h).
#pragma once

// Shows the settings of the sensor type that the hardware information just
// reported (ccdtype, ccdresolution, ...); the link has set its limits.
// Called after a good hardware reply; without one the earlier settings stay.
void ApplySensorType();
