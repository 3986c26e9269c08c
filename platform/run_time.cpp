// The application object. When it cannot start (no display, no platform
// plugin), Qt would print several lines and abort; the program instead says
// so in one line on standard error and ends with exit code -1.
#include "platform/logging.h"
#include "platform/no_window.h"
#include "platform/qt_registry.h"

#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>

using namespace karvo::platform;

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler g_previousHandler = nullptr;
QList<HeldMessage> g_heldMessages;

// Qt's own first words on why it cannot start ("could not connect to
// display"), on one line.
QString startFailureReason(const QString& fatalText)
{
    QString reason = fatalText;
    for (const HeldMessage& m : g_heldMessages)
        if (m.type == QtWarningMsg || m.type == QtCriticalMsg) {
            reason = m.text;
            break;
        }
    reason = reason.section(QLatin1Char('\n'), 0, 0).simplified();
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

// While the application object is made, Qt's messages are held back: on
// success they are passed on, on a fatal failure one line replaces them.
void holdStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const QByteArray line =
            QStringLiteral("KARVO-Divar: the user interface cannot start (%1)\n")
                .arg(startFailureReason(text))
                .toLocal8Bit();
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
        std::_Exit(-1);
    }
    g_heldMessages.append({type, QByteArray(context.category ? context.category : ""), text});
}

void passHeldMessages()
{
    const QList<HeldMessage> held = g_heldMessages;
    g_heldMessages.clear();
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        if (g_previousHandler)
            g_previousHandler(m.type, context, m.text);
        else
            std::fprintf(stderr, "%s\n", m.text.toLocal8Bit().constData());
    }
}

// The desktop's name for the program (its .desktop file) and its icon, so a
// dock or task bar shows the program's own icon and matches its start-up
// notification to the window.
void nameTheProgramToTheDesktop()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("org.karvo.divar"));
    QApplication::setWindowIcon(QIcon(fileBesideProgram("org.karvo.divar.png")));
}

} // namespace

int InitRunTime(int argc, char** argv)
{
    resetQuitRequest();
    if (QCoreApplication::instance())
        return 0;
    static int s_argc;
    s_argc = argc;
    setLogLinePattern();
    g_previousHandler = qInstallMessageHandler(holdStartMessage);
    // Lives until the process ends: destroying it among the other program-wide
    // objects at exit would tear down widgets in an undefined order.
    new QApplication(s_argc, argv);
    qInstallMessageHandler(g_previousHandler);
    if (!QCoreApplication::instance())
        return -1;
    // The build's name first, then what Qt said while it started.
    logBuildIdentity();
    passHeldMessages();
    nameTheProgramToTheDesktop();
    return 0;
}

int InitRunTimeWithoutDisplay(int argc, char** argv)
{
    // The panels are still loaded (their labels name the parameters, their
    // controls repair and hold the values), but on no screen.
    if (!QCoreApplication::instance())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    RouteRunMessages();
    return InitRunTime(argc, argv);
}
