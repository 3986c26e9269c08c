/*
 * Catches the program's log messages by standing in as Qt's message handler while a StatusLog
 * lives. Messages are sorted by category into status texts and write times, and other categories
 * go on to the handler that was there before. Qt takes a plain function as handler, so the
 * recordings are globals shared by all StatusLog objects: keep one alive at a time, as a new one
 * clears them.
 */
#include "tests/support/status_log.h"

#include "platform/ui.h"

#include <QLoggingCategory>
#include <QString>

#include <algorithm>
#include <cstring>

namespace karvo::test {
namespace {

std::vector<std::string> g_texts;
std::vector<double> g_writes;
QtMessageHandler g_previous = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && std::strcmp(context.category, "karvo.status") == 0) {
        g_texts.push_back(message.toStdString());
        return;
    }
    if (context.category && std::strcmp(context.category, "karvo.link") == 0) {
        // Link messages that do not start with TX are dropped, not passed on.
        if (message.startsWith(QLatin1String("TX")))
            g_writes.push_back(Timer());
        return;
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

StatusLog::StatusLog(bool lineWrites)
{
    g_texts.clear();
    g_writes.clear();
    QLoggingCategory::setFilterRules(lineWrites
                                         ? QStringLiteral("karvo.status.debug=true\nkarvo.link.debug=true")
                                         : QStringLiteral("karvo.status.debug=true"));
    g_previous = qInstallMessageHandler(record);
}

StatusLog::~StatusLog()
{
    qInstallMessageHandler(g_previous);
    QLoggingCategory::setFilterRules(QString());
}

std::vector<std::string> StatusLog::texts() const
{
    return g_texts;
}

std::vector<double> StatusLog::writeTimes() const
{
    return g_writes;
}

bool StatusLog::contains(const std::string& text) const
{
    // Compares whole texts; a part of a recorded text does not match.
    return std::find(g_texts.begin(), g_texts.end(), text) != g_texts.end();
}

} // namespace karvo::test
