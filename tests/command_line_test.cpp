// The command line: the real program backs up, restores and checks a
// simulated sensor without a window and without a display, and says what
// went wrong in one line and an exit code of its own.
#include "app/sensor_commands.h"
#include "gui/parameter_file.h"
#include "platform/no_window.h"
#include "sim/sim_sensor.h"
#include "tests/support/program_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/program_run.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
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
        RunOptions options;
        options.args = std::move(args);
        options.env = std::move(env);
        options.unset = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "KARVO_PORTS"};
        options.limit = 30;
        return RunProgram(ProgramDir() + "/karvo-divar", options);
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string port() const { return sensor->devicePath(); }

    TempFolder folder{"karvo-cli"};
    const std::string dir{folder.path()};
    std::unique_ptr<sim::SimSensor> sensor;
};

TEST_F(CommandLine, HelpNamesEveryOptionAndNeedsNoDisplay)
{
    const ProgramRun r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char* option :
         {"--version", "--port", "--get", "--send", "--compare", "--eeprom", "--log"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
    EXPECT_TRUE(sensor->requests().empty());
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

TEST_P(CommandLineUsage, EndsWithOneLineAndExitCodeTwo)
{
    const ProgramRun r = run(GetParam().args);
    EXPECT_EQ(r.exitCode, kExitUsage) << r.output;
    EXPECT_EQ(countLines(r.output, ""), 1) << r.output;
    EXPECT_NE(r.output.find(GetParam().says), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Wrong, CommandLineUsage,
    ::testing::Values(
        UsageCase{"NoPort", {"--get", "x.dat"}, "--port is missing"},
        UsageCase{"NoAction", {"--port", "1"}, "one of --get, --send and --compare"},
        UsageCase{"TwoActions", {"--port", "1", "--get", "a", "--send", "b"}, "one of"},
        UsageCase{"NoValue", {"--port", "1", "--get"}, "--get needs a value"},
        UsageCase{"Unknown", {"--port", "1", "--get", "a", "--fast"}, "unknown argument --fast"}),
    [](const ::testing::TestParamInfo<UsageCase>& p) { return std::string(p.param.name); });

TEST_F(CommandLine, GetWritesBothRamBanksAfterTheLineCheckAndIdentification)
{
    const ProgramRun r = run({"--port", port(), "--get", path("backup.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(fileWords(path("backup.dat")), bankWords(sensor->ramBank(0), sensor->ramBank(1)));
    const auto commands = RequestCommands(*sensor);
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + 4),
              (std::vector<int>{5, 10, 2, 2}));
    // Progress goes to standard error as the window's status line shows it.
    EXPECT_NE(r.output.find("Echo Check - Line Ok!"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Parameter-frame received!"), std::string::npos) << r.output;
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
    EXPECT_EQ(countLines(r.output, "karvo-divar: "), 1) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    if (!c.unwritableFile) {
        EXPECT_EQ(ReadText(target), "old");
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, c.unwritableFile ? std::vector<std::string>{}
                                     : std::vector<std::string>{"backup.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFailure,
    ::testing::Values(
        FailureCase{"PortMissing", -1, true, false, kExitPort, "cannot be opened"},
        FailureCase{"SensorSilent", 5, false, false, kExitSensor, "no sensor answers"},
        FailureCase{"NoHardwareReply", 10, false, false, kExitSensor, "no hardware information"},
        FailureCase{"NoBank", 2, false, false, kExitSensor, "did not come from the sensor's RAM"},
        FailureCase{"FileUnwritable", -1, false, true, kExitUsage, "cannot be written"}),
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

TEST_F(CommandLine, SendRefusesAFileThatIsNoParameterFile)
{
    WriteText(path("bad.dat"), "1 2 3\n");
    const auto before = bankWords(sensor->ramBank(0), sensor->ramBank(1));
    const ProgramRun r = run({"--port", port(), "--send", path("bad.dat")});
    EXPECT_EQ(r.exitCode, kExitUsage) << r.output;
    EXPECT_NE(r.output.find("not a readable parameter file"), std::string::npos) << r.output;
    EXPECT_EQ(bankWords(sensor->ramBank(0), sensor->ramBank(1)), before);
    for (int command : RequestCommands(*sensor))
        EXPECT_NE(command, 1) << "nothing is written";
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
        EXPECT_TRUE(command == 5 || command == 10 || command == 2) << "only reads: " << command;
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
    // The first line names the build, and every line carries its time.
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(^[^\n]*karvo\.build: KARVO-Divar 3\.02)")))
        << log;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(std::regex_search(
            line, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} karvo\.)")))
            << line;
}

// A sensor that does not keep what it was sent (here: its RAM changes
// right after the write): the read-back lists the word, exit code 4. Run in
// this process, so that the test can change the sensor at that moment.
TEST(CommandLineSend, ListsTheWordsTheSensorDidNotKeep)
{
    ForgetProgram();
    sim::SimSensor sensor;
    sensor.setBaud(kLineBaud);
    const TempFolder folder("karvo-cli-send");
    const std::string file = folder.file("new.dat");
    auto words = bankWords(sensor.ramBank(0), sensor.ramBank(1));
    words[sim::kSetpoint] = 520;
    WriteText(file, fileOf(words));

    std::atomic<bool> done{false};
    std::thread meddler([&] {
        // Once bank 1 was written, the sensor "loses" the setpoint.
        while (!done) {
            const auto requests = sensor.requests();
            int writes = 0;
            for (const auto& rq : requests)
                writes += rq.command == 1;
            if (writes == 2) {
                sim::Bank bank0 = sensor.ramBank(0);
                bank0[sim::kSetpoint] = 500;
                sensor.setRamBank(0, bank0);
                return;
            }
            usleep(500);
        }
    });
    SensorCommand command;
    command.action = SensorAction::Send;
    command.port = sensor.devicePath();
    command.file = file;
    char arg0[] = "karvo_tests";
    char* argv[] = {arg0, nullptr};
    testing::internal::CaptureStdout();
    const int exitCode = RunSensorCommand(command, 1, argv);
    const std::string listed = testing::internal::GetCapturedStdout();
    done = true;
    meddler.join();
    UsePortDevice(""); // the port table of the other tests
    EXPECT_EQ(exitCode, kExitSensor);
    EXPECT_EQ(listed, "Setpoint [px]: sent 520, RAM 500\n");
    ForgetProgram();
}

} // namespace
