// Logging categories of the program: karvo.status (every status-line text)
// and karvo.link (every byte on the serial line). Off unless QT_LOGGING_RULES
// turns them on, e.g. QT_LOGGING_RULES="karvo.*=true". A log starts with the
// build's name (karvo.build) and each line carries the time to the
// millisecond.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(karvoStatus)
Q_DECLARE_LOGGING_CATEGORY(karvoLink)

namespace karvo::platform {
// Every log line: date and time to the millisecond, category, text
// ("2026-12-17 05:41:07.123 karvo.status: Line Ok!"). QT_MESSAGE_PATTERN,
// when set, still decides.
void setLogLinePattern();
// The first line of the log: the build's version and commit, whenever any
// of the program's categories is on.
void logBuildIdentity();
void logStatus(const QString& text);
void logLinkBytes(const char* direction, const char* data, qint64 count);
} // namespace karvo::platform
