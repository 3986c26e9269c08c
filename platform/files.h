// File operations the logic needs: a whole-file write that replaces the old
// file in one step (parameter file, exports), a bounded read of a file's
// bytes, a file that grows while the program runs (a recording) and a graph
// saved as a picture.
// Implemented over Qt inside platform/; paths are UTF-8, as the file dialog
// returns them.
#pragma once

#include <cstddef>
#include <string>

// Writes `size` bytes to a temporary file beside `path` and, only when all of
// them reached the disk (written, flushed and synced), puts it in place of
// `path` in one step. On failure (a full disk, a quota, a file-size limit, a
// folder that may not be written) the file that was there stays as it was
// and no temporary file is left. Returns 1 on success, 0 on failure.
int WriteWholeFile(const char* path, const char* data, std::size_t size);

// Reads the whole file into `bytes`. Returns 1 on success; 0 when the path is
// missing, is a folder, cannot be opened or read, or holds more than
// `maxBytes` bytes (then `bytes` is left empty).
int ReadWholeFile(const char* path, std::size_t maxBytes, std::string* bytes);

// The system's reason for the last failure of a file operation declared
// here (whole files, growing files, pictures), in the system's words: "No such file or directory",
// "Permission denied", "No space left on device", "File too large", "Is a
// directory". Empty when the last operation succeeded. Meant for texts that
// already carry their own detail (the command line's lines, the program's
// own status texts).
std::string LastFileError();

// True when `a` and `b` name the same file: by identity (device and inode)
// when both exist, so that another spelling, a link or a symbolic link is
// seen through; by their folder's real path and name when one does not exist
// yet. Used to keep one file from being both the service log and the file a
// run reads or writes.
bool SameFile(const char* a, const char* b);

// ---- a file that grows row by row (a recording) -------------------------------
// Creates `path`, or empties it when it is a regular file. Anything else that
// exists by that name (a folder, a pipe, a device) is refused: opening a pipe
// could keep the program waiting for ever. Returns a handle > 0, or 0.
int OpenGrowingFile(const char* path);
// Hands the bytes to the operating system at once, so that they are in the
// file when this returns. 1 when all of them were taken, 0 on failure (disk
// full, file too large, unknown handle); what was written before stays.
int AppendToGrowingFile(int handle, const char* data, std::size_t size);
// Closes the file. 1 when it closed cleanly, 0 for an unknown handle or an
// error at closing.
int CloseGrowingFile(int handle);

// ---- pictures ------------------------------------------------------------------
// Draws a graph or strip chart of a panel at its size on the panel (also when
// it is hidden) and writes it as a PNG file with WriteWholeFile. 1 on success.
int WriteGraphPng(int panel, int control, const char* path);

// ---- where file dialogs start ------------------------------------------------------
// The program's folder when it may be written (a program unpacked into the
// operator's folder), else the working folder when it may be written, else
// the operator's documents folder. UTF-8, native separators.
std::string FileDialogFolder();
