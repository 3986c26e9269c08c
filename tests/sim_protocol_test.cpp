// The simulated sensor answering the protocol on its pseudo-terminal, seen
// from a plain POSIX client on the slave side: exact bytes in, exact bytes
// and sensor state out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sim/line_client.h"
#include "sim/sim_sensor.h"

namespace karvo::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Upper limit in seconds for a reply, or for the sensor to record a request.
constexpr double kWait = 1.0;

// Joins two bytes, high byte first: 0x01, 0x2C gives 300. The at() calls throw on a short reply
// instead of reading past its end.
std::uint16_t wordAt(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint16_t>((b.at(at) << 8) | b.at(at + 1));
}

// Payload word i of a reply frame in the given layout.
std::uint16_t payload(const Bytes& reply, std::size_t i, bool sixteenWords)
{
    // The 16-word layout starts right after the command word, at byte 4. The 15-word layout leaves
    // bytes 4 and 5 unused and starts at 6. In both, the last word sits at byte 34: word 15 in the
    // first, word 14 in the second.
    return wordAt(reply, (sixteenWords ? 4 : 6) + 2 * i);
}

// A live state with both edges fixed and noise off, so tests can expect exact numbers in a raw
// frame.
LiveOverride frozen(std::uint16_t left, std::uint16_t right)
{
    LiveOverride o;
    o.object = LiveOverride::Object::Frozen;
    o.left = left;
    o.right = right;
    o.noise = false;
    return o;
}

// Gives each test its own simulated sensor and a client on its device. Tests set state directly
// through sim, send requests through line, then compare the reply bytes, the sensor's state or
// both. ask() is for commands that answer; send() is for those that don't, and waits for the
// sensor's request record instead.
class SimProtocol : public ::testing::Test {
protected:
    SimSensor sim;
    // Must be declared after sim: members are built in order, and this one needs the device path.
    // It is also destroyed first, while the sensor still exists.
    LineClient line{sim.devicePath()};

    Bytes ask(std::uint16_t command, std::uint16_t sub,
              const std::vector<std::uint16_t>& words = {}, std::size_t replyLength = 36)
    {
        // ASSERT macros work only in functions returning void, so a failed write is recorded and
        // the read still runs.
        EXPECT_TRUE(line.write(requestBytes(command, sub, words)));
        return line.read(replyLength, kWait);
    }

    void send(std::uint16_t command, std::uint16_t sub, const std::vector<std::uint16_t>& words)
    {
        // Counted before writing; afterwards the new request might already be included, and the
        // wait would be for one that never comes.
        const std::size_t before = sim.requests().size();
        ASSERT_TRUE(line.write(requestBytes(command, sub, words)));
        ASSERT_TRUE(sim.waitForRequests(before + 1, kWait));
    }

    // Which edges, measured value and so on the sensor reports in a raw frame.
    Bytes rawFrame()
    {
        // Command 8 also feeds the analog maximum and minimum, so an extra call can change what
        // later frames report in words 11 and 12.
        Bytes r = ask(8, 0);
        EXPECT_EQ(r.size(), 36u);
        return r;
    }

    // Collects a 256-point curve in four requests of 64 points, with the starting point as the
    // sub-command and the source as the first payload word. These replies are 128 bytes of bare
    // data, without sync or command word.
    Curve block(std::uint16_t source)
    {
        Curve c{};
        for (std::uint16_t offset = 0; offset < 256; offset += 64) {
            const Bytes b = ask(9, offset, {source}, 128);
            EXPECT_EQ(b.size(), 128u) << "offset " << offset;
            // The size condition stops at the end of a short reply, leaving the remaining points
            // zero, so the failure shows as a mismatch and not as an exception from wordAt().
            for (std::size_t i = 0; i < 64 && 2 * i + 1 < b.size(); ++i)
                c[offset + i] = wordAt(b, 2 * i);
        }
        return c;
    }

    // Reads the bank, changes one word and writes it back, so the other settings survive. Only RAM
    // is touched, so restart() brings back the mode held in EEPROM.
    void setEvalMode(std::uint16_t mode)
    {
        Bank b0 = sim.ramBank(0);
        b0[kEvalMode] = mode;
        sim.setRamBank(0, b0);
    }
};

