// The video loop and the button that starts it.
#pragma once

// Pass after pass: one raw frame, the 256-word video signal in four blocks,
// the value display and bar graph, the video graph with its threshold. Returns
// when a stop was requested (it ends after the current pass) or a raw frame
// stayed unanswered.
void PushVIDEO();

// Commit: sends go to RAM, the video signal is the source, the loop runs.
int CC_BTNVideo(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
