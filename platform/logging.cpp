#include "platform/logging.h"

#include "platform/build_identity.h"

#include <QByteArray>

// Debug level only: both stay silent until a logging rule enables them.
Q_LOGGING_CATEGORY(karvoStatus, "karvo.status", QtInfoMsg)
Q_LOGGING_CATEGORY(karvoLink, "karvo.link", QtInfoMsg)

namespace {

// The build's name, logged whenever any of the program's categories is on, so
// this one is also switched on by hand.
QLoggingCategory& karvoBuild()
{
    static QLoggingCategory category("karvo.build", QtInfoMsg);
    return category;
}

} // namespace

namespace karvo::platform {

void setLogLinePattern()
{
    qSetMessagePattern(QStringLiteral(
        "%{time yyyy-MM-dd hh:mm:ss.zzz} %{if-category}%{category}: %{endif}%{message}"));
}

void logBuildIdentity()
{
    // A log of the line alone (karvo.link) names its build too.
    const bool anyOn = karvoStatus().isDebugEnabled() || karvoLink().isDebugEnabled() ||
                       karvoBuild().isDebugEnabled();
    if (!anyOn)
        return;
    QLoggingCategory& category = karvoBuild();
    category.setEnabled(QtDebugMsg, true);
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug(category).noquote()
        << QString::fromStdString(BuildIdentity());
}

void logStatus(const QString& text)
{
    qCDebug(karvoStatus).noquote() << text;
}

void logLinkBytes(const char* direction, const char* data, qint64 count)
{
    if (!karvoLink().isDebugEnabled() || count <= 0)
        return;
    qCDebug(karvoLink).noquote() << direction << QByteArray(data, int(count)).toHex(' ');
}

} // namespace karvo::platform
