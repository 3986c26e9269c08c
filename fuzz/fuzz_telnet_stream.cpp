// The Telnet layer of rfc2217:// ports on any stream. The input is read as
// a script of what a server sends (the sensor's bytes, negotiations,
// subnegotiations, two-byte commands); the script is put on the wire as
// Telnet does and fed to the decoder in pieces whose lengths come from the
// input too. The run checks that exactly the sensor's bytes come out, in
// order, and exactly the commands, wherever the pieces split them. The raw
// input itself is then fed as a stream and its commands handed to the COM
// port option's client, which must neither crash nor grow.
#include "platform/com_port_option.h"
#include "platform/telnet_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Script {
    std::string wire;
    std::string data;
    std::vector<telnet::Command> commands;
};

Script scriptFrom(const std::uint8_t* in, std::size_t size)
{
    Script s;
    std::size_t i = 0;
    auto next = [&]() -> std::uint8_t { return i < size ? in[i++] : 0; };
    while (i < size) {
        const std::uint8_t token = next();
        switch (token % 8) {
        case 5: {
            const auto verb = static_cast<unsigned char>(telnet::kWill + next() % 4);
            const unsigned char option = next();
            s.wire += telnet::Negotiation(verb, option);
            s.commands.push_back({verb, option, std::string()});
            break;
        }
        case 6: {
            const unsigned char option = next();
            std::string payload;
            for (std::size_t n = next() % 16; n > 0; --n)
                payload += static_cast<char>(next());
            s.wire += telnet::Subnegotiation(option, payload);
            s.commands.push_back({telnet::kSb, option, payload});
            break;
        }
        case 7:
            s.wire += static_cast<char>(telnet::kIac);
            s.wire += static_cast<char>(0xF1 + next() % 9); // NOP .. GA
            break;
        default: {
            const char byte = static_cast<char>(next());
            s.data += byte;
            s.wire += telnet::Escape(&byte, 1);
        }
        }
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned pieces = in[0];
    const Script script = scriptFrom(in + 1, size - 1);

    telnet::Decoder decoder;
    std::string data;
    std::vector<telnet::Command> commands;
    unsigned seed = pieces;
    for (std::size_t at = 0; at < script.wire.size();) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t length =
            std::min<std::size_t>(1 + (seed >> 16) % 9, script.wire.size() - at);
        decoder.feed(script.wire.data() + at, length, data, commands);
        at += length;
    }
    if (data != script.data || !(commands == script.commands))
        std::abort();

    // Anything at all, as one stream, through the client.
    telnet::Decoder raw;
    std::string rawData;
    std::vector<telnet::Command> rawCommands;
    raw.feed(reinterpret_cast<const char*>(in), size, rawData, rawCommands);
    if (rawData.size() > size)
        std::abort();
    comport::Client client({19200, 8, 1});
    client.start();
    for (const telnet::Command& c : rawCommands) {
        if (c.data.size() > telnet::kMaxSubnegotiation)
            std::abort();
        const std::string reply = client.take(c);
        // An answer is at most a negotiation and the settings.
        if (reply.size() > 256)
            std::abort();
    }
    return 0;
}
