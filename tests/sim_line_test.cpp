// What the simulated sensor does to the line itself: pacing at a baud rate,
// the line faults a test can switch on, and a line that disappears.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "sim/line_client.h"
#include "sim/sim_sensor.h"

namespace karvo::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = Fault::Kind;

constexpr double kWait = 1.0;

Bytes echoOf(const Bytes& request)
{
    Bytes r = request;
    r[1] = 0xAA;
    return r;
}

class SimLine : public ::testing::Test {
protected:
    SimSensor sim;
    LineClient line{sim.devicePath()};

    // Sends a request and collects everything that comes back until the line
    // has been quiet for a moment: long enough that a loaded machine's late
    // sensor thread does not pass for a silent one.
    Bytes roundTrip(const Bytes& request, double quiet = 0.2)
    {
        EXPECT_TRUE(line.write(request));
        return line.drain(quiet);
    }
};

// At 19200 baud a 36-byte request and its 36-byte reply take 72 bytes of
// 10 bits: the answer may not come before 37.5 ms.
TEST_F(SimLine, RepliesArePacedByTheBaudRate)
{
    sim.setBaud(19200);
    struct Case {
        std::uint16_t command;
        std::size_t replyBytes;
    } cases[] = {{5, 36}, {7, 72}, {9, 128}};
    for (const Case& c : cases) {
        const double lineTime = (36.0 + c.replyBytes) * 10 / 19200;
        const double start = monotonicSeconds();
        ASSERT_TRUE(line.write(requestBytes(c.command, 0)));
        const Bytes got = line.read(c.replyBytes, kWait);
        const double took = monotonicSeconds() - start;
        EXPECT_EQ(got.size(), c.replyBytes);
        EXPECT_GE(took, lineTime - 0.001) << "command " << c.command;
        // The upper bound only tells pacing from a fixed slow delay; a loaded
        // machine may wake the reader late, so it is generous.
        EXPECT_LT(took, lineTime + 0.250) << "command " << c.command;
    }
}

TEST_F(SimLine, QueuedRepliesFollowEachOtherOnTheLine)
{
    sim.setBaud(19200);
    Bytes two = requestBytes(5, 0, {1});
    const Bytes second = requestBytes(5, 0, {2});
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_TRUE(line.write(two));
    const Bytes got = line.read(72, kWait);
    ASSERT_EQ(got.size(), 72u);
    EXPECT_EQ(Bytes(got.begin() + 36, got.end()), echoOf(second)) << "in order";
    const auto rq = sim.requests();
    const auto rp = sim.replies();
    ASSERT_EQ(rp.size(), 2u);
    EXPECT_GE(rp[0].time - rq[0].time, 72 * 10.0 / 19200 - 0.001);
    EXPECT_GE(rp[1].time - rq[0].time, 108 * 10.0 / 19200 - 0.001)
        << "the second waits for the first";
}

// Measured on the sensor's own clock, from the request's arrival to the
// reply's write: a loaded machine that wakes the reader late does not count.
// Paced at 19200 baud the same exchange would take 37.5 ms.
TEST_F(SimLine, BaudZeroAnswersAtOnce)
{
    ASSERT_TRUE(line.write(requestBytes(5, 0)));
    EXPECT_EQ(line.read(36, kWait).size(), 36u);
    const auto rq = sim.requests();
    const auto rp = sim.replies();
    ASSERT_EQ(rq.size(), 1u);
    ASSERT_EQ(rp.size(), 1u);
    EXPECT_LT(rp[0].time - rq[0].time, 0.020);
}

