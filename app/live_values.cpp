// The live values on standard output. As in the window's run loop, one
// raw-frame request is on the line at any time and the next one goes out as
// soon as a reply came, before the row is written, so the rows come at the
// line's rate and writing them costs the line nothing.
#include "app/live_values.h"
#include "app/exit_codes.h"
#include "gui/recording.h"
#include "gui/sensor_banks.h"
#include "gui/status_display.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/raw_frames.h"
#include "link/record.h"
#include "link/status_line.h"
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

bool writeOut(const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

std::string framesFrom(long long rows, const std::string& port)
{
    return std::to_string(rows) + (rows == 1 ? " frame" : " frames") + " from port " + port;
}

int finish(int exitCode, const std::string& line)
{
    std::fprintf(stderr, "karvo-divar: %s\n", line.c_str());
    return exitCode;
}

} // namespace

int MonitorLiveValues(const std::string& port, long frames)
{
    if (!takeSensorBanks())
        return finish(kExitSensor,
                      std::string("the sensor's RAM banks could not be read (") + szStatus + ")");
    // From here the status line's texts ("Line Ok!" with every frame) are
    // kept for the log only.
    SetStatusDisplay(ShowOnStatusLine);
    if (!writeOut(RecordingHeader(DateTimeIso8601())))
        return finish(kExitUsage, "standard output cannot be written");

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
            if (++misses >= kMissesToGiveUp)
                return finish(kExitSensor, "the sensor stopped answering (" +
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
            if (!writeOut(RecordingRow(ms)))
                return finish(kExitUsage,
                              "standard output cannot be written after " + framesFrom(rows, port));
            ++rows;
        }
        if (last)
            break;
    }
    return finish(kExitOk, framesFrom(rows, port));
}
