// Negotiating the COM port option and the serial line settings with a
// serial device server.
#include "platform/com_port_option.h"

namespace comport {

namespace {

using namespace telnet;

// The options we take on either side; every other is refused.
bool spoken(unsigned char option)
{
    return option == kOptionBinary || option == kOptionSuppressGoAhead || option == kOptionComPort;
}

std::string setting(unsigned char command, const std::string& value)
{
    return Subnegotiation(kOptionComPort, std::string(1, static_cast<char>(command)) + value);
}

std::string byteValue(unsigned value)
{
    return std::string(1, static_cast<char>(value & 0xFFu));
}

std::string fourBytes(unsigned long value)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFFu);
    return out;
}

unsigned long numberOf(const std::string& bytes)
{
    unsigned long value = 0;
    for (char c : bytes)
        value = (value << 8) | static_cast<unsigned char>(c);
    return value;
}

// The five settings and the bit each sets in `answered_`.
constexpr unsigned kAllAnswered = (1u << kSetBaudRate) | (1u << kSetDataSize) | (1u << kSetParity) |
                                  (1u << kSetStopSize) | (1u << kSetControl);

} // namespace

std::string Client::start()
{
    std::string out;
    for (unsigned char option : {kOptionComPort, kOptionBinary, kOptionSuppressGoAhead}) {
        ours_.asked[option] = true;
        out += Negotiation(kWill, option);
    }
    for (unsigned char option : {kOptionBinary, kOptionSuppressGoAhead}) {
        theirs_.asked[option] = true;
        out += Negotiation(kDo, option);
    }
    return out;
}

std::string Client::settingsRequests() const
{
    return setting(kSetBaudRate, fourBytes(settings_.baudRate)) +
           setting(kSetDataSize, byteValue(settings_.dataBits)) +
           setting(kSetParity, byteValue(kParityNone)) +
           setting(kSetStopSize, byteValue(settings_.stopBits)) +
           setting(kSetControl, byteValue(kControlNoFlowControl)) +
           // No line or modem state notifications: nothing here reads them.
           setting(kSetLineStateMask, byteValue(0)) + setting(kSetModemStateMask, byteValue(0));
}

void Client::refuse(const std::string& why)
{
    if (outcome_ == Outcome::Pending) {
        outcome_ = Outcome::Refused;
        why_ = why;
    }
}

namespace {

// The peer asks for, or agrees to, `option` on `side`: it is on from now
// on, and agreed to with `agree` unless we had asked for it ourselves.
std::string turnOn(OptionSide& side, unsigned char option, unsigned char agree)
{
    if (side.on[option])
        return std::string();
    const bool asked = side.asked[option];
    side.on[option] = true;
    side.asked[option] = false;
    return asked ? std::string() : Negotiation(agree, option);
}

// The peer refuses or ends `option` on `side`; an option that was on is
// confirmed off with `confirm`.
std::string turnOff(OptionSide& side, unsigned char option, unsigned char confirm)
{
    const bool wasOn = side.on[option];
    side.on[option] = false;
    side.asked[option] = false;
    return wasOn ? Negotiation(confirm, option) : std::string();
}

} // namespace

std::string Client::take(const Command& command)
{
    const unsigned char option = command.option;
    switch (command.verb) {
    case kDo: {
        if (!spoken(option))
            return Negotiation(kWont, option);
        const bool first = !ours_.on[option];
        std::string reply = turnOn(ours_, option, kWill);
        if (first && option == kOptionComPort)
            reply += settingsRequests();
        return reply;
    }
    case kDont:
        if (option == kOptionComPort && outcome_ == Outcome::Pending)
            refuse("the server refuses the COM port option (is it a telnet rfc2217 port?)");
        return turnOff(ours_, option, kWont);
    case kWill:
        if (!spoken(option) || option == kOptionComPort)
            return Negotiation(kDont, option);
        return turnOn(theirs_, option, kDo);
    case kWont: return turnOff(theirs_, option, kDont);
    case kSb:
        if (option == kOptionComPort)
            checkAnswer(command.data);
        return std::string();
    default: return std::string();
    }
}

// A server's answer to one of the settings: the value now in force, which
// must be the value asked for.
void Client::checkAnswer(const std::string& data)
{
    if (data.empty() || outcome_ != Outcome::Pending)
        return;
    const unsigned code = static_cast<unsigned char>(data[0]);
    if (code <= kServerAnswer || code > kServerAnswer + kSetControl)
        return; // a notification or the answer to a mask
    const unsigned command = code - kServerAnswer;
    const struct {
        const char* name;
        std::size_t bytes;
        unsigned long asked;
        const char* meaning; // of the value asked for, where a number says little
    } settings[] = {
        {"baud rate", 4, settings_.baudRate, ""},
        {"data size", 1, settings_.dataBits, ""},
        {"parity", 1, kParityNone, " (none)"},
        {"stop size", 1, settings_.stopBits, ""},
        {"flow control", 1, kControlNoFlowControl, " (none)"},
    };
    const auto& wanted = settings[command - kSetBaudRate];
    const std::string value = data.substr(1);
    const unsigned long got = numberOf(value);
    if (value.size() != wanted.bytes || got != wanted.asked)
        return refuse(std::string("the server set its ") + wanted.name + " to " +
                      std::to_string(got) + " instead of " + std::to_string(wanted.asked) +
                      wanted.meaning);
    answered_ |= 1u << command;
    if (answered_ == kAllAnswered)
        outcome_ = Outcome::Configured;
}

} // namespace comport
