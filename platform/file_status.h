// What a path is before the program reads it: lets a refused file say why
// (missing, a folder, not allowed, too large) in its own words.
#pragma once

#include <cstddef>

enum class FileStatus {
    Readable,     // a regular file that may be read and fits
    Missing,      // nothing by that name
    Folder,       // a folder
    NotAFile,     // a device, a pipe or a socket
    NotPermitted, // the operator may not read it
    TooLarge      // more than the bytes allowed
};

// The status of `path` (UTF-8) for a read of at most `maxBytes` bytes.
FileStatus ReadableFileStatus(const char* path, std::size_t maxBytes);
