// The parameter file's text: 30 unsigned numbers, one a line, each right-
// aligned in ten characters, CR LF after each line.
#include "gui/parameter_file.h"

#include <cstdio>

namespace {

constexpr int kFieldWidth = 10;
// A bad token is quoted in the reason up to this many characters.
constexpr std::size_t kQuotedBytes = 16;

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A token as the reason quotes it: printable ASCII only, cut when long.
std::string quoted(const std::string& text, std::size_t from, std::size_t to)
{
    std::string token;
    for (std::size_t i = from; i < to && token.size() < kQuotedBytes; ++i) {
        const unsigned char c = (unsigned char)text[i];
        token += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    }
    if (to - from > kQuotedBytes)
        token += "...";
    return "'" + token + "'";
}

bool fail(std::string* why, const std::string& reason)
{
    if (why)
        *why = reason;
    return false;
}

} // namespace

std::string FormatParameterFile(const unsigned int values[kParameterFileNumbers])
{
    std::string text;
    char line[32];
    for (int i = 0; i < kParameterFileNumbers; ++i) {
        std::snprintf(line, sizeof line, "%*u\r\n", kFieldWidth, values[i]);
        text += line;
    }
    return text;
}

bool ParseParameterFile(const std::string& text, unsigned int values[kParameterFileNumbers],
                        std::string* why, unsigned long long largest)
{
    unsigned int read[kParameterFileNumbers] = {};
    std::size_t at = 0;
    int line = 1; // the line the scan is on, counted by its line feeds
    for (int i = 0; i < kParameterFileNumbers; ++i) {
        while (at < text.size() && isSeparator(text[at]))
            line += text[at++] == '\n';
        if (at == text.size())
            return fail(why, std::to_string(i) + (i == 1 ? " number" : " numbers") +
                                 " in the file, 30 needed");
        const std::size_t start = at;
        while (at < text.size() && !isSeparator(text[at]))
            ++at;
        const std::string where = "line " + std::to_string(line) + ": ";
        unsigned long long value = 0;
        for (std::size_t k = start; k < at; ++k) {
            const char c = text[k];
            if (c < '0' || c > '9')
                return fail(why, where + quoted(text, start, at) + " is not a number");
            value = value * 10 + unsigned(c - '0');
            if (value > largest)
                return fail(why, where + quoted(text, start, at) + " is above " +
                                     std::to_string(largest));
        }
        read[i] = (unsigned int)value;
    }
    for (int i = 0; i < kParameterFileNumbers; ++i)
        values[i] = read[i];
    return true;
}
