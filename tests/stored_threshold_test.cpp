// The threshold curve stored in the sensor: read in the connection sequence
// (also with a block failing), stored with and without an answer, the
// confirmation declined, fetched with a block failing half-way, and the
// displays the read redraws.
#include "tests/support/video_points.h"
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include "link/line.h"
#include "link/live_frame.h"
#include "link/video_arrays.h"
#include "popup/stored_threshold.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace karvo;
using namespace karvo::test;

namespace {

sim::Curve rampCurve(int base)
{
    sim::Curve c{};
    for (int i = 0; i < 256; ++i)
        c[std::size_t(i)] = std::uint16_t(base + 3 * i);
    return c;
}

std::vector<unsigned short> asVector(const sim::Curve& c)
{
    return std::vector<unsigned short>(c.begin(), c.end());
}

// The confirmation's title and message, and the answer to give.
struct Confirmation {
    int answer = 1;
    int calls = 0;
    std::string title;
    std::string message;
};
Confirmation* g_confirmation = nullptr;

int answerConfirmation(const char* title, const char* message)
{
    ++g_confirmation->calls;
    g_confirmation->title = title;
    g_confirmation->message = message;
    return g_confirmation->answer;
}

int noFile(const char*, const char*, const char*, const char*, char*, std::size_t)
{
    return 0;
}

const PopupAnswers kAnswers = {answerConfirmation, noFile, nullptr};

class StoredThresholdTest : public ProgramTest {
protected:
    StoredThresholdTest()
    {
        config.live.object = sim::LiveOverride::Object::Absent; // the light band is free
        config.live.noise = false;
    }
    void Arrange(sim::SimSensor& s) override { s.setThresholdCurve(rampCurve(1000)); }
    void TearDown() override
    {
        SetPopupAnswers(nullptr);
        g_confirmation = nullptr;
        ProgramTest::TearDown();
    }

    void answer(Confirmation* c)
    {
        g_confirmation = c;
        SetPopupAnswers(&kAnswers);
    }

    static void chooseStoredCurveMode()
    {
        ASSERT_EQ(SimulateUserValue(pPara2, PARA2_DROPVTHDMODE, 1), 0);
    }
};

class PacedStoredThresholdTest : public StoredThresholdTest {
protected:
    PacedStoredThresholdTest()
    {
        config.baud = 19200;
        stepPause = kSensorStepPause;
    }
};

} // namespace

TEST_F(PacedStoredThresholdTest, ConnectionSequenceReadsTheStoredCurveBeforeTheFirmwareText)
{
    const std::vector<WireRequest> requests = WireRequests(*sensor);
    std::vector<int> commands;
    for (const WireRequest& r : requests)
        commands.push_back(r.command);
    ASSERT_EQ(commands, (std::vector<int>{5, 10, 2, 2, 9, 9, 9, 9, 7}));
    for (int block = 0; block < 4; ++block) {
        const WireRequest& r = requests[std::size_t(4 + block)];
        EXPECT_EQ(r.subCode, 64 * block);
        std::vector<unsigned short> payload(15, 0);
        payload[0] = 1; // the stored curve
        EXPECT_EQ(r.payload, payload);
    }
    EXPECT_EQ(asVector(thdArrayEE), asVector(rampCurve(1000)));
    EXPECT_EQ(src_flag, 1);
    EXPECT_EQ(OverlappingRequests(*sensor), "");
    EXPECT_EQ(StatusText(), sensor->identity().firmwareText);

    // A pause after bank 1, none before the firmware text: the firmware
    // text is asked sooner after the curve's last block than the curve is
    // after bank 1, measured in the same run, so a loaded machine that is
    // slow throughout does not count.
    const std::vector<sim::WireRecord> replies = sensor->replies();
    ASSERT_EQ(replies.size(), 9u);
    const double pause = requests[4].time - replies[3].time;
    EXPECT_GE(pause, 0.1);
    EXPECT_LT(requests[8].time - replies[7].time, pause);
}

