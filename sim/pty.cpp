/*
 * Creates a pseudo-terminal pair whose slave path another party can open like a serial port. The
 * constructor either completes every step or closes what it opened and throws; both descriptors
 * then belong to the object until close.
 */
#include "sim/pty.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace karvo::sim {

namespace {

// Reads errno, so it must come directly after the call that failed.
[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

PseudoTerminal::PseudoTerminal()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        fail("posix_openpt");
    try {
        // Access must be granted and the slave unlocked before it can be opened below.
        if (grantpt(master_) != 0)
            fail("grantpt");
        if (unlockpt(master_) != 0)
            fail("unlockpt");
        char name[128];
        if (ptsname_r(master_, name, sizeof name) != 0)
            fail("ptsname");
        slavePath_ = name;

        // Keeping our own slave descriptor open prevents a hang-up on the master when a client
        // closes its end.
        slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0)
            fail("open slave");
        termios tio{};
        if (tcgetattr(slave_, &tio) != 0)
            fail("tcgetattr");
        cfmakeraw(&tio);
        cfsetspeed(&tio, B19200);
        if (tcsetattr(slave_, TCSANOW, &tio) != 0)
            fail("tcsetattr");

        const int flags = fcntl(master_, F_GETFL);
        if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0)
            fail("fcntl");
        fcntl(master_, F_SETFD, FD_CLOEXEC);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the descriptors are
        // released here.
        close();
        throw;
    }
}

PseudoTerminal::~PseudoTerminal()
{
    close();
}

void PseudoTerminal::close()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    // Resetting to -1 makes a repeated close do nothing.
    master_ = -1;
    slave_ = -1;
}

} // namespace karvo::sim
