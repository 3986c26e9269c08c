/*
 * Builds the expected shape from the stem, a date-and-time pattern and the extension; HasShape
 * does the matching.
 */
#include "tests/support/file_names.h"
#include "tests/support/text_shape.h"

namespace karvo::test {

bool IsTimestampedName(const std::string& name, const std::string& stem,
                       const std::string& extension)
{
    return HasShape(name, stem + "_####-##-##_##-##-##" + extension);
}

} // namespace karvo::test
