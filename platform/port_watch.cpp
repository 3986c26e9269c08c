// Watching for a vanished serial device to come back: a one-second timer
// looks for it by path or by USB serial number and tells the program. A
// network port is back once its server takes a connection again.
#include "platform/network_address.h"
#include "platform/serial.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSerialPortInfo>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr int kLookEveryMs = 1000;
// A connection to the watched server that has not been taken by then is
// given up, and the next look tries again.
constexpr int kProbeMs = 5000;

QPointer<QTimer> g_timer;
ComDevice g_device;
int (*g_tick)(int portNumber) = nullptr;
unsigned g_watch = 0;          // counts the watches started
QPointer<QTcpSocket> g_probe;  // a connection under way to the watched server
bool g_serverAnswered = false; // it took one since the last look

// Ends a connection to the watched server; `taken`: the server took it.
void endProbe(QTcpSocket* probe, bool taken)
{
    if (g_probe == probe) {
        g_probe = nullptr;
        g_serverAnswered = g_serverAnswered || taken;
    }
    probe->disconnect();
    probe->abort();
    probe->deleteLater();
}

// Whether the watched network port's server took a connection since the
// last look. Tries one in the background when none is under way; the look
// never waits for it, and the connection is closed as soon as it is taken.
bool serverAnswered()
{
    if (g_serverAnswered) {
        g_serverAnswered = false;
        return true;
    }
    NetworkAddress address;
    std::string why;
    if (g_probe || !g_timer || !ParseNetworkPort(g_device.path, address, why))
        return false;
    auto* probe = new QTcpSocket(g_timer.data()); // ends with the watch at the latest
    g_probe = probe;
    QObject::connect(probe, &QTcpSocket::connected, probe, [probe] { endProbe(probe, true); });
    QObject::connect(probe, &QTcpSocket::errorOccurred, probe, [probe] { endProbe(probe, false); });
    QTimer::singleShot(kProbeMs, probe, [probe] { endProbe(probe, false); });
    probe->connectToHost(QString::fromStdString(address.host), address.port);
    return false;
}

// The devices the system lists now, with their serial numbers.
std::vector<ComDevice> presentDevices()
{
    std::vector<ComDevice> present;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        present.push_back({info.systemLocation().toStdString(), info.serialNumber().toStdString()});
    return present;
}

// The number of the watched device in the port table, 0 while it is missing.
// A device named by hand that came back under another name is followed
// there, so that opening its number opens it.
int currentNumber()
{
    if (IsNetworkPortName(g_device.path))
        return FindReturnedDevice(g_device, ComPortTable(), {}, serverAnswered()).number;
    // exists() follows links: a dangling link is a missing device.
    const bool atOwnPath = QFileInfo::exists(QString::fromStdString(g_device.path));
    const ReturnedPort where =
        FindReturnedDevice(g_device, ComPortTable(), presentDevices(), atOwnPath);
    if (where.renamed)
        FollowRenamedDevice(g_device.path, where.device);
    return where.number;
}

void look()
{
    // The program reconnects inside tick and processes events there; a look
    // that falls due meanwhile is skipped.
    static bool looking = false;
    if (!g_tick || looking)
        return;
    looking = true;
    // The device may vanish again while tick connects to it, which starts a
    // fresh watch (with the same tick): this look's outcome ends only the
    // watch it belongs to.
    const unsigned watch = g_watch;
    if (g_tick(currentNumber()) == 1 && g_watch == watch)
        StopComWatch();
    looking = false;
}

} // namespace

void WatchComReturn(const ComDevice& device, int (*tick)(int portNumber))
{
    StopComWatch();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !tick)
        return;
    g_device = device;
    g_tick = tick;
    g_serverAnswered = false;
    g_probe = nullptr;
    ++g_watch;
    g_timer = new QTimer(app);
    g_timer->setInterval(kLookEveryMs);
    QObject::connect(g_timer.data(), &QTimer::timeout, g_timer.data(), look);
    g_timer->start();
}

void StopComWatch()
{
    g_tick = nullptr;
    if (g_timer) {
        g_timer->stop();
        g_timer->deleteLater();
    }
    g_timer = nullptr;
}
