// What the program shows and limits for the type of the connected sensor:
// the description lines, the mode-switch labels, the edge limits, the video
// full scale, the video graph's x range and the strip chart's y range.
#pragma once

// Applies the settings of the sensor type that the hardware information
// just reported (ccdtype, ccdresolution, ...). Called after a good hardware
// reply; without one the earlier settings stay.
void ApplySensorType();