TEST_F(SimProtocol, EchoReturnsTheRequestUnderTheReplySync)
{
    // Fifteen words fill the 36-byte frame: two sync bytes, the command, the sub-command and 30
    // bytes of payload.
    const std::vector<std::uint16_t> words = {500, 512, 0, 1, 1, 1024, 512, 20,
                                              20,  1,   1, 1, 0, 0,    0};
    Bytes want = requestBytes(5, 0, words);
    // The second sync byte is the one difference between a request and its echo.
    want[1] = 0xAA;
    EXPECT_EQ(ask(5, 0, words), want);
}

TEST_F(SimProtocol, FactoryBanksAreInEepromAndCopiedIntoRam)
{
    const auto factory = factoryBanks(sim.identity());
    for (int bank : {0, 1}) {
        EXPECT_EQ(sim.eepromBank(bank), factory[bank]);
        EXPECT_EQ(sim.ramBank(bank), factory[bank]);
    }
    EXPECT_EQ(factory[0][kSetpoint], 512);
    EXPECT_EQ(factory[0][kEvalRight], 1024);
    // Slope 1024 and offset 30000 together leave a measured value unchanged, as the first case of
    // the micrometre test shows.
    EXPECT_EQ(factory[1][kSlopeLow], 1024);
    EXPECT_EQ(factory[1][kSlopeHigh], 0);
    EXPECT_EQ(factory[1][kOffsetLow], 30000);
    EXPECT_EQ(factory[1][kOffsetHigh], 0);
}

