// The video loop on the wire and on the panel: a raw frame and four blocks of
// the video signal per pass, Stop during a block read, a failed, a late and a
// dropped block, the tracking states, a silent sensor, a vanished port, the
// slider press that stops it (and the run loop), a mode change and a preview
// in the middle, and a store of the threshold in the middle.
#include "tests/support/video_points.h"
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include "gui/threshold_controls.h"
#include "link/line.h"
#include "link/live_frame.h"
#include "link/video_arrays.h"
#include "platform/ui.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace karvo;
using namespace karvo::test;

namespace {

constexpr const char* kLineTimeout = "Timeout RS232-Line!";
constexpr unsigned short kOld = 7; // video words from before the loop

// The five controls the video loop dims, 1 where dimmed.
std::vector<int> videoLocks()
{
    return {Dimmed(pHandle, PANEL_LOOPLOCK1), Dimmed(pHandle, PANEL_LOOPLOCK2),
            Dimmed(pPara2, PARA2_VIDEOLOCK), Dimmed(pPara2, PARA2_THDBUTTON1),
            Dimmed(pPara2, PARA2_THDBUTTON2)};
}
const std::vector<int> kAllDimmed = {1, 1, 1, 1, 1};
// Afterwards the store and fetch buttons follow the threshold mode.
std::vector<int> locksBackInMode(int mode)
{
    const int storeFetch = mode == 0 ? 1 : 0;
    return {0, 0, 0, storeFetch, storeFetch};
}

// A request as "8" or "9@64/0" (command, block offset, source).
std::string describe(const WireRequest& r)
{
    if (r.command != 9)
        return std::to_string(r.command);
    return "9@" + std::to_string(r.subCode) + "/" + std::to_string(r.payload.at(0));
}

std::vector<std::string> wire(const sim::SimSensor& sensor)
{
    std::vector<std::string> out;
    for (const WireRequest& r : WireRequests(sensor))
        out.push_back(describe(r));
    return out;
}

const std::vector<std::string> kPass = {"8", "9@0/0", "9@64/0", "9@128/0", "9@192/0"};

std::vector<std::string> passes(int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.insert(out.end(), kPass.begin(), kPass.end());
    return out;
}

std::vector<unsigned short> sensorVideo(const sim::SimSensor& sensor)
{
    const sim::Curve v = sensor.video();
    return std::vector<unsigned short>(v.begin(), v.end());
}

// The y values of one curve of the video graph.
std::vector<unsigned short> drawnCurve(int index)
{
    return CurveYs(pHandle, PANEL_GRAPHVIDEO, index);
}

std::vector<double> xPositions()
{
    return std::vector<double>(xArray, xArray + kVideoPoints);
}

class VideoLoopTest : public ProgramTest {
protected:
    VideoLoopTest()
    {
        config.live.object = sim::LiveOverride::Object::Frozen;
        config.live.left = 300;
        config.live.right = 700;
        config.live.noise = false; // the same video signal on every scan
    }

    // Presses Video; returns once the loop has ended, with the seconds it ran.
    double PressVideo()
    {
        videoStart = sim::monotonicSeconds();
        SimulateCtrlEvent(pHandle, PANEL_BTNVIDEO, EVENT_COMMIT);
        videoEnd = sim::monotonicSeconds();
        return videoEnd - videoStart;
    }

    static void PressStop() { SimulateCtrlEvent(pHandle, PANEL_BTNSTOP, EVENT_LEFT_CLICK); }
    std::size_t rawRequests() const
    {
        const std::vector<int> commands = RequestCommands(*sensor);
        return std::size_t(std::count(commands.begin(), commands.end(), 8));
    }

    static void ChooseThresholdMode(int mode)
    {
        ASSERT_EQ(SimulateUserValue(pPara2, PARA2_DROPVTHDMODE, mode), 0);
    }

    // Presses Stop as soon as the sensor has the request `which` (as
    // describe() writes it), looking every 2 ms from inside the loop's waits.
    void StopOnRequest(const std::string& which)
    {
        stopOn = which;
        CallAfter(0.002, watchForStop, this);
    }

    double videoStart = 0;
    double videoEnd = 0;
    double stopPressed = 0;
    std::string stopOn;

private:
    static void watchForStop(void* p)
    {
        auto* self = static_cast<VideoLoopTest*>(p);
        const std::vector<std::string> seen = wire(*self->sensor);
        if (std::find(seen.begin(), seen.end(), self->stopOn) != seen.end()) {
            self->stopPressed = sim::monotonicSeconds();
            PressStop();
            return;
        }
        CallAfter(0.002, watchForStop, p);
    }
};

class PacedVideoLoopTest : public VideoLoopTest {
protected:
    PacedVideoLoopTest() { baudAfterStart = 19200; }
};

} // namespace

