// The run loop on the wire and on the panel: one request outstanding, bank 0
// as payload, Stop, the time-outs, a port change, a vanished port and closing
// the main panel while it runs.
#include "tests/support/loop_stop.h"
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include "gui/strip_chart.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/live_frame.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <set>

using namespace karvo;
using namespace karvo::test;

namespace {

constexpr const char* kTimeoutText = "Timeout RS232-Line!";

// The four controls a loop dims, in one word: 1 where dimmed.
std::vector<int> loopLocks()
{
    return {Dimmed(pHandle, PANEL_LOOPLOCK1), Dimmed(pHandle, PANEL_LOOPLOCK2),
            Dimmed(pPara2, PARA2_THDBUTTON1), Dimmed(pPara2, PARA2_THDBUTTON2)};
}
const std::vector<int> kAllDimmed = {1, 1, 1, 1};
// After a loop or a stop the main-panel controls come back, and the store
// and fetch buttons follow the threshold mode: the sensor's factory set has
// the static threshold (mode 0), which has no stored curve to work with.
const std::vector<int> kLoopControlsBack = {0, 0, 1, 1};
// The same in threshold mode 1: nothing stays dimmed.
const std::vector<int> kNoneDimmed = {0, 0, 0, 0};

std::vector<sim::WireRecord> rawOnly(const std::vector<sim::WireRecord>& records)
{
    std::vector<sim::WireRecord> out;
    for (const auto& r : records)
        if (r.command == CMD_RAW_FRAME)
            out.push_back(r);
    return out;
}

class RunLoopTest : public ProgramTest {
protected:
    RunLoopTest()
    {
        config.live.object = sim::LiveOverride::Object::Frozen;
        config.live.left = 300;
        config.live.right = 700;
        config.live.noise = false;
    }

    // Presses Run; returns once the loop has ended, with the seconds it ran.
    double PressRun()
    {
        runStart = sim::monotonicSeconds();
        SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT);
        runEnd = sim::monotonicSeconds();
        return runEnd - runStart;
    }

    static void PressStop() { SimulateCtrlEvent(pHandle, PANEL_BTNSTOP, EVENT_LEFT_CLICK); }

    double runStart = 0;
    double runEnd = 0;
};

// Two sensors: port 1 and port 2.
class TwoPortRunLoopTest : public RunLoopTest {
protected:
    TwoPortRunLoopTest() { startInSetUp = false; }
    void SetUp() override
    {
        RunLoopTest::SetUp();
        second = std::make_unique<sim::SimSensor>(config);
        SetPorts({sensor->devicePath(), second->devicePath()});
        Start();
    }
    std::unique_ptr<sim::SimSensor> second;
};

} // namespace

namespace {

// A run stopped after half a second, from a sensor in threshold mode 1
// (stored curve): after a Get the threshold buttons are undimmed, so the
// run's dimming of them can be seen. Sends go to EEPROM before the run.
class StoppedRunTest : public RunLoopTest {
protected:
    void RunAndStop()
    {
        sim::Bank bank0 = sensor->ramBank(0);
        bank0[kRecThresholdMode - kRecDynPower] = 1;
        sensor->setRamBank(0, bank0);
        SimulateCtrlEvent(pHandle, PANEL_BTNGET, EVENT_COMMIT);
        ASSERT_EQ(loopLocks(), kNoneDimmed) << "nothing dimmed before the run";

        target = EEPROM;
        SetCtrlVal(pHandle, PANEL_RBTRAM, 0);
        SetCtrlVal(pHandle, PANEL_RBTEEPROM, 1);
        sensor->clearWire();

        At(0.5, [this] {
            locksDuring = loopLocks();
            GetCtrlAttribute(pHandle, PANEL_GRAPHVIDEO, ATTR_VISIBLE, &videoShown);
            GetCtrlAttribute(pHandle, PANEL_STRIPCHART, ATTR_VISIBLE, &chartShown);
            pressed = sim::monotonicSeconds();
            PressStop();
            locksAfterPress = loopLocks(); // given back at once, before the loop ends
        });
        PressRun();
    }

