// The command line: the real program backs up, restores and checks a
// simulated sensor without a window and without a display, and says what
// went wrong in one line and an exit code of its own.
#include "app/sensor_commands.h"
#include "gui/parameter_file.h"
#include "link/line.h"
#include "link/protocol.h"
#include "sim/sim_sensor.h"
#include "tests/support/program_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/program_run.h"
#include "tests/support/text_files.h"
#include "tests/support/text_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace karvo;
using namespace karvo::test;

namespace {

constexpr int kLineBaud = 19200;

// The file's 30 words, or none when it is not a parameter file.
std::vector<unsigned> fileWords(const std::string& path)
{
    unsigned int values[kParameterFileNumbers];
    if (!ParseParameterFile(ReadText(path), values))
        return {};
    return std::vector<unsigned>(values, values + kParameterFileNumbers);
}

std::vector<unsigned> bankWords(const sim::Bank& b0, const sim::Bank& b1)
{
    std::vector<unsigned> words(b0.begin(), b0.end());
    words.insert(words.end(), b1.begin(), b1.end());
    return words;
}

std::string fileOf(const std::vector<unsigned>& words)
{
    unsigned int values[kParameterFileNumbers];
    std::copy(words.begin(), words.end(), values);
    return FormatParameterFile(values);
}

// Lines of standard error and standard output together.
int countLines(const std::string& text, const std::string& part)
{
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        n += line.find(part) != std::string::npos;
    return n;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        sensor = std::make_unique<sim::SimSensor>();
        sensor->setBaud(kLineBaud);
    }
    void TearDown() override { sensor.reset(); }

    // The program with these arguments, with no display and no platform
    // chosen: the command line must need neither.
    ProgramRun run(std::vector<std::string> args, std::vector<std::string> env = {})
    {
        RunOptions options = optionsFor(std::move(args));
        options.env = std::move(env);
        return RunProgram(ProgramDir() + "/karvo-divar", options);
    }
    static RunOptions optionsFor(std::vector<std::string> args)
    {
        RunOptions options;
        options.args = std::move(args);
        options.unset = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "KARVO_PORTS"};
        options.limit = 30;
        return options;
    }
    // Runs the program with `signal` sent `after` seconds after the sensor
    // first saw a request with `command` (counted from now).
    ProgramRun runSignalled(std::vector<std::string> args, int command, double after, int signal)
    {
        RunOptions options = optionsFor(std::move(args));
        sim::SimSensor* s = sensor.get();
        const std::size_t earlier = sensor->requests().size();
        options.countFrom = [s, earlier, command] {
            const auto commands = RequestCommands(*s);
            return std::count(commands.begin() + long(earlier), commands.end(), command) > 0;
        };
        options.timedSignals = {{after, signal}};
        return RunProgram(ProgramDir() + "/karvo-divar", options);
    }
    // The names in the test's folder.
    std::vector<std::string> leftInFolder() const
    {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        return left;
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string port() const { return sensor->devicePath(); }

    TempFolder folder{"karvo-cli"};
    const std::string dir{folder.path()};
    std::unique_ptr<sim::SimSensor> sensor;
};

TEST_F(CommandLine, HelpNamesEveryOptionAndNeedsNoDisplay)
{
    for (const char* ask : {"--help", "-h"}) {
        const ProgramRun r = run({ask});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        for (const char* option :
             {"-V, --version", "--port", "--get", "--send", "--compare", "--eeprom", "--log",
              "--list-ports", "--monitor", "--frames", "--quiet", "129", "130", "143"})
            EXPECT_NE(r.output.find(option), std::string::npos) << ask << " " << option;
    }
    EXPECT_TRUE(sensor->requests().empty());
}

