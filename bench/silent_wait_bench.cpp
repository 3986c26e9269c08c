// How much CPU a wait for the sensor costs while the line stays silent: the
// line check runs against a simulated sensor that never answers, so each
// check waits its full 1.5 s time-out. Prints CPU seconds per wall second of
// the whole process (the simulator's thread included, which sleeps).
#include "app/start_up.h"
#include "bench/support/process_figures.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/line_check.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "sim/sim_sensor.h"

#include <cstdio>
#include <cstdlib>

using karvo::bench::CpuSeconds;
using karvo::bench::LoadAverage;

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    karvo::sim::SimSensor sensor;
    karvo::sim::Fault silent;
    silent.kind = karvo::sim::Fault::Kind::Silent;
    sensor.setFault(silent);
    setenv("KARVO_PORTS", sensor.devicePath().c_str(), 1);

    if (InitRunTime(argc, argv) < 0)
        return 1;
    com = 1;
    if (OpenComConfig(com, "", 19200, NO_PARITY, 8, 1, 4096, 4096) < 0) {
        std::fprintf(stderr, "cannot open the simulated sensor's port\n");
        return 1;
    }
    InstallReceiveCallback();

    constexpr int kChecks = 4;
    const double cpu0 = CpuSeconds();
    const double wall0 = Timer();
    int answered = 0;
    for (int i = 0; i < kChecks; ++i)
        answered += CheckComLine(com);
    const double wall = Timer() - wall0;
    const double cpu = CpuSeconds() - cpu0;

    std::printf("silent line: %d line checks, %d answered\n", kChecks, answered);
    std::printf("  wall time            %.3f s (%.3f s per wait)\n", wall, wall / kChecks);
    std::printf("  CPU time             %.3f s\n", cpu);
    std::printf("  CPU s per wall s     %.4f  (target <= 0.03)\n", cpu / wall);
    std::printf("  load average         %.2f after\n", LoadAverage());
    CloseCom(com);
    return 0;
}
