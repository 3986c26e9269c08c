// Compare: the parameters on the pages (what the next Send would transmit)
// against the sensor's RAM, its EEPROM or a parameter file. Nothing is sent
// to the sensor and nothing in the program changes.
#pragma once

#include <string>

// The list of differing words, one line each ("Setpoint [px]: pages 512,
// RAM 500"), for the chosen store; empty when they agree. 1 when the store
// could be read, 0 when not (its text is then in szStatus).
int CompareWithStore(int store, std::string* differences);

int CC_BTNCompare(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
