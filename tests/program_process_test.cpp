// The program as a process: exit codes, signals and the service logs.
#include "sim/sim_sensor.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace karvo::test;

namespace {

std::vector<std::string> programEnv(const std::string& port)
{
    return {"QT_QPA_PLATFORM=offscreen", "KARVO_PORTS=" + port};
}

} // namespace

TEST(ProgramProcess, AMissingPanelFileEndsWithMinusOne)
{
    // A copy of the program in a folder without its panel file.
    char folder[] = "/tmp/karvo-nopanel-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string copy = std::string(folder) + "/karvo-divar";
    {
        std::ifstream from(ProgramDir() + "/karvo-divar", std::ios::binary);
        std::ofstream to(copy, std::ios::binary);
        to << from.rdbuf();
    }
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
    const ProgramRun run = RunProgram(copy, programEnv("/dev/null"), 0, 0, 20);
    EXPECT_EQ(run.exitCode, 255) << run.output; // -1 as an exit status
    EXPECT_LT(run.seconds, 10);
    std::remove(copy.c_str());
    rmdir(folder);
}

class ProgramSignal : public ::testing::TestWithParam<int> {};

TEST_P(ProgramSignal, EndsLikeClosingTheMainPanel)
{
    karvo::sim::SimSensor sensor;
    const ProgramRun run = RunProgram(ProgramDir() + "/karvo-divar", programEnv(sensor.devicePath()),
                                      3.0, GetParam(), 20);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_GE(sensor.requests().size(), 5u) << "it had connected";
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignal, ::testing::Values(SIGINT, SIGTERM));

TEST(ProgramProcess, LogsStatusTextsAndLineBytesWhenAsked)
{
    karvo::sim::SimSensor sensor;
    auto env = programEnv(sensor.devicePath());
    env.push_back("QT_LOGGING_RULES=karvo.*=true");
    const ProgramRun run = RunProgram(ProgramDir() + "/karvo-divar", env, 3.0, SIGTERM, 20);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("karvo.status: Echo Check - Line Ok!"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("karvo.link: TX 00 55 00 05 00 00"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("karvo.link: RX 00 aa 00 05"), std::string::npos) << run.output;
}

TEST(ProgramProcess, LogsStaySilentByDefault)
{
    karvo::sim::SimSensor sensor;
    const ProgramRun run = RunProgram(ProgramDir() + "/karvo-divar", programEnv(sensor.devicePath()),
                                      3.0, SIGTERM, 20);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.find("karvo."), std::string::npos) << run.output;
}
