// The build names itself: `--version` answers without a display, a log
// starts with the build's version and commit and gives every line its time
// to the millisecond, and the desktop learns the program's name and icon.
#include "platform/build_identity.h"
#include "platform/ui.h"
#include "sim/sim_sensor.h"
#include "tests/support/program_run.h"
#include "tests/support/text_shape.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>

using namespace karvo::test;
using karvo::platform::BuildIdentity;
using karvo::platform::BuildVersion;

namespace {

// "3.02.412": the program's version, then the number of commits.
bool IsBuildVersion(const std::string& text)
{
    return text.rfind("3.02.", 0) == 0 && IsNumber(text.substr(5));
}

// "KARVO-Divar 3.02.412 (commit 0123456789ab)", "-modified" after the
// commit when the tree had changes.
bool IsBuildIdentity(const std::string& text)
{
    const std::string name = "KARVO-Divar ";
    const std::size_t commit = text.find(" (commit ");
    if (text.rfind(name, 0) != 0 || commit == std::string::npos ||
        !IsBuildVersion(text.substr(name.size(), commit - name.size())))
        return false;
    const std::string hash = text.substr(commit + 9, 12);
    const std::string end = text.substr(std::min(text.size(), commit + 9 + 12));
    return hash.size() == 12 &&
           std::all_of(hash.begin(), hash.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }) &&
           (end == ")" || end == "-modified)");
}

// A log line's start: date and time to the millisecond.
const std::string kLogTime = "####-##-## ##:##:##.### ";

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
    EXPECT_TRUE(IsBuildVersion(BuildVersion())) << BuildVersion();
    EXPECT_TRUE(IsBuildIdentity(BuildIdentity())) << BuildIdentity();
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
    EXPECT_TRUE(StartsWithShape(first, kLogTime + "karvo.build: ")) << first;
    EXPECT_NE(first.find(BuildIdentity()), std::string::npos) << first;
    bool sawRequest = false;
    for (std::string line; std::getline(log, line);) {
        if (line.find("karvo.") == std::string::npos)
            continue; // not a log line (a sanitizer's report, say)
        EXPECT_TRUE(StartsWithShape(line, kLogTime)) << line;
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
