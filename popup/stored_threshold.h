// The threshold curve stored in the sensor's EEPROM: having the sensor take
// and store a new curve, reading it back, and the store and fetch buttons.
#pragma once

// The sensor takes a new curve at `level` percent of its present
// video signal and stores it. Reports on the status line; returns 0.
int ActivateAutoTrack(unsigned short level);

// Reads the stored curve (four blocks, source 1) into thdArrayEE, then redraws
// the value display, the bar graph and the video graph with the threshold of
// the mode. A block that fails leaves the rest of the curve as it was.
// Returns 0. Also part of the connection sequence.
int GetEEThreshold();

// Store: after the operator confirms that the light band is free, the level
// of the slider goes to the sensor and the new curve is read back.
int CC_CBTNSaveThreshold(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
// Fetch: the press stops a running loop; the commit reads the stored curve
// and makes it the preview.
int CC_CBTNGetThreshold(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