// Writing goes only to the store addressed; reading answers in the layout
// of the sensor's firmware.
TEST_F(SimProtocol, BanksRoundTripInBothLayouts)
{
    struct Case {
        std::uint16_t version;
        bool sixteen;
    } cases[] = {{300, false}, {299, true}, {220, true}, {410, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("firmware " + std::to_string(c.version));
        // Reloads RAM from EEPROM, which removes the RAM bank written in the previous round.
        sim.restart();
        Identity id = sim.identity();
        id.softVersion = c.version;
        sim.setIdentity(id);
        const Bank eepromBefore = sim.eepromBank(0);
        const Bank ramBefore = sim.ramBank(1);

        std::vector<std::uint16_t> ram0, ee1;
        for (std::uint16_t i = 0; i < 15; ++i) {
            // Each word gets its own value, 0x1100 to 0x110E here and 0xA0F0 to 0xA0FE below, so a
            // shifted word, swapped bytes or a mixed-up bank would show.
            ram0.push_back(static_cast<std::uint16_t>(0x1100 + i));
            ee1.push_back(static_cast<std::uint16_t>(0xA0F0 + i));
        }
        // Command 1 writes a RAM bank and 3 an EEPROM bank, with the bank number as sub-command; 2
        // and 4 read them back.
        send(1, 0, ram0);
        send(3, 1, ee1);

        const Bytes r = ask(2, 0);
        ASSERT_EQ(r.size(), 36u);
        EXPECT_EQ(r[0], 0x00);
        EXPECT_EQ(r[1], 0xAA);
        EXPECT_EQ(wordAt(r, 2), 2);
        for (std::size_t i = 0; i < 15; ++i)
            EXPECT_EQ(payload(r, i, c.sixteen), ram0[i]) << i;
        if (c.sixteen)
            EXPECT_EQ(wordAt(r, 34), 0); // word 15 of the 16-word layout
        else
            EXPECT_EQ(wordAt(r, 4), 0); // unused in the 15-word layout

        const Bytes e = ask(4, 1);
        ASSERT_EQ(e.size(), 36u);
        EXPECT_EQ(wordAt(e, 2), 4);
        for (std::size_t i = 0; i < 15; ++i)
            EXPECT_EQ(payload(e, i, c.sixteen), ee1[i]) << i;

        // The writes went to RAM bank 0 and EEPROM bank 1, so the same bank numbers in the
        // opposite stores must be as they were.
        EXPECT_EQ(sim.eepromBank(0), eepromBefore);
        EXPECT_EQ(sim.ramBank(1), ramBefore);
        EXPECT_EQ(line.drain(0.02).size(), 0u) << "bank writes get no answer";
    }
}

TEST_F(SimProtocol, RestartCopiesEepromIntoRam)
{
    Bank b = sim.eepromBank(0);
    b[kSetpoint] = 777;
    sim.setEepromBank(0, b);
    // Changing EEPROM alone has no effect on the working copy until the restart.
    EXPECT_EQ(sim.ramBank(0)[kSetpoint], 512);
    sim.restart();
    EXPECT_EQ(sim.ramBank(0)[kSetpoint], 777);
}

TEST_F(SimProtocol, HardwareInfoHasFixedBytesWhateverTheLayout)
{
    // The two versions fall on different sides of the bank layout change, yet only the version
    // bytes at 20 and 21 may differ.
    for (std::uint16_t version : {300, 220}) {
        Identity id;
        id.ccdType = 102;
        id.maxPixel = 768;
        id.resolution = 250;
        id.pcbType = 0;
        id.virtPixel = 2360;
        id.subPixel = 8192;
        id.pixE = 2300;
        id.softVersion = version;
        id.adcMax = 256;
        sim.setIdentity(id);
        // Words are high byte first, for example 768 as 0x03, 0x00 and 2360 as 0x09, 0x38. Bytes
        // that carry none of the values set above are expected to be zero.
        const Bytes want = {0x00,
                            0xAA,
                            0x00,
                            0x0A,
                            0x00,
                            102,
                            0x03,
                            0x00,
                            0x00,
                            250,
                            0x00,
                            0x00,
                            0x09,
                            0x38,
                            0x20,
                            0x00,
                            0x00,
                            0x00,
                            0x08,
                            0xFC,
                            static_cast<std::uint8_t>(version >> 8),
                            static_cast<std::uint8_t>(version & 0xFF),
                            0x00,
                            0x00,
                            0x01,
                            0x00,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0};
        EXPECT_EQ(ask(10, 0), want) << "firmware " << version;
    }
}

TEST_F(SimProtocol, FirmwareTextInBothBoardLayouts)
{
    // Exactly as long as the reply, so no room is left for a terminating zero.
    const std::string full72(72, 'x');
    struct Case {
        std::uint16_t pcb;
        std::string text;
        Bytes want;
    } cases[] = {
        {0, "V3.00",
         [] {
             Bytes b(72, 0);
             const char t[] = "V3.00";
             for (int i = 0; i < 5; ++i)
                 b[2 * i + 1] = static_cast<std::uint8_t>(t[i]);
             return b;
         }()},
        {1, "KARVO-LS V3.00",
         [] {
             Bytes b(72, 0);
             const std::string t = "KARVO-LS V3.00";
             std::copy(t.begin(), t.end(), b.begin());
             return b;
         }()},
        {7, full72, Bytes(full72.begin(), full72.end())},
    };
    for (const Case& c : cases) {
        Identity id = sim.identity();
        id.pcbType = c.pcb;
        id.firmwareText = c.text;
        sim.setIdentity(id);
        EXPECT_EQ(ask(7, 0, {}, 72), c.want) << "board " << c.pcb;
        EXPECT_EQ(line.drain(0.02).size(), 0u) << "exactly 72 bytes, board " << c.pcb;
    }
}

TEST_F(SimProtocol, RawFrameByEvaluationMode)
{
    sim.setLive(frozen(300, 700));
    struct Case {
        std::uint16_t mode, mvalue;
    } cases[] = {{0, 300}, {1, 700}, {2, 400}, {3, 500}};
    for (const Case& c : cases) {
        setEvalMode(c.mode);
        const Bytes r = rawFrame();
        EXPECT_EQ(wordAt(r, 2), 8);
        EXPECT_EQ(payload(r, 0, true), 300) << "left edge";
        EXPECT_EQ(payload(r, 1, true), 700) << "right edge";
        EXPECT_EQ(payload(r, 2, true), c.mvalue) << "mode " << c.mode;
        EXPECT_EQ(payload(r, 7, true), 2) << "edges";
        EXPECT_EQ(payload(r, 8, true), 300);
        EXPECT_EQ(payload(r, 9, true), 700);
    }
}

TEST_F(SimProtocol, RawFrameMicrometresFollowTheStoredCalibration)
{
    sim.setLive(frozen(100, 2000));
    setEvalMode(1); // Mvalue 2000
    struct Case {
        std::uint32_t slope, offset, um;
    } cases[] = {
        {1024, 30000, 2000},
        {34052, 29945, 2000u * 34052 / 1024 - 55}, // 66453: needs the high word
        {1024, 29000, 1000},
        {1024, 20000, 0}, // would be negative
        {0x12345, 30000, 2000u * 0x12345 / 1024},
    };
    for (const Case& c : cases) {
        Bank b1 = sim.ramBank(1);
        b1[kSlopeLow] = c.slope & 0xFFFF;
        b1[kSlopeHigh] = static_cast<std::uint16_t>(c.slope >> 16);
        b1[kOffsetLow] = c.offset & 0xFFFF;
        b1[kOffsetHigh] = static_cast<std::uint16_t>(c.offset >> 16);
        sim.setRamBank(1, b1);
        const Bytes r = rawFrame();
        // The low word comes first, although the bytes inside each word are high byte first.
        const std::uint32_t um =
            payload(r, 3, true) | (static_cast<std::uint32_t>(payload(r, 4, true)) << 16);
        EXPECT_EQ(um, c.um) << "slope " << c.slope << " offset " << c.offset;
    }
}

TEST_F(SimProtocol, RawFrameSetpointToleranceAndOutsideWords)
{
    LiveOverride o = frozen(400, 600);
    o.potTolerance = 33;
    o.tracking = 2;
    o.in0 = 1;
    sim.setLive(o);
    Bank b0 = sim.ramBank(0);
    b0[kSetpoint] = 480;
    b0[kTolUpper] = 12;
    b0[kTolLower] = 17;
    b0[kDynPower] = 640;
    struct Case {
        std::uint16_t hwMode, tol;
    } cases[] = {{0, 17}, {1, 33}, {2, 17}, {3, 33}};
    for (const Case& c : cases) {
        b0[kHardwareMode] = c.hwMode;
        sim.setRamBank(0, b0);
        const Bytes r = rawFrame();
        EXPECT_EQ(payload(r, 5, true), 480);
        EXPECT_EQ(payload(r, 6, true), c.tol) << "hardware mode " << c.hwMode;
        EXPECT_EQ(payload(r, 10, true), 640);
        EXPECT_EQ(payload(r, 13, true), 1);
        const Curve video = sim.video();
        // Word 14 carries the peak of the video curve, taken here from the sensor's own state
        // because no fixed number is known for it.
        EXPECT_EQ(payload(r, 14, true), *std::max_element(video.begin(), video.end()));
        EXPECT_EQ(payload(r, 15, true), 2);
    }
}

TEST_F(SimProtocol, RawFrameWhenTheObjectLeavesTheLine)
{
    struct Case {
        LiveOverride::Object object;
        std::uint16_t edges, ledge, mvStart, mvEnd;
    } cases[] = {
        {LiveOverride::Object::Absent, 0, 0, 0, 0},
        {LiveOverride::Object::OneEdgeCoversLeft, 1, 250, 250, 1024},
        {LiveOverride::Object::OneEdgeCoversRight, 1, 250, 250, 1},
    };
    for (const Case& c : cases) {
        LiveOverride o;
        o.object = c.object;
        o.left = 250;
        sim.setLive(o);
        const Bytes r = rawFrame();
        EXPECT_EQ(payload(r, 7, true), c.edges);
        EXPECT_EQ(payload(r, 0, true), c.ledge);
        EXPECT_EQ(payload(r, 8, true), c.mvStart);
        EXPECT_EQ(payload(r, 9, true), c.mvEnd);
    }
}

TEST_F(SimProtocol, MovingObjectStaysOnTheLineAndRepeatsWithTheSeed)
{
    SimConfig cfg;
    cfg.motionPeriodScans = 40;
    // Uses two sensors of its own with one configuration, not the fixture's. Both get the same
    // requests in each round, so they stay in step and whole frames can be compared, noise
    // included.
    SimSensor twin(cfg);
    LineClient twinLine(twin.devicePath());
    SimSensor sameSeed(cfg);
    LineClient sameLine(sameSeed.devicePath());
    // The power-on scan counts for the analog extremes too.
    std::uint16_t lowest = twin.live().mvalue, highest = lowest;
    bool moved = false;
    std::uint16_t firstLeft = 0;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(twinLine.write(requestBytes(8, 0)));
        ASSERT_TRUE(sameLine.write(requestBytes(8, 0)));
        const Bytes a = twinLine.read(36, kWait);
        const Bytes b = sameLine.read(36, kWait);
        ASSERT_EQ(a, b) << "scan " << i;
        const std::uint16_t l = payload(a, 0, true), r = payload(a, 1, true);
        EXPECT_GE(l, 1);
        EXPECT_LE(r, 1024);
        EXPECT_LT(l, r);
        EXPECT_EQ(payload(a, 2, true), (l + r) / 2) << "factory evaluation: centre";
        if (i == 0)
            firstLeft = l;
        moved = moved || l != firstLeft;
        // Updated before the comparison because the current scan already counts in the extremes it
        // reports.
        lowest = std::min<std::uint16_t>(lowest, payload(a, 2, true));
        highest = std::max<std::uint16_t>(highest, payload(a, 2, true));
        EXPECT_EQ(payload(a, 11, true), highest) << "analog max";
        EXPECT_EQ(payload(a, 12, true), lowest) << "analog min";
        // Looking at the live state does not advance the scan, so it still matches the frame just
        // received.
        EXPECT_EQ(twin.live().ledge, l);
    }
    EXPECT_TRUE(moved);
}

