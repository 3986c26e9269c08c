// Start-up, the line check, a port change and closing, with the simulated
// sensor on a pseudo-terminal and the real panels.
#include "gui/port_list.h"
#include "platform/serial.h"
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>

#include <cstring>

using namespace karvo::test;
using karvo::sim::Fault;

namespace {

Fault fault(Fault::Kind kind, int command = -1)
{
    Fault f;
    f.kind = kind;
    f.command = command;
    return f;
}

} // namespace

class StartUpWithSensor : public ProgramTest {};

TEST_F(StartUpWithSensor, ConnectsAndShowsTheFirstPage)
{
    EXPECT_EQ(StatusText(), sensor->identity().firmwareText);
    EXPECT_TRUE(IsCtrlShown(pHandle, PANEL_STATUS));
    int visible = 0;
    GetPanelAttribute(pPara1, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    GetPanelAttribute(pPara2, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    GetPanelAttribute(pCalib, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    int left = 0, top = 0;
    GetPanelAttribute(pPara2, ATTR_LEFT, &left);
    GetPanelAttribute(pPara2, ATTR_TOP, &top);
    EXPECT_EQ(left, 8);
    EXPECT_EQ(top, 105);
}

TEST_F(StartUpWithSensor, LineCheckSendsBankZeroOfThePanelDefaults)
{
    const auto requests = sensor->requests();
    ASSERT_FALSE(requests.empty());
    const auto& echo = requests.front().bytes;
    ASSERT_EQ(echo.size(), 36u);
    EXPECT_EQ(echo[0], 0x00);
    EXPECT_EQ(echo[1], 0x55);
    EXPECT_EQ(echo[3], 5);
    EXPECT_EQ(echo[5], 0);
    // Bank 0 as the panel file's defaults gave it: dynamic power 500 first,
    // the right edge 1024 in word 5.
    EXPECT_EQ(echo[6] * 256 + echo[7], 500);
    EXPECT_EQ(echo[6 + 10] * 256 + echo[6 + 11], 1024);
}

class StartUpNoSensor : public ProgramTest {
protected:
    void Arrange(karvo::sim::SimSensor& s) override { s.setFault(fault(Fault::Kind::Silent)); }
};

TEST_F(StartUpNoSensor, TimesOutAfterTheLineCheckAndKeepsTheDefaults)
{
    EXPECT_EQ(StatusText(), "Timeout-RS-232...");
    EXPECT_EQ(RequestCommands(*sensor), std::vector<int>{5}) << "no further request";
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
    void Arrange(karvo::sim::SimSensor& s) override { s.setFault(fault(Fault::Kind::WrongSync)); }
};

TEST_F(StartUpWrongSync, RefusesTheLine)
{
    EXPECT_EQ(StatusText(), "read error - not sync byte 0xAA!");
    EXPECT_EQ(RequestCommands(*sensor), std::vector<int>{5});
}

class StartUpWithoutPort : public ProgramTest {
protected:
    StartUpWithoutPort() { startInSetUp = false; }
};

TEST_F(StartUpWithoutPort, ShowsTheErrorTextOfAMissingDevice)
{
    SetPorts({"/dev/karvo-no-such-device"});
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
    auto* ring = static_cast<QWidget*>(PanelWidget(pHandle))->findChild<QComboBox*>("PANEL_DROPDCOM");
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->count(), 1);
    SetPorts({sensor->devicePath(), "/dev/karvo-later-adapter"});
    QAccessible::queryAccessibleInterface(ring)->actionInterface()->doAction(
        QAccessibleActionInterface::showMenuAction());
    ASSERT_EQ(ring->count(), 2);
    EXPECT_EQ(ring->itemText(1).toStdString(), "2: /dev/karvo-later-adapter");
    EXPECT_EQ(IntValue(pHandle, PANEL_DROPDCOM), 1);
    ring->hidePopup();
    EXPECT_EQ(com, 1);
}

class LineFaults : public ProgramTest {
protected:
    LineFaults() { startInSetUp = false; }
};

TEST_F(LineFaults, ALongReplyStillPassesTheCheck)
{
    Fault f = fault(Fault::Kind::LongReply, 5);
    f.length = 20;
    sensor->setFault(f);
    Start();
    EXPECT_EQ(StatusText(), sensor->identity().firmwareText);
}

TEST_F(LineFaults, AShortReplyIsNoReply)
{
    Fault f = fault(Fault::Kind::ShortReply, 5);
    f.length = 20;
    sensor->setFault(f);
    Start();
    EXPECT_EQ(StatusText(), "Timeout-RS-232...");
}

TEST_F(LineFaults, GarbageFailsTheCheckWithoutHarm)
{
    sensor->setFault(fault(Fault::Kind::Garbage, 5));
    Start();
    EXPECT_EQ(StatusText(), "read error - not sync byte 0xAA!");
}

TEST_F(LineFaults, NoiseOnTheLineNeverStopsTheProgram)
{
    Fault f = fault(Fault::Kind::Noise);
    f.interval = 0.01;
    f.length = 7;
    sensor->setFault(f);
    Start();
    EXPECT_FALSE(StatusText().empty());
    Pump(0.3);
    sensor->clearFaults();
    Pump(0.1);
    FlushInQ(com);
    EXPECT_EQ(CheckComLine(com), 1) << "once the noise stops the line works: " << StatusText() << " open " << ComIsOpen(com);
}

TEST_F(StartUpWithSensor, AVanishedPortTimesOutAndAPortChangeReconnects)
{
    sensor->disappear();
    Pump(0.2);
    EXPECT_FALSE(ComIsOpen(com)) << "the lost device is closed";
    EXPECT_EQ(CheckComLine(com), 0);
    EXPECT_EQ(StatusText(), "Timeout-RS-232...");

    karvo::sim::SimSensor replacement;
    SetPorts({sensor->devicePath(), replacement.devicePath()});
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
    sensor->clearWire();
    StatusLog log;
    ASSERT_EQ(SimulateUserValue(pHandle, PANEL_DROPDCOM, 2), 0);
    const auto texts = log.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Init COM-Port ...");
    EXPECT_TRUE(log.contains("Echo Check - Line Ok!"));
    EXPECT_EQ(StatusText(), second.identity().firmwareText);
    EXPECT_EQ(stop_flag, 1);
    EXPECT_TRUE(sensor->requests().empty()) << "nothing more goes to the old port";
    ASSERT_FALSE(second.requests().empty());
    EXPECT_EQ(second.requests().front().command, 5);
    EXPECT_TRUE(ComIsOpen(2));
    EXPECT_FALSE(ComIsOpen(1));
}

TEST_F(StartUpWithSensor, ClosingTheMainPanelClosesThePortAndEndsTheLoop)
{
    ASSERT_TRUE(ComIsOpen(com));
    stop_flag = 0; // as if a loop ran
    SimulatePanelClose(pHandle);
    EXPECT_EQ(stop_flag, 1);
    EXPECT_FALSE(ComIsOpen(com));
    EXPECT_EQ(RunUserInterface(), 0) << "the event loop was told to quit";
}
