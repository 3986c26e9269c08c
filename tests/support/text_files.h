// Whole text files for tests: read and written as bytes, so line ends stay
// as they are.
#pragma once

#include <string>

namespace karvo::test {

// The file's bytes; empty when it cannot be read.
std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

} // namespace karvo::test
