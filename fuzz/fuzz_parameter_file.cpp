// The parameter-file parser on any text: it either reads 30 numbers or
// leaves the values untouched and says why; what it reads survives a write
// and a second read unchanged; the exact read (the command line's restore)
// never takes a number above 65535.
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
    std::string why;
    if (!ParseParameterFile(text, values, &why)) {
        for (unsigned int v : values)
            if (v != 0xA5A5A5A5u)
                std::abort(); // a refused file changed the values
        if (why.empty() || why.size() > 80)
            std::abort(); // a refusal always says why, in a line that fits
        return 0;
    }
    unsigned int again[kParameterFileNumbers] = {};
    if (!ParseParameterFile(FormatParameterFile(values), again))
        std::abort();
    for (int i = 0; i < kParameterFileNumbers; ++i)
        if (again[i] != values[i])
            std::abort();

    unsigned int exact[kParameterFileNumbers] = {};
    bool fits = true;
    for (unsigned int v : values)
        fits = fits && v <= 0xFFFFu;
    if (ParseParameterFile(text, exact, &why, 0xFFFF) != fits)
        std::abort(); // the exact read refuses exactly the numbers above 65535
    return 0;
}
