// The program-wide variables and their start values in one place.
#pragma once

// Gives every program-wide variable of the logic its start value: the fixed
// values (stores, scales, time-out, receive-callback arguments, full scale,
// calibration points), the start values of start-up (port 1, RAM, no loop
// running, the 1024-pixel line, the record's defaults, the program's name and
// version), and 0 or an empty text everywhere else. Panel handles and the
// program's folder are left alone: start-up sets them before this runs.
// InitVars calls it; so do the test fixtures, so that no test sees what an
// earlier one left behind.
void SetProgramStartValues();
