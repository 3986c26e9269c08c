// Export from the main window against the simulated sensor: the strip
// chart's history and the video signal as CSV, each graph as PNG, always to
// a file the operator named, written whole before it replaces an old one.
#include "tests/support/file_names.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/loop_stop.h"
#include "tests/support/output_file_test.h"

#include "gui/export.h"
#include "gui/strip_chart.h"
#include "link/data_blocks.h"
#include "link/video_arrays.h"
#include "platform/ui.h"
#include "tests/support/text_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace karvo;
using namespace karvo::test;

namespace {

const char* const kNotWritten = "Export file not written!";

// Width and height from a PNG's header; {0, 0} when it is no PNG.
std::pair<int, int> pngSize(const std::string& bytes)
{
    const std::string signature = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](std::size_t at) {
        int v = 0;
        for (int i = 0; i < 4; ++i)
            v = v * 256 + (unsigned char)bytes[at + std::size_t(i)];
        return v;
    };
    return {be32(16), be32(20)};
}

class ExportTest : public OutputFileTest {
protected:
    ExportTest() : OutputFileTest("karvo-export") {}

    // Presses an export button, naming `file` in the dialog.
    void Export(int button, const std::string& file)
    {
        script.file = file;
        SimulateCtrlEvent(pHandle, button, EVENT_LEFT_CLICK);
    }
};

} // namespace

TEST_F(ExportTest, StripChartCsvHoldsTheHundredSetsOldestFirst)
{
    RunFor(0.4, [] { return stripChartFrames > 5; });
    Export(PANEL_BTNCHARTCSV, path("chart.csv"));

    EXPECT_EQ(script.fileCalls, 1);
    EXPECT_TRUE(IsTimestampedName(script.lastDefaultName, "karvo-chart", ".csv"))
        << script.lastDefaultName;
    EXPECT_EQ(script.lastFilter, "*.csv");
    EXPECT_EQ(StatusText(), "Strip chart written to chart.csv");
    const std::string text = ReadText(path("chart.csv"));
    EXPECT_EQ(text, StripChartCsv());
    const auto rows = TextLines(text);
    ASSERT_EQ(rows.size(), 101u);
    EXPECT_EQ(
        rows[0],
        "frame,upper_limit_px,lower_limit_px,setpoint_px,measured_px,analog_a_px,analog_b_px");
    // Sets from before the first frame are empty rows, then the frames
    // numbered on to the newest.
    ASSERT_GT(stripChartFrames, 5);
    const std::size_t firstFramed = std::size_t(std::max(1LL, 101 - stripChartFrames));
    for (std::size_t r = 1; r < firstFramed; ++r)
        ASSERT_EQ(rows[r], ",,,,,,") << "row " << r;
    for (std::size_t r = firstFramed; r < rows.size(); ++r) {
        const auto f = CsvFields(rows[r]);
        ASSERT_EQ(f.size(), 7u) << rows[r];
        ASSERT_EQ(f[0], std::to_string(stripChartFrames - 100 + (long long)r)) << "row " << r;
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ(std::strtod(f[std::size_t(i) + 1].c_str(), nullptr),
                      arrayNORM[(r - 1) * 6 + std::size_t(i)])
                << "row " << r;
    }
    // The newest set is the sensor's last frame: the measured value of the
    // frozen object, between the setpoint's limits.
    const auto newest = CsvFields(rows.back());
    EXPECT_EQ(newest[4], std::to_string(sensor->live().mvalue));
    EXPECT_EQ(newest[3], std::to_string(parameter[kRecSetpoint]));
}

TEST(ExportFormat, NumbersUseAPointAndTheShortestExactForm)
{
    LoadProgramPanels();
    for (int i = 0; i < kHistoryValues; ++i)
        arrayNORM[i] = 0;
    arrayNORM[kHistoryValues - 6] = 512.5;
    arrayNORM[kHistoryValues - 5] = 0.1;
    arrayNORM[kHistoryValues - 4] = -3;
    stripChartFrames = 1234;
    const auto rows = TextLines(StripChartCsv());
    EXPECT_EQ(rows[1], "1135,0,0,0,0,0,0");
    EXPECT_EQ(rows.back(), "1234,512.5,0.1,-3,0,0,0");

    // Before the hundredth frame the sets without one stay empty, so that
    // no zero passes for a reading.
    stripChartFrames = 3;
    const auto early = TextLines(StripChartCsv());
    ASSERT_EQ(early.size(), 101u);
    EXPECT_EQ(early[97], ",,,,,,");
    EXPECT_EQ(early[98], "1,0,0,0,0,0,0");
    EXPECT_EQ(early[100], "3,512.5,0.1,-3,0,0,0");
}