TEST_F(StoredThresholdTest, StoreAsksSendsTheLevelAndReadsTheCurveBack)
{
    struct Case {
        const char* name;
        int confirm;
        bool answered;     // the sensor's answer to command 13 arrives
        bool blocksArrive; // the read-back's blocks arrive
        std::vector<int> commands;
        const char* storeText; // after the store's wait; nullptr: none
        const char* finalText;
    };
    // clang-format off
    const Case cases[] = {
        {"answered", 1, true, true, {13, 9, 9, 9, 9}, "Auto video-threshold saved in EEPROM!",
         "Data[64] block received!"},
        // After the time-out a line check clears what is owed before the blocks.
        {"no answer", 1, false, true, {13, 5, 9, 9, 9, 9}, "Timeout-RS-232...",
         "Data[64] block received!"},
        {"no answer, no blocks", 1, false, false, {13, 5, 9}, "Timeout-RS-232...", kBlockTimeout},
        {"declined", 0, true, true, {}, nullptr, nullptr},
    };
    // clang-format on
    chooseStoredCurveMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sensor->clearFaults();
        sensor->setThresholdCurve(rampCurve(1000));
        for (int i = 0; i < kVideoPoints; ++i) {
            adcbuf[i] = (unsigned short)(200 + i);
            thdArrayEE[i] = 5;
        }
        parameter[kRecDynThreshold] = 50;
        SetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, 0);
        ASSERT_EQ(SimulateUserValue(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, 70), 0); // the preview
        const std::vector<unsigned short> preview = asVector(thdArrayDYN);
        ASSERT_EQ(preview[0], 140);
        if (!c.answered)
            sensor->setFault({sim::Fault::Kind::Silent, 0, 13});
        if (!c.blocksArrive)
            sensor->setFault({sim::Fault::Kind::DropDataBlock, 0, 9});
        SetCtrlAttribute(pHandle, PANEL_GRAPHVIDEO, ATTR_VISIBLE, 0);
        SetCtrlAttribute(pHandle, PANEL_STRIPCHART, ATTR_VISIBLE, 1);
        SetCtrlVal(pHandle, PANEL_STATUS, "before");
        sensor->clearWire();
        Confirmation confirmation;
        confirmation.answer = c.confirm;
        answer(&confirmation);
        StatusLog log;

        ASSERT_EQ(SimulateCtrlEvent(pPara2, PARA2_THDBUTTON1, EVENT_COMMIT), 0);

        EXPECT_EQ(confirmation.calls, 1);
        EXPECT_EQ(confirmation.title, "ATTENTION!");
        EXPECT_EQ(confirmation.message, "Laser light measureing section must be FREE !");
        EXPECT_EQ(RequestCommands(*sensor), c.commands);
        EXPECT_EQ(Attribute(pHandle, PANEL_GRAPHVIDEO, ATTR_VISIBLE), 1);
        EXPECT_EQ(Attribute(pHandle, PANEL_STRIPCHART, ATTR_VISIBLE), 0);
        if (c.confirm == 0) {
            EXPECT_EQ(asVector(thdArrayEE), std::vector<unsigned short>(kVideoPoints, 5));
            EXPECT_EQ(parameter[kRecDynThreshold], 50);
            EXPECT_EQ(StatusText(), "before");
            continue;
        }
        const std::vector<WireRequest> wire = WireRequests(*sensor);
        EXPECT_EQ(wire.at(0).subCode, 70);
        EXPECT_EQ(parameter[kRecDynThreshold], 70);
        EXPECT_TRUE(log.contains("Reset Max/Min values..."));
        EXPECT_TRUE(log.contains(c.storeText));
        EXPECT_EQ(StatusText(), c.finalText);
        // The sensor took the curve whether or not its answer came back;
        // without blocks the preview stays as the stored curve.
        if (c.blocksArrive)
            EXPECT_EQ(asVector(thdArrayEE), asVector(sensor->thresholdCurve()));
        else
            EXPECT_EQ(asVector(thdArrayEE), preview);
        EXPECT_NE(asVector(sensor->thresholdCurve()), asVector(rampCurve(1000)));
    }
}

TEST_F(StoredThresholdTest, FetchWithABlockFailingHalfWayMakesTheMixedCurveThePreview)
{
    chooseStoredCurveMode();
    sensor->setThresholdCurve(rampCurve(2000));
    sim::Fault drop;
    drop.kind = sim::Fault::Kind::DropDataBlock;
    drop.subCode = 128;
    drop.count = 1;
    sensor->setFault(drop);
    parameter[kRecDynThreshold] = 65;
    SetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, 20);
    stop_flag = 0; // as if a loop ran
    sensor->clearWire();

    ASSERT_EQ(SimulateCtrlEvent(pPara2, PARA2_THDBUTTON2, EVENT_COMMIT), 0);

    std::vector<int> offsets;
    for (const WireRequest& r : WireRequests(*sensor))
        offsets.push_back(r.command == 9 ? r.subCode : -r.command);
    EXPECT_EQ(offsets, (std::vector<int>{0, 64, 128}));
    std::vector<unsigned short> mixed = asVector(rampCurve(2000));
    const std::vector<unsigned short> before = asVector(rampCurve(1000));
    std::copy(before.begin() + 128, before.end(), mixed.begin() + 128);
    EXPECT_EQ(asVector(thdArrayEE), mixed);
    EXPECT_EQ(asVector(thdArrayDYN), mixed);
    EXPECT_EQ(IntValue(pPara2, PARA2_SLIDEVIDEOTHRESHOLD), 65);
    EXPECT_EQ(StatusText(), kBlockTimeout);
    EXPECT_EQ(stop_flag, 1); // the press stops a running loop
    EXPECT_EQ(src_flag, 1);

    // Drawn under the video signal, with the receive callback back.
    GraphPlotInfo info{};
    ASSERT_EQ(GetGraphPlotCount(pHandle, PANEL_GRAPHVIDEO), 2);
    GetGraphPlot(pHandle, PANEL_GRAPHVIDEO, 1, &info);
    EXPECT_EQ(info.y1, mixed.front());
    EXPECT_EQ(info.y2, mixed.back());
    SimulateCtrlEvent(pHandle, PANEL_BTNGET, EVENT_COMMIT);
    EXPECT_EQ(StatusText(), "Parameter-frame received! - Line Ok!");
}

