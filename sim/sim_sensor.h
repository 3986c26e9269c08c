// The simulated KARVO line sensor, served on a pseudo-terminal.
//
// A SimSensor opens a pseudo-terminal in its constructor and answers the
// sensor protocol on it from one service thread until it is destroyed. The
// program under test opens devicePath() like any serial port (19200 8N1;
// the line settings it applies do not matter to the simulation).
//
// Everything a test may want to arrange or observe is here and thread-safe:
// identity, parameter banks, the object in the light band, the stored
// threshold curve, line faults and a tap of every byte that crossed the line.
// The sensor answers by the protocol only; it never knows what a test expects.
//
// Line pacing: with a baud rate B > 0 every byte costs 10/B seconds. A reply
// goes out complete when the request's own 36 bytes and the reply's bytes
// would have crossed the line, counted from the moment the request was
// complete; replies queue behind each other in order. With B = 0 (the
// default) replies go out at once.
//
// Live model: each raw-frame request (command 8) is one new scan; the object
// moves by scan count, not by wall time, and its noise is derived from the
// seed and the scan number, so the same requests always see the same values.
// In calibration mode the sensor evaluates the object's width.
//
// Factory parameter set (EEPROM, copied into RAM at power-on), see
// factoryBanks(): bank 0 = 500, 50, 0, 3, 1, virtPixel, virtPixel/2, 20, 20,
// 1, 1, 0, 0, 0, 0; bank 1 = 50, zeros, slope 1024 (words 11/12),
// offset 30000 (words 13/14).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/sensor_model.h"

namespace karvo::sim {

struct SimConfig {
    Identity identity;
    int baud = 0;                     // 0: answer at once
    std::uint32_t seed = 1;           // noise and garbage bytes
    unsigned motionPeriodScans = 600; // scans for one back-and-forth of the object
    LiveOverride live;
    // When set, a symbolic link at this path names the line and devicePath()
    // returns it: it goes away with disappear() and names the new line after
    // reappear(), as a device node does when an adapter is pulled and plugged.
    std::string linkPath;
};

// A disturbance of the line. Faults that act on replies apply to requests the
// sensor answers (bank writes and unknown commands are not counted); the
// sensor itself still carries out the request, only its answer is lost or
// mangled on the way. When several faults match, the one set first acts.
struct Fault {
    enum class Kind {
        Silent,         // no reply
        WrongSync,      // reply starts 00 AB instead of 00 AA
        Garbage,        // random bytes instead of the reply
        ShortReply,     // only the first `length` bytes of the reply
        LongReply,      // the reply followed by `length` random bytes
        DropDataBlock,  // no answer to a data-block request (command 9 only)
        LateReply,      // the reply goes out `delay` seconds after the line allows
        Noise,          // unsolicited bursts of `length` random bytes while no reply is
                        // due, at most one per `interval`; the first comes at once
        Disappear,      // the line goes away when a matching request arrives;
                        // with `back` it comes again by itself that much later
        NoiseAhead,     // `length` random bytes directly ahead of the reply
        TornReply,      // the reply in two pieces, the first `length` bytes, then
                        // the rest `gap` seconds later
        NoiseInside,    // `length` random bytes put into the reply after its
                        // first `at` bytes (the first of them never the byte
                        // it pushes on, so it cannot complete a reply's start)
        Flood,          // bursts of `length` random bytes every `interval`,
                        // whatever else is on the line
        SlowEeprom,     // after an EEPROM write (commands 3 and 13) the sensor is
                        // busy for `busy` seconds; requests that arrive meanwhile
                        // are served after it, and the answer to 13 comes after it
        NoiseAheadTorn, // `length` random bytes ahead of the reply, and the reply
                        // in two pieces: the first makes, with the noise, the
                        // reply's own length (a reader counting bytes has its
                        // count), the rest follows `gap` seconds later
        KeepsOtherWord, // a bank write (commands 1 and 3) is stored with word
                        // `at` of its bank holding `value` instead of what came:
                        // a sensor that does not keep what it was sent
    };
    Kind kind = Kind::Silent;
    // 0: until clearFaults(). N > 0: the next N matching replies; for Noise,
    // N bursts; for SlowEeprom N writes; for Disappear N drop-outs when the
    // line comes back by itself (reappear() ends the fault).
    unsigned count = 0;
    int command = -1;       // only requests with this command word; -1: any
                            // (Noise is not tied to requests and ignores it)
    std::size_t length = 0; // Garbage: 0 = the reply's own length;
                            // ShortReply, TornReply: 0 = half the reply;
                            // LongReply: 0 = 8 extra bytes; Noise: 0 = 6 bytes;
                            // NoiseAhead: 0 = 2 bytes; NoiseInside: 0 = 4 bytes;
                            // Flood: 0 = 256 bytes per burst
    double interval = 0.05; // Noise, Flood: least seconds between bursts
    int subCode = -1;       // only requests with this sub-code (for a data block:
                            // its offset 0, 64, 128 or 192); -1: any
    double delay = 2.0;     // LateReply: seconds added to the reply's time
    unsigned skip = 0;      // matching replies that pass untouched before the
                            // fault starts (the third block of an array: 2)
    double gap = 0.05;      // TornReply: seconds between the two pieces
    std::size_t at = 0;     // NoiseInside: reply bytes ahead of the noise; 0 = half
    double busy = 0;        // SlowEeprom: seconds busy after a write; 0 = 50 to
                            // 300 ms, drawn for each write from the seed
    double back = 0;        // Disappear: seconds until the line comes back by
                            // itself; 0 = only with reappear()
    int value = -1;         // noise and garbage: every byte has this value; -1: random
};
// Random bytes the sensor sends as noise or garbage take every value, 0x00 and
// 0xAA included, but never hold the reply sync 00 AA: a disturbance that
// holds a complete reply start could not be told from the reply by anyone.

// One thing that crossed the line: a complete request as received, or what
// the sensor wrote (a reply, mangled or not, or a noise burst).
struct WireRecord {
    std::vector<std::uint8_t> bytes;
    double time = 0;  // seconds on CLOCK_MONOTONIC: request complete / bytes written
    int command = -1; // command word of the request, or of the request answered;
                      // -1 for noise
};

// Seconds on CLOCK_MONOTONIC, the clock of WireRecord::time.
double monotonicSeconds();

class SimSensor {
public:
    // Opens the pseudo-terminal and starts serving. Throws std::system_error
    // when no pseudo-terminal can be had.
    explicit SimSensor(const SimConfig& config = {});
    // Stops the service thread and closes the line.
    ~SimSensor();

