#include "platform/build_identity.h"

// Written by the build on every build (cmake/build_version.cmake); only this
// file includes it, so a new commit compiles one file again.
#include "karvo_build_version.h"

namespace karvo::platform {

const char* BuildVersion()
{
    return KARVO_BUILD_VERSION;
}

const char* BuildCommit()
{
    return KARVO_BUILD_COMMIT;
}

std::string BuildIdentity()
{
    return std::string("KARVO-Divar ") + BuildVersion() + " (commit " + BuildCommit() + ")";
}

} // namespace karvo::platform
