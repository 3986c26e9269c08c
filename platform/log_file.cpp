// The service log in a file, for a run without a window: the status texts
// and the bytes on the line, as the logging categories give them.
#include "platform/logging.h"
#include "platform/no_window.h"
#include "platform/qt_registry.h"

#include <QFile>
#include <QLoggingCategory>
#include <QString>

#include <memory>

namespace {

std::unique_ptr<QFile> g_logFile;
QtMessageHandler g_passOn = nullptr;

// The program's own categories go to the log file, line by line as they
// come and with their time, so that the file holds everything up to a
// failure; other messages go where they went before.
void writeToLogFile(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QByteArray category(context.category ? context.category : "");
    if (g_logFile && category.startsWith("karvo.")) {
        g_logFile->write(qFormatLogMessage(type, context, text).toUtf8() + '\n');
        g_logFile->flush();
        return;
    }
    if (g_passOn)
        g_passOn(type, context, text);
}

} // namespace

int LogToFile(const char* path)
{
    auto file = std::make_unique<QFile>(karvo::platform::pathFromProgram(path));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 0;
    g_logFile = std::move(file);
    QLoggingCategory::setFilterRules(QStringLiteral("karvo.*=true"));
    g_passOn = qInstallMessageHandler(writeToLogFile);
    // A service log names the build it came from in its first line.
    karvo::platform::logBuildIdentity();
    return 1;
}
