#include "sim/sensor_model.h"

#include <algorithm>
#include <cmath>

namespace karvo::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Bright light band: 80 % of full scale at the ends of the line, 95 % in the
// middle; the shadow of an object sits at 4 %.
constexpr double kBandEdgeLevel = 0.80;
constexpr double kBandPeakRise = 0.15;
constexpr double kShadowLevel = 0.04;

// One well-mixed 64-bit value from a key: the same seed, scan and sample
// always give the same noise, so two runs of a test see the same signal.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Uniform integer in [-amplitude, amplitude] from a key.
int jitter(std::uint64_t key, int amplitude)
{
    if (amplitude <= 0)
        return 0;
    return static_cast<int>(mix(key) % static_cast<std::uint64_t>(2 * amplitude + 1)) - amplitude;
}

std::uint64_t key(std::uint32_t seed, std::uint64_t scan, std::uint64_t what)
{
    return mix((static_cast<std::uint64_t>(seed) << 32) ^ mix(scan) ^ (what * 0x100000001B3ull));
}

std::uint16_t clampWord(long long v)
{
    return static_cast<std::uint16_t>(std::clamp<long long>(v, 0, 0xFFFF));
}

// 0 well outside the shadow, 1 well inside; a linear ramp `width` pixels wide
// centred on the edge, like the blurred edge a real line sensor sees.
double ramp(double depth, double width)
{
    return std::clamp(depth / width + 0.5, 0.0, 1.0);
}

} // namespace

std::array<Bank, 2> factoryBanks(const Identity& id)
{
    const std::uint16_t v = id.virtPixel;
    Bank b0 = {500, // dynamic power
               50,  // static threshold, % of full scale
               0,   // static threshold mode
               3,   // evaluate the centre of the object
               1,
               v,                                 // evaluation window: the whole line
               static_cast<std::uint16_t>(v / 2), // setpoint in the middle
               20,
               20, // tolerances in pixels
               1,  // polarity
               1,  // no averaging
               0,
               0,
               0,
               0};
    Bank b1{};
    b1[kDynThresholdLevel] = 50;
    b1[kSlopeLow] = kSlopeOne;
    b1[kOffsetLow] = kOffsetZero;
    return {b0, b1};
}

SensorModel::SensorModel(const Identity& id, std::uint32_t seed, unsigned motionPeriodScans)
    : id_(id), seed_(seed), period_(std::max(motionPeriodScans, 2u))
{
    eeprom_ = factoryBanks(id_);
    const Curve free = freeLineVideo(false, 0);
    const std::uint32_t level = eeprom_[1][kDynThresholdLevel];
    for (std::size_t i = 0; i < curve_.size(); ++i)
        curve_[i] = static_cast<std::uint16_t>(free[i] * level / 100);
    restart();
}

void SensorModel::restart()
{
    ram_ = eeprom_;
    calibrating_ = false;
    extremesValid_ = false;
    live_.scan = 0;
    takeScan();
}

void SensorModel::setIdentity(const Identity& id)
{
    id_ = id;
    --live_.scan; // redo the current scan on the new line
    takeScan();
}

void SensorModel::setRamBank(int bank, const Bank& words)
{
    ram_[bankIndex(bank)] = words;
    evaluate();
}

void SensorModel::setEepromBank(int bank, const Bank& words)
{
    eeprom_[bankIndex(bank)] = words;
}

void SensorModel::setLive(const LiveOverride& o)
{
    override_ = o;
    --live_.scan;
    takeScan();
}

int SensorModel::sampleSpacing() const
{
    return std::max(1, (static_cast<int>(id_.virtPixel) + 255) / 256);
}

std::uint32_t SensorModel::storedSlope() const
{
    return ram_[1][kSlopeLow] | (static_cast<std::uint32_t>(ram_[1][kSlopeHigh]) << 16);
}

std::uint32_t SensorModel::storedOffset() const
{
    return ram_[1][kOffsetLow] | (static_cast<std::uint32_t>(ram_[1][kOffsetHigh]) << 16);
}

