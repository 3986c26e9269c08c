/*
 * Reads and writes whole files through binary streams, and splits text into lines or
 * comma-separated fields with getline.
 */
#include "tests/support/text_files.h"

#include <fstream>
#include <sstream>

namespace karvo::test {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the file can be read back at
    // once.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::vector<std::string> CsvFields(const std::string& row)
{
    std::vector<std::string> out;
    std::istringstream in(row);
    // An empty field between commas is kept, but none follows a final comma: "1,,3," gives "1", ""
    // and "3".
    for (std::string field; std::getline(in, field, ',');)
        out.push_back(field);
    return out;
}

} // namespace karvo::test
