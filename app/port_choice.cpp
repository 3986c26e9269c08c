// Choosing the port from the command line, and listing the ports.
#include "app/port_choice.h"
#include "app/exit_codes.h"
#include "platform/no_window.h"
#include "platform/port_details.h"
#include "platform/serial.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A port number: digits only, not zero, short enough to be a number.
int portNumber(const std::string& text)
{
    // At most five digits keep the value within int for atoi. A sign, a space, a letter or a sixth
    // digit gives 0, and so does "0" itself.
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::atoi(text.c_str());
}

const char* orDash(const std::string& field)
{
    // The pointer is into the caller's string, so it may be used only while that string lives.
    return field.empty() ? "-" : field.c_str();
}

} // namespace

std::string NamedPortDevice(const std::string& text)
{
    // Text such as "0" or "123456" is no port number here and goes on as a device name.
    if (portNumber(text) > 0)
        return std::string();
    const std::string underDev = DeviceUnderDev(text);
    return underDev.empty() ? text : underDev;
}

int ChoosePortForRun(const std::string& text)
{
    const std::string device = NamedPortDevice(text);
    if (device.empty())
        return portNumber(text);
    UsePortDevice(device.c_str());
    return 1;
}

int ChoosePortForWindow(const std::string& text)
{
    const std::string device = NamedPortDevice(text);
    if (device.empty())
        return portNumber(text);
    // The table is searched before UsePortDevice, which would leave the named device as its only
    // entry.
    for (const PortEntry& entry : ComPortTable())
        if (SamePortDevice(entry.device, device))
            return entry.number;
    UsePortDevice(device.c_str());
    return 1;
}

int ListPorts()
{
    for (const PortEntry& entry : ComPortTable()) {
        const PortDetails details = DescribePortDevice(entry.device);
        std::printf("%d\t%s\t%s\t%s\t%s\n", entry.number, entry.device.c_str(),
                    orDash(entry.description), orDash(details.serialNumber),
                    orDash(details.byIdPath));
    }
    // Output may still sit in the buffer after printf, so a full disk or closed pipe may show only
    // at this flush.
    return std::fflush(stdout) == 0 ? kExitOk : kExitUsage;
}
