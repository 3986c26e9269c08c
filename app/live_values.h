// `--monitor`: the sensor's live values as the recording's CSV on standard
// output, one row per raw frame, at the rate the line carries them.
#pragma once

#include <string>

// Runs on the open, identified port named `port` until `frames` rows were
// written (0: no limit) or SIGINT or SIGTERM came, always ending after a
// whole row. A lost or late answer is asked for again. Standard error gets
// the closing line. Returns the exit code: 0, also after a signal; 4 when
// three requests in a row got no answer; 2 when standard output could not
// be written.
int MonitorLiveValues(const std::string& port, long frames);
