/*
 * Switches the effective user and group from root to an unprivileged pair and back; for any other
 * user it does nothing.
 */
#include "tests/support/ordinary_user.h"

#include <sys/stat.h>
#include <unistd.h>

namespace karvo::test {

namespace {
constexpr uid_t kNobody = 65534;
}

ActAsOrdinaryUser::ActAsOrdinaryUser(const std::string& folder)
{
    if (geteuid() != 0)
        return;
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0)
        chmod(folder.c_str(), (st.st_mode & 07777) | 0005); // search and read for others
    // The group goes first: once the user is no longer root, setegid would be refused.
    switched_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
}

ActAsOrdinaryUser::~ActAsOrdinaryUser()
{
    if (switched_) {
        // The user comes back first, since regaining group 0 needs root.
        [[maybe_unused]] int a = seteuid(0);
        [[maybe_unused]] int b = setegid(0);
    }
}

} // namespace karvo::test
