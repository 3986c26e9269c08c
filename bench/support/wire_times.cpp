/*
 * Merges a sensor's request and reply records into one timeline, turns the gaps between them into
 * millisecond samples, and reduces those to mean, median and maximum for printing. State kept
 * between calls lets the timeline arrive in pieces. The last two functions scan a sensor's records
 * directly and use none of that state.
 */
#include "bench/support/wire_times.h"

#include <algorithm>
#include <cstdio>

namespace karvo::bench {

void WireTimes::add(const std::vector<sim::WireRecord>& requests,
                    const std::vector<sim::WireRecord>& replies, double from, double to)
{
    std::size_t q = 0;
    std::size_t r = 0;
    while (q < requests.size() || r < replies.size()) {
        // On equal times the request goes first; once one list runs out, the other is drained.
        const bool request =
            r >= replies.size() || (q < requests.size() && requests[q].time <= replies[r].time);
        if (request) {
            const sim::WireRecord& rq = requests[q++];
            const bool inside = rq.time >= from && rq.time <= to;
            // Only the request's time is tested, so a reply from before the window can still open
            // a counted gap.
            if (inside && lastReplyAt_ >= 0)
                turnaroundMs_.push_back((rq.time - lastReplyAt_) * 1000.0);
            lastRequestAt_ = rq.time;
            // Without this, a second request with no reply in between would yield a false
            // turnaround.
            lastReplyAt_ = -1;
            counting_ = inside;
        } else {
            const sim::WireRecord& rp = replies[r++];
            if (counting_ && lastRequestAt_ >= 0) {
                // At 19200 baud a 36-byte reply makes 72 bytes, 37.5 ms.
                const double lineTime = double(36 + rp.bytes.size()) * byteSeconds_;
                latenessMs_.push_back((rp.time - lastRequestAt_ - lineTime) * 1000.0);
            }
            lastReplyAt_ = rp.time;
        }
    }
}

void PrintWireTimes(const WireTimes& times)
{
    std::printf("  turnaround ms        %.3f   (mean; median %.3f, at most %.3f: from a reply to "
                "the next request, %zu requests)\n",
                Mean(times.turnaroundMs()), Median(times.turnaroundMs()),
                Largest(times.turnaroundMs()), times.turnaroundMs().size());
    std::printf("  sensor lateness ms   %.3f   (mean; median %.3f: the simulated sensor's reply "
                "beyond the line time)\n",
                Mean(times.latenessMs()), Median(times.latenessMs()));
}

double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / double(values.size());
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // An even count takes the upper middle value: 1, 2, 3, 4 gives 3.
    return values[values.size() / 2];
}

double Largest(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

namespace {
constexpr int kLineCheck = 5;
constexpr int kFirmwareText = 7;
constexpr int kRawFrame = 8;
} // namespace

double RawFrameRate(const sim::SimSensor& sensor, double from, double to, int* intervals)
{
    double first = -1, last = -1;
    int n = 0;
    for (const sim::WireRecord& r : sensor.requests()) {
        if (r.command != kRawFrame || r.time < from || r.time > to)
            continue;
        if (first < 0)
            first = r.time;
        last = r.time;
        ++n;
    }
    *intervals = n > 0 ? n - 1 : 0;
    // Eleven requests spread over 4 s bound ten intervals, so 2.5 per second; a single request
    // gives 0.
    return n > 1 ? double(n - 1) / (last - first) : 0;
}

double ConnectionSequenceSeconds(const sim::SimSensor& sensor)
{
    double from = -1, to = -1;
    for (const sim::WireRecord& r : sensor.requests())
        if (r.command == kLineCheck && from < 0)
            from = r.time;
    for (const sim::WireRecord& r : sensor.replies())
        if (r.command == kFirmwareText)
            to = r.time;
    // Spans the first line check to the last firmware text; either one missing stays -1 and fails
    // this test.
    return from >= 0 && to >= from ? to - from : -1;
}

} // namespace karvo::bench
