#include "tests/support/status_log.h"

#include <QLoggingCategory>
#include <QString>

#include <algorithm>
#include <cstring>

namespace karvo::test {
namespace {

std::vector<std::string> g_texts;
QtMessageHandler g_previous = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && std::strcmp(context.category, "karvo.status") == 0) {
        g_texts.push_back(message.toStdString());
        return;
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

StatusLog::StatusLog()
{
    g_texts.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("karvo.status.debug=true"));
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

bool StatusLog::contains(const std::string& text) const
{
    return std::find(g_texts.begin(), g_texts.end(), text) != g_texts.end();
}

} // namespace karvo::test
