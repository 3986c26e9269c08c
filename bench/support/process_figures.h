// Figures of the benchmark's own process and of the machine it shares:
// CPU time, resident memory and the load average.
#pragma once

namespace karvo::bench {

// User and system CPU seconds of the whole process, all threads.
double CpuSeconds();
// Resident memory of the process in MiB.
double ResidentMiB();
// The 1-minute load average of the machine; -1 when unknown.
double LoadAverage();
// The number of processors online.
int Processors();

} // namespace karvo::bench