// Places the object for the next scan, then evaluates and renders it.
void SensorModel::takeScan()
{
    ++live_.scan;
    const auto& o = override_;
    const int v = std::max<int>(id_.virtPixel, 2);
    LiveState& s = live_;
    switch (o.object) {
    case LiveOverride::Object::Moving: {
        // Centre and width drift on two unrelated periods, so the object both
        // travels and changes size; it stays inside 6 %..94 % of the line.
        const double t = static_cast<double>(s.scan);
        const double centre = v * (0.5 + 0.30 * std::sin(2 * kPi * t / period_));
        const double width = v * (0.22 + 0.06 * std::sin(2 * kPi * t / (period_ * 1.618)));
        const int amp = o.noise ? 1 : 0;
        const long long l = std::lround(centre - width / 2) + jitter(key(seed_, s.scan, 1), amp);
        const long long r = std::lround(centre + width / 2) + jitter(key(seed_, s.scan, 2), amp);
        s.ledge = static_cast<std::uint16_t>(std::clamp<long long>(l, 1, v));
        s.redge = static_cast<std::uint16_t>(std::clamp<long long>(r, 1, v));
        s.edgeCount = 2;
        s.mvStart = s.ledge;
        s.mvEnd = s.redge;
        break;
    }
    case LiveOverride::Object::Frozen:
        s.ledge = o.left;
        s.redge = o.right;
        s.edgeCount = 2;
        s.mvStart = s.ledge;
        s.mvEnd = s.redge;
        break;
    case LiveOverride::Object::Absent:
        s.ledge = s.redge = 0;
        s.edgeCount = 0;
        s.mvStart = s.mvEnd = 0;
        break;
    case LiveOverride::Object::OneEdgeCoversLeft:
        // Light only to the right of the edge: mvstart below mvend.
        s.ledge = s.redge = o.left;
        s.edgeCount = 1;
        s.mvStart = o.left;
        s.mvEnd = static_cast<std::uint16_t>(v);
        break;
    case LiveOverride::Object::OneEdgeCoversRight:
        // Light only to the left of the edge: mvstart above mvend.
        s.ledge = s.redge = o.left;
        s.edgeCount = 1;
        s.mvStart = o.left;
        s.mvEnd = 1;
        break;
    }
    renderVideo();
    evaluate();
}

// Derives the evaluated words from the edges and the RAM parameters. The
// sensor scans all the time, so every evaluation also feeds the analog
// output's extremes.
void SensorModel::evaluate()
{
    LiveState& s = live_;
    const Bank& b0 = ram_[0];
    // Calibration works with objects of known size: the sensor measures the
    // width then, whatever evaluation mode is set.
    const std::uint16_t mode = calibrating_ ? 2 : b0[kEvalMode];
    if (s.edgeCount == 0) {
        s.mvalue = 0;
    } else {
        switch (mode) {
        case 0: s.mvalue = s.ledge; break;
        case 1: s.mvalue = s.redge; break;
        case 2: s.mvalue = clampWord(static_cast<long long>(s.redge) - s.ledge); break;
        default: s.mvalue = static_cast<std::uint16_t>((s.ledge + s.redge) / 2); break;
        }
    }
    const long long um = static_cast<long long>(s.mvalue) * storedSlope() / kSlopeOne +
                         (static_cast<long long>(storedOffset()) - kOffsetZero);
    s.umValue = static_cast<std::uint32_t>(std::clamp<long long>(um, 0, 0xFFFFFFFFll));
    s.setpoint = b0[kSetpoint];
    const std::uint16_t hw = b0[kHardwareMode];
    s.tol = (hw == 1 || hw == 3) ? override_.potTolerance : std::max(b0[kTolUpper], b0[kTolLower]);
    s.dynPow = b0[kDynPower];
    s.in0 = override_.scanInInputs ? static_cast<std::uint16_t>(s.scan & 0xFFFF) : override_.in0;
    s.tracking = override_.tracking;
    s.videoMax = *std::max_element(video_.begin(), video_.end());
    if (!extremesValid_) {
        s.anaMax = s.anaMin = s.mvalue;
        extremesValid_ = true;
    } else {
        s.anaMax = std::max(s.anaMax, s.mvalue);
        s.anaMin = std::min(s.anaMin, s.mvalue);
    }
}

