// `karvo-divar --version`: answered before anything needs a window or a
// display.
#pragma once

// True when the command line asks for the version.
bool AsksForVersion(int argc, char** argv);
// Prints the build's version and commit on standard output; the exit code.
int PrintVersion();
