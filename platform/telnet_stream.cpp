// Splitting a Telnet stream into data and commands, and escaping data for it.
#include "platform/telnet_stream.h"

namespace telnet {

// Runs one state machine step per byte, with the state kept in members between calls. FF FD 2C
// goes from Iac to Verb and yields the command kDo with option 44, even when each byte comes in
// its own call.
void Decoder::feed(const char* bytes, std::size_t count, std::string& data,
                   std::vector<Command>& commands)
{
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        switch (state_) {
        case State::Data:
            if (byte == kIac)
                state_ = State::Iac;
            else
                data += static_cast<char>(byte);
            break;
        case State::Iac:
            if (byte == kIac) {
                data += static_cast<char>(byte);
                state_ = State::Data;
            } else if (byte == kWill || byte == kWont || byte == kDo || byte == kDont) {
                verb_ = byte;
                state_ = State::Verb;
            } else if (byte == kSb) {
                state_ = State::SbOption;
            } else {
                state_ = State::Data; // NOP, GA, a stray SE: nothing to keep
            }
            break;
        case State::Verb:
            commands.push_back({verb_, byte, std::string()});
            state_ = State::Data;
            break;
        case State::SbOption:
            sb_ = {kSb, byte, std::string()};
            state_ = State::SbData;
            break;
        case State::SbData:
            // Past the limit bytes are dropped but the state still advances, so the closing IAC SE
            // is found and the command is delivered with its first 64 bytes.
            if (byte == kIac)
                state_ = State::SbIac;
            else if (sb_.data.size() < kMaxSubnegotiation)
                sb_.data += static_cast<char>(byte);
            break;
        case State::SbIac:
            if (byte == kIac) {
                if (sb_.data.size() < kMaxSubnegotiation)
                    sb_.data += static_cast<char>(byte);
                state_ = State::SbData;
            } else if (byte == kSe) {
                commands.push_back(sb_);
                state_ = State::Data;
            } else {
                // A command inside a subnegotiation is a broken peer: the
                // subnegotiation ends there and the byte is read as the
                // command it starts, so that what follows is not swallowed.
                commands.push_back(sb_);
                state_ = State::Iac;
                // Steps back so that the loop reads this byte again in state Iac. At index 0 the
                // unsigned counter wraps around and the loop's increment brings it back to 0. For
                // IAC SB 44 1 IAC DO 3 this gives the subnegotiation with data 1, then kDo with
                // option 3.
                --i;
            }
            break;
        }
    }
}

std::string Escape(const char* bytes, std::size_t count)
{
    std::string out;
    // Leaves room for four doubled bytes; with more of them the string simply grows.
    out.reserve(count + 4);
    for (std::size_t i = 0; i < count; ++i) {
        out += bytes[i];
        if (static_cast<unsigned char>(bytes[i]) == kIac)
            out += bytes[i];
    }
    return out;
}

std::string Negotiation(unsigned char verb, unsigned char option)
{
    // Built from a list of characters, so that option 0 stays in the string as a byte and does not
    // end it.
    return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

std::string Subnegotiation(unsigned char option, const std::string& payload)
{
    std::string out = {static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(option)};
    // Only the payload is escaped; the framing IAC bytes must stay single to be read as commands.
    // Option 44 with payload 01 FF becomes FF FA 2C 01 FF FF FF F0.
    out += Escape(payload.data(), payload.size());
    out += static_cast<char>(kIac);
    out += static_cast<char>(kSe);
    return out;
}

} // namespace telnet
