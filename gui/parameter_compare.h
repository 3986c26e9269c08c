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

// The name of a word of both banks (0-29, as in a parameter file): its
// control's label ("Setpoint [px]", "Slope (low word)"), or "Bank 1 word 3"
// where no control shows it.
std::string ParameterWordName(int word);

// The words in which `a` and `b` (both banks, 30 words each) differ, one
// line each: "Setpoint [px]: file 512, RAM 500" for the names "file" and
// "RAM". Empty when they agree.
std::string ListDifferingWords(const unsigned short a[30], const char* aName,
                               const unsigned short b[30], const char* bName);

int CC_BTNCompare(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
