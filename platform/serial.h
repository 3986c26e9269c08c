// Serial-port operations, port by number. Port n is the n-th device of the
// port table (KARVO_PORTS, or the system's serial devices). Implemented over
// QSerialPort inside platform/.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum { NO_PARITY = 0 };

// Failures of OpenComConfig, as negative results.
enum {
    kComUnknownSystemError = -1,
    kComInvalidPort = -2,
    kComPortNotOpen = -3,
    kComIoError = -4,
    kComNoPortFound = -6,
    kComCannotOpen = -7,
    kComInvalidParameter = -13,
    kComTimeout = -99
};

struct PortEntry {
    int number;              // 1-based
    std::string device;      // /dev/ttyUSB0, COM3, ...
    std::string description; // what the system says about it, may be empty
};
std::vector<PortEntry> ComPortTable();

// deviceName empty: the device of the port table.
int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int CloseCom(int port);
int SetComTime(int port, double seconds);
int SetCTSMode(int port, int mode);
int FlushInQ(int port);
int FlushOutQ(int port);
// Hands the bytes to the operating system at once; returns the count taken or
// a negative value.
int ComWrt(int port, const char* buffer, int count);
// Reads up to count bytes, waiting at most the port's time-out.
int ComRd(int port, char* buffer, int count);
int GetInQLen(int port);

// In a receive callback's event mask: at least the notify count of bytes waits.
constexpr int kComBytesReceived = 0x8000;
using ComCallbackPtr = void (*)(int port, int eventMask, void* callbackData);
// eventMask 0 removes the callback. Otherwise the callback runs on the
// user-interface thread, during event processing, once at least notifyCount
// bytes wait (kComBytesReceived in its mask).
int InstallComCallback(int port, int eventMask, int notifyCount, int eventCharacter,
                       ComCallbackPtr callback, void* callbackData);

// True while the port is open (a vanished device closes it).
bool ComIsOpen(int port);

// ---- a device that vanished and comes back ---------------------------------
// What identifies the device behind a port that was opened: its path and,
// for a USB adapter, its serial number (empty otherwise).
struct ComDevice {
    std::string path;
    std::string serialNumber;
};
// The device of the last successful open of `port`; empty paths when none.
ComDevice ComDeviceOf(int port);
// Called once, during event processing, when the device of an open port has
// vanished and the port was closed because of it.
void SetComLostHandler(void (*lost)(int port));
// Looks about once a second (a timer, no busy waiting) whether `device` is
// there again: at its path, or, when it has a serial number, wherever an
// adapter with that number appears. Each look calls tick with the port-table
// number the device has now, or 0 while it is missing; the watch ends when
// tick returns 1 or StopComWatch is called. A new watch replaces the old.
void WatchComReturn(const ComDevice& device, int (*tick)(int portNumber));
void StopComWatch();
