// A sensor behind a serial device server: the program reaches the simulated
// sensor through a real ser2net on loopback, raw (socket://) and with the
// Telnet COM port option (rfc2217://), which must set the line to 19200 8N1
// although ser2net's own configuration says 9600. Also the faults of a
// network port: nothing listening, a name that does not resolve, a host
// that does not answer, a server that goes away and comes back.
#include "tests/support/loop_stop.h"
#include "tests/support/program_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/ser2net.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include "app/reconnect.h"
#include "gui/port_list.h"
#include "gui/sensor_banks.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/port_setup.h"
#include "platform/serial.h"
#include "platform/test_hooks.h"
#include "platform/ui.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <functional>
#include <memory>
#include <string>

using namespace karvo::test;
namespace sim = karvo::sim;

namespace {

// Words with 0xFF bytes in every place: 0xFF doubles on the Telnet line.
const sim::Bank kNetworkBank0 = {0xFFFF, 0xFF00, 0x00FF, 0xFFFE, 500, 50, 0, 3,
                                 1,      1024,   512,    20,     20,  1,  1};
const sim::Bank kNetworkBank1 = {0xFF, 0xFFFF, 0, 0,    0,      0,     0,     0,
                                 0,    0,      0, 1024, 0xFF00, 30000, 0xFFFF};
const sim::Bank kSent0 = {0xFF00, 0xFFFF, 0xFFFF, 0x00FF, 500, 50, 0, 3,
                          1,      1024,   512,    20,     20,  1,  1};

constexpr double kShortPatience = 1.0; // a network open's patience where it is not the subject

struct ServerKind {
    const char* name;
    bool comPortOption;
};

void PrintTo(const ServerKind& kind, std::ostream* os)
{
    *os << kind.name;
}

class NetworkPortTest : public ProgramTest, public ::testing::WithParamInterface<ServerKind> {
protected:
    NetworkPortTest() { startInSetUp = false; }

    void SetUp() override
    {
        ProgramTest::SetUp();
        SetNetworkPortPatience(kShortPatience);
        server = std::make_unique<Ser2Net>(sensor->devicePath());
        ASSERT_TRUE(server->start()) << server->error();
        SetPorts({url()});
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        server.reset();
        SetNetworkPortPatience(5.0);
    }
    void Arrange(sim::SimSensor& s) override
    {
        s.setRamBank(0, kNetworkBank0);
        s.setRamBank(1, kNetworkBank1);
    }

    std::string url() const
    {
        return GetParam().comPortOption ? server->comPortUrl() : server->rawUrl();
    }
    bool connected(double seconds = 5.0)
    {
        const std::string firmware = sensor->identity().firmwareText;
        return PumpUntil([&] { return StatusText() == firmware; }, seconds);
    }

    std::unique_ptr<Ser2Net> server;
};

const ServerKind kServerKinds[] = {{"Raw", false}, {"ComPortOption", true}};

} // namespace

// The connection sequence runs as on a local port, and a parameter set full
// of 0xFF bytes comes and goes word for word. Only the COM port option sets
// the line: ser2net's raw port keeps its own 9600.
TEST_P(NetworkPortTest, ConnectsAndCarriesEveryByteBothWays)
{
    // Neither ser2net's speed nor the program's to begin with.
    ASSERT_TRUE(SetLineSpeed(sensor->devicePath(), 4800));
    Start();
    ASSERT_TRUE(connected()) << StatusText();
    EXPECT_EQ(RequestCommands(*sensor), (std::vector<int>{5, 10, 2, 2, 9, 9, 9, 9, 7}));
    EXPECT_EQ(LineSpeed(sensor->devicePath()),
              GetParam().comPortOption ? 19200 : Ser2Net::kConfiguredBaud);

    unsigned short payload[kSensorBankWords] = {};
    unsigned short words[kSensorBankWords] = {};
    ASSERT_EQ(ReadSensorBanks(RAM, payload, words), 1) << szStatus;
    EXPECT_TRUE(std::equal(kNetworkBank0.begin(), kNetworkBank0.end(), words));
    EXPECT_TRUE(std::equal(kNetworkBank1.begin(), kNetworkBank1.end(), words + 15));

    std::copy(kSent0.begin(), kSent0.end(), words);
    ASSERT_EQ(WriteSensorBanks(RAM, words), 2) << "both banks went out";
    EXPECT_TRUE(PumpUntil([&] { return sensor->ramBank(0) == kSent0; }));
    EXPECT_EQ(sensor->ramBank(1), kNetworkBank1);
}

