// Connecting to the sensor: the port, the line check and the connection
// sequence, at start-up and when the operator picks another port.
#pragma once

// Opens and checks the port and, when the sensor answers, connects to it:
// hardware information, both banks from RAM, the firmware text, with short
// pauses between. A failed step does not stop the next.
void InitRS232(int port);

int CC_DropDCom(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
