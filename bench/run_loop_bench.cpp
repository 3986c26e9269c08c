// Speed of the live measurement loop: the real program (panels from the
// panel file) started against the simulated sensor, Run pressed, frames
// counted by the sensor's own scan counter.
//
//   run_loop_bench paced [display] [frames]
//                                     sensor paces its line at 19200 baud;
//                                     22.5 s of frames (one back-and-forth of
//                                     the simulated object, so that every
//                                     position is drawn): rate against the line
//                                     limit of 26.67/s and CPU seconds per
//                                     wall second of the process; or, when
//                                     given, until the sensor has sent that
//                                     many frames, however long it takes (the
//                                     same frames on a slow run, for counting
//                                     instructions under valgrind)
//   run_loop_bench unpaced [display]  sensor answers at once: frames per
//                                     second and resident memory after 100
//                                     and 10,000 frames
//   run_loop_bench soak [display] [minutes]
//                                     paced for 10 minutes (or as given):
//                                     CPU and resident memory minute by
//                                     minute, the last minute against the first
//   ... record                        any of them with Record on: every frame
//                                     a row of a CSV file in a temporary folder
//
// "display" shows the window on a private X server (Xvfb, xcb) so that every
// frame is drawn and sent to it as on an operator's desktop; without it the
// window is drawn offscreen. The CPU figure covers the whole process, the
// simulated sensor's thread included; beside it, the program alone: the
// process less that thread, which a real sensor does not cost the computer
// (neither counts the X server).
#include "app/start_up.h"
#include "bench/support/process_figures.h"
#include "gui/panels.h"
#include "gui/recording.h"
#include "bench/support/real_display.h"
#include "bench/support/wire_times.h"
#include "link/line.h"
#include "platform/test_hooks.h"
#include "sim/sim_sensor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace karvo::bench;

