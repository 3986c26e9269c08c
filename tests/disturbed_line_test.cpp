// The program on a disturbed line, at 19200 baud and on both reply layouts
// (firmware 302: 15-word replies, 250: 16-word replies): noise ahead of a
// reply and torn replies are put together again; garbage and broken replies
// change nothing and report no success; the run loop shows only the sensor's
// live values and keeps its pace; after Teach during the run every raw
// request carries the taught setpoint.
#include "tests/support/line_texts.h"
#include "tests/support/loop_stop.h"
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include "gui/parameter_exchange.h"
#include "gui/port_list.h"
#include "link/line.h"
#include "link/live_frame.h"
#include "link/sensor_identity.h"
#include "link/video_arrays.h"
#include "platform/ui.h"
#include "popup/calibration.h"
#include "popup/stored_threshold.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace karvo;
using namespace karvo::test;
using sim::Bank;
using sim::Fault;

namespace {

// The sensor's banks of the report that started this work.
const Bank kDisturbedBank0 = {600, 70, 0, 2, 10, 1000, 444, 30, 40, 1, 4, 1, 1, 2, 0};
const Bank kDisturbedBank1 = {33,  101, 102, 103,  104, 105,   106, 107,
                              108, 109, 110, 1024, 0,   30000, 0};

void press(int panel, int control)
{
    SimulateCtrlEvent(panel, control, EVENT_LEFT_CLICK);
}

Fault replyFault(Fault::Kind kind, int command, std::size_t length = 0)
{
    Fault f;
    f.kind = kind;
    f.command = command;
    f.count = 1;
    f.length = length;
    return f;
}

// Bank 0 gets no answer (and the line check after it none either, unless
// `checkAnswered`) while noise comes every 10 ms: a line that is never quiet.
void silentBankZeroOnABusyLine(sim::SimSensor& sensor, bool checkAnswered)
{
    Fault silent = replyFault(Fault::Kind::Silent, 2);
    silent.subCode = 0;
    sensor.setFault(silent);
    if (!checkAnswered)
        sensor.setFault(replyFault(Fault::Kind::Silent, 5));
    Fault noise;
    noise.kind = Fault::Kind::Noise;
    noise.interval = 0.01;
    noise.length = 3;
    sensor.setFault(noise);
}

class DisturbedLineTest : public ProgramTest, public ::testing::WithParamInterface<int> {
protected:
    DisturbedLineTest()
    {
        baudAfterStart = 19200;
        config.identity.softVersion = (unsigned short)GetParam();
        config.live.object = sim::LiveOverride::Object::Frozen;
        config.live.left = 300;
        config.live.right = 700;
        config.live.noise = false;
    }
    void Arrange(sim::SimSensor& s) override
    {
        s.setRamBank(0, kDisturbedBank0);
        s.setRamBank(1, kDisturbedBank1);
    }
};

std::string firmwareName(const ::testing::TestParamInfo<int>& info)
{
    return "Firmware" + std::to_string(info.param);
}

} // namespace

// Start-up with noise ahead of the echo and of the hardware reply.
class NoisyStartTest : public DisturbedLineTest {
protected:
    NoisyStartTest() { config.baud = 19200; }
    void Arrange(sim::SimSensor& s) override
    {
        DisturbedLineTest::Arrange(s);
        s.setFault(replyFault(Fault::Kind::NoiseAhead, 5, 3));
        s.setFault(replyFault(Fault::Kind::NoiseAhead, 10, 2));
    }
};

TEST_P(NoisyStartTest, TheSensorIsIdentifiedThroughNoiseAheadOfItsAnswers)
{
    EXPECT_EQ(softversion, GetParam());
    EXPECT_EQ(ccdvirtpixelReceived, sensor->identity().virtPixel);
    EXPECT_EQ(RecordBank(0), kDisturbedBank0);
    EXPECT_EQ(StatusText(), sensor->identity().firmwareText);
}

