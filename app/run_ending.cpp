/*
 * Ends a run with one line on standard error and an exit code that also reflects failed output.
 * PrintResult keeps the first write error in g_resultError and CloseRun adds it to the closing
 * line, so results must be printed before the run is closed. StopRun goes through CloseRun, while
 * CloseRunWithoutReader skips these checks.
 */
#include "app/run_ending.h"
#include "app/exit_codes.h"
#include "link/line.h"
#include "platform/serial.h"
#include "platform/standard_output.h"
#include "platform/termination_signals.h"
#include "platform/ui.h"

#include <cstdio>

namespace {

std::string g_resultError; // why a result could not be written; empty: none

void writeClosingLine(const std::string& line)
{
    std::fprintf(stderr, "karvo-divar: %s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace

void PrintResult(const std::string& text)
{
    if (WriteStandardOutput(text) != OutputWrite::Written && g_resultError.empty())
        g_resultError = StandardOutputError();
}

int CloseRun(int exitCode, const std::string& line)
{
    // Codes from kExitUsage up survive a failed write; lower ones are replaced by kExitUsage.
    const bool failedAlready = exitCode >= kExitUsage;
    std::string closing = line;
    bool failedWrite = std::ferror(stderr) != 0;
    if (!g_resultError.empty()) {
        closing += "; standard output cannot be written (" + g_resultError + ")";
        failedWrite = true;
    }
    writeClosingLine(closing);
    // Checked again because writing the closing line can itself fail, which only the exit code can
    // then report.
    failedWrite = failedWrite || std::ferror(stderr) != 0;
    return failedWrite && !failedAlready ? kExitUsage : exitCode;
}

int CloseRunWithoutReader(const std::string& line)
{
    writeClosingLine(line);
    return kExitOk;
}

int StopRun(int signal, const std::string& done)
{
    return CloseRun(kExitSignal + signal,
                    std::string("stopped by ") + TerminationSignalName(signal) + done);
}

bool PortWasLost()
{
    // A vanished device closes its port once events are processed.
    ProcessSystemEvents();
    return !ComIsOpen(com);
}
