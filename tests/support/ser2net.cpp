/*
 * Puts a real ser2net in front of a serial device and offers the loopback ports, line speeds and
 * unresponsive host that network port tests need. A Ser2Net picks its two ports when made; start()
 * writes a configuration naming both, spawns the program and tries the ports until both accept,
 * and stop() ends and reaps it. A pid_ above zero marks a child that still has to be reaped, and
 * the code that reaps it sets pid_ back to -1. SilentHost works apart from this, with two sockets
 * of its own.
 */
#include "tests/support/ser2net.h"
#include "tests/support/text_files.h"

#include "platform/ui.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>

extern char** environ;

namespace karvo::test {

namespace {

const char* const kSer2NetPaths[] = {"/usr/sbin/ser2net", "/usr/bin/ser2net",
                                     "/usr/local/sbin/ser2net"};

// The first path in the list that may be executed wins; an empty string means none was found.
std::string ser2netProgram()
{
    for (const char* path : kSer2NetPaths)
        if (::access(path, X_OK) == 0)
            return path;
    return std::string();
}

// True once something accepts connections at the loopback port.
bool listening(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

int FreeLoopbackPort()
{
    // The address leaves its port at 0, which makes bind choose a free one; getsockname then tells
    // which. The result is 0 when a step fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

namespace {

// The B constants are codes, not necessarily the baud figures themselves, so this table translates
// both ways: LineSpeed from code to baud, SetLineSpeed from baud to code.
const struct {
    speed_t code;
    int baud;
} kSpeeds[] = {{B4800, 4800},   {B9600, 9600},   {B19200, 19200},
               {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};

} // namespace

int LineSpeed(const std::string& device)
{
    // O_NOCTTY keeps the device from becoming the test's controlling terminal, and O_NONBLOCK
    // keeps open from waiting for a carrier.
    const int fd = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    termios tio{};
    const bool read = ::tcgetattr(fd, &tio) == 0;
    ::close(fd);
    if (!read)
        return 0;
    for (const auto& s : kSpeeds)
        if (cfgetospeed(&tio) == s.code)
            return s.baud;
    // The speed was read but is not in the table, which keeps it apart from the 0 for a line that
    // cannot be read.
    return -1;
}

bool SetLineSpeed(const std::string& device, int baud)
{
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios tio{};
    bool set = false;
    // The current settings are read first, so that only the speed changes, in both directions. A
    // baud missing from the table matches no row and leaves the result false.
    for (const auto& s : kSpeeds)
        if (s.baud == baud && ::tcgetattr(fd, &tio) == 0 && cfsetspeed(&tio, s.code) == 0)
            set = ::tcsetattr(fd, TCSANOW, &tio) == 0;
    ::close(fd);
    return set;
}

Ser2Net::Ser2Net(const std::string& device, bool quick) : device_(device), quick_(quick)
{
    rawPort_ = FreeLoopbackPort();
    comPortPort_ = FreeLoopbackPort();
    // The first port was released again, so the system may hand out the same number twice; the two
    // accepters need different ones.
    while (comPortPort_ == rawPort_)
        comPortPort_ = FreeLoopbackPort();
}

Ser2Net::~Ser2Net()
{
    stop();
}

// Call stop() before starting again: the spawn overwrites pid_, the only record of a running
// child.
bool Ser2Net::start()
{
    const std::string program = ser2netProgram();
    if (program.empty()) {
        error_ = "ser2net is not installed: the network port tests need it (Debian package "
                 "ser2net; scripts/install-deps.sh installs it, as CI does)";
        return false;
    }
    // For /dev/ttyS0 this gives "serialdev,/dev/ttyS0,9600n81,local". Both connections use the
    // same line.
    const std::string line =
        "serialdev," + device_ + "," + std::to_string(kConfiguredBaud) + "n81,local";
    // The indentation is part of the YAML: it places the options inside the connection they
    // follow.
    const std::string options =
        quick_ ? std::string("  options:\n    chardelay: false\n") : std::string();
    const std::string tcp = quick_ ? "tcp(nodelay)" : "tcp";
    const std::string config = folder_.file("ser2net.yaml");
    {
        // The block closes the stream, so the configuration is fully written before ser2net reads
        // it.
        std::ofstream out(config);
        out << "connection: &raw\n"
            << "  accepter: " << tcp << ",127.0.0.1," << rawPort_ << "\n"
            << "  connector: " << line << "\n"
            << options << "connection: &comport\n"
            << "  accepter: telnet(rfc2217)," << tcp << ",127.0.0.1," << comPortPort_ << "\n"
            << "  connector: " << line << "\n"
            << options;
    }
    const std::string log = folder_.file("ser2net.log");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is opened first because standard error is then duplicated from it. Appending
    // keeps the text of earlier starts in the log.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // -n: in the foreground, -d: no daemon, -c: this configuration only.
    std::string a0 = program, a1 = "-n", a2 = "-d", a3 = "-c", a4 = config;
    // argv takes pointers to writable characters, hence the local strings, which outlive the call.
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
    // posix_spawn returns the error number itself, with 0 for success.
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        error_ = "ser2net could not be started";
        return false;
    }
    // Listening on both ports; the check's own connections open the device
    // and close it again, which changes nothing on the line.
    const double end = Timer() + 10.0;
    while (Timer() < end) {
        int status = 0;
        // This wait has already reaped the child, so pid_ is cleared to keep stop() from
        // signalling a number that may belong to another process.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "ser2net ended at once: " + ReadText(log);
            return false;
        }
        if (listening(rawPort_) && listening(comPortPort_))
            return true;
        Delay(0.01);
    }
    error_ = "ser2net does not listen: " + ReadText(log);
    stop();
    return false;
}

void Ser2Net::stop()
{
    // The guard matters for kill: a pid of 0 means the whole process group, and -1 every process
    // it may signal.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    // Waiting leaves no zombie and ensures that ser2net has let go of the device and ports on
    // return.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string Ser2Net::rawUrl() const
{
    return "socket://127.0.0.1:" + std::to_string(rawPort_);
}

std::string Ser2Net::comPortUrl() const
{
    return "rfc2217://127.0.0.1:" + std::to_string(comPortPort_);
}

} // namespace karvo::test

namespace karvo::test {

SilentHost::SilentHost()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // A backlog of 0 still leaves room for one finished connection on Linux, which the filler
    // takes below. On a failure here port_ stays 0.
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 0) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    port_ = ntohs(address.sin_port);
    // The one connection the queue holds; never accepted.
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The kernel completes this handshake without an accept. If it fails, the place in the queue
    // is still free and the host would not be silent, so the port is withdrawn.
    if (::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        port_ = 0;
}

SilentHost::~SilentHost()
{
    if (filler_ >= 0)
        ::close(filler_);
    if (listener_ >= 0)
        ::close(listener_);
}

} // namespace karvo::test
