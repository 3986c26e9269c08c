// Speed of the video loop and of the connection sequence: the real program
// (panels from the panel file) started against the simulated sensor paced at
// 19200 baud, Video pressed, passes timed by the sensor's tap: from the first
// to the last raw-frame request (one per pass) in the measured span.
//
//   video_loop_bench [offscreen|display] [seconds]
//                                default offscreen, 10 s of passes after 1 s
//                                of warm-up; "display" shows the window on a
//                                private X server (Xvfb, xcb) so that every
//                                pass is drawn as on an operator's desktop
//
// Figures:
//   - the connection sequence, from the line check's request to the end of the
//     firmware text on the wire, against its line-bound minimum: 0.4 s of
//     pauses plus 1052 bytes (line check, hardware, two banks, four blocks of
//     the stored curve, firmware text) = 0.948 s;
//   - passes per second against the line limit: a pass moves 728 bytes,
//     0.379 s at 19200 baud, at most 2.64 passes a second;
//   - CPU seconds per wall second while the loop runs: of the whole process,
//     and of the program alone (less the simulated sensor's thread);
//   - wake-ups of the program's main thread per pass (times it slept and was
//     woken: by arriving bytes, an event, a timer or a wait's own clock);
//   - the passes of the whole loop, from Video to Stop, which divide a
//     profile of it (callgrind --toggle-collect='PushVIDEO()');
//   - where a pass's time goes beyond the line: the program's turnaround
//     and the simulated sensor's lateness, request by request.
#include "app/start_up.h"
#include "bench/support/process_figures.h"
#include "bench/support/real_display.h"
#include "bench/support/wire_times.h"
#include "gui/panels.h"
#include "link/line.h"
#include "platform/test_hooks.h"
#include "sim/sim_sensor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace karvo::bench;

namespace {

constexpr int kBaud = 19200;
constexpr double kByteTime = 10.0 / kBaud;
constexpr double kPassBytes = 36 + 36 + 4 * (36 + 128);
constexpr double kPassLimit = 1.0 / (kPassBytes * kByteTime); // passes per second
constexpr double kSequenceBytes = 4 * 72 + 4 * (36 + 128) + 36 + 72;
constexpr double kSequencePauses = 4 * 0.1;
constexpr double kSequenceMinimum = kSequencePauses + kSequenceBytes * kByteTime;
constexpr double kWarmUp = 1.0;

struct Mark {
    double wall = 0; // Timer()
    double cpu = 0;
    double monotonic = 0; // the clock of the sensor's tap
    double sensorCpu = 0; // CPU seconds of the simulated sensor's thread
    long wakeUps = 0;     // of the main thread, the one that runs the loop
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
    return {
        Timer(),         CpuSeconds(), karvo::sim::monotonicSeconds(), sensor.serviceCpuSeconds(),
        ThreadWakeUps(), true};
}

// Looks at the loop from inside its waits; stops it once the figures are in.
void watch(void* data)
{
    auto* w = static_cast<Watch*>(data);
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

} // namespace

int usage(const char* self)
{
    std::fprintf(stderr, "usage: %s [offscreen|display] [seconds]\n", self);
    return 2;
}

int main(int argc, char** argv)
{
    Watch w;
    DisplayMode displayMode = DisplayMode::Offscreen;
    int arg = 1;
    if (arg < argc &&
        (std::strcmp(argv[arg], "display") == 0 || std::strcmp(argv[arg], "offscreen") == 0)) {
        if (std::strcmp(argv[arg], "display") == 0)
            displayMode = DisplayMode::Real;
        ++arg;
    }
    if (arg < argc) {
        w.span = std::atof(argv[arg++]);
        if (!(w.span > 0))
            return usage(argv[0]);
    }
    if (arg < argc)
        return usage(argv[0]);
    RealDisplay display;
    if (!UseDisplay(displayMode, display))
        return 1;

    karvo::sim::SimConfig config;
    config.baud = kBaud;
    karvo::sim::SimSensor sensor(config);
    setenv("KARVO_PORTS", sensor.devicePath().c_str(), 1);

    const double loadBefore = LoadAverage();
    if (StartUp(1, argv) < 0) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    const double sequence = ConnectionSequenceSeconds(sensor);

    w.sensor = &sensor;
    w.start = Timer();
    const double pressed = karvo::sim::monotonicSeconds();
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
    const double rate = RawFrameRate(sensor, w.first.monotonic, w.last.monotonic, &passes);
    const double cpuPerWall = (w.last.cpu - w.first.cpu) / wall;
    // The program's own: the process less the simulated sensor's thread.
    const double programCpuPerWall =
        (w.last.cpu - w.first.cpu - (w.last.sensorCpu - w.first.sensorCpu)) / wall;
    WireTimes wire(kBaud);
    wire.add(sensor.requests(), sensor.replies(), w.first.monotonic, w.last.monotonic);

    std::printf("video loop and connection sequence, simulated sensor paced at %d baud (%s)\n",
                kBaud, DisplayModeName(displayMode));
    std::printf("  connection sequence  %.3f s, line-bound minimum %.3f s\n", sequence,
                kSequenceMinimum);
    std::printf("  ratio to minimum     %.3f   (target <= 1.05)\n", sequence / kSequenceMinimum);
    std::printf("  passes timed         %d in %.2f s (after %.0f s of warm-up)\n", passes, wall,
                kWarmUp);
    std::printf("  passes per second    %.3f (line limit %.3f)\n", rate, kPassLimit);
    std::printf("  ratio to line limit  %.3f   (target >= 0.98)\n", rate / kPassLimit);
    std::printf("  CPU s per wall s     %.4f  (target <= 0.05; the whole process)\n", cpuPerWall);
    std::printf("  program alone        %.4f  (CPU s per wall s without the simulated sensor's "
                "thread)\n",
                programCpuPerWall);
    int allPasses = 0;
    RawFrameRate(sensor, pressed, karvo::sim::monotonicSeconds(), &allPasses);
    std::printf("  passes in all        %d  (from Video to Stop, warm-up included: divides a\n"
                "                       profile of the whole loop)\n",
                allPasses + 1);
    std::printf("  wake-ups per pass    %.1f  (the main thread's sleeps that ended)\n",
                rate > 0 ? double(w.last.wakeUps - w.first.wakeUps) / (rate * wall) : 0.0);
    PrintWireTimes(wire);
    PrintLoadAverage(loadBefore);
    return 0;
}
