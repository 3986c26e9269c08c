// Serial ports by number over QSerialPort, on the user-interface thread.
// Port n is the n-th entry of the port table. The receive callback is called
// from the port's readyRead during event processing, once at least the
// notify count of bytes waits. A vanished device (a pulled USB adapter)
// closes the port; every later operation then reports the port not open.
// An entry rfc2217://HOST:PORT or socket://HOST:PORT is a serial device
// server's port: a NetworkPort takes the QSerialPort's place, and a dropped
// connection is a vanished device.
#include "platform/logging.h"
#include "platform/network_address.h"
#include "platform/network_port.h"
#include "platform/no_window.h"
#include "platform/qt_registry.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <map>
#include <QPointer>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>

#include <algorithm>
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif
#include <memory>

using namespace karvo::platform;

namespace {

struct PortSlot {
    std::unique_ptr<QIODevice> port; // a QSerialPort or a NetworkPort
    QSerialPort* serial = nullptr;   // `port` when it is a serial device
    NetworkPort* network = nullptr;  // `port` when it is a network port
    ComCallbackPtr callback = nullptr;
    void* callbackData = nullptr;
    int notifyCount = 1;
    int eventMask = 0;
    double timeout = 1.5;
};

// What each port last opened, kept after the port is closed.
std::map<int, ComDevice>& openedDevices()
{
    static std::map<int, ComDevice> d;
    return d;
}

void (*g_lostHandler)(int port) = nullptr;

std::map<int, PortSlot>& portSlots()
{
    static std::map<int, PortSlot> s;
    return s;
}

PortSlot* findSlot(int port)
{
    auto it = portSlots().find(port);
    return it == portSlots().end() ? nullptr : &it->second;
}

QIODevice* openPort(int port)
{
    PortSlot* slot = findSlot(port);
    if (!slot || !slot->port || !slot->port->isOpen())
        return nullptr;
    return slot->port.get();
}

// Counts the opens and closes of each port number: an open that waits for a
// network connection gives up when the count moves under it (the port was
// closed or opened again from inside the events it processes).
std::map<int, unsigned>& portUses()
{
    static std::map<int, unsigned> uses;
    return uses;
}

// How long a network port's open waits for the host and the server.
double g_networkPatience = 5.0;

char listSeparator()
{
#ifdef Q_OS_WIN
    return ';';
#else
    return ':';
#endif
}

bool isUsbAdapter(const QSerialPortInfo& info)
{
    const QString name = info.portName();
    return info.hasVendorIdentifier() || name.startsWith(QLatin1String("ttyUSB")) ||
           name.startsWith(QLatin1String("ttyACM"));
}

// Offers the receive notification when enough bytes wait.
void notifyIfDue(int port)
{
    PortSlot* slot = findSlot(port);
    if (!slot || !slot->callback || !slot->port || !slot->port->isOpen())
        return;
    if ((slot->eventMask & kComBytesReceived) && slot->port->bytesAvailable() >= slot->notifyCount)
        slot->callback(port, kComBytesReceived, slot->callbackData);
}

// Closes a port whose device has gone, once control is back in the event
// loop (so that its notifier stops firing and no signal of it is still
// running), and tells the program.
void closeLostPort(int port, QIODevice* device)
{
    QPointer<QIODevice> guard(device);
    QTimer::singleShot(0, device, [guard, port] {
        if (guard && guard->isOpen()) {
            guard->close();
            if (g_lostHandler)
                g_lostHandler(port);
        }
    });
}

// True when the device behind the port has gone away (hang-up, removed).
bool lineHungUp(QSerialPort* serial)
{
#ifdef Q_OS_WIN
    // A COM name is no file name; the device is gone when the system no
    // longer lists it (a read error alone leaves the port open).
    return QSerialPortInfo(*serial).isNull();
#else
    pollfd p{int(serial->handle()), POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return true;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#endif
}

int openErrorCode(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError: return kComNoPortFound;
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError: return kComCannotOpen;
    case QSerialPort::UnsupportedOperationError: return kComInvalidParameter;
    case QSerialPort::TimeoutError: return kComTimeout;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError: return kComIoError;
    default: return kComUnknownSystemError;
    }
}

// Why the last open failed, for LastComOpenError().
std::string g_openError;

int openFailure(int code, const QString& device, const QString& why)
{
    g_openError = (device.isEmpty() ? why : device + QStringLiteral(": ") + why).toStdString();
    qCDebug(karvoLink).noquote() << "port not opened:" << QString::fromStdString(g_openError);
    return code;
}

// The reason for a port the system would not open. Refused rights and a
// port held by another program both come as a permission error (a lock
// file, an exclusive open); the rights themselves tell them apart.
QString openErrorReason(const QSerialPort& serial, const QString& device)
{
    switch (serial.error()) {
    case QSerialPort::DeviceNotFoundError: return QStringLiteral("no such device");
    case QSerialPort::PermissionError:
#ifndef Q_OS_WIN
        if (::faccessat(AT_FDCWD, device.toLocal8Bit().constData(), R_OK | W_OK, AT_EACCESS) != 0)
            return QStringLiteral("permission denied (is the user in the dialout group?)");
#else
        (void)device;
#endif
        return QStringLiteral("busy (in use by another program)");
    default: return serial.errorString();
    }
}

} // namespace

