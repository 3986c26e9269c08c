// Connecting to the sensor: the port, the line check and the connection
// sequence, at start-up, when the operator picks another port and when the
// sensor's port came back by itself.
#pragma once

// Opens and checks the port and, when the sensor answers, connects to it:
// hardware information, both banks from RAM, the stored threshold curve and
// the firmware text, with short pauses between. A failed step does not stop
// the next. Returns 1 when the line check answered, 0 otherwise.
int InitRS232(int port);

// The same for a sensor whose port came back: when the pages hold edits the
// operator has not sent, the operator is asked first whether the banks are
// read over them. Kept edits skip only the two bank reads; the status line
// then says the pages keep them.
int ReconnectRS232(int port);

// A port picked during a block read ends the read at once (its port is
// closed) and drops the presses held behind it; the new port is connected
// when the read has ended. Call once the panels are loaded.
void LetPortChangesEndBlockReads();

int CC_DropDCom(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