// The live loop runs through the server at the sensor's pace.
TEST_P(NetworkPortTest, TheLiveLoopRuns)
{
    Start();
    ASSERT_TRUE(connected()) << StatusText();
    sensor->clearWire();
    RunFor(0.5, [this] { return RequestsOf(*sensor, 8) > 10; });
    const std::vector<int> commands = RequestCommands(*sensor);
    EXPECT_GT(std::count(commands.begin(), commands.end(), 8), 10) << "raw frames asked";
    EXPECT_NE(StatusText(), "Timeout RS232-Line!");
    EXPECT_EQ(sensor->discardedBytes(), 0u) << "no Telnet byte reached the sensor";
}

// The server goes away: the port is lost as a pulled adapter is, and when
// the server answers again the watch connects as at start-up.
TEST_P(NetworkPortTest, AServerThatStopsIsLostAndReconnectedWhenBack)
{
    Start();
    ASSERT_TRUE(connected()) << StatusText();
    server->stop();
    ASSERT_TRUE(PumpUntil([] { return !ComIsOpen(com); }));
    EXPECT_EQ(StatusText(), kPortLostText);
    Pump(1.2); // a look of the watch finds nothing and connects to nothing
    EXPECT_EQ(StatusText(), kPortLostText);

    sensor->clearWire();
    ASSERT_TRUE(server->start()) << server->error();
    ASSERT_TRUE(connected(8.0)) << StatusText();
    EXPECT_TRUE(ComIsOpen(com));
    EXPECT_EQ(RequestCommands(*sensor), (std::vector<int>{5, 10, 2, 2, 9, 9, 9, 9, 7}));
    if (GetParam().comPortOption) {
        EXPECT_EQ(LineSpeed(sensor->devicePath()), 19200);
    }
}

// A line that floods the port: the bytes that wait for the program stay
// within the input queue's bound (the rest waits in the system and the
// server), and once the flood stops the line works as before.
TEST_P(NetworkPortTest, AFloodStaysWithinTheInputQueue)
{
    Start();
    ASSERT_TRUE(connected()) << StatusText();
    RemoveReceiveCallback(); // nobody reads: the queue fills
    sim::Fault flood;
    flood.kind = sim::Fault::Kind::Flood;
    flood.length = 4096;
    flood.interval = 0.01;
    sensor->setFault(flood);
    int most = 0;
    PumpUntil(
        [&] {
            most = std::max(most, GetInQLen(com));
            return false;
        },
        1.0);
    EXPECT_EQ(most, 4096) << "the queue filled to its bound and no further";
    sensor->clearFaults();
    EXPECT_EQ(FlushInQ(com), 0);
    InstallReceiveCallback();

    unsigned short payload[kSensorBankWords] = {};
    unsigned short words[kSensorBankWords] = {};
    ASSERT_TRUE(PumpUntil([&] { return ReadSensorBanks(RAM, payload, words) == 1; }, 10.0))
        << szStatus;
    EXPECT_TRUE(std::equal(kNetworkBank0.begin(), kNetworkBank0.end(), words));
}

INSTANTIATE_TEST_SUITE_P(Ser2Net, NetworkPortTest, ::testing::ValuesIn(kServerKinds),
                         [](const auto& p) { return std::string(p.param.name); });

namespace {

class NetworkPortOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        static char arg0[] = "karvo_tests";
        static char* argv[] = {arg0, nullptr};
        ASSERT_EQ(InitRunTime(1, argv), 0);
        SetNetworkPortPatience(kShortPatience);
    }
    void TearDown() override
    {
        CloseCom(1);
        SetNetworkPortPatience(5.0);
        unsetenv("KARVO_PORTS");
    }
    static int open() { return OpenComConfig(1, "", 19200, NO_PARITY, 8, 1, 4096, 4096); }
};

} // namespace

// Each failure has its code (and so its status text) and its reason.
TEST_F(NetworkPortOpen, FailuresNameTheirReason)
{
    sim::SimSensor sensor;
    Ser2Net server(sensor.devicePath());
    ASSERT_TRUE(server.start()) << server.error();
    SilentHost silent;
    ASSERT_NE(silent.port(), 0);
    const std::string refused = std::to_string(FreeLoopbackPort());
    const std::string rawPort = server.rawUrl().substr(std::string("socket://").size());
    const struct {
        std::string url;
        int code;
        std::string reason;
    } cases[] = {
        {"socket://127.0.0.1:" + refused, kComCannotOpen,
         "connection refused (nothing listens at that port)"},
        {"rfc2217://localhost:" + refused, kComCannotOpen,
         "connection refused (nothing listens at that port)"},
        {"rfc2217://karvo-no-such-host.invalid:4001", kComNoPortFound,
         "host not found (the name does not resolve)"},
        {"socket://127.0.0.1:" + std::to_string(silent.port()), kComCannotOpen,
         "no answer from the host"},
        // A raw port answers no Telnet: the COM port option is never taken.
        {"rfc2217://" + rawPort, kComCannotOpen,
         "the server did not take the line settings (is it a telnet rfc2217 port?)"},
        {"rfc2217://10.0.0.5", kComNoPortFound, "no port number (HOST:PORT)"},
    };
    for (const auto& c : cases) {
        SetPorts({c.url});
        const double start = Timer();
        EXPECT_EQ(open(), c.code) << c.url;
        EXPECT_EQ(LastComOpenError(), c.url + ": " + c.reason);
        EXPECT_LT(Timer() - start, 3 * kShortPatience) << c.url << " gives up in time";
        EXPECT_FALSE(ComIsOpen(1));
    }
    SetPorts({"socket://[::1]:" + refused});
    EXPECT_EQ(open(), kComCannotOpen) << "an IPv6 address in brackets";
}

