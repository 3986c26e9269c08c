// Speed of the live measurement loop: the real program (panels from the
// panel file, offscreen) started against the simulated sensor, Run pressed,
// frames counted by the sensor's own scan counter.
//
//   run_loop_bench paced     sensor paces its line at 19200 baud; ~10 s of
//                            frames: rate against the line limit of 26.67/s
//                            and CPU seconds per wall second of the process
//   run_loop_bench unpaced   sensor answers at once: frames per second and
//                            resident memory after 100 and 10,000 frames
//   ... record               the same with Record on: every frame a row of a
//                            CSV file in a temporary folder
//
// The CPU figure covers the whole process, the simulated sensor's thread
// included.
#include "app/KARVOZuvodE302.h"
#include "gui/recording.h"
#include "link/com232.h"
#include "platform/ui.h"
#include "sim/sim_sensor.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr double kLineLimit = 19200.0 / (72 * 10); // frames per second
constexpr double kWarmUp = 1.0;                    // seconds before counting
constexpr double kPacedSpan = 10.0;
constexpr unsigned long long kEarlyFrames = 100;
constexpr unsigned long long kLateFrames = 10000;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Mark {
    double wall = 0;
    double cpu = 0;
    unsigned long long frames = 0;
    double rssMiB = 0;
    bool taken = false;
};

Mark mark(const karvo::sim::SimSensor& sensor)
{
    Mark m;
    m.wall = Timer();
    m.cpu = cpuSeconds();
    m.frames = sensor.live().scan;
    m.rssMiB = residentMiB();
    m.taken = true;
    return m;
}

struct Watch {
    karvo::sim::SimSensor* sensor = nullptr;
    bool paced = false;
    double runStart = 0;
    Mark first;
    Mark last;
};

// Looks at the run from inside its event processing, every few milliseconds;
// ends it with a stop request once the figures are taken.
void watch(void* data)
{
    auto* w = static_cast<Watch*>(data);
    w->sensor->clearWire(); // the tap would otherwise grow with every frame
    if (w->paced) {
        const double t = Timer() - w->runStart;
        if (!w->first.taken && t >= kWarmUp)
            w->first = mark(*w->sensor);
        if (t >= kWarmUp + kPacedSpan) {
            w->last = mark(*w->sensor);
            stop_flag = 1;
            return;
        }
    } else {
        const unsigned long long frames = w->sensor->live().scan;
        if (!w->first.taken && frames >= kEarlyFrames)
            w->first = mark(*w->sensor);
        if (frames >= kLateFrames) {
            w->last = mark(*w->sensor);
            stop_flag = 1;
            return;
        }
    }
    CallAfter(w->paced ? 0.05 : 0.005, watch, w);
}

std::string g_recordFile;

// Answers Record's file dialog with the benchmark's own file.
int recordFileAnswer(const char*, const char*, const char*, const char*, char* path, std::size_t size)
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

} // namespace

int main(int argc, char** argv)
{
    const bool paced = argc < 2 || std::strcmp(argv[1], "unpaced") != 0;
    const bool record = argc >= 3 && std::strcmp(argv[2], "record") == 0;
    if ((argc >= 2 && std::strcmp(argv[1], "paced") != 0 && std::strcmp(argv[1], "unpaced") != 0) ||
        (argc >= 3 && !record)) {
        std::fprintf(stderr, "usage: %s [paced|unpaced] [record]\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    karvo::sim::SimConfig config;
    config.baud = paced ? 19200 : 0;
    karvo::sim::SimSensor sensor(config);
    setenv("KARVO_PORTS", sensor.devicePath().c_str(), 1);

    if (StartUp(argc > 0 ? 1 : 0, argv) < 0) {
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
    w.paced = paced;
    w.runStart = Timer();
    CallAfter(0.005, watch, &w);
    SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT); // Run; returns after the stop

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
    const double wall = w.last.wall - w.first.wall;
    const unsigned long long frames = w.last.frames - w.first.frames;
    const double rate = double(frames) / wall;
    const double cpuPerWall = (w.last.cpu - w.first.cpu) / wall;

    if (paced) {
        std::printf("run loop, simulated sensor paced at 19200 baud (line limit %.2f frames/s)\n",
                    kLineLimit);
        std::printf("  frames counted       %llu in %.2f s (after %.0f s of warm-up)\n", frames,
                    wall, kWarmUp);
        std::printf("  frames per second    %.2f\n", rate);
        std::printf("  ratio to line limit  %.3f   (target >= 0.97)\n", rate / kLineLimit);
        std::printf("  CPU s per wall s     %.4f  (target <= 0.10)\n", cpuPerWall);
    } else {
        std::printf("run loop, simulated sensor not pacing\n");
        std::printf("  frames counted       %llu in %.2f s (frames %llu to %llu)\n", frames, wall,
                    w.first.frames, w.last.frames);
        std::printf("  frames per second    %.0f   (target >= 1000)\n", rate);
        std::printf("  time per frame       %.3f ms\n", 1000.0 / rate);
        std::printf("  CPU s per wall s     %.3f\n", cpuPerWall);
        std::printf("  resident memory      %.2f MiB after %llu frames, %.2f MiB after %llu\n",
                    w.first.rssMiB, w.first.frames, w.last.rssMiB, w.last.frames);
        std::printf("  growth               %+.3f MiB   (target: within 1 MB)\n",
                    w.last.rssMiB - w.first.rssMiB);
    }
    return 0;
}
