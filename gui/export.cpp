// Export of the strip chart, the video signal and the graphs. The buttons
// stay usable while a loop runs: an export reads the arrays as they are
// between two frames.
#include "gui/export.h"
#include "gui/panels.h"
#include "gui/csv_text.h"
#include "gui/output_file.h"
#include "gui/strip_chart.h"
#include "link/status_line.h"
#include "link/video_arrays.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <string>

namespace {

constexpr int kPathBytes = 1024;
constexpr const char* kCsvFilter = "*.csv";
constexpr const char* kPngFilter = "*.png";
constexpr const char* kNotWritten = "Export file not written!";

// Column names of a strip-chart set, in trace order.
constexpr const char* kChartColumns[kTracesPerSet] = {
    "upper_limit_px", "lower_limit_px", "setpoint_px", "measured_px", "analog_a_px", "analog_b_px"};

void showWritten(const char* what, const char* path)
{
    const std::string text = std::string(what) + " written to " + FileBaseName(path);
    SetStatusText(text.c_str());
    ShowStatusText();
}

void showNotWritten()
{
    SetStatusText(WithFileReason(kNotWritten).c_str());
    ShowStatusText();
}

// Asks for a CSV name and writes `text` there.
void exportCsv(const char* what, const char* proposedName, const std::string& text)
{
    char path[kPathBytes] = {};
    if (!ChooseOutputFile(proposedName, kCsvFilter, what, path, sizeof path))
        return;
    if (WriteWholeFile(path, text.data(), text.size()))
        showWritten(what, path);
    else
        showNotWritten();
}

// Asks for a PNG name and saves a picture of the graph there.
void exportPng(const char* what, const char* proposedName, int control)
{
    char path[kPathBytes] = {};
    if (!ChooseOutputFile(proposedName, kPngFilter, what, path, sizeof path))
        return;
    if (WriteGraphPng(pHandle, control, path))
        showWritten(what, path);
    else
        showNotWritten();
}

} // namespace

std::string StripChartCsv()
{
    std::string text;
    AppendCsvField(text, "frame");
    for (const char* column : kChartColumns)
        AppendCsvField(text, column);
    EndCsvRow(text);
    // Set k holds frame number stripChartFrames - 99 + k (the first frame is
    // 1); a set from before the first frame stays empty.
    const long long firstFrame = stripChartFrames - kHistorySets + 1;
    for (int set = 0; set < kHistorySets; ++set) {
        const long long frame = firstFrame + set;
        if (frame < 1) {
            text.append(std::size_t(kTracesPerSet), ','); // seven empty fields
        } else {
            AppendCsvField(text, frame);
            for (int i = 0; i < kTracesPerSet; ++i)
                AppendCsvField(text, arrayNORM[set * kTracesPerSet + i]);
        }
        EndCsvRow(text);
    }
    return text;
}

std::string VideoCsv()
{
    std::string text = "x,video,static_line,stored_curve,preview\n";
    for (int i = 0; i < kVideoPoints; ++i) {
        AppendCsvField(text, xArray[i]);
        AppendCsvField(text, (long long)adcbuf[i]);
        AppendCsvField(text, (long long)thdArray[i]);
        AppendCsvField(text, (long long)thdArrayEE[i]);
        AppendCsvField(text, (long long)thdArrayDYN[i]);
        EndCsvRow(text);
    }
    return text;
}

int CC_BTNChartCsv(int, int, int event, void*, int, int)
{
    if (event == EVENT_COMMIT)
        exportCsv("Strip chart", TimestampedName("karvo-chart", ".csv").c_str(), StripChartCsv());
    return 0;
}

int CC_BTNVideoCsv(int, int, int event, void*, int, int)
{
    if (event == EVENT_COMMIT)
        exportCsv("Video signal", TimestampedName("karvo-video", ".csv").c_str(), VideoCsv());
    return 0;
}

int CC_BTNChartPng(int, int, int event, void*, int, int)
{
    if (event == EVENT_COMMIT)
        exportPng("Strip chart picture", TimestampedName("karvo-chart", ".png").c_str(),
                  PANEL_STRIPCHART);
    return 0;
}

int CC_BTNVideoPng(int, int, int event, void*, int, int)
{
    if (event == EVENT_COMMIT)
        exportPng("Video graph picture", TimestampedName("karvo-video", ".png").c_str(),
                  PANEL_GRAPHVIDEO);
    return 0;
}

int CC_BTNLinePng(int, int, int event, void*, int, int)
{
    if (event == EVENT_COMMIT)
        exportPng("Sensor line picture", TimestampedName("karvo-line", ".png").c_str(),
                  PANEL_GRAPHBAR);
    return 0;
}
