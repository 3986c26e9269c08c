// The link's program-wide state as a whole.
#pragma once

// Start values of the whole link: the line, the sensor's identity, the live
// frame, the video arrays, the record, the status line and the exchanges.
void ResetLink();
