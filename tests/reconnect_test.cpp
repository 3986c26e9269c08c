// A pulled adapter and the same adapter plugged in again: the status line
// says the port is lost, and when the device is back the program connects as
// at start-up, without starting a loop again. The simulated sensor's line is
// named by a link that goes and comes like a device node, paced at 19200 baud.
#include "tests/support/program_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/status_log.h"

#include "app/reconnect.h"
#include "gui/port_list.h"
#include "link/line.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "popup/stored_threshold.h"

#include <cstdlib>
#include <functional>
#include <ostream>
#include <unistd.h>

using namespace karvo::test;
namespace sim = karvo::sim;

namespace {

class ReconnectTest : public ProgramTest {
protected:
    ReconnectTest()
    {
        config.linkPath = dir + "/ttyKARVO0";
        config.live.object = sim::LiveOverride::Object::Frozen;
        config.live.noise = false;
        config.baud = 19200;
    }

    void pullAdapter()
    {
        sensor->disappear();
        ASSERT_TRUE(PumpUntil([] { return !ComIsOpen(com); }, 3.0));
    }

    // Plugs the adapter in again and waits for the connection to end on the
    // firmware text; false when it does not within `seconds`.
    bool plugInAndConnect(double seconds)
    {
        sensor->clearWire();
        sensor->reappear();
        return connected(seconds);
    }

    bool connected(double seconds)
    {
        const std::string firmware = sensor->identity().firmwareText;
        return PumpUntil([&] { return StatusText() == firmware; }, seconds);
    }

    TempFolder folder{"karvo-reconnect"};
    const std::string dir{folder.path()};
};

// The requests of a connection that reads the banks, and of one that keeps
// the pages.
const std::vector<int> kFullConnection = {5, 10, 2, 2, 9, 9, 9, 9, 7};
const std::vector<int> kConnectionKeepingPages = {5, 10, 9, 9, 9, 9, 7};

} // namespace

TEST_F(ReconnectTest, TheSameDeviceBackConnectsAsAtStartUp)
{
    pullAdapter();
    EXPECT_EQ(StatusText(), kPortLostText);
    Pump(1.3); // the watch looks without connecting to nothing
    EXPECT_EQ(StatusText(), kPortLostText);

    ASSERT_TRUE(plugInAndConnect(3.0)) << StatusText();
    EXPECT_EQ(RequestCommands(*sensor), kFullConnection);
    EXPECT_TRUE(ComIsOpen(com));
    EXPECT_EQ(com, 1);
}

TEST_F(ReconnectTest, ALoopEndedByTheLossIsNotStartedAgain)
{
    At(0.3, [this] { sensor->disappear(); });
    At(1.0, [this] { sensor->reappear(); }); // back while the loop runs out its time-out
    SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT);
    EXPECT_EQ(StatusText(), "Timeout RS232-Line!");

    const std::string firmware = sensor->identity().firmwareText;
    ASSERT_TRUE(PumpUntil([&] { return StatusText() == firmware; }, 3.0)) << StatusText();
    sensor->clearWire();
    Pump(0.5);
    EXPECT_TRUE(sensor->requests().empty()) << "no raw frames after the reconnect";
    EXPECT_EQ(stop_flag, 1);
}

TEST_F(ReconnectTest, PickingAnotherPortEndsTheWatch)
{
    sim::SimSensor second;
    SetPorts({sensor->devicePath(), second.devicePath()});
    FillPortRing();
    pullAdapter();
    ASSERT_EQ(SimulateUserValue(pHandle, PANEL_DROPDCOM, 2), 0);
    EXPECT_EQ(StatusText(), second.identity().firmwareText);

    sensor->clearWire();
    sensor->reappear();
    Pump(2.2);
    EXPECT_TRUE(sensor->requests().empty()) << "the old port is not taken back";
    EXPECT_EQ(com, 2);
}

// The adapter comes back, drops out again while the program connects (at its
// hardware request) and comes back for good while that connection still runs
// out its time-outs: the second loss's watch reconnects.
TEST_F(ReconnectTest, AnAdapterThatDropsOutAgainWhileConnectingIsConnectedWhenBack)
{
    pullAdapter();
    sensor->reappear();
    sim::Fault dropOut;
    dropOut.kind = sim::Fault::Kind::Disappear;
    dropOut.command = 10;
    sensor->setFault(dropOut);
    At(2.5, [this] {
        EXPECT_TRUE(sensor->disappeared()) << "the line went away during the connection";
        sensor->clearWire();
        sensor->reappear();
    });

    ASSERT_TRUE(connected(15.0)) << StatusText();
    EXPECT_EQ(RequestCommands(*sensor), kFullConnection);
    EXPECT_TRUE(ComIsOpen(com));
    sensor->clearWire();
    Pump(1.5);
    EXPECT_TRUE(sensor->requests().empty()) << "the watch ended with the connection";
}