TEST_P(DisturbedLineTest, GetTakesOnlyTheSensorsBanksAndSendWritesThemBack)
{
    struct Case {
        const char* name;
        Fault fault;
        bool bank0Taken;
    };
    Fault torn = replyFault(Fault::Kind::TornReply, 2, 11);
    torn.gap = 0.1;
    Fault inside = replyFault(Fault::Kind::NoiseInside, 2, 3);
    inside.at = 2; // the sync word broken apart from the command word
    const Case cases[] = {
        {"two bytes of noise ahead", replyFault(Fault::Kind::NoiseAhead, 2, 2), true},
        {"seven bytes of noise ahead", replyFault(Fault::Kind::NoiseAhead, 2, 7), true},
        {"torn in two with a gap", torn, true},
        {"garbage instead of the reply", replyFault(Fault::Kind::Garbage, 2), false},
        {"wrong sync", replyFault(Fault::Kind::WrongSync, 2), false},
        {"noise inside the reply's start", inside, false},
    };
    // The frames that are not the sensor's answer are waited out.
    TIMEOUT = kShortReplyTimeout;
    // What the record holds before each Get: a setpoint the sensor does not have.
    Bank forgotten = kDisturbedBank0;
    forgotten[kSetpointWord] = 321;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 15; ++i)
            parameter[kRecDynPower + i] = forgotten[std::size_t(i)];
        sensor->setFault(c.fault);
        const StatusLog log;
        press(pHandle, PANEL_BTNGET);

        EXPECT_EQ(RecordBank(0), c.bank0Taken ? kDisturbedBank0 : forgotten);
        EXPECT_EQ(RecordBank(1), kDisturbedBank1);
        EXPECT_EQ(parameter[kRecSlopeLow], kDisturbedBank1[11]);
        std::vector<std::string> outcomes;
        for (const std::string& t : log.texts())
            if (t == kBankTaken || t == kTimeoutText)
                outcomes.push_back(t);
        EXPECT_EQ(outcomes,
                  (std::vector<std::string>{c.bank0Taken ? kBankTaken : kTimeoutText, kBankTaken}));
        if (!c.bank0Taken)
            continue;
        sensor->clearWire();
        press(pHandle, PANEL_BTNSEND);
        ASSERT_TRUE(sensor->waitForRequests(2, 1.0));
        const auto wire = WireRequests(*sensor);
        ASSERT_EQ(wire.size(), 2u);
        EXPECT_EQ(wire[0].payload,
                  std::vector<unsigned short>(kDisturbedBank0.begin(), kDisturbedBank0.end()));
        EXPECT_EQ(sensor->ramBank(0), kDisturbedBank0);
    }
}

TEST_P(DisturbedLineTest, TheRunLoopShowsOnlyLiveValuesAndKeepsItsPace)
{
    std::vector<std::pair<int, int>> shown;
    sensor->clearWire();
    // The faults come, and the values shown are looked at every 50 ms, once
    // the loop shows its first frame.
    When([] { return Ledge == 300; },
         [&] {
             Fault ahead = replyFault(Fault::Kind::NoiseAhead, 8, 3);
             ahead.count = 5;
             sensor->setFault(ahead);
             Fault garbage = replyFault(Fault::Kind::Garbage, 8);
             garbage.count = 3;
             garbage.skip = 2;
             sensor->setFault(garbage);
             Fault torn = replyFault(Fault::Kind::TornReply, 8, 20);
             torn.count = 3;
             torn.gap = 0.02;
             torn.skip = 4;
             sensor->setFault(torn);
             for (int i = 0; i < 26; ++i)
                 At(0.05 * i, [&] { shown.emplace_back(Ledge, Redge); });
         });
    RunFor(1.6, [&] { return shown.size() == 26 && RequestsOf(*sensor, 8) > 20; });

    for (const auto& [left, right] : shown) {
        EXPECT_EQ(left, 300);
        EXPECT_EQ(right, 700);
    }
    EXPECT_EQ(parameter[kRecSetpoint], kDisturbedBank0[kSetpointWord]);
    EXPECT_EQ(StatusText(), "Line Ok!");
    // One request per frame time and a little, failed frames included: at
    // 19200 baud an exchange of two frames takes 37.5 ms.
    EXPECT_GT(RequestsOf(*sensor, 8), 20u);
    EXPECT_EQ(OverlappingRequests(*sensor), "");
}