    std::vector<int> locksDuring, locksAfterPress;
    int videoShown = -1, chartShown = -1;
    double pressed = 0;
};

} // namespace

// One run and its Stop, and what each part of the program shows of it.
TEST_F(StoppedRunTest, RunDimsShowsFlowsAndStopsAfterThePassUnderWay)
{
    RunAndStop();
    {
        SCOPED_TRACE("the run dims its controls and shows the chart until Stop");
        EXPECT_EQ(locksDuring, kAllDimmed);
        EXPECT_EQ(locksAfterPress, kNoneDimmed);
        EXPECT_EQ(videoShown, 0);
        EXPECT_EQ(chartShown, 1);
        EXPECT_EQ(loopLocks(), kNoneDimmed);
    }
    {
        SCOPED_TRACE("Stop ends the loop after the pass under way");
        EXPECT_GE(runEnd - pressed, 0.1);
        EXPECT_LT(runEnd - pressed, 0.6);
        EXPECT_EQ(stop_flag, 1);
        EXPECT_EQ(rx_flag, 0);
        EXPECT_EQ(graph_flag, 0);
        EXPECT_EQ(StatusText(), "Line Ok!");
    }
    {
        SCOPED_TRACE("sends go to RAM after a run");
        EXPECT_EQ(target, RAM);
        EXPECT_EQ(IntValue(pHandle, PANEL_RBTRAM), 1);
        EXPECT_EQ(IntValue(pHandle, PANEL_RBTEEPROM), 0);
        EXPECT_EQ(IntValue(pHandle, PANEL_RBTFILE), 0);
    }
    {
        SCOPED_TRACE("the last frame is on the panel");
        const sim::LiveState live = sensor->live();
        EXPECT_EQ(IntValue(pHandle, PANEL_LEDGE), 300);
        EXPECT_EQ(IntValue(pHandle, PANEL_REDGE), 700);
        EXPECT_EQ(IntValue(pHandle, PANEL_MEASUREPIX), live.mvalue);
        EXPECT_EQ(arrayNORM[kHistoryValues - 3], live.mvalue);
    }

    SCOPED_TRACE("frames flow one request at a time with bank 0 as payload");
    // One request outstanding at any time: request and reply alternate.
    const auto requests = rawOnly(sensor->requests());
    const auto replies = rawOnly(sensor->replies());
    ASSERT_GT(requests.size(), 20u);
    EXPECT_EQ(RequestCommands(*sensor), std::vector<int>(requests.size(), CMD_RAW_FRAME));
    ASSERT_GE(replies.size() + 1, requests.size());
    for (std::size_t i = 0; i + 1 < requests.size(); ++i) {
        ASSERT_LE(requests[i].time, replies[i].time) << i;
        ASSERT_LE(replies[i].time, requests[i + 1].time) << i;
    }
    // Every request after the first carries bank 0 of the record.
    std::vector<WireRequest> wire = WireRequests(*sensor);
    wire.erase(std::remove_if(wire.begin(), wire.end(),
                              [](const WireRequest& w) { return w.command != CMD_RAW_FRAME; }),
               wire.end());
    const std::vector<unsigned short> bank0(parameter + kRecDynPower,
                                            parameter + kRecDynPower + kBankWords);
    for (std::size_t i = 1; i < wire.size(); ++i)
        ASSERT_EQ(wire[i].payload, bank0) << "request " << i;
}

TEST_F(RunLoopTest, SilentSensorEndsTheLoopOnceAfterTheLastRequest)
{
    StatusLog log;
    double silenced = 0;
    At(0.5, [&] {
        sim::Fault silent;
        silent.kind = sim::Fault::Kind::Silent;
        sensor->setFault(silent);
        silenced = sim::monotonicSeconds();
    });
    PressRun();

    // The last request goes out right after the sensor falls silent; the
    // sensor notes it a moment after it was sent.
    const auto requests = rawOnly(sensor->requests());
    ASSERT_FALSE(requests.empty());
    EXPECT_GT(runEnd - silenced, 1.49);
    EXPECT_LT(runEnd - requests.back().time, 2.0);
    EXPECT_EQ(StatusText(), kTimeoutText);
    const auto texts = log.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kTimeoutText), 1);
    EXPECT_EQ(loopLocks(), kLoopControlsBack);
    EXPECT_EQ(stop_flag, 1);
}

