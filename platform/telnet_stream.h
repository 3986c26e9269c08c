// The Telnet layer of a network port that speaks the COM port option
// (rfc2217://): what comes off the connection is split into the sensor's
// bytes and the Telnet commands between them, and what goes out has its
// 0xFF bytes doubled. Plain C++, no Qt, so that it can be fuzzed.
//
// On the wire: IAC (0xFF) starts a command. IAC IAC is one data byte 0xFF;
// IAC WILL/WONT/DO/DONT option is a negotiation; IAC SB option ... IAC SE is
// a subnegotiation, whose own 0xFF bytes are doubled too; IAC and any other
// byte is a two-byte command (NOP, GA, ...) that carries nothing for us.
// A command may be split anywhere across reads; the decoder keeps its place.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace telnet {

constexpr unsigned char kIac = 0xFF;
constexpr unsigned char kDont = 0xFE;
constexpr unsigned char kDo = 0xFD;
constexpr unsigned char kWont = 0xFC;
constexpr unsigned char kWill = 0xFB;
constexpr unsigned char kSb = 0xFA;
constexpr unsigned char kSe = 0xF0;

constexpr unsigned char kOptionBinary = 0;
constexpr unsigned char kOptionSuppressGoAhead = 3;
constexpr unsigned char kOptionComPort = 44;

// A subnegotiation longer than this is cut there: a peer that never ends
// one cannot make the decoder grow without bound.
constexpr std::size_t kMaxSubnegotiation = 64;

// A negotiation or a subnegotiation taken out of the stream.
struct Command {
    unsigned char verb = 0;   // kWill, kWont, kDo, kDont or kSb
    unsigned char option = 0; // the option it is about
    std::string data;         // kSb: the bytes between the option and IAC SE, undoubled
    bool operator==(const Command& o) const
    {
        return verb == o.verb && option == o.option && data == o.data;
    }
};

class Decoder {
public:
    // Takes `count` bytes as they came off the connection: appends the data
    // bytes to `data` and the commands completed to `commands`.
    void feed(const char* bytes, std::size_t count, std::string& data,
              std::vector<Command>& commands);

private:
    enum class State { Data, Iac, Verb, SbOption, SbData, SbIac };
    State state_ = State::Data;
    unsigned char verb_ = 0;
    Command sb_;
};

// The data bytes as they go on the wire: every 0xFF doubled.
std::string Escape(const char* bytes, std::size_t count);
// IAC verb option.
std::string Negotiation(unsigned char verb, unsigned char option);
// IAC SB option payload IAC SE, the payload's 0xFF bytes doubled.
std::string Subnegotiation(unsigned char option, const std::string& payload);

} // namespace telnet