Curve SensorModel::freeLineVideo(bool withNoise, std::uint64_t noiseKey) const
{
    Curve out{};
    const double full = id_.adcMax;
    const double half = std::max<double>(id_.virtPixel, 2) / 2;
    const int k = sampleSpacing();
    const int amp = withNoise ? static_cast<int>(full / 100) : 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = static_cast<double>(k) * static_cast<double>(i);
        const double d = (x - half) / half;
        const double bell = std::clamp(1.0 - d * d, 0.0, 1.0);
        const long long level =
            std::lround(full * (kBandEdgeLevel + kBandPeakRise * bell)) + jitter(noiseKey + i, amp);
        out[i] = clampWord(std::min<long long>(level, std::max<long long>(id_.adcMax, 1) - 1));
    }
    return out;
}

void SensorModel::renderVideo()
{
    const bool noisy = override_.noise;
    const std::uint64_t base = key(seed_, live_.scan, 3) & ~0xFFFull;
    video_ = freeLineVideo(noisy, base);
    const LiveState& s = live_;
    const double full = id_.adcMax;
    const int k = sampleSpacing();
    const double blur = std::max(2.0, 2.0 * k);
    const int darkAmp = noisy ? static_cast<int>(full / 200) : 0;
    for (std::size_t i = 0; i < video_.size(); ++i) {
        const double x = static_cast<double>(k) * static_cast<double>(i);
        double shadow = 0;
        switch (override_.object) {
        case LiveOverride::Object::Absent: break;
        case LiveOverride::Object::OneEdgeCoversLeft: shadow = ramp(s.ledge - x, blur); break;
        case LiveOverride::Object::OneEdgeCoversRight: shadow = ramp(x - s.ledge, blur); break;
        default: shadow = ramp(x - s.ledge, blur) * ramp(s.redge - x, blur); break;
        }
        if (shadow <= 0)
            continue;
        const double dark = full * kShadowLevel + jitter(base + 0x800 + i, darkAmp);
        const double value = video_[i] * (1 - shadow) + dark * shadow;
        video_[i] = clampWord(std::lround(value));
    }
}

std::vector<std::uint8_t> SensorModel::frame(std::uint16_t command,
                                             const std::array<std::uint16_t, 16>& words) const
{
    const frames::Frame f =
        frames::encodeReply(command, words, frames::replyLayout(command, id_.softVersion));
    return {f.begin(), f.end()};
}

std::array<std::uint16_t, 16> SensorModel::rawWords() const
{
    const LiveState& s = live_;
    return {s.ledge,
            s.redge,
            s.mvalue,
            static_cast<std::uint16_t>(s.umValue & 0xFFFF),
            static_cast<std::uint16_t>(s.umValue >> 16),
            s.setpoint,
            s.tol,
            s.edgeCount,
            s.mvStart,
            s.mvEnd,
            s.dynPow,
            s.anaMax,
            s.anaMin,
            s.in0,
            s.videoMax,
            s.tracking};
}

std::vector<std::uint8_t> SensorModel::firmwareText() const
{
    std::vector<std::uint8_t> out(frames::kFirmwareBytes, 0);
    const std::string& text = id_.firmwareText;
    if (id_.pcbType == 0) {
        // Older boards send one character per word, in the low byte.
        const std::size_t n = std::min(text.size(), frames::kFirmwareBytes / 2);
        for (std::size_t i = 0; i < n; ++i)
            out[2 * i + 1] = static_cast<std::uint8_t>(text[i]);
    } else {
        std::copy_n(text.begin(), std::min(text.size(), frames::kFirmwareBytes), out.begin());
    }
    return out;
}

std::vector<std::uint8_t> SensorModel::dataBlock(std::uint16_t offset, std::uint16_t source) const
{
    const Curve& array = source == 0 ? video_ : curve_;
    std::vector<std::uint8_t> out(frames::kBlockBytes, 0);
    for (std::size_t i = 0; i < frames::kBlockWords; ++i) {
        const std::size_t at = offset + i;
        if (at < array.size())
            frames::putWord(&out[2 * i], array[at]);
    }
    return out;
}

