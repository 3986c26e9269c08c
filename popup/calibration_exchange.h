// The three calibration steps (start, take new values, stop) and what their
// answer changes on the page.
#pragma once

#include "link/commands.h"

// Sends the calibration step with the 15 payload words, shows `progress`
// and waits for the sensor's answer to this very request. On an answer the
// stored slope and offset it reports (payload words 0 and 1) become the
// record's, repaired where the record display would repair them, and the
// page shows them; returns 1. Without one
// "Timeout-RS-232..." is shown and nothing else changes; returns 0.
int CalibrationExchange(CalibrationStep step, const unsigned short* payload, const char* progress);
