// The program-wide state's start values.
#pragma once

// Gives every module's state its start values: the link (the line, the
// sensor's identity, the live frame, the video arrays, the record, the status
// line, the exchanges), the calibration, the program's name, the chosen
// parameter file, the strip chart's history, the pages' stand-in, the
// recording and the unsent edits. Panel handles and the program's folder are
// left alone: start-up sets them before this runs. InitVars calls it; so do
// the test fixtures, so that no test sees what an earlier one left behind.
void SetProgramStartValues();
