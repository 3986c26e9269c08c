// Recording of the live measurement: while the Record button is on, every
// raw frame the run loop shows becomes a row of a CSV file the operator
// named. Each row goes to the file as it is recorded.
#pragma once

#include <string>

// The header: a line with the recording's start (`startIso`, an ISO 8601
// time: "# started 2026-12-17T14:05:09.123+01:00"), then the column names.
// And the row of the current raw frame (the live-state variables),
// `milliseconds` after the recording started.
std::string RecordingHeader(const std::string& startIso);
std::string RecordingRow(long long milliseconds);

// Adds the raw frame just shown to the recording, if one runs. Called by the
// run loop after each raw frame; a failed write ends the recording.
void RecordRawFrame();
// Closes the recording, if one runs (Record switched off, program end).
void EndRecording();
// Start values: no recording; one still open is closed, the panel untouched.
void ResetRecording();
// 1 while a recording runs.
int IsRecording();

int CC_TOGGBTN_Record(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
