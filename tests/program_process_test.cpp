// The program as a process: exit codes, signals and the service logs.
#include "sim/sim_sensor.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <utility>

using namespace karvo::test;

namespace {

std::vector<std::string> programEnv(const std::string& port)
{
    return {"QT_QPA_PLATFORM=offscreen", "KARVO_PORTS=" + port};
}

// The program against `sensor`, sent `signal` a moment after its connection
// asked for the firmware text, the sequence's last step.
ProgramRun RunConnectedThenSignal(const karvo::sim::SimSensor& sensor, int signal,
                                  std::vector<std::string> env)
{
    RunOptions options;
    options.env = std::move(env);
    options.countFrom = [&sensor] {
        for (const karvo::sim::WireRecord& r : sensor.requests())
            if (r.command == 7)
                return true;
        return false;
    };
    options.timedSignals = {{0.2, signal}};
    return RunProgram(ProgramDir() + "/karvo-divar", options);
}

} // namespace

TEST(ProgramProcess, AMissingPanelFileEndsWithMinusOne)
{
    // A copy of the program in a folder without its panel file.
    const TempFolder folder("karvo-nopanel");
    const std::string copy = folder.file("karvo-divar");
    {
        std::ifstream from(ProgramDir() + "/karvo-divar", std::ios::binary);
        std::ofstream to(copy, std::ios::binary);
        to << from.rdbuf();
    }
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
    const ProgramRun run = RunProgram(copy, programEnv("/dev/null"), 0, 0, 20);
    EXPECT_EQ(run.exitCode, 255) << run.output; // -1 as an exit status
    EXPECT_LT(run.seconds, 10);
}

class ProgramSignal : public ::testing::TestWithParam<int> {};

TEST_P(ProgramSignal, EndsLikeClosingTheMainPanel)
{
    karvo::sim::SimSensor sensor;
    const ProgramRun run =
        RunConnectedThenSignal(sensor, GetParam(), programEnv(sensor.devicePath()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_GE(sensor.requests().size(), 5u) << "it had connected";
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

TEST(ProgramProcess, LogsStatusTextsAndLineBytesWhenAsked)
{
    karvo::sim::SimSensor sensor;
    auto env = programEnv(sensor.devicePath());
    env.push_back("QT_LOGGING_RULES=karvo.*=true");
    const ProgramRun run = RunConnectedThenSignal(sensor, SIGTERM, env);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("karvo.status: Echo Check - Line Ok!"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("karvo.link: TX 00 55 00 05 00 00"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("karvo.link: RX 00 aa 00 05"), std::string::npos) << run.output;
}

TEST(ProgramProcess, LogsStaySilentByDefault)
{
    karvo::sim::SimSensor sensor;
    const ProgramRun run = RunConnectedThenSignal(sensor, SIGTERM, programEnv(sensor.devicePath()));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.find("karvo."), std::string::npos) << run.output;
}

// A signal while the program still connects (no window shown yet): the
// start-up ends as usual and the program closes cleanly. The signal is sent
// once the line check reached the sensor, that is after the panels loaded.
struct StartUpSignalCase {
    const char* name;
    int silentCommand; // the request the sensor leaves unanswered
    int signal;
};

void PrintTo(const StartUpSignalCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramSignalAtStartUp : public ::testing::TestWithParam<StartUpSignalCase> {};

TEST_P(ProgramSignalAtStartUp, ClosesCleanly)
{
    const StartUpSignalCase& c = GetParam();
    karvo::sim::SimSensor sensor;
    karvo::sim::Fault silent;
    silent.kind = karvo::sim::Fault::Kind::Silent;
    silent.command = c.silentCommand;
    sensor.setFault(silent);
    RunOptions options;
    options.env = programEnv(sensor.devicePath());
    options.countFrom = [&sensor] { return !sensor.requests().empty(); };
    options.timedSignals = {{0.3, c.signal}};
    const ProgramRun run = RunProgram(ProgramDir() + "/karvo-divar", options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_LT(run.seconds, 10);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignalAtStartUp,
                         ::testing::Values(StartUpSignalCase{"LineCheckInt", 5, SIGINT},
                                           StartUpSignalCase{"LineCheckTerm", 5, SIGTERM},
                                           StartUpSignalCase{"HardwareInfoInt", 10, SIGINT},
                                           StartUpSignalCase{"HardwareInfoTerm", 10, SIGTERM},
                                           StartUpSignalCase{"HardwareInfoHup", 10, SIGHUP}),
                         [](const ::testing::TestParamInfo<StartUpSignalCase>& paramInfo) {
                             return std::string(paramInfo.param.name);
                         });

// A SIGINT or SIGHUP ignored by whoever started the program (a script's
// background job, nohup) stays ignored: one while it connects, one after;
// then SIGTERM ends it.
class ProgramIgnoredSignal : public ::testing::TestWithParam<int> {};

TEST_P(ProgramIgnoredSignal, StaysIgnored)
{
    const int ignored = GetParam();
    karvo::sim::SimSensor sensor;
    RunOptions options;
    options.env = programEnv(sensor.devicePath());
    options.sigintIgnored = ignored == SIGINT;
    options.sighupIgnored = ignored == SIGHUP;
    options.countFrom = [&sensor] { return !sensor.requests().empty(); };
    options.timedSignals = {{0.2, ignored}, {1.5, ignored}, {2.5, SIGTERM}};
    const ProgramRun run = RunProgram(ProgramDir() + "/karvo-divar", options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_GE(run.seconds, 2.5) << "ended by the ignored signal";
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramIgnoredSignal, ::testing::Values(SIGINT, SIGHUP));

// Without a display the run-time cannot start: exit code -1 and one line on
// standard error, not Qt's abort.
class ProgramWithoutDisplay : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramWithoutDisplay, EndsWithMinusOneAndOneLine)
{
    RunOptions options;
    options.env = {std::string("QT_QPA_PLATFORM=") + GetParam(), "KARVO_PORTS=/dev/null"};
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    const ProgramRun run = RunProgram(ProgramDir() + "/karvo-divar", options);
    EXPECT_EQ(run.exitCode, 255) << run.output; // -1 as an exit status
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
    EXPECT_EQ(run.output.rfind("KARVO-Divar: the user interface cannot start (", 0), 0u)
        << run.output;
}

INSTANTIATE_TEST_SUITE_P(Platforms, ProgramWithoutDisplay,
                         ::testing::Values("xcb", "nosuchplatform"));
