// Ports on a serial device server, named as pyserial, picocom and ser2net
// name them: rfc2217://HOST:PORT (Telnet with the COM port option, which
// sets the server's serial line) and socket://HOST:PORT (raw TCP, the
// server's own line settings hold). HOST is a name, an IPv4 address or an
// IPv6 address in brackets ([fe80::1]). Plain C++.
#pragma once

#include <cstddef>
#include <string>

struct NetworkAddress {
    bool comPortOption = false; // rfc2217://: Telnet with the COM port option
    std::string host;           // without the brackets of an IPv6 address
    unsigned short port = 0;
};

// True when `name` starts as a network port does (rfc2217:// or socket://),
// well formed or not: such a name is never looked for as a device file.
bool IsNetworkPortName(const std::string& name);

// Reads a network port's name. False, with the reason in `why`, when it is
// no well-formed rfc2217://HOST:PORT or socket://HOST:PORT.
bool ParseNetworkPort(const std::string& name, NetworkAddress& address, std::string& why);

// Where a network port's name that starts at `from` of a list ends: after
// the digits of its port (so that the ':' inside it separates nothing);
// `from` itself when no network port's name starts there.
std::size_t NetworkPortNameEnd(const std::string& list, std::size_t from);
