// The parameter file: both banks of the record as 30 lines of text, one
// unsigned number per line in a field ten characters wide.
#pragma once

#include <cstddef>
#include <string>

constexpr int kParameterFileNumbers = 30;
constexpr int kFileNameBytes = 260;

// Path chosen in the last save or load dialog (UTF-8). A chosen path that
// does not fit is refused, never cut: a cut path names another file.
extern char (&file_name)[kFileNameBytes];
// Forgets the path (start-up).
void ResetParameterFile();

// Status texts of a chosen path that does not fit file_name.
constexpr const char* kPathTooLongNotWritten = "File path too long - parameter file not written!";
constexpr const char* kPathTooLongNotLoaded = "File path too long - nothing loaded!";

// Takes the panel into the record and writes both banks to file_name; the
// old file is replaced only by a complete new one. Returns 1 when written;
// otherwise leaves "Parameter file not written!" in the status line, 0.
int SendParaToFile();

// Lets the operator pick a parameter file and loads both banks from it. A
// cancelled dialog changes nothing and says nothing; a file that cannot be
// read as 30 numbers leaves the record unchanged and says so in szStatus.
void ReadParaFromFile();

// Loads both banks from the parameter file at `path` into the record, as
// ReadParaFromFile does after its dialog; the pages are not refreshed. 1 when
// loaded; otherwise the record is unchanged and szStatus says why, 0.
int LoadParaFile(const char* path);

// The load dialog of parameter files; returns as FileSelectPopup does.
int ChooseParameterFile(char* path, std::size_t size);

// Both banks from the parameter file at `path`, bank 0 first, each word in
// the order of the payload buffer. False when the file cannot be read as 30
// numbers; `words` is then unchanged and `why`, when given, says why ("no such
// file", "line 7: 'abc' is not a number"). The window cuts a number above
// 65535 to its low 16 bits; with `exact` such a number makes the file
// unreadable instead, so that a restore never sends another word than the
// file holds.
bool ReadParameterFile(const char* path, unsigned short words[kParameterFileNumbers],
                       std::string* why = nullptr, bool exact = false);

// Writes 30 words as a parameter file at `path`; the old file is replaced
// only by a complete new one. 1 when written, 0 when not.
int WriteParameterFile(const char* path, const unsigned short words[kParameterFileNumbers]);

// The file's text for 30 values: right-aligned in ten characters, CR LF after
// each line (the line end of the sensor's earlier tools).
std::string FormatParameterFile(const unsigned int values[kParameterFileNumbers]);

// Reads 30 unsigned numbers separated by blanks, tabs or line ends. Fails on a
// token that is not a plain unsigned number, a number above `largest`, or
// fewer than 30 numbers; whatever follows the 30th number is not read. On a
// failure `values` is unchanged and `why`, when given, names the first bad
// line ("line 7: 'abc' is not a number", "line 3: '70000' is above 65535",
// "29 numbers in the file, 30 needed").
bool ParseParameterFile(const std::string& text, unsigned int values[kParameterFileNumbers],
                        std::string* why = nullptr, unsigned long long largest = 0xFFFFFFFFull);
