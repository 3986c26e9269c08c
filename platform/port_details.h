// What identifies a serial device beyond its path: the USB adapter's serial
// number and its name under /dev/serial/by-id, which stay the same whichever
// order adapters are plugged in. Also the device of a name under /dev, as
// technicians write it (ttyUSB0, pts/1).
#pragma once

#include <string>

struct PortDetails {
    std::string serialNumber; // empty when the device is no USB adapter or has none
    std::string byIdPath;     // /dev/serial/by-id/...; empty where there is none
};

// The details of `device` (a path; links are followed).
PortDetails DescribePortDevice(const std::string& device);

// "/dev/NAME" when `name` is a relative name of a device there ("ttyUSB0",
// "pts/1"), else empty. Names that climb out of /dev ("../x") are refused.
std::string DeviceUnderDev(const std::string& name);

// True when `a` and `b` lead to the same device (links followed).
bool SamePortDevice(const std::string& a, const std::string& b);