// The device is back while an operator's exchange or block read waits on the
// closed port: the watch connects only after it has ended, so the connection
// neither answers the waiting request nor takes its bytes.
TEST_F(ReconnectTest, AWatchLookDueDuringAnExchangeWaitsForItsEnd)
{
    const struct {
        const char* name;
        std::function<void()> press; // waits on the closed port for at least one look
    } cases[] = {
        {"Get", [] { SimulateCtrlEvent(pHandle, PANEL_BTNGET, EVENT_COMMIT); }},
        {"stored-curve read", [] { GetEEThreshold(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pullAdapter();
        sensor->clearWire();
        sensor->reappear();
        c.press();
        EXPECT_TRUE(sensor->requests().empty()) << "nothing sent while it waited";
        ASSERT_TRUE(connected(3.0)) << StatusText();
        EXPECT_EQ(RequestCommands(*sensor), kFullConnection);
    }
}

namespace {

// What the operator did with the pages before the sensor came back, and the
// answer to the question.
struct EditsCase {
    const char* name;
    bool edit;      // the set point changed on page 2
    int sentOrRead; // then: 0 nothing, PANEL_BTNSEND or PANEL_BTNGET
    bool whileLost; // that press came while the port was lost
    int answer;     // to the question, when asked
    bool asked;
    bool keptEdit; // the page shows the edited set point afterwards
};

void PrintTo(const EditsCase& c, std::ostream* os)
{
    *os << c.name;
}

// The operator's answer to the confirmation, and what was asked.
struct Questions {
    int answer = 0;
    int asked = 0;
    std::string title;
    std::string text;
};
Questions g_questions;

int answerQuestion(const char* title, const char* text)
{
    ++g_questions.asked;
    g_questions.title = title;
    g_questions.text = text;
    return g_questions.answer;
}

const PopupAnswers kAnswerQuestions = {answerQuestion, nullptr, nullptr};

class UnsentEditsTest : public ReconnectTest, public ::testing::WithParamInterface<EditsCase> {
protected:
    // After start-up, which puts the real dialogs back.
    void answerQuestions(int answer)
    {
        g_questions = Questions{};
        g_questions.answer = answer;
        SetPopupAnswers(&kAnswerQuestions);
    }
    ~UnsentEditsTest() override { SetPopupAnswers(nullptr); }
};

} // namespace

TEST_P(UnsentEditsTest, TheOperatorDecidesWhetherTheSensorsParametersAreReadOverThem)
{
    const EditsCase& c = GetParam();
    answerQuestions(c.answer);
    const int original = IntValue(pPara2, PARA2_SETPOINT);
    const int edited = original + 37;
    if (c.edit) {
        ASSERT_EQ(SimulateUserValue(pPara2, PARA2_SETPOINT, edited), 0);
    }
    auto press = [&] {
        if (c.sentOrRead)
            SimulateCtrlEvent(pHandle, c.sentOrRead, EVENT_COMMIT);
    };
    if (!c.whileLost)
        press();
    pullAdapter();
    if (c.whileLost)
        press();

    sensor->clearWire();
    sensor->reappear();
    const std::string kept = "Sensor is back - the pages keep your unsent changes";
    const std::string firmware = sensor->identity().firmwareText;
    const std::string last = c.asked && !c.answer ? kept : firmware;
    ASSERT_TRUE(PumpUntil([&] { return StatusText() == last; }, 4.0)) << StatusText();

    EXPECT_EQ(g_questions.asked, c.asked ? 1 : 0);
    if (c.asked) {
        EXPECT_EQ(g_questions.title, "ATTENTION!");
        EXPECT_EQ(g_questions.text,
                  "Sensor is back - read its parameters over your unsent changes?");
    }
    const bool banksRead = !c.asked || c.answer;
    EXPECT_EQ(RequestCommands(*sensor), banksRead ? kFullConnection : kConnectionKeepingPages);
    EXPECT_EQ(IntValue(pPara2, PARA2_SETPOINT), c.keptEdit ? edited : original);
}

INSTANTIATE_TEST_SUITE_P(
    Reconnect, UnsentEditsTest,
    ::testing::Values(
        EditsCase{"KeptOnNo", true, 0, false, 0, true, true},
        EditsCase{"ReadOverOnYes", true, 0, false, 1, true, false},
        EditsCase{"NoEditsNoQuestion", false, 0, false, 0, false, false},
        EditsCase{"SentBeforeTheLossNoQuestion", true, PANEL_BTNSEND, false, 0, false, true},
        EditsCase{"ReadOverByAGetNoQuestion", true, PANEL_BTNGET, false, 0, false, false},
        EditsCase{"ASendThatCouldNotGoOutKeepsThem", true, PANEL_BTNSEND, true, 0, true, true}),
    [](const ::testing::TestParamInfo<EditsCase>& each) { return std::string(each.param.name); });

namespace {

// Where a vanished device is found again, in a made-up port table.
struct ReturnCase {
    const char* name;
    std::vector<PortEntry> table;
    std::vector<ComDevice> present; // devices the system lists, with serial numbers
    bool atOwnPath;                 // the lost device's own path exists
    ReturnedPort expected;
};

const ComDevice kLostAdapter{"/dev/ttyUSB0", "FT4XK2"};

} // namespace

TEST(ReturnedDeviceLookup, FindsTheAdapterByItsSerialNumberUnderAnyName)
{
    const std::vector<PortEntry> byHand = {{1, "/dev/ttyUSB0", ""}, {2, "/dev/ttyS0", ""}};
    const ReturnCase cases[] = {
        {"named by hand, back under another name", byHand,
         {{"/dev/ttyS0", ""}, {"/dev/ttyUSB1", "FT4XK2"}}, false, {1, "/dev/ttyUSB1", true}},
        {"named by hand, back under its own name", byHand, {{"/dev/ttyUSB0", "FT4XK2"}}, true,
         {1, "/dev/ttyUSB0", false}},
        {"back under the name of another entry", byHand, {{"/dev/ttyS0", "FT4XK2"}}, false,
         {2, "/dev/ttyS0", false}},
        {"another adapter under another name", byHand, {{"/dev/ttyUSB1", "A9Z"}}, false, {}},
        {"numbered by the system: the new name has its number",
         {{1, "/dev/ttyUSB0", kPortNotConnected}, {2, "/dev/ttyS0", ""}, {3, "/dev/ttyUSB1", ""}},
         {{"/dev/ttyUSB1", "FT4XK2"}}, false, {3, "/dev/ttyUSB1", false}},
        {"not in the table at all", {{1, "/dev/ttyS0", ""}}, {{"/dev/ttyUSB1", "FT4XK2"}}, false,
         {}},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReturnedPort got = FindReturnedDevice(kLostAdapter, c.table, c.present, c.atOwnPath);
        EXPECT_EQ(got.number, c.expected.number);
        EXPECT_EQ(got.device, c.expected.device);
        EXPECT_EQ(got.renamed, c.expected.renamed);
    }

    // A device with no serial number (a built-in port, a link) is back only
    // at its own path; an empty serial number matches nothing.
    const ComDevice plain{"/dev/ttyKARVO0", ""};
    const std::vector<PortEntry> table = {{1, "/dev/ttyKARVO0", ""}};
    const std::vector<ComDevice> unnamed = {{"/dev/ttyUSB3", ""}};
    EXPECT_EQ(FindReturnedDevice(plain, table, unnamed, true).number, 1);
    EXPECT_EQ(FindReturnedDevice(plain, table, unnamed, false).number, 0);
}

// The table given by hand follows the adapter to its new name, also when it
// moves again, and keeps its numbers.
TEST(ReturnedDeviceLookup, APortGivenByHandFollowsItsAdapter)
{
    ForgetRenamedDevices();
    SetPorts({"/dev/ttyUSB0", "/dev/ttyS0"});
    FollowRenamedDevice("/dev/ttyUSB0", "/dev/ttyUSB1");
    auto devices = [] {
        std::vector<std::string> out;
        for (const PortEntry& e : ComPortTable())
            out.push_back(std::to_string(e.number) + " " + e.device);
        return out;
    };
    EXPECT_EQ(devices(), (std::vector<std::string>{"1 /dev/ttyUSB1", "2 /dev/ttyS0"}));
    FollowRenamedDevice("/dev/ttyUSB1", "/dev/ttyUSB2");
    EXPECT_EQ(devices(), (std::vector<std::string>{"1 /dev/ttyUSB2", "2 /dev/ttyS0"}));
    ForgetRenamedDevices();
    EXPECT_EQ(devices(), (std::vector<std::string>{"1 /dev/ttyUSB0", "2 /dev/ttyS0"}));
}
