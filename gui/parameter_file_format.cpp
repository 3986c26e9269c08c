// The parameter file's text: 30 unsigned numbers, one a line, each right-
// aligned in ten characters, CR LF after each line.
#include "gui/parameter_file.h"

#include <cstdio>

namespace {

constexpr int kFieldWidth = 10;

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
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

bool ParseParameterFile(const std::string& text, unsigned int values[kParameterFileNumbers])
{
    unsigned int read[kParameterFileNumbers] = {};
    std::size_t at = 0;
    for (int i = 0; i < kParameterFileNumbers; ++i) {
        while (at < text.size() && isSeparator(text[at]))
            ++at;
        if (at == text.size())
            return false; // fewer than 30 numbers
        unsigned long long value = 0;
        std::size_t digits = 0;
        for (; at < text.size() && !isSeparator(text[at]); ++at, ++digits) {
            const char c = text[at];
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + unsigned(c - '0');
            if (value > 0xFFFFFFFFull)
                return false; // does not fit the 32-bit element it is read into
        }
        if (digits == 0)
            return false;
        read[i] = (unsigned int)value;
    }
    for (int i = 0; i < kParameterFileNumbers; ++i)
        values[i] = read[i];
    return true;
}
