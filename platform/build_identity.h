// The build's own name, for --version, the first line of the log and bug
// reports: the version (the program's 3.02 followed by the number of commits,
// 3.02.412) and the commit it was built from. The window goes on showing the
// program's version, 3.02.
#pragma once

#include <string>

namespace karvo::platform {

const char* BuildVersion();
const char* BuildCommit();
// "KARVO-Divar 3.02.412 (commit 1a2b3c4d5e6f)"
std::string BuildIdentity();

} // namespace karvo::platform
