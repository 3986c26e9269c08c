// The threshold slider and the threshold-mode ring of page PARA2. Both redraw
// the video graph at once; neither writes the record nor talks to the sensor
// (the slider's value reaches the record when the panel is read back).
#pragma once

// Left click in threshold mode 1: stops a running loop after its pass.
// Value changed: shows the video graph with the static line (mode 0) or with
// the stored curve and the dynamic preview of the slider's percentage.
int CC_SLIDEVideoThreshold(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
// Commit: the store and fetch buttons, the slider and the graph follow the
// chosen mode.
int CC_DROPvthdmode(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