// Closing the port from inside the events a waiting open processes (the
// window closed, another port picked) ends the attempt at once.
TEST_F(NetworkPortOpen, ClosingThePortEndsAnAttemptAtOnce)
{
    SilentHost silent;
    SetPorts({"rfc2217://127.0.0.1:" + std::to_string(silent.port())});
    SetNetworkPortPatience(30.0);
    CallAfter(
        0.2, [](void*) { CloseCom(1); }, nullptr);
    const double start = Timer();
    EXPECT_EQ(open(), kComCannotOpen);
    EXPECT_LT(Timer() - start, 10.0);
    EXPECT_NE(LastComOpenError().find("abandoned"), std::string::npos) << LastComOpenError();
}

namespace {

class NetworkPortWindow : public ProgramTest {
protected:
    NetworkPortWindow() { startInSetUp = false; }
    void SetUp() override
    {
        ProgramTest::SetUp();
        SetNetworkPortPatience(kShortPatience);
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        SetNetworkPortPatience(5.0);
    }
};

} // namespace

// The window's texts for a network port that cannot be opened are those of
// a local port: nothing there is "Cannot open port", no such host is "No
// serial port found".
TEST_F(NetworkPortWindow, FailedOpensShowTheLocalTexts)
{
    SetPorts({"socket://127.0.0.1:" + std::to_string(FreeLoopbackPort())});
    Start();
    EXPECT_EQ(StatusText(), "Cannot open port");
    ShutDown();
    SetPorts({"rfc2217://karvo-no-such-host.invalid:4001"});
    Start();
    EXPECT_EQ(StatusText(), "No serial port found");
}

// The operator picks another port while one connects to a host that does
// not answer: the window works meanwhile, the attempt ends at once and the
// other port's connection is what the status line shows.
TEST_F(NetworkPortWindow, PickingAnotherPortEndsAConnectionAttempt)
{
    SilentHost silent;
    SetPorts({sensor->devicePath(), "socket://127.0.0.1:" + std::to_string(silent.port())});
    Start();
    ASSERT_EQ(StatusText(), sensor->identity().firmwareText);
    SetNetworkPortPatience(30.0);
    FillPortRing();
    At(0.3, [] { SimulateUserValue(pHandle, PANEL_DROPDCOM, 1); });
    const double start = Timer();
    ASSERT_EQ(SimulateUserValue(pHandle, PANEL_DROPDCOM, 2), 0);
    EXPECT_LT(Timer() - start, 10.0);
    EXPECT_EQ(com, 1);
    EXPECT_EQ(StatusText(), sensor->identity().firmwareText);
    EXPECT_TRUE(ComIsOpen(1));
    EXPECT_FALSE(ComIsOpen(2));
}

// Closing the window while it connects ends the attempt at once.
TEST_F(NetworkPortWindow, ClosingTheWindowEndsAConnectionAttempt)
{
    SilentHost silent;
    SetPorts({"rfc2217://127.0.0.1:" + std::to_string(silent.port())});
    SetNetworkPortPatience(30.0);
    static char arg0[] = "karvo_tests";
    static char* argv[] = {arg0, nullptr};
    ASSERT_EQ(InitRunTime(1, argv), 0); // for the timed close
    At(0.3, [] { SimulatePanelClose(pHandle); });
    const double start = Timer();
    Start();
    EXPECT_LT(Timer() - start, 10.0);
    EXPECT_FALSE(ComIsOpen(com));
}

