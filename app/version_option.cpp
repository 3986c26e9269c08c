#include "app/version_option.h"

#include "platform/build_identity.h"

#include <cstdio>
#include <cstring>

bool AsksForVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0)
            return true;
    return false;
}

int PrintVersion()
{
    std::printf("%s\n", karvo::platform::BuildIdentity().c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
