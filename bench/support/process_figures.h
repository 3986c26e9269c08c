// Figures of the benchmark's own process and of the machine it shares:
// CPU time, resident memory and the load average.
#pragma once

namespace karvo::bench {

// User and system CPU seconds of the whole process, all threads.
double CpuSeconds();
// Times the calling thread gave up its processor to wait (voluntary context
// switches): each is one sleep ended by a wake-up.
long ThreadWakeUps();
// Resident memory of the process in MiB.
double ResidentMiB();
// The 1-minute load average of the machine; -1 when unknown.
double LoadAverage();
// The number of processors online.
int Processors();
// The number of processors this process may run on (fewer than online when
// it was started under taskset, say).
int ProcessorsAllowed();
// Prints the load average line that bench/repeat.sh picks up, with the
// processors the machine has and those the run was allowed.
void PrintLoadAverage(double before);

} // namespace karvo::bench
