// The operator's edits of the parameter controls that no Get, Send, file load
// or connection has taken up yet. When the sensor comes back after its port
// vanished, the program asks before it reads the banks over them.
#pragma once

// Starts following the operator's changes to the parameter controls (the
// ones a Send carries: the two pages, the evaluation edges on the main panel
// and the calibration's slope and offset).
void TrackUnsentEdits();

// True when the operator changed a parameter control since the last
// ForgetUnsentEdits.
bool HasUnsentEdits();

// The pages and the record agree again: after a Get, a file load or a
// connection showed the record, or a Send carried the pages.
void ForgetUnsentEdits();
