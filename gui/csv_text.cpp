// CSV fields. std::to_chars ignores the locale: the program runs with the
// operator's locale, whose decimal sign may be a comma.
#include "gui/csv_text.h"

#include <charconv>

namespace {

// Holds the longest shortest-form double (24 characters) and the longest long long (20), so
// to_chars cannot run out of room here.
constexpr std::size_t kNumberChars = 32;

// Empty text or a trailing LF marks the start of a row, where no comma belongs; this lets one
// string collect many rows.
void separate(std::string& line)
{
    if (!line.empty() && line.back() != '\n')
        line += ',';
}

} // namespace

void AppendCsvField(std::string& line, double value)
{
    separate(line);
    char text[kNumberChars];
    const auto result = std::to_chars(text, text + sizeof text, value);
    line.append(text, result.ptr);
}

void AppendCsvField(std::string& line, long long value)
{
    separate(line);
    char text[kNumberChars];
    const auto result = std::to_chars(text, text + sizeof text, value);
    line.append(text, result.ptr);
}

void AppendCsvField(std::string& line, const char* text)
{
    separate(line);
    line += text;
}

void AppendCsvMillimetres(std::string& line, unsigned int micrometres)
{
    AppendCsvField(line, (long long)(micrometres / 1000));
    // Digits are split off one by one so that leading zeros survive: 12045 leaves 45, written as
    // 0, 4, 5, giving "12.045".
    const unsigned int fraction = micrometres % 1000;
    line += '.';
    line += char('0' + fraction / 100);
    line += char('0' + fraction / 10 % 10);
    line += char('0' + fraction % 10);
}

void EndCsvRow(std::string& line)
{
    line += '\n';
}
