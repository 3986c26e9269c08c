// The serial operations the link relies on, against the simulated sensor:
// writes leave at once, the receive callback comes during event processing
// once 36 bytes wait, and it can be removed and installed again.
#include "platform/serial.h"
#include "platform/ui.h"
#include "sim/line_client.h"
#include "sim/sim_sensor.h"
#include "tests/support/program_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace karvo::test;

namespace {

// Shared by the tests because the callback is a plain function with no access to the fixture.
// SetUp clears only g_calls, so g_waitingAtCall means something only once g_calls shows that the
// callback ran in the current test.
int g_calls = 0;
int g_waitingAtCall = 0;

// Notes how many bytes wait but does not read them, so a test can still count or read the whole
// reply after the call.
void countingCallback(int port, int events, void*)
{
    ++g_calls;
    g_waitingAtCall = GetInQLen(port);
    // A bit test, so other event bits set in the same call do not fail it.
    EXPECT_TRUE(events & kComBytesReceived);
}

// Opens port 1 on a fresh simulated sensor for each test. The sensor is a member, so it exists
// before SetUp asks for its path and outlives the CloseCom in TearDown.
class SerialPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        static char arg0[] = "karvo_tests";
        static char* argv[] = {arg0, nullptr};
        ASSERT_EQ(InitRunTime(1, argv), 0);
        // Must come before the open: the single entry makes the sensor's device port 1.
        SetPorts({sensor.devicePath()});
        ASSERT_EQ(OpenComConfig(1, "", 19200, NO_PARITY, 8, 1, 4096, 4096), 0);
        g_calls = 0;
    }
    void TearDown() override { CloseCom(1); }

    // An ASSERT that fails in here leaves only sendEcho; the calling test runs on and fails at its
    // own waits.
    void sendEcho()
    {
        const auto request = karvo::sim::requestBytes(5, 0, {});
        ASSERT_EQ(ComWrt(1, reinterpret_cast<const char*>(request.data()), int(request.size())),
                  36);
    }

    karvo::sim::SimSensor sensor;
};

} // namespace

TEST_F(SerialPort, AWriteLeavesWithoutEventProcessing)
{
    sendEcho();
    EXPECT_TRUE(sensor.waitForRequests(1, 1.0)) << "the request reached the sensor at once";
}

TEST_F(SerialPort, TheReceiveCallbackComesDuringEventProcessingOnceAFrameWaits)
{
    ASSERT_EQ(InstallComCallback(1, 0x8006, 36, 0x55, countingCallback, nullptr), 0);
    sendEcho();
    ASSERT_TRUE(sensor.waitForReplies(1, 1.0));
    // Time for a wrongly early call to show up: the reply has been sent, yet the count must still
    // be 0 before Pump runs.
    Delay(0.05);
    EXPECT_EQ(g_calls, 0) << "nothing runs outside event processing";
    Pump(0.1);
    // Exactly one call, although the callback leaves the 36 bytes unread and Pump goes on for 0.1
    // s: bytes that merely stay waiting do not raise the event again.
    EXPECT_EQ(g_calls, 1);
    EXPECT_GE(g_waitingAtCall, 36);
}

TEST_F(SerialPort, RemovedCallbackLeavesTheBytesForPollingAndReinstallOffersThem)
{
    ASSERT_EQ(InstallComCallback(1, 0x8006, 36, 0x55, countingCallback, nullptr), 0);
    // An event mask of 0 with a null callback is the form that removes the installed one.
    ASSERT_EQ(InstallComCallback(1, 0, 36, 0x55, nullptr, nullptr), 0);
    sendEcho();
    ASSERT_TRUE(sensor.waitForReplies(1, 1.0));
    Pump(0.1);
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(GetInQLen(1), 36);

    // No new byte arrives after this point, so the call counted below can only come from the 36
    // bytes already queued.
    ASSERT_EQ(InstallComCallback(1, 0x8006, 36, 0x55, countingCallback, nullptr), 0);
    Pump(0.1);
    EXPECT_EQ(g_calls, 1) << "bytes already waiting are offered after the installation";
    char frame[36];
    EXPECT_EQ(ComRd(1, frame, 36), 36);
    // The cast matters where char is signed: 0xAA would then read as -86 and never equal 170.
    EXPECT_EQ((unsigned char)frame[1], 0xAA);
}

