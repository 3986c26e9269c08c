// Compare: the parameters on the pages (what the next Send would transmit)
// against the sensor's RAM, its EEPROM or a parameter file. Nothing is sent
// to the sensor and nothing in the program changes.
#pragma once

#include <string>

// The list of differing words, one line each ("Setpoint [px]: pages 512,
// RAM 500"), for the chosen store; empty when they agree. `pagesName` names
// the pages' side in the lines (the command line's pages hold a file or what
// was sent). 1 when the store could be read, 0 when not (its text is then in
// szStatus).
int CompareWithStore(int store, std::string* differences, const char* pagesName = "pages");

int CC_BTNCompare(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
