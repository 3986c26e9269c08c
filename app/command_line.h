// The program's command line: --help, and the sensor commands that back up,
// restore and check a sensor without the window.
#pragma once

// Handles the command line when it asks for something other than the
// window. Returns true, with the exit code in *exitCode, when it did (the
// program then ends); false when the window should start as usual (no
// argument of ours: Qt's own arguments still reach it).
bool RunCommandLine(int argc, char** argv, int* exitCode);
