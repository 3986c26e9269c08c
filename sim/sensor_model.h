// What the simulated sensor knows and does, without any line handling:
// identity, parameter banks in RAM and EEPROM, the live measurement of a
// moving object, the CCD video signal, the stored threshold curve and
// calibration mode. One call answers one request.
//
// Not thread-safe on its own: SimSensor guards it with its lock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/frames.h"

namespace karvo::sim {

// What the sensor says about itself (hardware reply, firmware text).
struct Identity {
    std::uint16_t ccdType = 1;
    std::uint16_t maxPixel = 1024;
    std::uint16_t resolution = 20;
    std::uint16_t pcbType = 1;      // 0: firmware text goes out one character per word
    std::uint16_t virtPixel = 1024; // line length in the unit of all positions
    std::uint16_t subPixel = 4096;
    std::uint16_t pixE = 1024;
    std::uint16_t softVersion = 300; // below 300: every reply in the 16-word layout
    std::uint16_t adcMax = 1024;     // video full scale
    std::string firmwareText = "KARVO-LS V3.00 sim";
};

// How the object in the light band behaves, and the few live words that come
// from outside the evaluation (potentiometer, input, tracking).
struct LiveOverride {
    enum class Object {
        Moving,             // edges drift back and forth across the line
        Frozen,             // edges stay at `left` and `right`
        Absent,             // nothing in the light band: no edges
        OneEdgeCoversLeft,  // object covers the line from its start up to `left`
        OneEdgeCoversRight, // object covers the line from `left` to its end
    };
    Object object = Object::Moving;
    std::uint16_t left = 0;  // Frozen: left edge; one-edge modes: the edge
    std::uint16_t right = 0; // Frozen: right edge
    bool noise = true;       // ±1 pixel jitter of moving edges, ±1 % on the video signal
    std::uint16_t tracking = 0;
    std::uint16_t potTolerance = 25; // housing potentiometer, used in hardware modes 1 and 3
    std::uint16_t in0 = 0;
    // The inputs word carries the scan count (its low 16 bits) in place of
    // in0, so that a frame shown twice or out of turn can be seen.
    bool scanInInputs = false;
};

// The live words of one scan, as the raw frame reports them.
struct LiveState {
    std::uint64_t scan = 0; // number of raw frames served since power-on
    std::uint16_t ledge = 0;
    std::uint16_t redge = 0;
    std::uint16_t mvalue = 0;
    std::uint32_t umValue = 0;
    std::uint16_t setpoint = 0;
    std::uint16_t tol = 0;
    std::uint16_t edgeCount = 0;
    std::uint16_t mvStart = 0;
    std::uint16_t mvEnd = 0;
    std::uint16_t dynPow = 0;
    std::uint16_t anaMax = 0;
    std::uint16_t anaMin = 0;
    std::uint16_t in0 = 0;
    std::uint16_t videoMax = 0;
    std::uint16_t tracking = 0;
};

using Bank = std::array<std::uint16_t, 15>;
using Curve = std::array<std::uint16_t, 256>;

// Bank 0 word positions.
enum Bank0 : std::size_t {
    kDynPower = 0,
    kStaticThreshold = 1,
    kThresholdMode = 2,
    kEvalMode = 3,
    kEvalLeft = 4,
    kEvalRight = 5,
    kSetpoint = 6,
    kTolUpper = 7,
    kTolLower = 8,
    kPolarity = 9,
    kAveraging = 10,
    kHardwareMode = 11,
    kTriggerMode = 12,
    kAnalogMode = 13,
    kModeSwitch = 14,
};

// Bank 1 word positions.
enum Bank1 : std::size_t {
    kDynThresholdLevel = 0,
    kSlopeLow = 11,
    kSlopeHigh = 12,
    kOffsetLow = 13,
    kOffsetHigh = 14,
};

constexpr std::uint32_t kSlopeOne = 1024;    // stored slope of 1.0
constexpr std::uint32_t kOffsetZero = 30000; // stored offset of 0 µm

// The factory parameter set for a sensor of this identity.
std::array<Bank, 2> factoryBanks(const Identity& id);

class SensorModel {
public:
    // Power-on: factory banks in EEPROM, copied into RAM; the first scan taken.
    SensorModel(const Identity& id, std::uint32_t seed, unsigned motionPeriodScans);

    // Serves one request. Returns the bytes the sensor sends back, or nothing
    // for commands that get no answer (bank writes, unknown commands).
    std::optional<std::vector<std::uint8_t>> handle(const frames::Request& request);

    const Identity& identity() const { return id_; }
    void setIdentity(const Identity& id);

    const Bank& ramBank(int bank) const { return ram_[bankIndex(bank)]; }
    const Bank& eepromBank(int bank) const { return eeprom_[bankIndex(bank)]; }
    void setRamBank(int bank, const Bank& words);
    void setEepromBank(int bank, const Bank& words);

    const LiveState& live() const { return live_; }
    const LiveOverride& liveOverride() const { return override_; }
    void setLive(const LiveOverride& o);

    const Curve& video() const { return video_; }
    const Curve& thresholdCurve() const { return curve_; }
    void setThresholdCurve(const Curve& c) { curve_ = c; }

    bool calibrationMode() const { return calibrating_; }

    // Power cycle: EEPROM into RAM, calibration mode off, analog extremes restart.
    void restart();

    // Pixel spacing of the 256 video samples along the line.
    int sampleSpacing() const;

private:
    static std::size_t bankIndex(int bank) { return bank == 0 ? 0 : 1; }

    void takeScan();    // next scan: place the object, render the video, evaluate
    void evaluate();    // live words from the current edges and RAM parameters
    void renderVideo(); // video signal of the current scan
    Curve freeLineVideo(bool withNoise, std::uint64_t noiseKey) const;
    std::uint32_t storedSlope() const;
    std::uint32_t storedOffset() const;

    std::vector<std::uint8_t> frame(std::uint16_t command,
                                    const std::array<std::uint16_t, 16>& words) const;
    std::vector<std::uint8_t> firmwareText() const;
    std::vector<std::uint8_t> dataBlock(std::uint16_t offset, std::uint16_t source) const;
    std::vector<std::uint8_t> hardwareInfo() const;
    std::array<std::uint16_t, 16> rawWords() const;

    Identity id_;
    std::uint32_t seed_;
    unsigned period_;
    std::array<Bank, 2> ram_{};
    std::array<Bank, 2> eeprom_{};
    Curve video_{};
    Curve curve_{};
    LiveOverride override_;
    LiveState live_;
    bool calibrating_ = false;
    bool extremesValid_ = false;
};

} // namespace karvo::sim
