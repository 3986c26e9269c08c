// The Telnet layer of rfc2217:// ports, byte for byte: the decoder keeps
// the sensor's bytes and takes the commands out, wherever the reads split
// them; the COM port option's client asks for 19200 8N1 and checks what the
// server answers. Also the names of network ports and the port lists that
// hold them.
#include "platform/com_port_option.h"
#include "platform/network_address.h"
#include "platform/serial.h"
#include "platform/telnet_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Values are ints so that bytes above 0x7F can stand in a braced list without a narrowing error.
// Each is appended as one char, so zero bytes stay in the string instead of ending it, as they
// would in a string literal passed as a C string.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// Kept as int, not char, so they mix with plain numbers in the lists given to bytes() and
// initialise a Command's verb without a sign change.
const int IAC = 0xFF, SB = 0xFA, SE = 0xF0, WILL = 0xFB, WONT = 0xFC, DO = 0xFD, DONT = 0xFE;
const int NOP = 0xF1, COMPORT = 44;

// One conversation with the decoder. Each element of reads becomes one feed() call, so where a
// list is cut is part of the case.
struct DecodeCase {
    const char* name;
    std::vector<std::string> reads; // as they come off the connection
    std::string data;               // the sensor's bytes
    // In the order they arrive. The third member is empty for a negotiation verb; for SB it holds
    // the payload after the option byte, with doubled FFs already made single and the closing IAC
    // SE left out.
    std::vector<telnet::Command> commands;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase. Without it a failure would print the parameter in a generic form instead of by name.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Holds no state; it only carries the parameter. Its instances run under the suite name
// Cases/TelnetDecode, which keeps them apart from the plain TEST of the same suite name further
// down.
class TelnetDecode : public ::testing::TestWithParam<DecodeCase> {};

// The split cases need the decoder to remember an unfinished sequence between reads. In
// DoubledFFSplitAtAReadsEnd the first read ends in a lone FF that may not be delivered or dropped
// yet; only the FF opening the second read makes it one data byte. In the last case IAC WILL
// arrives before IAC SE: the payload collected so far, 106, is handed out as a command, then WILL
// 3, and 0x44 is data again.
const DecodeCase kDecodeCases[] = {
    {"PlainBytes", {bytes({0x00, 0xAA, 0x12})}, bytes({0x00, 0xAA, 0x12}), {}},
    {"DoubledFFIsOneDataByte", {bytes({0x01, IAC, IAC, 0x02})}, bytes({0x01, 0xFF, 0x02}), {}},
    {"DoubledFFSplitAtAReadsEnd",
     {bytes({0x01, IAC}), bytes({IAC, 0x02})},
     bytes({0x01, 0xFF, 0x02}),
     {}},
    {"FFFFFFFFIsTwoDataBytes", {bytes({IAC, IAC, IAC}), bytes({IAC})}, bytes({0xFF, 0xFF}), {}},
    {"NegotiationSplitInThree",
     {bytes({0x10, IAC}), bytes({DO}), bytes({COMPORT, 0x11})},
     bytes({0x10, 0x11}),
     {{DO, COMPORT, ""}}},
    {"NotificationBetweenFrameBytes",
     {bytes({0x00, 0xAA, IAC, SB, COMPORT, 107, 0x30, IAC, SE, 0x00, 0x08})},
     bytes({0x00, 0xAA, 0x00, 0x08}),
     {{SB, COMPORT, bytes({107, 0x30})}}},
    {"SubnegotiationSplitEverywhere",
     {bytes({0x05, IAC}), bytes({SB}), bytes({COMPORT}), bytes({101, 0x00}), bytes({0x00, 0x4B}),
      bytes({0x00, IAC}), bytes({SE}), bytes({0x06})},
     bytes({0x05, 0x06}),
     {{SB, COMPORT, bytes({101, 0x00, 0x00, 0x4B, 0x00})}}},
    {"DoubledFFInsideASubnegotiation",
     {bytes({IAC, SB, COMPORT, 101, IAC}), bytes({IAC, 0x00, 0x00, 0x00, IAC, SE})},
     "",
     {{SB, COMPORT, bytes({101, 0xFF, 0x00, 0x00, 0x00})}}},
    {"TwoByteCommandsCarryNothing",
     {bytes({0x01, IAC, NOP, 0x02, IAC, 0xF9, 0x03})},
     bytes({0x01, 0x02, 0x03}),
     {}},
    {"EveryNegotiationVerb",
     {bytes({IAC, WILL, 3, IAC, WONT, 1, IAC, DO, 0, IAC, DONT, 5})},
     "",
     {{WILL, 3, ""}, {WONT, 1, ""}, {DO, 0, ""}, {DONT, 5, ""}}},
    {"ACommandBreakingASubnegotiationIsRead",
     {bytes({IAC, SB, COMPORT, 106, IAC, WILL, 3, 0x44})},
     bytes({0x44}),
     {{SB, COMPORT, bytes({106})}, {WILL, 3, ""}}},
};

// The case's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TelnetDecode, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace

TEST_P(TelnetDecode, KeepsTheSensorsBytesAndTakesTheCommandsOut)
{
    // A reference is enough, as the parameter outlives the test body.
    const DecodeCase& c = GetParam();
    // One decoder serves all reads of the case, since its state has to carry over. feed() adds to
    // data and commands, so after the loop they hold the whole conversation.
    telnet::Decoder decoder;
    std::string data;
    std::vector<telnet::Command> commands;
    for (const std::string& read : c.reads)
        decoder.feed(read.data(), read.size(), data, commands);
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(commands, c.commands);

    // Byte by byte gives the same.
    telnet::Decoder single;
    std::string oneByOne;
    std::vector<telnet::Command> oneByOneCommands;
    for (const std::string& read : c.reads)
        for (char b : read)
            single.feed(&b, 1, oneByOne, oneByOneCommands);
    EXPECT_EQ(oneByOne, c.data);
    EXPECT_EQ(oneByOneCommands, c.commands);
}

TEST(TelnetEncode, DoublesFFAndRoundTrips)
{
    // Three FFs in a row show that each one is doubled by itself: 7 bytes become 10 on the wire,
    // and the decoder must pair the six FFs back into three.
    const std::string frame = bytes({0x00, 0x55, 0xFF, 0xFF, 0xFF, 0x00, 0x12});
    const std::string wire = telnet::Escape(frame.data(), frame.size());
    EXPECT_EQ(wire, bytes({0x00, 0x55, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x12}));
    telnet::Decoder decoder;
    std::string back;
    std::vector<telnet::Command> commands;
    decoder.feed(wire.data(), wire.size(), back, commands);
    EXPECT_EQ(back, frame);
    EXPECT_TRUE(commands.empty());

    // Only the payload is escaped. The IAC bytes of the opening IAC SB and the closing IAC SE stay
    // single, or the receiver would take them for data.
    EXPECT_EQ(telnet::Subnegotiation(COMPORT, bytes({1, 0, 0, 0xFF, 0})),
              bytes({IAC, SB, COMPORT, 1, 0, 0, IAC, IAC, 0, IAC, SE}));
}

// A server that never sends IAC SE must not make the payload grow without limit. Bytes over the
// limit are dropped, but the decoder stays inside the subnegotiation until its end comes.
TEST(TelnetDecode, AnEndlessSubnegotiationStaysBounded)
{
    telnet::Decoder decoder;
    std::string data;
    std::vector<telnet::Command> commands;
    const std::string start = bytes({IAC, SB, COMPORT});
    decoder.feed(start.data(), start.size(), data, commands);
    // Has to be longer than kMaxSubnegotiation, otherwise the limit isn't reached and the size
    // check below fails.
    const std::string filler(100000, 'x');
    decoder.feed(filler.data(), filler.size(), data, commands);
    const std::string end = bytes({IAC, SE, 0x07});
    decoder.feed(end.data(), end.size(), data, commands);
    // Fatal, because the next line indexes the first command.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].data.size(), telnet::kMaxSubnegotiation);
    // None of the filler may spill into the sensor's bytes; only the byte after IAC SE is data.
    EXPECT_EQ(data, bytes({0x07}));
}

namespace {

// What a server's bytes make the client answer, through the decoder.
std::string answer(comport::Client& client, const std::string& fromServer)
{
    // New for each call, so fromServer must hold whole commands: one cut at the end would not be
    // continued by the next call. What lasts between calls is the client's own state.
    telnet::Decoder decoder;
    std::string data;
    std::vector<telnet::Command> commands;
    decoder.feed(fromServer.data(), fromServer.size(), data, commands);
    std::string reply;
    for (const telnet::Command& c : commands)
        reply += client.take(c);
    return reply;
}

std::string settingAnswer(int command, std::initializer_list<int> value)
{
    // Parentheses matter here: they make a string of one character, while braces would make one of
    // two. The offset added to the command number tells a server's answer from the client's
    // request.
    std::string payload(1, static_cast<char>(comport::kServerAnswer + command));
    payload += bytes(value);
    return telnet::Subnegotiation(COMPORT, payload);
}

// The answers that agree with the request. The speed is four bytes, high byte first: 0x4B00 is 75
// * 256 = 19200. Then come 8 data bits, parity 1 (none), stop size 1 and flow control 1 (none).
const std::string kAllTaken = settingAnswer(1, {0x00, 0x00, 0x4B, 0x00}) + settingAnswer(2, {8}) +
                              settingAnswer(3, {1}) + settingAnswer(4, {1}) + settingAnswer(5, {1});

} // namespace

// The negotiation ser2net runs, and the settings 19200 8N1 without flow
// control, 0x4B00 being 19200.
TEST(ComPortOption, AsksFor19200EightNoneOneAndChecksTheAnswers)
{
    comport::Client client({19200, 8, 1});
    // Options 0 (binary) and 3 (suppress go ahead) are asked for in both directions, COM port only
    // as something the client will do. No setting is sent yet; those wait for the server's DO
    // COMPORT.
    EXPECT_EQ(client.start(),
              bytes({IAC, WILL, COMPORT, IAC, WILL, 0, IAC, WILL, 3, IAC, DO, 0, IAC, DO, 3}));
    // ser2net's greeting: it asks for echo, which is refused; DO COM-PORT
    // brings the settings.
    const std::string settings = answer(client, bytes({IAC, WILL, 3, IAC, DO, 3, IAC, WILL, 1, IAC,
                                                       DO, 0, IAC, WILL, 0, IAC, DO, COMPORT}));
    // The server's WILL and DO for options 0 and 3 only confirm what start() asked for, so they
    // get no reply; answering a confirmation could make both ends go on for ever. Commands 10 and
    // 11 set the line state and modem state masks to 0, which asks for no notifications.
    const std::string expected = bytes({IAC, DONT, 1}) +
                                 telnet::Subnegotiation(COMPORT, bytes({1, 0, 0, 0x4B, 0})) +
                                 telnet::Subnegotiation(COMPORT, bytes({2, 8})) +
                                 telnet::Subnegotiation(COMPORT, bytes({3, 1})) +
                                 telnet::Subnegotiation(COMPORT, bytes({4, 1})) +
                                 telnet::Subnegotiation(COMPORT, bytes({5, 1})) +
                                 telnet::Subnegotiation(COMPORT, bytes({10, 0})) +
                                 telnet::Subnegotiation(COMPORT, bytes({11, 0}));
    EXPECT_EQ(settings, expected);
    // Sending the settings is not enough; the outcome stays open until the server has answered
    // them.
    EXPECT_EQ(client.outcome(), comport::Client::Outcome::Pending);

    // A notification is no answer; then the five answers.
    EXPECT_EQ(answer(client, settingAnswer(7, {0x30})), "");
    EXPECT_EQ(client.outcome(), comport::Client::Outcome::Pending);
    EXPECT_EQ(answer(client, kAllTaken), "");
    // The two masks have had no answer at this point, so the outcome rests on the five settings
    // alone.
    EXPECT_EQ(client.outcome(), comport::Client::Outcome::Configured);
    // Later negotiations are still answered: an unknown option refused.
    EXPECT_EQ(answer(client, bytes({IAC, DO, 24})), bytes({IAC, WONT, 24}));
}

TEST(ComPortOption, ARefusalIsAnOpenFailureWithItsReason)
{
    // One wrong answer is enough to refuse, even while the other settings are unanswered. In
    // OtherSpeed, 0x2580 is 37 * 256 + 128 = 9600, and the reason gives both the speed set and the
    // one asked for.
    const struct {
        const char* name;
        std::string fromServer;
        std::string why;
    } cases[] = {
        {"OptionRefused", bytes({IAC, DONT, COMPORT}),
         "the server refuses the COM port option (is it a telnet rfc2217 port?)"},
        {"OtherSpeed", bytes({IAC, DO, COMPORT}) + settingAnswer(1, {0, 0, 0x25, 0x80}),
         "the server set its baud rate to 9600 instead of 19200"},
        {"OtherDataBits", bytes({IAC, DO, COMPORT}) + settingAnswer(2, {7}),
         "the server set its data size to 7 instead of 8"},
        {"Parity", bytes({IAC, DO, COMPORT}) + settingAnswer(3, {3}),
         "the server set its parity to 3 instead of 1 (none)"},
        {"StopBits", bytes({IAC, DO, COMPORT}) + settingAnswer(4, {2}),
         "the server set its stop size to 2 instead of 1"},
        {"FlowControl", bytes({IAC, DO, COMPORT}) + settingAnswer(5, {3}),
         "the server set its flow control to 3 instead of 1 (none)"},
    };
    for (const auto& c : cases) {
        // A new client for each case, as a refusal would otherwise carry over into the next. The
        // replies are ignored; only the outcome and its reason count here.
        comport::Client client({19200, 8, 1});
        client.start();
        answer(client, c.fromServer);
        EXPECT_EQ(client.outcome(), comport::Client::Outcome::Refused) << c.name;
        EXPECT_EQ(client.why(), c.why) << c.name;
    }
}

TEST(NetworkPortName, ReadsBothFormsAndNamesWhatIsWrong)
{
    // For rejected names host and port are fillers and only the reason is compared; for accepted
    // ones the reason is not looked at. The port rows test both sides of the range, 0 and 65536,
    // and "40a" must not pass as 40. Brackets are taken off the host of an IPv6 name.
    const struct {
        const char* name;
        bool ok;
        bool comPort;
        const char* host;
        int port;
        const char* why;
    } cases[] = {
        {"rfc2217://10.0.0.5:4001", true, true, "10.0.0.5", 4001, ""},
        {"socket://line-3.plant.example:2000", true, false, "line-3.plant.example", 2000, ""},
        {"rfc2217://[fe80::1]:4001", true, true, "fe80::1", 4001, ""},
        {"socket://[::1]:65535", true, false, "::1", 65535, ""},
        {"rfc2217://10.0.0.5", false, false, "", 0, "no port number (HOST:PORT)"},
        {"socket://:4001", false, false, "", 0, "no host name or address before the port"},
        {"socket://host:0", false, false, "", 0, "the port is a number from 1 to 65535"},
        {"socket://host:65536", false, false, "", 0, "the port is a number from 1 to 65535"},
        {"socket://host:40a", false, false, "", 0, "the port is a number from 1 to 65535"},
        {"socket://fe80::1:4001", false, false, "", 0,
         "an IPv6 address goes in brackets before the port: [ADDRESS]:PORT"},
        {"rfc2217://[fe80::1:4001", false, false, "", 0,
         "an IPv6 address goes in brackets before the port: [ADDRESS]:PORT"},
        {"/dev/ttyUSB0", false, false, "", 0,
         "not a network port (rfc2217://HOST:PORT or socket://HOST:PORT)"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that no case can pass on values left by the one before.
        NetworkAddress address;
        std::string why;
        EXPECT_EQ(ParseNetworkPort(c.name, address, why), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(address.comPortOption, c.comPort) << c.name;
            EXPECT_EQ(address.host, c.host) << c.name;
            EXPECT_EQ(address.port, c.port) << c.name;
        } else {
            EXPECT_EQ(why, c.why) << c.name;
        }
    }
}

// KARVO_PORTS: ':' separates the entries as before; a network port's name
// is one entry, its own colons included.
TEST(PortList, NetworkPortsAreOneEntryEach)
{
    using List = std::vector<std::string>;
    const struct {
        const char* list;
        char separator;
        List devices;
    } cases[] = {
        {"/dev/ttyUSB1:/dev/ttyUSB0", ':', {"/dev/ttyUSB1", "/dev/ttyUSB0"}},
        {"::/dev/ttyS0:", ':', {"/dev/ttyS0"}},
        {":", ':', {}},
        {"rfc2217://10.0.0.5:4001", ':', {"rfc2217://10.0.0.5:4001"}},
        {"/dev/ttyUSB0:rfc2217://10.0.0.5:4001:socket://[fe80::1]:4002:/dev/ttyS0",
         ':',
         {"/dev/ttyUSB0", "rfc2217://10.0.0.5:4001", "socket://[fe80::1]:4002", "/dev/ttyS0"}},
        {"socket://box:2000:socket://box:2001", ':', {"socket://box:2000", "socket://box:2001"}},
        // Malformed names stay whole enough to be reported as they were given.
        {"rfc2217://10.0.0.5:/dev/ttyS0", ':', {"rfc2217://10.0.0.5", "/dev/ttyS0"}},
        {"COM3;rfc2217://10.0.0.5:4001;COM4", ';', {"COM3", "rfc2217://10.0.0.5:4001", "COM4"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitPortList(c.list, c.separator), c.devices) << c.list;
}