TEST_F(SimProtocol, DataBlocksServeVideoAndStoredCurve)
{
    Curve stored;
    for (std::size_t i = 0; i < 256; ++i)
        stored[i] = static_cast<std::uint16_t>(1000 + 3 * i);
    sim.setThresholdCurve(stored);
    // Sources 1 and 2 both return the stored threshold curve; source 0 is the video.
    for (std::uint16_t source : {1, 2})
        EXPECT_EQ(block(source), stored) << "source " << source;
    EXPECT_EQ(block(0), sim.video());
}

TEST_F(SimProtocol, VideoShowsTheShadowBetweenTheEdges)
{
    struct Case {
        std::uint16_t virtPixel, adcMax;
        int spacing;
    } cases[] = {{1024, 1024, 4}, {2048, 1024, 8}, {256, 256, 1}, {1180, 1024, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("virtPixel " + std::to_string(c.virtPixel));
        Identity id = sim.identity();
        id.virtPixel = c.virtPixel;
        id.adcMax = c.adcMax;
        sim.setIdentity(id);
        const std::uint16_t left = static_cast<std::uint16_t>(c.virtPixel * 3 / 10);
        const std::uint16_t right = static_cast<std::uint16_t>(c.virtPixel * 6 / 10);
        LiveOverride o = frozen(left, right);
        o.noise = true;
        sim.setLive(o);
        const Curve v = block(0);
        for (int i = 0; i < 256; ++i) {
            const int x = c.spacing * i;
            ASSERT_LT(v[i], c.adcMax) << i;
            // Two sample spacings on each side of an edge are left out as transition. For a line
            // of 1024 the edges are 307 and 614, so samples below 299 must be lit and those
            // between 315 and 606 dark.
            if (x < left - 2 * c.spacing || (x > right + 2 * c.spacing && x <= c.virtPixel)) {
                EXPECT_GT(v[i], c.adcMax * 3 / 4) << "lit sample " << i;
            } else if (x > left + 2 * c.spacing && x < right - 2 * c.spacing) {
                EXPECT_LT(v[i], c.adcMax / 10) << "shadow sample " << i;
            }
        }
    }
}

TEST_F(SimProtocol, TeachTakesTheMeasuredValueAsSetpoint)
{
    sim.setLive(frozen(200, 650));
    // Mode 2 measures the width, 650 - 200 = 450, which differs from both edges and from the
    // factory setpoint of 512.
    setEvalMode(2);
    const Bytes r = ask(6, 0);
    ASSERT_EQ(r.size(), 36u);
    EXPECT_EQ(wordAt(r, 2), 6);
    EXPECT_EQ(sim.ramBank(0)[kSetpoint], 450);
    EXPECT_EQ(sim.eepromBank(0)[kSetpoint], 512) << "teach works in RAM";
    EXPECT_EQ(payload(rawFrame(), 5, true), 450);
    EXPECT_EQ(payload(ask(2, 0), kSetpoint, false), 450);
}

TEST_F(SimProtocol, ResetRestartsAnalogMaxAndMin)
{
    setEvalMode(0);
    // The last position lies between the other two, so after the reset a 400 in both words can
    // only come from the newest scan.
    for (std::uint16_t left : {100, 900, 400}) {
        sim.setLive(frozen(left, 1000));
        // The frame is requested for its effect: it makes the sensor count this position in its
        // maximum and minimum.
        rawFrame();
    }
    Bytes r = rawFrame();
    EXPECT_EQ(payload(r, 11, true), 900);
    EXPECT_EQ(payload(r, 12, true), 100);

    const Bytes reset = ask(11, 0);
    ASSERT_EQ(reset.size(), 36u);
    EXPECT_EQ(wordAt(reset, 2), 11);
    r = rawFrame();
    EXPECT_EQ(payload(r, 11, true), 400);
    EXPECT_EQ(payload(r, 12, true), 400);
}

TEST_F(SimProtocol, CalibrationModeAndNewValues)
{
    for (std::uint16_t version : {300, 299}) {
        SCOPED_TRACE("firmware " + std::to_string(version));
        const bool sixteen = version < 300;
        // Drops the calibration that the previous round left in RAM, so the factory values are
        // reported again.
        sim.restart();
        Identity id = sim.identity();
        id.softVersion = version;
        sim.setIdentity(id);
        sim.setLive(frozen(241, 662));
        setEvalMode(0);

        // Sub-command 1 enters calibration mode, 2 stores a new slope and offset, and 0 leaves the
        // mode. All three replies carry the slope and offset now in force as their first two
        // words.
        Bytes r = ask(12, 1);
        ASSERT_EQ(r.size(), 36u);
        EXPECT_EQ(wordAt(r, 2), 12);
        EXPECT_EQ(payload(r, 0, sixteen), 1024);
        EXPECT_EQ(payload(r, 1, sixteen), 30000);
        EXPECT_TRUE(sim.calibrationMode());
        // 662 - 241 = 421, although evaluation mode 0 would give the left edge, 241.
        EXPECT_EQ(payload(rawFrame(), 2, true), 421) << "calibration measures the width";

        r = ask(12, 2, {34052, 29945});
        EXPECT_EQ(payload(r, 0, sixteen), 34052);
        EXPECT_EQ(payload(r, 1, sixteen), 29945);
        const Bank b1 = sim.ramBank(1);
        EXPECT_EQ(b1[kSlopeLow], 34052);
        EXPECT_EQ(b1[kSlopeHigh], 0);
        EXPECT_EQ(b1[kOffsetLow], 29945);
        EXPECT_EQ(b1[kOffsetHigh], 0);
        EXPECT_EQ(sim.eepromBank(1)[kSlopeLow], 1024) << "new values go to RAM only";

        r = ask(12, 0);
        EXPECT_EQ(payload(r, 0, sixteen), 34052);
        EXPECT_EQ(payload(r, 1, sixteen), 29945);
        EXPECT_FALSE(sim.calibrationMode());
        EXPECT_EQ(payload(rawFrame(), 2, true), 241) << "back to the evaluation mode set";
    }
}

TEST_F(SimProtocol, AutoThresholdStoresScaledVideo)
{
    sim.setLive([] {
        LiveOverride o;
        o.object = LiveOverride::Object::Absent;
        return o;
    }());
    // Taken before the request, as the curve the sensor is expected to scale.
    const Curve video = sim.video();
    const Bytes r = ask(13, 80);
    ASSERT_EQ(r.size(), 36u);
    EXPECT_EQ(wordAt(r, 2), 13);
    Curve want;
    for (std::size_t i = 0; i < 256; ++i)
        want[i] = static_cast<std::uint16_t>(video[i] * 80 / 100);
    EXPECT_EQ(sim.thresholdCurve(), want);
    EXPECT_EQ(block(1), want);
    EXPECT_EQ(sim.ramBank(1)[kDynThresholdLevel], 80);
    // Unlike teach, this command also changes EEPROM, so the level outlasts a restart.
    EXPECT_EQ(sim.eepromBank(1)[kDynThresholdLevel], 80);
}

TEST_F(SimProtocol, FactoryThresholdCurveFollowsTheFreeLine)
{
    const Curve c = sim.thresholdCurve();
    for (std::uint16_t v : c) {
        // The bounds are 358 and 512, both excluded.
        EXPECT_GT(v, 1024 * 35 / 100);
        EXPECT_LT(v, 1024 / 2);
    }
}

TEST_F(SimProtocol, UnknownCommandsAndBadBanksGetNoAnswer)
{
    for (std::uint16_t command : {0, 14, 99, 0xFFFF})
        send(command, 0, {});
    // Banks 0 and 1 are the ones in use; a read of another number must be ignored, not answered
    // with an error frame.
    send(2, 7, {});
    send(4, 2, {});
    EXPECT_EQ(line.drain(0.05).size(), 0u);
    // Shows that the silence came from the requests themselves and that the sensor is still
    // listening.
    EXPECT_EQ(ask(5, 0).size(), 36u) << "the line still works";
}

TEST_F(SimProtocol, BytesBeforeARequestAreSkipped)
{
    // Contains a reply sync, 0x00 0xAA, which must not start a request. The final 0x00 stands
    // directly before the request's own first 0x00, so the sensor has to drop one zero and still
    // accept the next as a start.
    Bytes junk = {0x12, 0x00, 0x00, 0xAA, 0x55, 0xFF, 0x00};
    const Bytes rq = requestBytes(5, 0, {7});
    junk.insert(junk.end(), rq.begin(), rq.end());
    ASSERT_TRUE(line.write(junk));
    Bytes want = rq;
    want[1] = 0xAA;
    EXPECT_EQ(line.read(36, kWait), want);
    EXPECT_EQ(sim.discardedBytes(), 7u);
    ASSERT_EQ(sim.requests().size(), 1u);
    // The recorded request holds only its own 36 bytes; the skipped ones appear just in the
    // discarded count.
    EXPECT_EQ(sim.requests()[0].bytes, rq);
}

TEST_F(SimProtocol, WireTapRecordsBothDirectionsInOrder)
{
    const double before = monotonicSeconds();
    ask(5, 0);
    send(1, 0, {1, 2, 3});
    ask(10, 0);
    const auto rq = sim.requests();
    const auto rp = sim.replies();
    ASSERT_EQ(rq.size(), 3u);
    // The bank write in the middle has no answer, so replies and requests do not pair up by index:
    // the second reply belongs to the third request.
    ASSERT_EQ(rp.size(), 2u);
    EXPECT_EQ(rq[0].command, 5);
    EXPECT_EQ(rq[1].command, 1);
    EXPECT_EQ(rq[1].bytes, requestBytes(1, 0, {1, 2, 3}));
    EXPECT_EQ(rq[2].command, 10);
    EXPECT_EQ(rp[0].command, 5);
    EXPECT_EQ(rp[1].command, 10);
    EXPECT_GE(rq[0].time, before);
    EXPECT_LE(rq[0].time, rp[0].time);
    // Holds because ask() waited for the echo before the bank write was sent.
    EXPECT_LE(rp[0].time, rq[1].time);
    EXPECT_LE(rq[2].time, rp[1].time);
    EXPECT_LE(rp[1].time, monotonicSeconds());

    sim.clearWire();
    EXPECT_TRUE(sim.requests().empty());
    EXPECT_TRUE(sim.replies().empty());
}

} // namespace
} // namespace karvo::sim
