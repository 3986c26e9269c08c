// The build names itself: `--version` answers without a display, a log
// starts with the build's version and commit and gives every line its time
// to the millisecond, and the desktop learns the program's name and icon.
#include "platform/build_identity.h"
#include "platform/ui.h"
#include "sim/sim_sensor.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

#include <csignal>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>

using namespace karvo::test;
using karvo::platform::BuildIdentity;
using karvo::platform::BuildVersion;

namespace {

// "3.02.412": the program's version, then the number of commits.
const std::regex kBuildVersion(R"(3\.02\.[0-9]+)");
// A log line's start: date and time to the millisecond.
const std::string kLogTime = R"([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} )";

struct CommandRun {
    int exitCode = -1;
    std::string output;
};

CommandRun runCommand(const std::string& command)
{
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(BuildIdentity, NamesTheVersionAndTheCommit)
{
    EXPECT_TRUE(std::regex_match(BuildVersion(), kBuildVersion)) << BuildVersion();
    EXPECT_TRUE(std::regex_match(
        BuildIdentity(),
        std::regex(R"(KARVO-Divar 3\.02\.[0-9]+ \(commit [0-9a-f]{12}(-modified)?\))")))
        << BuildIdentity();
}

TEST(BuildIdentity, VersionOptionAnswersWithoutADisplay)
{
    // No display and a platform that needs one: the window could not start.
    const CommandRun run = runCommand("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '" +
                                      ProgramDir() + "/karvo-divar' --version 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, BuildIdentity() + "\n");
}

TEST(BuildIdentity, LogStartsWithTheBuildAndTimesEveryLine)
{
    karvo::sim::SimSensor sensor;
    // The line's log alone: it too names its build.
    const ProgramRun run =
        RunProgram(ProgramDir() + "/karvo-divar",
                   {"QT_QPA_PLATFORM=offscreen", "KARVO_PORTS=" + sensor.devicePath(),
                    "QT_LOGGING_RULES=karvo.link=true"},
                   3.0, SIGTERM, 20);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::istringstream log(run.output);
    std::string first;
    ASSERT_TRUE(std::getline(log, first)) << run.output;
    EXPECT_TRUE(std::regex_match(first, std::regex(kLogTime + "karvo\\.build: .*"))) << first;
    EXPECT_NE(first.find(BuildIdentity()), std::string::npos) << first;
    bool sawRequest = false;
    for (std::string line; std::getline(log, line);) {
        if (line.find("karvo.") == std::string::npos)
            continue; // not a log line (a sanitizer's report, say)
        EXPECT_TRUE(std::regex_match(line, std::regex(kLogTime + ".*"))) << line;
        sawRequest = sawRequest || line.find(" karvo.link: TX 00 55 00 05 ") != std::string::npos;
    }
    EXPECT_TRUE(sawRequest) << run.output;
}

TEST(BuildIdentity, TheDesktopKnowsTheProgramsNameAndIcon)
{
    static char arg0[] = "karvo_tests";
    static char* argv[] = {arg0, nullptr};
    ASSERT_EQ(InitRunTime(1, argv), 0);
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "org.karvo.divar");
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}
