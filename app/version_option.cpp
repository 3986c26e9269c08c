/*
 * Flushing here lets a failed write show up in the exit code.
 */
#include "app/version_option.h"

#include "app/exit_codes.h"
#include "platform/build_identity.h"

#include <cstdio>

int PrintVersion()
{
    std::printf("%s\n", karvo::platform::BuildIdentity().c_str());
    return std::fflush(stdout) == 0 ? kExitOk : kExitUsage;
}