class NoSensorRunLoopTest : public RunLoopTest {
protected:
    void Arrange(sim::SimSensor& s) override
    {
        sim::Fault silent;
        silent.kind = sim::Fault::Kind::Silent;
        s.setFault(silent);
    }
};

TEST_F(NoSensorRunLoopTest, RunEndsAfterTwoTimeouts)
{
    sensor->clearWire();
    const double ran = PressRun();

    // The start-up's line check timed out, so a line check clears the line
    // first (its own wait), then the raw frame's wait.
    EXPECT_GT(ran, 3.0);
    EXPECT_LT(ran, 3.9 + 1.6);
    EXPECT_EQ(StatusText(), kTimeoutText);
    EXPECT_EQ(RequestCommands(*sensor), (std::vector<int>{5, 8})); // the loop sends no more
    EXPECT_EQ(loopLocks(), kLoopControlsBack);
}

class OldFirmwareRunLoopTest : public RunLoopTest {
protected:
    void Arrange(sim::SimSensor& s) override
    {
        sim::Identity id = s.identity();
        id.softVersion = 299; // every reply in the raw-frame layout
        s.setIdentity(id);
    }
};

TEST_F(OldFirmwareRunLoopTest, AnUnansweredFirstRequestShowsNoParameterWordsAsLiveValues)
{
    SimulateCtrlEvent(pHandle, PANEL_BTNGET, EVENT_COMMIT); // leaves a raw-layout reply behind
    ASSERT_EQ(graph_flag, 1);
    sim::Fault silent;
    silent.kind = sim::Fault::Kind::Silent;
    sensor->setFault(silent);
    Ledge = Redge = Mvalue = 0;
    PressRun();
    EXPECT_EQ(Ledge, 0);
    EXPECT_EQ(Redge, 0);
    EXPECT_EQ(Mvalue, 0);
    EXPECT_EQ(IntValue(pHandle, PANEL_LEDGE), 0);
}

class PacedRunLoopTest : public RunLoopTest {
protected:
    PacedRunLoopTest() { baudAfterStart = 1200; } // 0.6 s per raw frame
};

TEST_F(PacedRunLoopTest, StopDuringTheFirstWaitDoesNotEndTheLoop)
{
    double secondPress = 0;
    At(0.1, [] { PressStop(); });
    At(1.5, [&] {
        secondPress = sim::monotonicSeconds();
        PressStop();
    });
    PressRun();

    EXPECT_GT(runEnd, secondPress + 0.1);
    EXPECT_LT(runEnd, secondPress + 0.6);
    EXPECT_GE(rawOnly(sensor->requests()).size(), 3u);
    EXPECT_EQ(StatusText(), "Line Ok!");
    EXPECT_EQ(loopLocks(), kLoopControlsBack);
}

TEST_F(RunLoopTest, NoiseAndForeignFramesDoNotStopTheLoop)
{
    At(0.2, [&] {
        sim::Fault garbage;
        garbage.kind = sim::Fault::Kind::Garbage;
        garbage.command = 8;
        garbage.count = 3;
        sensor->setFault(garbage);
        sim::Fault noise;
        noise.kind = sim::Fault::Kind::Noise;
        noise.count = 10;
        noise.interval = 0.01;
        sensor->setFault(noise);
    });
    At(0.4, [&] { Ledge = 0; }); // only a good frame after the faults can bring it back
    RunFor(1.0);

    EXPECT_EQ(StatusText(), "Line Ok!");
    EXPECT_EQ(Ledge, 300);
    const auto replies = sensor->replies();
    EXPECT_TRUE(std::any_of(replies.begin(), replies.end(), [](const sim::WireRecord& r) {
        return r.command == -1;
    })) << "no noise came";
    const auto requests = rawOnly(sensor->requests());
    ASSERT_FALSE(requests.empty());
    EXPECT_GT(requests.back().time, runEnd - 0.3); // still asking right up to the stop
}

