// Start-up, the line check, a port change and closing, with the simulated
// sensor on a pseudo-terminal and the real panels.
#include "app/reconnect.h"
#include "gui/port_list.h"
#include "link/line.h"
#include "link/line_check.h"
#include "link/live_frame.h"
#include "link/sensor_identity.h"
#include "link/video_arrays.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "popup/calibration_state.h"
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>

#include <cstring>
#include <set>
#include <string>

using namespace karvo::test;
using karvo::sim::Fault;

namespace {

// Only kind and command are set here; the remaining fields keep the defaults of Fault, and callers
// that need a length or an interval fill them in afterwards. Without a command the fault is given
// as -1, not tied to one request.
Fault fault(Fault::Kind kind, int command = -1)
{
    Fault f;
    f.kind = kind;
    f.command = command;
    return f;
}

} // namespace

// The fixture's own defaults are used, so the connection sequence is already over when a test body
// begins. Tests that must prepare something before the start use a fixture with startInSetUp set
// to false.
class StartUpWithSensor : public ProgramTest {};

TEST_F(StartUpWithSensor, ConnectsAndShowsTheFirstPage)
{
    // The firmware text is the last thing the sequence asks for, so finding it in the status line
    // shows that the earlier steps did not end the start-up.
    EXPECT_EQ(StatusText(), sensor->identity().firmwareText);
    EXPECT_TRUE(IsCtrlShown(pHandle, PANEL_STATUS));
    int visible = 0;
    GetPanelAttribute(pPara1, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    GetPanelAttribute(pPara2, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    GetPanelAttribute(pCalib, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    // The second parameter panel is hidden at this point, but its position must already be set.
    int left = 0, top = 0;
    GetPanelAttribute(pPara2, ATTR_LEFT, &left);
    GetPanelAttribute(pPara2, ATTR_TOP, &top);
    EXPECT_EQ(left, 8);
    EXPECT_EQ(top, 105);
}

TEST_F(StartUpWithSensor, LineCheckSendsBankZeroOfThePanelDefaults)
{
    // The wire record reaches back to the start-up, so its first entry is the first request the
    // program sent.
    const std::vector<WireRequest> requests = WireRequests(*sensor);
    ASSERT_FALSE(requests.empty());
    const WireRequest& echo = requests.front();
    // This has to be an ASSERT because the payload is indexed below; a shorter frame would be read
    // past its end.
    ASSERT_EQ(echo.payload.size(), std::size_t(kBankWords)) << "a whole frame";
    EXPECT_EQ(echo.sync, 0x55);
    EXPECT_EQ(echo.command, CMD_ECHO);
    EXPECT_EQ(echo.subCode, 0);
    // Bank 0 as the panel file's defaults gave it: dynamic power 500 first,
    // the right edge 1024.
    EXPECT_EQ(echo.payload[kRecDynPower - kRecDynPower], 500);
    // Record indices become payload positions by subtracting kRecDynPower, the record index of the
    // first word in bank 0.
    EXPECT_EQ(echo.payload[kRecRightEdge - kRecDynPower], 1024);
}

class StartUpNoSensor : public ProgramTest {
protected:
    // The fault has to be in place before the program starts, because the start-up under test runs
    // during SetUp. Setting it in the test body would come too late.
    void Arrange(karvo::sim::SimSensor& s) override { s.setFault(fault(Fault::Kind::Silent)); }
};

TEST_F(StartUpNoSensor, TimesOutAfterTheLineCheckAndKeepsTheDefaults)
{
    EXPECT_EQ(StatusText(), "Timeout-RS-232...");
    // Exactly one request with command 5 means that the time-out neither repeats the line check
    // nor lets the sequence go on to the parameter frame.
    EXPECT_EQ(RequestCommands(*sensor), std::vector<int>{5}) << "no further request";
    // The start value -1 differs from the expected mode, so a read that leaves the variable
    // untouched fails the check.
    int mode = -1;
    GetCtrlVal(pPara1, PARA1_DROPHARDWARE, &mode);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(Dimmed(pPara1, PARA1_NEDITTOLUP), 1) << "hardware mode 1 uses the sensor's tolerance";
    EXPECT_EQ(Dimmed(pPara1, PARA1_NEDITTOLLO), 1);
    EXPECT_EQ(IsCtrlShown(pHandle, PANEL_ANAVALUE), 0) << "analog mode 0 hides the analog displays";
    EXPECT_EQ(com, 1);
}

class StartUpWrongSync : public ProgramTest {
protected:
    // Here a reply does arrive, unlike in the silent case, so the program must report the wrong
    // sync byte and not a time-out. Both cases end after the one echo request.
    void Arrange(karvo::sim::SimSensor& s) override { s.setFault(fault(Fault::Kind::WrongSync)); }
};

TEST_F(StartUpWrongSync, RefusesTheLine)
{
    EXPECT_EQ(StatusText(), "read error - not sync byte 0xAA!");
    EXPECT_EQ(RequestCommands(*sensor), std::vector<int>{5});
}

class StartUpWithoutPort : public ProgramTest {
protected:
    // The flag is cleared in the constructor because SetUp reads it; each test then calls Start
    // itself after choosing its ports.
    StartUpWithoutPort() { startInSetUp = false; }
};

TEST_F(StartUpWithoutPort, ShowsTheErrorTextOfAMissingDevice)
{
    SetPorts({"/dev/karvo-no-such-device"});
    // The limit of 1.0 lies below the 1.5 that InitVars puts into TIMEOUT, so a start that waited
    // out a full TIMEOUT would fail here.
    const double t0 = Timer();
    Start();
    EXPECT_LT(Timer() - t0, 1.0) << "no line check without a port";
    EXPECT_EQ(StatusText(), "No serial port found");
}

TEST_F(StartUpWithoutPort, PortOneIsUsedWhateverTheListHolds)
{
    karvo::sim::SimSensor second;
    SetPorts({sensor->devicePath(), second.devicePath()});
    Start();
    // Ports are numbered from 1 by their place in the list, so the fixture's sensor is port 1 and
    // the second one is port 2. The global, the ring and the silent second sensor must all agree
    // on this.
    EXPECT_EQ(com, 1);
    int shown = 0;
    GetCtrlVal(pHandle, PANEL_DROPDCOM, &shown);
    EXPECT_EQ(shown, 1);
    int items = 0;
    GetNumListItems(pHandle, PANEL_DROPDCOM, &items);
    EXPECT_EQ(items, 2);
    EXPECT_TRUE(second.requests().empty());
}

// The port list is read again whenever the operator opens it: an adapter
// plugged in later appears, and the port in use stays chosen.
TEST_F(StartUpWithSensor, ThePortListIsReadAgainWhenItOpens)
{
    // The control is looked up by its Qt object name, which is the name of its constant.
    auto* ring =
        static_cast<QWidget*>(PanelWidget(pHandle))->findChild<QComboBox*>("PANEL_DROPDCOM");
    ASSERT_NE(ring, nullptr);
    // One entry before the change shows that the second one seen later came from opening the list.
    ASSERT_EQ(ring->count(), 1);
    SetPorts({sensor->devicePath(), "/dev/karvo-later-adapter"});
    // The show-menu action opens the list as an operator would. SetPorts alone changes only what a
    // new reading will find, and this test does not call FillPortRing.
    QAccessible::queryAccessibleInterface(ring)->actionInterface()->doAction(
        QAccessibleActionInterface::showMenuAction());
    ASSERT_EQ(ring->count(), 2);
    // Ring items are counted from 0 and ports from 1, so item 1 carries the text of port 2.
    EXPECT_EQ(ring->itemText(1).toStdString(), "2: /dev/karvo-later-adapter");
    EXPECT_EQ(IntValue(pHandle, PANEL_DROPDCOM), 1);
    ring->hidePopup();
    EXPECT_EQ(com, 1);
}

class LineFaults : public ProgramTest {
protected:
    // Start is left to the test so that the fault and the status log exist before the first byte
    // is sent.
    LineFaults() { startInSetUp = false; }
};

// A fault on the echo reply of the line check, and what the status line says
// once start-up is over.
struct EchoFaultCase {
    // This becomes part of the test's name, so it must be unique among the rows and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    Fault::Kind kind;
    std::size_t length;
    const char* status; // nullptr: the sensor's firmware text (the check passed)
};

// ProgramTest is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class EchoReplyFault : public ProgramTest, public ::testing::WithParamInterface<EchoFaultCase> {
protected:
    void Arrange(karvo::sim::SimSensor& s) override
    {
        // The fault is bound to command 5, the echo request. The later requests get normal
        // replies, so a row whose check passes can run on to the firmware text.
        Fault f = fault(GetParam().kind, 5);
        f.length = GetParam().length;
        s.setFault(f);
    }
};

TEST_P(EchoReplyFault, EndsStartUpWithItsText)
{
    const EchoFaultCase& c = GetParam();
    // A row without a text therefore demands more than a passed line check: the rest of the
    // sequence must have finished too.
    EXPECT_EQ(StatusText(), c.status ? c.status : sensor->identity().firmwareText);
}

INSTANTIATE_TEST_SUITE_P(
    LineFaults, EchoReplyFault,
    ::testing::Values(
        EchoFaultCase{"ALongReplyStillPassesTheCheck", Fault::Kind::LongReply, 20, nullptr},
        EchoFaultCase{"AShortReplyIsNoReply", Fault::Kind::ShortReply, 20, "Timeout-RS-232..."},
        EchoFaultCase{"GarbageFailsTheCheckWithoutHarm", Fault::Kind::Garbage, 0,
                      "read error - not sync byte 0xAA!"},
        EchoFaultCase{"NoiseAheadOfTheAnswerIsSkipped", Fault::Kind::NoiseAhead, 5, nullptr},
        EchoFaultCase{"AnAnswerTornInTwoIsPutTogether", Fault::Kind::TornReply, 7, nullptr}),
    [](const ::testing::TestParamInfo<EchoFaultCase>& row) { return std::string(row.param.name); });

TEST_F(LineFaults, NoiseOnTheLineNeverStopsTheProgram)
{
    Fault f = fault(Fault::Kind::Noise);
    f.interval = 0.01;
    f.length = 7;
    sensor->setFault(f);
    // The log has to exist before Start, since StatusText gives only the text shown last and would
    // miss the ones in between.
    StatusLog log;
    Start();
    // Whatever the noise did to the replies, the status line showed only the
    // program's own texts and the sensor's firmware text, never bytes off
    // the line.
    std::set<std::string> ownTexts = {
        "Init COM-Port ...",
        "Echo Check - Line Ok!",
        "read error - not sync byte 0xAA!",
        "Timeout-RS-232...",
        "Waiting for firmware info ...",
        "Timeout - reading firmware info!",
        "Error reading firmware-info!",
        "Waiting for parameter-frame ...",
        "Parameter-frame received! - Line Ok!",
        "Data[64] block received!",
        "Timeout-RS-232 while reading 64 data-words!",
        "Line Ok!",
        sensor->identity().firmwareText,
    };
    // The four blocks of 64 words make up the 256 points of the curve, so the block numbers in
    // these texts run from 0 to 3.
    for (int block = 0; block < 4; ++block)
        ownTexts.insert("Waiting for Data[64] Block " + std::to_string(block) + " ...");
    // With an empty log the loop below would check nothing and the test would pass without proof.
    ASSERT_FALSE(log.texts().empty());
    for (const std::string& text : log.texts())
        EXPECT_EQ(ownTexts.count(text), 1u) << "shown: " << text;
    EXPECT_EQ(ownTexts.count(StatusText()), 1u) << "now: " << StatusText();
    // The order matters: the noise first runs on after the start, then it is switched off, the
    // last bytes get time to arrive, and only then is the input queue emptied. Flushing earlier
    // could leave noise ahead of the echo reply.
    Pump(0.3);
    sensor->clearFaults();
    Pump(0.1);
    FlushInQ(com);
    EXPECT_EQ(CheckComLine(com), 1)
        << "once the noise stops the line works: " << StatusText() << " open " << ComIsOpen(com);
}

TEST_F(StartUpWithSensor, AVanishedPortIsNamedAndAPortChangeReconnects)
{
    sensor->disappear();
    // The program notices the loss while events are processed, so the test pumps until the port is
    // closed before it tries the line.
    EXPECT_TRUE(PumpUntil([] { return !ComIsOpen(com); })) << "the lost device is closed";
    EXPECT_EQ(CheckComLine(com), 0);
    // Nothing went out, so nothing timed out: the port is named as lost.
    EXPECT_EQ(StatusText(), kPortLostText);

    karvo::sim::SimSensor replacement;
    // The lost device keeps its place in the list, which makes the replacement port 2.
    SetPorts({sensor->devicePath(), replacement.devicePath()});
    // The ring must be filled from the new list before the value 2 is chosen, because until then
    // it holds only the one port from the start.
    FillPortRing();
    StatusLog log;
    ASSERT_EQ(SimulateUserValue(pHandle, PANEL_DROPDCOM, 2), 0);
    EXPECT_TRUE(log.contains("Init COM-Port ..."));
    EXPECT_EQ(com, 2);
    EXPECT_EQ(StatusText(), replacement.identity().firmwareText);
}

TEST_F(StartUpWithSensor, PortChangeClosesTheOldPortAndConnectsTheNewOne)
{
    karvo::sim::SimSensor second;
    SetPorts({sensor->devicePath(), second.devicePath()});
    FillPortRing();
    // The start-up's requests are wiped here, so an empty record at the end means that the port
    // change itself sent nothing to the old sensor.
    sensor->clearWire();
    StatusLog log;
    ASSERT_EQ(SimulateUserValue(pHandle, PANEL_DROPDCOM, 2), 0);
    const auto texts = log.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Init COM-Port ...");
    EXPECT_TRUE(log.contains("Echo Check - Line Ok!"));
    EXPECT_EQ(StatusText(), second.identity().firmwareText);
    // A value of 1 means that no measuring loop runs, the same state InitVars sets; the port
    // change must not start one.
    EXPECT_EQ(stop_flag, 1);
    EXPECT_TRUE(sensor->requests().empty()) << "nothing more goes to the old port";
    ASSERT_FALSE(second.requests().empty());
    EXPECT_EQ(second.requests().front().command, 5);
    // The ports are asked by number because com has already moved to 2 and no longer names the old
    // one.
    EXPECT_TRUE(ComIsOpen(2));
    EXPECT_FALSE(ComIsOpen(1));
}

TEST_F(StartUpWithSensor, ClosingTheMainPanelClosesThePortAndEndsTheLoop)
{
    ASSERT_TRUE(ComIsOpen(com));
    // If the condition below is not met, this stays false and the ASSERT after the loop reports
    // it.
    bool loopRan = false;
    double closedAt = 0;
    // The close comes once the loop has asked for two raw frames.
    When([this] { return RequestsOf(*sensor, 8) >= 2; },
         [&] {
             // The flag is read before the panel is closed, since the close sets it to 1 and would
             // hide whether the loop had been running.
             loopRan = stop_flag == 0;
             closedAt = Timer();
             SimulatePanelClose(pHandle);
         });
    // The close is registered before this press because the call does not return while the loop
    // runs; code placed after it could not end the loop.
    SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT); // Run; returns when the loop ends
    const double ended = Timer();

    ASSERT_TRUE(loopRan) << "the close came while the loop ran";
    EXPECT_LT(ended - closedAt, 1.0) << "the loop ended with the close";
    EXPECT_EQ(stop_flag, 1);
    EXPECT_FALSE(ComIsOpen(com));
    // The quit request outlives the loop, so the event loop returns at once with 0. Without that
    // request this call would keep waiting.
    EXPECT_EQ(RunUserInterface(), 0) << "the event loop was told to quit";
}

// ---- start values and start drawing ------------------------------------------

class InitVarsTest : public ::testing::Test {
protected:
    // No sensor is simulated here. The drawing tests below do not call InitVars themselves, so
    // what they check must already be there once the panels are loaded.
    void SetUp() override { LoadProgramPanels(); }
    void TearDown() override { ShutDown(); }
};

TEST_F(InitVarsTest, GivesStartValuesWhateverWasThereBefore)
{
    // What a sensor of another kind and an earlier run would have left.
    ccdtype = 104;
    ccdvirtpixel = 1536;
    pcbtype = 3;
    stop_flag = 0;
    tol = 7;
    // The value 99 is neither 0 nor a multiple of 4, so an xArray or thdArray0 entry that InitVars
    // skipped would be noticed.
    for (int i = 0; i < kVideoPoints; ++i)
        xArray[i] = thdArray[i] = thdArrayEE[i] = thdArray0[i] = 99;
    std::strcpy(szSoftName, "other");
    TIMEOUT = -1;
    ADCMAX = 256;
    pixel[0] = umeter[1] = 0;
    flagstep1 = 1;

    InitVars();

    EXPECT_EQ(TIMEOUT, 1.5);
    EXPECT_EQ(ADCMAX, 1024);
    EXPECT_EQ(pixel[0], 241.0);
    EXPECT_EQ(umeter[1], 21960.0);
    EXPECT_EQ(flagstep1, 0);

    EXPECT_EQ(ccdtype, 0);
    EXPECT_EQ(ccdvirtpixel, 1024);
    EXPECT_EQ(pcbtype, 0);
    EXPECT_EQ(stop_flag, 1);
    EXPECT_EQ(tol, 100);
    EXPECT_EQ(com, 1);
    EXPECT_EQ(target, RAM);
    EXPECT_STREQ(szSoftName, "KARVO-Divar");
    EXPECT_STREQ(szSoftVersion, "Version 3.02");
    // Flat curves at the static threshold, on the x positions of a
    // 1024-pixel line.
    const unsigned short level = (unsigned short)(ADCMAX * parameter[kRecStaticThreshold] / 100);
    // The 256 points are spread over 1024 pixels, 4 apart: point 0 lies at 0 and point 255 at
    // 1020. The level is a percentage of ADCMAX with the fraction cut off, so a threshold of 33
    // would give 1024 * 33 / 100 = 337.
    for (int i = 0; i < kVideoPoints; ++i) {
        ASSERT_DOUBLE_EQ(xArray[i], 4.0 * i) << i;
        ASSERT_EQ(thdArray[i], level) << i;
        ASSERT_EQ(thdArrayEE[i], level) << i;
        ASSERT_EQ(thdArray0[i], 0) << i;
    }
}

TEST_F(InitVarsTest, DrawsTheBarGraphsCursorsAndToleranceBand)
{
    const double setpoint = parameter[kRecSetpoint];
    const struct {
        int cursor;
        double x;
    } cursors[] = {
        {1, setpoint}, {2, double(parameter[kRecLeftEdge])}, {3, double(parameter[kRecRightEdge])}};
    for (const auto& c : cursors) {
        // Both start at -1, so a cursor that could not be read does not pass with values left from
        // the one before.
        double x = -1, y = -1;
        GetGraphCursor(pHandle, PANEL_GRAPHBAR, c.cursor, &x, &y);
        EXPECT_EQ(x, c.x) << "cursor " << c.cursor;
        EXPECT_EQ(y, 1.0) << "cursor " << c.cursor;
    }
    ASSERT_EQ(GetGraphPlotCount(pHandle, PANEL_GRAPHBAR), 1) << "only the band";
    GraphPlotInfo band{};
    GetGraphPlot(pHandle, PANEL_GRAPHBAR, 0, &band);
    EXPECT_EQ(band.kind, 1);
    EXPECT_EQ(band.color, VAL_GREEN);
    EXPECT_EQ(band.fillColor, VAL_GREEN);
    // The band reaches tol to each side of the setpoint. With the start value 100 it is 200 pixels
    // wide, whatever setpoint the panel defaults hold.
    EXPECT_EQ(band.x1, setpoint - 100);
    EXPECT_EQ(band.x2, setpoint + 100);
    EXPECT_EQ(band.y1, 0.0);
    EXPECT_EQ(band.y2, 0.25);
}

TEST_F(InitVarsTest, DrawsTheMakersVendorLabel)
{
    int frame = -1, visible = -1, left = -1, top = -1;
    GetCtrlAttribute(pHandle, PANEL_LOGOFRAME, ATTR_FRAME_COLOR, &frame);
    GetCtrlAttribute(pHandle, PANEL_PICLOGO, ATTR_VISIBLE, &visible);
    GetCtrlAttribute(pHandle, PANEL_PICLOGO, ATTR_LEFT, &left);
    GetCtrlAttribute(pHandle, PANEL_PICLOGO, ATTR_TOP, &top);
    EXPECT_EQ(frame, 0x0080FF) << "blue frame of label 2";
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(left, 300);
    EXPECT_EQ(top, 10);
    char company[128] = {};
    // The first line made at run time is the label's company line.
    ASSERT_EQ(GetCtrlVal(pHandle, 10000, company, sizeof company), 0);
    EXPECT_STREQ(company, "Halvesta GmbH");
}

// The tolerance displays show the sensor's tolerances in millimetres, through
// its stored slope.
class StartUpTolerances : public ProgramTest {
protected:
    void Arrange(karvo::sim::SimSensor& s) override
    {
        // The bank is read, changed in two words and written back whole, so the sensor's other
        // values stay as they were.
        karvo::sim::Bank bank0 = s.ramBank(0);
        bank0[kRecTolUp - kRecDynPower] = 100;
        bank0[kRecTolLo - kRecDynPower] = 50;
        s.setRamBank(0, bank0);
        karvo::sim::Bank bank1 = s.ramBank(1);
        // Bank 1 carries the slope's two words as payload words 11 and 12.
        bank1[11] = 2048; // slope 2.0
        // The slope is one number split over two words with the low word first, so 2048 and 0 give
        // 2048. In these units 1024 stands for 1.0.
        bank1[12] = 0;
        s.setRamBank(1, bank1);
    }
};

TEST_F(StartUpTolerances, ShowsThemThroughTheStoredSlope)
{
    // The slope is checked first because both displays depend on it; with another slope their
    // values would say nothing about the tolerances.
    ASSERT_EQ(StoredSlope(), 2048u);
    // A tolerance of 100 pixels times the slope 2.0 gives 200 micrometres, shown as 0.2 mm; the
    // lower one, 50 pixels, gives 0.1 mm.
    EXPECT_DOUBLE_EQ(DoubleValue(pHandle, PANEL_TOLUP), 0.2);
    EXPECT_DOUBLE_EQ(DoubleValue(pHandle, PANEL_TOLLO), 0.1);
}
