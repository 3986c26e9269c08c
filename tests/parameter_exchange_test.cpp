// Get and Send with the sensor's RAM and EEPROM: the exact frames on the
// wire, their spacing, the status texts, with and without an answering
// sensor; and the three store buttons as one group.
#include "app/reconnect.h"
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include "link/line.h"
#include "link/line_check.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <QAbstractButton>
#include <QSlider>

#include <array>
#include <utility>

using namespace karvo::test;
using karvo::sim::Bank;
using karvo::sim::Fault;
using karvo::sim::monotonicSeconds;

namespace {

const Bank kExchangeBank0 = {600, 70, 0, 2, 10, 1000, 400, 15, 25, 0, 8, 2, 1, 3, 1};
const Bank kExchangeBank1 = {33,  101, 102, 103,  104, 105,   106, 107,
                             108, 109, 110, 1536, 0,   29990, 0};

void press(int control)
{
    SimulateCtrlEvent(pHandle, control, EVENT_LEFT_CLICK);
}

// Get and Send both go bank by bank: bank 0 (sub-code 0), then bank 1
// (sub-code 1) at least 0.1 s later, with the store's command word. The gap
// is taken from the program's own write times.
void expectBankPair(const std::vector<WireRequest>& wire, const std::vector<double>& writes,
                    int command)
{
    ASSERT_EQ(wire.size(), 2u);
    for (int bank = 0; bank < 2; ++bank) {
        EXPECT_EQ(wire[std::size_t(bank)].command, command) << "bank " << bank;
        EXPECT_EQ(wire[std::size_t(bank)].subCode, bank) << "bank " << bank;
    }
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_GE(writes[1] - writes[0], 0.099);
}

struct GetCase {
    const char* name;
    int storeButton; // 0: RAM as at start-up
    int command;
    bool answers;
};

void PrintTo(const GetCase& c, std::ostream* os)
{
    *os << c.name;
}

// The bank pairs with the rest the sensor gets between the banks.
class GetTest : public ProgramTest, public ::testing::WithParamInterface<GetCase> {
protected:
    GetTest() { stepPause = kSensorStepPause; }
};

} // namespace

