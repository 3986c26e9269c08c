// Logging categories of the program: karvo.status (every status-line text)
// and karvo.link (every byte on the serial line). Off unless QT_LOGGING_RULES
// turns them on, e.g. QT_LOGGING_RULES="karvo.*=true".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(karvoStatus)
Q_DECLARE_LOGGING_CATEGORY(karvoLink)

namespace karvo::platform {
void logStatus(const QString& text);
void logLinkBytes(const char* direction, const char* data, qint64 count);
} // namespace karvo::platform