TEST_F(VideoLoopTest, PassesReadTheVideoSignalUntilStopInEitherThresholdMode)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "threshold mode " << mode);
        ChooseThresholdMode(mode);
        target = EEPROM;
        SetCtrlVal(pHandle, PANEL_RBTRAM, 0);
        SetCtrlVal(pHandle, PANEL_RBTEEPROM, 1);
        src_flag = 1;
        for (unsigned short& v : adcbuf)
            v = kOld;
        sensor->clearWire();

        // Stop once two passes were asked for.
        std::vector<int> locksDuring;
        When([&] { return wire(*sensor).size() >= 2 * kPass.size(); },
             [&] {
                 locksDuring = videoLocks();
                 PressStop();
             });
        PressVideo();

        EXPECT_EQ(locksDuring, kAllDimmed);
        EXPECT_EQ(videoLocks(), locksBackInMode(mode));
        EXPECT_EQ(stop_flag, 1);
        EXPECT_EQ(src_flag, 0);
        EXPECT_EQ(target, RAM);
        EXPECT_EQ(IntValue(pHandle, PANEL_RBTRAM), 1);
        EXPECT_EQ(IntValue(pHandle, PANEL_RBTEEPROM), 0);
        EXPECT_EQ(IntValue(pHandle, PANEL_RBTFILE), 0);
        EXPECT_EQ(Attribute(pHandle, PANEL_GRAPHVIDEO, ATTR_VISIBLE), 1);
        EXPECT_EQ(Attribute(pHandle, PANEL_STRIPCHART, ATTR_VISIBLE), 0);

        // Whole passes, one request on the line at a time, Stop after a pass;
        // the next pass's raw frame may be on the line when Stop comes.
        std::vector<std::string> requests = wire(*sensor);
        if (requests.size() % kPass.size() == 1) {
            EXPECT_EQ(requests.back(), "8");
            requests.pop_back();
        }
        ASSERT_GE(requests.size(), 2 * kPass.size());
        EXPECT_EQ(requests, passes(int(requests.size() / kPass.size())));
        EXPECT_EQ(OverlappingRequests(*sensor), "");

        // The last scan and frame on the panel, with the threshold of the mode.
        EXPECT_EQ(asVector(adcbuf), sensorVideo(*sensor));
        EXPECT_EQ(drawnCurve(0), asVector(adcbuf));
        EXPECT_EQ(drawnCurve(1), asVector(mode == 0 ? thdArray : thdArrayEE));
        EXPECT_EQ(IntValue(pHandle, PANEL_LEDGE), 300);
        EXPECT_EQ(IntValue(pHandle, PANEL_REDGE), 700);
        EXPECT_EQ(StatusText(), "Data[64] block received!");
    }
}

