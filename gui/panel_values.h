// The record on the pages and back: SetPanelValues shows the record (after
// repairing out-of-range words), GetPanelValues takes the operator's edits.
#pragma once

void SetPanelValues();
void GetPanelValues();
// The calibration in effect (the record's stored slope and offset) on the
// calibration page: slope = stored / scale, offset = stored - 30000.
void ShowStoredCalibration();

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