TEST_F(StoredThresholdTest, InStaticModeTheReadFillsTheCurveButShowsTheStaticLine)
{
    ASSERT_EQ(SimulateUserValue(pPara2, PARA2_DROPVTHDMODE, 0), 0);
    sensor->setThresholdCurve(rampCurve(3000));

    GetEEThreshold();

    EXPECT_EQ(asVector(thdArrayEE), asVector(rampCurve(3000)));
    GraphPlotInfo info{};
    ASSERT_EQ(GetGraphPlotCount(pHandle, PANEL_GRAPHVIDEO), 2);
    GetGraphPlot(pHandle, PANEL_GRAPHVIDEO, 1, &info);
    EXPECT_EQ(info.y1, thdArray[0]);
    EXPECT_EQ(info.y2, thdArray[255]);
}

TEST_F(StoredThresholdTest, TheReadRedrawsTheBarGraphTheValuesAndTheVideoSignal)
{
    chooseStoredCurveMode();
    Ledge = 200;
    Redge = 600;
    Mvalue = 400;
    edcnt = 2;
    for (int i = 0; i < kVideoPoints; ++i)
        adcbuf[i] = (unsigned short)(5 + i);

    GetEEThreshold();

    EXPECT_EQ(IntValue(pHandle, PANEL_LEDGE), 200);
    EXPECT_EQ(IntValue(pHandle, PANEL_REDGE), 600);
    EXPECT_EQ(IntValue(pHandle, PANEL_MEASUREPIX), 400);
    GraphPlotInfo leftBar{};
    ASSERT_EQ(GetGraphPlot(pHandle, PANEL_GRAPHBAR, 0, &leftBar), 0);
    EXPECT_EQ(leftBar.x2, 200.0) << "the bar up to the left edge";
    ASSERT_EQ(GetGraphPlotCount(pHandle, PANEL_GRAPHVIDEO), 2);
    EXPECT_EQ(CurveYs(pHandle, PANEL_GRAPHVIDEO, 0), asVector(adcbuf));
    EXPECT_EQ(CurveYs(pHandle, PANEL_GRAPHVIDEO, 1), asVector(rampCurve(1000)));
}

namespace {

// The connection reads the stored curve of a sensor whose record asks for
// it (threshold mode 1); `failingBlock` >= 0 drops that block.
class ConnectionStoredCurve : public StoredThresholdTest {
protected:
    void Arrange(sim::SimSensor& s) override
    {
        StoredThresholdTest::Arrange(s);
        sim::Bank bank0 = s.ramBank(0);
        bank0[sim::kThresholdMode] = 1;
        s.setRamBank(0, bank0);
        if (failingBlock >= 0) {
            sim::Fault drop;
            drop.kind = sim::Fault::Kind::DropDataBlock;
            drop.command = 9;
            drop.subCode = failingBlock;
            drop.count = 1;
            s.setFault(drop);
        }
    }
    int failingBlock = -1;
};

class ConnectionStoredCurveFails : public ConnectionStoredCurve {
protected:
    ConnectionStoredCurveFails() { failingBlock = 64; }
};

} // namespace

TEST_F(ConnectionStoredCurve, ShowsTheStoredCurveWhenTheRecordsModeIs1)
{
    EXPECT_EQ(parameter[kRecThresholdMode], 1);
    EXPECT_EQ(asVector(thdArrayEE), asVector(rampCurve(1000)));
    EXPECT_EQ(CurveYs(pHandle, PANEL_GRAPHVIDEO, 1), asVector(rampCurve(1000)));
    EXPECT_EQ(StatusText(), sensor->identity().firmwareText);
}

TEST_F(ConnectionStoredCurveFails, TheFirmwareTextStillFollows)
{
    // The failed block's time-out has a line check clear the line before the text.
    EXPECT_EQ(RequestCommands(*sensor), (std::vector<int>{5, 10, 2, 2, 9, 9, 5, 7}));
    EXPECT_EQ(StatusText(), sensor->identity().firmwareText);
    // The first block is the sensor's; the rest keeps the start copy.
    const std::vector<unsigned short> ramp = asVector(rampCurve(1000));
    const std::vector<unsigned short> read = asVector(thdArrayEE);
    EXPECT_TRUE(std::equal(ramp.begin(), ramp.begin() + 64, read.begin()));
    EXPECT_TRUE(std::all_of(read.begin() + 64, read.end(),
                            [&](unsigned short v) { return v == read[64]; }));
    EXPECT_NE(read[64], ramp[64]);
    EXPECT_EQ(CurveYs(pHandle, PANEL_GRAPHVIDEO, 1), read);
}