// After a time-out the answer may still come: a line check goes first and
// the next request follows its answer (noise every 10 ms changes nothing);
// when the line check gets no answer either, the next request waits for a
// quiet line, and goes after that wait's own time-out when the line stays
// busy.
TEST_P(DisturbedLineTest, AfterATimeOutTheLineIsClearedBeforeTheNextRequest)
{
    struct Case {
        const char* name;
        bool checkAnswered;
        double least; // seconds from the first bank's request to the second's
        double most;
    };
    const Case cases[] = {
        {"the line check answers", true, 1.5, 1.5 + 1.5},
        {"the line check gets no answer", false, 1.5 + 1.5 + 1.5, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        silentBankZeroOnABusyLine(*sensor, c.checkAnswered);
        sensor->clearWire();
        press(pHandle, PANEL_BTNGET);
        sensor->clearFaults();

        const auto wire = WireRequests(*sensor);
        ASSERT_EQ(RequestCommands(*sensor), (std::vector<int>{2, 5, 2}));
        EXPECT_GE(wire[2].time - wire[0].time, c.least);
        EXPECT_LT(wire[2].time - wire[0].time, c.most);
        EXPECT_EQ(RecordBank(1), kDisturbedBank1) << "the answer of the request that waited counts";
        Pump(0.1);
    }
}

// Bank 0's answer later than its time-out, 1.7 s and 2.2 s after its
// request: Get reports the time-out and takes bank 1 from bank 1's own
// answer, and the next Send writes back the sensor's bank 1 as it was.
TEST_P(DisturbedLineTest, ALateBankAnswerIsNeverTakenForTheNextBank)
{
    const Bank sensorBank1 = {50, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 1024, 0, 30000, 0};
    sensor->setRamBank(1, sensorBank1);
    const double frameOnLine = 36 * 10 / 19200.0;
    for (const double late : {1.7, 2.2}) {
        SCOPED_TRACE(late);
        Fault f = replyFault(Fault::Kind::LateReply, 2);
        f.subCode = 0;
        f.delay = late - 2 * frameOnLine; // the request's bytes and the reply's come on top
        sensor->setFault(f);
        const Bank before = RecordBank(0);
        const StatusLog log;
        press(pHandle, PANEL_BTNGET);

        std::vector<std::string> outcomes;
        for (const std::string& t : log.texts())
            if (t == kBankTaken || t == kTimeoutText)
                outcomes.push_back(t);
        EXPECT_EQ(outcomes, (std::vector<std::string>{kTimeoutText, kBankTaken}));
        EXPECT_EQ(RecordBank(0), before);
        EXPECT_EQ(RecordBank(1), sensorBank1);
        EXPECT_EQ(StatusText(), kBankTaken);
        Pump(late - 1.4); // a late answer still due passes
        sensor->clearWire();
        press(pHandle, PANEL_BTNSEND);
        // The sensor notes a request and stores its words under one lock.
        ASSERT_TRUE(sensor->waitForRequests(2, 1.0));
        EXPECT_EQ(sensor->ramBank(1), sensorBank1);
        EXPECT_EQ(sensor->ramBank(0), kDisturbedBank0);
    }
}

// A port change while a Get waits after its first bank's time-out (the
// line check that would clear the line unanswered, noise on the line): the
// old Get ends there. Its second bank goes to neither port, and the status
// line keeps the new sensor's firmware text.
TEST_P(DisturbedLineTest, APortChangeAfterATimeOutEndsTheOldGet)
{
    sim::SimConfig otherConfig = config;
    otherConfig.baud = 19200;
    otherConfig.identity.firmwareText = "KRV-OTHER 3.02";
    sim::SimSensor other(otherConfig);
    SetPorts({sensor->devicePath(), other.devicePath()});
    FillPortRing();
    silentBankZeroOnABusyLine(*sensor, false);
    sensor->clearWire();
    At(1.8, [] { SimulateUserValue(pHandle, PANEL_DROPDCOM, 2); });
    press(pHandle, PANEL_BTNGET);
    sensor->clearFaults();

    EXPECT_EQ(com, 2);
    EXPECT_EQ(StatusText(), "KRV-OTHER 3.02");
    for (const WireRequest& r : WireRequests(*sensor))
        EXPECT_FALSE(r.command == 2 && r.subCode == 1) << "bank 1 asked of the old port";
    std::vector<int> bankReads;
    for (const WireRequest& r : WireRequests(other))
        if (r.command == 2)
            bankReads.push_back(r.subCode);
    EXPECT_EQ(bankReads, (std::vector<int>{0, 1})) << "only the connection's own bank reads";
}

// A late answer that comes just after the next request went out, in a
// connection (port picked again): the next bank and the stored curve's
// blocks are the sensor's own, not the late answer's bytes.
TEST_P(DisturbedLineTest, ALateAnswerIsNotTakenForTheNextAnswerOrDataBlock)
{
    struct Case {
        const char* name;
        int lateBank; // the other bank and the curve must be the sensor's
    };
    const Case cases[] = {
        {"bank 0 late: bank 1 is the sensor's", 0},
        {"bank 1 late: the stored curve is the sensor's", 1},
    };
    sim::Curve curve{};
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = (unsigned short)(1000 + 7 * i);
    sensor->setThresholdCurve(curve);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (unsigned short& w : thdArrayEE)
            w = 0;
        // Its answer comes after the time-out (1.5 s) and the step pause
        // (0.1 s), while the next request waits for its own answer.
        Fault late = replyFault(Fault::Kind::LateReply, 2);
        late.subCode = c.lateBank;
        late.delay = 1.584;
        sensor->setFault(late);
        sensor->clearWire();
        SimulateUserValue(pHandle, PANEL_DROPDCOM, 1);

        const Bank otherBank = c.lateBank == 0 ? kDisturbedBank1 : kDisturbedBank0;
        EXPECT_EQ(RecordBank(1 - c.lateBank), otherBank);
        for (std::size_t i = 0; i < curve.size(); ++i)
            ASSERT_EQ(thdArrayEE[i], curve[i]) << i;
        EXPECT_EQ(StatusText(), sensor->identity().firmwareText);
    }
}