std::string LastComOpenError()
{
    return g_openError;
}

namespace {
// The one device the command line named, if it named one.
std::string g_onlyDevice;
} // namespace

void UsePortDevice(const char* device)
{
    g_onlyDevice = device ? device : "";
}

std::vector<PortEntry> ComPortTable()
{
    std::vector<PortEntry> table;
    if (!g_onlyDevice.empty())
        return {{1, g_onlyDevice, std::string()}};
    const QString fromEnv = qEnvironmentVariable("KARVO_PORTS");
    if (!fromEnv.isEmpty()) {
        for (const std::string& device : SplitPortList(fromEnv.toStdString(), listSeparator()))
            table.push_back({int(table.size()) + 1, device, std::string()});
        return WithRenamedDevices(table);
    }
#ifdef Q_OS_WIN
    // Port n is COMn: COM1 to COM16 always, higher ones while present, each
    // with what the system says about it.
    std::map<int, std::string> described;
    int highest = 16;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString name = info.portName();
        bool ok = false;
        const int n = name.startsWith(QLatin1String("COM")) ? name.mid(3).toInt(&ok) : 0;
        if (ok && n > 0) {
            described[n] = info.description().toStdString();
            highest = std::max(highest, n);
        }
    }
    for (int n = 1; n <= highest; ++n)
        if (n <= 16 || described.count(n))
            table.push_back({n, QStringLiteral("COM%1").arg(n).toStdString(), described[n]});
    return table;
#else
    // The numbers given so far: a number keeps naming its device while
    // adapters are plugged in and pulled.
    static std::vector<PortEntry> numbered;
    std::vector<SystemPort> present;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        present.push_back({info.systemLocation().toStdString(), info.description().toStdString(),
                           isUsbAdapter(info)});
    numbered = NumberPorts(numbered, present);
    return numbered;
#endif
}

namespace {

// Port `port` is `device` from now on, without a receive callback yet.
void useOpenedDevice(int port, const ComDevice& opened, std::unique_ptr<QIODevice> device,
                     QSerialPort* serial, NetworkPort* network)
{
    openedDevices()[port] = opened;
    PortSlot& slot = portSlots()[port];
    slot = PortSlot{};
    slot.port = std::move(device);
    slot.serial = serial;
    slot.network = network;
}

// Opens a serial device server's port: connects and, for rfc2217://, sets
// the line there. The events processed meanwhile may close or open this
// port number again; the attempt then ends at once.
int openNetworkPort(int port, const QString& device, long baudRate, int dataBits, int stopBits,
                    int inputQueueSize)
{
    NetworkAddress address;
    std::string why;
    if (!ParseNetworkPort(device.toStdString(), address, why))
        return openFailure(kComNoPortFound, device, QString::fromStdString(why));
    auto network = std::make_unique<NetworkPort>(address);
    const comport::LineSettings settings{static_cast<unsigned long>(baudRate),
                                         static_cast<unsigned char>(dataBits),
                                         static_cast<unsigned char>(stopBits)};
    const unsigned use = portUses()[port];
    const NetworkPort::Opened opened = network->connectAndConfigure(
        settings, g_networkPatience, [port, use] { return portUses()[port] != use; }, why);
    if (opened != NetworkPort::Opened::Yes) {
        // Its socket's signals may still be queued.
        network.release()->deleteLater();
        return openFailure(opened == NetworkPort::Opened::NoSuchHost ? kComNoPortFound
                                                                     : kComCannotOpen,
                           device, QString::fromStdString(why));
    }
    if (inputQueueSize > 0)
        network->setInputLimit(inputQueueSize);
    NetworkPort* raw = network.get();
    QObject::connect(raw, &NetworkPort::readyRead, raw, [port] { notifyIfDue(port); });
    QObject::connect(raw, &NetworkPort::connectionLost, raw, [port, raw](const QString& reason) {
        qCDebug(karvoLink).noquote() << "port" << port << "lost:" << reason;
        closeLostPort(port, raw);
    });
    useOpenedDevice(port, {device.toStdString(), std::string()}, std::move(network), nullptr, raw);
    return 0;
}

} // namespace