TEST_F(RunLoopTest, ClosingTheMainPanelEndsLoopAndProgram)
{
    At(0.5, [] { SimulatePanelClose(pHandle); });
    const double ran = PressRun();

    EXPECT_LT(ran, 1.0);
    EXPECT_FALSE(ComIsOpen(com));
    EXPECT_EQ(loopLocks(), kLoopControlsBack);
    EXPECT_EQ(RunUserInterface(), 0); // the quit request is already there
}

// A request written after the change would carry the record's bank 0 as it
// is then: a word marked at the change, or the second sensor's, never the
// word port 1 was asked with before. So the check needs no time window,
// however late the first sensor notes what it got.
TEST_F(TwoPortRunLoopTest, PortChangeWhileRunningConnectsTheNewPortThenStops)
{
    sim::Bank secondBank0 = second->ramBank(0);
    secondBank0[0] = 4321;
    second->setRamBank(0, secondBank0);
    double changed = 0;
    unsigned short asked = 0;
    // The change comes once port 1 was asked for three raw frames.
    When([this] { return rawOnly(sensor->requests()).size() > 2; },
         [&] {
             changed = sim::monotonicSeconds();
             asked = parameter[kRecDynPower];
             parameter[kRecDynPower] = 1234;
             SimulateUserValue(pHandle, PANEL_DROPDCOM, 2);
         });
    PressRun();

    EXPECT_EQ(com, 2);
    EXPECT_EQ(RequestCommands(*second), (std::vector<int>{5, 10, 2, 2, 9, 9, 9, 9, 7}));
    EXPECT_EQ(StatusText(), second->identity().firmwareText);
    ASSERT_NE(asked, 1234);
    ASSERT_NE(asked, 4321);
    // The run's first request carries pp as the last reply left it.
    std::vector<WireRequest> raw;
    for (const WireRequest& r : WireRequests(*sensor))
        if (r.command == 8)
            raw.push_back(r);
    ASSERT_GT(raw.size(), 2u);
    for (std::size_t i = 1; i < raw.size(); ++i)
        EXPECT_EQ(raw[i].payload[0], asked) << "port 1 was still asked (request " << i << ")";
    EXPECT_LT(runEnd - changed, 1.5);
    EXPECT_EQ(loopLocks(), kLoopControlsBack);
}

TEST_F(TwoPortRunLoopTest, VanishedPortEndsTheLoopAndAnotherPortTakesOver)
{
    StatusLog log;
    At(0.5, [&] { sensor->disappear(); });
    const double ran = PressRun();

    EXPECT_GT(ran, 2.0);
    EXPECT_LT(ran, 2.9);
    EXPECT_EQ(StatusText(), kTimeoutText);
    EXPECT_EQ(loopLocks(), kLoopControlsBack);

    SimulateUserValue(pHandle, PANEL_DROPDCOM, 2);
    EXPECT_EQ(StatusText(), second->identity().firmwareText);
    second->clearWire();
    RunFor(0.3);
    EXPECT_GT(rawOnly(second->replies()).size(), 10u);
    EXPECT_EQ(Ledge, 300);
    EXPECT_EQ(loopLocks(), kLoopControlsBack);
}

class HistoryRunLoopTest : public RunLoopTest {
protected:
    HistoryRunLoopTest() { baudAfterStart = 19200; } // about 26 frames a second
};

