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

// Where the device is now, as a path; empty while it is missing.
std::string currentPath(const ComDevice& device)
{
    if (!device.serialNumber.empty()) {
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            if (info.serialNumber().toStdString() == device.serialNumber)
                return info.systemLocation().toStdString();
    }
    // exists() follows links: a dangling link is a missing device.
    return QFileInfo::exists(QString::fromStdString(device.path)) ? device.path : std::string();
}

int tableNumberOf(const std::string& path)
{
    for (const PortEntry& entry : ComPortTable())
        if (entry.device == path)
            return entry.number;
    return 0;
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
    const std::string path = currentPath(g_device);
    const int number = path.empty() ? 0 : tableNumberOf(path);
    if (g_tick(number) == 1 && g_watch == watch)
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
