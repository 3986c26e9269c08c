// Runs the program itself (build/bin/karvo-divar) as a child process.
#pragma once

#include <string>
#include <vector>

namespace karvo::test {

struct ProgramRun {
    int exitCode = -1000; // exit status (0..255), or -signal when killed by one
    std::string output;   // standard error and standard output together
    double seconds = 0;   // how long it ran
};

// The folder of the program and its resources.
std::string ProgramDir();

// Starts `program` with extra environment entries ("NAME=value"), in the
// working folder `cwd` (empty: unchanged). After `signalAfter` seconds sends
// `signal` (0: none); waits at most `limit` seconds, then kills it.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& env,
                      double signalAfter, int signal, double limit);

} // namespace karvo::test