std::vector<std::uint8_t> SensorModel::hardwareInfo() const
{
    // Fixed byte positions: this reply looks the same whatever the layout.
    frames::Frame f{};
    f[0] = frames::kSyncHigh;
    f[1] = frames::kReplySyncLow;
    frames::putWord(&f[2], frames::kHardwareInfo);
    frames::putWord(&f[4], id_.ccdType);
    frames::putWord(&f[6], id_.maxPixel);
    frames::putWord(&f[8], id_.resolution);
    frames::putWord(&f[10], id_.pcbType);
    frames::putWord(&f[12], id_.virtPixel);
    frames::putWord(&f[14], id_.subPixel);
    frames::putWord(&f[18], id_.pixE);
    frames::putWord(&f[20], id_.softVersion);
    frames::putWord(&f[24], id_.adcMax);
    return {f.begin(), f.end()};
}

std::optional<std::vector<std::uint8_t>> SensorModel::handle(const frames::Request& rq)
{
    const bool bankOk = rq.subCode <= 1;
    const int bank = rq.subCode;
    Bank payload;
    std::copy(rq.payload.begin(), rq.payload.end(), payload.begin());
    auto bankWords = [](const Bank& b) {
        std::array<std::uint16_t, 16> w{};
        std::copy(b.begin(), b.end(), w.begin());
        return w;
    };

    switch (rq.command) {
    case frames::kWriteRamBank:
        if (bankOk)
            setRamBank(bank, payload);
        return std::nullopt;
    case frames::kReadRamBank:
        if (!bankOk)
            return std::nullopt;
        return frame(rq.command, bankWords(ramBank(bank)));
    case frames::kWriteEepromBank:
        if (bankOk)
            setEepromBank(bank, payload);
        return std::nullopt;
    case frames::kReadEepromBank:
        if (!bankOk)
            return std::nullopt;
        return frame(rq.command, bankWords(eepromBank(bank)));
    case frames::kEcho: {
        // The line check gets its own request back under the reply sync.
        std::vector<std::uint8_t> out(rq.bytes.begin(), rq.bytes.end());
        out[1] = frames::kReplySyncLow;
        return out;
    }
    case frames::kTeach:
        ram_[0][kSetpoint] = live_.mvalue;
        evaluate();
        return frame(rq.command, bankWords(ram_[0]));
    case frames::kFirmwareText: return firmwareText();
    case frames::kRawFrame: takeScan(); return frame(rq.command, rawWords());
    case frames::kDataBlock: return dataBlock(rq.subCode, rq.payload[0]);
    case frames::kHardwareInfo: return hardwareInfo();
    case frames::kResetAnalog:
        live_.anaMax = live_.anaMin = live_.mvalue;
        return frame(rq.command, {live_.anaMax, live_.anaMin});
    case frames::kCalibration:
        if (rq.subCode == 0)
            calibrating_ = false;
        if (rq.subCode == 1)
            calibrating_ = true;
        if (rq.subCode == 2) {
            ram_[1][kSlopeLow] = rq.payload[0];
            ram_[1][kSlopeHigh] = 0;
            ram_[1][kOffsetLow] = rq.payload[1];
            ram_[1][kOffsetHigh] = 0;
        }
        evaluate();
        return frame(rq.command, {ram_[1][kSlopeLow], ram_[1][kOffsetLow]});
    case frames::kAutoThreshold: {
        // The new curve is the present video signal scaled to the level; the
        // operator is told to keep the light band free while this happens.
        const std::uint32_t level = rq.subCode;
        for (std::size_t i = 0; i < curve_.size(); ++i)
            curve_[i] = clampWord(static_cast<long long>(video_[i]) * level / 100);
        ram_[1][kDynThresholdLevel] = eeprom_[1][kDynThresholdLevel] = rq.subCode;
        return frame(rq.command, {rq.subCode});
    }
    default: return std::nullopt;
    }
}

} // namespace karvo::sim