namespace {

constexpr double kLineLimit = 19200.0 / (72 * 10); // frames per second
constexpr double kWarmUp = 1.0;                    // seconds before counting
// One back-and-forth of the simulated object at the line limit. The zoomed
// strip chart follows the measured value where it leaves the tolerance
// window and stands still where it is inside or at the end of the line, so
// a shorter span would count some positions and not others.
const double kPacedSpan = karvo::sim::SimConfig{}.motionPeriodScans / kLineLimit;
constexpr double kSoakMinute = 60.0;
constexpr int kSoakMinutes = 10;
constexpr unsigned long long kEarlyFrames = 100;
constexpr unsigned long long kLateFrames = 10000;

enum class Mode { Paced, Unpaced, Soak };

struct Mark {
    double wall = 0;
    double cpu = 0;
    unsigned long long frames = 0;
    double rssMiB = 0;
    double load = 0;
    double monotonic = 0; // the clock of the sensor's tap
    double sensorCpu = 0; // CPU seconds of the simulated sensor's thread
    bool taken = false;
};

Mark mark(const karvo::sim::SimSensor& sensor)
{
    Mark m;
    m.wall = Timer();
    m.cpu = CpuSeconds();
    m.frames = sensor.live().scan;
    m.rssMiB = ResidentMiB();
    m.load = LoadAverage();
    m.monotonic = karvo::sim::monotonicSeconds();
    m.sensorCpu = sensor.serviceCpuSeconds();
    m.taken = true;
    return m;
}

struct Watch {
    karvo::sim::SimSensor* sensor = nullptr;
    Mode mode = Mode::Paced;
    int soakMinutes = kSoakMinutes;
    unsigned long long pacedFrames = 0; // paced: stop after these, not after a time
    double runStart = 0;
    Mark first;
    Mark last;
    std::vector<Mark> minutes; // soak: one mark a minute, the start first
    // The program's turnaround and the sensor's lateness, frame by frame.
    WireTimes wire{19200};
};

// Takes the times of the wire tap and clears it, which would otherwise grow
// with every frame. Frames are counted from the first mark on.
void takeWireTimes(Watch* w)
{
    std::vector<karvo::sim::WireRecord> requests = w->sensor->requests();
    std::vector<karvo::sim::WireRecord> replies = w->sensor->replies();
    w->sensor->clearWire();
    // Only the short paced run keeps them: the soak and the unpaced run
    // measure memory, which the kept times would grow.
    if (w->mode == Mode::Paced && w->first.taken)
        w->wire.add(requests, replies, w->first.monotonic, 1e300);
}

// Looks at the run from inside its event processing, every few milliseconds;
// ends it with a stop request once the figures are taken.
void watch(void* data)
{
    auto* w = static_cast<Watch*>(data);
    const double t = Timer() - w->runStart;
    takeWireTimes(w);
    switch (w->mode) {
    case Mode::Paced:
        if (!w->first.taken && t >= kWarmUp)
            w->first = mark(*w->sensor);
        if (w->pacedFrames ? w->first.taken && w->sensor->live().scan >= w->pacedFrames
                           : t >= kWarmUp + kPacedSpan) {
            w->last = mark(*w->sensor);
            stop_flag = 1;
            return;
        }
        break;
    case Mode::Soak:
        if (w->minutes.empty() ? t >= kWarmUp
                               : t >= kWarmUp + kSoakMinute * double(w->minutes.size())) {
            w->minutes.push_back(mark(*w->sensor));
            if (int(w->minutes.size()) > w->soakMinutes) {
                w->first = w->minutes.front();
                w->last = w->minutes.back();
                stop_flag = 1;
                return;
            }
        }
        break;
    case Mode::Unpaced: {
        const unsigned long long frames = w->sensor->live().scan;
        if (!w->first.taken && frames >= kEarlyFrames)
            w->first = mark(*w->sensor);
        if (frames >= kLateFrames) {
            w->last = mark(*w->sensor);
            stop_flag = 1;
            return;
        }
        break;
    }
    }
    // Rarely while paced: the watch is the benchmark's, not the program's work.
    CallAfter(w->mode == Mode::Unpaced ? 0.005 : 0.25, watch, w);
}

double rate(const Mark& a, const Mark& b)
{
    return double(b.frames - a.frames) / (b.wall - a.wall);
}
double cpuPerWall(const Mark& a, const Mark& b)
{
    return (b.cpu - a.cpu) / (b.wall - a.wall);
}
// The program's own: the process less the simulated sensor's thread.
double programCpuPerWall(const Mark& a, const Mark& b)
{
    return (b.cpu - a.cpu - (b.sensorCpu - a.sensorCpu)) / (b.wall - a.wall);
}

void printPaced(const Watch& w)
{
    const Mark& a = w.first;
    const Mark& b = w.last;
    std::printf("  frames counted       %llu in %.2f s (after %.0f s of warm-up)\n",
                b.frames - a.frames, b.wall - a.wall, kWarmUp);
    std::printf("  frames per second    %.2f\n", rate(a, b));
    std::printf("  ratio to line limit  %.3f   (target >= 0.98)\n", rate(a, b) / kLineLimit);
    std::printf("  CPU s per wall s     %.4f  (target <= 0.05; the whole process)\n",
                cpuPerWall(a, b));
    std::printf("  program alone        %.4f  (CPU s per wall s without the simulated sensor's "
                "thread)\n",
                programCpuPerWall(a, b));
    PrintWireTimes(w.wire);
}

void printUnpaced(const Watch& w)
{
    const Mark& a = w.first;
    const Mark& b = w.last;
    std::printf("  frames counted       %llu in %.2f s (frames %llu to %llu)\n",
                b.frames - a.frames, b.wall - a.wall, a.frames, b.frames);
    std::printf("  frames per second    %.0f   (target >= 5000)\n", rate(a, b));
    std::printf("  time per frame       %.3f ms\n", 1000.0 / rate(a, b));
    std::printf("  CPU s per wall s     %.3f\n", cpuPerWall(a, b));
    std::printf("  resident memory      %.2f MiB after %llu frames, %.2f MiB after %llu\n",
                a.rssMiB, a.frames, b.rssMiB, b.frames);
    std::printf("  growth               %+.3f MiB   (target: within 1 MB)\n", b.rssMiB - a.rssMiB);
}

void printSoak(const Watch& w)
{
    std::printf("  minute  frames/s  CPU s per wall s  program alone  resident MiB  load\n");
    for (std::size_t i = 1; i < w.minutes.size(); ++i) {
        const Mark& a = w.minutes[i - 1];
        const Mark& b = w.minutes[i];
        std::printf("  %6zu  %8.2f  %16.4f  %13.4f  %12.2f  %4.2f\n", i, rate(a, b),
                    cpuPerWall(a, b), programCpuPerWall(a, b), b.rssMiB, b.load);
    }
    const Mark& first = w.minutes[1];
    const Mark& last = w.minutes.back();
    const Mark& beforeLast = w.minutes[w.minutes.size() - 2];
    std::printf("  frames per second    %.2f over the whole soak\n", rate(w.first, w.last));
    std::printf("  ratio to line limit  %.3f\n", rate(w.first, w.last) / kLineLimit);
    std::printf("  CPU s per wall s     %.4f over the whole soak; first minute %.4f, last %.4f\n",
                cpuPerWall(w.first, w.last), cpuPerWall(w.minutes[0], first),
                cpuPerWall(beforeLast, last));
    std::printf("  program alone        %.4f over the whole soak (without the simulated sensor)\n",
                programCpuPerWall(w.first, w.last));
    std::printf("  resident memory      %.2f MiB after 1 minute, %.2f MiB after %d\n", first.rssMiB,
                last.rssMiB, int(w.minutes.size()) - 1);
    std::printf("  growth               %+.3f MiB   (target: within 1 MB)\n",
                last.rssMiB - first.rssMiB);
}

int usage(const char* self)
{
    std::fprintf(stderr,
                 "usage: %s [paced|unpaced|soak] [offscreen|display] [soak minutes | paced "
                 "frames]\n",
                 self);
    return 2;
}

} // namespace

std::string g_recordFile;

// Answers Record's file dialog with the benchmark's own file.
int recordFileAnswer(const char*, const char*, const char*, const char*, char* path,
                     std::size_t size)
{
    std::snprintf(path, size, "%s", g_recordFile.c_str());
    return 1;
}

