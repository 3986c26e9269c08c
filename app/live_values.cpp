// The live values on standard output. As in the window's run loop, one
// raw-frame request is on the line at any time and the next one goes out as
// soon as a reply came, before the row is written, so the rows come at the
// line's rate and writing them costs the line nothing.
#include "app/live_values.h"
#include "app/exit_codes.h"
#include "app/run_ending.h"
#include "gui/recording.h"
#include "gui/sensor_banks.h"
#include "gui/status_display.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/raw_frames.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/standard_output.h"
#include "platform/termination_signals.h"
#include "platform/ui.h"
#include "platform/wall_clock.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMissesToGiveUp = 3;

// Every raw request carries bank 0 of the record, as the window's run loop
// sends it: the sensor's own RAM words, read first.
bool takeSensorBanks()
{
    unsigned short payload[kSensorBankWords];
    unsigned short words[kSensorBankWords];
    for (int bank = 0; bank < 2; ++bank) {
        CopyVarsToPP(bank);
        std::memcpy(payload + bank * kBankWords, pp, kBankWords * sizeof(unsigned short));
    }
    if (!ReadSensorBanks(RAM, payload, words))
        return false;
    for (int bank = 0; bank < 2; ++bank) {
        std::memcpy(pp, words + bank * kBankWords, kBankWords * sizeof(unsigned short));
        CopyPPtoVars((unsigned short)bank);
    }
    return true;
}

std::string frameCount(long long rows)
{
    return std::to_string(rows) + (rows == 1 ? " frame" : " frames");
}

std::string framesFrom(long long rows, const std::string& port)
{
    return frameCount(rows) + " from port " + port;
}

// A row or the header that could not go out ends the run: a reader that
// went away as --frames would (exit 0), anything else as a failed write.
int outputEnded(OutputWrite result, long long rows, const std::string& port)
{
    if (result == OutputWrite::Closed)
        return CloseRunWithoutReader("output closed after " + framesFrom(rows, port));
    return CloseRun(kExitUsage, "standard output cannot be written (" + StandardOutputError() +
                                    ") after " + framesFrom(rows, port));
}

} // namespace

int MonitorLiveValues(const std::string& port, long frames)
{
    if (!takeSensorBanks()) {
        const std::string what = "the sensor's RAM banks could not be read";
        return PortWasLost() ? CloseRun(kExitSensor, "port " + port + " was lost: " + what)
                             : CloseRun(kExitSensor, what + " (" + szStatus + ")");
    }
    // From here the status line's texts ("Line Ok!" with every frame) are
    // kept for the log only.
    SetStatusDisplay(ShowOnStatusLine);
    const OutputWrite header = WriteStandardOutput(RecordingHeader(DateTimeIso8601()));
    if (header != OutputWrite::Written)
        return outputEnded(header, 0, port);

    Exchange raw;
    CopyVarsToPP(0);
    bool written = SendRawRequest(&raw);
    const double start = Timer();
    long long rows = 0;
    int misses = 0; // requests in a row that got no answer in time
    for (;;) {
        if (!WaitRawFrame(&raw, written)) {
            // One lost or late answer does not end a shift's log: the
            // exchange keeps a late one from counting for the next request.
            // A lost port ends the run at once: nothing will answer there.
            const bool lost = PortWasLost();
            if (lost)
                return CloseRun(kExitSensor,
                                "port " + port + " was lost after " + frameCount(rows));
            if (++misses >= kMissesToGiveUp)
                return CloseRun(kExitSensor, "the sensor stopped answering (" +
                                                 std::string(szStatus) + ") after " +
                                                 framesFrom(rows, port));
            if (NotedTerminationSignal() != 0)
                break;
            CopyVarsToPP(0);
            written = SendRawRequest(&raw);
            continue;
        }
        misses = 0;
        const bool rawFrame = graph_flag == 1;
        graph_flag = 0;
        if (rawFrame)
            CopyPPtoRAWVars();
        const bool last =
            (rawFrame && frames > 0 && rows + 1 >= frames) || NotedTerminationSignal() != 0;
        if (!last) {
            CopyVarsToPP(0);
            written = SendRawRequest(&raw);
        }
        if (rawFrame) {
            const long long ms = std::llround((Timer() - start) * 1000.0);
            const OutputWrite row = WriteStandardOutput(RecordingRow(ms));
            if (row != OutputWrite::Written)
                return outputEnded(row, rows, port);
            ++rows;
        }
        if (last)
            break;
    }
    return CloseRun(kExitOk, framesFrom(rows, port));
}