TEST_F(CommandLine, ShortVersionOptionNamesTheBuild)
{
    const ProgramRun r = run({"-V"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.rfind("KARVO-Divar 3.02", 0), 0u) << r.output;
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* says;
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineUsage : public CommandLine, public ::testing::WithParamInterface<UsageCase> {};

// A command line that is not ours never opens the window (which, with no
// display, could not start) and never touches the line: one line saying
// what is wrong, the usage, exit code 2.
TEST_P(CommandLineUsage, SaysWhatIsWrongAndExitsWithTwo)
{
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "PORT" ? port() : arg);
    const ProgramRun r = run(args);
    EXPECT_EQ(r.exitCode, kExitUsage) << r.output;
    EXPECT_EQ(r.output.rfind(std::string("karvo-divar: ") + GetParam().says, 0), 0u) << r.output;
    EXPECT_EQ(countLines(r.output, "karvo-divar: "), 1) << r.output;
    EXPECT_NE(r.output.find("\nUsage: karvo-divar"), std::string::npos) << r.output;
    EXPECT_TRUE(sensor->requests().empty());
    EXPECT_FALSE(std::filesystem::exists("--eeprom"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Wrong, CommandLineUsage,
    ::testing::Values(
        UsageCase{"UnknownOption", {"--bogus"}, "unknown option --bogus"},
        UsageCase{"UnknownOptionWithValue", {"--bogus=1"}, "unknown option --bogus"},
        UsageCase{"UnknownAfterACommand", {"--port", "PORT", "--get", "a", "--fast"}, "unknown option --fast"},
        UsageCase{"StrayWord", {"backup.dat"}, "unexpected word 'backup.dat'"},
        UsageCase{"StrayWordAfterACommand", {"--port", "PORT", "--get", "a", "b"}, "unexpected word 'b'"},
        UsageCase{"OptionAsValue", {"--port", "PORT", "--get", "--eeprom"}, "--get needs a value, not the option --eeprom"},
        UsageCase{"PortTakesAnOption", {"--port", "--get", "a"}, "--port needs a value, not the option --get"},
        UsageCase{"DashValue", {"--port", "PORT", "--get", "-a"}, "--get needs a value, not '-a' (write --get=-a"},
        UsageCase{"MissingValue", {"--port", "PORT", "--get"}, "--get needs a value"},
        UsageCase{"EmptyValue", {"--port=", "--get", "a"}, "--port needs a value"},
        UsageCase{"ValueOnAFlag", {"--port", "PORT", "--get", "a", "--eeprom=1"}, "--eeprom takes no value"},
        UsageCase{"GivenTwice", {"--port", "PORT", "--port", "PORT", "--get", "a"}, "--port is given twice"},
        UsageCase{"NoPort", {"--get", "x.dat"}, "--port is missing"},
        UsageCase{"OptionWithoutAction", {"--port", "PORT", "--eeprom"}, "give one of --get, --send, --compare and --monitor"},
        UsageCase{"TwoActions", {"--port", "PORT", "--get", "a", "--send", "b"}, "give only one of"},
        UsageCase{"FramesWithoutMonitor", {"--port", "PORT", "--get", "a", "--frames", "3"}, "--frames goes with --monitor only"},
        UsageCase{"NoFrames", {"--port", "PORT", "--monitor", "--frames=0"}, "--frames needs a whole number"},
        UsageCase{"EepromMonitor", {"--port", "PORT", "--monitor", "--eeprom"}, "--eeprom does not go with --monitor"},
        UsageCase{"ListPortsAndMore", {"--list-ports", "--port", "1"}, "--list-ports takes no other option"},
        UsageCase{"WindowOptionWithACommand", {"--port", "PORT", "--get", "a", "-style", "fusion"}, "the window option -style does not go with a command"},
        UsageCase{"WindowOptionWithoutValue", {"-style"}, "-style needs a value"}),
    [](const ::testing::TestParamInfo<UsageCase>& p) { return std::string(p.param.name); });
// clang-format on

// Every option takes its value after '=' too, also a value that starts
// with a dash.
TEST_F(CommandLine, OptionsTakeTheirValuesAfterAnEqualsSign)
{
    const ProgramRun r = run({"--port=" + port(), "--get=" + path("-backup.dat"), "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(fileWords(path("-backup.dat")), bankWords(sensor->ramBank(0), sensor->ramBank(1)));
}

// --port alone opens the window on that port, and Qt's own window options
// reach it (a style Qt does not have is named by Qt itself); the window
// closes on SIGTERM as it always does.
TEST_F(CommandLine, PortAloneOpensTheWindowOnThatPort)
{
    // Once the window's connection reads the banks, it is closed.
    const ProgramRun r =
        runSignalled({"--port", port(), "-platform", "offscreen", "--style=karvo-no-such-style"}, 2,
                     0.5, SIGTERM);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const auto commands = RequestCommands(*sensor);
    ASSERT_GE(commands.size(), 2u) << r.output;
    EXPECT_EQ(commands[0], 5) << "the line check opens the connection";
    EXPECT_NE(r.output.find("'karvo-no-such-style'"), std::string::npos)
        << "the style reached Qt: " << r.output;
}

TEST_F(CommandLine, GetWritesBothRamBanksAfterTheLineCheckAndIdentification)
{
    const ProgramRun r = run({"--port", port(), "--get", path("backup.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(fileWords(path("backup.dat")), bankWords(sensor->ramBank(0), sensor->ramBank(1)));
    // Line check, hardware information, firmware text, then the two banks.
    EXPECT_EQ(RequestCommands(*sensor), (std::vector<int>{5, 10, CMD_FIRMWARE, 2, 2}));
    // Progress goes to standard error as the window's status line shows it.
    EXPECT_NE(r.output.find("Echo Check - Line Ok!"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Parameter-frame received!"), std::string::npos) << r.output;
    // The sensor is named before anything is read.
    const std::size_t named = r.output.find(
        "karvo-divar: sensor type 1 (1024 pixels), firmware 300: KARVO-LS V3.00 sim\n");
    ASSERT_NE(named, std::string::npos) << r.output;
    EXPECT_LT(named, r.output.find("Waiting for parameter-frame")) << r.output;
}

TEST_F(CommandLine, GetTakesTheEepromBanksAndAPortNumber)
{
    sim::Bank changed = sensor->eepromBank(0);
    changed[sim::kSetpoint] = 444;
    sensor->setEepromBank(0, changed);
    const ProgramRun r =
        run({"--port", "1", "--get", path("ee.dat"), "--eeprom"}, {"KARVO_PORTS=" + port()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(fileWords(path("ee.dat")), bankWords(sensor->eepromBank(0), sensor->eepromBank(1)));
    EXPECT_EQ(fileWords(path("ee.dat"))[sim::kSetpoint], 444u);
}

struct FailureCase {
    const char* name;
    int silentCommand; // -1: none
    bool missingPort;
    bool unwritableFile;
    int exitCode;
    const char* says;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineFailure : public CommandLine, public ::testing::WithParamInterface<FailureCase> {};

// Whatever fails, the old file stays as it was and no temporary file is left.
TEST_P(CommandLineFailure, LeavesTheOldFileAndSaysWhy)
{
    const FailureCase& c = GetParam();
    if (c.silentCommand >= 0) {
        sim::Fault silent;
        silent.kind = sim::Fault::Kind::Silent;
        silent.command = c.silentCommand;
        sensor->setFault(silent);
    }
    std::string target = path("backup.dat");
    if (c.unwritableFile)
        target = path("no-such-folder/backup.dat");
    else
        WriteText(target, "old");
    const std::string portName = c.missingPort ? path("no-such-port") : port();
    const ProgramRun r = run({"--port", portName, "--get", target});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_EQ(countLines(r.output, "karvo-divar: ") - countLines(r.output, "karvo-divar: sensor "),
              1)
        << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    if (!c.unwritableFile) {
        EXPECT_EQ(ReadText(target), "old");
    }
    EXPECT_EQ(leftInFolder(), c.unwritableFile ? std::vector<std::string>{}
                                               : std::vector<std::string>{"backup.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFailure,
    ::testing::Values(
        FailureCase{"PortMissing", -1, true, false, kExitPort, "cannot be opened"},
        FailureCase{"SensorSilent", 5, false, false, kExitSensor, "no sensor answers"},
        FailureCase{"NoHardwareReply", 10, false, false, kExitSensor, "no hardware information"},
        FailureCase{"NoBank", 2, false, false, kExitSensor, "did not come from the sensor's RAM"},
        FailureCase{"FileUnwritable", -1, false, true, kExitUsage,
                    "cannot be written (No such file or directory)"}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

TEST_F(CommandLine, SendPutsAFilesBanksIntoRamOrEepromAndChecksThem)
{
    for (const bool eeprom : {false, true}) {
        auto words = bankWords(sensor->ramBank(0), sensor->ramBank(1));
        words[sim::kSetpoint] = eeprom ? 600 : 550;
        words[sim::kTolUpper] = 12;
        WriteText(path("new.dat"), fileOf(words));
        std::vector<std::string> args = {"--port", port(), "--send", path("new.dat")};
        if (eeprom)
            args.push_back("--eeprom");
        const ProgramRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto stored = eeprom ? bankWords(sensor->eepromBank(0), sensor->eepromBank(1))
                                   : bankWords(sensor->ramBank(0), sensor->ramBank(1));
        EXPECT_EQ(stored, words) << (eeprom ? "EEPROM" : "RAM");
        EXPECT_NE(r.output.find("read back unchanged"), std::string::npos) << r.output;
    }
}

// A file that cannot be sent or compared says why, and nothing goes on the
// line: the file is read before the port is opened.
TEST_F(CommandLine, AFileThatIsNoParameterFileSaysWhyAndSendsNothing)
{
    const auto before = bankWords(sensor->ramBank(0), sensor->ramBank(1));
    std::string line7;
    for (int i = 1; i <= 30; ++i)
        line7 += i == 7 ? "abc\n" : std::to_string(i) + "\n";
    WriteText(path("line7.dat"), line7);
    WriteText(path("short.dat"), "1 2 3\n");
    WriteText(path("big.dat"), "1\n2\n70000\n" + line7.substr(line7.find("4\n")));
    WriteText(path("huge.dat"), std::string(100000, '7'));
    std::filesystem::create_directory(path("folder.dat"));
    const struct {
        const char* file;
        const char* why;
    } cases[] = {
        {"line7.dat", "line 7: 'abc' is not a number"},
        {"short.dat", "3 numbers in the file, 30 needed"},
        {"big.dat", "line 3: '70000' is above 65535"},
        {"huge.dat", "too large for a parameter file"},
        {"folder.dat", "is a folder"},
        {"missing.dat", "no such file"},
    };
    for (const auto& c : cases)
        for (const char* action : {"--send", "--compare"}) {
            SCOPED_TRACE(std::string(action) + " " + c.file);
            const ProgramRun r = run({"--port", port(), action, path(c.file)});
            EXPECT_EQ(r.exitCode, kExitUsage) << r.output;
            EXPECT_NE(r.output.find("karvo-divar: " + path(c.file) + ": " + c.why + "\n"),
                      std::string::npos)
                << r.output;
        }
    EXPECT_TRUE(sensor->requests().empty());
    EXPECT_EQ(bankWords(sensor->ramBank(0), sensor->ramBank(1)), before);
}

TEST_F(CommandLine, CompareNamesTheDifferingWordsByTheirControls)
{
    auto words = bankWords(sensor->ramBank(0), sensor->ramBank(1));
    WriteText(path("same.dat"), fileOf(words));
    const ProgramRun same = run({"--port", port(), "--compare", path("same.dat")});
    EXPECT_EQ(same.exitCode, 0) << same.output;
    EXPECT_NE(same.output.find("agree"), std::string::npos) << same.output;

    const unsigned ram = words[sim::kSetpoint];
    words[sim::kSetpoint] = ram + 7;
    WriteText(path("other.dat"), fileOf(words));
    const ProgramRun differ = run({"--port", port(), "--compare", path("other.dat")});
    EXPECT_EQ(differ.exitCode, kExitDiffer) << differ.output;
    EXPECT_NE(differ.output.find("Setpoint [px]: file " + std::to_string(ram + 7) + ", RAM " +
                                 std::to_string(ram)),
              std::string::npos)
        << differ.output;
    EXPECT_NE(differ.output.find("differ in 1 word"), std::string::npos) << differ.output;
    for (int command : RequestCommands(*sensor))
        EXPECT_TRUE(command == 5 || command == 10 || command == CMD_FIRMWARE || command == 2)
            << "only reads: " << command;
}

TEST_F(CommandLine, LogWritesTheStatusTextsAndTheLineBytes)
{
    const ProgramRun r =
        run({"--port", port(), "--get", path("b.dat"), "--log", path("service.log")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string log = ReadText(path("service.log"));
    EXPECT_NE(log.find("karvo.status: Echo Check - Line Ok!"), std::string::npos) << log;
    EXPECT_NE(log.find("karvo.link: TX 00 55 00 05 00 00"), std::string::npos) << log;
    EXPECT_NE(log.find("karvo.link: RX 00 aa 00 02"), std::string::npos) << log;
    EXPECT_EQ(r.output.find("karvo.link"), std::string::npos) << "the log goes to its file only";
    // The first line names the build, and every line carries its time (Qt's
    // own messages land here too).
    EXPECT_NE(log.substr(0, log.find('\n')).find("karvo.build: KARVO-Divar 3.02"),
              std::string::npos)
        << log;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(StartsWithShape(line, "####-##-## ##:##:##.### ")) << line;
}

// A log that names the run's own file (here by another spelling) would
// empty it before the run reads or writes it: refused, the file untouched.
TEST_F(CommandLine, LogRefusesTheFileTheRunReadsOrWrites)
{
    WriteText(path("b.dat"), "old");
    const std::string sameFile = path("./b.dat");
    for (const char* action : {"--get", "--send", "--compare"}) {
        const ProgramRun r = run({"--port", port(), action, path("b.dat"), "--log", sameFile});
        EXPECT_EQ(r.exitCode, kExitUsage) << action << "\n" << r.output;
        EXPECT_NE(r.output.find("the log would overwrite"), std::string::npos) << r.output;
        EXPECT_EQ(ReadText(path("b.dat")), "old") << action;
    }
}

// A word the window would repair travels as it is: the backup holds what
// the sensor holds, compares equal with it and restores it, with a warning.
TEST_F(CommandLine, ASensorsWordTheWindowWouldRepairIsBackedUpAndRestoredExactly)
{
    sim::Bank bank0 = sensor->ramBank(0);
    bank0[sim::kEvalRight] = 0;
    sensor->setRamBank(0, bank0);
    const auto held = bankWords(sensor->ramBank(0), sensor->ramBank(1));
    const char* warning = "karvo-divar: warning: the sensor's Right edge is 0, outside 1 to "
                          "1024; kept as it is (the window would show 1024)\n";

    const ProgramRun get = run({"--port", port(), "--get", path("backup.dat")});
    ASSERT_EQ(get.exitCode, 0) << get.output;
    EXPECT_EQ(fileWords(path("backup.dat")), held);
    EXPECT_NE(get.output.find(warning), std::string::npos) << get.output;

    const ProgramRun compare = run({"--port", port(), "--compare", path("backup.dat")});
    EXPECT_EQ(compare.exitCode, 0) << compare.output;
    EXPECT_NE(compare.output.find("agree"), std::string::npos) << compare.output;

    bank0[sim::kEvalRight] = 900;
    sensor->setRamBank(0, bank0);
    const ProgramRun send = run({"--port", port(), "--send", path("backup.dat")});
    EXPECT_EQ(send.exitCode, 0) << send.output;
    EXPECT_EQ(bankWords(sensor->ramBank(0), sensor->ramBank(1)), held);
}

// A file's word the window would repair is sent and compared unchanged,
// and named with its range.
struct OddWordCase {
    const char* name;
    std::size_t word; // in the file, from 0
    unsigned value;
    const char* warning;
};

void PrintTo(const OddWordCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineOddWord : public CommandLine, public ::testing::WithParamInterface<OddWordCase> {};

TEST_P(CommandLineOddWord, IsSentAndComparedAsItIs)
{
    const OddWordCase& c = GetParam();
    auto words = bankWords(sensor->ramBank(0), sensor->ramBank(1));
    words[c.word] = c.value;
    WriteText(path("odd.dat"), fileOf(words));
    const ProgramRun send = run({"--port", port(), "--send", path("odd.dat")});
    EXPECT_EQ(send.exitCode, 0) << send.output;
    EXPECT_EQ(bankWords(sensor->ramBank(0), sensor->ramBank(1)), words);
    EXPECT_NE(send.output.find(c.warning), std::string::npos) << send.output;
    EXPECT_EQ(countLines(send.output, "warning:"), 1) << send.output;

    const ProgramRun compare = run({"--port", port(), "--compare", path("odd.dat")});
    EXPECT_EQ(compare.exitCode, 0) << compare.output;
}

// A file's word that the window would repair: the command line keeps it.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    AFilesWordTheWindowWouldRepair, CommandLineOddWord,
    ::testing::Values(
        OddWordCase{"RightEdgeBeyondTheLine", sim::kEvalRight, 3000,
                    "the file's Right edge is 3000, outside 1 to 1024; kept as it is (the window "
                    "would show 1024)"},
        OddWordCase{"LeftEdge0", sim::kEvalLeft, 0,
                    "is 0, outside 1 to 1024; kept as it is (the window would show 1)"},
        OddWordCase{"AnalogModeBeyondItsList", sim::kAnalogMode, 9,
                    "is 9, outside 0 to 4; kept as it is (the window would show 0)"},
        OddWordCase{"StaticThresholdBelowItsRange", sim::kStaticThreshold, 3,
                    "is 3, outside 10 to 950; kept as it is (the window would show 10)"},
        OddWordCase{"SlopeBeyondItsRangeTwoWords", 15 + sim::kSlopeHigh, 1,
                    "is 66560, outside 0 to 65534; kept as it is (the window would show 1024)"}),
    [](const ::testing::TestParamInfo<OddWordCase>& p) { return std::string(p.param.name); });
// clang-format on

struct SignalCase {
    const char* name;
    int fromCommand; // the signal goes once the sensor saw this request
    int signal;
    int exitCode;
    bool sent; // both banks went out (else neither)
    const char* says;
};

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineSignal : public CommandLine, public ::testing::WithParamInterface<SignalCase> {};

// A signal while --send runs: the sensor ends with both new banks or both
// old ones, never one of each, and the closing line says which.
TEST_P(CommandLineSignal, SendEndsWithBothBanksOrNeither)
{
    const SignalCase& c = GetParam();
    const auto before = bankWords(sensor->ramBank(0), sensor->ramBank(1));
    auto words = before;
    words[sim::kSetpoint] = 333;
    words[15 + sim::kDynThresholdLevel] = 77;
    WriteText(path("new.dat"), fileOf(words));

    const ProgramRun r =
        runSignalled({"--port", port(), "--send", path("new.dat")}, c.fromCommand, 0, c.signal);

    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(std::string("karvo-divar: ") + c.says + "\n"), std::string::npos)
        << r.output;
    EXPECT_EQ(bankWords(sensor->ramBank(0), sensor->ramBank(1)), c.sent ? words : before);
    int writes = 0;
    for (int command : RequestCommands(*sensor))
        writes += command == 1;
    EXPECT_EQ(writes, c.sent ? 2 : 0);
    EXPECT_EQ(leftInFolder(), std::vector<std::string>{"new.dat"});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineSignal,
    ::testing::Values(
        SignalCase{"TermAsTheFirstBankGoesOut", 1, SIGTERM, 143, true,
                   "stopped by SIGTERM after both banks were sent to the sensor's RAM (not read back)"},
        SignalCase{"IntAsTheFirstBankGoesOut", 1, SIGINT, 130, true,
                   "stopped by SIGINT after both banks were sent to the sensor's RAM (not read back)"},
        SignalCase{"HupAsTheFirstBankGoesOut", 1, SIGHUP, 129, true,
                   "stopped by SIGHUP after both banks were sent to the sensor's RAM (not read back)"},
        SignalCase{"TermWhileTheSensorIsIdentified", 10, SIGTERM, 143, false,
                   "stopped by SIGTERM before anything was read or written"},
        SignalCase{"HupWhileTheSensorIsIdentified", 10, SIGHUP, 129, false,
                   "stopped by SIGHUP before anything was read or written"}),
    [](const ::testing::TestParamInfo<SignalCase>& p) { return std::string(p.param.name); });
// clang-format on

// A signal while --get reads: the old backup stays, no temporary file.
TEST_F(CommandLine, GetStoppedBySignalKeepsTheOldFile)
{
    WriteText(path("backup.dat"), "old");
    const ProgramRun r =
        runSignalled({"--port", port(), "--get", path("backup.dat")}, 2, 0, SIGINT);
    EXPECT_EQ(r.exitCode, 130) << r.output;
    EXPECT_NE(r.output.find("karvo-divar: stopped by SIGINT: nothing was written, " +
                            path("backup.dat") + " is as it was\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(ReadText(path("backup.dat")), "old");
    EXPECT_EQ(leftInFolder(), std::vector<std::string>{"backup.dat"});
}

// --list-ports numbers the ports as the window does, KARVO_PORTS first of all.
TEST_F(CommandLine, ListPortsNumbersThePortsAsTheWindowDoes)
{
    const ProgramRun r = run({"--list-ports"}, {"KARVO_PORTS=" + port() + ":" + path("gone")});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("1\t" + port() + "\t-\t-\t-\n2\t" + path("gone") + "\t-\t-\t-\n"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(sensor->requests().empty());
}

// A technician's way of naming a port: its name under /dev.
TEST_F(CommandLine, APortNamedUnderDevIsFound)
{
    ASSERT_EQ(port().rfind("/dev/", 0), 0u) << port();
    const ProgramRun r = run({"--port", port().substr(5), "--get", path("b.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(fileWords(path("b.dat")), bankWords(sensor->ramBank(0), sensor->ramBank(1)));
}

// The rows of --monitor: lines of 20 fields whose first is the time.
int monitorRows(const std::string& output, std::vector<long>* times = nullptr)
{
    int rows = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (IsMeasurementRow(line)) {
            ++rows;
            if (times)
                times->push_back(std::stol(line));
        }
    }
    return rows;
}

TEST_F(CommandLine, MonitorWritesOneRecordingRowPerRawFrame)
{
    const ProgramRun r = run({"--port", port(), "--monitor", "--frames", "40", "--quiet"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<long> times;
    EXPECT_EQ(monitorRows(r.output, &times), 40) << r.output;
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << r.output;
    EXPECT_EQ(countLines(r.output, "time_ms,Ledge,Redge,Mvalue"), 1) << r.output;
    EXPECT_EQ(countLines(r.output, "# started "), 1) << r.output;
    // --quiet: the closing line only.
    EXPECT_EQ(countLines(r.output, "karvo-divar: "), 1) << r.output;
    EXPECT_NE(r.output.find("karvo-divar: 40 frames from port " + port() + "\n"), std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Echo Check"), std::string::npos) << r.output;
    const auto commands = RequestCommands(*sensor);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 8), 40) << "no request after the last";
}

TEST_F(CommandLine, MonitorEndsAfterAWholeRowOnASignal)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const ProgramRun r = runSignalled({"--port", port(), "--monitor"}, 8, 0.5, signal);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const int rows = monitorRows(r.output);
        EXPECT_GT(rows, 0) << r.output;
        EXPECT_NE(r.output.find("karvo-divar: " + std::to_string(rows) + " frames from port"),
                  std::string::npos)
            << r.output;
        // The sensor is named on standard error when not quiet.
        EXPECT_NE(r.output.find("karvo-divar: sensor type 1"), std::string::npos) << r.output;
    }
}

// Backup and restore on a disturbed line still move the sensor's exact
// words: noise ahead of a reply, a torn or long reply, a slow EEPROM.
struct DisturbedBankCase {
    const char* name;
    sim::Fault::Kind kind;
    int command;
    bool eeprom;
};

void PrintTo(const DisturbedBankCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineDisturbedBank : public CommandLine,
                                 public ::testing::WithParamInterface<DisturbedBankCase> {};

// A backup and a restore on a disturbed line move the exact words.
TEST_P(CommandLineDisturbedBank, BackupAndRestoreMoveTheExactWords)
{
    const DisturbedBankCase& c = GetParam();
    sim::Fault fault;
    fault.kind = c.kind;
    fault.command = c.command;
    fault.length = 9;
    fault.busy = 0.3;
    sensor->setFault(fault);
    auto words = bankWords(sensor->ramBank(0), sensor->ramBank(1));
    words[sim::kSetpoint] = 611;
    words[15 + sim::kOffsetHigh] = 1;
    WriteText(path("new.dat"), fileOf(words));
    std::vector<std::string> send = {"--port", port(), "--send", path("new.dat")};
    std::vector<std::string> get = {"--port", port(), "--get", path("back.dat")};
    if (c.eeprom) {
        send.push_back("--eeprom");
        get.push_back("--eeprom");
    }
    const ProgramRun sent = run(send);
    EXPECT_EQ(sent.exitCode, 0) << sent.output;
    const ProgramRun got = run(get);
    EXPECT_EQ(got.exitCode, 0) << got.output;
    EXPECT_EQ(fileWords(path("back.dat")), words);
    const auto held = c.eeprom ? bankWords(sensor->eepromBank(0), sensor->eepromBank(1))
                               : bankWords(sensor->ramBank(0), sensor->ramBank(1));
    EXPECT_EQ(held, words);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Faults, CommandLineDisturbedBank,
    ::testing::Values(
        DisturbedBankCase{"NoiseAheadOfABank", sim::Fault::Kind::NoiseAhead, 2, false},
        DisturbedBankCase{"TornBank", sim::Fault::Kind::TornReply, 2, false},
        DisturbedBankCase{"LongBankReply", sim::Fault::Kind::LongReply, 2, false},
        DisturbedBankCase{"NoiseAheadOfAnEepromBank", sim::Fault::Kind::NoiseAhead, 4, true},
        DisturbedBankCase{"SlowEeprom", sim::Fault::Kind::SlowEeprom, 3, true}),
    [](const ::testing::TestParamInfo<DisturbedBankCase>& p) { return std::string(p.param.name); });
// clang-format on

struct MonitorFault {
    const char* name;
    sim::Fault::Kind kind;
    unsigned count; // 0: every raw frame from the sixth on
    int exitCode;
    int rows;
};

void PrintTo(const MonitorFault& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineMonitorFault : public CommandLine,
                                public ::testing::WithParamInterface<MonitorFault> {};

// A disturbed line never gives a torn or made-up row: the rows are whole
// and as many as asked for, or the run ends with exit code 4 when the
// sensor stays silent.
TEST_P(CommandLineMonitorFault, RowsStayWholeOnADisturbedLine)
{
    const MonitorFault& c = GetParam();
    sim::Fault fault;
    fault.kind = c.kind;
    fault.command = 8;
    fault.count = c.count;
    fault.skip = 5;
    fault.length = 7;
    fault.delay = 1.5;
    sensor->setFault(fault);
    const ProgramRun r = run({"--port", port(), "--monitor", "--frames", "20", "--quiet"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_EQ(monitorRows(r.output), c.rows) << r.output;
    // Every line that starts like a row (a time, then a comma) is a whole row.
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);)
        if (line.find(',') != std::string::npos && IsNumber(line.substr(0, line.find(',')))) {
            EXPECT_EQ(monitorRows(line), 1) << line;
        }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Faults, CommandLineMonitorFault,
    ::testing::Values(
        MonitorFault{"NoiseAhead", sim::Fault::Kind::NoiseAhead, 3, 0, 20},
        MonitorFault{"NoiseInside", sim::Fault::Kind::NoiseInside, 3, 0, 20},
        MonitorFault{"Torn", sim::Fault::Kind::TornReply, 3, 0, 20},
        MonitorFault{"Garbage", sim::Fault::Kind::Garbage, 2, 0, 20},
        MonitorFault{"Late", sim::Fault::Kind::LateReply, 1, 0, 20},
        MonitorFault{"SilentFromTheSixth", sim::Fault::Kind::Silent, 0, kExitSensor, 5}),
    [](const ::testing::TestParamInfo<MonitorFault>& p) { return std::string(p.param.name); });
// clang-format on

// A sensor that does not keep what it was sent (it stores another
// setpoint than the one that came): the read-back lists the word, exit
// code 4.
TEST_F(CommandLine, SendListsTheWordsTheSensorDidNotKeep)
{
    auto words = bankWords(sensor->ramBank(0), sensor->ramBank(1));
    words[sim::kSetpoint] = 520;
    WriteText(path("new.dat"), fileOf(words));
    sim::Fault keepsOther;
    keepsOther.kind = sim::Fault::Kind::KeepsOtherWord;
    keepsOther.command = 1;
    keepsOther.subCode = 0;
    keepsOther.at = sim::kSetpoint;
    keepsOther.value = 500;
    sensor->setFault(keepsOther);
    RunOptions options = optionsFor({"--port", port(), "--send", path("new.dat")});
    options.readerLines = 100; // the listed words on their own
    const ProgramRun r = RunProgram(ProgramDir() + "/karvo-divar", options);
    EXPECT_EQ(r.exitCode, kExitSensor) << r.output;
    EXPECT_EQ(r.standardOutput, "Setpoint [px]: sent 520, RAM 500\n") << r.output;
    EXPECT_NE(r.output.find("karvo-divar: the sensor's RAM differs from " + path("new.dat") +
                            " in 1 word after sending\n"),
              std::string::npos)
        << r.output;
}

// A SIGHUP ignored by whoever started the program (nohup) stays ignored:
// the send goes on to its read-back.
TEST_F(CommandLine, ASighupIgnoredAtStartStaysIgnored)
{
    auto words = bankWords(sensor->ramBank(0), sensor->ramBank(1));
    words[sim::kSetpoint] = 345;
    WriteText(path("new.dat"), fileOf(words));
    RunOptions options = optionsFor({"--port", port(), "--send", path("new.dat")});
    options.sighupIgnored = true;
    sim::SimSensor* s = sensor.get();
    options.countFrom = [s] {
        const auto commands = RequestCommands(*s);
        return std::count(commands.begin(), commands.end(), 10) > 0;
    };
    options.timedSignals = {{0, SIGHUP}};
    const ProgramRun r = RunProgram(ProgramDir() + "/karvo-divar", options);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("read back unchanged"), std::string::npos) << r.output;
    EXPECT_EQ(bankWords(sensor->ramBank(0), sensor->ramBank(1)), words);
}

// A reader that goes away (`karvo-divar --monitor | head -n 3`) ends the
// monitor as --frames would: exit 0 and the closing line, never SIGPIPE.
TEST_F(CommandLine, MonitorEndsLikeItsFramesWhenItsReaderGoesAway)
{
    RunOptions options = optionsFor({"--port", port(), "--monitor"});
    options.readerLines = 3; // the start, the header and one row
    const ProgramRun r = RunProgram(ProgramDir() + "/karvo-divar", options);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string closing = "karvo-divar: output closed after ";
    const std::size_t at = r.output.find(closing);
    ASSERT_NE(at, std::string::npos) << r.output;
    const std::string rest = r.output.substr(at + closing.size());
    const std::string frames = rest.substr(0, rest.find(' '));
    ASSERT_TRUE(IsNumber(frames)) << r.output;
    EXPECT_GE(std::stoi(frames), 1) << r.output;
    const std::string after = rest.substr(frames.size());
    EXPECT_EQ(after.rfind(frames == "1" ? " frame from port " : " frames from port ", 0), 0u)
        << r.output;
    EXPECT_EQ(monitorRows(r.standardOutput), 1) << r.standardOutput;
    EXPECT_LT(r.seconds, 20) << "it ended at once, not at the time limit";
}

struct ClosedStreamCase {
    const char* name;
    std::vector<std::string> args; // PORT, FILE: the sensor's port, a parameter file
    bool outputGone;               // else standard error's reader is gone
    const char* says;              // in the closing line; "": none can be read
};

void PrintTo(const ClosedStreamCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineClosedStream : public CommandLine,
                                public ::testing::WithParamInterface<ClosedStreamCase> {};

// Every mode but --monitor takes a standard output or error nobody reads
// as a failed write: exit 2, never a death by SIGPIPE; the work itself is
// done as asked.
TEST_P(CommandLineClosedStream, IsAFailedWrite)
{
    const ClosedStreamCase& c = GetParam();
    auto words = bankWords(sensor->ramBank(0), sensor->ramBank(1));
    words[sim::kSetpoint] = 432; // differs from the sensor's
    WriteText(path("file.dat"), fileOf(words));
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(arg == "PORT" ? port() : arg == "FILE" ? path("file.dat") : arg);
    RunOptions options = optionsFor(args);
    if (c.outputGone)
        options.readerLines = 0;
    else
        options.errorReaderGone = true;
    const ProgramRun r = RunProgram(ProgramDir() + "/karvo-divar", options);
    EXPECT_EQ(r.exitCode, kExitUsage) << r.output;
    if (*c.says) {
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineClosedStream,
    ::testing::Values(
        ClosedStreamCase{"CompareOutput", {"--port", "PORT", "--compare", "FILE"}, true,
                         "differ in 1 word; standard output cannot be written (Broken pipe)\n"},
        ClosedStreamCase{"GetError", {"--port", "PORT", "--get", "FILE"}, false, ""},
        ClosedStreamCase{"HelpOutput", {"--help"}, true, ""},
        ClosedStreamCase{"VersionOutput", {"--version"}, true, ""},
        ClosedStreamCase{"ListPortsOutput", {"--list-ports"}, true, ""},
        ClosedStreamCase{"UsageError", {"--bogus"}, false, ""}),
    [](const ::testing::TestParamInfo<ClosedStreamCase>& p) { return std::string(p.param.name); });
// clang-format on

struct LostPortCase {
    const char* name;
    std::vector<std::string> args; // PORT, FILE as above
    int dropsAt;                   // the request at which the adapter is pulled
    unsigned skip;                 // requests with it that pass first
    const char* says;              // the closing line, after "karvo-divar: port PORT was lost"
    int rows;                      // --monitor: whole rows written
};

void PrintTo(const LostPortCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineLostPort : public CommandLine,
                            public ::testing::WithParamInterface<LostPortCase> {};

// A pulled adapter is named as lost (exit 4), with what had been done: the
// banks that went out, the file that stayed, the whole rows.
TEST_P(CommandLineLostPort, IsNamedAsLost)
{
    const LostPortCase& c = GetParam();
    const auto before = bankWords(sensor->ramBank(0), sensor->ramBank(1));
    auto words = before;
    words[sim::kSetpoint] = 321;
    WriteText(path("file.dat"), fileOf(words));
    const std::string portName = port(); // gone with the adapter
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(arg == "PORT" ? portName : arg == "FILE" ? path("file.dat") : arg);
    sim::Fault pulled;
    pulled.kind = sim::Fault::Kind::Disappear;
    pulled.command = c.dropsAt;
    pulled.skip = c.skip;
    sensor->setFault(pulled);
    const ProgramRun r = run(args);
    EXPECT_EQ(r.exitCode, kExitSensor) << r.output;
    std::string says = c.says;
    const std::size_t file = says.find("FILE");
    if (file != std::string::npos)
        says.replace(file, 4, path("file.dat"));
    EXPECT_NE(r.output.find("karvo-divar: port " + portName + " was lost" + says + "\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(monitorRows(r.output), c.rows) << r.output;
    EXPECT_EQ(bankWords(sensor->ramBank(0), sensor->ramBank(1)), before) << "nothing arrived";
    EXPECT_EQ(ReadText(path("file.dat")), fileOf(words));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineLostPort,
    ::testing::Values(
        LostPortCase{"Get", {"--port", "PORT", "--get", "FILE"}, 2, 0,
                     ": the banks did not come from the sensor's RAM, FILE is as it was", 0},
        LostPortCase{"SendsFirstBank", {"--port", "PORT", "--send", "FILE"}, 1, 0,
                     ": bank 0 was sent to the sensor's RAM, bank 1 was not (the sensor may hold "
                     "the new bank 0 with its old bank 1)", 0},
        LostPortCase{"Compare", {"--port", "PORT", "--compare", "FILE"}, 2, 1,
                     ": the sensor's banks could not be read", 0},
        LostPortCase{"Monitor", {"--port", "PORT", "--monitor", "--quiet"}, 8, 5,
                     " after 5 frames", 5}),
    [](const ::testing::TestParamInfo<LostPortCase>& p) { return std::string(p.param.name); });
// clang-format on

// Standard error carries only the program's own lines: Qt's messages (here
// the one every run without XDG_RUNTIME_DIR brings, as under cron or
// systemd) go to the --log file when there is one and are dropped
// otherwise; QT_LOGGING_RULES, set for service, still lets them out.
TEST_F(CommandLine, StandardErrorCarriesOnlyTheProgramsOwnLines)
{
    const auto withoutRuntimeDir = [this](std::vector<std::string> args,
                                          std::vector<std::string> env) {
        RunOptions options = optionsFor(std::move(args));
        options.unset.push_back("XDG_RUNTIME_DIR");
        options.unset.push_back("QT_LOGGING_RULES");
        options.env = std::move(env);
        return RunProgram(ProgramDir() + "/karvo-divar", options);
    };
    const char* qtSays = "XDG_RUNTIME_DIR";

    const ProgramRun plain = withoutRuntimeDir({"--port", port(), "--get", path("a.dat")}, {});
    EXPECT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_EQ(plain.output.find(qtSays), std::string::npos) << plain.output;

    const ProgramRun logged = withoutRuntimeDir(
        {"--port", port(), "--get", path("b.dat"), "--log", path("service.log")}, {});
    EXPECT_EQ(logged.exitCode, 0) << logged.output;
    EXPECT_EQ(logged.output.find(qtSays), std::string::npos) << logged.output;
    EXPECT_NE(ReadText(path("service.log")).find(qtSays), std::string::npos)
        << ReadText(path("service.log"));

    const ProgramRun service = withoutRuntimeDir({"--port", port(), "--get", path("c.dat")},
                                                 {"QT_LOGGING_RULES=qt.qpa.*=false"});
    EXPECT_EQ(service.exitCode, 0) << service.output;
    EXPECT_NE(service.output.find(qtSays), std::string::npos) << service.output;
}

} // namespace
