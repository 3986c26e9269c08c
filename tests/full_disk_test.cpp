// The real program against the simulated sensor when the disk is full (a
// file-size limit on the program's process, so no mount is needed): a
// backup over an old one keeps the old bytes and fails loudly, and a
// service log that cannot be written is said once without ending the run.
#include "sim/sim_sensor.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace karvo;
using namespace karvo::test;

namespace {

constexpr int kExitUsage = 2; // a file that cannot be read or written

int linesWith(const std::string& text, const std::string& part)
{
    const auto lines = TextLines(text);
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

std::vector<std::string> folderEntries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override { sensor.setBaud(19200); }

    ProgramRun run(std::vector<std::string> args, long fileSizeLimit)
    {
        RunOptions options;
        options.args = std::move(args);
        options.unset = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "KARVO_PORTS"};
        options.fileSizeLimit = fileSizeLimit;
        options.limit = 30;
        return RunProgram(ProgramDir() + "/karvo-divar", options);
    }

    sim::SimSensor sensor;
    TempFolder folder{"karvo-full"};
    const std::string dir{folder.path()};
};

// A parameter file is about 360 bytes; 256 fit (room for the port's lock
// file, which a full disk would also refuse). The old backup keeps its
// bytes, nothing claims it was written, exit 2, no temporary file stays.
TEST_F(FullDisk, GetOverAnOldBackupKeepsItAndFails)
{
    const std::string backup = folder.file("backup.dat");
    const std::string old = "the old backup's bytes\n";
    WriteText(backup, old);
    const ProgramRun r = run({"--port", sensor.devicePath(), "--get", backup}, 256);
    EXPECT_EQ(r.exitCode, kExitUsage) << r.output;
    EXPECT_EQ(ReadText(backup), old);
    EXPECT_EQ(r.output.find("Parameter file written!"), std::string::npos) << r.output;
    EXPECT_EQ(linesWith(r.output, "Parameter file not written!"), 1) << r.output;
    EXPECT_EQ(folderEntries(dir), std::vector<std::string>{"backup.dat"});

    // With room again the same command replaces it.
    const ProgramRun again = run({"--port", sensor.devicePath(), "--get", backup}, -1);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_GT(ReadText(backup).size(), 300u);
}

// A log on a full device: one line says so, the backup itself is made.
TEST_F(FullDisk, ALogThatCannotBeWrittenIsSaidOnceAndTheRunGoesOn)
{
    const std::string backup = folder.file("backup.dat");
    const ProgramRun r =
        run({"--port", sensor.devicePath(), "--get", backup, "--log", "/dev/full"}, -1);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(linesWith(r.output, "the log /dev/full cannot be written (No space left on device)"),
              1)
        << r.output;
    EXPECT_EQ(r.output.find("karvo.link"), std::string::npos) << "no log line lands elsewhere";
    EXPECT_GT(ReadText(backup).size(), 300u);
}

} // namespace
