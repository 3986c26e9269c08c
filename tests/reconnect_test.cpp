// A pulled adapter and the same adapter plugged in again: the status line
// says the port is lost, and when the device is back the program connects as
// at start-up, without starting a loop again. The simulated sensor's line is
// named by a link that goes and comes like a device node.
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include "app/reconnect.h"
#include "gui/port_list.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <cstdlib>
#include <unistd.h>

using namespace karvo::test;
namespace sim = karvo::sim;

namespace {

class ReconnectTest : public ProgramTest {
protected:
    ReconnectTest()
    {
        char pattern[] = "/tmp/karvo-reconnect-XXXXXX";
        dir = mkdtemp(pattern);
        config.linkPath = dir + "/ttyKARVO0";
        config.live.object = sim::LiveOverride::Object::Frozen;
        config.live.noise = false;
    }
    ~ReconnectTest() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Pumps events until `done` or `seconds` passed; true when done.
    static bool PumpUntil(const std::function<bool()>& done, double seconds)
    {
        const double end = Timer() + seconds;
        while (!done() && Timer() < end)
            Pump(0.02);
        return done();
    }

    void pullAdapter()
    {
        sensor->disappear();
        ASSERT_TRUE(PumpUntil([] { return !ComIsOpen(com); }, 3.0));
    }

    std::string dir;
};

} // namespace

TEST_F(ReconnectTest, TheSameDeviceBackConnectsAsAtStartUp)
{
    pullAdapter();
    EXPECT_EQ(StatusText(), kPortLostText);
    Pump(1.3); // the watch looks without connecting to nothing
    EXPECT_EQ(StatusText(), kPortLostText);

    sensor->clearWire();
    sensor->reappear();
    const std::string firmware = sensor->identity().firmwareText;
    ASSERT_TRUE(PumpUntil([&] { return StatusText() == firmware; }, 3.0)) << StatusText();
    EXPECT_EQ(RequestCommands(*sensor), (std::vector<int>{5, 10, 2, 2, 9, 9, 9, 9, 7}));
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
