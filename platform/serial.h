// Serial-port operations, port by number. Port n is the n-th device of the
// port table (KARVO_PORTS, or the system's serial devices). Implemented over
// QSerialPort inside platform/. A device may also be a serial device
// server's port, rfc2217://HOST:PORT or socket://HOST:PORT (over TCP); the
// operations are the same for it.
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
    std::string device;      // /dev/ttyUSB0, COM3, ... (UTF-8)
    std::string description; // what the system says about it, may be empty;
                             // kPortNotConnected for a device that has gone
};
constexpr const char* kPortNotConnected = "not connected";

// The port table, read again on every call: the devices of KARVO_PORTS by
// position, COM1.. on Windows, or the system's serial devices numbered by
// NumberPorts.
std::vector<PortEntry> ComPortTable();

// The devices of a port list such as KARVO_PORTS, split at `separator`
// (':' on Linux, ';' on Windows). A network port's name is one entry with
// the colons inside it: "/dev/ttyUSB0:rfc2217://10.0.0.5:4001:socket://[::1]:4002"
// is three devices. Empty entries are skipped.
std::vector<std::string> SplitPortList(const std::string& list, char separator);

// A serial device the system lists now.
struct SystemPort {
    std::string device;
    std::string description;
    bool usbAdapter;
};
// Numbers the system's devices so that a number, once given, names the same
// device for the whole run: the devices of `numbered` keep their numbers (a
// device that has gone stays, as kPortNotConnected, so that its number is not
// given to another); devices seen for the first time get the next numbers,
// USB adapters first, each group in the order of the device names. The first
// call, with nothing numbered, therefore lists USB adapters first.
std::vector<PortEntry> NumberPorts(const std::vector<PortEntry>& numbered,
                                   const std::vector<SystemPort>& present);

// deviceName empty: the device of the port table. A network port's open
// processes events while it connects (the window stays usable); closing or
// opening the same port number from inside them ends the attempt at once.
// It gives up when the host does not answer within a few seconds.
int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
// Why the last OpenComConfig failed, in plain words with the device:
// "/dev/ttyUSB0: no such device", "/dev/ttyUSB0: busy (in use by another
// program)", "/dev/ttyUSB0: permission denied (is the user in the dialout
// group?)". Empty after a successful open. The failure codes stay as they
// are; this is the detail for texts that carry one (the command line).
std::string LastComOpenError();
// How many seconds a network port's open waits for the host to answer and
// for the server to take the line settings: 5 unless set (tests shorten it).
void SetNetworkPortPatience(double seconds);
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
// What identifies the device behind a port that was opened: its path (a
// network port's name) and, for a USB adapter, its serial number (empty
// otherwise).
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
// adapter with that number appears; a network port is there again once its
// server takes a connection (tried in the background, never waited for). Each look calls tick with the port-table
// number the device has now, or 0 while it is missing; the watch ends when
// tick returns 1 or StopComWatch is called. A new watch replaces the old, also
// one started while the old one's tick runs: that tick's 1 then ends nothing.
void WatchComReturn(const ComDevice& device, int (*tick)(int portNumber));
void StopComWatch();

// Where a device that vanished is back, in the port table's numbering.
struct ReturnedPort {
    int number = 0;       // its port number now; 0 while it is missing
    std::string device;   // where it is now
    bool renamed = false; // back under a name the table lacks: the entry
                          // that named it before stands for it now
};
// Finds `lost` again: an adapter with a serial number wherever a device of
// `present` has that number, and any device at its own path while that path
// exists (`atOwnPath`). Its number is that of the entry naming where it is
// now, else that of the entry naming its old path (a device named in
// KARVO_PORTS that came back under another name).
ReturnedPort FindReturnedDevice(const ComDevice& lost, const std::vector<PortEntry>& table,
                                const std::vector<ComDevice>& present, bool atOwnPath);
// The entry that names `named` (or names it through an earlier rename)
// names `now` from here on, keeping its number.
void FollowRenamedDevice(const std::string& named, const std::string& now);
// `table` with the renames followed so far (none after
// ForgetRenamedDevices, which tests call to start afresh).
std::vector<PortEntry> WithRenamedDevices(std::vector<PortEntry> table);
void ForgetRenamedDevices();
