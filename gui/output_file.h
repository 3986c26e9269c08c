// The name of a file the program is about to write (an export, a recording):
// always chosen by the operator in the file dialog.
#pragma once

#include <cstddef>

// Proposes `proposedName` in the working folder; for an existing file asks
// whether to overwrite it. 1 when `path` holds a name that may be written, 0
// when the operator cancelled or refused.
int ChooseOutputFile(const char* proposedName, const char* filter, const char* title, char* path,
                     std::size_t size);

// The last part of a path, for status texts.
const char* FileBaseName(const char* path);
