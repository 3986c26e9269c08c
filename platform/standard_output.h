// Standard output of a run without a window, written row by row: a script
// that reads it (a pipe) may go away, and a file it goes to may fill its
// disk. Either is told apart from a row written whole.
#pragma once

#include <string>

enum class OutputWrite {
    Written, // all of it is on its way
    Closed,  // the reader went away (a pipe closed: `| head`)
    Failed   // any other failure (a full disk, a closed descriptor)
};

// Writes `text` whole, at once, with no buffer in between. When only a part
// of it went into a file (a disk that filled meanwhile) the file is cut back
// to where `text` began, so that it ends with the last text written whole.
OutputWrite WriteStandardOutput(const std::string& text);

// Why the last write failed, in the system's words ("File too large");
// empty before a failure.
std::string StandardOutputError();
