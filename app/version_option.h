// `karvo-divar --version`: answered before anything needs a window or a
// display.
#pragma once

// Prints the build's version and commit on standard output; the exit code.
int PrintVersion();