// Each fault as it shows on the line; the next request is answered normally
// because the fault was for one reply only.
TEST_F(SimLine, OneShotFaultsMangleOneReply)
{
    const Bytes rq = requestBytes(5, 0, {0x1234, 0x5678});
    const Bytes good = echoOf(rq);
    struct Case {
        const char* name;
        Fault fault;
        std::function<void(const Bytes&)> check;
    } cases[] = {
        {"silent", {Kind::Silent, 1}, [](const Bytes& b) { EXPECT_TRUE(b.empty()); }},
        {"wrong sync",
         {Kind::WrongSync, 1},
         [&](const Bytes& b) {
             Bytes want = good;
             want[1] = 0xAB;
             EXPECT_EQ(b, want);
         }},
        {"garbage",
         {Kind::Garbage, 1},
         [&](const Bytes& b) {
             EXPECT_EQ(b.size(), 36u);
             EXPECT_NE(b, good);
             EXPECT_FALSE(b[0] == 0x00 && b[1] == 0xAA);
         }},
        {"garbage of given length",
         {Kind::Garbage, 1, -1, 11},
         [](const Bytes& b) { EXPECT_EQ(b.size(), 11u); }},
        {"short reply",
         {Kind::ShortReply, 1, -1, 10},
         [&](const Bytes& b) { EXPECT_EQ(b, Bytes(good.begin(), good.begin() + 10)); }},
        {"short reply, default half",
         {Kind::ShortReply, 1},
         [&](const Bytes& b) { EXPECT_EQ(b, Bytes(good.begin(), good.begin() + 18)); }},
        {"long reply",
         {Kind::LongReply, 1, -1, 5},
         [&](const Bytes& b) {
             ASSERT_EQ(b.size(), 41u);
             EXPECT_EQ(Bytes(b.begin(), b.begin() + 36), good);
         }},
        {"noise ahead",
         {Kind::NoiseAhead, 1, -1, 3},
         [&](const Bytes& b) {
             ASSERT_EQ(b.size(), 39u);
             EXPECT_EQ(Bytes(b.begin() + 3, b.end()), good);
             EXPECT_FALSE((b[0] == 0x00 && b[1] == 0xAA) || (b[1] == 0x00 && b[2] == 0xAA));
         }},
        {"garbage of one given value",
         [] {
             Fault f{Kind::Garbage, 1, -1, 5};
             f.value = 0xAA;
             return f;
         }(),
         [](const Bytes& b) { EXPECT_EQ(b, Bytes(5, 0xAA)); }},
        {"noise inside, default half",
         {Kind::NoiseInside, 1},
         [&](const Bytes& b) {
             ASSERT_EQ(b.size(), 40u);
             EXPECT_EQ(Bytes(b.begin(), b.begin() + 18), Bytes(good.begin(), good.begin() + 18));
             EXPECT_EQ(Bytes(b.begin() + 22, b.end()), Bytes(good.begin() + 18, good.end()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setFault(c.fault);
        c.check(roundTrip(rq));
        EXPECT_EQ(roundTrip(rq), good) << "one reply only";
    }
}

// A torn reply: the first piece when the line allows, the rest after the gap.
TEST_F(SimLine, ATornReplyComesInTwoPiecesWithTheGapBetween)
{
    const Bytes rq = requestBytes(5, 0, {7});
    Fault torn{Kind::TornReply, 1, -1, 10};
    torn.gap = 0.2;
    sim.setFault(torn);
    ASSERT_TRUE(line.write(rq));
    const Bytes good = echoOf(rq);
    const Bytes first = line.read(10, kWait);
    EXPECT_EQ(first, Bytes(good.begin(), good.begin() + 10));
    const Bytes rest = line.read(26, kWait);
    EXPECT_EQ(rest, Bytes(good.begin() + 10, good.end()));
    const auto rp = sim.replies();
    ASSERT_EQ(rp.size(), 2u);
    EXPECT_GE(rp[1].time - rp[0].time, 0.2);
}

// Noise bytes take every value, and never make the reply sync 00 AA.
TEST_F(SimLine, NoiseTakesEveryByteValueButNeverHoldsAReplyStart)
{
    const Bytes rq = requestBytes(5, 0);
    sim.setFault({Kind::Garbage, 1, -1, 20000});
    const Bytes got = roundTrip(rq, 0.5);
    ASSERT_EQ(got.size(), 20000u);
    for (int value = 0; value < 256; ++value)
        EXPECT_NE(std::find(got.begin(), got.end(), std::uint8_t(value)), got.end()) << value;
    const Bytes sync = {0x00, 0xAA};
    EXPECT_EQ(std::search(got.begin(), got.end(), sync.begin(), sync.end()), got.end());
}

// Noise ahead and a torn reply: the noise and the first piece make the
// reply's own length, the rest comes after the gap.
TEST_F(SimLine, NoiseAheadOfATornReplyMeetsTheRepliesLength)
{
    const Bytes rq = requestBytes(5, 0, {7});
    Fault f{Kind::NoiseAheadTorn, 1, -1, 1};
    f.value = 0x13;
    f.gap = 0.2;
    sim.setFault(f);
    ASSERT_TRUE(line.write(rq));
    const Bytes good = echoOf(rq);
    Bytes want = {0x13};
    want.insert(want.end(), good.begin(), good.end() - 1);
    EXPECT_EQ(line.read(36, kWait), want);
    EXPECT_EQ(line.read(1, kWait), Bytes(good.end() - 1, good.end()));
    const auto rp = sim.replies();
    ASSERT_EQ(rp.size(), 2u);
    EXPECT_GE(rp[1].time - rp[0].time, 0.2);
}

// A flood goes on whatever the line carries, and ends after its bursts.
TEST_F(SimLine, AFloodSendsItsBurstsBesideTheReplies)
{
    Fault flood{Kind::Flood, 4};
    flood.length = 500;
    flood.interval = 0.01;
    sim.setFault(flood);
    const Bytes rq = requestBytes(5, 0);
    const Bytes got = roundTrip(rq, 0.1);
    EXPECT_EQ(got.size(), 4u * 500u + 36u);
    EXPECT_EQ(roundTrip(rq), echoOf(rq)) << "the flood is over";
}

TEST_F(SimLine, PermanentFaultLastsUntilCleared)
{
    const Bytes rq = requestBytes(5, 0);
    sim.setFault({Kind::WrongSync});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(roundTrip(rq).at(1), 0xAB);
    sim.clearFaults();
    EXPECT_EQ(roundTrip(rq), echoOf(rq));
}

TEST_F(SimLine, CountedFaultSpansSeveralReplies)
{
    const Bytes rq = requestBytes(5, 0);
    sim.setFault({Kind::Silent, 2});
    EXPECT_TRUE(roundTrip(rq).empty());
    EXPECT_TRUE(roundTrip(rq).empty());
    EXPECT_EQ(roundTrip(rq), echoOf(rq));
}

TEST_F(SimLine, FaultForOneCommandLeavesOthersAlone)
{
    sim.setFault({Kind::Silent, 0, 10});
    EXPECT_TRUE(roundTrip(requestBytes(10, 0)).empty());
    EXPECT_EQ(roundTrip(requestBytes(5, 0)).size(), 36u);
    EXPECT_EQ(roundTrip(requestBytes(2, 0)).size(), 36u);
    EXPECT_TRUE(roundTrip(requestBytes(10, 0)).empty());
}

TEST_F(SimLine, RequestsWithoutAnswerDoNotUseUpAFault)
{
    sim.setFault({Kind::Silent, 1});
    EXPECT_TRUE(roundTrip(requestBytes(1, 0, {9})).empty()); // bank write: no answer anyway
    EXPECT_TRUE(roundTrip(requestBytes(5, 0)).empty());      // this one is lost
    EXPECT_EQ(sim.ramBank(0)[0], 9) << "the write still reached the sensor";
}

TEST_F(SimLine, SilencedRequestsAreStillCarriedOut)
{
    LiveOverride o;
    o.object = LiveOverride::Object::Frozen;
    o.left = 100;
    o.right = 300;
    sim.setLive(o);
    sim.setFault({Kind::Silent, 1});
    EXPECT_TRUE(roundTrip(requestBytes(6, 0)).empty());
    EXPECT_EQ(sim.ramBank(0)[kSetpoint], 200);
}

TEST_F(SimLine, DroppedDataBlockOnlyAffectsDataBlocks)
{
    sim.setFault({Kind::DropDataBlock});
    EXPECT_EQ(roundTrip(requestBytes(8, 0)).size(), 36u);
    EXPECT_TRUE(roundTrip(requestBytes(9, 0, {0})).empty());
    EXPECT_TRUE(roundTrip(requestBytes(9, 64, {1})).empty());
    EXPECT_EQ(roundTrip(requestBytes(7, 0)).size(), 72u);
    sim.clearFaults();
    EXPECT_EQ(roundTrip(requestBytes(9, 64, {1})).size(), 128u);
}

TEST_F(SimLine, ABlockFaultCanBeTiedToOneOffset)
{
    Fault drop{Kind::DropDataBlock};
    drop.subCode = 128;
    sim.setFault(drop);
    for (std::uint16_t offset : {0, 64, 192})
        EXPECT_EQ(roundTrip(requestBytes(9, offset, {0})).size(), 128u) << offset;
    EXPECT_TRUE(roundTrip(requestBytes(9, 128, {0})).empty());
    EXPECT_TRUE(roundTrip(requestBytes(9, 128, {1})).empty());
}

TEST_F(SimLine, ALateReplyComesAfterItsDelayAndHoldsBackTheNext)
{
    Fault late{Kind::LateReply, 1, 9};
    late.delay = 0.3;
    sim.setFault(late);
    const double start = monotonicSeconds();
    ASSERT_TRUE(line.write(requestBytes(9, 64, {0})));
    ASSERT_TRUE(line.write(requestBytes(5, 0)));
    const Bytes got = line.read(128 + 36, kWait);
    const double took = monotonicSeconds() - start;
    EXPECT_EQ(got.size(), 128u + 36u);
    EXPECT_GE(took, 0.3);
    EXPECT_LT(took, 0.5);
    EXPECT_EQ(got[128 + 1], 0xAA) << "the echo follows the late block";
}

TEST_F(SimLine, NoiseComesUnsolicitedBetweenReplies)
{
    sim.setFault({Kind::Noise, 2, -1, 4, 0.01});
    const Bytes noise = line.drain(0.1);
    EXPECT_EQ(noise.size(), 8u);
    const auto rp = sim.replies();
    ASSERT_EQ(rp.size(), 2u);
    EXPECT_EQ(rp[0].command, -1);
    EXPECT_EQ(rp[0].bytes.size(), 4u);
    Bytes both = rp[0].bytes;
    both.insert(both.end(), rp[1].bytes.begin(), rp[1].bytes.end());
    EXPECT_EQ(both, noise);
    EXPECT_EQ(roundTrip(requestBytes(5, 0)).size(), 36u) << "spent: replies are clean again";
}

TEST_F(SimLine, ALaterNoiseFaultStartsAtOnce)
{
    sim.setFault({Kind::Noise, 1, -1, 4, 10.0});
    EXPECT_EQ(line.read(4, kWait).size(), 4u);
    const double start = monotonicSeconds();
    sim.setFault({Kind::Noise, 1, -1, 5, 10.0});
    EXPECT_EQ(line.read(5, kWait).size(), 5u);
    EXPECT_LT(monotonicSeconds() - start, 0.5) << "not held back by the spent fault's interval";
}

TEST_F(SimLine, PermanentNoiseKeepsComingUntilCleared)
{
    sim.setFault({Kind::Noise, 0, -1, 3, 0.01});
    EXPECT_EQ(line.read(9, kWait).size(), 9u) << "three bursts and counting";
    sim.clearFaults();
    line.drain(0.03);
    EXPECT_TRUE(line.drain(0.05).empty());
}

TEST_F(SimLine, DisappearingTakesTheLineAway)
{
    EXPECT_EQ(roundTrip(requestBytes(5, 0)).size(), 36u);
    sim.disappear();
    EXPECT_TRUE(sim.disappeared());
    line.write(requestBytes(5, 0));
    EXPECT_TRUE(line.read(36, 0.2).empty());
    EXPECT_TRUE(line.lineLost());
    EXPECT_EQ(sim.requests().size(), 1u);
    sim.disappear(); // twice is harmless
}

TEST_F(SimLine, DisappearOnAChosenRequest)
{
    sim.setFault({Kind::Disappear, 0, 8});
    EXPECT_EQ(roundTrip(requestBytes(5, 0)).size(), 36u);
    EXPECT_TRUE(roundTrip(requestBytes(8, 0)).empty());
    EXPECT_TRUE(sim.disappeared());
    line.read(1, 0.2);
    EXPECT_TRUE(line.lineLost());
    ASSERT_EQ(sim.requests().size(), 2u);
    EXPECT_EQ(sim.requests()[1].command, 8);
}

// A line that drops out on a chosen request and comes back by itself: a
// new line (a new device, as a replugged adapter), the sensor's state kept;
// with count=1 the next such request is answered.
TEST_F(SimLine, ADroppedOutLineComesBackByItself)
{
    Fault dropOut{Kind::Disappear, 1, 10};
    dropOut.back = 0.2;
    sim.setFault(dropOut);
    ASSERT_TRUE(line.write(requestBytes(1, 0, {7}))); // a bank write the sensor keeps
    EXPECT_TRUE(roundTrip(requestBytes(10, 0)).empty());
    EXPECT_TRUE(sim.disappeared());
    const double start = monotonicSeconds();
    while (sim.disappeared() && monotonicSeconds() - start < kWait)
        line.drain(0.01);
    ASSERT_FALSE(sim.disappeared());
    EXPECT_GE(monotonicSeconds() - start, 0.15);
    LineClient again(sim.devicePath());
    ASSERT_TRUE(again.write(requestBytes(10, 0)));
    EXPECT_EQ(again.read(36, kWait).size(), 36u) << "the drop-out was for one request";
    EXPECT_EQ(sim.ramBank(0)[0], 7);
}

// After an EEPROM write (3, or 13 that stores the curve) a slow sensor is
// busy: a request that comes meanwhile is answered after the write, and the
// answer to 13 comes after it too; a RAM write keeps it free.
TEST_F(SimLine, ASlowEepromWriteHoldsBackTheRequestsBehindIt)
{
    struct Case {
        const char* name;
        Bytes write;
        double busy;
    } cases[] = {
        {"EEPROM bank write", requestBytes(3, 0, {11}), 0.25},
        {"RAM bank write", requestBytes(1, 0, {11}), 0},
    };
    for (const Case& c : cases) {
        Fault slow{Kind::SlowEeprom};
        slow.busy = 0.25;
        sim.clearFaults();
        sim.setFault(slow);
        const double start = monotonicSeconds();
        ASSERT_TRUE(line.write(c.write));
        ASSERT_TRUE(line.write(requestBytes(5, 0)));
        EXPECT_EQ(line.read(36, kWait).size(), 36u) << c.name;
        const double took = monotonicSeconds() - start;
        EXPECT_GE(took, c.busy) << c.name;
        EXPECT_LT(took, c.busy + 0.1) << c.name;
        EXPECT_EQ(roundTrip(requestBytes(5, 0), 0.05).size(), 36u) << c.name << ": free again";
    }
    EXPECT_EQ(sim.eepromBank(0)[0], 11);

    sim.clearFaults();
    sim.setFault({Kind::SlowEeprom, 1}); // busy for a time drawn between 50 and 300 ms
    const double start = monotonicSeconds();
    ASSERT_TRUE(line.write(requestBytes(13, 50)));
    EXPECT_EQ(line.read(36, kWait).size(), 36u);
    const double took = monotonicSeconds() - start;
    EXPECT_GE(took, 0.05);
    EXPECT_LT(took, 0.4);
}

TEST_F(SimLine, ReopeningThePortKeepsTheLineAlive)
{
    {
        LineClient other(sim.devicePath());
    }
    line.drain(0.01);
    LineClient again(sim.devicePath());
    ASSERT_TRUE(again.write(requestBytes(5, 0)));
    EXPECT_EQ(again.read(36, kWait).size(), 36u);
    EXPECT_FALSE(again.lineLost());
}

} // namespace
} // namespace karvo::sim