// A sensor busy after each EEPROM write (0.3 s) answers what comes meanwhile
// after it: Send to the EEPROM, then Get and the stored curve take the
// sensor's own answers.
TEST_P(DisturbedLineTest, ASendToABusyEepromLeavesTheNextAnswersTheSensorsOwn)
{
    Fault slow;
    slow.kind = Fault::Kind::SlowEeprom;
    slow.busy = 0.3;
    sensor->setFault(slow);
    const sim::Curve curve = sensor->thresholdCurve();
    target = EEPROM;
    SendBanksToSensor(EEPROM);
    target = RAM;
    Pump(0.1); // the operator's next press (a request at once would flush the write's tail)
    for (int i = 0; i < 15; ++i)
        parameter[kRecDynPower + i] = 0; // bank 0 as Get must find it again
    press(pHandle, PANEL_BTNGET);
    EXPECT_EQ(StatusText(), kBankTaken);
    EXPECT_EQ(RecordBank(0), kDisturbedBank0);
    EXPECT_EQ(RecordBank(1), kDisturbedBank1);
    EXPECT_EQ(sensor->eepromBank(0), kDisturbedBank0);
    EXPECT_EQ(sensor->eepromBank(1), kDisturbedBank1);
    for (unsigned short& w : thdArrayEE)
        w = 0;
    GetEEThreshold();
    for (std::size_t i = 0; i < curve.size(); ++i)
        ASSERT_EQ(thdArrayEE[i], curve[i]) << i;
    EXPECT_EQ(OverlappingRequests(*sensor), "");
}

