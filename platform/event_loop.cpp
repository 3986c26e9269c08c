// The event loop, event processing inside waits, timing, and the operator
// actions tests can perform on real widgets.
#include "platform/qt_registry.h"
#include "platform/test_hooks.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

using namespace karvo::platform;

namespace {

// Runs the program's event loop and lets waiting code handle events against a steady clock. A quit
// request ends the running loop or, when none runs, is kept in g_quitRequested and g_quitCode for
// the next RunUserInterface. g_closing stays set from the request until that run returns or the
// request is reset. The simulated operator actions drive the real widgets, so signals and event
// filters carry them to the program's callbacks.
QEventLoop* g_loop = nullptr;
bool g_quitRequested = false;
bool g_closing = false;
int g_quitCode = 0;

// Wakes a wait that found nothing to do after about a millisecond, so that
// the waiting code can look at its clock.
QTimer* wakeTimer()
{
    // Made on the first call as a child of the application object, which must exist by then. No
    // slot is connected: the timeout itself ends the blocked wait.
    static QTimer* timer = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
        t->setInterval(1);
        return t;
    }();
    return timer;
}

// Matches an item's data, or its index where it has none: with data 10 and 20, value 20 gives
// index 1. The first match wins; -1 means no match.
int ringIndexOf(QComboBox* ring, int value)
{
    for (int i = 0; i < ring->count(); ++i) {
        const QVariant data = ring->itemData(i);
        if ((data.isValid() ? data.toInt() : i) == value)
            return i;
    }
    return -1;
}

} // namespace

int RunUserInterface()
{
    // Comes before the test below, so that a quit requested during this call returns its code
    // without starting the loop.
    deliverHeldClose();
    if (g_quitRequested) {
        g_quitRequested = false;
        g_closing = false;
        return g_quitCode;
    }
    QEventLoop loop;
    g_loop = &loop;
    const int code = loop.exec();
    // The loop is a local object, so the pointer must not outlive this call.
    g_loop = nullptr;
    g_quitRequested = false;
    g_closing = false;
    return code;
}

int QuitUserInterface(int returnCode)
{
    g_quitCode = returnCode;
    // Set before the pop-ups are declined, so that code resuming from one already finds
    // closingRequested() true.
    g_closing = true;
    if (g_loop)
        g_loop->exit(returnCode);
    else
        g_quitRequested = true;
    // A pop-up that is open now would otherwise keep the program until
    // someone answers it, and its action would go on after the close.
    declineOpenPopups();
    return 0;
}

namespace karvo::platform {

bool closingRequested()
{
    return g_closing;
}

void resetQuitRequest()
{
    g_quitRequested = false;
    g_closing = false;
}

} // namespace karvo::platform

int ProcessSystemEvents()
{
    return ProcessSystemEventsUntil(Timer() + 0.001);
}

int ProcessSystemEventsUntil(double deadline)
{
    QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
    if (!dispatcher)
        return -1;
    QCoreApplication::sendPostedEvents();
    // Returns as soon as something was handled, even well before the deadline: the caller has to
    // loop and check the time itself.
    if (dispatcher->processEvents(QEventLoop::AllEvents))
        return 0;
    // Nothing was pending: sleep until something arrives (a serial
    // notification, an operator event, a timer) or the deadline, rounded up
    // to the next millisecond so that the caller finds it passed; at least
    // a millisecond, so that a timer falling due now still runs.
    const double left = deadline - Timer();
    QTimer* timer = wakeTimer();
    // With 2.3 ms left the timer gets 3 ms; with 0.4 ms left, or a deadline already past, it gets
    // 1 ms.
    timer->setInterval(left > 0.001 ? int(std::ceil(left * 1000.0)) : 1);
    timer->start();
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Another event may have ended the wait first; a timer left running would wake a later one for
    // nothing.
    timer->stop();
    return 0;
}

// Unlike ProcessSystemEventsUntil, this never sleeps when nothing is pending.
int ProcessPendingEvents()
{
    QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
    if (!dispatcher)
        return -1;
    QCoreApplication::sendPostedEvents();
    dispatcher->processEvents(QEventLoop::AllEvents);
    return 0;
}

double Timer()
{
    using clock = std::chrono::steady_clock;
    // The starting point is arbitrary, so only differences between two readings mean anything;
    // changes to the system's clock don't affect them.
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

void Delay(double seconds)
{
    // Blocks the thread, and no events are handled meanwhile.
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

int SimulateCtrlEvent(int panel, int control, int event)
{
    QWidget* w = controlWidget(panel, control);
    if (!w)
        return -1;
    if (event == EVENT_RIGHT_CLICK) {
        QWidget* target = w;
        if (auto* box = qobject_cast<QPlainTextEdit*>(w))
            target = box->viewport();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2),
                               target->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(target, &menu);
        return 0;
    }
    if (event == EVENT_LEFT_CLICK || event == EVENT_COMMIT) {
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!button->isEnabled())
                return -1;
            // One click emits pressed, released and clicked, so either requested event runs the
            // whole press and commit sequence.
            button->click();
            return 0;
        }
        if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2),
                              box->viewport()->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(box->viewport(), &press);
            return 0;
        }
        if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
            const QPointF at(slider->width() / 2.0, slider->height() / 2.0);
            QMouseEvent press(QEvent::MouseButtonPress, at, slider->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(slider, &press);
            // The release clears karvoPressed; left set, it would keep a later value change from
            // raising its left click.
            QMouseEvent release(QEvent::MouseButtonRelease, at, slider->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(slider, &release);
            return 0;
        }
    }
    return -1;
}

int SimulateUserValue(int panel, int control, int value)
{
    QWidget* w = controlWidget(panel, control);
    if (!w || !w->isEnabled())
        return -1;
    if (auto* ring = qobject_cast<QComboBox*>(w)) {
        const int index = ringIndexOf(ring, value);
        if (index < 0)
            return -1;
        ring->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, the signal the ring's commit is bound to.
        // Choosing the current item again therefore commits too.
        emit ring->activated(index);
        return 0;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        // Commits through valueChanged, so setting the value it already has raises nothing.
        spin->setValue(value);
        return 0;
    }
    if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        slider->setValue(value);
        return 0;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // Any nonzero value means on. A click is made only when the state differs, so 5 on a
        // checked button does nothing.
        if (button->isChecked() != (value != 0))
            button->click();
        return 0;
    }
    return SimulateUserValue(panel, control, double(value));
}

int SimulateUserValue(int panel, int control, double value)
{
    auto* dspin = qobject_cast<QDoubleSpinBox*>(controlWidget(panel, control));
    if (!dspin || !dspin->isEnabled())
        return -1;
    dspin->setValue(value);
    return 0;
}

int SimulatePanelClose(int panel)
{
    QWidget* w = panelWidget(panel);
    if (!w)
        return -1;
    // The panel's event filter ignores this event and raises EVENT_CLOSE, leaving it to the
    // panel's callback whether the window goes.
    QCloseEvent close;
    QCoreApplication::sendEvent(w, &close);
    return 0;
}

int CallAfter(double seconds, void (*fn)(void*), void* data)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !fn)
        return -1;
    // Rounds to the nearest millisecond: 0.0016 s gives 2. Zero or less still waits for the event
    // loop, so fn never runs inside this call; data must stay valid until it does.
    const int ms = seconds > 0 ? int(seconds * 1000.0 + 0.5) : 0;
    QTimer::singleShot(ms, Qt::PreciseTimer, app, [fn, data] { fn(data); });
    return 0;
}
