// Recording against the simulated sensor: Record on asks for a file, every
// raw frame the run loop shows becomes a row as it comes, Record off or the
// end of the program closes the file, and a failed write ends the recording
// but keeps what was written.
#include "tests/support/file_names.h"
#include "tests/support/loop_stop.h"
#include "tests/support/text_shape.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/output_file_test.h"

#include "gui/bar_graph.h"
#include "gui/recording.h"
#include "link/live_frame.h"
#include "platform/ui.h"
#include "tests/support/text_files.h"

#include <QDateTime>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace karvo;
using namespace karvo::test;

namespace {

std::string g_slowAnswerFile;

const char* const kHeader =
    "time_ms,Ledge,Redge,Mvalue,umValue_low,umValue_high,setpoint,tol,edcnt,mvstart,mvend,"
    "dynpow,anaMax,anaMin,in0,videoMax,trk_flag,measured_px,measured_mm,tolerance";

// The file's rows after its first line, which gives the start of the
// recording as an ISO 8601 time with its offset from UTC.
std::vector<std::string> rowsOf(const std::string& text)
{
    std::vector<std::string> rows = TextLines(text);
    if (rows.empty())
        return rows;
    const std::string start = "# started ";
    const std::string time = rows[0].substr(std::min(start.size(), rows[0].size()));
    EXPECT_TRUE(rows[0].compare(0, start.size(), start) == 0 &&
                (HasShape(time, "####-##-##T##:##:##.###Z") ||
                 HasShape(time, "####-##-##T##:##:##.###+##:##") ||
                 HasShape(time, "####-##-##T##:##:##.###-##:##")))
        << rows[0];
    rows.erase(rows.begin());
    return rows;
}

class RecordingTest : public OutputFileTest {
protected:
    RecordingTest() : OutputFileTest("karvo-record") {}

    static void PressRecord()
    {
        SimulateCtrlEvent(pHandle, PANEL_TOGGBTN_RECORD, EVENT_LEFT_CLICK);
    }
    static void PressRun() { SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT); }
    static void PressStop() { SimulateCtrlEvent(pHandle, PANEL_BTNSTOP, EVENT_LEFT_CLICK); }
    static int RecordButton() { return IntValue(pHandle, PANEL_TOGGBTN_RECORD); }
    // Lines in the file so far: its start, the header, a row a frame.
    static std::size_t linesIn(const std::string& name) { return TextLines(ReadText(name)).size(); }
    void StartRecording(const std::string& name)
    {
        script.file = name;
        PressRecord();
    }

    const std::string file{path("frames.csv")};
};

} // namespace

TEST_F(RecordingTest, EveryShownFrameBecomesARowUntilRecordIsSwitchedOff)
{
    StartRecording(file);
    EXPECT_TRUE(IsTimestampedName(script.lastDefaultName, "karvo-record", ".csv"))
        << script.lastDefaultName;
    // The start, in the file's first line, is now.
    const std::string first = TextLines(ReadText(file)).at(0);
    const QDateTime started = QDateTime::fromString(
        QString::fromStdString(first.substr(std::strlen("# started "))), Qt::ISODateWithMs);
    ASSERT_TRUE(started.isValid()) << first;
    EXPECT_LT(std::abs(started.secsTo(QDateTime::currentDateTime())), 10) << first;
    EXPECT_EQ(script.lastFilter, "*.csv");
    EXPECT_EQ(IsRecording(), 1);
    EXPECT_EQ(RecordButton(), 1);
    EXPECT_EQ(StatusText(), "Recording to frames.csv");

    sensor->clearWire();
    RunFor(0.5, [this] { return linesIn(file) >= 12; });
    const std::size_t frames = sensor->replies().size();
    const std::vector<std::string> rows = rowsOf(ReadText(file));
    PressRecord(); // off

    EXPECT_EQ(IsRecording(), 0);
    EXPECT_EQ(RecordButton(), 0);
    ASSERT_GE(rows.size(), 11u);
    EXPECT_EQ(rows[0], kHeader);
    // Each frame shown is a row; the reply that came with the stop is not shown.
    EXPECT_LE(rows.size() - 1, frames);
    EXPECT_GE(rows.size() - 1 + 2, frames);
    EXPECT_EQ(StatusText(),
              "Recording ended: " + std::to_string(rows.size() - 1) + " frames in frames.csv");

    long long lastTime = -1;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto f = CsvFields(rows[r]);
        ASSERT_EQ(f.size(), 20u) << rows[r];
        const long long t = std::stoll(f[0]);
        ASSERT_GE(t, lastTime) << "row " << r;
        lastTime = t;
        ASSERT_EQ(f[1], "300");
        ASSERT_EQ(f[2], "700");
        ASSERT_EQ(f[17], f[3]) << "measured value in pixels is the Mvalue word";
    }
    EXPECT_LT(lastTime, 1500);

    // The last row is the frame the panel shows.
    const auto last = CsvFields(rows.back());
    const unsigned int um = std::stoul(last[4]) + 65536u * std::stoul(last[5]);
    EXPECT_EQ(um, umValue);
    EXPECT_EQ(std::stoi(last[3]), Mvalue);
    EXPECT_EQ(std::stoi(last[6]), parameter[kRecSetpoint]);
    EXPECT_EQ(std::stoi(last[7]), tol);
    EXPECT_EQ(std::stoi(last[8]), edcnt);
    EXPECT_EQ(std::stoi(last[16]), trk_flag);
    char mm[32];
    std::snprintf(mm, sizeof mm, "%u.%03u", umValue / 1000, umValue % 1000);
    EXPECT_EQ(last[18], mm);
    EXPECT_EQ(last[19], InsideTolerance(CurrentToleranceBand()) ? "inside" : "outside");

    // Frames of a later run go to no file.
    RunFor(0.2);
    EXPECT_EQ(rowsOf(ReadText(file)).size(), rows.size());
}

