/*
 * Each figure is read afresh from the kernel or the C library and no state is kept, so a caller
 * measures a span by subtracting two readings. PrintLoadAverage takes the earlier load from its
 * caller and reads the later one itself.
 */
#include "bench/support/process_figures.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace karvo::bench {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ThreadWakeUps()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The first two fields count pages, total then resident: 2560 resident pages of 4096 bytes
    // give 10 MiB.
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double LoadAverage()
{
    double load = -1;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

int Processors()
{
    return int(sysconf(_SC_NPROCESSORS_ONLN));
}

int ProcessorsAllowed()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return Processors();
    return CPU_COUNT(&set);
}

void PrintLoadAverage(double before)
{
    const int online = Processors();
    const int allowed = ProcessorsAllowed();
    std::string processors = std::to_string(online) + " processors";
    // Named only when affinity narrows the run, as with 2 allowed of 8 online.
    if (allowed < online)
        processors += ", the run confined to " + std::to_string(allowed);
    std::printf("  load average         %.2f before, %.2f after (%s)\n", before, LoadAverage(),
                processors.c_str());
}

} // namespace karvo::bench
