// Speed of the video loop and of the connection sequence: the real program
// (panels from the panel file) started against the simulated sensor paced at
// 19200 baud, Video pressed, passes counted by the sensor's own scan counter
// (one raw frame per pass).
//
//   video_loop_bench [seconds]   default 10 s of passes after 1 s of warm-up
//
// Figures:
//   - the connection sequence, from the line check's request to the end of the
//     firmware text on the wire, against its line-bound minimum: 0.4 s of
//     pauses plus 1052 bytes (line check, hardware, two banks, four blocks of
//     the stored curve, firmware text) = 0.948 s;
//   - passes per second against the line limit: a pass moves 728 bytes,
//     0.379 s at 19200 baud, at most 2.64 passes a second;
//   - CPU seconds per wall second of the whole process (the simulated
//     sensor's thread included) while the loop runs.
//
// Offscreen unless QT_QPA_PLATFORM says otherwise, so that the same figures
// can be taken with the window on an X display:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb build/bin/video_loop_bench
#include "app/KARVOZuvodE302.h"
#include "link/com232.h"
#include "platform/ui.h"
#include "sim/sim_sensor.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kBaud = 19200;
constexpr double kByteTime = 10.0 / kBaud;
constexpr double kPassBytes = 36 + 36 + 4 * (36 + 128);
constexpr double kPassLimit = 1.0 / (kPassBytes * kByteTime); // passes per second
constexpr double kSequenceBytes = 4 * 72 + 4 * (36 + 128) + 36 + 72;
constexpr double kSequencePauses = 4 * 0.1;
constexpr double kSequenceMinimum = kSequencePauses + kSequenceBytes * kByteTime;
constexpr double kWarmUp = 1.0;
constexpr int kLineCheck = 5;
constexpr int kFirmwareText = 7;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Mark {
    double wall = 0;
    double cpu = 0;
    unsigned long long passes = 0;
    bool taken = false;
};

struct Watch {
    karvo::sim::SimSensor* sensor = nullptr;
    double span = 10.0;
    double start = 0;
    Mark first;
    Mark last;
};

Mark mark(const karvo::sim::SimSensor& sensor)
{
    return {Timer(), cpuSeconds(), sensor.live().scan, true};
}

// Looks at the loop from inside its waits; stops it once the figures are in.
void watch(void* data)
{
    auto* w = static_cast<Watch*>(data);
    w->sensor->clearWire(); // the tap would otherwise grow with every pass
    const double t = Timer() - w->start;
    if (!w->first.taken && t >= kWarmUp)
        w->first = mark(*w->sensor);
    if (t >= kWarmUp + w->span) {
        w->last = mark(*w->sensor);
        stop_flag = 1;
        return;
    }
    CallAfter(0.05, watch, w);
}

// Line check request to the end of the firmware text, from the sensor's tap.
double sequenceSeconds(const karvo::sim::SimSensor& sensor)
{
    double from = -1, to = -1;
    for (const karvo::sim::WireRecord& r : sensor.requests())
        if (r.command == kLineCheck && from < 0)
            from = r.time;
    for (const karvo::sim::WireRecord& r : sensor.replies())
        if (r.command == kFirmwareText)
            to = r.time;
    return from >= 0 && to >= from ? to - from : -1;
}

} // namespace

int main(int argc, char** argv)
{
    Watch w;
    if (argc >= 2) {
        w.span = std::atof(argv[1]);
        if (!(w.span > 0)) {
            std::fprintf(stderr, "usage: %s [seconds]\n", argv[0]);
            return 2;
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    karvo::sim::SimConfig config;
    config.baud = kBaud;
    karvo::sim::SimSensor sensor(config);
    setenv("KARVO_PORTS", sensor.devicePath().c_str(), 1);

    if (StartUp(1, argv) < 0) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    const double sequence = sequenceSeconds(sensor);

    w.sensor = &sensor;
    w.start = Timer();
    CallAfter(0.05, watch, &w);
    SimulateCtrlEvent(pHandle, PANEL_BTNVIDEO, EVENT_COMMIT); // returns after the stop

    char status[128] = {};
    GetCtrlVal(pHandle, PANEL_STATUS, status, sizeof status);
    ShutDown();

    if (sequence < 0) {
        std::fprintf(stderr, "the connection sequence did not finish\n");
        return 1;
    }
    if (!w.first.taken || !w.last.taken) {
        std::fprintf(stderr, "the video loop ended early (status: %s)\n", status);
        return 1;
    }
    const double wall = w.last.wall - w.first.wall;
    const unsigned long long passes = w.last.passes - w.first.passes;
    const double rate = double(passes) / wall;
    const double cpuPerWall = (w.last.cpu - w.first.cpu) / wall;
    const char* platform = std::getenv("QT_QPA_PLATFORM");

    std::printf("video loop and connection sequence, simulated sensor paced at %d baud (%s)\n",
                kBaud, platform ? platform : "default platform");
    std::printf("  connection sequence  %.3f s, line-bound minimum %.3f s\n", sequence,
                kSequenceMinimum);
    std::printf("  ratio to minimum     %.3f   (target <= 1.05)\n", sequence / kSequenceMinimum);
    std::printf("  passes counted       %llu in %.2f s (after %.0f s of warm-up)\n", passes, wall,
                kWarmUp);
    std::printf("  passes per second    %.3f (line limit %.3f)\n", rate, kPassLimit);
    std::printf("  ratio to line limit  %.3f   (target >= 0.98)\n", rate / kPassLimit);
    std::printf("  CPU s per wall s     %.4f  (target <= 0.05)\n", cpuPerWall);
    return 0;
}
