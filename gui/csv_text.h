// Text of the program's CSV files: fields separated by commas, a point as the
// decimal sign whatever the locale, one row a line (LF).
#pragma once

#include <string>

// Appends a field to `line`, after a comma unless it is the line's first.
// Numbers take the shortest form that reads back as the same value.
void AppendCsvField(std::string& line, double value);
void AppendCsvField(std::string& line, long long value);
void AppendCsvField(std::string& line, const char* text);
// Micrometres as millimetres with three decimals: 12345 -> "12.345".
void AppendCsvMillimetres(std::string& line, unsigned int micrometres);
// Ends the row.
void EndCsvRow(std::string& line);