namespace {

class NetworkPortCommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        sensor = std::make_unique<sim::SimSensor>();
        server = std::make_unique<Ser2Net>(sensor->devicePath());
        ASSERT_TRUE(server->start()) << server->error();
    }

    ProgramRun run(std::vector<std::string> args, std::function<bool()> countFrom = {})
    {
        RunOptions options;
        options.args = std::move(args);
        options.unset = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "KARVO_PORTS"};
        options.countFrom = std::move(countFrom);
        options.limit = 30;
        return RunProgram(ProgramDir() + "/karvo-divar", options);
    }
    // True, once, after the sensor answered some raw frames: then `lose`.
    std::function<bool()> afterFrames(std::function<void()> lose)
    {
        sim::SimSensor* s = sensor.get();
        return [s, lose] {
            const auto commands = RequestCommands(*s);
            if (std::count(commands.begin(), commands.end(), 8) < 5)
                return false;
            lose();
            return true;
        };
    }

    TempFolder folder{"karvo-netcli"};
    std::unique_ptr<sim::SimSensor> sensor;
    std::unique_ptr<Ser2Net> server;
};

int rows(const std::string& output)
{
    int n = 0;
    for (const std::string& line : TextLines(output))
        n += !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
             std::count(line.begin(), line.end(), ',') == 19;
    return n;
}

} // namespace

// --monitor through rfc2217://, its link log showing the sensor's own bytes:
// every reply a frame of 36, none with the Telnet layer's doubled 0xFF.
TEST_F(NetworkPortCommandLine, MonitorRunsAndTheLogShowsTheSensorsBytes)
{
    sim::Bank bank0 = sensor->ramBank(0);
    bank0[sim::kSetpoint] = 0xFFFF; // goes out in every raw-frame request
    sensor->setRamBank(0, bank0);
    const std::string log = folder.file("link.log");
    const ProgramRun r = run(
        {"--port", server->comPortUrl(), "--monitor", "--frames", "20", "--quiet", "--log", log});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(rows(r.output), 20) << r.output;
    int replies = 0;
    for (const std::string& line : TextLines(ReadText(log))) {
        const std::size_t rx = line.find(" RX 00 aa");
        if (rx == std::string::npos)
            continue;
        ++replies;
        const std::string bytes = line.substr(rx + 4);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), ' ') + 1, 36) << line;
    }
    EXPECT_GE(replies, 20);
}

// A connection the server ends mid-run ends the run as a pulled adapter
// does (exit 4, the port named as lost, after the frames it gave); an open
// that fails is exit 3 with the reason.
TEST_F(NetworkPortCommandLine, ALostConnectionEndsLikeAPulledAdapter)
{
    Ser2Net* s = server.get();
    const ProgramRun dropped = run({"--port", server->comPortUrl(), "--monitor", "--quiet"},
                                   afterFrames([s] { s->stop(); }));
    EXPECT_EQ(dropped.exitCode, 4) << dropped.output;
    EXPECT_NE(dropped.output.find("karvo-divar: port " + server->comPortUrl() + " was lost after "),
              std::string::npos)
        << dropped.output;
    EXPECT_GE(rows(dropped.output), 1);

    const std::string refused = "socket://127.0.0.1:" + std::to_string(FreeLoopbackPort());
    const ProgramRun r = run({"--port", refused, "--monitor"});
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("port " + refused + " cannot be opened (" + refused +
                            ": connection refused (nothing listens at that port))"),
              std::string::npos)
        << r.output;
}

// KARVO_PORTS holds network ports among devices, each under its number, in
// --list-ports as in the window's port list.
TEST_F(NetworkPortCommandLine, KarvoPortsListsNetworkPortsUnderTheirNumbers)
{
    RunOptions options;
    options.args = {"--list-ports"};
    options.unset = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    options.env = {"KARVO_PORTS=" + sensor->devicePath() + ":" + server->comPortUrl() +
                   ":socket://[::1]:4002"};
    const ProgramRun r = RunProgram(ProgramDir() + "/karvo-divar", options);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("2\t" + server->comPortUrl() + "\t-\t-\t-\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("3\tsocket://[::1]:4002\t-\t-\t-\n"), std::string::npos) << r.output;
}

// The window started with --port URL connects through the server, and
// ends as usual.
TEST_F(NetworkPortCommandLine, TheWindowStartsOnANetworkPort)
{
    RunOptions options;
    options.args = {"--port", server->comPortUrl()};
    options.env = {"QT_QPA_PLATFORM=offscreen", "QT_LOGGING_RULES=karvo.status=true"};
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "KARVO_PORTS"};
    sim::SimSensor* s = sensor.get();
    options.countFrom = [s] {
        const auto replies = s->replies();
        return !replies.empty() && replies.back().command == 7; // the firmware text
    };
    options.timedSignals = {{0.2, SIGTERM}};
    options.limit = 30;
    const ProgramRun r = RunProgram(ProgramDir() + "/karvo-divar", options);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("karvo.status: " + sensor->identity().firmwareText), std::string::npos)
        << r.output;
}
