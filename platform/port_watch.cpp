// Watching for a vanished serial device to come back: a one-second timer
// looks for it by path or by USB serial number and tells the program.
#include "platform/serial.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSerialPortInfo>
#include <QTimer>

namespace {

constexpr int kLookEveryMs = 1000;

QPointer<QTimer> g_timer;
ComDevice g_device;
int (*g_tick)(int portNumber) = nullptr;
unsigned g_watch = 0; // counts the watches started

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