TEST_F(ExportTest, VideoCsvHoldsTheLastSignalWithItsThresholdCurves)
{
    ASSERT_EQ(ReadDataArray(0), 1); // the video signal, as the video loop reads it
    for (int i = 0; i < kVideoPoints; ++i)
        thdArrayDYN[i] = (unsigned short)(1000 - i);
    Export(PANEL_BTNVIDEOCSV, path("video.csv"));

    EXPECT_EQ(StatusText(), "Video signal written to video.csv");
    const auto rows = TextLines(ReadText(path("video.csv")));
    ASSERT_EQ(rows.size(), 257u);
    EXPECT_EQ(rows[0], "x,video,static_line,stored_curve,preview");
    bool signalSeen = false;
    for (int i = 0; i < kVideoPoints; ++i) {
        const auto f = CsvFields(rows[std::size_t(i) + 1]);
        ASSERT_EQ(f.size(), 5u);
        ASSERT_EQ(std::strtod(f[0].c_str(), nullptr), xArray[i]) << i;
        ASSERT_EQ(std::stoi(f[1]), adcbuf[i]) << i;
        ASSERT_EQ(std::stoi(f[2]), thdArray[i]) << i;
        ASSERT_EQ(std::stoi(f[3]), thdArrayEE[i]) << i;
        ASSERT_EQ(std::stoi(f[4]), 1000 - i) << i;
        signalSeen = signalSeen || adcbuf[i] != 0;
    }
    EXPECT_TRUE(signalSeen) << "the sensor's video signal was read";
}

struct PngCase {
    const char* name;
    int button;
    int graph;
    const char* proposed;
    const char* status;
};

class GraphPngTest : public ExportTest, public ::testing::WithParamInterface<PngCase> {};

// Every graph, the hidden video graph too, at its size on the panel.
TEST_P(GraphPngTest, SavesThePictureAtTheGraphsSize)
{
    RunFor(0.3);
    const PngCase& c = GetParam();
    Export(c.button, path("graph.png"));

    EXPECT_TRUE(IsTimestampedName(script.lastDefaultName, c.proposed, ".png"))
        << script.lastDefaultName;
    EXPECT_EQ(script.lastFilter, "*.png");
    EXPECT_EQ(StatusText(), c.status);
    int width = 0, height = 0;
    GetCtrlAttribute(pHandle, c.graph, ATTR_WIDTH, &width);
    GetCtrlAttribute(pHandle, c.graph, ATTR_HEIGHT, &height);
    EXPECT_EQ(pngSize(ReadText(path("graph.png"))), std::make_pair(width, height));
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, GraphPngTest,
    ::testing::Values(PngCase{"Chart", PANEL_BTNCHARTPNG, PANEL_STRIPCHART, "karvo-chart",
                              "Strip chart picture written to graph.png"},
                      PngCase{"Video", PANEL_BTNVIDEOPNG, PANEL_GRAPHVIDEO, "karvo-video",
                              "Video graph picture written to graph.png"},
                      PngCase{"Line", PANEL_BTNLINEPNG, PANEL_GRAPHBAR, "karvo-line",
                              "Sensor line picture written to graph.png"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(ExportTest, NothingIsWrittenWithoutTheOperatorsName)
{
    const std::string before = StatusText();
    for (int button : {PANEL_BTNCHARTCSV, PANEL_BTNVIDEOCSV, PANEL_BTNCHARTPNG, PANEL_BTNVIDEOPNG,
                       PANEL_BTNLINEPNG})
        Export(button, ""); // cancelled
    EXPECT_EQ(script.fileCalls, 5);
    EXPECT_EQ(StatusText(), before);
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + dir + "')\"").c_str()), 0)
        << "the folder stays empty";
}

TEST_F(ExportTest, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    // A folder by the chosen name cannot be replaced by a file.
    mkdir(path("taken.png").c_str(), 0700);
    std::ofstream(path("taken.png") + "/inside") << "kept\n";
    Export(PANEL_BTNLINEPNG, path("taken.png"));
    EXPECT_EQ(StatusText().rfind(std::string(kNotWritten) + " (", 0), 0u) << StatusText();
    EXPECT_EQ(ReadText(path("taken.png") + "/inside"), "kept\n");

    Export(PANEL_BTNVIDEOCSV, path("no-such-folder/video.csv"));
    EXPECT_EQ(StatusText(), std::string(kNotWritten) + " (No such file or directory)");
}

// A full disk (here: a file-size limit far below the export's size): every
// export says so and the old file keeps its bytes; no temporary file stays.
TEST_F(ExportTest, AFullDiskKeepsTheOldFileAndSaysSo)
{
    RunFor(0.3);
    const std::string old = "an older export, kept\n";
    const struct {
        int button;
        const char* file;
    } cases[] = {
        {PANEL_BTNCHARTCSV, "chart.csv"},
        {PANEL_BTNVIDEOCSV, "video.csv"},
        {PANEL_BTNCHARTPNG, "chart.png"},
        {PANEL_BTNLINEPNG, "line.png"},
    };
    script.confirm = 1;
    for (const auto& c : cases) {
        std::ofstream(path(c.file)) << old;
        {
            const FileSizeLimit fullDisk(old.size());
            Export(c.button, path(c.file));
        }
        EXPECT_EQ(StatusText(), std::string(kNotWritten) + " (File too large)") << c.file;
        EXPECT_EQ(ReadText(path(c.file)), old) << c.file;
    }
    EXPECT_EQ(std::system(("test \"$(ls -A '" + dir + "' | wc -l)\" -eq 4").c_str()), 0)
        << "no temporary file is left beside the exports";

    // With room again the same export replaces the old file.
    Export(PANEL_BTNVIDEOCSV, path("video.csv"));
    EXPECT_EQ(ReadText(path("video.csv")), VideoCsv());
}
