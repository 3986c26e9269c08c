// Whole text files for tests: read and written as bytes, so line ends stay
// as they are.
#pragma once

#include <string>
#include <vector>

namespace karvo::test {

// The file's bytes; empty when it cannot be read.
std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

// The lines of a text, without their line ends ("\n"; a "\r" before it stays).
std::vector<std::string> TextLines(const std::string& text);
// The fields of a CSV row of plain fields (no quoting).
std::vector<std::string> CsvFields(const std::string& row);

} // namespace karvo::test