TEST_F(RecordingTest, RowsAreInTheFileWhileTheRecordingRuns)
{
    StartRecording(file);
    std::size_t rowsDuring = 0;
    When([this] { return linesIn(file) >= 12; },
         [&] {
             rowsDuring = rowsOf(ReadText(file)).size();
             PressStop();
         });
    PressRun();
    EXPECT_GT(rowsDuring, 10u);
    EXPECT_EQ(IsRecording(), 1) << "stopping the loop does not end the recording";
}

// The tolerance column follows the limits the panel colours by: a band of
// 0 pixels leaves every other value outside, a band wider than the line
// takes in everything.
TEST_F(RecordingTest, ToleranceColumnFollowsTheLimits)
{
    for (const unsigned short band : {0, 2000}) {
        std::remove(file.c_str());
        parameter[kRecTolUp] = band;
        parameter[kRecTolLo] = band;
        StartRecording(file);
        RunFor(0.3, [this] { return linesIn(file) >= 6; });
        PressRecord(); // off
        const auto rows = rowsOf(ReadText(file));
        ASSERT_GE(rows.size(), 5u);
        int outside = 0;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const auto f = CsvFields(rows[r]);
            const bool onSetpoint = f[3] == f[6];
            const std::string expected = band == 0 && !onSetpoint ? "outside" : "inside";
            ASSERT_EQ(f[19], expected) << "band " << band << ", row " << rows[r];
            outside += f[19] == "outside";
        }
        if (band == 0) {
            EXPECT_GT(outside, 0);
        }
    }
}

TEST_F(RecordingTest, ClosingTheProgramClosesTheFile)
{
    StartRecording(file);
    RunFor(0.3);
    SimulatePanelClose(pHandle); // stops, closes the port, ends the event loop
    ShutDown();
    pHandle = 0;
    EXPECT_EQ(IsRecording(), 0);
    const std::string text = ReadText(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the last row is complete";
}

TEST_F(RecordingTest, AFileThatCannotBeOpenedIsReported)
{
    const std::string pipe = dir + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string name;
        const char* says;
    } cases[] = {
        {pipe, "Recording file not opened! (Not a regular file)"},
        {dir + "/no-such-folder/frames.csv",
         "Recording file not opened! (No such file or directory)"},
        {dir, "Recording file not opened! (Is a directory)"},
    };
    for (const auto& c : cases) {
        const double start = Timer();
        StartRecording(c.name);
        EXPECT_LT(Timer() - start, 1.0) << c.name << " must not hold the program";
        EXPECT_EQ(IsRecording(), 0) << c.name;
        EXPECT_EQ(RecordButton(), 0) << c.name;
        EXPECT_EQ(StatusText(), c.says) << c.name;
    }
}

// The disk fills up (here: the file-size limit of the process): recording
// ends with a status text, the rows written stay, the loop goes on.
TEST_F(RecordingTest, AFailedWriteEndsTheRecordingAndKeepsWhatWasWritten)
{
    constexpr rlim_t kLimit = 4096;
    StartRecording(file);
    ASSERT_EQ(IsRecording(), 1);

    int recordingAtEnd = -1;
    double ran = 0;
    {
        const FileSizeLimit fullDisk(kLimit);
        At(0.8, [&] {
            recordingAtEnd = IsRecording();
            PressStop();
        });
        const double start = Timer();
        PressRun();
        ran = Timer() - start;
    }

    EXPECT_EQ(recordingAtEnd, 0);
    EXPECT_EQ(RecordButton(), 0);
    EXPECT_EQ(StatusText(), "Recording stopped - file not written! (File too large)");
    EXPECT_GE(ran, 0.8) << "the run went on until Stop";
    const std::string text = ReadText(file);
    EXPECT_GT(text.size(), 2000u);
    EXPECT_LE(text.size(), std::size_t(kLimit));
    EXPECT_EQ(rowsOf(text)[0], kHeader);
}

namespace {

// A file dialog that stays open for two seconds, longer than the line's
// time-out, handling events as a modal dialog does.
int slowFileAnswer(const char*, const char*, const char*, const char*, char* path, std::size_t size)
{
    Pump(2.0);
    std::snprintf(path, size, "%s", g_slowAnswerFile.c_str());
    return 1;
}

} // namespace

// Switched on during a run: the loop survives the open dialog (the reply
// that came meanwhile is shown and answered at once) and records from then on.
TEST_F(RecordingTest, SwitchedOnDuringARunTheLoopGoesOn)
{
    g_slowAnswerFile = file;
    static const PopupAnswers slow = {nullptr, slowFileAnswer, nullptr};
    At(0.3, [] {
        SetPopupAnswers(&slow);
        PressRecord();
    });
    int recordingLater = -1;
    At(3.0, [&] {
        recordingLater = IsRecording();
        PressStop();
    });
    const double start = Timer();
    PressRun();
    EXPECT_GE(Timer() - start, 3.0) << "the run lasted until Stop";
    EXPECT_EQ(recordingLater, 1);
    EXPECT_NE(StatusText(), "Timeout RS232-Line!");
    EXPECT_GT(rowsOf(ReadText(file)).size(), 10u);
}
