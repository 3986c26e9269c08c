// The local date and time, for the names and headers of the files the
// program writes.
#include "platform/wall_clock.h"

#include <QDateTime>

std::string DateTimeForFileName()
{
    return QDateTime::currentDateTime()
        .toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"))
        .toStdString();
}

std::string DateTimeIso8601()
{
    QDateTime now = QDateTime::currentDateTime();
    // With its offset from UTC written out, so the time means the same
    // wherever the file is read.
    now.setOffsetFromUtc(now.offsetFromUtc());
    return now.toString(Qt::ISODateWithMs).toStdString();
}
