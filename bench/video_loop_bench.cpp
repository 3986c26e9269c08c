// Speed of the video loop and of the connection sequence: the real program
// (panels from the panel file) started against the simulated sensor paced at
// 19200 baud, Video pressed, passes timed by the sensor's tap: from the first
// to the last raw-frame request (one per pass) in the measured span.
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
#include <algorithm>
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
constexpr int kRawFrame = 8;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Mark {
    double wall = 0;     // Timer()
    double cpu = 0;
    double monotonic = 0; // the clock of the sensor's tap
    bool taken = false;
};

struct Watch {
    karvo::sim::SimSensor* sensor = nullptr;
    double span = 10.0;
    double start = 0;
    Mark first;
    Mark last;
};

Mark mark()
{
    return {Timer(), cpuSeconds(), karvo::sim::monotonicSeconds(), true};
}

// Looks at the loop from inside its waits; stops it once the figures are in.
void watch(void* data)
{
    auto* w = static_cast<Watch*>(data);
    const double t = Timer() - w->start;
    if (!w->first.taken && t >= kWarmUp)
        w->first = mark();
    if (t >= kWarmUp + w->span) {
        w->last = mark();
        stop_flag = 1;
        return;
    }
    CallAfter(0.05, watch, w);
}

// Passes per second between the first and the last raw-frame request that
// the sensor received inside [from, to]: whole passes, whatever the window's
// edges cut.
double passRate(const karvo::sim::SimSensor& sensor, double from, double to, int* passes)
{
    double first = -1, last = -1;
    int n = 0;
    for (const karvo::sim::WireRecord& r : sensor.requests()) {
        if (r.command != kRawFrame || r.time < from || r.time > to)
            continue;
        if (first < 0)
            first = r.time;
        last = r.time;
        ++n;
    }
    *passes = n > 0 ? n - 1 : 0;
    return n > 1 ? double(n - 1) / (last - first) : 0;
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

// The program's own share of a pass: from a reply's last byte on the line to
// the next request, on average, for the requests inside [from, to].
struct Turnaround {
    double meanMs = 0;
    double maxMs = 0;
    int count = 0;
};
Turnaround turnaround(const karvo::sim::SimSensor& sensor, double from, double to)
{
    const std::vector<karvo::sim::WireRecord> requests = sensor.requests();
    const std::vector<karvo::sim::WireRecord> replies = sensor.replies();
    Turnaround t;
    double sum = 0;
    std::size_t r = 0;
    for (const karvo::sim::WireRecord& q : requests) {
        // The last reply before this request.
        while (r + 1 < replies.size() && replies[r + 1].time <= q.time)
            ++r;
        if (q.time < from || q.time > to || replies.empty() || replies[r].time > q.time)
            continue;
        const double gap = q.time - replies[r].time;
        sum += gap;
        t.maxMs = std::max(t.maxMs, 1000 * gap);
        ++t.count;
    }
    t.meanMs = t.count > 0 ? 1000 * sum / t.count : 0;
    return t;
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
    int passes = 0;
    const double rate = passRate(sensor, w.first.monotonic, w.last.monotonic, &passes);
    const double cpuPerWall = (w.last.cpu - w.first.cpu) / wall;
    const Turnaround turn = turnaround(sensor, w.first.monotonic, w.last.monotonic);
    const char* platform = std::getenv("QT_QPA_PLATFORM");

    std::printf("video loop and connection sequence, simulated sensor paced at %d baud (%s)\n",
                kBaud, platform ? platform : "default platform");
    std::printf("  connection sequence  %.3f s, line-bound minimum %.3f s\n", sequence,
                kSequenceMinimum);
    std::printf("  ratio to minimum     %.3f   (target <= 1.05)\n", sequence / kSequenceMinimum);
    std::printf("  passes timed         %d in %.2f s (after %.0f s of warm-up)\n", passes, wall,
                kWarmUp);
    std::printf("  passes per second    %.3f (line limit %.3f)\n", rate, kPassLimit);
    std::printf("  ratio to line limit  %.3f   (target >= 0.98)\n", rate / kPassLimit);
    std::printf("  program turnaround   %.2f ms mean, %.2f ms at most, over %d requests\n",
                turn.meanMs, turn.maxMs, turn.count);
    std::printf("  CPU s per wall s     %.4f  (target <= 0.05)\n", cpuPerWall);
    return 0;
}
