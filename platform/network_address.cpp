// Reading rfc2217://HOST:PORT and socket://HOST:PORT.
#include "platform/network_address.h"

namespace {

constexpr const char* kComPortScheme = "rfc2217://";
constexpr const char* kRawScheme = "socket://";

bool startsWith(const std::string& text, std::size_t at, const std::string& prefix)
{
    // `at` may equal the text's length but not exceed it, or compare throws. A text shorter than
    // the prefix simply does not match, and case counts.
    return text.compare(at, prefix.size(), prefix) == 0;
}

// The length of the scheme at `at` ("rfc2217://" or "socket://"), 0 when none.
std::size_t schemeLength(const std::string& text, std::size_t at)
{
    for (const std::string scheme : {kComPortScheme, kRawScheme})
        if (startsWith(text, at, scheme))
            return scheme.size();
    return 0;
}

bool allDigits(const std::string& text)
{
    // An empty text needs its own test, since the search finds no wrong character in it either.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

bool IsNetworkPortName(const std::string& name)
{
    return schemeLength(name, 0) > 0;
}

// Splits the name into host and port, then checks both. `address` is written only once every check
// has passed, so a failure leaves it as it was and sets `why` alone.
bool ParseNetworkPort(const std::string& name, NetworkAddress& address, std::string& why)
{
    const std::size_t scheme = schemeLength(name, 0);
    if (scheme == 0) {
        why = "not a network port (rfc2217://HOST:PORT or socket://HOST:PORT)";
        return false;
    }
    const std::string rest = name.substr(scheme);
    std::string host;
    std::string port;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        // The length is tested before the character after the bracket is read. "[::1]:2217" has
        // its bracket at 4, giving host "::1" and port "2217".
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
            why = "an IPv6 address goes in brackets before the port: [ADDRESS]:PORT";
            return false;
        }
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        // Splitting at the last colon leaves any other colon in the host, where the check below
        // catches a bare IPv6 address such as "::1:2217".
        const std::size_t colon = rest.rfind(':');
        if (colon == std::string::npos) {
            why = "no port number (HOST:PORT)";
            return false;
        }
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (host.find(':') != std::string::npos) {
            why = "an IPv6 address goes in brackets before the port: [ADDRESS]:PORT";
            return false;
        }
    }
    // Both branches meet here: "[]:80" arrives with an empty host.
    if (host.empty() || host.find_first_of("/[] ") != std::string::npos) {
        why = "no host name or address before the port";
        return false;
    }
    // The digit and length tests run before std::stoul, so it can neither throw nor overflow.
    // Leading zeros count towards the five: "00080" is port 80, "000080" is refused.
    if (!allDigits(port) || port.size() > 5 || std::stoul(port) == 0 || std::stoul(port) > 65535) {
        why = "the port is a number from 1 to 65535";
        return false;
    }
    address.comPortOption = startsWith(name, 0, kComPortScheme);
    address.host = host;
    address.port = static_cast<unsigned short>(std::stoul(port));
    return true;
}

std::size_t NetworkPortNameEnd(const std::string& list, std::size_t from)
{
    const std::size_t scheme = schemeLength(list, from);
    if (scheme == 0)
        return from;
    std::size_t at = from + scheme;
    if (at < list.size() && list[at] == '[') {
        const std::size_t close = list.find(']', at);
        // An unclosed bracket takes the rest of the list.
        at = close == std::string::npos ? list.size() : close + 1;
    } else {
        // The first colon ends the host here, unlike in ParseNetworkPort, because later colons may
        // belong to the names that follow.
        const std::size_t colon = list.find(':', at);
        at = colon == std::string::npos ? list.size() : colon;
    }
    // The port: a ':' and the digits after it (a ':' without digits is the
    // separator after a name that lacks its port).
    if (at + 1 < list.size() && list[at] == ':' && list[at + 1] >= '0' && list[at + 1] <= '9') {
        ++at;
        while (at < list.size() && list[at] >= '0' && list[at] <= '9')
            ++at;
    }
    return at;
}