// A flood of bytes makes failed frames faster than the line could carry a
// reply; the loop still asks no faster than a request and its reply take.
TEST_P(DisturbedLineTest, AFloodDoesNotDriveTheRunLoopFasterThanTheLine)
{
    std::vector<std::pair<int, int>> shown;
    // The flood comes, and the values shown are looked at every 50 ms, once
    // the loop shows its first frame.
    When([] { return Ledge == 300; },
         [&] {
             Fault flood;
             flood.kind = Fault::Kind::Flood;
             flood.length = 2048;
             flood.interval = 0.002;
             flood.count = 400;
             sensor->setFault(flood);
             for (int i = 1; i < 24; ++i)
                 At(0.05 * i, [&] { shown.emplace_back(Ledge, Redge); });
         });
    sensor->clearWire();
    RunFor(1.6, [&] { return shown.size() == 23 && RequestsOf(*sensor, 8) > 10; });

    for (const auto& [left, right] : shown) {
        EXPECT_EQ(left, 300);
        EXPECT_EQ(right, 700);
    }
    std::vector<double> sent;
    for (const WireRequest& r : WireRequests(*sensor))
        if (r.command == 8)
            sent.push_back(r.time);
    ASSERT_GT(sent.size(), 10u);
    const double exchangeOnLine = 72 * 10 / 19200.0;
    EXPECT_LE(double(sent.size() - 1), (sent.back() - sent.front()) / exchangeOnLine + 1);
}

TEST_P(DisturbedLineTest, EveryRawRequestAfterTeachCarriesTheTaughtSetpoint)
{
    sensor->clearWire();
    At(0.5, [] { press(pHandle, PANEL_BTNTEACH); });
    RunFor(1.2);

    const unsigned short taught = sensor->ramBank(0)[kSetpointWord];
    ASSERT_NE(taught, kDisturbedBank0[kSetpointWord])
        << "the object's place is not the old setpoint";
    const auto wire = WireRequests(*sensor);
    auto read =
        std::find_if(wire.begin(), wire.end(), [](const WireRequest& r) { return r.command == 2; });
    ASSERT_NE(read, wire.end());
    ASSERT_TRUE(
        std::any_of(wire.begin(), read, [](const WireRequest& r) { return r.command == 6; }));
    int after = 0;
    for (auto r = read + 1; r != wire.end(); ++r) {
        ASSERT_EQ(r->command, 8);
        EXPECT_EQ(r->payload[kSetpointWord], taught) << "raw request " << after;
        ++after;
    }
    EXPECT_GT(after, 5);
    EXPECT_EQ(parameter[kRecSetpoint], taught);
}

TEST_P(DisturbedLineTest, TheCalibrationTakesItsAnswerThroughNoiseAhead)
{
    SetStoredSlope(1);
    SetStoredOffset(2);
    sensor->setFault(replyFault(Fault::Kind::NoiseAhead, 12, 2));
    const StatusLog log;
    // Stop ends the calibration's loop; a press that falls into the start's
    // own exchange would not, so it is repeated while a loop runs.
    for (double t = 0.3; t < 3; t += 0.3)
        At(t, [] {
            if (stop_flag == 0)
                press(pHandle, PANEL_BTNSTOP);
        });
    press(pCalib, CALIB_CHECKSTEP1);
    EXPECT_TRUE(log.contains("Calibration activated!"));
    EXPECT_EQ(StoredSlope(), kDisturbedBank1[11]);
    EXPECT_EQ(StoredOffset(), kDisturbedBank1[13]);
    press(pCalib, CALIB_BTNDISCARD);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, DisturbedLineTest, ::testing::Values(302, 250), firmwareName);
INSTANTIATE_TEST_SUITE_P(BothLayouts, NoisyStartTest, ::testing::Values(302, 250), firmwareName);
