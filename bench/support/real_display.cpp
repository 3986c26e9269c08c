/*
 * Starts a private Xvfb as a child process and points this process's environment at it, or selects
 * offscreen drawing without a server. The child picks a free display and reports its number
 * through a pipe, which start() waits on before setting DISPLAY. UseDisplay must run before the
 * GUI library reads these variables, and the RealDisplay must outlive the windows, since its
 * destructor ends the server.
 */
#include "bench/support/real_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace karvo::bench {
namespace {

constexpr int kStartTimeoutMs = 10000;

// Reads the display number Xvfb writes, with its newline, to the pipe once
// it accepts connections.
bool readDisplayNumber(int fd, std::string* number)
{
    char c = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // The time-out applies to each byte, not to the whole number.
        if (poll(&p, 1, kStartTimeoutMs) <= 0)
            return false;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0)
            return false;
        if (c == '\n')
            return !number->empty();
        if (c < '0' || c > '9')
            return false;
        number->push_back(c);
    }
}

} // namespace

RealDisplay::~RealDisplay()
{
    if (server_ > 0) {
        kill(server_, SIGTERM);
        int status = 0;
        waitpid(server_, &status, 0);
    }
}

bool RealDisplay::start(std::string* error)
{
    int fds[2];
    if (pipe(fds) != 0) {
        *error = "no pipe for the display number";
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        *error = "cannot fork";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        // The server's own messages would mix with the figures.
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x900x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // With the parent's write end closed, a server that dies early gives end of file at once
    // instead of a full time-out.
    close(fds[1]);
    // Stored before the wait, so the destructor also stops and reaps a server that never reported.
    server_ = pid;
    std::string number;
    const bool ok = readDisplayNumber(fds[0], &number);
    close(fds[0]);
    if (!ok) {
        *error = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

bool UseDisplay(DisplayMode mode, RealDisplay& display)
{
    if (mode == DisplayMode::Offscreen) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return true;
    }
    std::string error;
    if (!display.start(&error)) {
        std::fprintf(stderr, "no real display: %s\n", error.c_str());
        return false;
    }
    return true;
}

const char* DisplayModeName(DisplayMode mode)
{
    return mode == DisplayMode::Real ? "real X display (Xvfb, xcb)" : "offscreen";
}

} // namespace karvo::bench
