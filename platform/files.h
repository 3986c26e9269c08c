// File operations the logic needs for the parameter file: a whole-file write
// that replaces the old file in one step, and a bounded read of a file's bytes.
// Implemented over Qt inside platform/; paths are UTF-8, as the file dialog
// returns them.
#pragma once

#include <cstddef>
#include <string>

// Writes `size` bytes to a temporary file beside `path` and, only when all of
// them reached the disk, puts it in place of `path` in one step. On failure the
// file that was there stays as it was. Returns 1 on success, 0 on failure.
int WriteWholeFile(const char* path, const char* data, std::size_t size);

// Reads the whole file into `bytes`. Returns 1 on success; 0 when the path is
// missing, is a folder, cannot be opened or read, or holds more than
// `maxBytes` bytes (then `bytes` is left empty).
int ReadWholeFile(const char* path, std::size_t maxBytes, std::string* bytes);