TEST_F(VideoLoopTest, FailedBlockStillDrawsLeavesTheRestUnaskedAndTheCallbackBack)
{
    struct Case {
        const char* name;
        sim::Fault::Kind kind;
        std::size_t length;
    };
    const Case cases[] = {
        {"missing", sim::Fault::Kind::DropDataBlock, 0},
        {"short", sim::Fault::Kind::ShortReply, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Fault fault;
        fault.kind = c.kind;
        fault.command = 9;
        fault.subCode = 64;
        fault.length = c.length;
        fault.count = 1;
        sensor->setFault(fault);
        for (unsigned short& v : adcbuf)
            v = kOld;
        sensor->clearWire();
        At(0.05, [] { PressStop(); }); // a single pass
        PressVideo();

        EXPECT_EQ(wire(*sensor), (std::vector<std::string>{"8", "9@0/0", "9@64/0"}));
        // The first quarter is new, the rest the earlier words; that is drawn.
        std::vector<unsigned short> expected = sensorVideo(*sensor);
        std::fill(expected.begin() + 64, expected.end(), kOld);
        EXPECT_EQ(asVector(adcbuf), expected);
        EXPECT_EQ(drawnCurve(0), expected);
        EXPECT_EQ(StatusText(), kBlockTimeout);
        EXPECT_EQ(videoLocks(), locksBackInMode(0));

        // The receive callback is back: a Get is answered.
        SimulateCtrlEvent(pHandle, PANEL_BTNGET, EVENT_COMMIT);
        EXPECT_EQ(StatusText(), "Parameter-frame received! - Line Ok!");
    }
}

TEST_F(VideoLoopTest, AfterAFailedBlockTheLoopGoesOnAndTheNextPassClearsTheText)
{
    sim::Fault drop;
    drop.kind = sim::Fault::Kind::DropDataBlock;
    drop.subCode = 128;
    drop.count = 1;
    sensor->setFault(drop);
    sensor->clearWire();
    StatusLog log;
    At(2.2, [] { PressStop(); });
    PressVideo();

    const std::vector<std::string> requests = wire(*sensor);
    const std::vector<std::string> firstPass = {"8", "9@0/0", "9@64/0", "9@128/0"};
    ASSERT_GT(requests.size(), firstPass.size() + 2 * kPass.size());
    EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 4), firstPass);
    // The failed block's time-out has a line check clear the line first.
    ASSERT_EQ(requests[4], "5");
    std::vector<std::string> rest(requests.begin() + 5, requests.end());
    if (rest.size() % kPass.size() == 1) // the next pass's raw frame
        rest.pop_back();
    EXPECT_EQ(rest, passes(int(rest.size() / kPass.size())));

    // The time-out text stays until the next pass asks for its raw frame.
    const std::vector<std::string> texts = log.texts();
    const auto timeout = std::find(texts.begin(), texts.end(), kBlockTimeout);
    ASSERT_NE(timeout, texts.end());
    ASSERT_NE(timeout + 1, texts.end());
    EXPECT_EQ(*(timeout + 1), "Line Ok!");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kBlockTimeout), 1);
    EXPECT_EQ(asVector(adcbuf), sensorVideo(*sensor));
}

TEST_F(VideoLoopTest, ALateBlockTakenAsAReplyIsNotShownAsLiveValues)
{
    const unsigned short setpoint = parameter[kRecSetpoint];
    sim::Fault late;
    late.kind = sim::Fault::Kind::LateReply;
    late.command = 9;
    late.subCode = 64;
    late.count = 1;
    late.delay = 2.0; // lands in the next pass's raw-frame wait
    sensor->setFault(late);
    sensor->clearWire();

    // Watches the live values from inside the loop's waits.
    std::vector<std::string> wrong;
    std::function<void()> watch = [&] {
        if (Ledge != 0 && (Ledge != 300 || Redge != 700 || parameter[kRecSetpoint] != setpoint))
            wrong.push_back(std::to_string(Ledge) + "/" + std::to_string(Redge) + "/" +
                            std::to_string(parameter[kRecSetpoint]));
        if (stop_flag == 0)
            At(0.005, watch);
    };
    At(0.005, watch);
    At(3.5, [] { PressStop(); });
    PressVideo();

    // The late block reached the line after the line check that its
    // time-out sent ahead of the next pass: replies go out in order, so it
    // is the third, and the next raw-frame request follows the check's answer.
    const std::vector<WireRequest> requests = WireRequests(*sensor);
    const std::vector<sim::WireRecord> replies = sensor->replies();
    ASSERT_GE(requests.size(), 5u);
    ASSERT_EQ(describe(requests[2]), "9@64/0");
    ASSERT_EQ(describe(requests[3]), "5");
    ASSERT_EQ(describe(requests[4]), "8");
    ASSERT_GE(replies.size(), 4u);
    ASSERT_EQ(replies[2].command, 9);
    ASSERT_GT(replies[2].time, requests[3].time);
    ASSERT_EQ(replies[3].command, 5);
    ASSERT_LE(replies[3].time, requests[4].time);

    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_EQ(Ledge, 300);
    EXPECT_EQ(Redge, 700);
    EXPECT_EQ(parameter[kRecSetpoint], setpoint);
    EXPECT_EQ(IntValue(pHandle, PANEL_LEDGE), 300);
    EXPECT_GT(requests.size(), 4 + 2 * kPass.size()); // the loop went on
}

TEST_F(PacedVideoLoopTest, StopDuringABlockReadFinishesThePass)
{
    for (unsigned short& v : adcbuf)
        v = kOld;
    sensor->clearWire();
    StopOnRequest("9@128/0");
    PressVideo();

    // The press acted at once (its left click is not held by the block
    // read), the pass read its last two blocks and drew, and no pass followed.
    EXPECT_GT(stopPressed, 0.0);
    EXPECT_EQ(wire(*sensor), kPass);
    EXPECT_EQ(asVector(adcbuf), sensorVideo(*sensor));
    EXPECT_EQ(drawnCurve(0), sensorVideo(*sensor));
    EXPECT_GE(videoEnd - stopPressed, 0.1);
    EXPECT_EQ(OverlappingRequests(*sensor), "");
    EXPECT_EQ(videoLocks(), locksBackInMode(0));
}

