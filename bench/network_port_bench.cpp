// Speed through a serial device server: the real program against the
// simulated sensor paced at 19200 baud, reached through a real ser2net on
// loopback with rfc2217:// (the Telnet COM port option), and for comparison
// in the same run on the sensor's own line.
//
//   network_port_bench [seconds] [raw] [quick]
//                          10 s of live loop after 1 s of warm-up (or as
//                          given); "raw" uses socket:// instead of rfc2217://;
//                          "quick" runs ser2net with chardelay off and
//                          TCP_NODELAY (its defaults otherwise)
//
// Figures, for each way to the sensor:
//   - the connection sequence, from the line check's request to the end of
//     the firmware text, from the sensor's tap, against its line-bound
//     minimum of 0.948 s (0.4 s of pauses and 1052 bytes on the line);
//   - the live loop (Run, offscreen): raw frames per second from the sensor's
//     tap against the line limit of 26.67 a second, and the turnaround (a
//     reply leaving the sensor to the next request arriving there: the
//     program and, for the network port, ser2net and the network both ways);
//   - `karvo-divar --monitor`: rows per second from the rows' own times.
#include "app/start_up.h"
#include "bench/support/wire_times.h"
#include "gui/panels.h"
#include "link/line.h"
#include "platform/serial.h"
#include "platform/test_hooks.h"
#include "sim/sim_sensor.h"
#include "tests/support/ser2net.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace karvo::bench;

namespace {

constexpr int kBaud = 19200;
constexpr double kByteTime = 10.0 / kBaud;
constexpr double kLineLimit = 1.0 / (72 * kByteTime); // raw frames per second
constexpr double kSequenceMinimum = 4 * 0.1 + (4 * 72 + 4 * (36 + 128) + 36 + 72) * kByteTime;
constexpr double kWarmUp = 1.0;
constexpr int kMonitorFrames = 300;

struct Watch {
    double span = 10.0;
    double start = 0;
    double from = 0; // the sensor's clock
    double to = 0;
};

double now()
{
    return karvo::sim::monotonicSeconds();
}

void watch(void* data)
{
    auto* w = static_cast<Watch*>(data);
    const double t = Timer() - w->start;
    if (w->from == 0 && t >= kWarmUp)
        w->from = now();
    if (t >= kWarmUp + w->span) {
        w->to = now();
        stop_flag = 1;
        return;
    }
    CallAfter(0.05, watch, w);
}

// `karvo-divar --monitor` on `port`: rows a second from the rows' own
// times (first to last row).
double monitorRate(const std::string& program, const std::string& port)
{
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u KARVO_PORTS '" + program +
                                "' --port '" + port + "' --monitor --frames " +
                                std::to_string(kMonitorFrames) + " --quiet 2>/dev/null";
    FILE* rows = popen(command.c_str(), "r");
    if (!rows)
        return 0;
    char line[512];
    long first = -1, last = -1, n = 0;
    while (std::fgets(line, sizeof line, rows)) {
        char* end = nullptr;
        const long ms = std::strtol(line, &end, 10);
        if (end == line || *end != ',')
            continue;
        if (first < 0)
            first = ms;
        last = ms;
        ++n;
    }
    pclose(rows);
    return n > 1 && last > first ? double(n - 1) / ((last - first) / 1000.0) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    Watch w;
    bool raw = false;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "raw") == 0)
            raw = true;
        else if (std::strcmp(argv[i], "quick") == 0)
            quick = true;
        else if (std::atof(argv[i]) > 0)
            w.span = std::atof(argv[i]);
        else {
            std::fprintf(stderr, "usage: %s [seconds] [raw] [quick]\n", argv[0]);
            return 2;
        }
    }
    karvo::sim::SimConfig config;
    config.baud = kBaud;
    karvo::sim::SimSensor sensor(config);
    karvo::test::Ser2Net server(sensor.devicePath(), quick);
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", server.error().c_str());
        return 1;
    }
    const std::string network = raw ? server.rawUrl() : server.comPortUrl();
    std::string program = argv[0];
    program = program.substr(0, program.rfind('/') + 1) + "karvo-divar";

    std::printf("through a serial device server (ser2net on loopback), simulated sensor paced "
                "at %d baud\n",
                kBaud);
    for (const std::string& port : {network, sensor.devicePath()}) {
        setenv("KARVO_PORTS", port.c_str(), 1);
        sensor.clearWire();
        if (StartUp(1, argv) < 0) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        const double sequence = ConnectionSequenceSeconds(sensor);
        w.start = Timer();
        w.from = w.to = 0;
        CallAfter(0.05, watch, &w);
        SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT); // returns after the stop
        ShutDown();
        int intervals = 0;
        const double rate = RawFrameRate(sensor, w.from, w.to, &intervals);
        WireTimes wire(kBaud);
        wire.add(sensor.requests(), sensor.replies(), w.from, w.to);
        const double monitor = monitorRate(program, port);
        std::printf("%s\n", port.c_str());
        std::printf("  connection sequence  %.3f s, ratio to its line-bound minimum %.3f s: %.3f"
                    "   (target <= 1.10)\n",
                    sequence, kSequenceMinimum, sequence / kSequenceMinimum);
        std::printf("  live loop            %.2f frames/s, ratio to the line limit %.3f"
                    "   (target >= 0.97)\n",
                    rate, rate / kLineLimit);
        std::printf("  turnaround           %.2f ms median, %.2f ms mean, %.1f ms at most (a "
                    "reply leaving the sensor to the next request arriving there)\n",
                    Median(wire.turnaroundMs()), Mean(wire.turnaroundMs()),
                    Largest(wire.turnaroundMs()));
        std::printf("  sensor lateness      %.2f ms mean (beyond the line time of a request and "
                    "its reply)\n",
                    Mean(wire.latenessMs()));
        std::printf("  --monitor            %.2f frames/s, ratio to the line limit %.3f"
                    "   (target >= 0.97)\n",
                    monitor, monitor / kLineLimit);
    }
    return 0;
}
