// The real program against the simulated sensor when the disk is full (a
// file-size limit on the program's process, so no mount is needed): a
// backup over an old one keeps the old bytes and fails loudly, a service log
// that cannot be written (at the start or once the disk fills mid-run) is
// said once without ending the run, and a monitor whose file fills ends
// after its last whole row.
#include "sim/sim_sensor.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/support/text_shape.h"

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

    ProgramRun run(std::vector<std::string> args, long fileSizeLimit,
                   const std::string& outputFile = std::string())
    {
        RunOptions options;
        options.args = std::move(args);
        options.unset = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "KARVO_PORTS"};
        options.fileSizeLimit = fileSizeLimit;
        options.outputFile = outputFile;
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

// The monitor's rows: lines of 20 fields whose first is the time.
int wholeRows(const std::string& text)
{
    int rows = 0;
    for (const std::string& line : TextLines(text))
        rows += IsMeasurementRow(line);
    return rows;
}

// A log whose disk fills while the run goes on: one warning, the run's own
// result stands (every frame asked for, exit 0).
TEST_F(FullDisk, ALogWhoseDiskFillsMidRunIsSaidOnceAndTheRunGoesOn)
{
    const std::string log = folder.file("service.log");
    const ProgramRun r =
        run({"--port", sensor.devicePath(), "--monitor", "--frames", "20", "--log", log}, 3000);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(wholeRows(r.output), 20) << r.output;
    EXPECT_EQ(linesWith(r.output, "the log " + log + " cannot be written (File too large)"), 1)
        << r.output;
    EXPECT_NE(r.output.find("karvo-divar: 20 frames from port"), std::string::npos) << r.output;
    // The log holds what fitted, line by line, up to the limit.
    const std::string written = ReadText(log);
    EXPECT_GT(written.size(), 1000u);
    EXPECT_LE(written.size(), 3000u);
    EXPECT_NE(written.find("karvo.link: TX"), std::string::npos);
}

// --monitor into a file whose disk fills: exit 2 with the reason, after the
// last whole row; the file ends with that row, never with a part of one.
TEST_F(FullDisk, AMonitorWhoseFileFillsEndsAfterItsLastWholeRow)
{
    const std::string csv = folder.file("shift.csv");
    const ProgramRun r = run({"--port", sensor.devicePath(), "--monitor", "--quiet"}, 2000, csv);
    EXPECT_EQ(r.exitCode, kExitUsage) << r.output;
    const std::string written = ReadText(csv);
    const int rows = wholeRows(written);
    EXPECT_GT(rows, 3) << written;
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\n') << "a row cut short: " << written;
    EXPECT_EQ(int(TextLines(written).size()), rows + 2) << "the start, the header, the rows";
    EXPECT_NE(
        r.output.find("karvo-divar: standard output cannot be written (File too large) after " +
                      std::to_string(rows) + " frames from port"),
        std::string::npos)
        << r.output;
    EXPECT_EQ(linesWith(r.output, "karvo-divar: "), 1) << r.output;
}

} // namespace
