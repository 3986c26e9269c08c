// SIGINT, SIGTERM and SIGHUP (Ctrl+C and Ctrl+Break on Windows; a closed
// terminal or a dropped ssh session) end the program as closing its main
// window does. The signal itself only leaves a note for the
// user-interface thread; event processing turns it into the panel's close
// event. A close that comes while the program is still starting (the
// connection waits process events before any window is shown) is held until
// the event loop runs, so that start-up ends as usual and the program then
// closes normally, with exit code 0.
//
// A run without a window (the command line) only notes the signal instead:
// the run looks at the note between its steps, so that a bank pair or a file
// replacement it has begun is finished and one it has not begun never starts.
#include "platform/termination_signals.h"
#include "platform/qt_registry.h"
#include "platform/test_hooks.h"

#include <QtGlobal>
#include <QCoreApplication>

#ifdef Q_OS_WIN
#include <QMetaObject>
#include <atomic>
#include <csignal>
#include <windows.h>
#else
#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace karvo::platform;

namespace {

int g_panel = 0;
bool g_heldClose = false;

// On the user-interface thread: a termination signal arrived. Until the
// main window is shown the program is still starting: the close waits.
void onTermination()
{
    QWidget* panel = panelWidget(g_panel);
    if (panel && !panel->isVisible()) {
        g_heldClose = true;
        return;
    }
    SimulatePanelClose(g_panel);
}

#ifdef Q_OS_WIN

BOOL WINAPI onConsoleEvent(DWORD type)
{
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT)
        return FALSE;
    // Runs on a thread of the system's own: post the close to the
    // user-interface thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { onTermination(); }, Qt::QueuedConnection);
    return TRUE;
}

int installSignalRoute()
{
    return SetConsoleCtrlHandler(onConsoleEvent, TRUE) ? 0 : -1;
}

#else

int g_pipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
}

int installSignalRoute()
{
    if (g_pipe[0] < 0) {
        if (::pipe(g_pipe) != 0)
            return -1;
        ::fcntl(g_pipe[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(g_pipe[1], F_SETFD, FD_CLOEXEC);
        ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
        auto* notifier =
            new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char buffer[16];
            [[maybe_unused]] ssize_t n = ::read(g_pipe[0], buffer, sizeof buffer);
            onTermination();
        });
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A SIGINT ignored by whoever started the program (a script's background
    // job) stays ignored, as shells expect, and so does a SIGHUP ignored by
    // nohup.
    for (const int signal : {SIGINT, SIGHUP}) {
        struct sigaction inherited = {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
    sigaction(SIGTERM, &action, nullptr);
    return 0;
}

#endif

} // namespace

int RouteTerminationSignalsToClose(int panel)
{
    if (!QCoreApplication::instance())
        return -1;
    g_panel = panel;
    return installSignalRoute();
}

namespace karvo::platform {

void deliverHeldClose()
{
    if (!g_heldClose)
        return;
    g_heldClose = false;
    SimulatePanelClose(g_panel);
}

} // namespace karvo::platform

// ---- the command line: the signal is only noted ---------------------------------

namespace {

// The first SIGINT, SIGTERM or SIGHUP that came, 0 before one came.
std::atomic<int> g_noted{0};

void noteSignal(int signal)
{
    int none = 0;
    g_noted.compare_exchange_strong(none, signal);
}

#ifdef Q_OS_WIN

BOOL WINAPI onConsoleEventNoted(DWORD type)
{
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT)
        return FALSE;
    noteSignal(type == CTRL_C_EVENT ? SIGINT : SIGTERM);
    return TRUE;
}

int installNote()
{
    return SetConsoleCtrlHandler(onConsoleEventNoted, TRUE) ? 0 : -1;
}

void removeNote()
{
    SetConsoleCtrlHandler(onConsoleEventNoted, FALSE);
}

#else

void onSignalNoted(int signal)
{
    noteSignal(signal);
}

const int kNotedSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kNotedCount = sizeof kNotedSignals / sizeof kNotedSignals[0];

// The handlers in place before, put back when the run ends.
struct sigaction g_former[kNotedCount] = {};
bool g_installed = false;

int installNote()
{
    struct sigaction action = {};
    action.sa_handler = onSignalNoted;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kNotedCount; ++i)
        if (sigaction(kNotedSignals[i], nullptr, &g_former[i]) != 0)
            return -1;
    g_installed = true;
    int result = 0;
    for (int i = 0; i < kNotedCount; ++i) {
        // A SIGINT or SIGHUP ignored by whoever started the program (a
        // script's background job, nohup) stays ignored.
        if (kNotedSignals[i] != SIGTERM && g_former[i].sa_handler == SIG_IGN)
            continue;
        if (sigaction(kNotedSignals[i], &action, nullptr) != 0)
            result = -1;
    }
    return result;
}

void removeNote()
{
    if (!g_installed)
        return;
    g_installed = false;
    for (int i = 0; i < kNotedCount; ++i)
        sigaction(kNotedSignals[i], &g_former[i], nullptr);
}

#endif

} // namespace

int NoteTerminationSignals()
{
    static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
    g_noted = 0;
    return installNote();
}

void EndNotingTerminationSignals()
{
    removeNote();
}

int NotedTerminationSignal()
{
    return g_noted.load();
}

const char* TerminationSignalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
#ifdef SIGHUP
    case SIGHUP: return "SIGHUP";
#endif
    default: return "a signal";
    }
}

void TreatClosedOutputAsWriteError()
{
#ifndef Q_OS_WIN
    // A reader that went away (`| head`) makes a write fail with EPIPE
    // instead of ending the process without a word.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}