TEST_F(VideoLoopTest, TrackingStatesChooseTheCurvesAndTheDynamicPower)
{
    struct Case {
        unsigned short tracking;
        bool videoFirst;    // the video signal is the red curve
        bool zeroSecond;    // the green curve runs along 0
        bool dynpowFollows; // PARA2_DYNPOW shows the sensor's word
    };
    const Case cases[] = {
        {0, true, false, false},
        {1, true, true, true},
        {2, false, false, false},
    };
    sim::Bank bank0 = sensor->ramBank(0);
    bank0[sim::kDynPower] = 777; // the sensor's own, not the page's
    sensor->setRamBank(0, bank0);
    const std::vector<unsigned short> zeros(kVideoPoints, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tracking " << c.tracking);
        SetCtrlVal(pPara2, PARA2_DYNPOW, 500);
        sim::LiveOverride live = sensor->liveOverride();
        live.tracking = c.tracking;
        sensor->setLive(live);
        At(0.3, [] { PressStop(); });
        PressVideo();

        EXPECT_EQ(trk_flag, c.tracking);
        const std::vector<unsigned short> video = sensorVideo(*sensor);
        EXPECT_EQ(drawnCurve(0), c.videoFirst ? video : zeros);
        EXPECT_EQ(drawnCurve(1),
                  c.videoFirst ? (c.zeroSecond ? zeros : asVector(thdArray)) : video);
        EXPECT_EQ(IntValue(pPara2, PARA2_DYNPOW), c.dynpowFollows ? 777 : 500);
    }
}

TEST_F(VideoLoopTest, SilentSensorEndsTheLoopWithOneTimeout)
{
    StatusLog log;
    At(0.5, [&] {
        sim::Fault silent;
        silent.kind = sim::Fault::Kind::Silent;
        sensor->setFault(silent);
    });
    const double ran = PressVideo();

    // At most a block's wait, the wait of the line check that then clears
    // the line, and a raw frame's wait.
    EXPECT_LT(ran, 0.5 + 1.6 + 1.6 + 1.6 + 0.5);
    EXPECT_EQ(StatusText(), kLineTimeout);
    const std::vector<std::string> texts = log.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kLineTimeout), 1);
    EXPECT_EQ(videoLocks(), locksBackInMode(0));
    EXPECT_EQ(stop_flag, 1);
}

TEST_F(VideoLoopTest, VanishedPortEndsTheLoopWithoutHanging)
{
    At(0.5, [&] { sensor->disappear(); });
    const double ran = PressVideo();

    EXPECT_LT(ran, 0.5 + 1.6 + 1.6 + 0.5);
    EXPECT_EQ(StatusText(), kLineTimeout);
    EXPECT_EQ(videoLocks(), locksBackInMode(0));
    EXPECT_EQ(stop_flag, 1);
}

TEST_F(VideoLoopTest, PressingTheSliderStopsTheLoopOnlyInMode1)
{
    for (int mode : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "threshold mode " << mode);
        ChooseThresholdMode(mode);
        At(0.3, [] { SimulateCtrlEvent(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, EVENT_LEFT_CLICK); });
        At(1.2, [] { PressStop(); });
        const double ran = PressVideo();
        if (mode == 1)
            EXPECT_LT(ran, 1.0);
        else
            EXPECT_GT(ran, 1.2);
        EXPECT_EQ(videoLocks(), locksBackInMode(mode));
        DropPendingActions(); // the Stop, where it was not needed
    }
}

