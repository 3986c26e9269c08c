// Serial number and /dev/serial/by-id name of a serial device.
#include "platform/port_details.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace {

// The device's own path with every link followed; the path itself when it
// does not exist.
QString realPath(const std::string& path)
{
    const QString given = QString::fromStdString(path);
    const QString real = QFileInfo(given).canonicalFilePath();
    return real.isEmpty() ? given : real;
}

} // namespace

PortDetails DescribePortDevice(const std::string& device)
{
    PortDetails details;
    const QString real = realPath(device);
    // Both sides are compared with links followed, so a device given by its by-id link matches
    // too. Without a match the serial number stays empty.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        if (realPath(info.systemLocation().toStdString()) == real)
            details.serialNumber = info.serialNumber().toStdString();
#ifndef Q_OS_WIN
    // The links lead to device nodes, which are not regular files, so the listing needs
    // QDir::System. Of several links to one device the first by name is taken.
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files, QDir::Name))
        if (link.canonicalFilePath() == real) {
            details.byIdPath = link.absoluteFilePath().toStdString();
            break;
        }
#endif
    return details;
}

std::string DeviceUnderDev(const std::string& name)
{
#ifdef Q_OS_WIN
    (void)name;
    return std::string();
#else
    // Keeps the result under /dev: "ttyUSB0" and "serial/by-id/x" pass, "/tmp/x" and "../tmp/x"
    // give an empty string.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
        return std::string();
    const std::string path = "/dev/" + name;
    return QFileInfo::exists(QString::fromStdString(path)) ? path : std::string();
#endif
}

bool SamePortDevice(const std::string& a, const std::string& b)
{
    // Paths that do not exist compare by their text, as realPath returns them unchanged.
    return a == b || realPath(a) == realPath(b);
}
