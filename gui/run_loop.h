// The live measurement loop and the buttons that start and stop it.
#pragma once

// Requests one raw frame after another, shows each on the value display, the
// bar graph and the strip chart, and returns only when a stop was requested
// or the line stayed silent for TIMEOUT. Started by Run and by the
// calibration page.
void PushRUN();

// Ends the run loop as Stop does, and also a loop still waiting for its first
// reply, which a Stop press leaves running.
void EndRunLoop();

int CC_BTNRun(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int CC_BTNStop(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
