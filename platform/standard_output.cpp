/*
 * Sends text to the process's standard output and sorts the outcome into written, reader gone or
 * other failure. Both platform versions pass their error code through one helper, which picks the
 * result and keeps the system's message in a shared string. A later successful write does not
 * clear that string, so it has meaning only right after a failure.
 */
#include "platform/standard_output.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string g_error;

OutputWrite failed(int error)
{
    g_error = std::strerror(error);
    return error == EPIPE ? OutputWrite::Closed : OutputWrite::Failed;
}

} // namespace

#ifdef Q_OS_WIN

OutputWrite WriteStandardOutput(const std::string& text)
{
    // Cleared first so that an old error is not reported; if the failing call sets none, EIO
    // stands in.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return OutputWrite::Written;
    return failed(errno ? errno : EIO);
}

#else

OutputWrite WriteStandardOutput(const std::string& text)
{
    // A file is cut back to here when the text goes only partly in.
    const off_t start = lseek(STDOUT_FILENO, 0, SEEK_CUR);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so it is reported as EIO instead of being retried forever.
        const int error = n < 0 ? errno : EIO;
        struct stat info = {};
        if (done > 0 && start >= 0 && fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
            // Nothing more can be done when even this fails.
            [[maybe_unused]] const int cut = ftruncate(STDOUT_FILENO, start);
        }
        return failed(error);
    }
    return OutputWrite::Written;
}

#endif

std::string StandardOutputError()
{
    return g_error;
}
