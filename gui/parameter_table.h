// The parameter controls, one row each: the control, the record words it
// shows, the suffixes Compare adds to its label, its help box and text and
// the name of its callback. The rows are written in gui/controls.def.
#pragma once

#include "gui/controls.h"

#include <cstddef>

// How a row's value travels between the record and its control.
enum class Carriage {
    Word,      // one record word, shown as it stands
    EvalMode,  // one record word; a calibration may show a stand-in in its place
    Threshold, // the static threshold in threshold mode 0, else the dynamic one
    Slope,     // both words of the stored slope, shown as stored / scale
    Offset,    // both words of the stored offset, shown as stored - 30000
};

// A row without a second record word.
constexpr int kNoWord = -1;

// The range a row's first record word has on the pages, and what replaces a
// word outside it when the record is shown. kLineEnd stands for the sensor's
// line length (ccdvirtpixel).
struct WordRange {
    unsigned low, high;
    unsigned belowTo, aboveTo;
};
constexpr unsigned kLineEnd = 0x10000;
constexpr WordRange kAnyWord = {0, 0xFFFF, 0, 0xFFFF}; // every word fits
constexpr unsigned kMaxDynPower = 1000;
constexpr unsigned kDynPowerRepair = 500;
constexpr unsigned kMaxThreshold = 950;
constexpr unsigned kMinThreshold = 10;
constexpr unsigned kMaxAveraging = 1024;

struct ParameterRow {
    int panel;   // the panel's resource number (PANEL, PARA1, PARA2, CALIB)
    int control; // the control's constant
    Carriage carriage;
    int word;               // record word (kRec*)
    const char* wordSuffix; // added to the control's label in Compare
    int secondWord;         // kNoWord, or the second record word it shows
    const char* secondSuffix;
    WordRange range;      // of the first word; kAnyWord where nothing is replaced
    int helpBox;          // CONTROL_ID_NONE, or the box its help text shows in
    const char* help;     // nullptr when the control has no help
    const char* callback; // the panel file's name of its callback, nullptr when none
};

// All rows, in the order of the control list, for a range-for.
struct ParameterRowSpan {
    const ParameterRow* first;
    std::size_t count;
    const ParameterRow* begin() const { return first; }
    const ParameterRow* end() const { return first + count; }
};
ParameterRowSpan ParameterRows();

// The row of `control`; nullptr when it is not a parameter control.
const ParameterRow* ParameterRowOfControl(int control);
// The row that shows record word `word`; nullptr when no control shows it.
const ParameterRow* ParameterRowOfWord(int word);

// The handle of the row's panel once the panels are loaded.
int ParameterPanel(const ParameterRow& row);

// A record word's place in a parameter file (0-29: bank 0, then bank 1) and
// back. The record's unused word has no place.
int FileWordOf(int recordWord);
int RecordWordOf(int fileWord);
