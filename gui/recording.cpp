// The recording file: its start as a comment line, a header row, then one
// row per raw frame
//
//   time_ms, the 16 reply words by name (umValue in its low and high word),
//   measured_px, measured_mm, tolerance ("inside" or "outside")
//
// Rows are handed to the operating system one by one, so that the file is
// complete up to the last frame whatever happens to the program; a row costs
// one small write, far below the 37 ms a frame takes on the line.
#include "gui/recording.h"
#include "gui/panels.h"
#include "gui/bar_graph.h"
#include "gui/csv_text.h"
#include "gui/output_file.h"
#include "link/live_frame.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/wall_clock.h"

#include <cmath>
#include <string>

namespace {

constexpr int kPathBytes = 1024;
constexpr const char* kStopped = "Recording stopped - file not written!";
constexpr const char* kHeader =
    "time_ms,Ledge,Redge,Mvalue,umValue_low,umValue_high,setpoint,tol,edcnt,mvstart,mvend,"
    "dynpow,anaMax,anaMin,in0,videoMax,trk_flag,measured_px,measured_mm,tolerance\n";

struct Recording {
    int file = 0;               // handle of the open recording, 0 when none
    double start = 0;           // Timer() when the recording started
    long long rows = 0;         // frames recorded
    char path[kPathBytes] = {}; // the file's name, for the status line
} g_recording;

// Closes the file and puts the button out; the rows written stay.
void closeRecording()
{
    CloseGrowingFile(g_recording.file);
    g_recording.file = 0;
    SetCtrlVal(pHandle, PANEL_TOGGBTN_RECORD, 0);
}

void failRecording()
{
    const std::string text = WithFileReason(kStopped);
    closeRecording();
    SetStatusText(text.c_str());
    ShowStatusText();
}

void startRecording()
{
    if (g_recording.file)
        return;
    const std::string proposed = TimestampedName("karvo-record", ".csv");
    if (!ChooseOutputFile(proposed.c_str(), "*.csv", "Record raw frames", g_recording.path,
                          sizeof g_recording.path)) {
        SetCtrlVal(pHandle, PANEL_TOGGBTN_RECORD, 0);
        return;
    }
    g_recording.file = OpenGrowingFile(g_recording.path);
    if (!g_recording.file) {
        SetCtrlVal(pHandle, PANEL_TOGGBTN_RECORD, 0);
        SetStatusText(WithFileReason("Recording file not opened!").c_str());
        ShowStatusText();
        return;
    }
    const std::string header = RecordingHeader(DateTimeIso8601());
    if (!AppendToGrowingFile(g_recording.file, header.data(), header.size())) {
        failRecording();
        return;
    }
    g_recording.rows = 0;
    g_recording.start = Timer();
    SetStatusText((std::string("Recording to ") + FileBaseName(g_recording.path)).c_str());
    ShowStatusText();
}

} // namespace

std::string RecordingHeader(const std::string& startIso)
{
    return "# started " + startIso + "\n" + kHeader;
}

std::string RecordingRow(long long milliseconds)
{
    std::string row;
    AppendCsvField(row, milliseconds);
    const unsigned int words[] = {Ledge,         Redge,
                                  Mvalue,        umValue & 0xFFFFu,
                                  umValue >> 16, parameter[kRecSetpoint],
                                  tol,           edcnt,
                                  mvstart,       mvend,
                                  dynpow,        anaMax,
                                  anaMin,        in0,
                                  videoMax,      (unsigned)trk_flag};
    static_assert(sizeof words / sizeof words[0] == kPayloadWords, "a raw frame has 16 words");
    for (unsigned int word : words)
        AppendCsvField(row, (long long)word);
    AppendCsvField(row, (long long)Mvalue);
    AppendCsvMillimetres(row, umValue);
    AppendCsvField(row, InsideTolerance(CurrentToleranceBand()) ? "inside" : "outside");
    EndCsvRow(row);
    return row;
}

void RecordRawFrame()
{
    if (!g_recording.file)
        return;
    const long long ms = std::llround((Timer() - g_recording.start) * 1000.0);
    const std::string row = RecordingRow(ms);
    if (!AppendToGrowingFile(g_recording.file, row.data(), row.size())) {
        failRecording();
        return;
    }
    ++g_recording.rows;
}

void EndRecording()
{
    if (!g_recording.file)
        return;
    const bool closed = CloseGrowingFile(g_recording.file) == 1;
    g_recording.file = 0;
    SetCtrlVal(pHandle, PANEL_TOGGBTN_RECORD, 0);
    const std::string outcome = closed ? "Recording ended: " + std::to_string(g_recording.rows) +
                                             " frames in " + FileBaseName(g_recording.path)
                                       : WithFileReason(kStopped);
    SetStatusText(outcome.c_str());
    ShowStatusText();
}

void ResetRecording()
{
    if (g_recording.file)
        CloseGrowingFile(g_recording.file);
    g_recording = Recording{};
}

int IsRecording()
{
    return g_recording.file ? 1 : 0;
}

// Switched on: asks for the file and starts; switched off: closes the file.
int CC_TOGGBTN_Record(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    int on = 0;
    GetCtrlVal(pHandle, PANEL_TOGGBTN_RECORD, &on);
    if (on)
        startRecording();
    else
        EndRecording();
    return 0;
}