void SetNetworkPortPatience(double seconds)
{
    g_networkPatience = seconds;
}

int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize)
{
    (void)outputQueueSize;
    g_openError.clear();
    ++portUses()[port];
    QString device = pathFromProgram(deviceName);
    if (device.isEmpty()) {
        const std::vector<PortEntry> table = ComPortTable();
        if (table.empty())
            return openFailure(kComNoPortFound, QString(), QStringLiteral("no serial port found"));
        if (port < 1 || port > int(table.size()))
            return openFailure(
                kComInvalidPort, QString(),
                QStringLiteral("no port %1: the ports are 1 to %2").arg(port).arg(table.size()));
        device = QString::fromStdString(table[std::size_t(port - 1)].device);
    }
    CloseCom(port);
    const bool network = IsNetworkPortName(device.toStdString());
#ifndef Q_OS_WIN
    if (!network && !QFileInfo::exists(device))
        return openFailure(kComNoPortFound, device, QStringLiteral("no such device"));
#endif
    if (parity != NO_PARITY || dataBits < 5 || dataBits > 8 || (stopBits != 1 && stopBits != 2) ||
        baudRate <= 0)
        return openFailure(kComInvalidParameter, device, QStringLiteral("invalid line settings"));
    if (network)
        return openNetworkPort(port, device, baudRate, dataBits, stopBits, inputQueueSize);

    auto serial = std::make_unique<QSerialPort>();
    serial->setPortName(device);
    if (!serial->open(QIODevice::ReadWrite))
        return openFailure(openErrorCode(serial->error()), device,
                           openErrorReason(*serial, device));
    const bool configured =
        serial->setBaudRate(qint32(baudRate)) &&
        serial->setDataBits(QSerialPort::DataBits(dataBits)) &&
        serial->setParity(QSerialPort::NoParity) &&
        serial->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
        serial->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        const int code = openErrorCode(serial->error());
        const QString why = serial->errorString();
        serial->close();
        return openFailure(code == kComUnknownSystemError ? kComInvalidParameter : code, device,
                           why);
    }
    // The input queue holds at most its size: a line that floods the port
    // waits in the system's own buffer (and is lost there) instead of
    // filling the memory.
    if (inputQueueSize > 0)
        serial->setReadBufferSize(inputQueueSize);

    QSerialPort* raw = serial.get();
    QObject::connect(raw, &QSerialPort::readyRead, raw, [port] { notifyIfDue(port); });
    QObject::connect(raw, &QSerialPort::errorOccurred, raw,
                     [port, raw](QSerialPort::SerialPortError error) {
                         // A resource error means the device is gone. A read error may be
                         // passing (bytes flushed between the notification and the read) or
                         // a hang-up seen as an empty read; only a hung-up line counts. A lost
                         // port is closed once control is back in the event loop, so that its
                         // notifier stops firing.
                         if (error != QSerialPort::ResourceError &&
                             !(error == QSerialPort::ReadError && lineHungUp(raw)))
                             return;
                         qCDebug(karvoLink).noquote()
                             << "port" << port << "lost:" << int(error) << raw->errorString();
                         closeLostPort(port, raw);
                     });
    const ComDevice opened{device.toStdString(),
                           QSerialPortInfo(*raw).serialNumber().toStdString()};
    useOpenedDevice(port, opened, std::move(serial), raw, nullptr);
    return 0;
}

int CloseCom(int port)
{
    ++portUses()[port];
    PortSlot* slot = findSlot(port);
    if (!slot || !slot->port)
        return kComPortNotOpen;
    const bool wasOpen = slot->port->isOpen();
    slot->port->close();
    // Deleting the port inside one of its own signals is unsafe; let the
    // event loop delete it.
    slot->port.release()->deleteLater();
    portSlots().erase(port);
    return wasOpen ? 0 : kComPortNotOpen;
}

