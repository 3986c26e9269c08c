// What the names the program proposes for its files look like.
#pragma once

#include <string>

namespace karvo::test {

// True for stem + "_" + local date and time + extension, such as
// "karvo-chart_2026-12-17_14-05-09.csv".
bool IsTimestampedName(const std::string& name, const std::string& stem,
                       const std::string& extension);

} // namespace karvo::test
