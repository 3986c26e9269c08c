// Opening the port: the failure codes and the texts the status line shows.
#include "link/port_setup.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "sim/sim_sensor.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/program_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

using namespace karvo::test;

// Looks up each code and compares the text character by character, so a change of wording or
// punctuation in the status line texts must be repeated here.
TEST(PortErrorText, EveryCodeHasItsText)
{
    // The rows from -5 on have no text of their own and share the general "RS-232 error!".
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {-1, "Unknown system error"}, {-2, "Invalid port number"},
        {-3, "Port is not open"},     {-4, "Unknown I/0 error"},
        {-6, "No serial port found"}, {-7, "Cannot open port"},
        {-13, "Invalid parameter"},   {-99, "Timeout"},
        {-5, "RS-232 error!"},        {-8, "RS-232 error!"},
        {-12, "RS-232 error!"},       {-14, "RS-232 error!"},
        {-20, "RS-232 error!"},       {-98, "RS-232 error!"},
        {-100, "RS-232 error!"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ComErrorText(c.code), c.text) << c.code;
}

// Starts the run-time but opens no port and names no device; each test arranges the ports it
// needs.
class PortOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        static char arg0[] = "karvo_tests";
        static char* argv[] = {arg0, nullptr};
        ASSERT_EQ(InitRunTime(1, argv), 0);
    }
};

// Each failure has its code and, for the command line, the reason in plain
// words with the device.
TEST_F(PortOpen, RealFailuresMapToTheirCodesAndReasons)
{
    karvo::sim::SimSensor sensor;
    const std::string device = sensor.devicePath();
    // Ports 1 and 3 name the same device so that the second open meets one already held; port 2
    // names a path that does not exist.
    SetPorts({device, "/dev/karvo-no-such-device", device});
    auto open = [](int port, int dataBits) {
        return OpenComConfig(port, "", 19200, NO_PARITY, dataBits, 1, 4096, 4096);
    };
    // Numbers count from 1, so with three entries both 4 and 0 are out of range.
    EXPECT_EQ(open(4, 8), kComInvalidPort);
    EXPECT_EQ(LastComOpenError(), "no port 4: the ports are 1 to 3");
    EXPECT_EQ(open(0, 8), kComInvalidPort);
    EXPECT_EQ(open(2, 8), kComNoPortFound);
    EXPECT_EQ(LastComOpenError(), "/dev/karvo-no-such-device: no such device");
    EXPECT_EQ(open(1, 8), 0);
    // A successful open clears the reason left by the failure before it.
    EXPECT_EQ(LastComOpenError(), "");
    // The same device again: held exclusively by port 1.
    EXPECT_EQ(open(3, 8), kComCannotOpen);
    EXPECT_EQ(LastComOpenError(), device + ": busy (in use by another program)");
    // Port 3's device is still held by port 1, yet 9 data bits are reported instead of "busy": bad
    // settings take precedence.
    EXPECT_EQ(open(3, 9), kComInvalidParameter);
    EXPECT_EQ(LastComOpenError(), device + ": invalid line settings");
    // The failed opens of the same device through port 3 must not disturb the connection on port
    // 1.
    EXPECT_TRUE(ComIsOpen(1));
    EXPECT_EQ(CloseCom(1), 0);
    EXPECT_EQ(CloseCom(1), kComPortNotOpen) << "a second close reports, and does no harm";
}

TEST_F(PortOpen, ADeviceWithoutRightsCannotBeOpened)
{
    karvo::sim::SimSensor sensor;
    SetPorts({sensor.devicePath()});
    // Has to come before the change of user, since only the owner or root may change the mode.
    chmod(sensor.devicePath().c_str(), 0600);
    // Root passes the permission check whatever the mode says, so the open must be tried as an
    // ordinary user to fail.
    const ActAsOrdinaryUser user("/tmp");
    EXPECT_EQ(OpenComConfig(1, "", 19200, NO_PARITY, 8, 1, 4096, 4096), kComCannotOpen);
    EXPECT_EQ(LastComOpenError(),
              sensor.devicePath() + ": permission denied (is the user in the dialout group?)");
}

TEST_F(PortOpen, AnEmptyPortTableFindsNoPort)
{
    // The final 1 replaces a value that the environment already has.
    setenv("KARVO_PORTS", ":", 1); // set, but naming no device
    EXPECT_EQ(OpenComConfig(1, "", 19200, NO_PARITY, 8, 1, 4096, 4096), kComNoPortFound);
}

TEST_F(PortOpen, OperationsOnAClosedPortFailQuietly)
{
    char buffer[36] = {};
    EXPECT_EQ(ComWrt(7, buffer, 36), kComPortNotOpen);
    EXPECT_EQ(ComRd(7, buffer, 36), kComPortNotOpen);
    // The error code comes back in place of a length, so a caller has to check for it before using
    // the result as a byte count.
    EXPECT_EQ(GetInQLen(7), kComPortNotOpen);
    EXPECT_EQ(FlushInQ(7), kComPortNotOpen);
}

TEST(PortTable, ListsTheDevicesOfKarvoPortsInOrder)
{
    // The paths are only listed, not opened, so none of them has to exist.
    SetPorts({"/dev/ttyUSB3", "/tmp/a", "/dev/ttyS0"});
    const auto table = ComPortTable();
    // An ASSERT, because the lines below index the table and must not run on a shorter one.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].number, 1);
    EXPECT_EQ(table[1].device, "/tmp/a");
    EXPECT_EQ(table[2].number, 3);
}
