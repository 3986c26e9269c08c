/*
 * Lowers the file-size limit with SIGXFSZ ignored, either for good or until the guard object puts
 * both back.
 */
#include "tests/support/file_size_limit.h"

namespace karvo::test {

void LimitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes; the hard limit stays as read, so an unprivileged process can
    // raise it again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &former_);
    formerHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    LimitFileSize(bytes);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &former_);
    std::signal(SIGXFSZ, formerHandler_);
}

} // namespace karvo::test
