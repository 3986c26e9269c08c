// Where a paced exchange's time goes beyond the line, read from the simulated
// sensor's wire tap: the program's turnaround (from a reply leaving the
// sensor to the next request arriving there) and the sensor's own lateness
// (from a request to its reply, beyond the time the bytes of both take on
// the line). The two add up to what a loop loses against the line limit.
#pragma once

#include "sim/sim_sensor.h"

#include <vector>

namespace karvo::bench {

class WireTimes {
public:
    explicit WireTimes(int baud) : byteSeconds_(10.0 / baud) {}

    // Takes the tap's records, oldest first. Only exchanges whose request
    // came inside [from, to] on the tap's clock are counted; the records may
    // come in pieces (the tap cleared in between), in order.
    void add(const std::vector<sim::WireRecord>& requests,
             const std::vector<sim::WireRecord>& replies, double from, double to);

    // Milliseconds, one entry per counted exchange.
    const std::vector<double>& turnaroundMs() const { return turnaroundMs_; }
    const std::vector<double>& latenessMs() const { return latenessMs_; }

private:
    double byteSeconds_;
    double lastRequestAt_ = -1;
    double lastReplyAt_ = -1;
    bool counting_ = false; // the last request was inside the window
    std::vector<double> turnaroundMs_;
    std::vector<double> latenessMs_;
};

// Prints the two figures as lines that bench/repeat.sh picks up.
void PrintWireTimes(const WireTimes& times);

// Raw-frame requests per second between the first and the last of them that
// the sensor received inside [from, to] (the tap's clock); `intervals` gets
// how many whole intervals that spans, whatever the window's edges cut.
double RawFrameRate(const sim::SimSensor& sensor, double from, double to, int* intervals);
// The connection sequence: from its line check's request to the end of the
// firmware text's reply, from the sensor's tap; -1 when it did not finish.
double ConnectionSequenceSeconds(const sim::SimSensor& sensor);

double Mean(const std::vector<double>& values);
double Median(std::vector<double> values);
double Largest(const std::vector<double>& values);

} // namespace karvo::bench