    SimSensor(const SimSensor&) = delete;
    SimSensor& operator=(const SimSensor&) = delete;

    // Slave side of the pseudo-terminal, e.g. /dev/pts/5.
    const std::string& devicePath() const;

    void setBaud(int baud);
    int baud() const;

    void setIdentity(const Identity& identity);
    Identity identity() const;

    Bank ramBank(int bank) const; // 0 or 1 (anything else means 1)
    void setRamBank(int bank, const Bank& words);
    Bank eepromBank(int bank) const;
    void setEepromBank(int bank, const Bank& words);

    // The live words of the current scan, as the last raw frame reported them
    // (or would report them, after setLive or a parameter change).
    LiveState live() const;
    LiveOverride liveOverride() const;
    void setLive(const LiveOverride& live);

    Curve video() const;
    Curve thresholdCurve() const;
    void setThresholdCurve(const Curve& curve);

    bool calibrationMode() const;

    // Power cycle: RAM takes the EEPROM banks, calibration mode ends.
    void restart();

    void setFault(const Fault& fault);
    void clearFaults();

    // Closes the pseudo-terminal master and the sensor's own slave descriptor
    // at once, as if the USB adapter was pulled. Returns when it is done.
    void disappear();
    bool disappeared() const;
    // Plugs the adapter in again: a new line, named by the link path when one
    // was configured (otherwise devicePath() names the new line). The sensor
    // keeps its banks and state, as it stays powered.
    void reappear();

    // CPU seconds the sensor's service thread has used: a benchmark in the
    // same process leaves them out of the program's figure, as a real sensor
    // costs the computer nothing.
    double serviceCpuSeconds() const;

    std::vector<WireRecord> requests() const;
    std::vector<WireRecord> replies() const;
    void clearWire();
    // Bytes dropped while looking for a request's sync word.
    std::size_t discardedBytes() const;

    // Wait until at least n requests (replies) are on the tap; false on time-out.
    bool waitForRequests(std::size_t n, double timeoutSeconds) const;
    bool waitForReplies(std::size_t n, double timeoutSeconds) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace karvo::sim
