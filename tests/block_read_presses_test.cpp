// Presses during a block read (the stored threshold curve, at 19200 baud,
// its second block a second late): a close or a port change ends the read at
// once, and the presses held behind the read do not run; a held press whose
// control was dimmed meanwhile does not run either.
#include "tests/support/program_fixture.h"

#include "app/connection.h"
#include "link/line.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "popup/stored_threshold.h"

#include <memory>
#include <vector>

using namespace karvo::test;
namespace sim = karvo::sim;

namespace {

// The requests of a connection: line check, hardware, both banks, the four
// blocks of the stored curve, firmware text.
const std::vector<int> kConnection = {5, 10, 2, 2, 9, 9, 9, 9, 7};
constexpr int kReadRam = 2;

// Two sensors: port 1 and port 2; the program starts on port 1.
class BlockReadPressTest : public ProgramTest {
protected:
    BlockReadPressTest()
    {
        config.baud = 19200;
        startInSetUp = false;
    }
    void SetUp() override
    {
        ProgramTest::SetUp();
        second = std::make_unique<sim::SimSensor>(config);
        SetPorts({sensor->devicePath(), second->devicePath()});
        Start();
        ASSERT_EQ(com, 1);
        sensor->clearWire();
        second->clearWire();
    }

    // Reads the stored curve from port 1, its second block a second late.
    void readSlowCurve()
    {
        sim::Fault late{sim::Fault::Kind::LateReply, 1, 9};
        late.subCode = 64;
        late.delay = 1.0;
        sensor->setFault(late);
        GetEEThreshold();
    }

    // Get, pressed while the read waits for the late block: its commit is
    // held until the read ends.
    void pressGetAt(double seconds)
    {
        At(seconds, [] { SimulateCtrlEvent(pHandle, PANEL_BTNGET, EVENT_COMMIT); });
    }

    // Request times (the sensor's clock) of one command on a sensor's wire.
    static std::vector<double> timesOf(const sim::SimSensor& s, int command)
    {
        std::vector<double> times;
        for (const sim::WireRecord& r : s.requests())
            if (r.command == command)
                times.push_back(r.time);
        return times;
    }

    std::unique_ptr<sim::SimSensor> second;
};

} // namespace

// The close comes the way a window close or SIGTERM brings it: the read ends,
// the held Get does not run, the program is done within a second and nothing
// goes to the sensor after the close.
TEST_F(BlockReadPressTest, ACloseEndsTheReadAtOnceAndDropsTheHeldPress)
{
    double closedAt = 0;
    double closedOnWire = 0;
    pressGetAt(0.15);
    At(0.3, [&] {
        closedAt = Timer();
        closedOnWire = sim::monotonicSeconds();
        SimulatePanelClose(pHandle);
    });
    readSlowCurve();
    const double ended = Timer() - closedAt;

    ASSERT_GT(closedAt, 0.0) << "the close came during the read";
    EXPECT_LT(ended, 1.0);
    EXPECT_EQ(RunUserInterface(), 0); // the quit request is already there
    EXPECT_FALSE(ComIsOpen(com));
    for (const sim::WireRecord& r : sensor->requests())
        EXPECT_LT(r.time, closedOnWire) << "command " << r.command << " sent after the close";
    EXPECT_TRUE(timesOf(*sensor, kReadRam).empty()) << "the held Get ran";
}

// A port picked during the read: the read on the old port ends at once, the
// held Get is dropped, and the new port gets a connection and nothing else.
TEST_F(BlockReadPressTest, APortChangeEndsTheReadAtOnceAndDropsTheHeldPress)
{
    double changedOnWire = 0;
    pressGetAt(0.15);
    At(0.3, [&] {
        changedOnWire = sim::monotonicSeconds();
        SimulateUserValue(pHandle, PANEL_DROPDCOM, 2);
    });
    readSlowCurve();

    ASSERT_GT(changedOnWire, 0.0) << "the change came during the read";
    EXPECT_EQ(com, 2);
    EXPECT_EQ(RequestCommands(*second), kConnection);
    const std::vector<double> checks = timesOf(*second, 5);
    ASSERT_FALSE(checks.empty());
    EXPECT_LT(checks.front() - changedOnWire, 0.3) << "the new port waited for the old read";
    for (const sim::WireRecord& r : sensor->requests())
        EXPECT_LT(r.time, changedOnWire) << "command " << r.command << " sent to the old port";
    EXPECT_EQ(StatusText(), second->identity().firmwareText);
}

// A Get held behind the read runs when the read ends, unless its button was
// dimmed meanwhile.
TEST_F(BlockReadPressTest, AHeldPressRunsAfterTheReadUnlessItsControlWasDimmed)
{
    for (const bool dim : {false, true}) {
        SCOPED_TRACE(dim ? "dimmed" : "not dimmed");
        sensor->clearWire();
        pressGetAt(0.15);
        if (dim)
            At(0.3, [] { SetCtrlAttribute(pHandle, PANEL_BTNGET, ATTR_DIMMED, 1); });
        readSlowCurve();
        SetCtrlAttribute(pHandle, PANEL_BTNGET, ATTR_DIMMED, 0);

        const std::vector<int> blocks = {9, 9, 9, 9};
        const std::vector<int> withGet = {9, 9, 9, 9, kReadRam, kReadRam};
        EXPECT_EQ(RequestCommands(*sensor), dim ? blocks : withGet);
    }
}
