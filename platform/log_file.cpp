// Where messages go in a run without a window. Standard error carries only
// the run's own lines, so that a script's log of it holds nothing else: the
// toolkit's messages ("XDG_RUNTIME_DIR not set", ...) go to the service log
// when there is one and are dropped otherwise, unless QT_LOGGING_RULES is
// set (service staff asking for them). The service log holds the status
// texts and the bytes on the line, as the logging categories give them, and
// the toolkit's messages. A log that cannot be written (a full disk) is said
// once on standard error and then left alone; the run itself goes on.
#include "platform/logging.h"
#include "platform/no_window.h"
#include "platform/qt_registry.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kHeldLines = 200; // lines kept for a log that is not open yet

std::unique_ptr<QFile> g_logFile;
bool g_logAsked = false;     // LogToFile was called: without a file, lines are dropped
bool g_serviceRules = false; // QT_LOGGING_RULES set: messages also reach standard error
bool g_installed = false;
QtMessageHandler g_passOn = nullptr;
QList<QByteArray> g_held; // lines that came before the log opened

void writeToLog(const QByteArray& line)
{
    errno = 0;
    if (g_logFile->write(line) == line.size() && g_logFile->flush())
        return;
    // The system's reason: a write that went partly in leaves Qt without one.
    const int error = errno;
    const QString reason =
        error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : g_logFile->errorString();
    // Said once: further lines would fail the same way.
    std::fprintf(stderr, "karvo-divar: the log %s cannot be written (%s); logging stopped\n",
                 qPrintable(g_logFile->fileName()), qPrintable(reason));
    g_logFile.reset();
}

void runMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_logFile) {
        writeToLog(qFormatLogMessage(type, context, text).toUtf8() + '\n');
        return;
    }
    if (!g_logAsked && g_held.size() < kHeldLines)
        g_held.append(qFormatLogMessage(type, context, text).toUtf8() + '\n');
    if (g_serviceRules && g_passOn)
        g_passOn(type, context, text);
}

} // namespace

void RouteRunMessages()
{
    if (g_installed)
        return;
    g_installed = true;
    g_serviceRules = !qEnvironmentVariableIsEmpty("QT_LOGGING_RULES");
    g_passOn = qInstallMessageHandler(runMessage);
}

void EndRunMessages()
{
    if (!g_installed)
        return;
    qInstallMessageHandler(g_passOn);
    g_installed = false;
    g_logFile.reset();
    g_logAsked = false;
    g_held.clear();
}

int LogToFile(const char* path)
{
    auto file = std::make_unique<QFile>(karvo::platform::pathFromProgram(path));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        karvo::platform::noteFileError(file->errorString());
        return 0;
    }
    RouteRunMessages();
    g_logFile = std::move(file);
    g_logAsked = true;
    QLoggingCategory::setFilterRules(QStringLiteral("karvo.*=true"));
    // A service log names the build it came from in its first line, then
    // what the toolkit said while the run started.
    karvo::platform::logBuildIdentity();
    const QList<QByteArray> held = g_held;
    g_held.clear();
    for (const QByteArray& line : held)
        if (g_logFile)
            writeToLog(line);
    return 1;
}
