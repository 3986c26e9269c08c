// The local date and time now, for the names and headers of the files the
// program writes.
#pragma once

#include <string>

// For a file name: "2026-12-17_14-05-09" (no character a file system refuses).
std::string DateTimeForFileName();
// ISO 8601 with milliseconds and the offset from UTC:
// "2026-12-17T14:05:09.123+01:00".
std::string DateTimeIso8601();
