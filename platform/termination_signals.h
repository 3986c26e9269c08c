// SIGINT, SIGTERM and SIGHUP in a run without a window: noted, never acted on at
// once, so that the run can finish what it has begun (a bank pair, a file
// replacement) and stop before what it has not.
#pragma once

// From now on SIGINT, SIGTERM and SIGHUP (Ctrl+C and Ctrl+Break on Windows)
// are only noted. A SIGINT or SIGHUP ignored by whoever started the program
// stays ignored.
// 0, or -1 when the handlers cannot be installed.
int NoteTerminationSignals();

// Puts back the handlers that were there before (a test that runs a
// command in its own process).
void EndNotingTerminationSignals();

// The first signal noted (SIGINT, SIGTERM or SIGHUP), 0 while none came.
int NotedTerminationSignal();

// "SIGINT", "SIGTERM", "SIGHUP" for the closing line of a run.
const char* TerminationSignalName(int signal);

// A run without a window writes to pipes a reader may close: from now on a
// write to one fails (EPIPE) instead of ending the program (SIGPIPE).
void TreatClosedOutputAsWriteError();