TEST_P(GetTest, ReadsBothBanksFromTheStore)
{
    const GetCase& c = GetParam();
    sensor->setRamBank(0, kExchangeBank0);
    sensor->setRamBank(1, kExchangeBank1);
    sensor->setEepromBank(0, kExchangeBank0);
    sensor->setEepromBank(1, kExchangeBank1);
    if (c.storeButton)
        press(c.storeButton);
    if (!c.answers) {
        sensor->setFault(Fault{Fault::Kind::Silent});
        TIMEOUT = kShortReplyTimeout; // nothing answers, so nothing comes late
    }
    const auto before = RecordWords();
    sensor->clearWire();

    const StatusLog log(true);
    const double t0 = monotonicSeconds();
    press(PANEL_BTNGET);
    const double took = monotonicSeconds() - t0;

    std::vector<WireRequest> wire = WireRequests(*sensor);
    std::vector<double> writes = log.writeTimes();
    if (!c.answers) {
        // After the first bank's time-out a line check clears the line.
        ASSERT_EQ(RequestCommands(*sensor), (std::vector<int>{c.command, 5, c.command}));
        wire.erase(wire.begin() + 1);
        if (writes.size() == 3)
            writes.erase(writes.begin() + 1);
    }
    expectBankPair(wire, writes, c.command);
    // A read request carries the bank's current record words.
    for (int i = 0; i < 15 && wire.size() == 2; ++i)
        EXPECT_EQ(wire[0].payload[i], before[3 + i]) << "word " << i;

    const char* outcome = c.answers ? "Parameter-frame received! - Line Ok!" : "Timeout-RS-232...";
    const std::vector<std::string> texts = {"Waiting for parameter-frame ...", outcome,
                                            "Waiting for parameter-frame ...", outcome};
    EXPECT_EQ(log.texts(), texts);
    if (c.answers) {
        EXPECT_EQ(StatusText(), "Parameter-frame received! - Line Ok!");
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(parameter[kRecDynPower + i], kExchangeBank0[i]) << "bank 0 word " << i;
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(parameter[kRecDynThreshold + i], kExchangeBank1[i]) << "bank 1 word " << i;
        EXPECT_EQ(StoredSlope(), 1536u);
        EXPECT_EQ(StoredOffset(), 29990u);
        // And the pages show it.
        EXPECT_EQ(IntValue(pHandle, PANEL_NEDITEDGELEFT), 10);
        EXPECT_EQ(IntValue(pHandle, PANEL_NEDITEDGERIGHT), 1000);
        EXPECT_EQ(IntValue(pPara1, PARA1_NEDITTOLUP), 15);
        EXPECT_EQ(IntValue(pPara1, PARA1_DROPAVERAGE), 8);
        EXPECT_EQ(IntValue(pPara2, PARA2_SETPOINT), 400);
        EXPECT_DOUBLE_EQ(DoubleValue(pCalib, CALIB_SLOPE), 1.5);
        EXPECT_DOUBLE_EQ(DoubleValue(pCalib, CALIB_OFFSET), -10.0);
    } else {
        EXPECT_GE(took, 2 * TIMEOUT); // two waits of just over the time-out
        EXPECT_EQ(StatusText(), "Timeout-RS-232...");
        auto after = RecordWords();
        after[1] = before[1];
        after[2] = before[2];
        EXPECT_EQ(after, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, GetTest,
                         ::testing::Values(GetCase{"Ram", 0, 2, true},
                                           GetCase{"Eeprom", PANEL_RBTEEPROM, 4, true},
                                           GetCase{"RamSilent", 0, 2, false},
                                           GetCase{"EepromSilent", PANEL_RBTEEPROM, 4, false}),
                         [](const ::testing::TestParamInfo<GetCase>& row) {
                             return std::string(row.param.name);
                         });

struct SendCase {
    const char* name;
    int storeButton;
    int command;
    bool answers;
};

void PrintTo(const SendCase& c, std::ostream* os)
{
    *os << c.name;
}

class SendTest : public ProgramTest, public ::testing::WithParamInterface<SendCase> {
protected:
    SendTest() { stepPause = kSensorStepPause; }
};

TEST_P(SendTest, WritesThePanelValuesBankByBank)
{
    const SendCase& c = GetParam();
    if (c.storeButton)
        press(c.storeButton);
    if (!c.answers)
        sensor->setFault(Fault{Fault::Kind::Silent});
    SimulateUserValue(pPara1, PARA1_NEDITTOLUP, 33);
    SetCtrlVal(pPara2, PARA2_SETPOINT, 444);
    SetCtrlVal(pCalib, CALIB_SLOPE, 1.5);
    SetCtrlVal(pCalib, CALIB_OFFSET, -10.0);
    parameter[kRecSync] = 0;
    sensor->clearWire();

    const StatusLog log(true);
    const double pressedAt = Timer();
    press(PANEL_BTNSEND);
    const double sendTook = Timer() - pressedAt;
    ASSERT_TRUE(sensor->waitForRequests(2, 1.0));
    const std::vector<std::string> texts = {"Transmit...", "Transmit ...", "Line Ok!"};
    EXPECT_EQ(log.texts(), texts);

    const std::vector<WireRequest> wire = WireRequests(*sensor);
    expectBankPair(wire, log.writeTimes(), c.command);
    ASSERT_EQ(wire.size(), 2u);
    const std::vector<double> writes = log.writeTimes();
    EXPECT_LT(writes[1] - writes[0], 0.5) << "no reply is awaited between the banks";
    EXPECT_EQ(wire[0].payload[kRecSetpoint - kRecDynPower], 444);
    EXPECT_EQ(wire[0].payload[kRecTolUp - kRecDynPower], 33);
    EXPECT_EQ(wire[1].payload[11], 1536);  // stored slope, low word
    EXPECT_EQ(wire[1].payload[13], 29990); // stored offset, low word
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(wire[0].payload[i], parameter[kRecDynPower + i]) << "bank 0 word " << i;
        EXPECT_EQ(wire[1].payload[i],
                  parameter[i <= 10 ? kRecDynThreshold + i : kRecSlopeLow + (i - 11)])
            << "bank 1 word " << i;
    }
    EXPECT_EQ(parameter[kRecSync], 0x55);
    EXPECT_EQ(parameter[kRecCommand], c.command);
    EXPECT_EQ(parameter[kRecSubCode], 1);
    // No reply is awaited: the second frame written is all it reports, and
    // the press ends without waiting out a time-out.
    EXPECT_EQ(StatusText(), "Line Ok!");
    EXPECT_LT(sendTook, TIMEOUT) << "Send waited for an answer";
    if (!c.answers) {
        // The sensor answered nothing all along: not even a line check now.
        EXPECT_TRUE(sensor->replies().empty());
        TIMEOUT = kShortReplyTimeout; // the line check waits it out
        EXPECT_EQ(CheckComLine(com), 0);
        sensor->clearFaults();
    }

    Pump(0.1);
    const Bank stored0 = c.command == 1 ? sensor->ramBank(0) : sensor->eepromBank(0);
    EXPECT_EQ(stored0[kRecSetpoint - kRecDynPower], 444);
}

INSTANTIATE_TEST_SUITE_P(Stores, SendTest,
                         ::testing::Values(SendCase{"Ram", 0, 1, true},
                                           SendCase{"Eeprom", PANEL_RBTEEPROM, 3, true},
                                           SendCase{"RamSilent", 0, 1, false}),
                         [](const ::testing::TestParamInfo<SendCase>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(ProgramTest, SendOnAVanishedPortNamesThePortLost)
{
    sensor->disappear();
    // The loss is seen at the next event processing; a busy machine may need longer.
    for (double waited = 0; ComIsOpen(com) && waited < 3.0; waited += 0.05)
        Pump(0.05);
    ASSERT_FALSE(ComIsOpen(com));
    const StatusLog log;
    press(PANEL_BTNSEND);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Transmit...", kPortLostText}));
    EXPECT_EQ(StatusText(), kPortLostText) << "no Transmit... left standing";
}

TEST_F(ProgramTest, StoreButtonsActAsOneGroup)
{
    struct Step {
        int pressed;
        int target;
        int ram, eeprom, file;
    };
    const Step steps[] = {
        {PANEL_RBTEEPROM, 2, 0, 1, 0}, {PANEL_RBTFILE, 3, 0, 0, 1},   {PANEL_RBTFILE, 1, 1, 0, 0},
        {PANEL_RBTRAM, 1, 1, 0, 0},    {PANEL_RBTEEPROM, 2, 0, 1, 0}, {PANEL_RBTEEPROM, 1, 1, 0, 0},
        {PANEL_RBTFILE, 3, 0, 0, 1},   {PANEL_RBTRAM, 1, 1, 0, 0},    {PANEL_RBTEEPROM, 2, 0, 1, 0},
        {PANEL_RBTFILE, 3, 0, 0, 1},
    };
    EXPECT_EQ(target, RAM);
    EXPECT_EQ(IntValue(pHandle, PANEL_RBTRAM), 1);
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        press(s.pressed);
        EXPECT_EQ(target, s.target);
        EXPECT_EQ(IntValue(pHandle, PANEL_RBTRAM), s.ram);
        EXPECT_EQ(IntValue(pHandle, PANEL_RBTEEPROM), s.eeprom);
        EXPECT_EQ(IntValue(pHandle, PANEL_RBTFILE), s.file);
    }
}

// Words the pages cannot show as they are (a dynamic threshold beyond the
// slider's end, a sensor mode other than 0 and 1) go out again as the sensor
// gave them, until the operator changes the control.
class HeldWordsTest : public ProgramTest {
protected:
    void Arrange(karvo::sim::SimSensor& s) override
    {
        Bank bank0 = kExchangeBank0;
        bank0[2] = 1;  // threshold mode 1: the slider shows kRecDynThreshold
        bank0[14] = 5; // kRecModeSwitch, the sensor mode
        Bank bank1 = kExchangeBank1;
        bank1[0] = 40000; // kRecDynThreshold
        s.setRamBank(0, bank0);
        s.setRamBank(1, bank1);
    }

    std::pair<int, int> sendAndRead()
    {
        sensor->clearWire();
        press(PANEL_BTNSEND);
        EXPECT_TRUE(sensor->waitForRequests(2, 1.0));
        const std::vector<WireRequest> wire = WireRequests(*sensor);
        if (wire.size() != 2)
            return {-1, -1};
        return {wire[0].payload[14], wire[1].payload[0]};
    }
};

TEST_F(HeldWordsTest, SendKeepsThemUntilTheOperatorChangesThem)
{
    ASSERT_EQ(parameter[kRecModeSwitch], 5);
    ASSERT_EQ(parameter[kRecDynThreshold], 40000);
    auto* page = static_cast<QWidget*>(PanelWidget(pPara2));
    EXPECT_EQ(page->findChild<QSlider*>("PARA2_SLIDEVIDEOTHRESHOLD")->value(), 1000)
        << "shown at its end";
    EXPECT_TRUE(page->findChild<QAbstractButton*>("PARA2_MODESWITCH")->isChecked());

    EXPECT_EQ(sendAndRead(), std::make_pair(5, 40000));
    EXPECT_EQ(sendAndRead(), std::make_pair(5, 40000)) << "and again";

    SimulateUserValue(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, 700);
    SimulateUserValue(pPara2, PARA2_MODESWITCH, 0);
    EXPECT_EQ(sendAndRead(), std::make_pair(0, 700));
}
