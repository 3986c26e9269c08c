// What a run without a window (the command line) needs from the platform:
// the run-time on no display, a port named by its device, and the service
// log in a file.
#pragma once

// Creates the application object as InitRunTime does, on no display: the
// panels can be loaded and used, but nothing is shown, whatever
// QT_QPA_PLATFORM says. From here on messages go as RouteRunMessages says.
// Returns 0, or a negative value on failure.
int InitRunTimeWithoutDisplay(int argc, char** argv);

// Standard error carries only the run's own lines: the toolkit's messages
// and the logging categories go to the log file (LogToFile) when there is
// one, and are dropped otherwise, unless QT_LOGGING_RULES is set (then they
// also go where Qt puts them). EndRunMessages gives the former handling
// back (a test that runs a command in its own process).
void RouteRunMessages();
void EndRunMessages();

// From now on the port table holds one port, number 1: `device` (a path
// such as /dev/ttyUSB0, or COM3). An empty name gives the usual table back.
void UsePortDevice(const char* device);

// Turns on the status and link logs and writes them to `path` (emptied
// first), one line per text or per transfer, each on disk as it comes, with
// the toolkit's messages, also those from before the log opened.
// 1 when the file could be opened, 0 when not (LastFileError() says why).
// A later failed write is said once on standard error and ends the log,
// not the run. Check SameFile() first: the log must not empty a file the
// run reads or writes.
int LogToFile(const char* path);
