// A real ser2net (the serial device server of Linux machines) on loopback in
// front of a device, for the tests of network ports: a raw TCP accepter
// (socket://) and a Telnet accepter with the COM port option (rfc2217://),
// each on a free port, both configured at a line speed other than the
// program's, so that only the COM port option can set the program's speed.
#pragma once

#include "tests/support/temp_folder.h"

#include <string>
#include <sys/types.h>

namespace karvo::test {

class Ser2Net {
public:
    // The speed ser2net's configuration gives the line.
    static constexpr int kConfiguredBaud = 9600;

    // `quick`: the bytes go on at once both ways (chardelay off: ser2net
    // holds the line's bytes back a little by default, to send them in bigger
    // pieces; and TCP_NODELAY), for figures of speed. Otherwise ser2net's
    // defaults.
    explicit Ser2Net(const std::string& device, bool quick = false);
    ~Ser2Net(); // stops it

    Ser2Net(const Ser2Net&) = delete;
    Ser2Net& operator=(const Ser2Net&) = delete;

    // Starts ser2net (again, on the same ports) and waits until it listens.
    // False, with the reason in error(), when it cannot be started; when it
    // is not installed the reason says how to install it.
    bool start();
    // Stops it (SIGTERM) and waits until it has ended: its connections end.
    void stop();
    const std::string& error() const { return error_; }

    std::string rawUrl() const;     // socket://127.0.0.1:PORT
    std::string comPortUrl() const; // rfc2217://127.0.0.1:PORT

private:
    TempFolder folder_{"karvo-ser2net"};
    std::string device_;
    bool quick_ = false;
    int rawPort_ = 0;
    int comPortPort_ = 0;
    pid_t pid_ = -1;
    std::string error_;
};

// A loopback TCP port nobody listens on now.
int FreeLoopbackPort();

// The speed the line of `device` (a terminal) is set to now, in baud; 0 when
// it cannot be read.
int LineSpeed(const std::string& device);
// Sets that speed (4800 to 115200); false when it cannot be set.
bool SetLineSpeed(const std::string& device, int baud);

} // namespace karvo::test

namespace karvo::test {

// A loopback port whose host takes no more connections and never answers
// them: its one place in the queue is taken, so a connection attempt hears
// nothing, as with a host that is switched off behind a router.
class SilentHost {
public:
    SilentHost();
    ~SilentHost();
    SilentHost(const SilentHost&) = delete;
    SilentHost& operator=(const SilentHost&) = delete;
    int port() const { return port_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

} // namespace karvo::test
