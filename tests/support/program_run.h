// Runs the program itself (build/bin/karvo-divar) as a child process.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace karvo::test {

struct ProgramRun {
    int exitCode = -1000;       // exit status (0..255), or -signal when killed by one
    std::string output;         // standard error, and standard output unless it went elsewhere
    std::string standardOutput; // standard output on its own (RunOptions::readerLines)
    double seconds = 0;         // how long it ran
    double signalledAt = -1;    // when the last signal went, from the start; -1: none
};

// The folder of the program and its resources.
std::string ProgramDir();

struct TimedSignal {
    double after; // seconds after the start
    int signal;
};

struct RunOptions {
    std::vector<std::string> args;         // the program's arguments
    std::vector<std::string> env;          // extra entries, "NAME=value"
    std::vector<std::string> unset;        // names removed from the environment
    std::vector<TimedSignal> timedSignals; // sent in this order
    // The signals' times count from the moment this first returns true
    // (empty: from the start).
    std::function<bool()> countFrom;
    double limit = 20;          // then it is killed
    bool sigintIgnored = false; // started with SIGINT ignored, as a script's background job
    bool sighupIgnored = false; // started with SIGHUP ignored, as under nohup
    long fileSizeLimit = -1;    // bytes a file may grow to (a full disk); -1: no limit
    // Standard output on a pipe of its own whose reader goes away after this
    // many lines (0: gone before the program starts), as `| head -n N`;
    // what was read is in ProgramRun::standardOutput. -1: with standard error.
    int readerLines = -1;
    std::string outputFile;       // standard output into this file (emptied first)
    bool errorReaderGone = false; // standard error on a pipe nobody reads any more
};

// Starts `program` as `options` say and waits until it ends.
ProgramRun RunProgram(const std::string& program, const RunOptions& options);

// Starts `program` with extra environment entries ("NAME=value"). After
// `signalAfter` seconds sends `signal` (0: none); waits at most `limit`
// seconds, then kills it.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& env,
                      double signalAfter, int signal, double limit);

} // namespace karvo::test
