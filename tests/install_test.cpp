// The installed program: `cmake --install` into a fresh prefix puts the
// program, the simulator, the panel file, the bitmaps, the desktop entry,
// the icons, the AppStream metadata, the README, the copyright and the man
// page in place; the desktop files pass their validators; the man page
// names every option of the help text; the installed program, with its
// panel file only under share/karvo-divar, connects to the installed
// simulator.
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace karvo::test;

namespace {

const char* const kAppId = "org.karvo.divar";

bool exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The cmake that configured this build, from its cache.
std::string cmakeOfThisBuild(const std::string& buildDir)
{
    std::ifstream cache(buildDir + "/CMakeCache.txt");
    const std::string key = "CMAKE_COMMAND:INTERNAL=";
    for (std::string line; std::getline(cache, line);)
        if (line.compare(0, key.size(), key) == 0)
            return line.substr(key.size());
    return "";
}

bool haveCommand(const char* name)
{
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string bin = ProgramDir();
        const std::string build = bin.substr(0, bin.rfind('/'));
        const std::string cmake = cmakeOfThisBuild(build);
        if (cmake.empty())
            GTEST_SKIP() << "no CMake cache beside " << bin;
        folder = std::make_unique<TempFolder>("karvo-install");
        prefix = folder->path();
        const std::string command =
            "'" + cmake + "' --install '" + build + "' --prefix '" + prefix + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::unique_ptr<TempFolder> folder; // made only when there is something to install
    std::string prefix;
};

} // namespace

TEST_F(InstalledTree, HoldsEveryFileInItsPlace)
{
    const std::string id = kAppId;
    for (const std::string& file : std::vector<std::string>{
             "bin/karvo-divar", "bin/karvo-sensor-sim", "share/karvo-divar/KARVOZuvodE302.uir",
             "share/karvo-divar/hv.bmp", "share/karvo-divar/quintaflex.bmp",
             "share/karvo-divar/fenward.bmp", "share/karvo-divar/oskarin.bmp",
             "share/karvo-divar/" + id + ".png", "share/applications/" + id + ".desktop",
             "share/icons/hicolor/scalable/apps/" + id + ".svg",
             "share/icons/hicolor/128x128/apps/" + id + ".png",
             "share/metainfo/" + id + ".metainfo.xml", "share/doc/karvo-divar/README.md",
             "share/doc/karvo-divar/copyright", "share/man/man1/karvo-divar.1.gz"})
        EXPECT_TRUE(exists(prefix + "/" + file)) << file;
    EXPECT_EQ(access((prefix + "/bin/karvo-divar").c_str(), X_OK), 0);
}

TEST_F(InstalledTree, DesktopEntryAndMetadataPassTheirValidators)
{
    if (!haveCommand("desktop-file-validate") || !haveCommand("appstreamcli"))
        GTEST_SKIP()
            << "desktop-file-utils and appstream are not installed (scripts/install-deps.sh)";
    const std::string desktop = prefix + "/share/applications/" + kAppId + ".desktop";
    const std::string metainfo = prefix + "/share/metainfo/" + kAppId + ".metainfo.xml";
    EXPECT_EQ(std::system(("desktop-file-validate '" + desktop + "'").c_str()), 0);
    EXPECT_EQ(std::system(("appstreamcli validate --no-net '" + metainfo + "' >/dev/null").c_str()),
              0)
        << "appstreamcli validate --no-net " << metainfo;
}

TEST_F(InstalledTree, InstalledProgramConnectsToTheInstalledSimulator)
{
    const std::string link = prefix + "/sensor-port";
    const std::string sim = prefix + "/bin/karvo-sensor-sim";
    const char* simArgs[] = {sim.c_str(), "--link", link.c_str(), "--baud", "19200", nullptr};
    pid_t simPid = 0;
    ASSERT_EQ(
        posix_spawn(&simPid, sim.c_str(), nullptr, nullptr, const_cast<char**>(simArgs), environ),
        0);
    for (int i = 0; i < 100 && !exists(link); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(exists(link));

    const ProgramRun run = RunProgram(
        prefix + "/bin/karvo-divar",
        {"QT_QPA_PLATFORM=offscreen", "KARVO_PORTS=" + link, "QT_LOGGING_RULES=karvo.status=true"},
        4.0, SIGTERM, 20);
    kill(simPid, SIGTERM);
    waitpid(simPid, nullptr, 0);

    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The whole connection sequence ran: the last step shows the firmware text.
    EXPECT_NE(run.output.find("karvo.status: Parameter-frame received! - Line Ok!"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("karvo.status: Waiting for firmware info ..."), std::string::npos)
        << run.output;
}

// The installed man page formats without a warning and names every option
// the installed program's --help names, so that the two cannot drift apart.
TEST_F(InstalledTree, ManPageNamesEveryOptionOfTheHelpText)
{
    const std::string page = prefix + "/share/man/man1/karvo-divar.1.gz";
    const std::string text = prefix + "/karvo-divar.1";
    ASSERT_EQ(std::system(("gzip -dc '" + page + "' > '" + text + "'").c_str()), 0);
    if (haveCommand("groff")) {
        const std::string check = "groff -man -ww -z '" + text + "' 2>&1";
        std::string warnings;
        if (FILE* pipe = popen(check.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe))
                warnings += buffer;
            pclose(pipe);
        }
        EXPECT_EQ(warnings, "");
    }
    std::ifstream in(text);
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // troff writes a minus as "\-".
    for (std::size_t at; (at = source.find("\\-")) != std::string::npos;)
        source.erase(at, 1);

    RunOptions options;
    options.args = {"--help"};
    options.unset = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    const ProgramRun help = RunProgram(prefix + "/bin/karvo-divar", options);
    ASSERT_EQ(help.exitCode, 0) << help.output;
    // An option is a dash or two, a letter, then letters and dashes, at a
    // line's start or after a space, a bracket, a bar or a comma.
    const std::string& shown = help.output;
    int named = 0;
    for (std::size_t at = shown.find('-'); at != std::string::npos; at = shown.find('-', at + 1)) {
        if (at > 0 && std::string(" \t\n[(|,").find(shown[at - 1]) == std::string::npos)
            continue;
        std::size_t end = at + (shown.compare(at, 2, "--") == 0 ? 2 : 1);
        if (end >= shown.size() || !std::isalpha((unsigned char)shown[end]))
            continue;
        while (++end < shown.size() &&
               (std::islower((unsigned char)shown[end]) || shown[end] == '-'))
            ;
        const std::string name = shown.substr(at, end - at);
        at = end - 1;
        // Qt's own window options are Qt's to document.
        if (name.size() > 2 && name[1] != '-')
            continue;
        ++named;
        EXPECT_NE(source.find(name), std::string::npos) << name << " is missing from the man page";
    }
    EXPECT_GE(named, 5) << help.output;
}
