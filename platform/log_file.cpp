// The service log in a file, for a run without a window: the status texts
// and the bytes on the line, as the logging categories give them. A log that
// cannot be written (a full disk) is said once on standard error and then
// left alone; the run itself goes on.
#include "platform/logging.h"
#include "platform/no_window.h"
#include "platform/qt_registry.h"

#include <QFile>
#include <QLoggingCategory>
#include <QString>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<QFile> g_logFile;
bool g_logging = false; // stays on after a failed write: the lines are dropped then
QtMessageHandler g_passOn = nullptr;

// The program's own categories go to the log file, line by line as they
// come and with their time, so that the file holds everything up to a
// failure; other messages go where they went before.
void writeToLogFile(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QByteArray category(context.category ? context.category : "");
    if (g_logging && category.startsWith("karvo.")) {
        if (!g_logFile)
            return;
        const QByteArray line = qFormatLogMessage(type, context, text).toUtf8() + '\n';
        if (g_logFile->write(line) != line.size() || !g_logFile->flush()) {
            // Said once: further lines would fail the same way.
            std::fprintf(stderr,
                         "karvo-divar: the log %s cannot be written (%s); logging stopped\n",
                         qPrintable(g_logFile->fileName()), qPrintable(g_logFile->errorString()));
            g_logFile.reset();
        }
        return;
    }
    if (g_passOn)
        g_passOn(type, context, text);
}

} // namespace

int LogToFile(const char* path)
{
    auto file = std::make_unique<QFile>(karvo::platform::pathFromProgram(path));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        karvo::platform::noteFileError(file->errorString());
        return 0;
    }
    g_logFile = std::move(file);
    g_logging = true;
    QLoggingCategory::setFilterRules(QStringLiteral("karvo.*=true"));
    g_passOn = qInstallMessageHandler(writeToLogFile);
    // A service log names the build it came from in its first line.
    karvo::platform::logBuildIdentity();
    return 1;
}
