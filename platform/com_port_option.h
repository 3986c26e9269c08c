// The client side of the Telnet COM port option (RFC 2217), with which a
// serial device server sets its serial port as the program asks: the
// option's negotiation, the line settings sent once the server agrees, and
// the check of the settings it answers with. Plain C++ over the commands of
// platform/telnet_stream.h; the connection itself is elsewhere.
#pragma once

#include "platform/telnet_stream.h"

#include <string>

namespace comport {

// Client commands; the server answers a command with its code + 100.
constexpr unsigned char kSetBaudRate = 1;
constexpr unsigned char kSetDataSize = 2;
constexpr unsigned char kSetParity = 3;
constexpr unsigned char kSetStopSize = 4;
constexpr unsigned char kSetControl = 5;
constexpr unsigned char kSetLineStateMask = 10;
constexpr unsigned char kSetModemStateMask = 11;
constexpr unsigned char kServerAnswer = 100;

constexpr unsigned char kParityNone = 1;
constexpr unsigned char kControlNoFlowControl = 1;

struct LineSettings {
    unsigned long baudRate = 19200;
    unsigned char dataBits = 8;
    unsigned char stopBits = 1;
};

// Per option, on one side of the connection: asked for and not yet
// answered, and in force.
struct OptionSide {
    bool asked[256] = {};
    bool on[256] = {};
};

class Client {
public:
    enum class Outcome { Pending, Configured, Refused };

    explicit Client(const LineSettings& settings) : settings_(settings) {}

    // What the client sends on connecting: it will speak the COM port option,
    // and binary in both directions without go-aheads.
    std::string start();
    // Takes one command from the stream; returns the bytes to answer with
    // (empty when none). Commands keep coming after the settings were taken
    // (notifications, a renegotiation) and are answered the same way.
    std::string take(const telnet::Command& command);

    Outcome outcome() const { return outcome_; }
    // Why the server's port is not as asked: "the server refuses the COM
    // port option ...", "the server set its baud rate to 9600 instead of
    // 19200", ...
    const std::string& why() const { return why_; }

private:
    std::string settingsRequests() const;
    void checkAnswer(const std::string& data);
    void refuse(const std::string& why);

    LineSettings settings_;
    Outcome outcome_ = Outcome::Pending;
    std::string why_;
    OptionSide ours_;       // what we will do (WILL)
    OptionSide theirs_;     // what the server does (its WILL, our DO)
    unsigned answered_ = 0; // a bit per setting the server confirmed
};

} // namespace comport
