#include "platform/logging.h"

#include <QByteArray>

// Debug level only: both stay silent until a logging rule enables them.
Q_LOGGING_CATEGORY(karvoStatus, "karvo.status", QtInfoMsg)
Q_LOGGING_CATEGORY(karvoLink, "karvo.link", QtInfoMsg)

namespace karvo::platform {

void logStatus(const QString& text)
{
    qCDebug(karvoStatus).noquote() << text;
}

void logLinkBytes(const char* direction, const char* data, qint64 count)
{
    if (!karvoLink().isDebugEnabled() || count <= 0)
        return;
    qCDebug(karvoLink).noquote() << direction
                                 << QByteArray(data, int(count)).toHex(' ');
}

} // namespace karvo::platform
