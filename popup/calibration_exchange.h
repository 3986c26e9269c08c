// The three calibration requests (command 12): start, take new values, stop.
#pragma once

enum CalibrationSubCode : unsigned short { kCalibStop = 0, kCalibStart = 1, kCalibTakeValues = 2 };

// Sends command 12 with `subCode` and the 15 payload words, shows `progress`
// and waits for the sensor's answer to this very request. On an answer the
// stored slope and offset it reports (payload words 0 and 1) become the
// record's, repaired where the record display would repair them, and the
// page shows them; returns 1. Without one
// "Timeout-RS-232..." is shown and nothing else changes; returns 0.
int CalibrationExchange(unsigned short subCode, const unsigned short* payload,
                        const char* progress);