int SetComTime(int port, double seconds)
{
    PortSlot* slot = findSlot(port);
    if (!slot || !openPort(port))
        return kComPortNotOpen;
    slot->timeout = seconds;
    return 0;
}

int SetCTSMode(int port, int mode)
{
    if (!openPort(port))
        return kComPortNotOpen;
    const PortSlot* slot = findSlot(port);
    // A network port's line runs without flow control (rfc2217:// sets it so).
    if (!slot->serial)
        return mode ? kComInvalidParameter : 0;
    return slot->serial->setFlowControl(mode ? QSerialPort::HardwareControl
                                             : QSerialPort::NoFlowControl)
               ? 0
               : kComInvalidParameter;
}

int FlushInQ(int port)
{
    if (!openPort(port))
        return kComPortNotOpen;
    const PortSlot* slot = findSlot(port);
    if (slot->serial)
        slot->serial->clear(QSerialPort::Input);
    else
        slot->network->clearInput();
    return 0;
}

int FlushOutQ(int port)
{
    if (!openPort(port))
        return kComPortNotOpen;
    // A network port hands every write to the system at once: nothing waits.
    const PortSlot* slot = findSlot(port);
    if (slot->serial)
        slot->serial->clear(QSerialPort::Output);
    return 0;
}

int ComWrt(int port, const char* buffer, int count)
{
    QIODevice* device = openPort(port);
    if (!device)
        return kComPortNotOpen;
    if (!buffer || count < 0)
        return kComInvalidParameter;
    QSerialPort* serial = findSlot(port)->serial;
    if (serial)
        serial->clearError();
    const qint64 taken = device->write(buffer, count);
    if (taken < 0)
        return kComIoError;
    // Hand the bytes to the system now, not when the event loop next runs
    // (a network port sends them as it takes them). A device that went away
    // refuses them: they did not go out (the port is closed as lost once
    // events are processed).
    if (serial) {
        serial->flush();
        if (serial->error() == QSerialPort::WriteError ||
            serial->error() == QSerialPort::ResourceError)
            return kComIoError;
    }
    logLinkBytes("TX", buffer, taken);
    return int(taken);
}

int ComRd(int port, char* buffer, int count)
{
    QIODevice* serial = openPort(port);
    if (!serial)
        return kComPortNotOpen;
    const PortSlot* slot = findSlot(port);
    if (!buffer || count < 0)
        return kComInvalidParameter;
    int got = 0;
    const double deadline = Timer() + slot->timeout;
    while (got < count) {
        const qint64 n = serial->read(buffer + got, count - got);
        if (n < 0)
            break;
        got += int(n);
        if (got >= count)
            break;
        const double left = deadline - Timer();
        if (left <= 0 || !serial->waitForReadyRead(int(left * 1000.0) + 1))
            break;
    }
    logLinkBytes("RX", buffer, got);
    return got;
}

int GetInQLen(int port)
{
    QIODevice* serial = openPort(port);
    if (!serial)
        return kComPortNotOpen;
    return int(serial->bytesAvailable());
}

int InstallComCallback(int port, int eventMask, int notifyCount, int eventCharacter,
                       ComCallbackPtr callback, void* callbackData)
{
    (void)eventCharacter;
    PortSlot* slot = findSlot(port);
    if (!slot || !openPort(port))
        return kComPortNotOpen;
    if (eventMask == 0 || !callback) {
        slot->callback = nullptr;
        slot->eventMask = 0;
        return 0;
    }
    slot->callback = callback;
    slot->callbackData = callbackData;
    slot->eventMask = eventMask;
    slot->notifyCount = std::max(1, notifyCount);
    // Bytes that already wait are offered at the next event processing.
    QTimer::singleShot(0, slot->port.get(), [port] { notifyIfDue(port); });
    return 0;
}

bool ComIsOpen(int port)
{
    return openPort(port) != nullptr;
}

ComDevice ComDeviceOf(int port)
{
    auto it = openedDevices().find(port);
    return it == openedDevices().end() ? ComDevice{} : it->second;
}

void SetComLostHandler(void (*lost)(int port))
{
    g_lostHandler = lost;
}