TEST_F(SerialPort, FewerThanANotifyCountRaiseNothing)
{
    karvo::sim::Fault shortReply;
    shortReply.kind = karvo::sim::Fault::Kind::ShortReply;
    // 20 bytes stay below the notify count of 36, so they can be seen by polling but raise no
    // event.
    shortReply.length = 20;
    sensor.setFault(shortReply);
    ASSERT_EQ(InstallComCallback(1, 0x8006, 36, 0x55, countingCallback, nullptr), 0);
    sendEcho();
    ASSERT_TRUE(sensor.waitForReplies(1, 1.0));
    Pump(0.1);
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(GetInQLen(1), 20);
    FlushInQ(1);
    // A second round of events after the flush shows that no remainder of the reply turns up late.
    Pump(0.05);
    EXPECT_EQ(GetInQLen(1), 0);
}

// A flood while nobody reads (no callback, as in a block read that has its
// bytes): the input queue holds at most the 4096 bytes it was opened with,
// however long events are processed; the rest waits in the system.
TEST_F(SerialPort, AFloodFillsTheInputQueueToItsSizeAndNoFurther)
{
    karvo::sim::Fault flood;
    flood.kind = karvo::sim::Fault::Kind::Flood;
    flood.length = 2048;
    flood.interval = 0.005;
    // Ten times the queue size; 20 bursts at 5 ms take about 0.1 s, well within the 0.5 s loop
    // below.
    flood.count = 20; // 40,960 bytes
    sensor.setFault(flood);
    int most = 0;
    const double end = Timer() + 0.5;
    while (Timer() < end) {
        ProcessSystemEvents();
        most = std::max(most, GetInQLen(1));
    }
    // Equality on the peak checks both sides: the queue does fill up, and no pass saw it above its
    // size.
    EXPECT_EQ(most, 4096);
}

// Port numbers stay with their devices while adapters come and go.
TEST(PortNumbers, ANumberKeepsNamingItsDevice)
{
    // The steps build on each other: each one starts from the table the step before it left, so
    // their order matters.
    struct Step {
        const char* what;
        std::vector<SystemPort> present;
        std::vector<std::string> expected; // "number device description"
    };
    // The last field is true for the plug-in adapters. In a first listing these come before
    // built-in ports, ordered by name and not by the order they were found in.
    const SystemPort s0{"/dev/ttyS0", "built-in", false};
    const SystemPort usb0{"/dev/ttyUSB0", "adapter A", true};
    const SystemPort usb1{"/dev/ttyUSB1", "adapter B", true};
    const SystemPort acm0{"/dev/ttyACM0", "adapter C", true};
    const Step steps[] = {
        {"first listing: adapters first",
         {s0, usb1, usb0},
         {"1 /dev/ttyUSB0 adapter A", "2 /dev/ttyUSB1 adapter B", "3 /dev/ttyS0 built-in"}},
        {"adapter A pulled: its number stays with it",
         {s0, usb1},
         {"1 /dev/ttyUSB0 not connected", "2 /dev/ttyUSB1 adapter B", "3 /dev/ttyS0 built-in"}},
        {"a new adapter gets the next number",
         {s0, usb1, acm0},
         {"1 /dev/ttyUSB0 not connected", "2 /dev/ttyUSB1 adapter B", "3 /dev/ttyS0 built-in",
          "4 /dev/ttyACM0 adapter C"}},
        {"adapter A back: its old number",
         {acm0, usb0, s0, usb1},
         {"1 /dev/ttyUSB0 adapter A", "2 /dev/ttyUSB1 adapter B", "3 /dev/ttyS0 built-in",
          "4 /dev/ttyACM0 adapter C"}},
    };
    std::vector<PortEntry> table;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // An absent device keeps its row and number, so ttyUSB0 stays 1 while unplugged and
        // ttyACM0 gets 4 instead of the free-looking 1.
        table = NumberPorts(table, step.present);
        std::vector<std::string> got;
        for (const PortEntry& e : table)
            got.push_back(std::to_string(e.number) + " " + e.device + " " + e.description);
        EXPECT_EQ(got, step.expected);
    }
}
