// The name of a file the program is about to write (an export, a recording):
// always chosen by the operator in the file dialog.
#pragma once

#include <cstddef>
#include <string>

// Proposes `proposedName` in the folder file dialogs start in; for an
// existing file asks whether to overwrite it. 1 when `path` holds a name
// that may be written, 0 when the operator cancelled or refused.
int ChooseOutputFile(const char* proposedName, const char* filter, const char* title, char* path,
                     std::size_t size);

// Asks whether the existing file the operator chose may be overwritten; 1
// when it may.
int ConfirmOverwrite();

// A name that carries the date and time, so that one export does not
// overwrite the last: "karvo-chart" and ".csv" give
// "karvo-chart_2026-12-17_14-05-09.csv".
std::string TimestampedName(const char* stem, const char* extension);

// The last part of a path, for status texts.
const char* FileBaseName(const char* path);

// A failure's status text with the system's reason for the file operation
// that just failed: "Export file not written! (No space left on device)".
std::string WithFileReason(const char* text);