TEST_F(HistoryRunLoopTest, NewRunContinuesTheHistory)
{
    RunFor(0.5);
    const double first = sensor->live().mvalue;

    sim::LiveOverride moved = sensor->liveOverride();
    moved.left = 200;
    moved.right = 900;
    sensor->setLive(moved);
    RunFor(0.5);
    const double second = sensor->live().mvalue;
    ASSERT_NE(first, second);

    // Oldest first: zeros, then the first run's frames, then the second's.
    std::vector<double> measured;
    for (int k = 0; k < kHistorySets; ++k)
        measured.push_back(arrayNORM[6 * k + 3]);
    const auto firstRun = std::find(measured.begin(), measured.end(), first);
    const auto secondRun = std::find(measured.begin(), measured.end(), second);
    ASSERT_NE(firstRun, measured.end());
    ASSERT_NE(secondRun, measured.end());
    EXPECT_TRUE(std::all_of(measured.begin(), firstRun, [](double v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(firstRun, secondRun, [&](double v) { return v == first; }));
    EXPECT_TRUE(std::all_of(secondRun, measured.end(), [&](double v) { return v == second; }));
}

// A sensor that answers at once (a fast link): after a failed frame the loop
// keeps its pace of two frame times at 19200 baud, so it waits with the next
// reply already in. Teach pressed in that wait reads bank 0 into pp; the
// waiting frame then counts as answered, but no bank word is shown, charted
// or sent back as the setpoint.
TEST_F(RunLoopTest, TeachDuringThePaceWaitLeavesTheWaitingFrameUnshown)
{
    sim::Fault failed;
    failed.kind = sim::Fault::Kind::Garbage;
    failed.command = 8;
    failed.count = 1;
    sensor->setFault(failed);
    const sim::LiveState live = sensor->live();

    // The loop has shown a frame and waits for its pace: the last reply came
    // a while ago and nothing is on the line. (A busy machine can run the
    // poll before the loop's first frame, when nothing is shown yet.)
    auto inPaceWait = [this] {
        const auto replies = sensor->replies();
        return stop_flag == 0 && Ledge == 300 && IntValue(pHandle, PANEL_LEDGE) == 300 &&
               !ExchangeInProgress() && !replies.empty() &&
               sim::monotonicSeconds() - replies.back().time > 0.005;
    };
    // The left edge as the loop leaves it and as the panel shows it, looked
    // at between the passes from the Teach to the stop.
    std::set<int> edgesSeen;
    std::function<void()> watch = [&] {
        edgesSeen.insert(Ledge);
        edgesSeen.insert(IntValue(pHandle, PANEL_LEDGE));
        if (stop_flag == 0)
            At(0.001, watch);
    };
    double taught = 0;
    const double giveUp = Timer() + 3.0;
    std::function<void()> poll = [&] {
        if (inPaceWait()) {
            SimulateCtrlEvent(pHandle, PANEL_BTNTEACH, EVENT_COMMIT);
            taught = sim::monotonicSeconds();
            watch();
            At(0.3, [] { PressStop(); });
        } else if (Timer() < giveUp) {
            At(0.001, poll);
        } else {
            PressStop();
        }
    };
    At(0.2, poll);
    PressRun();
    ASSERT_GT(taught, 0) << "the loop never waited for its pace";

    const sim::Bank bank0 = sensor->ramBank(0);
    ASSERT_NE(bank0[2], live.mvalue) << "a bank word shown as the measured value would not show";
    ASSERT_NE(bank0[5], bank0[6]) << "a bank word sent as the setpoint would not show";
    for (int k = 0; k < kHistorySets; ++k) {
        const double measured = arrayNORM[kTracesPerSet * k + 3];
        EXPECT_TRUE(measured == 0 || measured == live.mvalue) << "set " << k << ": " << measured;
    }
    EXPECT_EQ(edgesSeen, std::set<int>{300});
    EXPECT_EQ(Redge, 700);
    EXPECT_EQ(parameter[kRecSetpoint], bank0[6]);
    // The loop went on after the Teach, and every request after it carried
    // the sensor's setpoint.
    std::size_t after = 0;
    for (const WireRequest& r : WireRequests(*sensor))
        if (r.command == 8 && r.time > taught) {
            ++after;
            EXPECT_EQ(r.payload[6], bank0[6]);
        }
    EXPECT_GT(after, 2u);
}
