// SIGINT and SIGTERM in a run without a window: noted, never acted on at
// once, so that the run can finish what it has begun (a bank pair, a file
// replacement) and stop before what it has not.
#pragma once

// From now on SIGINT and SIGTERM (Ctrl+C and Ctrl+Break on Windows) are only
// noted. A SIGINT ignored by whoever started the program stays ignored.
// 0, or -1 when the handlers cannot be installed.
int NoteTerminationSignals();

// Puts back the handlers that were there before (a test that runs a
// command in its own process).
void EndNotingTerminationSignals();

// The first signal noted (SIGINT or SIGTERM), 0 while none came.
int NotedTerminationSignal();
