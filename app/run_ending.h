// How a run without the window ends: one closing line on standard error and
// the exit code. Standard output and standard error are the run's results
// and its word to a script; a write to either that fails (a reader gone, a
// full disk, a closed descriptor) is a failed write, never passed over.
#pragma once

#include <string>

// Writes a result (the differing words) to standard output; a failure is
// named by the closing line.
void PrintResult(const std::string& text);

// Writes "karvo-divar: LINE" on standard error and returns the exit code.
// After a failed write to standard output or error the code is 2 (unless
// the run already ended with a failure of its own), and the line says why.
int CloseRun(int exitCode, const std::string& line);

// The same for a run whose reader went away (--monitor): that is the run's
// own end, whatever became of standard error with it.
int CloseRunWithoutReader(const std::string& line);

// After a signal: "stopped by SIGTERM" and what `done` says, with the
// signal's exit code (128 + its number).
int StopRun(int signal, const std::string& done);

// True when the sensor's port went away during the run (a pulled adapter, a
// device that vanished): the closing line names that, not the sensor.
bool PortWasLost();
