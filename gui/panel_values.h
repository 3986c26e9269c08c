// The record on the pages and back: SetPanelValues shows the record (after
// repairing out-of-range words), GetPanelValues takes the operator's edits.
#pragma once

#include <vector>

void SetPanelValues();
void GetPanelValues();

// A word of the record outside the range the pages give it: SetPanelValues
// would show `shown` in its place.
struct OutOfRangeWord {
    int fileWord;       // its line in a parameter file, from 0 (slope, offset: the low word)
    unsigned value;     // the record's word (slope, offset: both words as one number)
    unsigned low, high; // the range the pages give it
    unsigned shown;     // what the pages would show instead
};
// The record's words that SetPanelValues would replace, in file order; the
// record itself is not changed. The command line names them and keeps them.
std::vector<OutOfRangeWord> OutOfRangeWords();

// While a calibration runs, the evaluation-mode field shows the calibration's
// mode in place of the record's, and the record keeps its own: a send, a file
// save or a comparison takes the record's mode then. Showing the record
// (SetPanelValues), the operator's own choice in the field and
// EndEvalModeStandIn end the stand-in.
// 1 while the field shows a stand-in.
int EvalModeStandInShown();
// The operator chose a mode in the field: the next send takes what it shows.
void TakeOperatorsEvalMode();
// No stand-in (start-up).
void ResetPanelValues();
void ShowEvalModeStandIn(unsigned short mode);
// The field shows the record's mode again; nothing when no stand-in is shown.
void EndEvalModeStandIn();
// The calibration in effect (the record's stored slope and offset) on the
// calibration page: slope = stored / scale, offset = stored - 30000.
void ShowStoredCalibration();
// Replaces a stored slope above 65534 by 1024 (slope 1.0) and a stored
// offset above 60000 by 30000 (offset 0) in the record, as the record display
// does, so that the calibration fields can show what the record holds.
void RepairStoredCalibration();

// The dimming and visibility that follow a mode, shared by start-up, the
// record display and the mode rings:
// hardware modes 1 and 3 take the sensor's tolerance, so the inputs dim;
void ApplyHardwareMode(int hardwareMode);
// analog modes above 1 have a value, a maximum and a minimum to show;
void ApplyAnalogMode(int analogMode);
// the store and fetch buttons of the stored threshold dim or come back together;
void DimThresholdButtons(int dimmed);
// and after a loop or a stop they follow the threshold mode the page shows:
// dimmed in mode 0, where there is no stored curve to store or fetch.
void DimThresholdButtonsByMode();
