#include "tests/support/file_names.h"

#include <regex>

namespace karvo::test {

bool IsTimestampedName(const std::string& name, const std::string& stem,
                       const std::string& extension)
{
    if (name.compare(0, stem.size(), stem) != 0 || name.size() < stem.size() + extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    const std::string middle =
        name.substr(stem.size(), name.size() - stem.size() - extension.size());
    return std::regex_match(middle, std::regex(R"(_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2})"));
}

} // namespace karvo::test