TEST_F(VideoLoopTest, StoringTheThresholdDuringTheLoopKeepsItReadingTheVideoSignal)
{
    PopupScript popups;
    UsePopupScript(&popups);
    // The mode ring gives the store button back while the loop runs.
    At(0.3, [] { ChooseThresholdMode(1); });
    bool stored = false;
    At(0.5, [&] { stored = SimulateCtrlEvent(pPara2, PARA2_THDBUTTON1, EVENT_COMMIT) == 0; });
    At(1.0, [] { PressStop(); });
    sensor->clearWire();
    PressVideo();

    ASSERT_TRUE(stored);
    EXPECT_EQ(popups.confirmCalls, 1);
    EXPECT_EQ(OverlappingRequests(*sensor), "");
    // After the store and its read-back (source 1), every block is video again.
    const std::vector<std::string> requests = wire(*sensor);
    const auto store = std::find(requests.begin(), requests.end(), "13");
    ASSERT_NE(store, requests.end());
    const std::vector<std::string> readBack = {"9@0/1", "9@64/1", "9@128/1", "9@192/1"};
    ASSERT_TRUE(std::equal(readBack.begin(), readBack.end(), store + 1));
    const std::vector<std::string> after(store + 5, requests.end());
    EXPECT_GE(std::count(after.begin(), after.end(), "9@0/0"), 2);
    EXPECT_EQ(std::count(after.begin(), after.end(), "9@0/1"), 0);
    EXPECT_EQ(asVector(adcbuf), sensorVideo(*sensor));
    const sim::Curve curve = sensor->thresholdCurve();
    EXPECT_EQ(asVector(thdArrayEE), std::vector<unsigned short>(curve.begin(), curve.end()));
}

TEST_F(VideoLoopTest, AModeChangedDuringTheLoopIsDrawnByTheNextPassOnTheLinesXPositions)
{
    ASSERT_NE(asVector(thdArray), asVector(thdArrayEE));
    ASSERT_NE(xArray[255], 255.0) << "x positions that differ from the point numbers";
    std::vector<unsigned short> before, after;
    At(0.3, [&] {
        before = drawnCurve(1);
        // Set as the program sets it (no event): only a pass can draw the change.
        SetCtrlVal(pPara2, PARA2_DROPVTHDMODE, 1);
    });
    At(0.8, [&] {
        after = drawnCurve(1);
        PressStop();
    });
    PressVideo();

    EXPECT_EQ(before, asVector(thdArray));
    EXPECT_EQ(after, asVector(thdArrayEE));
    EXPECT_EQ(CurveXs(pHandle, PANEL_GRAPHVIDEO, 0), xPositions());
    EXPECT_EQ(CurveXs(pHandle, PANEL_GRAPHVIDEO, 1), xPositions());
}

TEST_F(VideoLoopTest, EachPassWipesAPreviewDrawnDuringTheLoop)
{
    ChooseThresholdMode(1);
    int plotsWithPreview = 0, plotsAfterAPass = 0;
    At(0.4, [&] {
        // A value change that comes without a press (it would end the loop).
        CC_SLIDEVideoThreshold(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, EVENT_VAL_CHANGED, nullptr, 0, 0);
        plotsWithPreview = GetGraphPlotCount(pHandle, PANEL_GRAPHVIDEO);
    });
    At(0.9, [&] {
        plotsAfterAPass = GetGraphPlotCount(pHandle, PANEL_GRAPHVIDEO);
        PressStop();
    });
    PressVideo();

    EXPECT_EQ(plotsWithPreview, 3);
    EXPECT_EQ(plotsAfterAPass, 2);
}

TEST_F(VideoLoopTest, TheSliderDuringTheRunLoopEndsItOnlyInMode1)
{
    struct Case {
        int mode;
        bool ends;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(testing::Message() << "threshold mode " << c.mode);
        ChooseThresholdMode(c.mode);
        // The slider moves once the loop runs; Stop comes 0.9 s later, unless
        // the loop ended before.
        std::size_t rawAtSlider = 0;
        int stripChartShown = -1;
        bool stopCame = false;
        When([this] { return rawRequests() >= 2; },
             [&] {
                 rawAtSlider = rawRequests();
                 SimulateUserValue(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, 40); // press and value change
                 stripChartShown = Attribute(pHandle, PANEL_STRIPCHART, ATTR_VISIBLE);
                 At(0.9, [&] {
                     stopCame = true;
                     PressStop();
                 });
             });
        SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT);

        // The video graph takes the strip chart's place in either mode.
        EXPECT_EQ(stripChartShown, 0);
        EXPECT_EQ(Attribute(pHandle, PANEL_GRAPHVIDEO, ATTR_VISIBLE), 1);
        if (c.ends) {
            EXPECT_FALSE(stopCame) << "the slider ended the loop";
            EXPECT_LE(rawRequests(), rawAtSlider + 1);
        } else {
            EXPECT_TRUE(stopCame);
            EXPECT_GT(rawRequests(), rawAtSlider + 3) << "the loop went on";
        }
        DropPendingActions(); // the Stop, where it was not needed
    }
}