long long fileLines(const std::string& path)
{
    std::ifstream in(path);
    long long n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

// Takes the word "record" out of the arguments; true when it was there.
bool takeRecordArgument(int* argc, char** argv)
{
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "record") != 0)
            continue;
        for (int j = i; j + 1 < *argc; ++j)
            argv[j] = argv[j + 1];
        --*argc;
        return true;
    }
    return false;
}

int main(int argc, char** argv)
{
    const bool record = takeRecordArgument(&argc, argv);
    Mode mode = Mode::Paced;
    DisplayMode displayMode = DisplayMode::Offscreen;
    int soakMinutes = kSoakMinutes;
    unsigned long long pacedFrames = 0;
    if (argc >= 2) {
        if (std::strcmp(argv[1], "paced") == 0)
            mode = Mode::Paced;
        else if (std::strcmp(argv[1], "unpaced") == 0)
            mode = Mode::Unpaced;
        else if (std::strcmp(argv[1], "soak") == 0)
            mode = Mode::Soak;
        else
            return usage(argv[0]);
    }
    if (argc >= 3) {
        if (std::strcmp(argv[2], "display") == 0)
            displayMode = DisplayMode::Real;
        else if (std::strcmp(argv[2], "offscreen") != 0)
            return usage(argv[0]);
    }
    if (argc >= 4 && mode == Mode::Paced) {
        pacedFrames = std::strtoull(argv[3], nullptr, 10);
        if (pacedFrames < 2)
            return usage(argv[0]);
    } else if (argc >= 4) {
        soakMinutes = std::atoi(argv[3]);
        if (mode != Mode::Soak || soakMinutes < 2)
            return usage(argv[0]);
    }
    RealDisplay display;
    if (!UseDisplay(displayMode, display))
        return 1;

    karvo::sim::SimConfig config;
    config.baud = mode == Mode::Unpaced ? 0 : 19200;
    karvo::sim::SimSensor sensor(config);
    setenv("KARVO_PORTS", sensor.devicePath().c_str(), 1);

    const double loadBefore = LoadAverage();
    if (StartUp(1, argv) < 0) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    // The zoomed chart: the range is worked out on every frame.
    SetCtrlVal(pHandle, PANEL_CHARTSELECT, 1);

    char folder[] = "/tmp/karvo-bench-XXXXXX";
    if (record) {
        if (!mkdtemp(folder)) {
            std::fprintf(stderr, "no temporary folder\n");
            return 1;
        }
        g_recordFile = std::string(folder) + "/frames.csv";
        static const PopupAnswers answers = {nullptr, recordFileAnswer, nullptr};
        SetPopupAnswers(&answers);
        SimulateCtrlEvent(pHandle, PANEL_TOGGBTN_RECORD, EVENT_LEFT_CLICK);
        if (!IsRecording()) {
            std::fprintf(stderr, "recording did not start\n");
            return 1;
        }
    }

    Watch w;
    w.sensor = &sensor;
    w.mode = mode;
    w.soakMinutes = soakMinutes;
    w.pacedFrames = pacedFrames;
    w.minutes.reserve(std::size_t(soakMinutes) + 1);
    w.runStart = Timer();
    CallAfter(0.005, watch, &w);
    const unsigned long long scansBeforeRun = sensor.live().scan;
    SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT); // Run; returns after the stop
    const unsigned long long runFrames = sensor.live().scan - scansBeforeRun;

    char status[128] = {};
    GetCtrlVal(pHandle, PANEL_STATUS, status, sizeof status);
    const bool stillRecording = IsRecording() == 1;
    ShutDown();
    if (record) {
        const long long rows = fileLines(g_recordFile) - 1;
        std::remove(g_recordFile.c_str());
        rmdir(folder);
        if (!stillRecording) {
            std::fprintf(stderr, "the recording ended early (status: %s)\n", status);
            return 1;
        }
        std::printf("recording on: %lld frames recorded, one row each\n", rows);
    }

    if (!w.first.taken || !w.last.taken) {
        std::fprintf(stderr, "the run ended early (status: %s)\n", status);
        return 1;
    }
    switch (mode) {
    case Mode::Paced:
        std::printf("run loop, %s, simulated sensor paced at 19200 baud (line limit %.2f "
                    "frames/s)\n",
                    DisplayModeName(displayMode), kLineLimit);
        printPaced(w);
        break;
    case Mode::Unpaced:
        std::printf("run loop, %s, simulated sensor not pacing\n", DisplayModeName(displayMode));
        printUnpaced(w);
        break;
    case Mode::Soak:
        std::printf("run loop soak, %s, simulated sensor paced at 19200 baud, %d minutes\n",
                    DisplayModeName(displayMode), soakMinutes);
        printSoak(w);
        break;
    }
    // From Run to Stop, warm-up included: what bench/instructions.sh divides
    // the main thread's instructions inside the run loop by.
    std::printf("  frames in the run    %llu\n", runFrames);
    PrintLoadAverage(loadBefore);
    return 0;
}
