// An operator's press while an exchange waits starts a second exchange inside
// the first. Against a sensor paced at 19200 baud, where every reply takes
// its time on the line: one request at a time, every reply reaching the
// exchange that asked for it, the record equal to the sensor's banks.
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include "link/data_blocks.h"
#include "link/line.h"
#include "link/live_frame.h"
#include "link/video_arrays.h"
#include "platform/ui.h"

using namespace karvo::test;
namespace sim = karvo::sim;

namespace {

// Banks whose every word differs from the other bank's, all in the ranges
// the pages keep, so a word that lands in the wrong place shows.
const sim::Bank kNestingBank0 = {600, 40, 0, 1, 5, 1000, 512, 30, 25, 1, 4, 0, 1, 2, 0};
const sim::Bank kNestingBank1 = {70, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 1030, 0, 30010, 0};

struct NestingCase {
    const char* name;
    unsigned short firmware;
};

void PrintTo(const NestingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExchangeNestingTest : public ProgramTest, public ::testing::WithParamInterface<NestingCase> {
protected:
    ExchangeNestingTest()
    {
        baudAfterStart = 19200;
        config.live.object = sim::LiveOverride::Object::Frozen;
        config.live.left = 300;
        config.live.right = 700;
        config.live.noise = false;
    }
    void Arrange(sim::SimSensor& s) override
    {
        sim::Identity id = s.identity();
        id.softVersion = GetParam().firmware;
        s.setIdentity(id);
        s.setRamBank(0, kNestingBank0);
        s.setRamBank(1, kNestingBank1);
    }

    static void press(int control) { SimulateCtrlEvent(pHandle, control, EVENT_COMMIT); }
    static void pressStop() { SimulateCtrlEvent(pHandle, PANEL_BTNSTOP, EVENT_LEFT_CLICK); }

    // The record's banks against the sensor's RAM banks, word by word.
    void expectRecordIsTheSensorsRam() const
    {
        const sim::Bank ram0 = sensor->ramBank(0);
        const sim::Bank ram1 = sensor->ramBank(1);
        for (int i = 0; i < 15; ++i) {
            EXPECT_EQ(parameter[kRecDynPower + i], ram0[std::size_t(i)]) << "bank 0 word " << i;
            const int word = i <= 10 ? kRecDynThreshold + i : kRecDynThreshold + 1 + i;
            EXPECT_EQ(parameter[word], ram1[std::size_t(i)]) << "bank 1 word " << i;
        }
    }

    std::size_t requestsOf(int command) const
    {
        std::size_t n = 0;
        for (int c : RequestCommands(*sensor))
            n += c == command;
        return n;
    }
};

} // namespace

TEST_P(ExchangeNestingTest, SecondGetDuringAGet)
{
    parameter[kRecDynPower] = 0; // forget what start-up read
    sensor->clearWire();
    At(0.01, [] { press(PANEL_BTNGET); });
    press(PANEL_BTNGET);

    EXPECT_EQ(RequestCommands(*sensor), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(OverlappingRequests(*sensor), "");
    expectRecordIsTheSensorsRam();
    EXPECT_EQ(StatusText(), "Parameter-frame received! - Line Ok!");
}

TEST_P(ExchangeNestingTest, TeachAndResetDuringTheRunLoop)
{
    sensor->clearWire();
    // Teach once the loop runs, Reset some frames later, Stop once the loop
    // went on after both.
    const auto rawAfterReset = [this] {
        const std::vector<int> commands = RequestCommands(*sensor);
        return std::count(std::find(commands.begin(), commands.end(), 11), commands.end(), 8);
    };
    std::size_t rawBeforeStop = 0;
    When([this] { return requestsOf(8) > 2; },
         [&] {
             SimulateCtrlEvent(pHandle, PANEL_BTNTEACH, EVENT_COMMIT);
             When([this] { return requestsOf(8) > 12; },
                  [&] {
                      SimulateCtrlEvent(pHandle, PANEL_BTNRESET, EVENT_COMMIT);
                      When([&] { return rawAfterReset() > 3 && requestsOf(8) > 20; },
                           [&] {
                               rawBeforeStop = requestsOf(8);
                               pressStop();
                           });
                  });
         });
    const StatusLog log;
    press(PANEL_STARTFOCUS);

    EXPECT_EQ(OverlappingRequests(*sensor), "");
    EXPECT_EQ(requestsOf(6), 1u);
    EXPECT_EQ(requestsOf(11), 1u);
    // The loop went on after both: raw frames after the reset's request.
    EXPECT_GT(rawAfterReset(), 3);
    EXPECT_GT(rawBeforeStop, 20u);
    // Teach read bank 0 back: the sensor's, with the taught setpoint.
    EXPECT_EQ(parameter[kRecSetpoint], sensor->ramBank(0)[sim::kSetpoint]);
    for (int i = 0; i < 15; ++i) {
        if (i != int(sim::kSetpoint)) {
            EXPECT_EQ(parameter[kRecDynPower + i], sensor->ramBank(0)[std::size_t(i)]) << i;
        }
    }
    EXPECT_TRUE(log.contains("New setpoint value teached!"));
    EXPECT_TRUE(log.contains("Reset of analog-output Max/Min OK!"));
    EXPECT_FALSE(log.contains("Timeout RS232-Line!"));
    EXPECT_FALSE(log.contains("Timeout-RS-232..."));
    EXPECT_EQ(Ledge, 300);
    EXPECT_EQ(Redge, 700);
    EXPECT_EQ(stop_flag, 1);
}

TEST_P(ExchangeNestingTest, GetDuringAWholeArrayReadRunsWhenTheReadHasEnded)
{
    parameter[kRecDynPower] = 0;
    sensor->clearWire();
    At(0.02, [] { press(PANEL_BTNGET); });
    EXPECT_EQ(ReadDataArray(0), 1);

    // The Get waited for the block read: four blocks, then its two banks.
    EXPECT_EQ(RequestCommands(*sensor), (std::vector<int>{9, 9, 9, 9, 2, 2}));
    EXPECT_EQ(OverlappingRequests(*sensor), "");
    const sim::Curve video = sensor->video();
    for (int i = 0; i < kVideoPoints; ++i)
        ASSERT_EQ(adcbuf[i], video[std::size_t(i)]) << i;
    expectRecordIsTheSensorsRam();
    EXPECT_EQ(StatusText(), "Parameter-frame received! - Line Ok!");
}

TEST_P(ExchangeNestingTest, StopActsAtOnceDuringABlockRead)
{
    stop_flag = 0;
    At(0.02, [] { pressStop(); });
    EXPECT_EQ(ReadDataArray(0), 1);
    EXPECT_EQ(stop_flag, 1); // taken during the read, not after it
}

TEST_P(ExchangeNestingTest, TheRunLoopNestedInAGetLeavesTheGetItsReply)
{
    parameter[kRecDynPower] = 0;
    sensor->clearWire();
    At(0.01, [] { press(PANEL_STARTFOCUS); });
    At(0.5, [] { pressStop(); });
    press(PANEL_BTNGET);

    EXPECT_EQ(OverlappingRequests(*sensor), "");
    expectRecordIsTheSensorsRam();
}

INSTANTIATE_TEST_SUITE_P(Firmware, ExchangeNestingTest,
                         ::testing::Values(NestingCase{"firmware 302", 302},
                                           NestingCase{"firmware 250", 250}),
                         [](const ::testing::TestParamInfo<NestingCase>& paramInfo) {
                             return std::string("fw") + std::to_string(paramInfo.param.firmware);
                         });
