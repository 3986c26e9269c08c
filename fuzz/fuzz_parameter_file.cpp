// The parameter-file parser on any text: it either reads 30 numbers or
// leaves the values untouched, and what it reads survives a write and a
// second read unchanged.
#include "gui/parameter_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    unsigned int values[kParameterFileNumbers];
    for (unsigned int& v : values)
        v = 0xA5A5A5A5u;
    if (!ParseParameterFile(text, values)) {
        for (unsigned int v : values)
            if (v != 0xA5A5A5A5u)
                std::abort(); // a refused file changed the values
        return 0;
    }
    unsigned int again[kParameterFileNumbers] = {};
    if (!ParseParameterFile(FormatParameterFile(values), again))
        std::abort();
    for (int i = 0; i < kParameterFileNumbers; ++i)
        if (again[i] != values[i])
            std::abort();
    return 0;
}
