#include "tests/support/temp_folder.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace karvo::test {

TempFolder::TempFolder(const std::string& stem)
{
    static std::mt19937_64 names{std::random_device{}()};
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[13];
        std::snprintf(suffix, sizeof suffix, "%012llx",
                      (unsigned long long)(names() & 0xFFFFFFFFFFFFull));
        const fs::path candidate = base / (stem + "-" + suffix);
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            // Only its owner may look inside, as with mkdtemp.
            fs::permissions(candidate, fs::perms::owner_all, error);
            path_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made for " + stem);
}

TempFolder::~TempFolder()
{
    // A test may have taken rights away from what it made; give them back so
    // that all of it can go.
    std::error_code error;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::recursive_directory_iterator
             it(path_, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error))
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    error.clear();
    fs::remove_all(path_, error);
}

} // namespace karvo::test
